// The trail of folders, entered into the file list on demand.
#include "FolderTrail.h"

#include <utility>

namespace quillmere {

// Cutting the trail to depth also drops the old folder numbers, so a sibling starts out unentered.
void FolderTrail::Enter(size_t depth, std::u16string name) {
  steps_.resize(depth);
  steps_.push_back({std::move(name), FileList::kNoFolder});
}

void FolderTrail::AddFile(FileList& list, std::u16string_view name) {
  // Steps already entered come first in the trail; those after the deepest one are added parent
  // first.
  size_t known = steps_.size();
  while (known > 0 && steps_[known - 1].folder == FileList::kNoFolder) --known;
  for (; known < steps_.size(); ++known) {
    const FileList::Folder parent = known == 0 ? FileList::kNoFolder : steps_[known - 1].folder;
    steps_[known].folder = list.AddFolder(parent, steps_[known].name);
  }
  list.AddFile(steps_.back().folder, name);
}

}  // namespace quillmere
