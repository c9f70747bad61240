// libFuzzer target: raw file bytes through the loader's decoding and the three extractors, checking
// the parameter text's promises, and the byte-level matcher against the decoded one.
// The first input byte picks how many of the following bytes also serve as the search text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "Errors.h"
#include "FileLayer.h"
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
    quillmere::DecodeParameterText(bytes, scratch, text);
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

  if (size > 0 && quillmere::DetectEncoding(bytes).encoding == quillmere::TextEncoding::kAnsi) {
    const size_t searchLength = std::min<size_t>(data[0] % 48, size - 1);
    std::u16string searchText;
    quillmere::files::AppendAnsi(bytes.substr(1, searchLength), searchText);
    const quillmere::CaseInsensitivePattern pattern(searchText);
    const quillmere::SingleBytePattern byBytes(pattern, *quillmere::files::SingleByteAnsiTable());
    if (byBytes.Usable()) Check(byBytes.OccursIn(bytes) == pattern.OccursIn(text));
  }
  return 0;
}
