// The walk: every file named acqus below a start directory, listed before any file is read.
#pragma once

#include <string>

#include "FileList.h"

namespace quillmere {

struct WalkResult {
  bool succeeded = false;
  FileList files;               // pre-order: a folder's files before its subfolders' files
  std::u16string failedFolder;  // when not succeeded: the folder that could not be listed
  std::u16string reason;        // and the system's description of why
};

// Lists every file named acqus (any letter case) below startDirectory. Skips entries marked both
// hidden and system, and folders reached through a link whose directory was walked before. Lists
// folders on several threads, with the result of listing them one by one.
WalkResult FindAcqusFiles(const std::u16string& startDirectory);

}  // namespace quillmere
