// The search: walk first, then load, pump, match and fill rows file by file. Each file is loaded by
// LoadParameterText's form for a whole search, ParameterTextsOfSearch (the same read and decoding,
// with the reading ahead), in the ANSI code page asked for once; the search pattern matches it on its
// bytes or its text. Nothing is caught here; every failure reaches the caller as it was raised, marked
// with the file it is about (only an allocation failure becomes EOutOfMemory, so that it names the
// file).
#include "Search.h"

#include <memory>
#include <new>

#include "AnsiCodePage.h"
#include "Errors.h"
#include "ParameterText.h"
#include "ParameterTextsOfSearch.h"
#include "SearchPattern.h"
#include "Walk.h"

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

// A hit's text, decoded for its values: where memory runs short, the reading ahead first gives up
// the room it holds, so that only a file that one thread could not search fails.
void DecodeWithRoom(LoadedParameterFile& file, ParameterTextsOfSearch& loader) {
  try {
    file.Text();
  } catch (const std::bad_alloc&) {
    if (!loader.MakeRoom()) throw;
    file.Text();
  }
}

}  // namespace

void SearchSpectra(const std::u16string& startDirectory, const SearchTextSource& searchText, const Pump& pump,
                   SpectrumRowSink& rows) {
  if (startDirectory.empty()) return;
  if (pump) pump();
  const WalkResult walk = FindAcqusFiles(startDirectory);
  // A failed walk would otherwise look like a search that found nothing.
  if (!walk.succeeded) {
    throw EWalkError(u"Cannot list the folder '" + walk.failedFolder + u"': " + walk.reason);
  }

  const AnsiCodePage ansi = SystemAnsiCodePage();
  ParameterTextsOfSearch loader(walk.files, ansi);
  std::unique_ptr<SearchPattern> pattern;
  for (size_t i = 0; i < walk.files.Size(); ++i) {
    LoadedParameterFile file =
        AboutFile([&] { return walk.files.Path(i); }, [&] { return loader.LoadNext(); });
    if (pump) pump();
    std::u16string current = searchText ? searchText() : std::u16string();
    if (!pattern || current != pattern->Source())
      pattern = std::make_unique<SearchPattern>(std::move(current), ansi);

    AboutFile([&] { return file.Path(); },
              [&] {
                if (!pattern->OccursIn(file)) return;
                SpectrumRow row{file.Path(), {}};
                std::u16string values[3];
                try {
                  DecodeWithRoom(file, loader);
                  for (const auto extract : {&GetComments, &GetAcquDate, &GetPolarity}) {
                    values[row.valueCount] = extract(file.Text());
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

}  // namespace quillmere
