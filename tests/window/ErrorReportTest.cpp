// The error box's texts: which message a failure shows, the full-stop rule and the program's title.
#include <gtest/gtest.h>

#include <stdexcept>

#include "ErrorReport.h"
#include "Errors.h"

namespace quillmere::window {
namespace {

// The exception is stored under its static type, so a plain int can be raised as well as a class.
template <typename Failure>
std::exception_ptr Raised(Failure failure) {
  return std::make_exception_ptr(std::move(failure));
}

// outer, thrown while inner is being handled, so that it wraps inner.
std::exception_ptr Nested(std::exception_ptr inner, const Exception& outer) {
  try {
    std::rethrow_exception(inner);
  } catch (...) {
    try {
      // Must run inside the outer handler: throw_with_nested captures the exception being handled
      // there, which is inner.
      std::throw_with_nested(outer);
    } catch (...) {
      return std::current_exception();
    }
  }
}

TEST(FailureMessage, IsTheMessageOfTheFailureOrOfItsInnermostOneWithAMessage) {
  EXPECT_EQ(FailureMessage(Raised(EConvertError(u"'ab' ist kein gültiger Integerwert"))),
            u"'ab' ist kein gültiger Integerwert");
  // A narrow what() text is read as UTF-8: the bytes C3 B6 and C3 9F become ö and ß.
  EXPECT_EQ(FailureMessage(Raised(std::runtime_error("gr\xc3\xb6\xc3\x9f"))), u"größ");
  // An int carries no message, so the result is empty.
  EXPECT_EQ(FailureMessage(Raised(42)), u"");
  // The wrapped failure's message wins over its wrapper's.
  EXPECT_EQ(FailureMessage(Nested(Raised(EFOpenError(u"inner")), Exception(u"outer"))), u"inner");
  // An empty inner message is passed over, and the next one outwards is taken.
  EXPECT_EQ(FailureMessage(Nested(Raised(Exception(u"")), Exception(u"outer"))), u"outer");
}

// The last character's code decides: the quote, bracket, blank and hyphen lie below U+002E, while
// letters and digits lie above it. Empty text has no last character and stays empty.
TEST(WithFullStop, IsAddedOnlyAfterACharacterAboveTheFullStop) {
  const struct {
    std::u16string text, shown;
  } cases[] = {
      {u"Datei x kann nicht geöffnet werden. Zugriff verweigert",
       u"Datei x kann nicht geöffnet werden. Zugriff verweigert."},
      {u"Unable to create key 'Software\\Quillmere'", u"Unable to create key 'Software\\Quillmere'"},
      {u"ends in a stop.", u"ends in a stop."},
      {u"(in brackets)", u"(in brackets)"},
      {u"ends in a blank ", u"ends in a blank "},
      {u"OLE-Fehler 80004005", u"OLE-Fehler 80004005."},
      {u"slash/", u"slash/."},  // '/' lies just above the full stop
      {u"dash-", u"dash-"},
      {u"", u""},
  };
  for (const auto& c : cases) EXPECT_EQ(WithFullStop(c.text), c.shown);
}

TEST(ProgramTitle, IsTheFileNameUpToItsFirstStopWithTheRestLowerCased) {
  EXPECT_EQ(ProgramTitle(u"C:\\Program Files\\Quillmere\\Quillmere.exe"), u"Quillmere");
  // The stop in the folder x.y does not count: only the part after the last backslash is cut.
  EXPECT_EQ(ProgramTitle(u"Z:\\x.y\\QUILLMERE.EXE"), u"Quillmere");
  EXPECT_EQ(ProgramTitle(u"c:\\bin\\quill.mere.exe"), u"quill");
  EXPECT_EQ(ProgramTitle(u"noextension"), u"noextension");
}

}  // namespace
}  // namespace quillmere::window
