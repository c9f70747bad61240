// libFuzzer target: raw file bytes through the loader's decoding and the three extractors, checking
// the parameter text's promises, and the byte-level matcher against the decoded one.
// The first three input bytes pick a search text out of the decoded text (see below).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "AnsiCodePage.h"
#include "Errors.h"
#include "LowerCase.h"
#include "ParameterDecoding.h"
#include "ParameterText.h"
#include "SingleByteMatch.h"
#include "TextMatch.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

// Every line ends in CR LF, no lone CR or LF, no U+0000.
void CheckParameterText(const std::u16string& text) {
  Check(text.empty() || (text.size() >= 2 && text.substr(text.size() - 2) == u"\r\n"));
  for (size_t i = 0; i < text.size(); ++i) {
    Check(text[i] != u'\0');
    if (text[i] == u'\r') Check(i + 1 < text.size() && text[i + 1] == u'\n');
    if (text[i] == u'\n') Check(i > 0 && text[i - 1] == u'\r');
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::u16string scratch, text;
  try {
    quillmere::DecodeParameterText(quillmere::DetectEncoding(bytes), quillmere::SystemAnsiCodePage(), scratch,
                                   text);
  } catch (const quillmere::EEncodingError&) {
    return 0;
  }
  CheckParameterText(text);

  quillmere::GetComments(text);
  Check(quillmere::GetAcquDate(text).size() <= 10);
  try {
    const std::u16string polarity = quillmere::GetPolarity(text);
    Check(polarity == u"positive" || polarity == u"negative" || polarity.size() <= 2);
  } catch (const quillmere::EConvertError&) {
  }

  // Search texts: a piece of the text from a position the input picks, with its letter case turned
  // (so that only a case-blind match finds it), and the same piece with one unit changed, which may
  // or may not occur. Both matchers must agree with a plain search on lower-cased copies.
  if (size < 3 || text.empty()) return 0;
  const size_t start = (data[1] * 257u + data[2]) % text.size();
  const size_t length = std::min<size_t>(1 + data[0] % 48, text.size() - start);
  std::u16string piece = text.substr(start, length);
  for (char16_t& unit : piece) {
    const char16_t turned =
        quillmere::LowerCase(unit) == unit ? quillmere::UpperCase(unit) : quillmere::LowerCase(unit);
    if (quillmere::LowerCase(turned) == quillmere::LowerCase(unit)) unit = turned;
  }
  std::u16string changed = piece;
  changed[data[0] % changed.size()] = static_cast<char16_t>(u'0' + data[2] % 75);
  const std::u16string lowered = quillmere::LowerCase(text);
  const auto* ansiTable = quillmere::SystemAnsiCodePage().SingleByteTable();
  const bool ansi = quillmere::DetectEncoding(bytes).encoding == quillmere::TextEncoding::kAnsi && ansiTable;
  for (const std::u16string* searchText : {&piece, &changed}) {
    const quillmere::CaseInsensitivePattern pattern(*searchText);
    const bool occurs = lowered.find(quillmere::LowerCase(*searchText)) != std::u16string::npos;
    if (searchText == &piece) Check(occurs);
    Check(pattern.OccursIn(text) == occurs);
    if (ansi) {
      const quillmere::SingleBytePattern byBytes(pattern, *ansiTable);
      if (byBytes.Usable()) Check(byBytes.OccursIn(bytes) == occurs);
    }
  }
  return 0;
}
