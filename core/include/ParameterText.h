// The acquisition parameter reader: one acqus file becomes one parameter text (every line ended by
// CR LF, no U+0000), and three display values are cut out of that text at fixed keys.
// Positions and lengths are UTF-16 code units. None of these functions keeps state.
#pragma once

#include <string>
#include <string_view>

namespace quillmere {

// Reads the whole file and normalises it. Throws EFOpenError, EEncodingError.
std::u16string LoadParameterText(const std::u16string& path);

// CMT1 to CMT3, joined with " | " (CMT2 and CMT3 only when not empty). Never throws.
std::u16string GetComments(std::u16string_view text);

// The ten code units after "##$AQ_DATE= <", or fewer where the text ends. Never throws.
std::u16string GetAcquDate(std::u16string_view text);

// "positive" for 1, "negative" for 0, else the two raw code units after "##$POLARI= ".
// Throws EConvertError when the trimmed window is no whole number.
std::u16string GetPolarity(std::u16string_view text);

}  // namespace quillmere
