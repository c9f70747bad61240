// Times one walk of a tree, the one-thread walk or the parallel one, and prints its seconds and the
// number of files listed; run under /usr/bin/time -v for the peak memory of the file list.
//   acqus-walk-bench one|parallel DIR
#include <chrono>
#include <cstdio>
#include <cstring>

#include "Utf.h"
#include "Walk.h"

int main(int argc, char** argv) {
  if (argc != 3 || (std::strcmp(argv[1], "one") != 0 && std::strcmp(argv[1], "parallel") != 0)) {
    std::fprintf(stderr, "usage: acqus-walk-bench one|parallel DIR\n");
    return 2;
  }
  const std::u16string start = quillmere::NameFromBytes(argv[2]);
  const auto begin = std::chrono::steady_clock::now();
  const quillmere::WalkResult result =
      std::strcmp(argv[1], "one") == 0
          ? quillmere::walk::WalkOneThread(start, quillmere::walk::SystemLister())
          : quillmere::walk::WalkParallel(start, quillmere::walk::SystemLister(), quillmere::walk::kWalkThreads);
  const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - begin;
  if (!result.Succeeded) {
    std::fprintf(stderr, "walk failed: %s\n", quillmere::ToUtf8(result.FailedFolder).c_str());
    return 1;
  }
  std::printf("%.4f %zu\n", seconds.count(), result.Files.size());
  return 0;
}
