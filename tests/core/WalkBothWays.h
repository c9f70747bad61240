// The walk as the tests see it: FindAcqusFiles, checked against the one-thread walk on the same tree,
// and a file list as whole paths.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FileList.h"
#include "ReferenceWalk.h"
#include "WalkTree.h"
#include "WorkerThreads.h"

namespace quillmere {

inline std::vector<std::u16string> AllPaths(const FileList& list) {
  std::vector<std::u16string> paths;
  for (size_t i = 0; i < list.Size(); ++i) paths.push_back(list.Path(i));
  return paths;
}

inline void ExpectSameWalk(const WalkResult& reference, const WalkResult& walk) {
  EXPECT_EQ(walk.succeeded, reference.succeeded);
  EXPECT_EQ(walk.failedFolder, reference.failedFolder);
  EXPECT_EQ(walk.reason, reference.reason);
  EXPECT_EQ(AllPaths(walk.files), AllPaths(reference.files));
}

// FindAcqusFiles of start, after checking that the one-thread reference walk gives exactly the same,
// and so does the walk with its threads listing from the start (a small tree in a warm cache would
// not start them).
inline WalkResult WalkBothWays(const std::u16string& start) {
  const WalkResult reference = WalkOneThread(start, SystemLister());
  ExpectSameWalk(reference, WalkTree(start, SystemLister(), PlanWorkersHere().listingThreads, {}));
  WalkResult result = FindAcqusFiles(start);
  ExpectSameWalk(reference, result);
  return result;
}

}  // namespace quillmere
