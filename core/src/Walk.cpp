// The walk: the calling thread walks in pre-order, one listing per directory, and takes each listing
// from a pool of threads that list the directories ahead of it, always the earliest ones in pre-order
// first and never more than a bounded number ahead. Only directories that the walk is sure to reach
// are listed ahead: plain subdirectories of listed ones. A directory reached through a link is
// decided on, and listed, when the walk comes to it. A listing that fails is reported when the walk
// comes to it, so the first failure in pre-order wins; so is anything a thread's listing throws (an
// allocation failure), as if the walk had listed that directory itself. Threads that cannot be
// started only mean less listing ahead, down to none, as does a pool of no threads. The threads list
// ahead only once the walk's own listings wait for the device (WaitGauge.h); then every directory of
// the walk's frontier is queued for them. Iterative, so a deep tree cannot exhaust the stack.
#include <algorithm>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <queue>
#include <thread>
#include <utility>

#include "EntryCollector.h"
#include "Errors.h"
#include "FolderTrail.h"
#include "WalkTree.h"

namespace quillmere {
namespace {

// How many listings the threads may hold that the walk has not taken yet.
constexpr size_t kLookahead = 4096;

#ifdef QUILLMERE_ONE_THREAD
constexpr size_t kThreadsOfSearch = 0;
#else
constexpr size_t kThreadsOfSearch = kWalkThreads;
#endif

enum class PassEnd { kWalked, kMetLink };

struct Listed {
  std::u16string prefix;
  ListingResult listing;
  std::optional<DirectoryIdentity> identity;
  std::vector<std::u16string> files;
};

struct Node {
  std::shared_ptr<const Node> parent;
  std::u16string name;  // the whole path for the start directory
  uint32_t index = 0;   // among the parent's subdirectories
  uint32_t depth = 0;
  bool reachedByLink = false;
  // Guarded by the pool's mutex until listed; then the walk's alone, but for the prefix, which the
  // subdirectories' listings read.
  enum class State { kNotStarted, kListing, kListed } state = State::kNotStarted;
  bool listedAhead = false;
  std::unique_ptr<Listed> listed;  // when listed without failure
  std::exception_ptr failure;      // a throw while listing, raised again on the walk's thread
  std::vector<std::shared_ptr<Node>> subdirectories;

  std::u16string Path() const { return parent ? parent->listed->prefix + name : name; }
};

// Whether a comes before b in pre-order.
bool Before(const Node* a, const Node* b) {
  const Node *x = a, *y = b;
  while (x->depth > y->depth) x = x->parent.get();
  while (y->depth > x->depth) y = y->parent.get();
  if (x == y) return a->depth < b->depth;
  while (x->parent != y->parent) {
    x = x->parent.get();
    y = y->parent.get();
  }
  return x->index < y->index;
}

struct LaterInPreOrder {
  bool operator()(const std::shared_ptr<Node>& a, const std::shared_ptr<Node>& b) const {
    return Before(b.get(), a.get());
  }
};

class ListingPool {
 public:
  // The frontier is the walk's: the directories it has yet to take, the next one last.
  ListingPool(DirectoryLister& lister, size_t threads, bool identities, WaitGauge& gauge,
              const std::vector<std::shared_ptr<Node>>& frontier)
      : lister_(lister), identities_(identities), gauge_(gauge), frontier_(frontier) {
    try {
      threads_.reserve(threads);
      for (size_t i = 0; i < threads; ++i) threads_.emplace_back([this] { Work(); });
    } catch (const std::exception&) {
      // Fewer threads only list less ahead; with none the walk lists every folder itself.
    }
  }
  ListingPool(const ListingPool&) = delete;
  ListingPool& operator=(const ListingPool&) = delete;
  ~ListingPool() { Stop(); }

