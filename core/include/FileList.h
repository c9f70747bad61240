// The walk's file list in a packed form: each folder that leads to a file is kept once, as its name
// and the folder it lies in, and each file as its folder and its name, so that a million spectra take
// tens of megabytes rather than one whole path each. Path(i) gives the whole path back.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace quillmere {

class FileList {
 public:
  using Folder = uint32_t;
  static constexpr Folder kNoFolder = UINT32_MAX;

  size_t Size() const noexcept { return fileFolders_.size(); }
  // The whole path of the i-th file.
  std::u16string Path(size_t i) const;

  // A folder whose path is that of parent followed by name (kNoFolder: name is the whole path). The
  // name ends with the path delimiter. Both throw EOutOfMemory when the list cannot hold more: more
  // than 4 GB of folder names or 4 billion folders, more than 256 distinct file names.
  Folder AddFolder(Folder parent, std::u16string_view name);
  void AddFile(Folder folder, std::u16string_view name);

 private:
  void AppendName(size_t begin, size_t end, std::u16string& out) const;

  // Chunked, so that growing never copies the whole list.
  std::deque<Folder> folderParents_;
  std::deque<uint32_t> folderNameEnds_;  // the names lie one after the other in nameBytes_
  // Units below 0x80 as one byte, every other one as 0x80 followed by its two bytes.
  std::deque<uint8_t> nameBytes_;
  std::deque<Folder> fileFolders_;
  std::deque<uint8_t> fileNames_;  // index into the few distinct file names
  std::vector<std::u16string> distinctFileNames_;
};

}  // namespace quillmere
