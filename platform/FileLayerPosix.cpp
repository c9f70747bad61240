// The file layer on POSIX systems (Linux, where the native builds run): file names are bytes (see
// NameFromBytes), files are opened read-only (there are no share modes to ask for), and no entry
// counts as hidden and system.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>

#include "Errors.h"
#include "FileLayer.h"
#include "OpenError.h"
#include "ReadSeam.h"
#include "Utf.h"

namespace quillmere {
namespace {

std::atomic<ReadFunction> readFile{&::read};

std::u16string Reason(int error) { return TrimErrorText(NameFromBytes(std::strerror(error))); }

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

[[noreturn]] void ThrowOpenError(const std::u16string& path, int error) {
  throw OpenError(path, Reason(error));
}

}  // namespace

bool ReadFileUpTo(const std::u16string& path, std::string& bytes, size_t limit) {
  // O_NONBLOCK: a FIFO named acqus must not stall the search waiting for a writer.
  const FileDescriptor file(::open(NameToBytes(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (file.get() < 0) ThrowOpenError(path, errno);
  struct stat status;
  if (::fstat(file.get(), &status) != 0) ThrowOpenError(path, errno);
  // A device or FIFO has no end to read to (/dev/zero would fill the memory).
  if (!S_ISREG(status.st_mode)) {
    throw OpenError(path, u"Not a regular file");
  }
  if (static_cast<uint64_t>(status.st_size) > limit) return false;
  // Room for one byte more than the size, so that the read of 0 bytes that ends a file of the size
  // found needs no growing. Only that read is the end: one read returns at most about 2 GB, and
  // network and FUSE file systems may return less than asked at any point. The buffer grows for files
  // that grow meanwhile.
  bytes.clear();
  bytes.resize(ReadRoom(static_cast<uint64_t>(status.st_size) + 1, bytes));
  size_t filled = 0;
  for (;;) {
    const ssize_t got = readFile.load()(file.get(), bytes.data() + filled, bytes.size() - filled);
    if (got < 0) {
      if (errno == EINTR) continue;
      ThrowOpenError(path, errno);
    }
    if (got == 0) break;
    filled += static_cast<size_t>(got);
    if (filled > limit) return false;
    if (filled == bytes.size()) bytes.resize(ReadRoom(uint64_t{bytes.size()} * 2, bytes));
  }
  bytes.resize(filled);
  return true;
}

void ReadWholeFile(const std::u16string& path, std::string& bytes) {
  // Refused only for a size beyond the address space: as much a lack of memory as a failed resize.
  if (!ReadFileUpTo(path, bytes, SIZE_MAX)) throw std::bad_alloc();
}

// Linux's getdents64 into a buffer on the stack: opendir would add an fstat and a 32 KB allocation
// to every folder, a tenth of a warm listing's cost. 8 KB holds a usual folder's entries in one call,
// and is all of the stack each worker thread touches for them: with 32 KB, the stacks of the threads
// that had listed a folder of thousands held a third of a megabyte more.
ListingResult ListDirectory(const std::u16string& directory, const std::u16string& prefix,
                            DirectoryEntrySink& sink) {
  const FileDescriptor folder(::open(NameToBytes(directory).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.get() < 0) {
    if (errno == EACCES) return {ListingOutcome::kContributesNothing, {}};
    return {ListingOutcome::kFailed, Reason(errno)};
  }
  alignas(dirent64) char buffer[8192];
  std::string prefixBytes;
  for (;;) {
    const ssize_t got = ::getdents64(folder.get(), buffer, sizeof buffer);
    if (got < 0) return {ListingOutcome::kFailed, Reason(errno)};
    if (got == 0) break;
    for (ssize_t at = 0; at < got;) {
      const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
      at += entry->d_reclen;
      const std::u16string name = NameFromBytes(entry->d_name);
      DirectoryEntry taken{name};
      unsigned char type = entry->d_type;
      if (type == DT_LNK || type == DT_UNKNOWN) {
        if (prefixBytes.empty()) prefixBytes = NameToBytes(prefix);
        const std::string path = prefixBytes + entry->d_name;
        struct stat status;
        if (type == DT_UNKNOWN && ::lstat(path.c_str(), &status) == 0) {
          type = S_ISLNK(status.st_mode) ? DT_LNK : S_ISDIR(status.st_mode) ? DT_DIR : DT_REG;
        }
        // Only the target tells whether a link is a directory; a dangling one counts as a file.
        if (type == DT_LNK) {
          taken.isLink = true;
          taken.isDirectory = ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
        }
      }
      if (type == DT_DIR) taken.isDirectory = true;
      sink.Take(taken);
    }
  }
  return {};
}

void SetReadForTesting(ReadFunction function) { readFile = function ? function : &::read; }

std::optional<DirectoryIdentity> IdentifyDirectory(const std::u16string& path) {
  struct stat status;
  if (::stat(NameToBytes(path).c_str(), &status) != 0) return std::nullopt;
  return DirectoryIdentity{static_cast<uint64_t>(status.st_dev), static_cast<uint64_t>(status.st_ino)};
}

}  // namespace quillmere
