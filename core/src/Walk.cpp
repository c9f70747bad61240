// The walk: a plain stack of the folders still to walk, on the calling thread, in pre-order, as the
// reference walk of the tests makes it; every listing comes from the listing cache (ListingCache.h),
// which has made most of them ahead on its threads by the time the walk asks. The walk tells the
// cache which folders come next: the ones on its stack, from the top down, as far as the cache takes
// them. Iterative, so a deep tree cannot exhaust the stack.
#include <algorithm>
#include <new>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "Errors.h"
#include "FolderTrail.h"
#include "ListingCache.h"
#include "WalkTree.h"
#include "WorkerThreads.h"

namespace quillmere {
namespace {

enum class PassEnd { kWalked, kMetLink };

// Folders offered to the cache at once: one lock for many, but no long wait for the first.
constexpr size_t kOfferBatch = 64;

// Named by its parent's listing, which the walk keeps while it walks below the parent.
struct PendingFolder {
  uint32_t depth;  // the start directory is 0
  uint32_t index;  // among its parent's subfolders
  bool reachedByLink;
};

class Walker {
 public:
  Walker(DirectoryLister& lister, size_t threads, JoiningPlan joining, WaitGauge& gauge, IdentitySet* walked,
         AheadOfWalk* ahead)
      : lister_(lister),
        walked_(walked),
        ahead_(ahead),
        cache_(lister, threads, joining, walked != nullptr, gauge, ahead ? &ahead->matcher : nullptr) {}

  // One walk. Without identities it ends at the first folder reached through a link.
  PassEnd Walk(const std::u16string& startDirectory, WalkResult& result) {
    pending_.push_back({0, 0, false});
    offeredFrom_ = 1;
    while (!pending_.empty()) {
      const PendingFolder folder = pending_.back();
      pending_.pop_back();
      if (offeredFrom_ > pending_.size()) offeredFrom_ = pending_.size();
      indexes_.resize(folder.depth);
      // Into buffers kept from folder to folder: the walk's own thread is the search's bound on a warm
      // tree, and an allocation per folder there costs more than the listing's handover.
      std::u16string& path = path_;
      if (folder.depth == 0) {
        path.assign(startDirectory);
      } else {
        path.assign(prefixes_[folder.depth - 1]);
        path += Name(folder);
      }
      try {
        if (folder.reachedByLink) {
          if (!walked_) return PassEnd::kMetLink;
          const auto identity = lister_.Identify(path);
          if (identity && !walked_->insert(*identity).second) continue;
        }
        key_.assign(indexes_);
        key_.push_back(folder.index);
        FolderListing listing = cache_.Take(path, key_);
        if (walked_ && !folder.reachedByLink && listing.identity) walked_->insert(*listing.identity);
        if (listing.result.outcome == ListingOutcome::kFailed) {
          result.failedFolder = path;
          result.reason = std::move(listing.result.reason);
          return PassEnd::kWalked;
        }
        if (listing.result.outcome == ListingOutcome::kContributesNothing) continue;

        if (prefixes_.size() == folder.depth) prefixes_.emplace_back();
        std::u16string& prefix = prefixes_[folder.depth];
        prefix.assign(path);
        MakePrefix(prefix);
        // The folder's name and delimiter, the end of its prefix; all of it for the start directory.
        const size_t nameFrom = folder.depth == 0 ? 0 : prefixes_[folder.depth - 1].size();
        trail_.Enter(folder.depth, std::u16string_view(prefix).substr(nameFrom));
        for (const std::u16string& name : listing.files) trail_.AddFile(result.files, name);
        if (ahead_) {
          auto& verdicts = listing.verdicts;
          for (size_t i = 0; i < listing.files.size(); ++i)
            ahead_->verdicts.Add(i < verdicts.size() ? std::move(verdicts[i]) : FileVerdict());
        }
        // Pushed in reverse, so the first subfolder listed is walked first, with its whole tree.
        const size_t below = pending_.size();
        const Subdirectories& subdirectories = listing.subdirectories;
        for (size_t i = subdirectories.size(); i-- > 0;)
          pending_.push_back({folder.depth + 1, static_cast<uint32_t>(i), subdirectories.IsLink(i)});
        if (subfolders_.size() == folder.depth) subfolders_.emplace_back();
        subfolders_[folder.depth] = std::move(listing.subdirectories);
        indexes_.push_back(folder.index);
        Offer(below);
      } catch (const std::bad_alloc&) {
        ThrowOutOfMemoryListing(path);
      }
    }
    result.succeeded = true;
    return PassEnd::kWalked;
  }

