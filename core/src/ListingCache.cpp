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
// Subfolders of one folder a worker takes from the queue at once: the lock is taken once for a wide
// folder's many small ones, and the walk finds a few workers' worth of them listed at once.
constexpr size_t kSiblings = 16;

// Whether the folders at a and b are subfolders of one folder.
bool Siblings(const PreOrderKey& a, const PreOrderKey& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end() - 1, b.begin());
}

// Whether key comes before the folder whose sibling is at siblingKey and whose index is index.
bool ComesBefore(const PreOrderKey& key, const PreOrderKey& siblingKey, uint32_t index) {
  const size_t parent = siblingKey.size() - 1;
  for (size_t i = 0; i < parent; ++i) {
    if (i == key.size()) return true;  // an ancestor
    if (key[i] != siblingKey[i]) return key[i] < siblingKey[i];
  }
  if (key.size() == parent) return true;  // the parent
  return key[parent] < index;
}

}  // namespace

void ListingCache::Run::KeepFirst(size_t count) {
  indexes.resize(count);
  names.KeepFirst(count);
}

void ListingCache::Run::Append(std::u16string_view name, uint32_t index) {
  names.push_back(name);
  try {
    indexes.push_back(index);
  } catch (...) {
    names.KeepFirst(names.size() - 1);
    throw;
  }
}

