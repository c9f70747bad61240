// The flexAnalysis link against the stand-in's objects in this very process: here the server's
// error descriptions reach the link (they cross no process boundary under Wine), and the objects'
// reference counts show whether the link leaves anything behind. Also that the type library agrees
// with the declared vtable slots.
#include <windows.h>
#include <gtest/gtest.h>
#include <oleauto.h>

#include "ComApartment.h"
#include "ComPtr.h"
#include "FlexAnalysis_OCX.h"
#include "FlexAnalysis_TLB.h"
#include "OleError.h"
#include "OpenInFlex.h"
#include "StandinAnalyses.h"
#include "StandinApplication.h"
#include "StandinSupport.h"
#include "UniqueAny.h"
#include "Utf.h"
#include "WideText.h"

namespace quillmere {
namespace {

using quillmere::StandinAnalyses;
using quillmere::StandinAnalysis;
using quillmere::StandinApplication;

// The slot of a member of a dual interface, as the registered type library lays it out.
int TypeLibrarySlot(REFIID iid, const wchar_t* name, INVOKEKIND kind) {
  ComPtr<ITypeLib> library;
  ComPtr<ITypeInfo> described;
  ComPtr<ITypeInfo> vtable;
  HREFTYPE vtablePart = 0;
  // Each call needs the pointer that the call before it filled, so the chain stops at the first
  // failure. Asked for a dual interface, GetTypeInfoOfGuid gives its dispatch view; implemented
  // type -1 leads from there to the vtable view, whose functions are laid out as a C++ caller sees
  // them.
  if (FAILED(LoadRegTypeLib(LIBID_FlexAnalysis, 1, 0, LOCALE_NEUTRAL, library.Put())) ||
      FAILED(library->GetTypeInfoOfGuid(iid, described.Put())) ||
      FAILED(described->GetRefTypeOfImplType(-1, &vtablePart)) ||
      FAILED(described->GetRefTypeInfo(vtablePart, vtable.Put()))) {
    // No real slot is negative, so a library that is not registered shows up as a plain mismatch
    // in the caller's EXPECT_EQ.
    return -1;
  }
  TYPEATTR* attributes = nullptr;
  vtable->GetTypeAttr(&attributes);
  // The attributes belong to the type info and are gone after ReleaseTypeAttr, so the count is
  // copied first.
  const WORD functions = attributes->cFuncs;
  vtable->ReleaseTypeAttr(attributes);
  for (UINT i = 0; i < functions; ++i) {
    FUNCDESC* function = nullptr;
    vtable->GetFuncDesc(i, &function);
    UniqueBstr functionName;
    UINT names = 0;
    vtable->GetNames(function->memid, functionName.Put(), 1, &names);
    // The get and the put of a property share one name; the invoke kind tells them apart. Both
    // this and the slot are worked out before the FUNCDESC is released.
    const bool match = names == 1 && BstrText(functionName.Get()) == name && function->invkind == kind;
    // oVft is a byte offset from the start of the whole vtable, inherited entries included. With
    // 8-byte pointers the put of Visible lies at 72, and 72 / 8 = 9.
    const int slot = function->oVft / static_cast<int>(sizeof(void*));
    vtable->ReleaseFuncDesc(function);
    if (match) return slot;
  }
  return -1;
}

TEST(TypeLibrary, LaysOutTheEntriesInTheSlotsThatTheLinkCalls) {
  const ComApartment apartment;
  // Slots count from 0, and IUnknown (3) and IDispatch (4) take 0 to 6. A dual interface's own
  // entries thus begin at 7, which makes this put the third of them.
  EXPECT_EQ(TypeLibrarySlot(IID_ISIApplication, L"Visible", INVOKE_PROPERTYPUT), 9);
  EXPECT_EQ(TypeLibrarySlot(IID_ISIApplication, L"Analyses", INVOKE_PROPERTYGET), 21);
  EXPECT_EQ(TypeLibrarySlot(IID_ISIAnalyses, L"Open", INVOKE_FUNC), 10);
}

// A stand-in application object of this process, registered as the running flexAnalysis.
class InProcessLink : public ::testing::Test {
 protected:
  // A fatal assertion here skips the test's body, but TearDown still runs, so it has to cope with
  // an empty cookie list and with cookies that are 0.
  void SetUp() override {
    // A running object table that refused once (a Wine server whose RPC service cannot be reached)
    // refuses every time, after seconds of waiting: the later tests fail at once.
    ASSERT_HRESULT_SUCCEEDED(refusal_) << "the running object table refused an earlier test";
    CloseRunningStandins();
    ASSERT_FALSE(StandinRunning());
    application = Register();
    // Without the running object the link would start the stand-in process instead: stop at once.
    ASSERT_NE(cookies.back(), 0u) << "cannot register the stand-in as the running flexAnalysis";
    // Taken after the registration, so it includes the reference that the running object table
    // holds. A test may compare against it only while that registration stands.
    baseline = application->References();
  }
  void TearDown() override {
    // This runs before the fixture's members are destroyed, so the apartment is still there for
    // the revoking. A cookie of 0 stands for a failed registration or one that Revoke has already
    // ended.
    for (DWORD cookie : cookies) {
      if (cookie) RevokeActiveObject(cookie, nullptr);
    }
  }