 private:
  // Offers the folders from the top of the stack down to the cache, the next ones to walk first, until
  // it takes no more: first those pushed last (at below and above), then those below offeredFrom_;
  // every folder at offeredFrom_ and above has been offered. Folders reached through links are
  // decided on when the walk comes to them, and never listed ahead.
  void Offer(size_t below) {
    size_t next = pending_.size();  // the folder to offer next is at next - 1
    const size_t old = std::min(offeredFrom_, below);
    bool inNew = true;
    // Batches grow while the cache takes all of them: a full cache refuses the first one at once.
    size_t batch = 1;
    for (;;) {
      if (inNew && next == below) {
        inNew = false;
        next = old;
      }
      if (next == 0) break;
      // A batch from next - 1 down, stopping where the new folders end.
      const size_t end = inNew ? below : 0;
      size_t requests = 0;
      offered_.clear();
      for (size_t at = next; at > end && requests < batch; --at) {
        const PendingFolder& folder = pending_[at - 1];
        offered_.push_back(at - 1);
        if (folder.reachedByLink) continue;
        // The requests of earlier offers are written over, their keys' room kept.
        if (requests == requests_.size()) requests_.emplace_back();
        ListingCache::Request& request = requests_[requests++];
        request.parentPrefix = prefixes_[folder.depth - 1];
        request.name = Name(folder);
        request.key.assign(std::span(indexes_).first(folder.depth));
        request.key.push_back(folder.index);
      }
      const size_t taken = cache_.Prefetch(std::span(requests_.data(), requests));
      // The first folder the cache did not take, counted among the offered ones with the links.
      size_t stop = offered_.size();
      for (size_t k = 0, request = 0; k < offered_.size(); ++k) {
        if (pending_[offered_[k]].reachedByLink) continue;
        if (request++ == taken) {
          stop = k;
          break;
        }
      }
      if (stop < offered_.size()) {
        offeredFrom_ = offered_[stop] + 1;
        return;
      }
      next = offered_.back();
      batch = std::min(batch * 2, kOfferBatch);
    }
    offeredFrom_ = 0;
  }

  DirectoryLister& lister_;
  IdentitySet* const walked_;
  AheadOfWalk* const ahead_;
  // The folders still to walk, the next one last; the prefixes and indexes of the folders from the
  // start directory down to the one being walked, by depth (prefixes_ beyond it are left from folders
  // walked before, for their room).
  std::vector<PendingFolder> pending_;
  std::vector<std::u16string> prefixes_;
  std::vector<uint32_t> indexes_;
  // The subfolders of the folders from the start directory down to the one being walked, by depth:
  // the names of the folders pending. In pre-order a folder's subfolders are all walked before the
  // next folder of its depth replaces its listing here.
  std::vector<Subdirectories> subfolders_;
  std::u16string_view Name(const PendingFolder& folder) const {
    return subfolders_[folder.depth - 1].Name(folder.index);
  }
  std::u16string path_;  // of the folder being walked, kept for its room
  PreOrderKey key_;      // its place
  size_t offeredFrom_ = 0;
  std::vector<ListingCache::Request> requests_;  // of Offer, kept for their room
  std::vector<size_t> offered_;                  // their places on the stack, links among them
  FolderTrail trail_;
  ListingCache cache_;  // last: its threads end before the rest goes
};

}  // namespace

WalkResult WalkTree(const std::u16string& startDirectory, DirectoryLister& lister, size_t threads,
                    WaitGauge::Clock::duration slow, JoiningPlan joining, AheadOfWalk* ahead) {
  // Telling identities costs a call per folder, so the walk first runs without them and walks again
  // with them only when it meets a link: trees without links never pay for it.
  WaitGauge gauge(slow);
  WalkResult result;
  if (Walker(lister, threads, joining, gauge, nullptr, ahead).Walk(startDirectory, result) ==
      PassEnd::kWalked)
    return result;
  result = {};
  if (ahead) ahead->verdicts.Clear();
  IdentitySet walked;
  Walker(lister, threads, joining, gauge, &walked, ahead).Walk(startDirectory, result);
  return result;
}

void ThrowOutOfMemoryListing(const std::u16string& folder) {
  throw EOutOfMemory(u"Not enough memory to list the folder " + folder);
}

WalkResult FindAcqusFiles(const std::u16string& startDirectory) {
  const WorkerPlan plan = PlanWorkersHere();
  return WalkTree(startDirectory, SystemLister(), plan.listingThreads, plan.slow, plan.joining);
}

}  // namespace quillmere
