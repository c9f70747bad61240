// The listing cache. One mutex guards the entries and the queue; the workers wait in one place for
// work, the walk in one place for the listing it needs.
#include "ListingCache.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace quillmere {
namespace {

// Listings held at most: queued, being made, or made and not yet taken. Bounds the memory the cache
// costs beyond the walk's own, and how far the workers run ahead.
constexpr size_t kCapacity = 4096;
constexpr size_t kLowWater = kCapacity / 2;

}  // namespace

ListingCache::ListingCache(DirectoryLister& lister, size_t threads, bool identify, WaitGauge& gauge)
    : lister_(lister), identify_(identify), gauge_(gauge) {
  try {
    threads_.reserve(threads);
    for (size_t i = 0; i < threads; ++i) threads_.emplace_back([this] { Work(); });
  } catch (const std::exception&) {
    // Fewer threads only list less ahead; with none the walk lists every folder itself.
  }
}

ListingCache::~ListingCache() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  work_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

size_t ListingCache::Prefetch(std::vector<Request>& requests) {
  size_t queued, wake;
  {
    const std::lock_guard lock(mutex_);
    queued = Queue(requests);
    wake = ToWake(queued);
  }
  Wake(wake);
  return queued;
}

size_t ListingCache::Queue(std::vector<Request>& requests) {
  if (threads_.empty() || !gauge_.Waiting()) return 0;
  size_t taken = 0;
  for (Request& request : requests) {
    if (!entries_.contains(request.path)) {
      if (entries_.size() >= kCapacity) break;
      try {
        const auto entry = entries_.try_emplace(request.path).first;
        try {
          queue_.emplace(request.key, std::move(request.path));
        } catch (const std::bad_alloc&) {
          entries_.erase(entry);
          throw;
        }
        entry->second.key = std::move(request.key);
      } catch (const std::bad_alloc&) {
        // Not listed ahead, then: the walk lists it when it comes to it.
        break;
      }
    }
    ++taken;
  }
  return taken;
}

// Wakes only as many idle workers as there is new work for, and none while the cache is more than
// half full: then the walk is behind, and waking a thread for every listing it takes costs more than
// the listings themselves when the cache is warm. Take wakes them all once it has taken the cache
// down to half.
void ListingCache::Wake(size_t queued) {
  for (size_t i = 0; i < queued; ++i) work_.notify_one();
}

size_t ListingCache::ToWake(size_t queued) const {
  return entries_.size() <= kLowWater ? std::min(queued, idle_) : 0;
}

FolderListing ListingCache::List(const std::u16string& path) const {
  FolderListing listing;
  if (identify_) listing.identity = lister_.Identify(path);
  EntryCollector collector;
  listing.result = lister_.List(path, PrefixOf(path), collector);
  listing.files = std::move(collector.files);
  listing.subdirectories = std::move(collector.subdirectories);
  return listing;
}

void ListingCache::Work() {
  std::unique_lock lock(mutex_);
  std::vector<Request> below;
  for (;;) {
    ++idle_;
    work_.wait(lock, [this] { return stopping_ || (!paused_ && !queue_.empty()); });
    --idle_;
    if (stopping_) return;
    const auto first = queue_.begin();
    const std::u16string path = std::move(first->second);
    queue_.erase(first);
    Entry& entry = entries_.at(path);
    entry.state = Entry::State::kListing;
    const PreOrderKey key = entry.key;
    ++listing_;
    lock.unlock();
    FolderListing listing;
    bool usable = false;
    below.clear();
    try {
      listing = List(path);
      usable = listing.result.outcome != ListingOutcome::kFailed;
      // The plain subfolders come next in pre-order: requested here, outside the lock.
      if (listing.result.outcome == ListingOutcome::kListed) {
        const std::u16string prefix = PrefixOf(path);
        const auto& subdirectories = listing.subdirectories;
        for (uint32_t i = 0; i < subdirectories.size() && below.size() < kCapacity; ++i) {
          if (subdirectories[i].isLink) continue;
          PreOrderKey subfolderKey = key;
          subfolderKey.push_back(i);
          below.push_back({prefix + subdirectories[i].name, std::move(subfolderKey)});
        }
      }
    } catch (...) {
      // An allocation that failed here: the walk lists the folder again, and raises its own failure.
      // Or one for the requests below it: they are the walk's to make then.
    }
    lock.lock();
    --listing_;
    entry.state = Entry::State::kListed;
    entry.usable = usable;
    entry.listing = std::move(listing);
    const size_t queued = usable ? Queue(below) : 0;
    if (awaited_ == &entry || (paused_ && listing_ == 0)) walker_.notify_one();
    // This thread takes one of them itself.
    if (const size_t wake = ToWake(queued > 0 ? queued - 1 : 0); wake > 0) {
      lock.unlock();
      Wake(wake);
      lock.lock();
    }
  }
}

FolderListing ListingCache::Take(const std::u16string& path) {
  {
    std::unique_lock lock(mutex_);
    const auto found = entries_.find(path);
    if (found != entries_.end()) {
      Entry& entry = found->second;
      if (entry.state == Entry::State::kQueued) queue_.erase(entry.key);
      awaited_ = &entry;
      walker_.wait(lock, [&entry] { return entry.state != Entry::State::kListing; });
      awaited_ = nullptr;
      const bool usable = entry.state == Entry::State::kListed && entry.usable;
      FolderListing listing = std::move(entry.listing);
      entries_.erase(found);
      if (entries_.size() == kLowWater && !queue_.empty() && idle_ > 0) work_.notify_all();
      if (usable) return listing;
    }
  }
  return ListHere(path);
}

FolderListing ListingCache::ListHere(const std::u16string& path) {
  const auto start = WaitGauge::Clock::now();
  FolderListing listing = List(path);
  const auto took = WaitGauge::Clock::now() - start;
  std::unique_lock lock(mutex_);
  const size_t entries = listing.files.size() + listing.subdirectories.size();
  gauge_.Record(took - entries * kListingWorkPerEntry);
  if (listing.result.outcome != ListingOutcome::kFailed || threads_.empty()) return listing;
  // The workers may hold what this listing lacked (descriptors): once none lists, it counts.
  paused_ = true;
  walker_.wait(lock, [this] { return listing_ == 0; });
  lock.unlock();
  try {
    listing = List(path);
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
