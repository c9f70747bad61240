// Listing ahead of the walk: a cache that the walk asks for a folder's listing (Take) after telling it
// which folders it will ask for soon (Prefetch). Worker threads fill it: each takes the requested
// folder that comes first in pre-order, lists it, and requests its plain subfolders in turn, so the
// cache runs ahead down the tree as the walk will go. Private to the core.
//
// What the walk sees is what listing on its own thread gives: a listing made ahead that failed, or
// whose making threw, is made again by Take on the walk's thread; and a listing of the walk's own that
// fails is made once more after the workers have paused, so that descriptors or memory that they held
// cannot fail the walk. Threads that cannot be started, or none at all, only mean less listing ahead.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "DirectoryLister.h"
#include "EntryCollector.h"
#include "WaitGauge.h"

namespace quillmere {

// One folder's listing as the walk takes it.
struct FolderListing {
  ListingResult result;
  std::vector<std::u16string> files;  // the acqus files' names
  std::vector<Subdirectory> subdirectories;
  std::optional<DirectoryIdentity> identity;  // when the cache tells identities
};

// A folder's place in pre-order: its index among its parent's subfolders, after those of the folders
// above it. Compared as sequences, the keys are in pre-order.
using PreOrderKey = std::vector<uint32_t>;

class ListingCache {
 public:
  // threads list ahead once gauge tells waiting (it records the walk's own listings); with identify,
  // every listing carries its folder's identity.
  ListingCache(DirectoryLister& lister, size_t threads, bool identify, WaitGauge& gauge);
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
  struct Entry {
    enum class State { kQueued, kListing, kListed } state = State::kQueued;
    PreOrderKey key;
    bool usable = false;  // listed without failure or throw
    FolderListing listing;
  };

  void Work();
  // With mutex_ held: queues the requests unless they are there already, until the cache is full;
  // returns how many it took.
  size_t Queue(std::vector<Request>& requests);
  // With mutex_ held: how many idle workers to wake for queued new requests.
  size_t ToWake(size_t queued) const;
  void Wake(size_t count);
  FolderListing List(const std::u16string& path) const;
  FolderListing ListHere(const std::u16string& path);

  DirectoryLister& lister_;
  const bool identify_;
  std::mutex mutex_;
  std::condition_variable work_;    // for the workers: a folder queued, or stopping_
  std::condition_variable walker_;  // for the walk: the listing it waits for is made, or no worker lists
  WaitGauge& gauge_;
  std::unordered_map<std::u16string, Entry> entries_;  // queued, being listed, or listed and not taken
  std::map<PreOrderKey, std::u16string> queue_;        // the queued ones' paths, first in pre-order first
  size_t listing_ = 0;                                 // workers listing now
  size_t idle_ = 0;                                    // workers waiting for work
  const Entry* awaited_ = nullptr;                     // by the walk
  bool paused_ = false;                                // while the walk lists again after a failure
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace quillmere
