// One directory's listing as the walk takes it: the files named acqus (any letter case) and the
// subdirectories, in listing order, without the entries marked both hidden and system.
#pragma once

#include <string>
#include <vector>

#include "FileLayer.h"

namespace quillmere {

struct Subdirectory {
  std::u16string name;
  bool isLink;
};

class EntryCollector final : public DirectoryEntrySink {
 public:
  void Take(const DirectoryEntry& entry) override;

  std::vector<std::u16string> files;
  std::vector<Subdirectory> subdirectories;
};

}  // namespace quillmere
