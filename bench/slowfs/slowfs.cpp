// A slow file system for benchmarks: a read-only FUSE pass-through to a source folder that waits a
// set time in every operation it answers, standing for a file share where every request costs a
// round trip. Requests are served on several threads, as a share serves several requests at once.
// With --max-read it answers every read with at most that many bytes, as network and FUSE file
// systems may, and hands the short answers to the reader as they are (direct I/O).
//   slowfs [--delay-us MICROSECONDS] [--max-read BYTES] SOURCE MOUNTPOINT [FUSE OPTIONS]
//   (default 200 us and no limit; as root)
// Unmount with fusermount3 -u MOUNTPOINT. The page cache is not kept across opens (no kernel_cache),
// so every open of a file reads it through here again.
#define FUSE_USE_VERSION 31
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <fuse.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string source;
std::chrono::microseconds delay{200};
size_t maxRead = 0;  // 0: no limit

// Every operation starts here: the round trip, then the source folder's path of the file.
std::string Arrive(const char* path) {
  std::this_thread::sleep_for(delay);
  return source + path;
}

void* Init(fuse_conn_info*, fuse_config* config) {
  config->use_ino = 1;  // the source's inode numbers, so that link cycles stay recognisable
  return nullptr;
}

int GetAttr(const char* path, struct stat* status, fuse_file_info*) {
  return ::lstat(Arrive(path).c_str(), status) == 0 ? 0 : -errno;
}

int ReadLink(const char* path, char* target, size_t size) {
  const ssize_t length = ::readlink(Arrive(path).c_str(), target, size - 1);
  if (length < 0) return -errno;
  target[length] = '\0';
  return 0;
}

int OpenDir(const char* path, fuse_file_info* info) {
  DIR* directory = ::opendir(Arrive(path).c_str());
  if (!directory) return -errno;
  info->fh = reinterpret_cast<uintptr_t>(directory);
  return 0;
}

int ReadDir(const char*, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info* info,
            fuse_readdir_flags) {
  std::this_thread::sleep_for(delay);
  DIR* directory = reinterpret_cast<DIR*>(info->fh);
  ::rewinddir(directory);
  while (const dirent* entry = ::readdir(directory)) {
    struct stat status {};
    status.st_ino = entry->d_ino;
    status.st_mode = static_cast<mode_t>(DTTOIF(entry->d_type));
    if (fill(buffer, entry->d_name, &status, 0, static_cast<fuse_fill_dir_flags>(0))) break;
  }
  return 0;
}

int ReleaseDir(const char*, fuse_file_info* info) {
  std::this_thread::sleep_for(delay);
  ::closedir(reinterpret_cast<DIR*>(info->fh));
  return 0;
}

int Open(const char* path, fuse_file_info* info) {
  if ((info->flags & O_ACCMODE) != O_RDONLY) return -EROFS;
  const int file = ::open(Arrive(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0) return -errno;
  info->fh = static_cast<uint64_t>(file);
  // Through the page cache the kernel would take a short answer for the end of the file.
  if (maxRead) info->direct_io = 1;
  return 0;
}

int Read(const char*, char* buffer, size_t size, off_t offset, fuse_file_info* info) {
  std::this_thread::sleep_for(delay);
  if (maxRead && size > maxRead) size = maxRead;
  const ssize_t got = ::pread(static_cast<int>(info->fh), buffer, size, offset);
  return got < 0 ? -errno : static_cast<int>(got);
}

int Release(const char*, fuse_file_info* info) {
  std::this_thread::sleep_for(delay);
  ::close(static_cast<int>(info->fh));
  return 0;
}

int StatFs(const char* path, struct statvfs* status) {
  return ::statvfs(Arrive(path).c_str(), status) == 0 ? 0 : -errno;
}

int Access(const char* path, int mode) {
  if (mode & W_OK) return -EROFS;
  return ::access(Arrive(path).c_str(), mode) == 0 ? 0 : -errno;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> args{argv[0]};
  int next = 1;
  for (;;) {
    if (next + 1 < argc && std::strcmp(argv[next], "--delay-us") == 0) {
      delay = std::chrono::microseconds(std::strtoul(argv[next + 1], nullptr, 10));
    } else if (next + 1 < argc && std::strcmp(argv[next], "--max-read") == 0) {
      maxRead = std::strtoul(argv[next + 1], nullptr, 10);
    } else {
      break;
    }
    next += 2;
  }
  if (argc - next < 2) {
    std::fputs(
        "usage: slowfs [--delay-us MICROSECONDS] [--max-read BYTES] SOURCE MOUNTPOINT [FUSE OPTIONS]\n",
        stderr);
    return 2;
  }
  char* resolved = ::realpath(argv[next], nullptr);
  if (!resolved) {
    std::perror(argv[next]);
    return 2;
  }
  source = resolved;
  std::free(resolved);
  for (int i = next + 1; i < argc; ++i) args.push_back(argv[i]);

  fuse_operations operations{};
  operations.init = Init;
  operations.getattr = GetAttr;
  operations.readlink = ReadLink;
  operations.opendir = OpenDir;
  operations.readdir = ReadDir;
  operations.releasedir = ReleaseDir;
  operations.open = Open;
  operations.read = Read;
  operations.release = Release;
  operations.statfs = StatFs;
  operations.access = Access;
  return fuse_main(static_cast<int>(args.size()), args.data(), &operations, nullptr);
}
