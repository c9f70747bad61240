// The standard streams as a console program writes to them, on each platform: output taken as
// bytes, a failed write told apart from a reader that closed the pipe, and a path's bytes.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace quillmere {

// Writes to stream go out as given: Windows' text mode would turn every LF into CR LF.
void UseBinaryOutput(std::FILE* stream) noexcept;

// Right after a failed write to stream: whether it is a pipe whose reader has closed it.
bool ReaderClosedThePipe(std::FILE* stream) noexcept;

// The bytes that name path: POSIX name bytes as the file system has them, UTF-8 on Windows. A text
// that holds names (a failure's message) keeps theirs too.
std::string PathBytes(std::u16string_view path);

}  // namespace quillmere
