// Times one walk of a tree, on the calling thread alone (no listing threads, as the build without
// worker threads walks) or with the listing threads as the search plans them, and prints its seconds
// and the number of files listed; run under /usr/bin/time -v for the peak memory of the walk. The
// "packed" and "paths" modes build, without any disk, the file list of SPECTRA spectra in
// make-tree.py's layout below ROOT: packed as the walk keeps it, or as one whole path per file.
//   acqus-walk-bench one|parallel DIR [THREADS]    (THREADS listing threads started at once, not the plan's)
//   acqus-walk-bench packed|paths SPECTRA ROOT
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "FolderTrail.h"
#include "Utf.h"
#include "WalkTree.h"
#include "WorkerThreads.h"

namespace {

using quillmere::NameFromBytes;

std::u16string Text(const std::string& ascii) { return NameFromBytes(ascii); }

// Calls take(depth, folder name with delimiter) on entering each folder and file() for each acqus.
template <typename Enter, typename File>
void MakeTreeLayout(size_t spectra, Enter enter, File file) {
  const char* rows = "ABCDEFGH";
  for (size_t index = 0; index < spectra; ++index) {
    const size_t plate = index / 480, sample = index % 480 / 96, well = index % 96;
    if (index % 480 == 0)
      enter(1, "Plate" +
                   std::string(plate < 10    ? "00"
                               : plate < 100 ? "0"
                                             : "") +
                   std::to_string(plate) + "/");
    if (index % 96 == 0) enter(2, "Sample" + std::to_string(sample) + "/");
    enter(3, std::string("0_") + rows[well / 12] + std::to_string(well % 12 + 1) + "/");
    enter(4, "1/");
    enter(5, "1SLin/");
    file();
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (argc == 4 && (mode == "packed" || mode == "paths")) {
    const size_t spectra = std::strtoull(argv[2], nullptr, 10);
    std::string root = argv[3];
    if (root.back() != '/') root += '/';
    size_t count = 0, units = 0;
    if (mode == "packed") {
      quillmere::FileList list;
      quillmere::FolderTrail trail;
      trail.Enter(0, Text(root));
      MakeTreeLayout(
          spectra, [&](size_t depth, const std::string& name) { trail.Enter(depth, Text(name)); },
          [&] { trail.AddFile(list, u"acqus"); });
      count = list.Size();
      units = count ? list.Path(count - 1).size() : 0;
    } else {
      std::vector<std::u16string> paths;
      std::vector<std::string> trail{root};
      MakeTreeLayout(
          spectra,
          [&](size_t depth, const std::string& name) {
            trail.resize(depth);
            trail.push_back(trail.back() + name);
          },
          [&] { paths.push_back(Text(trail.back() + "acqus")); });
      count = paths.size();
      units = count ? paths.back().size() : 0;
    }
    std::printf("%zu files, last path %zu units\n", count, units);
    return 0;
  }
  if (argc < 3 || argc > 4 || (mode != "one" && mode != "parallel")) {
    std::fprintf(stderr, "usage: acqus-walk-bench one|parallel DIR [THREADS] | packed|paths SPECTRA ROOT\n");
    return 2;
  }
  const std::u16string start = NameFromBytes(argv[2]);
  quillmere::WorkerPlan plan = quillmere::PlanWorkersHere();
  if (argc == 4) {
    plan.listingThreads = std::strtoull(argv[3], nullptr, 10);
    plan.slow = quillmere::WaitGauge::Clock::duration::zero();
    plan.joining = {};
  }
  const auto begin = std::chrono::steady_clock::now();
  const quillmere::WalkResult result = quillmere::WalkTree(
      start, quillmere::SystemLister(), mode == "one" ? 0 : plan.listingThreads, plan.slow,
      plan.joining);
  const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - begin;
  if (!result.succeeded) {
    std::fprintf(stderr, "walk failed: %s\n", quillmere::ToUtf8(result.failedFolder).c_str());
    return 1;
  }
  std::printf("%.4f %zu\n", seconds.count(), result.files.Size());
  return 0;
}
