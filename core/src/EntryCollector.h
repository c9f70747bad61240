// One directory's listing as the walk takes it: the files named acqus (any letter case) and the
// subdirectories, in listing order, without the entries marked both hidden and system.
#pragma once

#include <string>
#include <vector>

#include "FileLayer.h"
#include "NameList.h"

namespace quillmere {

class Subdirectories {
 public:
  size_t size() const { return names_.size(); }
  bool empty() const { return names_.empty(); }
  std::u16string_view Name(size_t at) const { return names_[at]; }
  // A link or junction: may lead back up the tree.
  bool IsLink(size_t at) const { return names_.Marked(at); }
  void Add(std::u16string_view name, bool isLink) { names_.push_back(name, isLink); }

 private:
  NameList names_;
};

class EntryCollector final : public DirectoryEntrySink {
 public:
  void Take(const DirectoryEntry& entry) override;

  std::vector<std::u16string> files;
  Subdirectories subdirectories;
};

}  // namespace quillmere
