// The error box, the program's one report of a failure: the failure's message with the full-stop
// rule applied, the program's title (made from the executable's file name), an error icon and one
// OK button. The texts are plain functions over texts, so they are tested without a box.
#pragma once

#include <windows.h>

#include <exception>
#include <functional>
#include <string>
#include <string_view>

namespace quillmere {

// Shows the box for the failure, modal to owner (none: a box of its own), and returns once it is
// answered.
void ShowErrorBox(HWND owner, const std::exception_ptr& failure);

// The message to show for a failure: quillmere::Exception gives its own text, any other
// std::exception its what() read as UTF-8, and a failure without a message the empty text.
std::u16string FailureMessage(const std::exception_ptr& failure);

// The text itself when fits says it fits; else as much of its beginning and its end as fits, with a
// line holding "…" between them, so that a box never grows past the screen (a message of 32,000
// characters would make one thousands of pixels tall, its OK button out of reach).
std::u16string ShortenToFit(std::u16string_view text, const std::function<bool(std::u16string_view)>& fits);

// Appends a full stop when the text's last code unit lies above '.', so that texts ending in ".",
// "'", ")" or a blank are left as they are.
std::u16string WithFullStop(std::u16string text);

// The program's title from the path or name of its executable: the file name up to its first full
// stop, every character after the first lower-cased ("C:\x\QUILLMERE.EXE" gives "Quillmere").
std::u16string ProgramTitle(std::u16string_view executablePath);

}  // namespace quillmere
