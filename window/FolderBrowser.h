// The shell's folder browser, as the start directory field opens it: modal to its owner, centred on
// the work area of the owner's monitor, newer resizable form with a new-folder button, not limited to
// file-system folders, and the starting folder selected when it opens.
#pragma once

#include <windows.h>

#include <string>

namespace quillmere {

struct FolderChoice {
  bool Accepted = false;
  // The chosen place as the shell parses it: a folder's path ("D:\" for a drive root, otherwise no
  // trailing delimiter), or the parsing name of a place without a file-system path.
  std::u16string Name;
};

// Shows the browser until the user confirms or cancels. The thread must be in a single-threaded COM
// apartment. Throws quillmere::Exception when the shell cannot name the confirmed place.
FolderChoice BrowseForFolder(HWND owner, const std::u16string& instruction,
                             const std::u16string& startingFolder);

}  // namespace quillmere
