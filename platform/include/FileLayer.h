// The files and folders under the core: reading a file whole or up to a size, and listing a
// directory. One implementation per platform (FileLayerWin32.cpp, FileLayerPosix.cpp); the core
// above it does not know which platform it runs on.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quillmere {

#ifdef _WIN32
inline constexpr char16_t kPathDelimiter = u'\\';
#else
inline constexpr char16_t kPathDelimiter = u'/';
#endif

// Replaces bytes with the whole content of the file, opened for reading with read sharing only.
// Throws EFOpenError (OpenError.h), and std::bad_alloc for a file too large to hold.
void ReadWholeFile(const std::u16string& path, std::string& bytes);

// ReadWholeFile, but only for a file of at most limit bytes: returns false, bytes then undefined, as
// soon as it finds more (a file that never ends, one too large to read ahead).
bool ReadFileUpTo(const std::u16string& path, std::string& bytes, size_t limit);

struct DirectoryEntry {
  std::u16string_view name;
  bool isDirectory = false;  // links to directories included
  bool isLink = false;       // a link or junction: may lead back up the tree
  bool hiddenAndSystem = false;
};

class DirectoryEntrySink {
 public:
  virtual void Take(const DirectoryEntry& entry) = 0;

 protected:
  ~DirectoryEntrySink() = default;
};

enum class ListingOutcome {
  kListed,              // every entry went to the sink
  kContributesNothing,  // empty or access denied: no entries, and no failure
  kFailed,
};

struct ListingResult {
  ListingOutcome outcome = ListingOutcome::kListed;
  std::u16string reason;  // the system's description when kFailed
};

// Lists every entry of directory (whose path with one trailing delimiter is prefix), "." and ".."
// included, in the platform's order.
ListingResult ListDirectory(const std::u16string& directory, const std::u16string& prefix,
                            DirectoryEntrySink& sink);

struct DirectoryIdentity {
  uint64_t volume = 0;
  uint64_t index = 0;
  bool operator==(const DirectoryIdentity&) const = default;
};

// The identity of the directory a path leads to (links followed); empty when it cannot be told.
std::optional<DirectoryIdentity> IdentifyDirectory(const std::u16string& path);

}  // namespace quillmere
