// The flexAnalysis link against the stand-in as a separate process, started by COM or by hand, as
// Quillmere meets flexAnalysis: connecting and starting, opening rows, failures, a flexAnalysis
// that the user has closed in between, events, and what the link leaves behind when it goes.
#include <windows.h>
#include <gtest/gtest.h>
#include <oleauto.h>

#include "ComApartment.h"
#include "FlexAnalysis_OCX.h"
#include "OleError.h"
#include "OpenInFlex.h"
#include "StandinSupport.h"
#include "UniqueAny.h"
#include "Utf.h"
#include "WideText.h"

namespace quillmere::flexanalysis::testing {
namespace {

class StandinProcess : public ::testing::Test {
 protected:
  void SetUp() override {
    SetEnvironmentVariableW(L"QUILLMERE_STANDIN_EVENT_MS", L"200");
    CloseRunningStandins();
    ASSERT_FALSE(StandinRunning());
  }
  void TearDown() override {
    CloseRunningStandins();
    SetEnvironmentVariableW(L"QUILLMERE_STANDIN_EVENT_MS", nullptr);
  }

  ComApartment apartment;
  StandinLog log;
  Spectra spectra;
};

TEST_F(StandinProcess, NoSelectedRowStartsFlexAnalysisAndShowsItTwice) {
  {
    TApplication_FA link;
    OpenSelectedSpectra(FakeRows{{false, spectra.Add(u"1")}}, link);
    EXPECT_TRUE(link.Subscribed());
  }
  EXPECT_EQ(log.Count("Start"), 1u);
  EXPECT_EQ(log.Calls(), (std::vector<LogLine>{{"Visible", "true"}, {"Visible", "true"}}));
  // flexAnalysis is not asked to quit when the link goes.
  PumpFor(300);
  EXPECT_TRUE(StandinRunning());
  EXPECT_EQ(log.Count("Exit"), 0u);
}

TEST_F(StandinProcess, ConnectsToTheFlexAnalysisThatIsAlreadyRunning) {
  const UniqueKernelHandle running = StartStandin();
  const std::u16string spectrum = spectra.Add(u"1");
  TApplication_FA link;
  OpenSelectedSpectra(FakeRows{{true, spectrum}}, link);
  EXPECT_EQ(log.Count("Start"), 1u);
  EXPECT_EQ(log.Arguments("Open"), (std::vector<std::string>{Spectra::Fid(spectrum)}));
}

TEST_F(StandinProcess, TheSecondOfThreeFailingStopsTheRows) {
  const std::u16string first = spectra.Add(u"1");
  const std::u16string missing = spectra.Path(u"2/acqus");
  const std::u16string third = spectra.Add(u"3");
  TApplication_FA link;
  try {
    OpenSelectedSpectra(FakeRows{{true, first}, {true, missing}, {true, third}}, link);
    ADD_FAILURE() << "no failure";
  } catch (const EOleError& failure) {
    // Wine does not carry a local server's error description to the caller; Windows does.
    const std::u16string described = u"Cannot open '" + spectra.Path(u"2/fid") + u"': there is no such file";
    const std::u16string system = OleErrorText(HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
    EXPECT_TRUE(failure.Message() == described || failure.Message() == system) << ToUtf8(failure.Message());
    EXPECT_EQ(failure.ErrorCode(), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
  }
  EXPECT_EQ(log.Calls(), (std::vector<LogLine>{{"Visible", "true"},
                                               {"Analyses", ""},
                                               {"Open", Spectra::Fid(first)},
                                               {"Analyses", ""},
                                               {"Open", Spectra::Fid(missing)}}));
  // Both collections and the one analysis have been released across the process boundary.
  EXPECT_TRUE(
      PumpUntil([&] { return log.Count("ReleaseAnalyses") == 2 && log.Count("ReleaseAnalysis") == 1; }));
}

bool ClassesKeyExists(const std::wstring& key, REGSAM view) {
  UniqueKey opened;
  return RegOpenKeyExW(HKEY_LOCAL_MACHINE, (L"Software\\Classes\\" + key).c_str(), 0, KEY_READ | view,
                       opened.Put()) == ERROR_SUCCESS;
}

TEST_F(StandinProcess, CreationFailsWhenFlexAnalysisIsNotRegistered) {
  const StandinUnregistered unregistered;
  for (const REGSAM view : {KEY_WOW64_64KEY, KEY_WOW64_32KEY}) {
    for (const std::wstring key : {L"CLSID\\{E78B7538-5C91-4267-9593-4BDC559B0AA5}",
                                   L"TypeLib\\{AC8E69CA-D243-4120-A308-A7EE748F9B9B}",
                                   L"Interface\\{9FA8013C-95A3-4FFD-8ADC-48A232596096}"}) {
      EXPECT_FALSE(ClassesKeyExists(key, view)) << ToUtf8(FromWide(key)) << " in view " << view;
    }
  }
  TApplication_FA link;
  try {
    link.Set_Visible(VARIANT_TRUE);
    ADD_FAILURE() << "no failure";
  } catch (const EOleError& failure) {
    EXPECT_EQ(failure.Message(),
              OleErrorText(REGDB_E_CLASSNOTREG) + u", ClassID: {E78B7538-5C91-4267-9593-4BDC559B0AA5}");
  }
  EXPECT_FALSE(link.Connected());
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(StandinProcess, ReconnectsAfterTheUserClosedFlexAnalysis) {
  const std::u16string before = spectra.Add(u"1");
  const std::u16string after = spectra.Add(u"2");
  TApplication_FA link;
  OpenSelectedSpectra(FakeRows{{true, before}}, link);
  CloseRunningStandins();
  ASSERT_EQ(log.Count("Exit"), 1u);

  OpenSelectedSpectra(FakeRows{{true, after}}, link);
  EXPECT_EQ(log.Count("Start"), 2u);
  EXPECT_EQ(log.Arguments("Open"), (std::vector<std::string>{Spectra::Fid(before), Spectra::Fid(after)}));
  EXPECT_TRUE(link.Subscribed());
}

TEST_F(StandinProcess, EventsAreAnsweredWithSuccessAndIgnored) {
  TApplication_FA link;
  link.Set_Visible(VARIANT_TRUE);
  EXPECT_TRUE(PumpUntil([&] { return log.Count("CommitProcessedAnalyses") >= 2; }));

  int commits = 0;
  link.OnCommitProcessedAnalyses = [&](TApplication_FA&, const VARIANT&) { ++commits; };
  EXPECT_TRUE(PumpUntil([&] { return commits >= 2; }));
  for (const std::string& answer : log.Arguments("CommitProcessedAnalyses")) EXPECT_EQ(answer, "0x00000000");
}

TEST_F(StandinProcess, TheLinkLeavesNothingBehindWhenItGoes) {
  {
    TApplication_FA link;
    OpenSelectedSpectra(FakeRows{{true, spectra.Add(u"1")}, {true, spectra.Add(u"2")}}, link);
  }
  EXPECT_TRUE(PumpUntil([&] {
    return log.Count("Unadvise") == 1 && log.Count("ReleaseAnalyses") == 2 &&
           log.Count("ReleaseAnalysis") == 2;
  }));
  EXPECT_EQ(log.Arguments("Advise"), log.Arguments("Unadvise"));
  EXPECT_EQ(log.Count("Exit"), 0u);
}

}  // namespace
}  // namespace quillmere::flexanalysis::testing
