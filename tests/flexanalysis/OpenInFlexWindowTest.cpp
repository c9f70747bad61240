// The Open in FlexAnalysis button of the real main window, against the stand-in process: the rows
// that the list shows and selects at the moment of the click, in the order shown, and a failure
// shown once in the error box with the window still usable afterwards. Also against the stand-in of
// the other bitness: the link is out of process, so either bitness opens spectra in either.
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>

#include "OleError.h"
#include "OpenInFlex.h"
#include "StandinSupport.h"
#include "Utf.h"
#include "WindowTestSupport.h"

namespace quillmere {
namespace {

class OpenInFlexWindow : public quillmere::MainFormTest {
 protected:
  OpenInFlexWindow() {
    // No timed events: the error box watcher closes boxes with a message sent from its own thread,
    // and under Wine a call from flexAnalysis that arrives meanwhile is never answered.
    SetEnvironmentVariableW(L"QUILLMERE_STANDIN_EVENT_MS", L"3600000");
    CloseRunningStandins();
  }
  void TearDown() override {
    MainFormTest::TearDown();
    CloseRunningStandins();
    SetEnvironmentVariableW(L"QUILLMERE_STANDIN_EVENT_MS", nullptr);
  }

  // A spectrum in folder, with its fid beside the acqus; returns the acqus path.
  std::u16string AddSpectrum(const std::u16string& folder, const std::u16string& name = u"acqus") {
    tree.Write(folder + u"/fid", "raw data");
    return tree.Write(folder + u"/" + name, quillmere::Acqus("comment", "2024-03-01", "1"));
  }
  // Searches the scratch tree and lets the list select its first hit, as it does at the next pump.
  void SearchAll() {
    Search(tree.Root());
    Pump();
  }
  void Select(std::initializer_list<int> rows) {
    ListView_SetItemState(List(), -1, 0, LVIS_SELECTED);
    for (int row : rows) ListView_SetItemState(List(), row, LVIS_SELECTED, LVIS_SELECTED);
  }
  void ClickOpen() { SendMessageW(Form().btnOpenInFlex, BM_CLICK, 0, 0); }
  std::string FidOf(int row) { return ToUtf8(GetFidPath(Captions().at(row))); }

  StandinLog log;
};

TEST_F(OpenInFlexWindow, OpensTheSelectedRowsInTheOrderShownAfterAHeaderSort) {
  AddSpectrum(u"b");
  AddSpectrum(u"C");
  AddSpectrum(u"a");
  SearchAll();
  ClickHeader(0);  // by code units: C, a, b
  ASSERT_EQ(Captions(), (std::vector<std::u16string>{tree.Path(u"C/acqus"), tree.Path(u"a/acqus"),
                                                     tree.Path(u"b/acqus")}));
  Select({2, 0});

  ClickOpen();
  EXPECT_EQ(log.Arguments("Open"), (std::vector<std::string>{FidOf(0), FidOf(2)}));
  EXPECT_EQ(log.Count("Visible"), 2u);
}

TEST_F(OpenInFlexWindow, OpensACaptionAsItReadsAfterAnEditAndSkipsAnEmptyOne) {
  AddSpectrum(u"a");
  AddSpectrum(u"b");
  const std::u16string elsewhere = AddSpectrum(u"elsewhere/1SLin");
  SearchAll();
  ASSERT_EQ(Form().JvListView1.RowCount(), 3);
  Form().JvListView1.SetCaption(0, u"");
  Form().JvListView1.SetCaption(1, elsewhere);
  Form().JvListView1.SetCaption(2, u"");
  Select({0, 1, 2});

  ClickOpen();
  EXPECT_EQ(log.Arguments("Open"), (std::vector<std::string>{Spectra::Fid(elsewhere)}));
  EXPECT_EQ(log.Count("Analyses"), 1u);
}

TEST_F(OpenInFlexWindow, HandsOverACaptionInCapitalsUnchanged) {
  const std::u16string capitals = AddSpectrum(u"a", u"ACQUS");
  SearchAll();
  ASSERT_EQ(Captions(), (std::vector<std::u16string>{capitals}));
  Select({0});

  ClickOpen();
  EXPECT_EQ(log.Arguments("Open"), (std::vector<std::string>{ToUtf8(capitals)}));
}

// UI automation and macro tools click by posting BM_CLICK, and under Wine the system reports the
// click of a disabled button too: before any search and after one without hits, such a click starts
// no flexAnalysis and shows no box.
TEST_F(OpenInFlexWindow, AClickThatReachesTheDisabledButtonOpensNothing) {
  AddSpectrum(u"a");
  ASSERT_FALSE(IsWindowEnabled(Form().btnOpenInFlex));
  PostMessageW(Form().btnOpenInFlex, BM_CLICK, 0, 0);
  Pump();
  Search(tree.Root(), u"not in any file");
  ASSERT_FALSE(IsWindowEnabled(Form().btnOpenInFlex));
  PostMessageW(Form().btnOpenInFlex, BM_CLICK, 0, 0);
  Pump();
  EXPECT_EQ(log.Lines(), std::vector<LogLine>{});
  EXPECT_TRUE(boxes.Take().empty());
}

TEST_F(OpenInFlexWindow, WithNoRowSelectedShowsFlexAnalysisTwiceAndNothingElse) {
  AddSpectrum(u"a");
  SearchAll();
  Select({});

  ClickOpen();
  EXPECT_EQ(log.Count("Start"), 1u);
  EXPECT_EQ(log.Calls(), (std::vector<LogLine>{{"Visible", "true"}, {"Visible", "true"}}));
}

TEST_F(OpenInFlexWindow, TheSecondOfThreeFailingShowsOneMessageAndTheButtonWorksAgain) {
  AddSpectrum(u"1");
  AddSpectrum(u"2");
  AddSpectrum(u"3");
  SearchAll();
  Select({0, 1, 2});
  ASSERT_TRUE(DeleteFileW(reinterpret_cast<const wchar_t*>(tree.Path(u"2/fid").c_str())));

  ClickOpen();
  const std::vector<quillmere::ErrorBox> shown = boxes.Take();
  ASSERT_EQ(shown.size(), 1u);
  // Wine does not carry a local server's error description to the caller; Windows does.
  const std::u16string described = u"Cannot open '" + tree.Path(u"2/fid") + u"': there is no such file.";
  const std::u16string system = OleErrorText(HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)) + u".";
  EXPECT_TRUE(shown[0].Text == described || shown[0].Text == system) << ToUtf8(shown[0].Text);
  EXPECT_EQ(shown[0].Icon, quillmere::BoxIcon::Error);
  EXPECT_EQ(shown[0].Owner, Form().Handle());
  // Opening changes none of the window's states: both buttons work and the arrow shows.
  EXPECT_TRUE(shown[0].SearchEnabled);
  EXPECT_TRUE(shown[0].OpenEnabled);
  EXPECT_EQ(shown[0].WindowPointer, quillmere::Pointer::Arrow);
  EXPECT_EQ(log.Arguments("Open"), (std::vector<std::string>{FidOf(0), FidOf(1)}));
  EXPECT_EQ(log.Count("Visible"), 1u);

