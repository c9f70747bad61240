// The walk as the tests see it: FindAcqusFiles, checked against the one-thread walk on the same tree,
// and a file list as whole paths.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FileList.h"
#include "Walk.h"

namespace quillmere::testing {

inline std::vector<std::u16string> AllPaths(const FileList& list) {
  std::vector<std::u16string> paths;
  for (size_t i = 0; i < list.size(); ++i) paths.push_back(list.Path(i));
  return paths;
}

// FindAcqusFiles of start, after checking that the one-thread walk gives exactly the same.
inline WalkResult WalkBothWays(const std::u16string& start) {
  const WalkResult reference = walk::WalkOneThread(start, walk::SystemLister());
  WalkResult result = FindAcqusFiles(start);
  EXPECT_EQ(result.Succeeded, reference.Succeeded);
  EXPECT_EQ(result.FailedFolder, reference.FailedFolder);
  EXPECT_EQ(result.Reason, reference.Reason);
  EXPECT_EQ(AllPaths(result.Files), AllPaths(reference.Files));
  return result;
}

}  // namespace quillmere::testing
