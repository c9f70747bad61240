// The floor for the search benchmark: walks the tree (one listing per folder, the name test) and
// reads every acqus file whole, with one read into one reused buffer, and does nothing else.
//   acqus-floor START_DIR               lists the whole tree first, then reads: the order the search
//                                       must keep, so no search can do less work
//   acqus-floor --interleaved START_DIR reads each file as soon as it is listed (warmer caches; the
//                                       search may not do this)
// Prints the number of files and bytes read.
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::vector<char> buffer(1 << 16);
size_t files = 0, bytes = 0;
bool interleaved = false;
std::vector<std::string> listed;

void ReadWhole(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  struct stat status;
  if (fstat(fd, &status) == 0 && static_cast<size_t>(status.st_size) + 1 > buffer.size()) {
    buffer.resize(static_cast<size_t>(status.st_size) + 1);
  }
  const ssize_t got = read(fd, buffer.data(), buffer.size());
  if (got > 0) bytes += static_cast<size_t>(got);
  close(fd);
  ++files;
}

void Walk(const std::string& directory) {
  DIR* dir = opendir(directory.c_str());
  if (!dir) return;
  std::vector<std::string> subdirectories;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (entry->d_type == DT_DIR) {
      if (name != "." && name != "..") subdirectories.push_back(directory + "/" + name);
    } else if (strcasecmp(entry->d_name, "acqus") == 0) {
      if (interleaved) {
        ReadWhole(directory + "/" + name);
      } else {
        listed.push_back(directory + "/" + name);
      }
    }
  }
  closedir(dir);
  for (const std::string& subdirectory : subdirectories) Walk(subdirectory);
}

}  // namespace

int main(int argc, char** argv) {
  interleaved = argc == 3 && std::string(argv[1]) == "--interleaved";
  if (argc != 2 && !interleaved) {
    std::fputs("usage: acqus-floor [--interleaved] START_DIR\n", stderr);
    return 2;
  }
  Walk(argv[argc - 1]);
  for (const std::string& path : listed) ReadWhole(path);
  std::printf("%zu files, %zu bytes\n", files, bytes);
  return 0;
}
