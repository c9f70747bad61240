// The search: walk first, then load, pump, match and fill rows file by file. Nothing is caught here;
// every failure reaches the caller as it was raised, marked with the file it is about (only an
// allocation failure becomes EOutOfMemory, so that it names the file).
//
// Loading is the file's bytes, read ahead on worker threads (ReadAhead.h) and taken in list order,
// then decoded here; a read failure therefore surfaces when the search reaches that file, and the
// read-ahead is stopped and joined when the search ends, however it ends.
//
// Files in a single-byte ANSI code page (no byte-order mark: the usual acqus) are matched on their
// bytes (SingleByteMatch.h) and decoded only when they are hits; that decoding cannot fail, so
// deferring it changes nothing but the time taken. Every other file is decoded, and so checked,
// before the pump, as loading demands.
#include "Search.h"

#include <memory>
#include <new>
#include <optional>

#include "Errors.h"
#include "FileLayer.h"
#include "ParameterDecoding.h"
#include "ParameterText.h"
#include "ReadAhead.h"
#include "SingleByteMatch.h"
#include "TextMatch.h"
#include "Walk.h"

namespace quillmere {
namespace {

// The search text as the matchers need it; made again only when the search field changes.
class PreparedSearchText {
 public:
  PreparedSearchText(std::u16string source, const std::array<char16_t, 256>* ansiTable)
      : source_(std::move(source)), pattern_(source_) {
    if (ansiTable) bytes_.emplace(pattern_, *ansiTable);
  }
  PreparedSearchText(const PreparedSearchText&) = delete;
  PreparedSearchText& operator=(const PreparedSearchText&) = delete;

  const std::u16string& Source() const { return source_; }
  const CaseInsensitivePattern& Pattern() const { return pattern_; }
  // The byte matcher, when the search text suits it.
  const SingleBytePattern* Bytes() const { return bytes_ && bytes_->Usable() ? &*bytes_ : nullptr; }

 private:
  std::u16string source_;
  CaseInsensitivePattern pattern_;
  std::optional<SingleBytePattern> bytes_;
};

// Runs one step of a file's search; a failure leaves it with the file's path beside its message, and
// an allocation failure (a file too large for the memory) becomes one that names the file.
template <typename Step>
void AboutFile(const std::u16string& path, Step step) {
  try {
    step();
  } catch (Exception& failure) {
    failure.SetFile(path);
    throw;
  } catch (const std::bad_alloc&) {
    EOutOfMemory failure(u"Not enough memory to read the file " + path);
    failure.SetFile(path);
    throw failure;
  }
}

#ifdef QUILLMERE_ONE_THREAD
constexpr ReadAhead::Limits kReadAheadLimits{0, 1, 0};
#else
constexpr ReadAhead::Limits kReadAheadLimits{};
#endif

}  // namespace

void SpectrumRowList::AppendRow(const std::u16string& filename) { rows_.push_back({filename, {}, {}, {}}); }

void SpectrumRowList::AddValue(const std::u16string& value) {
  if (rows_.empty()) return;
  SpectrumRow& row = rows_.back();
  for (std::optional<std::u16string>* field : {&row.Comments, &row.AcquDate, &row.Polarity}) {
    if (!*field) {
      *field = value;
      return;
    }
  }
}

void SearchSpectra(const std::u16string& startDirectory, const SearchTextSource& searchText, const Pump& pump,
                   SpectrumRowSink& rows) {
  if (startDirectory.empty()) return;
  if (pump) pump();
  const WalkResult walk = FindAcqusFiles(startDirectory);
  // A failed walk would otherwise look like a search that found nothing.
  if (!walk.Succeeded) {
    throw EWalkError(u"Cannot list the folder '" + walk.FailedFolder + u"': " + walk.Reason);
  }

  const std::array<char16_t, 256>* const ansiTable = files::SingleByteAnsiTable();
  // One file's bytes and text at a time here (the read-ahead holds a bounded few more files' bytes);
  // the text buffers are reused from file to file.
  std::string bytes;
  std::u16string scratch, text;
  std::unique_ptr<PreparedSearchText> prepared;
  const FileList& list = walk.Files;
  ReadAhead reading(
      list.size(), [&list](size_t i) { return list.Path(i); }, files::ReadWholeFile, kReadAheadLimits);
  for (size_t i = 0; i < list.size(); ++i) {
    const std::u16string path = list.Path(i);
    bool byBytes = false;
    AboutFile(path, [&] {
      reading.TakeNext(bytes);
      const EncodedText encoded = DetectEncoding(bytes);
      byBytes = encoded.encoding == TextEncoding::kAnsi && ansiTable;
      if (!byBytes) DecodeParameterText(bytes, scratch, text);
    });
    if (pump) pump();
    std::u16string current = searchText ? searchText() : std::u16string();
    if (!prepared || current != prepared->Source()) {
      prepared = std::make_unique<PreparedSearchText>(std::move(current), ansiTable);
    }

    AboutFile(path, [&] {
      bool hit;
      if (byBytes && prepared->Bytes()) {
        hit = prepared->Bytes()->OccursIn(bytes);
        if (hit) DecodeParameterText(bytes, scratch, text);
      } else {
        if (byBytes) DecodeParameterText(bytes, scratch, text);
        hit = prepared->Pattern().OccursIn(text);
      }
      if (!hit) return;
      rows.AppendRow(path);
      rows.AddValue(GetComments(text));
      rows.AddValue(GetAcquDate(text));
      rows.AddValue(GetPolarity(text));
    });
  }
}

}  // namespace quillmere
