// The packed file list.
#include "FileList.h"

#include <algorithm>

#include "Errors.h"

namespace quillmere {

// Packs the name onto the bytes of all earlier folders; the index returned is what later calls
// pass as parent or folder.
FileList::Folder FileList::AddFolder(Folder parent, std::u16string_view name) {
  for (const char16_t unit : name) {
    if (unit < 0x80) {
      nameBytes_.push_back(static_cast<uint8_t>(unit));
    } else {
      // A marker, then the unit's low and high byte: U+00F6 becomes 80 F6 00. AppendName steps
      // over both bytes, so neither is taken for a marker.
      nameBytes_.push_back(0x80);
      nameBytes_.push_back(static_cast<uint8_t>(unit & 0xFF));
      nameBytes_.push_back(static_cast<uint8_t>(unit >> 8));
    }
  }
  // Ends are stored in 32 bits, and kNoFolder must stay free to mean no parent.
  if (nameBytes_.size() > UINT32_MAX || folderParents_.size() >= kNoFolder) {
    throw EOutOfMemory(u"Not enough room in the file list for the folders of this tree");
  }
  folderParents_.push_back(parent);
  folderNameEnds_.push_back(static_cast<uint32_t>(nameBytes_.size()));
  return static_cast<Folder>(folderParents_.size() - 1);
}

void FileList::AddFile(Folder folder, std::u16string_view name) {
  auto known = std::find(distinctFileNames_.begin(), distinctFileNames_.end(), name);
  if (known == distinctFileNames_.end()) {
    // Files refer to names by a one-byte index, so 256 distinct names fit; a repeated name takes
    // no new slot.
    if (distinctFileNames_.size() > UINT8_MAX)
      throw EOutOfMemory(u"Not enough room in the file list for the file names of this tree");
    known = distinctFileNames_.insert(known, std::u16string(name));
  }
  fileFolders_.push_back(folder);
  fileNames_.push_back(static_cast<uint8_t>(known - distinctFileNames_.begin()));
}

void FileList::AppendName(size_t begin, size_t end, std::u16string& out) const {
  for (size_t at = begin; at < end;) {
    const uint8_t byte = nameBytes_[at++];
    if (byte < 0x80) {
      out += static_cast<char16_t>(byte);
    } else {
      out += static_cast<char16_t>(nameBytes_[at] | nameBytes_[at + 1] << 8);
      at += 2;
    }
  }
}

// Climbs from the file's folder to the topmost, then joins the names in reverse.
std::u16string FileList::Path(size_t i) const {
  std::vector<Folder> chain;
  for (Folder folder = fileFolders_[i]; folder != kNoFolder; folder = folderParents_[folder])
    chain.push_back(folder);
  std::u16string path;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    // A name starts where the previous folder's ends: with ends 3 and 7, folder 1 has bytes 3 to
    // 6.
    AppendName(*it == 0 ? 0 : folderNameEnds_[*it - 1], folderNameEnds_[*it], path);
  }
  return path.append(distinctFileNames_[fileNames_[i]]);
}

}  // namespace quillmere
