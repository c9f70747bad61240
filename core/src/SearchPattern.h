// The search text as the search matches it: the case-insensitive pattern over a parameter text and,
// where the ANSI code page is a single-byte one and the search text suits it, the matcher over a
// file's bytes (SingleByteMatch.h). The pattern decides, per file, which of the two to use. The search
// makes it again only when the search field changes.
#pragma once

#include <optional>
#include <string>

#include "AnsiCodePage.h"
#include "LoadedParameterFile.h"
#include "SingleByteMatch.h"
#include "TextMatch.h"

namespace quillmere {

class SearchPattern {
 public:
  SearchPattern(std::u16string source, const AnsiCodePage& ansi)
      : source_(std::move(source)), pattern_(source_) {
    if (const auto* table = ansi.SingleByteTable()) {
      SingleBytePattern bytes(pattern_, *table);
      if (bytes.Usable()) bytes_.emplace(std::move(bytes));
    }
  }

  const std::u16string& Source() const { return source_; }

  // Whether the file's parameter text contains the search text, regardless of letter case: on its
  // bytes where they are single-byte ANSI and the search text suits that, else on its text.
  bool OccursIn(LoadedParameterFile& file) const {
    if (const std::string* bytes = file.SingleByteBytes(); bytes && bytes_) return bytes_->OccursIn(*bytes);
    return pattern_.OccursIn(file.Text());
  }

 private:
  std::u16string source_;
  CaseInsensitivePattern pattern_;
  std::optional<SingleBytePattern> bytes_;
};

}  // namespace quillmere
