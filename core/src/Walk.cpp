// The one-thread walk: every file named acqus below the start directory, in pre-order, from one
// listing per directory. Iterative, so a deep tree cannot exhaust the stack.
#include "Walk.h"

#include <new>
#include <utility>

#include "DirectoryWalk.h"
#include "Errors.h"
#include "LowerCase.h"

namespace quillmere::walk {
namespace {

// The whole name, upper-cased by the platform's mapping, equals "ACQUS".
bool IsAcqusName(std::u16string_view name) {
  constexpr std::u16string_view kUpper = u"ACQUS";
  if (name.size() != kUpper.size()) return false;
  for (size_t i = 0; i < kUpper.size(); ++i) {
    if (UpperCase(name[i]) != kUpper[i]) return false;
  }
  return true;
}

struct PendingDirectory {
  std::u16string name;  // the whole path for the start directory
  size_t depth;         // the start directory is 0
  bool reachedByLink;
};

// One walk. Without identities it ends at the first directory reached through a link.
PassEnd WalkPass(const std::u16string& startDirectory, DirectoryLister& lister, IdentitySet* walked,
                 WalkResult& result) {
  std::vector<PendingDirectory> pending{{startDirectory, 0, false}};
  std::vector<std::u16string> prefixes;  // those of the directories from the start down to the current one
  FolderTrail trail;
  while (!pending.empty()) {
    PendingDirectory directory = std::move(pending.back());
    pending.pop_back();
    prefixes.resize(directory.depth);
    const std::u16string path = directory.depth == 0 ? directory.name : prefixes.back() + directory.name;
    try {
      if (walked) {
        const auto identity = lister.Identify(path);
        if (identity && !walked->insert(*identity).second && directory.reachedByLink) continue;
      } else if (directory.reachedByLink) {
        return PassEnd::kMetLink;
      }

      std::u16string prefix = PrefixOf(path);
      EntryCollector collector;
      const files::ListingResult listing = lister.List(path, prefix, collector);
      if (listing.outcome == files::ListingOutcome::kFailed) {
        result.failedFolder = path;
        result.reason = listing.reason;
        return PassEnd::kWalked;
      }
      if (listing.outcome == files::ListingOutcome::kContributesNothing) continue;

      trail.Enter(directory.depth, directory.depth == 0 ? prefix : directory.name + files::kPathDelimiter);
      for (const std::u16string& name : collector.files) trail.AddFile(result.files, name);
      // Pushed in reverse, so the first subdirectory listed is walked first, with its whole tree.
      auto& subdirectories = collector.subdirectories;
      for (auto it = subdirectories.rbegin(); it != subdirectories.rend(); ++it) {
        pending.push_back({std::move(it->name), directory.depth + 1, it->isLink});
      }
      prefixes.push_back(std::move(prefix));
    } catch (const std::bad_alloc&) {
      ThrowOutOfMemoryListing(path);
    }
  }
  result.succeeded = true;
  return PassEnd::kWalked;
}

class FileLayerLister final : public DirectoryLister {
 public:
  files::ListingResult List(const std::u16string& directory, const std::u16string& prefix,
                            files::DirectoryEntrySink& sink) override {
    return files::ListDirectory(directory, prefix, sink);
  }
  std::optional<files::DirectoryIdentity> Identify(const std::u16string& path) override {
    return files::IdentifyDirectory(path);
  }
};

}  // namespace

void EntryCollector::Take(const files::DirectoryEntry& entry) {
  if (entry.hiddenAndSystem) return;
  if (entry.isDirectory) {
    if (entry.name != u"." && entry.name != u"..")
      subdirectories.push_back({std::u16string(entry.name), entry.isLink});
  } else if (IsAcqusName(entry.name)) {
    files.emplace_back(entry.name);
  }
}

void ThrowOutOfMemoryListing(const std::u16string& folder) {
  throw EOutOfMemory(u"Not enough memory to list the folder " + folder);
}

std::u16string PrefixOf(std::u16string path) {
  if (path.empty() || path.back() != files::kPathDelimiter) path += files::kPathDelimiter;
  return path;
}

void FolderTrail::Enter(size_t depth, std::u16string name) {
  steps_.resize(depth);
  steps_.push_back({std::move(name), FileList::kNoFolder});
}

void FolderTrail::AddFile(FileList& list, std::u16string_view name) {
  size_t known = steps_.size();
  while (known > 0 && steps_[known - 1].folder == FileList::kNoFolder) --known;
  for (; known < steps_.size(); ++known) {
    const FileList::Folder parent = known == 0 ? FileList::kNoFolder : steps_[known - 1].folder;
    steps_[known].folder = list.AddFolder(parent, steps_[known].name);
  }
  list.AddFile(steps_.back().folder, name);
}

DirectoryLister& SystemLister() {
  static FileLayerLister lister;
  return lister;
}

WalkResult WalkOneThread(const std::u16string& startDirectory, DirectoryLister& lister) {
  WalkResult result;
  if (WalkPass(startDirectory, lister, nullptr, result) == PassEnd::kWalked) return result;
  result = {};
  IdentitySet walked;
  WalkPass(startDirectory, lister, &walked, result);
  return result;
}

}  // namespace quillmere::walk

namespace quillmere {

WalkResult FindAcqusFiles(const std::u16string& startDirectory) {
#ifdef QUILLMERE_ONE_THREAD
  return walk::WalkOneThread(startDirectory, walk::SystemLister());
#else
  return walk::WalkParallel(startDirectory, walk::SystemLister(), walk::kWalkThreads);
#endif
}

}  // namespace quillmere
