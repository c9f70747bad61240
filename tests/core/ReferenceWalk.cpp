// The reference walk: every file named acqus below the start directory, in pre-order, from one
// listing per directory.
#include "ReferenceWalk.h"

#include <new>
#include <utility>
#include <vector>

#include "EntryCollector.h"
#include "FolderTrail.h"
#include "WalkTree.h"

namespace quillmere {
namespace {

enum class PassEnd { kWalked, kMetLink };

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
      const ListingResult listing = lister.List(path, prefix, collector);
      if (listing.outcome == ListingOutcome::kFailed) {
        result.failedFolder = path;
        result.reason = listing.reason;
        return PassEnd::kWalked;
      }
      if (listing.outcome == ListingOutcome::kContributesNothing) continue;

      trail.Enter(directory.depth, directory.depth == 0 ? prefix : directory.name + kPathDelimiter);
      for (const std::u16string& name : collector.files) trail.AddFile(result.files, name);
      // Pushed in reverse, so the first subdirectory listed is walked first, with its whole tree.
      const Subdirectories& subdirectories = collector.subdirectories;
      for (size_t i = subdirectories.size(); i-- > 0;) {
        pending.push_back(
            {std::u16string(subdirectories.Name(i)), directory.depth + 1, subdirectories.IsLink(i)});
      }
      prefixes.push_back(std::move(prefix));
    } catch (const std::bad_alloc&) {
      ThrowOutOfMemoryListing(path);
    }
  }
  result.succeeded = true;
  return PassEnd::kWalked;
}

}  // namespace

WalkResult WalkOneThread(const std::u16string& startDirectory, DirectoryLister& lister) {
  WalkResult result;
  if (WalkPass(startDirectory, lister, nullptr, result) == PassEnd::kWalked) return result;
  result = {};
  IdentitySet walked;
  WalkPass(startDirectory, lister, &walked, result);
  return result;
}

}  // namespace quillmere
