// The error box: which message a failure shows, the full-stop rule and the program's title, and
// that a control's failure goes up to the main window, which shows it in the box.
#include <gtest/gtest.h>

#include <future>
#include <stdexcept>
#include <thread>

#include "ErrorBox.h"
#include "Errors.h"
#include "WindowTestSupport.h"
#include "Wnd.h"

namespace quillmere {
namespace {

template <typename Failure>
std::exception_ptr Raised(Failure failure) {
  return std::make_exception_ptr(std::move(failure));
}

TEST(FailureMessage, IsTheMessageOfTheFailure) {
  EXPECT_EQ(FailureMessage(Raised(EConvertError(u"'ab' ist kein gültiger Integerwert"))),
            u"'ab' ist kein gültiger Integerwert");
  EXPECT_EQ(FailureMessage(Raised(std::runtime_error("gr\xc3\xb6\xc3\x9f"))), u"größ");
  EXPECT_EQ(FailureMessage(Raised(42)), u"");
}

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
  EXPECT_EQ(ProgramTitle(u"Z:\\x.y\\QUILLMERE.EXE"), u"Quillmere");
  EXPECT_EQ(ProgramTitle(u"c:\\bin\\quill.mere.exe"), u"quill");
  EXPECT_EQ(ProgramTitle(u"noextension"), u"noextension");
}

TEST(ShortenToFit, KeepsAsMuchOfBothEndsAsFits) {
  const auto atMost = [](size_t units) {
    return [units](std::u16string_view text) { return text.size() <= units; };
  };
  EXPECT_EQ(ShortenToFit(u"short enough", atMost(12)), u"short enough");
  // 5 units between the ends: CR LF, the ellipsis, CR LF.
  EXPECT_EQ(ShortenToFit(u"0123456789abcdef", atMost(15)), u"01234\r\n\u2026\r\nbcdef");
  EXPECT_EQ(ShortenToFit(u"0123456789abcdef", atMost(6)), u"0\r\n\u2026\r\n");
  EXPECT_EQ(ShortenToFit(u"0123456789abcdef", atMost(1)), u"\r\n\u2026\r\n");
}

// A failure about a start directory of 32,000 characters: whether the path breaks nowhere, at its
// delimiters, or only after a very long folder name, the whole box stands on the work area, its OK
// button in reach, and says which folder it was about at both ends; the window stays usable.
TEST_F(MainFormTest, AnErrorBoxStandsOnTheWorkAreaWhateverItsMessage) {
  std::u16string folders = u"C:";
  while (folders.size() < 32000) folders += u"\\ab";
  const struct {
    const char* kind;
    std::u16string folder;
  } cases[] = {
      {"unbroken", u"C:\\" + std::u16string(32000, u'x')},
      {"short folders", folders},
      {"long last folder", u"C:\\data\\" + std::u16string(30000, u'x')},
  };
  RECT work;
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    application.ShowException(
        std::make_exception_ptr(Exception(u"Cannot list the folder '" + c.folder + u"': gone")));
    const std::vector<ErrorBox> shown = boxes.Take();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_GE(shown[0].Bounds.left, work.left);
    EXPECT_GE(shown[0].Bounds.top, work.top);
    EXPECT_LE(shown[0].Bounds.right, work.right);
    EXPECT_LE(shown[0].Bounds.bottom, work.bottom);
    EXPECT_EQ(shown[0].Buttons, std::vector<std::u16string>{u"OK"});
    EXPECT_TRUE(shown[0].Text.starts_with(u"Cannot list the folder 'C:\\"));
    EXPECT_TRUE(shown[0].Text.ends_with(c.folder.substr(c.folder.size() - 4) + u"': gone."));
    EXPECT_NE(shown[0].Text.find(u"\r\n\u2026\r\n"), std::u16string::npos);
    EXPECT_LT(shown[0].Text.size(), c.folder.size());
    EXPECT_TRUE(IsWindowEnabled(Form().Handle()));
  }
}

// A message that fits is shown whole, in one box.
TEST_F(MainFormTest, AnErrorBoxThatFitsShowsTheWholeMessage) {
  const std::u16string folder = u"C:\\data\\" + std::u16string(80, u'x');
  application.ShowException(std::make_exception_ptr(Exception(u"Cannot list the folder '" + folder + u"'")));
  const std::vector<ErrorBox> shown = boxes.Take();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].Text, u"Cannot list the folder '" + folder + u"'");
}

// Ctrl+C while another program holds the clipboard open: the list has no failure handler of its own.
TEST_F(MainFormTest, AControlsFailureGoesUpToTheMainWindowsErrorBox) {
  Form().JvListView1.AddRow({u"C:\\data\\1\\acqus", {}});
  std::promise<void> opened;
  std::promise<void> copied;
  std::thread holder([&] {
    const BOOL open = OpenClipboard(nullptr);
    opened.set_value();
    copied.get_future().wait();
    if (open) CloseClipboard();
  });
  opened.get_future().wait();
  PressCtrlC();
  copied.set_value();
  holder.join();

  const ErrorBox box = ExpectOneErrorBox(u"Cannot open clipboard.");
  EXPECT_EQ(box.Title, u"window_tests");
  EXPECT_EQ(box.Owner, Form().Handle());
  EXPECT_EQ(box.Icon, BoxIcon::Error);
}

// A Wnd whose handler fails at a message of its own.
class FailingWnd final : public quillmere::Wnd {
 public:
  static constexpr UINT kFail = WM_APP + 70;
  using Wnd::Attach;

 private:
  LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == kFail) throw Exception(u"The handler failed");
    return Default(message, wParam, lParam);
  }
};

// The failure passes a window in between that is no Wnd; given a handler, the Wnd keeps its own.
TEST_F(MainFormTest, AFailureGoesUpPastWindowsThatAreNoWndUnlessItsWndHasAHandler) {
  HWND between =
      CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 0, 10, 10, Form().Handle(), nullptr, nullptr, nullptr);
  HWND inner = CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 0, 10, 10, between, nullptr, nullptr, nullptr);
  ASSERT_TRUE(inner);
  FailingWnd failing;
  failing.Attach(inner);

  SendMessageW(inner, FailingWnd::kFail, 0, 0);
  EXPECT_EQ(ExpectOneErrorBox(u"The handler failed.").Owner, Form().Handle());

  int ownFailures = 0;
  failing.SetOnFailure([&](const std::exception_ptr&) { ++ownFailures; });
  SendMessageW(inner, FailingWnd::kFail, 0, 0);
  EXPECT_EQ(ownFailures, 1);
  EXPECT_TRUE(boxes.Take().empty());
  DestroyWindow(between);
}

}  // namespace
}  // namespace quillmere
