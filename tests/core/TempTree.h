// A scratch directory for one test, removed with everything below it when the test ends. Paths are
// handed out as the core's UTF-16 texts with the platform's delimiter.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace quillmere {

class TempTree {
 public:
  TempTree();
  TempTree(const TempTree&) = delete;
  TempTree& operator=(const TempTree&) = delete;
  ~TempTree();

  // The root, without a trailing delimiter.
  const std::u16string& Root() const { return root_; }
  // Root + delimiter + relative ('/' in relative becomes the platform's delimiter).
  std::u16string Path(std::u16string_view relative) const;

  // Writes bytes to relative, making the folders on the way.
  std::u16string Write(std::u16string_view relative, std::string_view bytes) const;
  std::u16string MakeFolder(std::u16string_view relative) const;
#ifndef _WIN32
  // Makes a chain of folders below relative whose last one has a path too long for the system to list
  // (its parent still lists); returns that last folder's path. Wine lists such paths, so POSIX only.
  std::u16string MakeFolderTooDeepToList(std::u16string_view relative) const;
#endif

  static std::filesystem::path Native(const std::u16string& path);

 private:
  std::filesystem::path rootPath_;
  std::u16string root_;
};

}  // namespace quillmere
