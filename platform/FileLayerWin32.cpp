// The file layer on Windows: CreateFileW with read sharing only, FindFirstFileExW listings with the real
// hidden and system marks, and the system's error texts. Texts are UTF-16 on both sides, so paths pass as
// they are. Handles and error texts come from the Win32 foundation's header-only owners.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <new>
#include <string>
#include <utility>

#include "Errors.h"
#include "FileLayer.h"
#include "FindFirstFileSeam.h"
#include "OpenError.h"
#include "ReadSeam.h"
#include "SystemErrorText.h"
#include "UniqueAny.h"
#include "WideText.h"

namespace quillmere {
namespace {

std::atomic<FindFirstFileExFunction> findFirstFileEx{&FindFirstFileExW};
std::atomic<ReadFunction> readFile{&ReadFile};
// Set once a system has refused the fast listing.
std::atomic<bool> onlyStandardListing{false};
// The most one read asks for: large single reads from network files fail on older Windows
// (ERROR_NO_SYSTEM_RESOURCES), and a few megabytes a read cost nothing in calls.
constexpr size_t kReadPiece = size_t{4} << 20;

std::u16string Reason(DWORD error) {
  std::u16string text = SystemErrorText(error);
  if (text.empty()) {
    const std::string code = std::to_string(error);
    text = u"System error " + std::u16string(code.begin(), code.end());
  }
  return text;
}

[[noreturn]] void ThrowOpenError(const std::u16string& path, DWORD error) {
  throw OpenError(path, Reason(error));
}

// FindExInfoBasic and FIND_FIRST_EX_LARGE_FETCH save time but came with Windows 7; Vista refuses them
// as an invalid parameter, and then gets the plain listing from then on.
HANDLE FindFirst(const std::u16string& pattern, WIN32_FIND_DATAW& data) {
  const FindFirstFileExFunction find = findFirstFileEx.load();
  if (!onlyStandardListing.load()) {
    const HANDLE handle = find(AsWide(pattern), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr,
                               FIND_FIRST_EX_LARGE_FETCH);
    if (handle != INVALID_HANDLE_VALUE || GetLastError() != ERROR_INVALID_PARAMETER) return handle;
    onlyStandardListing = true;
  }
  return find(AsWide(pattern), FindExInfoStandard, &data, FindExSearchNameMatch, nullptr, 0);
}

}  // namespace

bool ReadFileUpTo(const std::u16string& path, std::string& bytes, size_t limit) {
  const UniqueKernelHandle file(CreateFileW(AsWide(path), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN,
                                            nullptr));
  if (!file) ThrowOpenError(path, GetLastError());
  LARGE_INTEGER size{};
  // Room for one byte more than the size, so that the read of 0 bytes that ends a file of the size
  // found needs no growing. Only that read is the end: network file systems may return less than
  // asked at any point. The buffer grows for files that grow meanwhile and files without a size.
  const bool sized = GetFileSizeEx(file.Get(), &size) != 0;
  if (sized && static_cast<uint64_t>(size.QuadPart) > limit) return false;
  bytes.clear();
  bytes.resize(sized ? ReadRoom(static_cast<uint64_t>(size.QuadPart) + 1, bytes) : 64 * 1024);
  size_t filled = 0;
  for (;;) {
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - filled, kReadPiece));
    DWORD got = 0;
    if (!readFile.load()(file.Get(), bytes.data() + filled, chunk, &got, nullptr)) {
      const DWORD error = GetLastError();
      if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) break;
      ThrowOpenError(path, error);
    }
    if (got == 0) break;
    filled += got;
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

ListingResult ListDirectory(const std::u16string& /*directory*/, const std::u16string& prefix,
                            DirectoryEntrySink& sink) {
  const std::u16string pattern = prefix + u'*';
  WIN32_FIND_DATAW data;
  UniqueFindHandle find(FindFirst(pattern, data));
  if (!find) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_ACCESS_DENIED) {
      return {ListingOutcome::kContributesNothing, {}};
    }
    return {ListingOutcome::kFailed, Reason(error)};
  }
  constexpr DWORD kHiddenAndSystem = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
  do {
    DirectoryEntry entry{reinterpret_cast<const char16_t*>(data.cFileName)};
    entry.isDirectory = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    entry.isLink = (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    entry.hiddenAndSystem = (data.dwFileAttributes & kHiddenAndSystem) == kHiddenAndSystem;
    sink.Take(entry);
  } while (FindNextFileW(find.Get(), &data));
  const DWORD error = GetLastError();
  if (error != ERROR_NO_MORE_FILES) return {ListingOutcome::kFailed, Reason(error)};
  if (!find.Close()) return {ListingOutcome::kFailed, Reason(GetLastError())};
  return {};
}

std::optional<DirectoryIdentity> IdentifyDirectory(const std::u16string& path) {
  const UniqueKernelHandle directory(
      CreateFileW(AsWide(path), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!directory) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION information;
  if (!GetFileInformationByHandle(directory.Get(), &information)) return std::nullopt;
  return DirectoryIdentity{
      information.dwVolumeSerialNumber,
      (static_cast<uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow};
}

void SetReadForTesting(ReadFunction function) { readFile = function ? function : &ReadFile; }

void SetFindFirstFileExForTesting(FindFirstFileExFunction function) {
  findFirstFileEx = function ? function : &FindFirstFileExW;
  onlyStandardListing = false;
}

}  // namespace quillmere
