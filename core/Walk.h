// The walk behind FindAcqusFiles, over a listing source that tests can replace. Private to the core.
#pragma once

#include <optional>
#include <string>

#include "FileLayer.h"
#include "Search.h"

namespace quillmere::walk {

// Where the walk gets its listings and directory identities from: the file layer, or a test's tree.
class DirectoryLister {
 public:
  virtual files::ListingResult List(const std::u16string& directory, const std::u16string& prefix,
                                    files::DirectoryEntrySink& sink) = 0;
  virtual std::optional<files::DirectoryIdentity> Identify(const std::u16string& path) = 0;

 protected:
  ~DirectoryLister() = default;
};

// The file layer's listings and identities.
DirectoryLister& SystemLister();

// The walk on the calling thread, one listing at a time.
WalkResult WalkOneThread(const std::u16string& startDirectory, DirectoryLister& lister);

}  // namespace quillmere::walk