  // The node's listing: made ahead, waited for, or made here. Identities are told only for plain
  // directories; the walk tells those reached through links itself.
  void Take(const std::shared_ptr<Node>& node) {
    std::unique_lock lock(mutex_);
    if (node->state == Node::State::kNotStarted) {
      node->state = Node::State::kListing;
      lock.unlock();
      const auto start = WaitGauge::Clock::now();
      List(node, identities_ && !node->reachedByLink);
      const auto took = WaitGauge::Clock::now() - start;
      lock.lock();
      const size_t entries = node->listed ? node->listed->files.size() + node->subdirectories.size() : 0;
      const bool engaged = gauge_.Record(took - entries * kListingWorkPerEntry);
      Finish(node);
      if (engaged) QueueFrontier();
      return;
    }
    awaited_ = node.get();
    listed_.wait(lock, [&] { return node->state == Node::State::kListed; });
    awaited_ = nullptr;
    if (node->listedAhead && ahead_-- == kLookahead) workToDo_.notify_one();
  }

 private:
  void Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
      ++idle_;
      workToDo_.wait(lock, [&] { return stopping_ || (!queue_.empty() && ahead_ < kLookahead); });
      --idle_;
      if (stopping_) return;
      const std::shared_ptr<Node> node = queue_.top();
      queue_.pop();
      if (node->state != Node::State::kNotStarted) continue;
      node->state = Node::State::kListing;
      node->listedAhead = true;
      ++ahead_;
      lock.unlock();
      List(node, identities_);
      lock.lock();
      Finish(node);
    }
  }

  // Every allocation of a listing is in here, so a failure of one reaches the walk as the node's.
  void List(const std::shared_ptr<Node>& node, bool identify) {
    try {
      auto listed = std::make_unique<Listed>();
      EntryCollector collector;
      const std::u16string path = node->Path();
      if (identify) listed->identity = lister_.Identify(path);
      listed->prefix = PrefixOf(path);
      listed->listing = lister_.List(path, listed->prefix, collector);
      listed->files = std::move(collector.files);
      if (listed->listing.outcome == ListingOutcome::kListed) {
        node->subdirectories.reserve(collector.subdirectories.size());
        for (Subdirectory& subdirectory : collector.subdirectories) {
          auto child = std::make_shared<Node>();
          child->parent = node;
          child->name = std::move(subdirectory.name);
          child->index = static_cast<uint32_t>(node->subdirectories.size());
          child->depth = node->depth + 1;
          child->reachedByLink = subdirectory.isLink;
          node->subdirectories.push_back(std::move(child));
        }
      }
      node->listed = std::move(listed);
    } catch (...) {
      node->subdirectories.clear();
      node->failure = std::current_exception();
    }
  }

  // With the lock held: the node's plain subdirectories may now be listed ahead, once the threads
  // have started (until then nothing is queued, so they sleep). Only as many idle threads are woken
  // as there is new work for, and the walk only for the node it waits on: waking every thread for
  // every listing costs more than the listings themselves when the cache is warm, and under Wine each
  // wake-up is a round trip to the Wine server.
  void Finish(const std::shared_ptr<Node>& node) {
    node->state = Node::State::kListed;
    if (awaited_ == node.get()) listed_.notify_one();
    if (!gauge_.Waiting() || threads_.empty()) return;
    size_t queued = 0;
    for (const auto& child : node->subdirectories) {
      if (child->reachedByLink) continue;
      if (!Queue(child)) break;
      ++queued;
    }
    for (size_t i = 0; i < std::min(queued, idle_); ++i) workToDo_.notify_one();
  }

  // With the lock held, once the threads start: the directories the walk has yet to take.
  void QueueFrontier() {
    if (threads_.empty()) return;
    for (const auto& node : frontier_) {
      if (!node->reachedByLink && node->state == Node::State::kNotStarted && !Queue(node)) break;
    }
    workToDo_.notify_all();
  }

  // With the lock held. A directory that cannot be queued for want of memory is listed by the walk
  // when it comes to it.
  bool Queue(const std::shared_ptr<Node>& node) {
    try {
      queue_.push(node);
      return true;
    } catch (const std::bad_alloc&) {
      return false;
    }
  }

