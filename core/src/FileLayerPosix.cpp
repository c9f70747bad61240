// The file layer on POSIX systems: file names are bytes (see NameFromBytes), files are opened
// read-only (there are no share modes to ask for), the ANSI code page is Windows-1252 as Windows
// decodes it, and no entry counts as hidden and system.
#ifndef _WIN32

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <utility>

#include "Errors.h"
#include "FileLayer.h"
#include "ReadSeam.h"
#include "Utf.h"

namespace quillmere::files {
namespace {

// 0x80 to 0x9F; the five bytes that 1252 leaves undefined decode to the C1 control of the same value.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

constexpr std::array<char16_t, 256> BuildWindows1252() {
  std::array<char16_t, 256> table{};
  for (size_t byte = 0; byte < 256; ++byte) table[byte] = static_cast<char16_t>(byte);
  for (size_t byte = 0x80; byte < 0xA0; ++byte) table[byte] = kWindows1252High[byte - 0x80];
  return table;
}

constexpr std::array<char16_t, 256> kWindows1252 = BuildWindows1252();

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

class DirectoryStream {
 public:
  explicit DirectoryStream(DIR* dir) : dir_(dir) {}
  DirectoryStream(const DirectoryStream&) = delete;
  DirectoryStream& operator=(const DirectoryStream&) = delete;
  ~DirectoryStream() {
    if (dir_) ::closedir(dir_);
  }
  DIR* get() const { return dir_; }
  // Closes now and tells whether that worked; the destructor then has nothing left to do.
  bool Close() { return ::closedir(std::exchange(dir_, nullptr)) == 0; }

 private:
  DIR* dir_;
};

[[noreturn]] void ThrowOpenError(const std::u16string& path, int error) {
  throw EFOpenError(u"Datei " + path + u" kann nicht geöffnet werden. " + Reason(error));
}

}  // namespace

void ReadWholeFile(const std::u16string& path, std::string& bytes) {
  // O_NONBLOCK: a FIFO named acqus must not stall the search waiting for a writer.
  const FileDescriptor file(::open(NameToBytes(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (file.get() < 0) ThrowOpenError(path, errno);
  struct stat status;
  if (::fstat(file.get(), &status) != 0) ThrowOpenError(path, errno);
  // A device or FIFO has no end to read to (/dev/zero would fill the memory).
  if (!S_ISREG(status.st_mode)) {
    throw EFOpenError(u"Datei " + path + u" kann nicht geöffnet werden. Not a regular file");
  }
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
    if (filled == bytes.size()) bytes.resize(ReadRoom(uint64_t{bytes.size()} * 2, bytes));
  }
  bytes.resize(filled);
}

uint64_t FileSize(const std::u16string& path) {
  struct stat status;
  if (::stat(NameToBytes(path).c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return 0;
  return static_cast<uint64_t>(status.st_size);
}

void AppendAnsi(std::string_view bytes, std::u16string& out) {
  const size_t start = out.size();
  out.resize(start + bytes.size());
  char16_t* target = out.data() + start;
  for (const char byte : bytes) *target++ = kWindows1252[static_cast<unsigned char>(byte)];
}

const std::array<char16_t, 256>* SingleByteAnsiTable() { return &kWindows1252; }

ListingResult ListDirectory(const std::u16string& directory, const std::u16string& prefix,
                            DirectoryEntrySink& sink) {
  DirectoryStream stream(::opendir(NameToBytes(directory).c_str()));
  if (!stream.get()) {
    if (errno == EACCES) return {ListingOutcome::kContributesNothing, {}};
    return {ListingOutcome::kFailed, Reason(errno)};
  }
  std::string prefixBytes;
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(stream.get());
    if (!entry) break;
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
  if (errno != 0) return {ListingOutcome::kFailed, Reason(errno)};
  if (!stream.Close()) return {ListingOutcome::kFailed, Reason(errno)};
  return {};
}

void SetReadForTesting(ReadFunction function) { readFile = function ? function : &::read; }

std::optional<DirectoryIdentity> IdentifyDirectory(const std::u16string& path) {
  struct stat status;
  if (::stat(NameToBytes(path).c_str(), &status) != 0) return std::nullopt;
  return DirectoryIdentity{static_cast<uint64_t>(status.st_dev), static_cast<uint64_t>(status.st_ino)};
}

}  // namespace quillmere::files

#endif
