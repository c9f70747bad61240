// The parallel floor for the search benchmark: the least a search that keeps no order can do with N
// threads. The threads share one stack of folders; each takes a folder, lists it with getdents64,
// pushes its subfolders, and opens each acqus beside it (openat) and reads it whole into its own
// buffer. Nothing is ordered, matched or kept.
//   acqus-parallel-floor THREADS START_DIR
// Prints the number of files and bytes read.
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

std::mutex mutex;
std::condition_variable work;
std::vector<std::string> stack;  // folders to list
size_t busy = 0;                 // threads listing a folder taken from the stack
std::atomic<size_t> files = 0, bytes = 0;

void ReadBeside(int folder, const char* name, std::vector<char>& buffer) {
  const int fd = openat(folder, name, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  struct stat status;
  if (fstat(fd, &status) == 0 && static_cast<size_t>(status.st_size) + 1 > buffer.size())
    buffer.resize(static_cast<size_t>(status.st_size) + 1);
  size_t got = 0;
  for (ssize_t n; (n = read(fd, buffer.data(), buffer.size())) > 0;) got += static_cast<size_t>(n);
  close(fd);
  files += 1;
  bytes += got;
}

void List(const std::string& path, std::vector<char>& buffer, std::vector<std::string>& found) {
  const int folder = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return;
  alignas(dirent64) char entries[32768];
  for (long got; (got = syscall(SYS_getdents64, folder, entries, sizeof entries)) > 0;) {
    for (long at = 0; at < got;) {
      const auto* entry = reinterpret_cast<const dirent64*>(entries + at);
      at += entry->d_reclen;
      const char* name = entry->d_name;
      if (entry->d_type == DT_DIR) {
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
        found.push_back(path + "/" + name);
      } else if (strcasecmp(name, "acqus") == 0) {
        ReadBeside(folder, name, buffer);
      }
    }
  }
  close(folder);
}

void Work() {
  std::vector<char> buffer(1 << 16);
  std::vector<std::string> found;
  std::unique_lock lock(mutex);
  for (;;) {
    work.wait(lock, [] { return !stack.empty() || busy == 0; });
    if (stack.empty()) return;  // and nobody lists: the walk is done
    std::string path = std::move(stack.back());
    stack.pop_back();
    ++busy;
    lock.unlock();
    found.clear();
    List(path, buffer, found);
    lock.lock();
    --busy;
    for (std::string& folder : found) stack.push_back(std::move(folder));
    if (!found.empty() || busy == 0) work.notify_all();
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || std::atoi(argv[1]) < 1) {
    std::fputs("usage: acqus-parallel-floor THREADS START_DIR\n", stderr);
    return 2;
  }
  stack.push_back(argv[2]);
  std::vector<std::thread> threads;
  for (int i = 0; i < std::atoi(argv[1]); ++i) threads.emplace_back(Work);
  for (std::thread& thread : threads) thread.join();
  std::printf("%zu files, %zu bytes\n", files.load(), bytes.load());
  return 0;
}
