// The folders from the start directory down to the one the walk is in; each enters the file list
// only when a file below it does.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "FileList.h"

namespace quillmere {

class FolderTrail {
 public:
  // The folder at depth (0: the start directory, named by its prefix; else its name and a delimiter).
  void Enter(size_t depth, std::u16string_view name);
  void AddFile(FileList& list, std::u16string_view name);

 private:
  struct Step {
    std::u16string name;
    FileList::Folder folder;
  };
  // The first depth_ steps are the trail; those after it are kept for their room.
  std::vector<Step> steps_;
  size_t depth_ = 0;
};

}  // namespace quillmere
