// The two walks behind FindAcqusFiles, over a listing source that tests can replace: the one-thread
// walk, which is the reference, and the parallel walk, which must give exactly the same result.
// Private to the core.
//
// A directory reached through a link is walked only when no directory of the same identity was walked
// before, which ends link cycles and keeps links that fan out from multiplying the walk. Telling
// identities costs a call per directory, so a walk first runs without them and starts again with
// them only when it meets a link; trees without links never pay for it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "FileLayer.h"
#include "FileList.h"
#include "WaitGauge.h"
#include "Walk.h"

namespace quillmere::walk {

// Where a walk gets its listings and directory identities from: the file layer, or a test's tree.
// Called from several threads at once by the parallel walk.
class DirectoryLister {
 public:
  virtual files::ListingResult List(const std::u16string& directory, const std::u16string& prefix,
                                    files::DirectoryEntrySink& sink) = 0;
  virtual std::optional<files::DirectoryIdentity> Identify(const std::u16string& path) = 0;

 protected:
  ~DirectoryLister() = default;
};

// The file layer's listings and identities.
DirectoryLister& SystemLister();

// The walk on the calling thread, one listing at a time.
WalkResult WalkOneThread(const std::u16string& startDirectory, DirectoryLister& lister);

// The same walk with listings made ahead on threads (their number chosen for waiting on the disk,
// not for the processor) once the walk's own listings take longer than slow (WaitGauge.h); threads 0
// lists on the calling thread alone.
WalkResult WalkParallel(const std::u16string& startDirectory, DirectoryLister& lister, size_t threads,
                        WaitGauge::Clock::duration slow = kSlowFileOperation);
inline constexpr size_t kWalkThreads = 12;

// What both walks share.

struct IdentityHash {
  size_t operator()(const files::DirectoryIdentity& identity) const noexcept {
    return std::hash<uint64_t>()(identity.index * 0x9E3779B97F4A7C15ull ^ identity.volume);
  }
};
using IdentitySet = std::unordered_set<files::DirectoryIdentity, IdentityHash>;

enum class PassEnd { kWalked, kMetLink };

struct Subdirectory {
  std::u16string name;
  bool isLink;
};

// Collects one directory's acqus file names and subdirectories as its listing yields them.
class EntryCollector final : public files::DirectoryEntrySink {
 public:
  void Take(const files::DirectoryEntry& entry) override;

  std::vector<std::u16string> files;
  std::vector<Subdirectory> subdirectories;
};

// Raises the failure of an allocation made while folder was listed, naming the folder.
[[noreturn]] void ThrowOutOfMemoryListing(const std::u16string& folder);

// The directory's path with exactly one delimiter at its end.
std::u16string PrefixOf(std::u16string path);

// The folders from the start directory down to the current one; each enters the file list only when
// a file below it does.
class FolderTrail {
 public:
  // The folder at depth (0: the start directory, named by its prefix; else its name and a delimiter).
  void Enter(size_t depth, std::u16string name);
  void AddFile(FileList& list, std::u16string_view name);

 private:
  struct Step {
    std::u16string name;
    FileList::Folder folder;
  };
  std::vector<Step> steps_;
};

}  // namespace quillmere::walk
