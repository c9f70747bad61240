// The walk behind FindAcqusFiles, over a listing source that tests can replace. Private to the core.
//
// The calling thread walks the tree in pre-order with a plain stack and takes each listing from the
// listing cache, whose threads list ahead of it (ListingCache.h); with no threads (or none that could
// be started, or before listings wait) it lists every directory itself. A directory reached through a
// link is walked only when no directory of the same identity was walked before, which ends link
// cycles and keeps links that fan out from multiplying the walk.
#pragma once

#include <cstddef>
#include <string>

#include "DirectoryLister.h"
#include "JoiningThreads.h"
#include "MatchAhead.h"
#include "WaitGauge.h"
#include "Walk.h"

namespace quillmere {

// The walk with listings made ahead on threads once the walk's own listings take longer than slow
// (WaitGauge.h; zero: from the start), and on more threads as joining says once the listings made
// wait (JoiningThreads.h); threads 0 lists on the calling thread alone. With ahead, the threads match
// the files they find, and its verdicts end with one per file of the walk's list.
WalkResult WalkTree(const std::u16string& startDirectory, DirectoryLister& lister, size_t threads,
                    WaitGauge::Clock::duration slow = kSlowFileOperation, JoiningPlan joining = {},
                    AheadOfWalk* ahead = nullptr);

// Raises the failure of an allocation made while folder was listed, naming the folder.
[[noreturn]] void ThrowOutOfMemoryListing(const std::u16string& folder);

}  // namespace quillmere
