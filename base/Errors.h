// The failures the program raises. Each carries exactly one message text, shown to the user as it stands
// (the platform's German texts included), so the message is UTF-16 like every other text here.
#pragma once

#include <exception>
#include <string>
#include <string_view>
#include <utility>

namespace quillmere {

class Exception : public std::exception {
 public:
  explicit Exception(std::u16string message);

  const std::u16string& Message() const noexcept { return message_; }
  // The message as UTF-8, for logs and standard error.
  const char* what() const noexcept override { return utf8_.c_str(); }

  // The file the failure is about, when the search names one; empty otherwise. Not part of the
  // message, which stays exactly as raised.
  const std::u16string& File() const noexcept { return file_; }
  void SetFile(std::u16string file) { file_ = std::move(file); }

 private:
  std::u16string message_;
  std::string utf8_;
  std::u16string file_;
};

// The text without its trailing blanks, control characters and full stops: the systems' error texts
// end in full stops and line breaks that the messages drop.
std::u16string TrimErrorText(std::u16string_view text);

// A file cannot be opened for reading.
class EFOpenError : public Exception {
  using Exception::Exception;
};

// The bytes after a UTF-8 mark are no valid UTF-8, or a single byte follows a UTF-16 mark.
class EEncodingError : public Exception {
  using Exception::Exception;
};

// A text that should hold a whole number does not.
class EConvertError : public Exception {
  using Exception::Exception;
};

// Memory ran out: a file too large for the memory left ("Not enough memory to read the file <path>"),
// a folder's listing, or the walk's file list.
class EOutOfMemory : public Exception {
  using Exception::Exception;
};

// A folder below the start directory cannot be listed, so the search would be incomplete.
class EWalkError : public Exception {
  using Exception::Exception;
};

}  // namespace quillmere