  // Returns a value, so it cannot use the ASSERT macros; a caller that depends on the registration
  // checks the cookie itself.
  ComPtr<StandinApplication> Register() {
    ComPtr<StandinApplication> object(new StandinApplication());
    DWORD cookie = 0;
    // A strong registration keeps a reference of its own, so the object stays alive in the table
    // until its cookie is revoked.
    const HRESULT result = RegisterActiveObject(static_cast<ISIApplication*>(object.Get()), CLSID_App,
                                                ACTIVEOBJECT_STRONG, &cookie);
    EXPECT_HRESULT_SUCCEEDED(result);
    if (FAILED(result)) refusal_ = result;
    // Pushed even when it is 0, so that an index always means the same registration: 0 is the one
    // from SetUp, 1 the first that a test adds.
    cookies.push_back(cookie);
    return object;
  }
  // The cookie is zeroed as it is used, which keeps TearDown from revoking it a second time.
  void Revoke(size_t index) { RevokeActiveObject(std::exchange(cookies.at(index), 0), nullptr); }

  // Static because googletest builds a new fixture object for each test; a plain member would
  // forget the refusal.
  static inline HRESULT refusal_ = S_OK;

  // Expects the action to throw EOleError and returns its text. Without an exception the test is
  // marked as failed but goes on with an empty message; other exceptions pass through.
  std::u16string FailingOpenMessage(const std::function<void()>& open) {
    try {
      open();
    } catch (const EOleError& failure) {
      return failure.Message();
    }
    ADD_FAILURE() << "no failure";
    return {};
  }

  // Declared first, hence built first and destroyed last: COM outlives the object pointers below.
  ComApartment apartment;
  StandinLog log;
  Spectra spectra;
  std::vector<DWORD> cookies;
  ComPtr<StandinApplication> application;
  ULONG baseline = 0;
};

TEST_F(InProcessLink, ConnectsToTheRunningObjectOnFirstUseAndSubscribes) {
  TApplication_FA link;
  EXPECT_FALSE(link.Connected());
  // Constructing the link must not touch the server; the connection comes with the first call.
  EXPECT_TRUE(log.Lines().empty());

  link.Set_Visible(VARIANT_TRUE);
  EXPECT_TRUE(link.Connected());
  EXPECT_TRUE(link.Subscribed());
  EXPECT_EQ(application->Connections(), 1u);
  EXPECT_TRUE(application->Visible());
  EXPECT_EQ(log.Calls(), (std::vector<LogLine>{{"Visible", "true"}}));
}

TEST_F(InProcessLink, AnswersEveryEventAndPassesCommitsToItsHandler) {
  TApplication_FA link;
  link.Set_Visible(VARIANT_TRUE);
  // Fired with no handler set: the link must still answer with success, which is the first of the
  // two 0x00000000 lines checked below.
  application->FireCommitProcessedAnalyses();

  int commits = 0;
  VARTYPE argumentType = VT_EMPTY;
  link.OnCommitProcessedAnalyses = [&](TApplication_FA& sender, const VARIANT& ids) {
    EXPECT_EQ(&sender, &link);
    ++commits;
    argumentType = ids.vt;
  };
  application->FireCommitProcessedAnalyses();
  EXPECT_EQ(commits, 1);
  EXPECT_EQ(argumentType, VT_ARRAY | VT_I4);
  EXPECT_EQ(log.Arguments("CommitProcessedAnalyses"), (std::vector<std::string>{"0x00000000", "0x00000000"}));
}

TEST_F(InProcessLink, OpensTheSelectedRowsTopToBottomAndLeavesNothingBehind) {
  // Row order and alphabetical order differ on purpose (b before a), so sorted opening would be
  // noticed.
  const std::u16string first = spectra.Add(u"b/1SLin");
  const std::u16string second = spectra.Add(u"a/1SLin");
  // Only the lower-case acqus is turned into fid. This spelling must reach Open unchanged, as the
  // expected log shows.
  const std::u16string capitals = spectra.Path(u"c/ACQUS");
  spectra.Add(u"c");
  CopyFileW(ToWide(spectra.Path(u"c/acqus")).c_str(), ToWide(capitals).c_str(), FALSE);
  {
    TApplication_FA link;
    OpenSelectedSpectra(
        FakeRows{
            {true, first}, {false, u"C:\\unselected\\acqus"}, {true, u""}, {true, second}, {true, capitals}},
        link);
    // Five rows give three Opens: the unselected row and the one with the empty caption are passed
    // over. The collection is fetched anew for each opened row.
    EXPECT_EQ(log.Calls(), (std::vector<LogLine>{{"Visible", "true"},
                                                 {"Analyses", ""},
                                                 {"Open", Spectra::Fid(first)},
                                                 {"Analyses", ""},
                                                 {"Open", Spectra::Fid(second)},
                                                 {"Analyses", ""},
                                                 {"Open", ToUtf8(capitals)},
                                                 {"Visible", "true"}}));
    // Checked while the link still lives: it may keep its connection, but no collection or
    // analysis from the click.
    EXPECT_EQ(StandinAnalyses::Alive(), 0);
    EXPECT_EQ(StandinAnalysis::Alive(), 0);
  }
  EXPECT_EQ(application->Connections(), 0u);
  EXPECT_EQ(application->References(), baseline);
  EXPECT_TRUE(application->Visible());
  EXPECT_EQ(log.Count("OpenRunsMethod"), 0u);
}

TEST_F(InProcessLink, NoSelectedRowStillShowsFlexAnalysisTwice) {
  TApplication_FA link;
  // The two puts frame the loop over the rows and do not depend on it.
  OpenSelectedSpectra(FakeRows{{false, spectra.Add(u"a")}}, link);
  EXPECT_EQ(log.Calls(), (std::vector<LogLine>{{"Visible", "true"}, {"Visible", "true"}}));
}

// A list that loses rows while the click runs, as one that a running search refills can.
class ShrinkingRows final : public SpectrumRowView {
 public:
  explicit ShrinkingRows(std::vector<std::u16string> captions) : captions_(std::move(captions)) {}
  // The first caption read, the list is down to one row.
  int RowCount() const override {
    // Rows vanish only when the count is asked for again. Counts run 3, then 1 after the first
    // caption; a caller that kept the 3 would open all three rows and fail the test.
    if (read_) captions_.resize(1);
    return static_cast<int>(captions_.size());
  }
  bool Selected(int) const override { return true; }
  std::u16string_view Caption(int index) const override {
    read_ = true;
    // The view points into the list. Shrinking to one row leaves row 0 where it is, so its view
    // stays valid.
    return captions_.at(index);
  }

