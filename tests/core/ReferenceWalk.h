// The walk the simplest way: on the calling thread, one listing at a time, two passes as the walk
// makes them. The tests compare the walk with it, on random trees and on real folders.
#pragma once

#include <string>

#include "DirectoryLister.h"
#include "Walk.h"

namespace quillmere {

WalkResult WalkOneThread(const std::u16string& startDirectory, DirectoryLister& lister);

}  // namespace quillmere
