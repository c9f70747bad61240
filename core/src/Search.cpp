// The search: walk first, with the listing threads reading and matching the files they find against
// the search text as it stood at the start (MatchAhead.h); then each file in turn: load it unless its
// verdict is known, pump, ask for the search text, and take the verdict when the text is the one it
// was made with, or match the file here otherwise. A file is loaded as LoadParameterText loads one
// (LoadedParameterFile.h), in the ANSI code page asked for once; the search pattern matches it on its
// bytes or its text. Nothing is caught here but to hand over a hit's row as far as it was filled;
// every failure reaches the caller as it was raised, marked with the file it is about (only an
// allocation failure becomes EOutOfMemory, so that it names the file).
#include "Search.h"

#include <memory>
#include <new>
#include <optional>

#include "AnsiCodePage.h"
#include "Errors.h"
#include "FileLayer.h"
#include "LoadedParameterFile.h"
#include "MatchAhead.h"
#include "ParameterText.h"
#include "SearchPattern.h"
#include "SearchWith.h"
#include "WalkTree.h"
#include "WorkerThreads.h"

namespace quillmere {
namespace {

// Runs one step of a file's search; a failure leaves it with the file's path (from pathOf, only made
// then) beside its message, and an allocation failure (a file too large for the memory) becomes one
// that names the file.
template <typename PathOf, typename Step>
decltype(auto) AboutFile(const PathOf& pathOf, Step step) {
  try {
    return step();
  } catch (Exception& failure) {
    failure.SetFile(pathOf());
    throw;
  } catch (const std::bad_alloc&) {
    const std::u16string path = pathOf();
    EOutOfMemory failure(u"Not enough memory to read the file " + path);
    failure.SetFile(path);
    throw failure;
  }
}

LoadedParameterFile Load(const std::u16string& path, const AnsiCodePage& ansi) {
  std::string bytes;
  ReadWholeFile(path, bytes);
  return LoadedParameterFile(path, std::move(bytes), ansi);
}

void AddHit(SpectrumRowSink& rows, const std::u16string& path, const HitValues& values) {
  rows.AddRow({path, {values[0], values[1], values[2]}, 3});
}

}  // namespace

void SearchSpectraWith(const SearchWalkPlan& plan, const std::u16string& startDirectory,
                       const std::u16string& textAtStart, const SearchTextSource& searchText, const Pump& pump,
                       SpectrumRowSink& rows) {
  if (startDirectory.empty()) return;
  if (pump) pump();
  const AnsiCodePage ansi = SystemAnsiCodePage();
  AheadMatcher matcher(textAtStart, ansi);
  AheadOfWalk ahead{matcher, {}};
  const WalkResult walk = WalkTree(startDirectory, plan.lister, plan.threads, plan.slow, plan.joining, &ahead);
  // A failed walk would otherwise look like a search that found nothing.
  if (!walk.succeeded) {
    throw EWalkError(u"Cannot list the folder '" + walk.failedFolder + u"': " + walk.reason);
  }

  std::unique_ptr<SearchPattern> pattern;
  for (size_t i = 0; i < walk.files.Size(); ++i) {
    const auto pathOf = [&] { return walk.files.Path(i); };
    std::optional<LoadedParameterFile> file;
    const auto load = [&] { file.emplace(AboutFile(pathOf, [&] { return Load(pathOf(), ansi); })); };
    const FileVerdicts::Turn known = ahead.verdicts.Next();
    if (known.verdict == Verdict::kNone) load();
    if (pump) pump();
    std::u16string current = searchText ? searchText() : std::u16string();
    if (known.verdict != Verdict::kNone && current == matcher.Text()) {
      if (known.verdict == Verdict::kHit) AddHit(rows, pathOf(), *known.values);
      continue;
    }
    // Made ahead with another text: the bytes are gone, so the file is loaded again.
    if (!file) load();
    if (!pattern || current != pattern->Source())
      pattern = std::make_unique<SearchPattern>(std::move(current), ansi);

    AboutFile([&] { return file->Path(); },
              [&] {
                if (!pattern->OccursIn(*file)) return;
                SpectrumRow row{file->Path(), {}};
                std::u16string values[3];
                try {
                  for (const auto extract : {&GetComments, &GetAcquDate, &GetPolarity}) {
                    values[row.valueCount] = extract(file->Text());
                    row.values[row.valueCount] = values[row.valueCount];
                    ++row.valueCount;
                  }
                } catch (...) {
                  rows.AddRow(row);  // as far as it was filled; the failure goes on unchanged
                  throw;
                }
                rows.AddRow(row);
              });
  }
}

void SearchSpectra(const std::u16string& startDirectory, const std::u16string& textAtStart,
                   const SearchTextSource& searchText, const Pump& pump, SpectrumRowSink& rows) {
  const WorkerPlan plan = PlanWorkersHere();
  SearchSpectraWith({SystemLister(), plan.listingThreads, plan.slow, plan.joining}, startDirectory,
                    textAtStart, searchText, pump, rows);
}

}  // namespace quillmere