 private:
  mutable std::vector<std::u16string> captions_;
  mutable bool read_ = false;
};

TEST_F(InProcessLink, ReadsTheRowCountAnewBeforeEveryRow) {
  const std::u16string first = spectra.Add(u"1");
  TApplication_FA link;
  OpenSelectedSpectra(ShrinkingRows({first, spectra.Add(u"2"), spectra.Add(u"3")}), link);
  EXPECT_EQ(log.Arguments("Open"), (std::vector<std::string>{Spectra::Fid(first)}));
}

TEST_F(InProcessLink, TheFirstFailureStopsTheRowsWithTheServersDescription) {
  const std::u16string first = spectra.Add(u"1");
  // Only the path is made here, without Add, so the Open of this row fails.
  const std::u16string missing = spectra.Path(u"2/acqus");
  const std::u16string third = spectra.Add(u"3");
  TApplication_FA link;
  const std::u16string message = FailingOpenMessage([&] {
    OpenSelectedSpectra(FakeRows{{true, first}, {true, missing}, {true, third}}, link);
  });
  EXPECT_EQ(message, u"Cannot open '" + spectra.Path(u"2/fid") + u"': there is no such file");
  // The failure leaves the click as an exception, so neither the third row nor the closing put of
  // Visible appears.
  EXPECT_EQ(log.Calls(), (std::vector<LogLine>{{"Visible", "true"},
                                               {"Analyses", ""},
                                               {"Open", Spectra::Fid(first)},
                                               {"Analyses", ""},
                                               {"Open", Spectra::Fid(missing)}}));
  EXPECT_EQ(StandinAnalyses::Alive(), 0);

  // The link still works for the next click.
  OpenSelectedSpectra(FakeRows{{true, third}}, link);
  EXPECT_EQ(log.Arguments("Open").back(), Spectra::Fid(third));
}

TEST_F(InProcessLink, FailuresCarryTheDescriptionElseTheSystemTextElseTheCode) {
  const struct {
    const char* what;
    // The folder's name carries the request: the HRESULT in hex, and -nodesc to withhold the
    // description. So fail-80070005-nodesc yields a bare E_ACCESSDENIED.
    std::u16string folder;  // the failure that Open is asked for, or empty to fail get Analyses
    HRESULT analysesFailure;
    std::wstring analysesDescription;
    // Expected text. Trailing blanks, tabs and the full stop of a description are cut off, as the
    // locked analyses show.
    std::u16string message;
  } cases[] = {
      {"Open with a description", u"fail-80004005", S_OK, L"",
       u"Opening was refused on request: " + spectra.Path(u"fail-80004005/fid")},
      {"Open without one", u"fail-80070005-nodesc", S_OK, L"", SystemErrorText(E_ACCESSDENIED)},
      {"Open with an unknown code", u"fail-a0001234-nodesc", S_OK, L"", u"OLE-Fehler a0001234"},
      {"Analyses with a description", u"", E_FAIL, L"The analyses are locked.  \t",
       u"The analyses are locked"},
      {"Analyses without one", u"", E_OUTOFMEMORY, L"", SystemErrorText(E_OUTOFMEMORY)},
  };
  // One link serves all cases, so each failure must also leave it usable for the next.
  TApplication_FA link;
  for (const auto& failure : cases) {
    std::u16string message;
    if (failure.folder.empty()) {
      application->FailNextAnalyses(failure.analysesFailure, failure.analysesDescription);
      message = FailingOpenMessage([&] { link.Get_Analyses(); });
    } else {
      const std::u16string caption = spectra.Path(failure.folder + u"/acqus");
      message = FailingOpenMessage([&] { OpenSelectedSpectra(FakeRows{{true, caption}}, link); });
    }
    // Some expected texts come from SystemErrorText; were that empty, two empty strings would pass
    // the comparison below.
    EXPECT_FALSE(message.empty());
    EXPECT_EQ(message, failure.message) << failure.what;
  }
}

TEST_F(InProcessLink, ReconnectsOnceWhenTheServerHasGone) {
  TApplication_FA link;
  link.Set_Visible(VARIANT_TRUE);
  application->FailVisibleWith(RPC_E_DISCONNECTED);
  // The old registration has to go before the new one is made, so that a fresh lookup finds the
  // successor. The fixture still holds the old object, which lets its connections be counted
  // afterwards.
  Revoke(0);
  const ComPtr<StandinApplication> successor = Register();

  const std::u16string spectrum = spectra.Add(u"1");
  OpenSelectedSpectra(FakeRows{{true, spectrum}}, link);
  EXPECT_TRUE(successor->Visible());
  EXPECT_EQ(successor->Connections(), 1u);
  EXPECT_EQ(application->Connections(), 0u);
  EXPECT_EQ(log.Arguments("Open"), (std::vector<std::string>{Spectra::Fid(spectrum)}));
}

// No rows; reading the row count, which the click does after its first put, runs an action once.
class EmptyRowsThat final : public SpectrumRowView {
 public:
  explicit EmptyRowsThat(std::function<void()> action) : action_(std::move(action)) {}
  int RowCount() const override {
    // The action is emptied before it runs, so further calls of RowCount do nothing but return 0.
    if (action_) std::exchange(action_, nullptr)();
    return 0;
  }
  bool Selected(int) const override { return false; }
  std::u16string_view Caption(int) const override { return {}; }

