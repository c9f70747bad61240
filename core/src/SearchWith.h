// The search over a listing source and thread plan of the caller's choosing, for tests that set the
// moment a worker lists a folder. Private to the core.
#pragma once

#include <cstddef>
#include <string>

#include "DirectoryLister.h"
#include "JoiningThreads.h"
#include "Search.h"
#include "WaitGauge.h"

namespace quillmere {

struct SearchWalkPlan {
  DirectoryLister& lister;
  size_t threads;  // listing, and reading and matching ahead (WalkTree.h)
  WaitGauge::Clock::duration slow;
  JoiningPlan joining;
};

// SearchSpectra, walking as plan says.
void SearchSpectraWith(const SearchWalkPlan& plan, const std::u16string& startDirectory,
                       const std::u16string& textAtStart, const SearchTextSource& searchText, const Pump& pump,
                       SpectrumRowSink& rows);

}  // namespace quillmere
