// The listing cache. One mutex guards the entries and the queue; the workers wait in one place for
// work, the walk in one place for the listing it needs.
#include "ListingCache.h"

#include <algorithm>
#include <exception>
#include <iterator>
#include <utility>

namespace quillmere {
namespace {

// Listings held at most: queued, being made, or made and not yet taken (give or take a batch per
// worker, which a queued folder counts as one until it is made). Bounds the memory the cache costs
// beyond the walk's own, and how far the workers run ahead.
constexpr size_t kCapacity = 4096;
// Listings a worker makes before it hands them over: the walk waits for, and the lock is taken for,
// a batch rather than for each folder.
constexpr size_t kBatch = 64;

}  // namespace

ListingCache::ListingCache(DirectoryLister& lister, size_t threads, size_t moreThreads, bool identify,
                           WaitGauge& gauge, AheadMatcher* matcher)
    : lister_(lister), identify_(identify), matcher_(matcher), gauge_(gauge), moreThreads_(moreThreads) {
  StartIfWaiting(threads);
}

// Made only once the walk's own listings wait: until then no thread would have anything to do.
void ListingCache::StartIfWaiting(size_t threads) {
  if (threads == 0 || !gauge_.Waiting()) {
    toStart_ = threads;
    return;
  }
  toStart_ = 0;
  // With no threads the walk lists every folder itself.
  hasWorkers_ = threads_.Start(threads, [this] { Work(); }) > 0;
}

ListingCache::~ListingCache() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  work_.notify_all();
  threads_.JoinAll();
}

size_t ListingCache::Prefetch(std::vector<Request>& requests) {
  // The threads are made only once the listings wait (StartIfWaiting).
  if (!hasWorkers_) return 0;
  // Deep in a tree most requests are of the batch the walk holds, which is its own: those need no
  // lock, which the workers would otherwise contend for with the walk once per folder.
  const bool besideBatch = taken_ < batch_.listings.size();
  if (besideBatch && std::all_of(requests.begin(), requests.end(), [this](const Request& request) {
        return InBatch(request);
      }))
    return requests.size();
  size_t queued, wake;
  {
    const std::lock_guard lock(mutex_);
    const size_t before = queue_.size();
    queued = Queue(requests, besideBatch);
    // Only new work is worth a wake-up: requests that were there already have their worker.
    wake = ToWake(queue_.size() - before);
  }
  Wake(wake);
  return queued;
}

// The batch holds the first plain folders of its root's subtree in pre-order, by their places; not
// the folders below a link there, which the worker skipped.
bool ListingCache::InBatch(const Request& request) const {
  const auto from = batch_.listings.begin() + static_cast<std::ptrdiff_t>(taken_);
  const auto at =
      std::lower_bound(from, batch_.listings.end(), request.key,
                       [](const Listed& listed, const PreOrderKey& key) { return listed.key < key; });
  return at != batch_.listings.end() && at->key == request.key;
}

// A full cache keeps the folders the walk comes to first: a request before the last one queued takes
// its place, so a worker's batch that ends mid-subtree is not left for the walk to list.
bool ListingCache::EvictLastQueuedAfter(const PreOrderKey& key) {
  if (queue_.empty()) return false;
  const auto last = std::prev(queue_.end());
  if (!(key < last->first)) return false;
  entries_.erase(last->second);
  queue_.erase(last);
  --held_;
  return true;
}

size_t ListingCache::Queue(std::vector<Request>& requests, bool besideBatch) {
  size_t taken = 0;
  for (Request& request : requests) {
    if (!(besideBatch && InBatch(request)) && !entries_.contains(request.path)) {
      if (held_ >= kCapacity && !EvictLastQueuedAfter(request.key)) break;
      try {
        const auto entry = entries_.try_emplace(request.path).first;
        try {
          queue_.emplace(request.key, std::move(request.path));
        } catch (const std::bad_alloc&) {
          entries_.erase(entry);
          throw;
        }
        entry->second.key = std::move(request.key);
        ++held_;
      } catch (const std::bad_alloc&) {
        // Not listed ahead, then: the walk lists it when it comes to it.
        break;
      }
    }
    ++taken;
  }
  return taken;
}

// Wakes only as many idle workers as there is new work for: a worker that ends a batch takes the next
// queued folder without one.
void ListingCache::Wake(size_t queued) {
  for (size_t i = 0; i < queued; ++i) work_.notify_one();
}

size_t ListingCache::ToWake(size_t queued) const { return std::min(queued, idle_); }

FolderListing ListingCache::List(const std::u16string& path, WaitGauge::Clock::duration& waited) const {
  const auto start = WaitGauge::Clock::now();
  FolderListing listing;
  if (identify_) listing.identity = lister_.Identify(path);
  EntryCollector collector;
  listing.result = lister_.List(path, PrefixOf(path), collector);
  listing.files = std::move(collector.files);
  listing.subdirectories = std::move(collector.subdirectories);
  const size_t entries = listing.files.size() + listing.subdirectories.size();
  waited = WaitGauge::Clock::now() - start - entries * kListingWorkPerEntry;
  return listing;
}