  tree.Write(u"2/fid", "raw data");
  ClickOpen();
  EXPECT_EQ(log.Arguments("Open"),
            (std::vector<std::string>{FidOf(0), FidOf(1), FidOf(0), FidOf(1), FidOf(2)}));
}

// The stand-in of the other bitness registered as flexAnalysis while the test runs; this build's own
// registration comes back afterwards.
class OpenInFlexWindowOtherBitness : public OpenInFlexWindow {
 protected:
  OpenInFlexWindowOtherBitness() {
    EXPECT_EQ(RunStandin(L"/RegServer", OtherBitnessStandinExecutable()), 0u);
  }
  ~OpenInFlexWindowOtherBitness() override { EXPECT_EQ(RunStandin(L"/RegServer"), 0u); }
};

TEST_F(OpenInFlexWindowOtherBitness, OpensTheSelectedRowsInTheOrderShown) {
  AddSpectrum(u"b");
  AddSpectrum(u"a");
  AddSpectrum(u"c");
  SearchAll();
  ClickHeader(0);
  ClickHeader(0);  // reversed: c, b, a
  ASSERT_EQ(Captions(), (std::vector<std::u16string>{tree.Path(u"c/acqus"), tree.Path(u"b/acqus"),
                                                     tree.Path(u"a/acqus")}));
  Select({2, 0});

  ClickOpen();
  EXPECT_TRUE(boxes.Take().empty());
  EXPECT_EQ(log.Arguments("Open"), (std::vector<std::string>{FidOf(0), FidOf(2)}));
  const std::vector<std::string> started = log.Arguments("Start");
  ASSERT_EQ(started.size(), 1u);
  EXPECT_TRUE(OfOtherBitness(started[0])) << "the stand-in that served has this test's bitness";
}

TEST_F(OpenInFlexWindowOtherBitness, AFailingOpenShowsItsMessage) {
  AddSpectrum(u"1");
  SearchAll();
  Select({0});
  ASSERT_TRUE(DeleteFileW(reinterpret_cast<const wchar_t*>(tree.Path(u"1/fid").c_str())));

  ClickOpen();
  const std::vector<quillmere::ErrorBox> shown = boxes.Take();
  ASSERT_EQ(shown.size(), 1u);
  const std::u16string described = u"Cannot open '" + tree.Path(u"1/fid") + u"': there is no such file.";
  const std::u16string system = OleErrorText(HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)) + u".";
  EXPECT_TRUE(shown[0].Text == described || shown[0].Text == system) << ToUtf8(shown[0].Text);
  EXPECT_EQ(log.Arguments("Open"), (std::vector<std::string>{FidOf(0)}));
}

}  // namespace
}  // namespace quillmere