 private:
  mutable std::function<void()> action_;
};

// Only the put that begins a click reconnects: a server gone during the click is left to the next.
TEST_F(InProcessLink, TheLastPutOfAClickDoesNotReconnect) {
  TApplication_FA link;
  ComPtr<StandinApplication> successor;
  // The server goes between the two puts, so the closing one meets RPC_E_DISCONNECTED. Nothing is
  // caught here: the click must end without an exception, still connected to the old object.
  OpenSelectedSpectra(EmptyRowsThat([&] {
                        application->FailVisibleWith(RPC_E_DISCONNECTED);
                        Revoke(0);
                        successor = Register();
                      }),
                      link);
  EXPECT_EQ(application->Connections(), 1u);
  EXPECT_EQ(successor->Connections(), 0u);
  EXPECT_FALSE(successor->Visible());
}

TEST_F(InProcessLink, KeepsItsConnectionWhenVisibleFailsOtherwise) {
  TApplication_FA link;
  link.Set_Visible(VARIANT_TRUE);
  // E_FAIL does not say that the server is gone. The other object is registered only so that a
  // wrong reconnect would show in its connections; the row must be opened through the old one.
  application->FailVisibleWith(E_FAIL);
  Revoke(0);
  const ComPtr<StandinApplication> other = Register();

  OpenSelectedSpectra(FakeRows{{true, spectra.Add(u"1")}}, link);
  EXPECT_EQ(application->Connections(), 1u);
  EXPECT_EQ(other->Connections(), 0u);
  EXPECT_EQ(log.Count("Open"), 1u);
}

}  // namespace
}  // namespace quillmere
