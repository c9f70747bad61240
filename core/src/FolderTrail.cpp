// The trail of folders, entered into the file list on demand.
#include "FolderTrail.h"

namespace quillmere {

void FolderTrail::Enter(size_t depth, std::u16string_view name) {
  if (steps_.size() == depth) steps_.emplace_back();
  steps_[depth].name.assign(name);
  // A reused step may still hold an earlier folder's handle, and this folder's files would then
  // land there.
  steps_[depth].folder = FileList::kNoFolder;
  depth_ = depth + 1;
}

void FolderTrail::AddFile(FileList& list, std::u16string_view name) {
  // With three steps and only step 0 in the list, known stops at 1, then steps 1 and 2 are added,
  // parent first.
  size_t known = depth_;
  while (known > 0 && steps_[known - 1].folder == FileList::kNoFolder) --known;
  for (; known < depth_; ++known) {
    const FileList::Folder parent = known == 0 ? FileList::kNoFolder : steps_[known - 1].folder;
    steps_[known].folder = list.AddFolder(parent, steps_[known].name);
  }
  // Relies on an earlier Enter, which makes depth_ at least 1.
  list.AddFile(steps_[depth_ - 1].folder, name);
}

}  // namespace quillmere
