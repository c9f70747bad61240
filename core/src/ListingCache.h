// Listing ahead of the walk: a cache that the walk asks for a folder's listing (Take) after telling it
// which folders it will ask for soon (Prefetch). Worker threads fill it: each takes the requested
// folder that comes first in pre-order, with a few of its siblings queued after it, and lists them
// with their plain subtrees in pre-order, up to a batch of listings, and requests the folders it left,
// so the cache runs ahead down the tree as the walk will go. The walk takes a batch at once, so it
// waits at most once per batch rather than once per folder. Requested folders wait as runs of a
// folder's subfolders, their names side by side in one text: a folder of thousands costs a worker a
// few allocations, not a few per subfolder, which would hold its malloc arena at their size for the
// rest of the search. Private to the core.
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
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "DirectoryLister.h"
#include "EntryCollector.h"
#include "JoiningThreads.h"
#include "MatchAhead.h"
#include "NameList.h"
#include "PreOrderKey.h"
#include "ThreadGroup.h"
#include "WaitGauge.h"

namespace quillmere {

// One folder's listing as the walk takes it.
struct FolderListing {
  ListingResult result;
  std::vector<std::u16string> files;  // the acqus files' names
  Subdirectories subdirectories;
  std::optional<DirectoryIdentity> identity;  // when the cache tells identities
  std::vector<FileVerdict> verdicts;          // the files', when a worker matched them ahead
};

class ListingCache {
 public:
  // threads are made and list ahead once gauge tells waiting (it records the walk's own listings), and
  // more join them as joining says once the listings made wait; with identify, every listing carries
  // its folder's identity; with a matcher, every listing a worker makes its files' verdicts.
  ListingCache(DirectoryLister& lister, size_t threads, JoiningPlan joining, bool identify, WaitGauge& gauge,
               AheadMatcher* matcher);
  ListingCache(const ListingCache&) = delete;
  ListingCache& operator=(const ListingCache&) = delete;
  // Returns when no worker lists any more.
  ~ListingCache();

  // A plain folder, by its parent's path (with its delimiter) and its name, which the caller keeps
  // while it requests.
  struct Request {
    std::u16string_view parentPrefix;
    std::u16string_view name;
    PreOrderKey key;
  };
  // Requests the listings of the folders, in their order, and so those of their plain subfolders;
  // returns how many it took before the first it did not, for being full or listing nothing ahead (no
  // threads, not yet waiting).
  size_t Prefetch(std::span<Request> requests);

  // The listing of the folder at path and key: the one made ahead, awaited while it is being made, or
  // else made here. Throws std::bad_alloc when memory runs out while listing here.
  FolderListing Take(const std::u16string& path, const PreOrderKey& key);

 private:
  struct Listed {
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
    bool listed = false;     // else being listed
    uint32_t lastIndex = 0;  // of the last of the folder's siblings taken with it
    Batch batch;             // the folder's own listing first; empty when listing it threw
  };

  // Requested folders that no worker has taken: plain subfolders of one folder, in pre-order, from next
  // on. Queued by the key of that next one.
  struct Run {
    std::u16string parentPrefix;
    NameList names;
    std::vector<uint32_t> indexes;  // each one's among the parent's subfolders
    size_t next = 0;

    size_t Left() const { return indexes.size() - next; }
    std::u16string_view Name(size_t at) const { return names[at]; }
    // Keeps its first count folders, counting those already taken.
    void KeepFirst(size_t count);
    // With the strong guarantee: a failed append leaves the run as it was.
    void Append(std::u16string_view name, uint32_t index);
  };
  using Queued = std::map<PreOrderKey, Run>;
  // The run holding the queued folder at key, and the folder's place in it.
  struct Holding {
    Queued::iterator run;
    size_t at;
  };
  // The folders a worker takes: the first, and the siblings that follow it.
  struct Root {
    std::u16string path;
    PreOrderKey key;
    Run siblings;
    size_t claimed = 0;  // the folders taken, counted as held while the worker lists
  };
  struct Queuing {
    size_t taken = 0;  // requests queued or there already, before the first refused
    size_t added = 0;  // folders queued anew: work to wake workers for
  };

