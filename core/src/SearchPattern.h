// The search text as the matchers take it: the case-insensitive pattern over a parameter text and,
// where the ANSI code page is a single-byte one and the search text suits it, the matcher over a
// file's bytes (SingleByteMatch.h). The search makes it again only when the search field changes.
#pragma once

#include <optional>
#include <string>

#include "AnsiCodePage.h"
#include "SingleByteMatch.h"
#include "TextMatch.h"

namespace quillmere {

class SearchPattern {
 public:
  SearchPattern(std::u16string source, const AnsiCodePage& ansi)
      : source_(std::move(source)), pattern_(source_) {
    if (const auto* table = ansi.SingleByteTable()) bytes_.emplace(pattern_, *table);
  }
  SearchPattern(const SearchPattern&) = delete;
  SearchPattern& operator=(const SearchPattern&) = delete;

  const std::u16string& Source() const { return source_; }
  const CaseInsensitivePattern& Pattern() const { return pattern_; }
  // The byte matcher, when the search text suits it.
  const SingleBytePattern* Bytes() const { return bytes_ && bytes_->Usable() ? &*bytes_ : nullptr; }

 private:
  std::u16string source_;
  CaseInsensitivePattern pattern_;
  std::optional<SingleBytePattern> bytes_;
};

}  // namespace quillmere
