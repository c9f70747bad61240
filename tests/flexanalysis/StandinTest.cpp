// The flexAnalysis link against the stand-in as a separate process, started by COM or by hand, as
// Quillmere meets flexAnalysis: connecting and starting, opening rows, failures, a flexAnalysis
// that the user has closed in between, events, and what the link leaves behind when it goes; also
// against the stand-in of the other bitness, and its registration replaced by this one's.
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

namespace quillmere {
namespace {

class StandinProcess : public ::testing::Test {
 protected:
  void SetUp() override {
    SetEnvironmentVariableW(L"QUILLMERE_STANDIN_EVENT_MS", L"200");
    CloseRunningStandins();
    ASSERT_FALSE(StandinRunning());
    // Each test starts from a registered flexAnalysis: once, under load, the first activation of a
    // suite found its class's LocalServer32 key missing (REGDB_E_KEYMISSING).
    ASSERT_TRUE(PumpUntil(StandinRegistered)) << "flexAnalysis's class is not registered";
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

// flexAnalysis registered, but its program gone (uninstalled, or of a bitness this PC cannot run):
// the activation fails with the error box's message instead of waiting for a server.
TEST_F(StandinProcess, CreationFailsWhenTheRegisteredProgramCannotStart) {
  const StandinUnregistered restored;  // and this build's stand-in registered again afterwards
  const std::u16string copy = spectra.Path(u"flexanalysis-standin.exe");
  const auto* copyPath = reinterpret_cast<const wchar_t*>(copy.c_str());
  ASSERT_TRUE(CopyFileW(StandinExecutable().c_str(), copyPath, TRUE));
  ASSERT_EQ(RunStandin(L"/RegServer", copyPath), 0u);
  ASSERT_TRUE(DeleteFileW(copyPath));

  TApplication_FA link;
  try {
    link.Set_Visible(VARIANT_TRUE);
    ADD_FAILURE() << "no failure";
  } catch (const EOleError& failure) {
    const std::u16string classId = u", ClassID: {E78B7538-5C91-4267-9593-4BDC559B0AA5}";
    EXPECT_TRUE(failure.Message().ends_with(classId)) << ToUtf8(failure.Message());
    EXPECT_TRUE(FAILED(failure.ErrorCode()));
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

// The stand-in of the other bitness registered as flexAnalysis; this build's own comes back after.
class StandinProcessOtherBitness : public StandinProcess {
 protected:
  void SetUp() override {
    StandinProcess::SetUp();
    ASSERT_EQ(RunStandin(L"/RegServer", OtherBitnessStandinExecutable()), 0u);
  }
  void TearDown() override {
    StandinProcess::TearDown();
    EXPECT_EQ(RunStandin(L"/RegServer"), 0u);
  }
};

TEST_F(StandinProcessOtherBitness, StartsItOpensTheSelectedRowsAndHearsItsEvents) {
  const std::u16string first = spectra.Add(u"1");
  const std::u16string third = spectra.Add(u"3");
  TApplication_FA link;
  int commits = 0;
  link.OnCommitProcessedAnalyses = [&](TApplication_FA&, const VARIANT&) { ++commits; };
  OpenSelectedSpectra(FakeRows{{true, first}, {false, spectra.Add(u"2")}, {true, third}}, link);

  EXPECT_EQ(log.Arguments("Open"), (std::vector<std::string>{Spectra::Fid(first), Spectra::Fid(third)}));
  const std::vector<std::string> started = log.Arguments("Start");
  ASSERT_EQ(started.size(), 1u);
  EXPECT_TRUE(OfOtherBitness(started[0])) << "the stand-in that served has this test's bitness";
  EXPECT_TRUE(PumpUntil([&] { return commits >= 2; }));
}

// The default value of a machine class key in one registry view.
std::wstring ClassesValue(const std::wstring& key, REGSAM view) {
  UniqueKey opened;
  wchar_t value[MAX_PATH * 2] = {};
  DWORD size = sizeof(value) - sizeof(wchar_t);
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, (L"Software\\Classes\\" + key).c_str(), 0, KEY_READ | view,
                    opened.Put()) != ERROR_SUCCESS ||
      RegQueryValueExW(opened.Get(), nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(value), &size) !=
          ERROR_SUCCESS) {
    return L"<missing>";
  }
  return value;
}

TEST_F(StandinProcessOtherBitness, RegisteringThisOneAfterwardsReplacesItInBothViews) {
  ASSERT_EQ(RunStandin(L"/RegServer"), 0u);
  const std::wstring self = StandinExecutable();
  const std::wstring library = L"TypeLib\\{AC8E69CA-D243-4120-A308-A7EE748F9B9B}\\1.0\\0\\";
  for (const REGSAM view : {KEY_WOW64_64KEY, KEY_WOW64_32KEY}) {
    EXPECT_EQ(ClassesValue(L"CLSID\\{E78B7538-5C91-4267-9593-4BDC559B0AA5}\\LocalServer32", view),
              L"\"" + self + L"\"")
        << "view " << view;
    EXPECT_EQ(ClassesValue(library + L"win32", view), self + L"\\1") << "view " << view;
    EXPECT_EQ(ClassesValue(library + L"win64", view), self + L"\\2") << "view " << view;
  }
  const std::u16string spectrum = spectra.Add(u"1");
  TApplication_FA link;
  OpenSelectedSpectra(FakeRows{{true, spectrum}}, link);
  EXPECT_EQ(log.Arguments("Open"), (std::vector<std::string>{Spectra::Fid(spectrum)}));
  const std::vector<std::string> started = log.Arguments("Start");
  ASSERT_EQ(started.size(), 1u);
  EXPECT_FALSE(OfOtherBitness(started[0]));
}

}  // namespace
}  // namespace quillmere
