// Listing ahead of the walk: a cache that the walk asks for a folder's listing (Take) after telling it
// which folders it will ask for soon (Prefetch). Worker threads fill it: each takes the requested
// folder that comes first in pre-order and lists it with its plain subtree in pre-order, up to a batch
// of listings, and requests the folders of the subtree it left, so the cache runs ahead down the tree
// as the walk will go. The walk takes a batch at once, so it waits at most once per batch rather than
// once per folder. Private to the core.
//
// What the walk sees is what listing on its own thread gives: a listing made ahead that failed, or
// whose making threw, is made again by Take on the walk's thread; and a listing of the walk's own that
// fails is made once more after the workers have paused, so that descriptors or memory that they held
// cannot fail the walk. Threads that cannot be started, or none at all, only mean less listing ahead.
// Where the listings wait for their device (a cold disk, a file share) more threads join, for more
// requests in flight at once; from a warm cache they would only contend. Given a matcher, the workers
// also read and match the acqus files of every folder they list (MatchAhead.h), so that the files are
// read while the walk goes on.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "DirectoryLister.h"
#include "EntryCollector.h"
#include "JoiningThreads.h"
#include "MatchAhead.h"
#include "ThreadGroup.h"
#include "WaitGauge.h"

namespace quillmere {

// One folder's listing as the walk takes it.
struct FolderListing {
  ListingResult result;
  std::vector<std::u16string> files;  // the acqus files' names
  std::vector<Subdirectory> subdirectories;
  std::optional<DirectoryIdentity> identity;  // when the cache tells identities
  std::vector<FileVerdict> verdicts;          // the files', when a worker matched them ahead
};

// A folder's place in pre-order: its index among its parent's subfolders, after those of the folders
// above it. Compared as sequences, the keys are in pre-order.
using PreOrderKey = std::vector<uint32_t>;

class ListingCache {
 public:
  // threads are made and list ahead once gauge tells waiting (it records the walk's own listings), and
  // moreThreads more join them once the listings made wait for the device; with identify, every listing
  // carries its folder's identity; with a matcher, every listing a worker makes its files' verdicts.
  ListingCache(DirectoryLister& lister, size_t threads, size_t moreThreads, bool identify, WaitGauge& gauge,
               AheadMatcher* matcher);
  ListingCache(const ListingCache&) = delete;
  ListingCache& operator=(const ListingCache&) = delete;
  // Returns when no worker lists any more.
  ~ListingCache();

  struct Request {
    std::u16string path;  // a plain folder
    PreOrderKey key;      // its place in pre-order
  };
  // Requests the listings of the folders, in their order, and so those of their plain subfolders;
  // returns how many it took before the first it did not, for being full or listing nothing ahead (no
  // threads, not yet waiting).
  size_t Prefetch(std::vector<Request>& requests);

  // path's listing: the one made ahead, awaited while it is being made, or else made here. Throws
  // std::bad_alloc when memory runs out while listing here.
  FolderListing Take(const std::u16string& path);

 private:
  struct Listed {
    std::u16string path;
    PreOrderKey key;
    bool usable = false;  // listed without failure
    FolderListing listing;
  };
  // The listings of a folder and of its plain subtree in pre-order, as far as the worker went: every
  // plain folder of the subtree up to the last listing's place, and none after.
  struct Batch {
    std::vector<Listed> listings;
  };

  struct Entry {
    enum class State { kQueued, kListing, kListed } state = State::kQueued;
    PreOrderKey key;
    Batch batch;  // the folder's own listing first; empty when listing it threw
  };

  void Work();
  // Lists root and its plain subtree in pre-order into batch until it holds kBatch listings; the
  // folders left go to rest, the next in pre-order first. Each listing's wait goes to waits.
  void ListSubtree(Request root, Batch& batch, std::vector<Request>& rest,
                   std::vector<WaitGauge::Clock::duration>& waits) const;
  // With mutex_ held, and workers: queues the requests unless they are there already, until the cache
  // is full of folders that come before them; returns how many it took. With besideBatch, those of
  // the batch the walk holds count as taken and are not queued.
  size_t Queue(std::vector<Request>& requests, bool besideBatch = false);
  // With mutex_ held: unqueues the last queued folder if key comes before it; returns whether it did.
  bool EvictLastQueuedAfter(const PreOrderKey& key);
  // With mutex_ held: how many idle workers to wake for queued new requests.
  size_t ToWake(size_t queued) const;
  void Wake(size_t count);
  // The next listing of the batch the walk took, if it is path's.
  std::optional<Listed> TakeFromBatch(const std::u16string& path);
  // path's listing, and how long it waited beyond its own work.
  FolderListing List(const std::u16string& path, WaitGauge::Clock::duration& waited) const;
  FolderListing ListHere(const std::u16string& path);

  DirectoryLister& lister_;
  const bool identify_;
  AheadMatcher* const matcher_;
  std::mutex mutex_;
  std::condition_variable work_;    // for the workers: a folder queued, or stopping_
  std::condition_variable walker_;  // for the walk: the listing it waits for is made, or no worker lists
  WaitGauge& gauge_;                // when the threads start
  JoiningThreads joining_;          // the listings' waits; the walk starts moreThreads_ more
  const size_t moreThreads_;
  std::unordered_map<std::u16string, Entry> entries_;  // queued, being listed, or listed and not taken
  std::map<PreOrderKey, std::u16string> queue_;        // the queued ones' paths, first in pre-order first
  size_t held_ = 0;                                    // listings of the entries, queued ones as one
  size_t listing_ = 0;                                 // workers listing now
  size_t idle_ = 0;                                    // workers waiting for work
  const Entry* awaited_ = nullptr;                     // by the walk
  bool paused_ = false;                                // while the walk lists again after a failure
  bool stopping_ = false;
  bool hasWorkers_ = false;  // threads_ holds any
  size_t toStart_ = 0;       // threads not made yet, for the listings do not wait yet
  // On the walk's thread: starts threads once the gauge tells waiting, else leaves them to start.
  void StartIfWaiting(size_t threads);
  ThreadGroup threads_;
  // The walk's own: the rest of the batch it took last, the next from taken_ on.
  Batch batch_;
  size_t taken_ = 0;
  // Whether the folder is one of the batch the walk holds.
  bool InBatch(const Request& request) const;
};

}  // namespace quillmere
