// The stand-in's call log, for tests that check what flexAnalysis was asked to do. When the
// environment variable QUILLMERE_STANDIN_LOG names a file, every call appends one UTF-8 line to it:
// the call's name, a tab, its argument. The file is opened for each line, so a reader sees every
// line as soon as the call has been answered.
#pragma once

#include <string_view>

namespace quillmere::standin {

void LogCall(std::wstring_view name, std::wstring_view argument = {});

// An HRESULT as it appears in the log: 0x and eight upper-case hex digits.
std::wstring HresultText(long code);

}  // namespace quillmere::standin