void ListingCache::ListSubtree(Request root, Batch& batch, std::vector<Request>& rest,
                               std::vector<WaitGauge::Clock::duration>& waits) const {
  std::vector<Request> stack;  // the next folder last
  stack.push_back(std::move(root));
  while (!stack.empty()) {
    if (batch.listings.size() == kBatch) {
      // The stack's own buffer, the next folder first: a wide folder's requests are not copied.
      std::reverse(stack.begin(), stack.end());
      rest = std::move(stack);
      return;
    }
    Request folder = std::move(stack.back());
    stack.pop_back();
    WaitGauge::Clock::duration waited;
    FolderListing listing = List(folder.path, waited);
    waits.push_back(waited);
    // The plain subfolders come next in pre-order, the first listed first, as the walk takes them.
    if (listing.result.outcome == ListingOutcome::kListed) {
      const std::u16string prefix = PrefixOf(folder.path);
      if (matcher_) {
        listing.verdicts.reserve(listing.files.size());
        for (const std::u16string& name : listing.files) listing.verdicts.push_back(matcher_->Match(prefix + name));
      }
      const auto& subdirectories = listing.subdirectories;
      for (size_t i = subdirectories.size(); i-- > 0;) {
        if (subdirectories[i].isLink) continue;
        PreOrderKey key = folder.key;
        key.push_back(static_cast<uint32_t>(i));
        stack.push_back({prefix + subdirectories[i].name, std::move(key)});
      }
    }
    const bool usable = listing.result.outcome != ListingOutcome::kFailed;
    batch.listings.push_back({std::move(folder.path), std::move(folder.key), usable, std::move(listing)});
  }
}

void ListingCache::Work() {
  std::unique_lock lock(mutex_);
  std::vector<WaitGauge::Clock::duration> waits;
  for (;;) {
    ++idle_;
    work_.wait(lock, [this] { return stopping_ || (!paused_ && !queue_.empty()); });
    --idle_;
    if (stopping_) return;
    // Taken out of the queue with its node, so that nothing is allocated outside the try below.
    auto node = queue_.extract(queue_.begin());
    Request root{std::move(node.mapped()), std::move(node.key())};
    Entry& entry = entries_.at(root.path);
    entry.state = Entry::State::kListing;
    ++listing_;
    lock.unlock();
    Batch batch;
    // A batch's own: a wide folder's requests, kept for the next batch, would hold the worker's
    // malloc arena at their size for the rest of the search.
    std::vector<Request> rest;
    waits.clear();
    try {
      ListSubtree(std::move(root), batch, rest, waits);
    } catch (...) {
      // An allocation that failed here: the batch ends before the folder it failed in, which the walk
      // lists itself, and raises its own failure. The folders not in the batch are the walk's to list.
      rest.clear();
    }
    lock.lock();
    for (const auto waited : waits) joining_.Record(waited);
    --listing_;
    entry.state = Entry::State::kListed;
    held_ += std::max<size_t>(batch.listings.size(), 1) - 1;
    entry.batch = std::move(batch);
    const size_t before = queue_.size();
    Queue(rest);
    const size_t queued = queue_.size() - before;
    if (awaited_ == &entry || (paused_ && listing_ == 0)) walker_.notify_one();
    // This thread takes one of them itself.
    if (const size_t wake = ToWake(queued > 0 ? queued - 1 : 0); wake > 0) {
      lock.unlock();
      Wake(wake);
      lock.lock();
    }
  }
}

std::optional<ListingCache::Listed> ListingCache::TakeFromBatch(const std::u16string& path) {
  if (taken_ == batch_.listings.size() || batch_.listings[taken_].path != path) return std::nullopt;
  return std::move(batch_.listings[taken_++]);
}

FolderListing ListingCache::Take(const std::u16string& path) {
  if (toStart_ > 0) StartIfWaiting(toStart_);
  joining_.StartIfDue(threads_, hasWorkers_ ? moreThreads_ : 0, [this] { Work(); });
  // A folder of the batch taken last comes in its order; links and folders that the worker did not
  // reach come between them: links from the walk's own listing, the others from the cache or it.
  if (std::optional<Listed> listed = TakeFromBatch(path)) {
    if (listed->usable) return std::move(listed->listing);
    return ListHere(path);
  }
  {
    std::unique_lock lock(mutex_);
    const auto found = entries_.find(path);
    if (found != entries_.end()) {
      Entry& entry = found->second;
      if (entry.state == Entry::State::kQueued) queue_.erase(entry.key);
      awaited_ = &entry;
      walker_.wait(lock, [&entry] { return entry.state != Entry::State::kListing; });
      awaited_ = nullptr;
      Batch batch = std::move(entry.batch);
      // By the path, not by found: the workers insert while the walk waits, and a rehash then
      // invalidates iterators (the entry itself stays where it is).
      entries_.erase(path);
      held_ -= std::max<size_t>(batch.listings.size(), 1);
      lock.unlock();
      const bool usable = !batch.listings.empty() && batch.listings.front().usable;
      if (usable) {
        FolderListing listing = std::move(batch.listings.front().listing);
        batch_ = std::move(batch);
        taken_ = 1;
        return listing;
      }
    }
  }
  return ListHere(path);
}

FolderListing ListingCache::ListHere(const std::u16string& path) {
  WaitGauge::Clock::duration waited;
  FolderListing listing = List(path, waited);
  std::unique_lock lock(mutex_);
  gauge_.Record(waited);
  joining_.Record(waited);
  if (listing.result.outcome != ListingOutcome::kFailed || !hasWorkers_) return listing;
  // The workers may hold what this listing lacked (descriptors): once none lists, it counts.
  paused_ = true;
  walker_.wait(lock, [this] { return listing_ == 0; });
  lock.unlock();
  try {
    listing = List(path, waited);
  } catch (...) {
    lock.lock();
    paused_ = false;
    work_.notify_all();
    throw;
  }
  lock.lock();
  paused_ = false;
  work_.notify_all();
  return listing;
}

}  // namespace quillmere
