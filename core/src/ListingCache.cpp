// The listing cache. One mutex guards the entries and the queue; the workers wait in one place for
// work, the walk in one place for the listing it needs.
#include "ListingCache.h"

#include <exception>
#include <utility>

namespace quillmere {
namespace {

// Listings held at most: queued, being made, or made and not yet taken. Bounds the memory the cache
// costs beyond the walk's own, and how far the workers run ahead.
constexpr size_t kCapacity = 4096;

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

bool ListingCache::Prefetch(const std::u16string& path, PreOrderKey key) {
  const std::lock_guard lock(mutex_);
  return Queue(path, std::move(key));
}

bool ListingCache::Queue(const std::u16string& path, PreOrderKey key) {
  if (threads_.empty() || !gauge_.Waiting()) return false;
  if (entries_.contains(path)) return true;
  if (entries_.size() >= kCapacity) return false;
  try {
    const auto entry = entries_.try_emplace(path).first;
    try {
      queue_.emplace(key, path);
    } catch (const std::bad_alloc&) {
      entries_.erase(entry);
      return false;
    }
    entry->second.key = std::move(key);
  } catch (const std::bad_alloc&) {
    // Not listed ahead, then: the walk lists it when it comes to it.
    return false;
  }
  work_.notify_one();
  return true;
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
  for (;;) {
    work_.wait(lock, [this] { return stopping_ || (!paused_ && !queue_.empty()); });
    if (stopping_) return;
    const auto first = queue_.begin();
    const std::u16string path = std::move(first->second);
    queue_.erase(first);
    Entry& entry = entries_.at(path);
    entry.state = Entry::State::kListing;
    ++listing_;
    lock.unlock();
    FolderListing listing;
    bool usable = false;
    try {
      listing = List(path);
      usable = listing.result.outcome != ListingOutcome::kFailed;
    } catch (...) {
      // An allocation that failed here: the walk lists the folder again, and raises its own failure.
    }
    lock.lock();
    --listing_;
    entry.state = Entry::State::kListed;
    entry.usable = usable;
    entry.listing = std::move(listing);
    if (usable && entry.listing.result.outcome == ListingOutcome::kListed) {
      const std::u16string prefix = PrefixOf(path);
      const auto& subdirectories = entry.listing.subdirectories;
      for (uint32_t i = 0; i < subdirectories.size(); ++i) {
        if (subdirectories[i].isLink) continue;
        try {
          PreOrderKey key = entry.key;
          key.push_back(i);
          if (!Queue(prefix + subdirectories[i].name, std::move(key))) break;
        } catch (const std::bad_alloc&) {
          break;
        }
      }
    }
    if (awaited_ == &entry || (paused_ && listing_ == 0)) walker_.notify_one();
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