ListingCache::ListingCache(DirectoryLister& lister, size_t threads, JoiningPlan joining, bool identify,
                           WaitGauge& gauge, AheadMatcher* matcher)
    : lister_(lister), identify_(identify), matcher_(matcher), gauge_(gauge), joining_(joining) {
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

size_t ListingCache::Prefetch(std::span<Request> requests) {
  // The threads are made only once the listings wait (StartIfWaiting).
  if (!hasWorkers_) return 0;
  // Deep in a tree most requests are of the batch the walk holds, which is its own: those need no
  // lock, which the workers would otherwise contend for with the walk once per folder.
  const bool besideBatch = taken_ < batch_.listings.size();
  if (besideBatch) {
    size_t from = taken_;
    if (std::all_of(requests.begin(), requests.end(),
                    [this, &from](const Request& request) { return InBatch(request.key, from); }))
      return requests.size();
  }
  Queuing queuing;
  size_t wake;
  {
    const std::lock_guard lock(mutex_);
    queuing = Queue(requests, besideBatch);
    // Only new work is worth a wake-up: requests that were there already have their worker.
    wake = ToWake(queuing.added);
  }
  Wake(wake);
  return queuing.taken;
}

// The batch holds the first plain folders of its root's subtree in pre-order, by their places; not
// the folders below a link there, which the worker skipped. The walk offers folders in pre-order too,
// the next it comes to first, so each is sought after the one before, and is most often the first.
bool ListingCache::InBatch(const PreOrderKey& key, size_t& from) const {
  const auto first = batch_.listings.begin() + static_cast<std::ptrdiff_t>(from);
  const auto at =
      first != batch_.listings.end() && first->key == key
          ? first
          : std::lower_bound(first, batch_.listings.end(), key,
                             [](const Listed& listed, const PreOrderKey& key) { return listed.key < key; });
  const bool found = at != batch_.listings.end() && at->key == key;
  if (found) from = static_cast<size_t>(at - batch_.listings.begin()) + 1;
  return found;
}

// An entry is known by the place of the first folder its worker took, and holds those of its siblings
// it took with it, up to lastIndex.
bool ListingCache::Claimed(const PreOrderKey& key) const {
  auto entry = entries_.upper_bound(key);
  if (entry == entries_.begin()) return false;
  --entry;
  return Siblings(entry->first, key) && key.back() <= entry->second.lastIndex;
}

// Runs are queued by their next folders' places, so the one that may hold key is the last queued at
// or before it.
std::optional<ListingCache::Holding> ListingCache::FindQueued(const PreOrderKey& key) {
  auto run = queue_.upper_bound(key);
  if (run == queue_.begin()) return std::nullopt;
  --run;
  if (!Siblings(run->first, key)) return std::nullopt;
  const std::vector<uint32_t>& indexes = run->second.indexes;
  const auto at = std::lower_bound(indexes.begin() + static_cast<std::ptrdiff_t>(run->second.next),
                                   indexes.end(), key.back());
  if (at == indexes.end() || *at != key.back()) return std::nullopt;
  return Holding{run, static_cast<size_t>(at - indexes.begin())};
}

void ListingCache::UnqueueThrough(Holding holding) noexcept {
  Run& run = holding.run->second;
  held_ -= holding.at + 1 - run.next;
  run.next = holding.at + 1;
  if (run.Left() == 0) {
    queue_.erase(holding.run);
    return;
  }
  // Queued again under its new next folder's place, in its own node.
  auto node = queue_.extract(holding.run);
  node.key().SetBack(node.mapped().indexes[node.mapped().next]);
  queue_.insert(std::move(node));
}

// A full cache keeps the folders the walk comes to first: a request before the last folder held
// takes its place, so a worker's batch that ends mid-subtree is not left for the walk to list. The
// last held is the last queued folder or the last batch listed, whichever comes later; a batch too,
// or the workers, finding nothing nearer queued, would fill the cache with batches far ahead of the
// walk (the plates of a wide folder), and every folder the walk comes to next would find no room.
bool ListingCache::EvictLastAfter(const PreOrderKey& key) {
  auto batch = entries_.end();
  // Past those being listed, which their workers hold, and the one the walk waits for.
  for (auto at = entries_.end(); at != entries_.begin();) {
    --at;
    if (at->second.listed && &at->second != awaited_) {
      batch = at;
      break;
    }
  }
  const auto run = queue_.empty() ? queue_.end() : std::prev(queue_.end());
  const bool runIsLast =
      run != queue_.end() &&
      (batch == entries_.end() || ComesBefore(batch->first, run->first, run->second.indexes.back()));
  if (runIsLast) {
    Run& last = run->second;
    if (!ComesBefore(key, run->first, last.indexes.back())) return false;
    last.KeepFirst(last.indexes.size() - 1);
    if (last.Left() == 0) queue_.erase(run);
    --held_;
    return true;
  }
  if (batch == entries_.end() || !(key < batch->first)) return false;
  // Its folders are listed by the walk when it comes to them, and their subfolders requested then.
  held_ -= std::max<size_t>(batch->second.batch.listings.size(), 1);
  entries_.erase(batch);
  return true;
}

ListingCache::Queuing ListingCache::Queue(std::span<Request> requests, bool besideBatch) {
  Queuing queuing;
  // The run the last request went to: its siblings after it join it.
  auto open = queue_.end();
  size_t inBatchFrom = taken_;
  for (Request& request : requests) {
    const PreOrderKey& key = request.key;
    if ((besideBatch && InBatch(key, inBatchFrom)) || Claimed(key) || FindQueued(key)) {
      open = queue_.end();
      ++queuing.taken;
      continue;
    }
    if (held_ >= kCapacity) {
      if (!EvictLastAfter(key)) break;
      open = queue_.end();
    }
    try {
      const bool sibling =
          open != queue_.end() && Siblings(open->first, key) && open->second.indexes.back() < key.back();
      if (sibling) {
        open->second.Append(request.name, key.back());
      } else {
        Run run;
        run.parentPrefix = request.parentPrefix;
        run.Append(request.name, key.back());
        const auto [at, inserted] = queue_.try_emplace(std::move(request.key), std::move(run));
        if (!inserted) {
          open = queue_.end();
          ++queuing.taken;
          continue;
        }
        open = at;
      }
    } catch (const std::bad_alloc&) {
      // Not listed ahead, then: the walk lists it when it comes to it.
      break;
    }
    ++held_;
    ++queuing.added;
    ++queuing.taken;
  }
  return queuing;
}

size_t ListingCache::Room(const PreOrderKey& firstKey, const Run& run) {
  PreOrderKey key = firstKey;
  size_t fit = 0;
  for (; fit < run.Left(); ++fit) {
    key.SetBack(run.indexes[run.next + fit]);
    if (held_ >= kCapacity && !EvictLastAfter(key)) break;
    ++held_;
  }
  return fit;
}

size_t ListingCache::Queue(std::vector<std::pair<PreOrderKey, Run>>& runs) {
  size_t queued = 0;
  for (auto& [key, run] : runs) {
    size_t fit = 0;
    try {
      fit = Room(key, run);
      if (fit == 0) break;
      run.KeepFirst(run.next + fit);
      if (!queue_.try_emplace(std::move(key), std::move(run)).second) {
        held_ -= fit;
        continue;
      }
    } catch (const std::bad_alloc&) {
      // Not listed ahead, then: the walk lists them when it comes to them.
      held_ -= fit;
      break;
    }
    queued += fit;
  }
  return queued;
}

// Wakes only as many idle workers as there is new work for: a worker that ends a batch takes the next
// queued folder without one.
void ListingCache::Wake(size_t queued) {
  for (size_t i = 0; i < queued; ++i) work_.notify_one();
}

size_t ListingCache::ToWake(size_t queued) const { return std::min(queued, idle_); }

FolderListing ListingCache::List(const std::u16string& path, const std::u16string& prefix,
                                 WaitGauge::Clock::duration& waited) const {
  const auto start = WaitGauge::Clock::now();
  FolderListing listing;
  if (identify_) listing.identity = lister_.Identify(path);
  EntryCollector collector;
  listing.result = lister_.List(path, prefix, collector);
  listing.files = std::move(collector.files);
  listing.subdirectories = std::move(collector.subdirectories);
  const size_t entries = listing.files.size() + listing.subdirectories.size();
  waited = WaitGauge::Clock::now() - start - entries * kListingWorkPerEntry;
  return listing;
}

ListingCache::Entry* ListingCache::TakeFirstQueued(Root& root) {
  const auto first = queue_.begin();
  const Run& run = first->second;
  // A share of what is queued here for each idle worker, and one at a time once the listings wait for
  // their device: there the requests in flight count, not the locks taken.
  const size_t share = (run.Left() + idle_) / (idle_ + 1);
  const size_t taken = std::min(share, joining_.Far() ? 1 : kSiblings);
  const size_t last = run.next + taken - 1;
  // Into the worker's own buffers, which have room from the folders it took before.
  root.path.assign(run.parentPrefix);
  root.path += run.Name(run.next);
  root.key = first->first;
  Run& siblings = root.siblings;
  siblings.parentPrefix.assign(run.parentPrefix);
  siblings.KeepFirst(0);
  siblings.next = 0;
  for (size_t at = run.next + 1; at <= last; ++at) siblings.Append(run.Name(at), run.indexes[at]);
  const auto [entry, inserted] = entries_.try_emplace(root.key);
  const uint32_t lastIndex = run.indexes[last];
  UnqueueThrough({first, last});
  if (!inserted) return nullptr;
  entry->second.lastIndex = lastIndex;
  root.claimed = taken;
  held_ += taken;
  return &entry->second;
}

void ListingCache::ListSubtree(Root& root, Batch& batch, std::vector<std::pair<PreOrderKey, Run>>& rest,
                               std::vector<WaitGauge::Clock::duration>& waits, uint32_t& lastIndex) const {
  lastIndex = root.key.back();
  // The folders listed whose subfolders are not all listed yet, the deepest last; a subfolder's path
  // and place are made when it is listed, not before.
  struct Frame {
    size_t listed;  // in batch
    size_t next;    // the subfolder to list next
    std::u16string prefix;
  };
  std::vector<Frame> frames;
  std::u16string path = root.path;
  std::u16string prefix = PrefixOf(path);
  PreOrderKey key = root.key;
  Run& siblings = root.siblings;
  for (;;) {
    WaitGauge::Clock::duration waited;
    FolderListing listing = List(path, prefix, waited);
    waits.push_back(waited);
    const bool listed = listing.result.outcome == ListingOutcome::kListed;
    if (listed && matcher_) {
      listing.verdicts.reserve(listing.files.size());
      for (const std::u16string& name : listing.files)
        listing.verdicts.push_back(matcher_->Match(prefix + name));
    }
    const bool usable = listing.result.outcome != ListingOutcome::kFailed;
    const bool hasSubfolders = listed && !listing.subdirectories.empty();
    batch.listings.push_back({std::move(key), usable, std::move(listing)});
    if (hasSubfolders) frames.push_back({batch.listings.size() - 1, 0, std::move(prefix)});

    // The next plain folder in pre-order: the first subfolder left of the deepest frame that has one.
    while (!frames.empty()) {
      Frame& frame = frames.back();
      const auto& subdirectories = batch.listings[frame.listed].listing.subdirectories;
      while (frame.next < subdirectories.size() && subdirectories.IsLink(frame.next)) ++frame.next;
      if (frame.next < subdirectories.size()) break;
      frames.pop_back();
    }
    if (frames.empty() && siblings.Left() == 0) return;
    if (batch.listings.size() == kBatch) break;
    if (frames.empty()) {
      // The next of the folders taken with the first, and its subtree.
      path = siblings.parentPrefix;
      path += siblings.Name(siblings.next);
      prefix = PrefixOf(path);
      key = root.key;
      lastIndex = siblings.indexes[siblings.next++];
      key.SetBack(lastIndex);
      continue;
    }
    Frame& frame = frames.back();
    const Listed& parent = batch.listings[frame.listed];
    const uint32_t index = static_cast<uint32_t>(frame.next++);
    path = frame.prefix;
    path += parent.listing.subdirectories.Name(index);
    prefix = PrefixOf(path);
    key = parent.key;
    key.push_back(index);
  }
  // The subfolders left, as runs, the deepest frame's first: that is their order in pre-order.
  for (size_t f = frames.size(); f-- > 0;) {
    Frame& frame = frames[f];
    const Listed& parent = batch.listings[frame.listed];
    const auto& subdirectories = parent.listing.subdirectories;
    Run run;
    for (size_t i = frame.next; i < subdirectories.size(); ++i)
      if (!subdirectories.IsLink(i)) run.Append(subdirectories.Name(i), static_cast<uint32_t>(i));
    if (run.Left() == 0) continue;
    run.parentPrefix = std::move(frame.prefix);
    PreOrderKey first = parent.key;
    first.push_back(run.indexes.front());
    rest.emplace_back(std::move(first), std::move(run));
  }
  if (siblings.Left() > 0) {
    PreOrderKey first = root.key;
    first.SetBack(siblings.indexes[siblings.next]);
    rest.emplace_back(std::move(first), std::move(siblings));
  }
}

void ListingCache::Work() {
  std::unique_lock lock(mutex_);
  std::vector<WaitGauge::Clock::duration> waits;
  Root root;
  for (;;) {
    ++idle_;
    work_.wait(lock, [this] { return stopping_ || (!paused_ && !queue_.empty()); });
    --idle_;
    if (stopping_) return;
    Entry* entry;
    try {
      entry = TakeFirstQueued(root);
    } catch (const std::bad_alloc&) {
      // Not listed ahead, then: the walk lists it when it comes to it.
      UnqueueThrough({queue_.begin(), queue_.begin()->second.next});
      continue;
    }
    if (!entry) continue;
    ++listing_;
    lock.unlock();
    Batch batch;
    std::vector<std::pair<PreOrderKey, Run>> rest;
    waits.clear();
    uint32_t lastIndex;
    try {
      ListSubtree(root, batch, rest, waits, lastIndex);
    } catch (...) {
      // An allocation that failed here: the batch ends before the folder it failed in, which the walk
      // lists itself, and raises its own failure. The folders not in the batch are the walk's to list.
      rest.clear();
    }
    lock.lock();
    for (const auto waited : waits) joining_.Record(waited);
    --listing_;
    entry->listed = true;
    // The folders taken that the batch does not reach are queued again below, or left to the walk.
    entry->lastIndex = lastIndex;
    held_ = held_ - root.claimed + std::max<size_t>(batch.listings.size(), 1);
    entry->batch = std::move(batch);
    const size_t queued = Queue(rest);
    if (awaited_ == entry || (paused_ && listing_ == 0)) walker_.notify_one();
    // This thread takes one of them itself.
    if (const size_t wake = ToWake(queued > 0 ? queued - 1 : 0); wake > 0) {
      lock.unlock();
      Wake(wake);
      lock.lock();
    }
  }
}

std::optional<ListingCache::Listed> ListingCache::TakeFromBatch(const PreOrderKey& key) {
  if (taken_ == batch_.listings.size() || batch_.listings[taken_].key != key) return std::nullopt;
  return std::move(batch_.listings[taken_++]);
}

FolderListing ListingCache::Take(const std::u16string& path, const PreOrderKey& key) {
  if (toStart_ > 0) StartIfWaiting(toStart_);
  if (hasWorkers_) joining_.StartIfDue(threads_, [this] { Work(); });
  // A folder of the batch taken last comes in its order; links and folders that the worker did not
  // reach come between them: links listed here, the others from the cache or here.
  if (std::optional<Listed> listed = TakeFromBatch(key)) {
    if (listed->usable) return std::move(listed->listing);
    return ListHere(path);
  }
  {
    std::unique_lock lock(mutex_);
    const auto found = entries_.find(key);
    if (found != entries_.end()) {
      Entry& entry = found->second;
      awaited_ = &entry;
      walker_.wait(lock, [&entry] { return entry.listed; });
      awaited_ = nullptr;
      Batch batch = std::move(entry.batch);
      // found is still good: workers that inserted while the walk waited moved no map entry.
      entries_.erase(found);
      held_ -= std::max<size_t>(batch.listings.size(), 1);
      lock.unlock();
      const bool usable = !batch.listings.empty() && batch.listings.front().usable;
      if (usable) {
        FolderListing listing = std::move(batch.listings.front().listing);
        batch_ = std::move(batch);
        taken_ = 1;
        return listing;
      }
    } else if (const std::optional<Holding> queued = FindQueued(key)) {
      // No worker took it yet: listed here, now.
      UnqueueThrough(*queued);
    }
  }
  return ListHere(path);
}

FolderListing ListingCache::ListHere(const std::u16string& path) {
  WaitGauge::Clock::duration waited;
  const std::u16string prefix = PrefixOf(path);
  FolderListing listing = List(path, prefix, waited);
  std::unique_lock lock(mutex_);
  gauge_.Record(waited);
  joining_.Record(waited);
  if (listing.result.outcome != ListingOutcome::kFailed || !hasWorkers_) return listing;
  // The workers may hold what this listing lacked (descriptors): once none lists, it counts.
  paused_ = true;
  walker_.wait(lock, [this] { return listing_ == 0; });
  lock.unlock();
  try {
    listing = List(path, prefix, waited);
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
