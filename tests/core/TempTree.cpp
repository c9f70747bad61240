// Scratch directories for the core's tests.
#include "TempTree.h"

#include <fstream>
#include <random>
#include <stdexcept>

#include "Utf.h"

namespace quillmere::testing {
namespace {

#ifdef _WIN32
constexpr char16_t kDelimiter = u'\\';
std::u16string FromNative(const std::filesystem::path& path) {
  const std::wstring& native = path.native();
  return std::u16string(reinterpret_cast<const char16_t*>(native.data()), native.size());
}
#else
constexpr char16_t kDelimiter = u'/';
std::u16string FromNative(const std::filesystem::path& path) { return NameFromBytes(path.native()); }
#endif

}  // namespace

TempTree::TempTree() {
  std::random_device random;
  const auto name = "quillmere-test-" + std::to_string(random()) + "-" + std::to_string(random());
  rootPath_ = std::filesystem::temp_directory_path() / name;
  std::filesystem::create_directories(rootPath_);
  root_ = FromNative(rootPath_);
}

TempTree::~TempTree() {
  std::error_code ignored;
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
  if (!out) throw std::runtime_error("cannot write test file");
  return path;
}

std::u16string TempTree::MakeFolder(std::u16string_view relative) const {
  const std::u16string path = Path(relative);
  std::filesystem::create_directories(Native(path));
  return path;
}

}  // namespace quillmere::testing