  void Stop() {
    {
      const std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    workToDo_.notify_all();
    for (std::thread& thread : threads_) thread.join();
  }

  DirectoryLister& lister_;
  const bool identities_;
  WaitGauge& gauge_;  // guarded by mutex_
  const std::vector<std::shared_ptr<Node>>& frontier_;
  std::mutex mutex_;
  std::condition_variable workToDo_;  // work queued, room ahead again, or stopping_
  std::condition_variable listed_;    // the node the walk waits on is listed
  std::priority_queue<std::shared_ptr<Node>, std::vector<std::shared_ptr<Node>>, LaterInPreOrder> queue_;
  size_t ahead_ = 0;
  size_t idle_ = 0;                // threads waiting for work
  const Node* awaited_ = nullptr;  // by the walk
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

// A listed node owns its subdirectories and each of them owns its parent. When a walk ends early, the
// nodes listed ahead still hold theirs; once the pool's threads have ended, this lets them go.
class CycleBreaker {
 public:
  explicit CycleBreaker(std::vector<std::shared_ptr<Node>>& pending) : pending_(pending) {}
  CycleBreaker(const CycleBreaker&) = delete;
  CycleBreaker& operator=(const CycleBreaker&) = delete;
  ~CycleBreaker() {
    std::vector<std::shared_ptr<Node>> nodes = std::move(pending_);
    while (!nodes.empty()) {
      const std::shared_ptr<Node> node = std::move(nodes.back());
      nodes.pop_back();
      for (auto& child : node->subdirectories) nodes.push_back(std::move(child));
      node->subdirectories.clear();
    }
  }

 private:
  std::vector<std::shared_ptr<Node>>& pending_;
};

PassEnd WalkPass(const std::u16string& startDirectory, DirectoryLister& lister, size_t threads,
                 WaitGauge& gauge, IdentitySet* walked, WalkResult& result) {
  std::vector<std::shared_ptr<Node>> pending;
  const CycleBreaker breaker(pending);
  ListingPool pool(lister, threads, walked != nullptr, gauge, pending);
  auto start = std::make_shared<Node>();
  start->name = startDirectory;
  pending.push_back(std::move(start));
  FolderTrail trail;
  while (!pending.empty()) {
    const std::shared_ptr<Node> node = std::move(pending.back());
    pending.pop_back();
    try {
      if (node->reachedByLink) {
        if (!walked) return PassEnd::kMetLink;
        const auto identity = lister.Identify(node->Path());
        if (identity && !walked->insert(*identity).second) continue;
        pool.Take(node);
      } else {
        pool.Take(node);
      }
      if (node->failure) std::rethrow_exception(node->failure);
      Listed& listed = *node->listed;
      if (walked && !node->reachedByLink && listed.identity) walked->insert(*listed.identity);
      if (listed.listing.outcome == ListingOutcome::kFailed) {
        result.failedFolder = node->Path();
        result.reason = std::move(listed.listing.reason);
        return PassEnd::kWalked;
      }
      if (listed.listing.outcome == ListingOutcome::kContributesNothing) continue;

      trail.Enter(node->depth, node->depth == 0 ? listed.prefix : node->name + kPathDelimiter);
      for (const std::u16string& name : listed.files) trail.AddFile(result.files, name);
      std::vector<std::u16string>().swap(listed.files);
      auto& subdirectories = node->subdirectories;
      for (auto it = subdirectories.rbegin(); it != subdirectories.rend(); ++it)
        pending.push_back(std::move(*it));
      std::vector<std::shared_ptr<Node>>().swap(subdirectories);
    } catch (const std::bad_alloc&) {
      ThrowOutOfMemoryListing(node->Path());
    }
  }
  result.succeeded = true;
  return PassEnd::kWalked;
}

}  // namespace

WalkResult WalkTree(const std::u16string& startDirectory, DirectoryLister& lister, size_t threads,
                    WaitGauge::Clock::duration slow) {
  WaitGauge gauge(slow);
  WalkResult result;
  if (WalkPass(startDirectory, lister, threads, gauge, nullptr, result) == PassEnd::kWalked) return result;
  result = {};
  IdentitySet walked;
  WalkPass(startDirectory, lister, threads, gauge, &walked, result);
  return result;
}

void ThrowOutOfMemoryListing(const std::u16string& folder) {
  throw EOutOfMemory(u"Not enough memory to list the folder " + folder);
}

WalkResult FindAcqusFiles(const std::u16string& startDirectory) {
  return WalkTree(startDirectory, SystemLister(), kThreadsOfSearch);
}

}  // namespace quillmere
