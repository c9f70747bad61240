// Scratch directories for the core's tests.
#include "TempTree.h"

#include <algorithm>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>

#include "Utf.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace quillmere {
namespace {

#ifdef _WIN32
// Makes a randomly named folder under the system's temporary directory and removes it on
// destruction. Callers deal in UTF-16 texts: Path builds one below the root, and Native turns it
// into a system path just before the file system is used. FromNative and Native must stay inverse,
// or a returned text would not name what was made.
constexpr char16_t kDelimiter = u'\\';
std::u16string FromNative(const std::filesystem::path& path) {
  const std::wstring& native = path.native();
  // Both unit types are 16 bits wide on Windows, so the units pass unchanged, unpaired surrogates
  // included.
  return std::u16string(reinterpret_cast<const char16_t*>(native.data()), native.size());
}
#else
constexpr size_t kPathLimit = 4095;  // PATH_MAX less the terminator
constexpr char16_t kDelimiter = u'/';
std::u16string FromNative(const std::filesystem::path& path) { return NameFromBytes(path.native()); }
#endif

}  // namespace

TempTree::TempTree() {
  std::random_device random;
  const auto name = "quillmere-test-" + std::to_string(random()) + "-" + std::to_string(random());
  rootPath_ = std::filesystem::temp_directory_path() / name;
  // This also succeeds on a folder that exists, so keeping trees apart rests on the two random
  // numbers.
  std::filesystem::create_directories(rootPath_);
  root_ = FromNative(rootPath_);
}

TempTree::~TempTree() {
  std::error_code ignored;
  // Restores the owner's access to the root alone, not to folders below it. The error codes keep
  // the destructor from throwing.
  std::filesystem::permissions(rootPath_, std::filesystem::perms::owner_all, ignored);
  std::filesystem::remove_all(rootPath_, ignored);
}

std::u16string TempTree::Path(std::u16string_view relative) const {
  std::u16string path = root_ + kDelimiter;
  for (const char16_t unit : relative) path += unit == u'/' ? kDelimiter : unit;
  return path;
}

std::filesystem::path TempTree::Native(const std::u16string& path) {
#ifdef _WIN32
  return std::filesystem::path(std::wstring(reinterpret_cast<const wchar_t*>(path.data()), path.size()));
#else
  return std::filesystem::path(NameToBytes(path));
#endif
}

std::u16string TempTree::Write(std::u16string_view relative, std::string_view bytes) const {
  const std::u16string path = Path(relative);
  const std::filesystem::path native = Native(path);
  std::filesystem::create_directories(native.parent_path());
  std::ofstream out(native, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A failed open leaves the stream failed and the write without effect, so one check covers both.
  if (!out) throw std::runtime_error("cannot write test file");
  return path;
}

std::u16string TempTree::MakeFolder(std::u16string_view relative) const {
  const std::u16string path = Path(relative);
  std::filesystem::create_directories(Native(path));
  return path;
}

#ifndef _WIN32
std::u16string TempTree::MakeFolderTooDeepToList(std::u16string_view relative) const {
  std::u16string path = MakeFolder(relative);
  // Folders that still list, then one that does not.
  const size_t room = kPathLimit - 2;  // the delimiter and one more unit
  // Each round adds a delimiter and 100 to 200 units without passing room, 4093: from 3900 units
  // it adds 1 + 192. At least 3993 units stand at the end, so the 201 added below exceed 4095.
  while (path.size() + 1 + 100 <= room) {
    path += kDelimiter;
    path += std::u16string(std::min<size_t>(200, room - path.size()), u'd');
    MakeFolder(path.substr(root_.size() + 1));
  }
  path += kDelimiter;
  path += std::u16string(200, u'e');
  // mkdir takes no path this long; make it relative to its parent.
  const std::string parent = NameToBytes(path.substr(0, path.size() - 201));
  const int parentFd = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY);
  const bool made = parentFd >= 0 && ::mkdirat(parentFd, std::string(200, 'e').c_str(), 0755) == 0;
  if (parentFd >= 0) ::close(parentFd);
  if (!made) throw std::runtime_error("cannot make the deep folder");
  return path;
}
#endif

}  // namespace quillmere