  void Work();
  // With mutex_ held: takes the first queued folder, and up to kSiblings - 1 of its siblings queued
  // after it, out of the queue into root and enters them as being listed; returns their entry, or none
  // when the first was listed already.
  Entry* TakeFirstQueued(Root& root);
  // Lists root's folders and their plain subtrees in pre-order into batch until it holds kBatch
  // listings; the folders left go to rest as runs, the next in pre-order first, and lastIndex is the
  // index of the last of root's folders listed. Each listing's wait goes to waits.
  void ListSubtree(Root& root, Batch& batch, std::vector<std::pair<PreOrderKey, Run>>& rest,
                   std::vector<WaitGauge::Clock::duration>& waits, uint32_t& lastIndex) const;
  // With mutex_ held, and workers: queues the requests unless they are there already, until the cache
  // is full of folders that come before them. With besideBatch, those of the batch the walk holds count
  // as taken and are not queued.
  Queuing Queue(std::span<Request> requests, bool besideBatch);
  // With mutex_ held: queues as much of a worker's leftover runs as the cache has room for; returns how
  // many folders it queued.
  size_t Queue(std::vector<std::pair<PreOrderKey, Run>>& runs);
  // With mutex_ held: how many of the run's folders the cache has room for, from its next one on, making
  // room by unqueueing folders that come after them; counts them as held.
  size_t Room(const PreOrderKey& firstKey, const Run& run);
  // With mutex_ held: lets go of the last folder queued or batch listed if key comes before it;
  // returns whether it did.
  bool EvictLastAfter(const PreOrderKey& key);
  std::optional<Holding> FindQueued(const PreOrderKey& key);
  // With mutex_ held: whether a worker took the folder at key, listed or not.
  bool Claimed(const PreOrderKey& key) const;
  // With mutex_ held: unqueues the run's folders up to and including the one at at.
  void UnqueueThrough(Holding holding) noexcept;
  // With mutex_ held: how many idle workers to wake for queued new requests.
  size_t ToWake(size_t queued) const;
  void Wake(size_t count);
  // The next listing of the batch the walk took, if it is key's.
  std::optional<Listed> TakeFromBatch(const PreOrderKey& key);
  // path's listing, and how long it waited beyond its own work.
  FolderListing List(const std::u16string& path, const std::u16string& prefix,
                     WaitGauge::Clock::duration& waited) const;
  FolderListing ListHere(const std::u16string& path);

  DirectoryLister& lister_;
  const bool identify_;
  AheadMatcher* const matcher_;
  std::mutex mutex_;
  std::condition_variable work_;    // for the workers: a folder queued, or stopping_
  std::condition_variable walker_;  // for the walk: the listing it waits for is made, or no worker lists
  WaitGauge& gauge_;                // when the threads start
  JoiningThreads joining_;          // the listings' waits; the walk starts the threads that join
  // Being listed, or listed and not taken, by their roots' places; a map, whose entries stay where they
  // are while workers insert.
  std::map<PreOrderKey, Entry> entries_;
  Queued queue_;
  size_t held_ = 0;     // listings of the entries (one while being listed) and queued folders
  size_t listing_ = 0;  // workers listing now
  size_t idle_ = 0;     // workers waiting for work
  const Entry* awaited_ = nullptr;  // by the walk
  bool paused_ = false;             // while the walk lists again after a failure
  bool stopping_ = false;
  bool hasWorkers_ = false;  // threads_ holds any
  size_t toStart_ = 0;       // threads not made yet, for the listings do not wait yet
  // On the walk's thread: starts threads once the gauge tells waiting, else leaves them to start.
  void StartIfWaiting(size_t threads);
  ThreadGroup threads_;
  // The walk's own: the rest of the batch it took last, the next from taken_ on.
  Batch batch_;
  size_t taken_ = 0;
  // Whether the folder is one of the batch the walk holds, from its listing at from on; moves from
  // past it when it is.
  bool InBatch(const PreOrderKey& key, size_t& from) const;
};

}  // namespace quillmere
