// What the error box says: the message of a failure (the innermost one that has a message when
// failures are nested) with the full-stop rule applied, and the program's title, which is made from
// the executable's file name. Plain functions over texts.
#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace quillmere::window {

// The message to show for a failure: quillmere::Exception gives its own text, any other
// std::exception its what() read as UTF-8, and a failure without a message the empty text.
// For nested failures (std::nested_exception) the innermost one that has a message wins.
std::u16string FailureMessage(const std::exception_ptr& failure);

// Appends a full stop when the text's last code unit lies above '.', so that texts ending in ".",
// "'", ")" or a blank are left as they are.
std::u16string WithFullStop(std::u16string text);

// The program's title from the path or name of its executable: the file name up to its first full
// stop, every character after the first lower-cased ("C:\x\QUILLMERE.EXE" gives "Quillmere").
std::u16string ProgramTitle(std::u16string_view executablePath);

}  // namespace quillmere::window
