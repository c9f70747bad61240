// The start directory field under Wine: its two rules as plain functions, drops through a real
// WM_DROPFILES, its button, and the shell's folder browser answered from a watcher thread the way a
// user would answer it (OK or Cancel, after a click in its tree or not).
#include <windows.h>
#include <gtest/gtest.h>
#include <shlobj.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "BrowserWatcher.h"
#include "DirectoryEdit.h"
#include "GdiScopes.h"
#include "MessagePump.h"
#include "TempTree.h"
#include "UniqueAny.h"
#include "WideText.h"
#include "WindowTestSupport.h"

namespace quillmere {
namespace {

namespace fs = std::filesystem;

TEST(StartingFolderTest, FieldTextThenInitialFolderThenRoot) {
  const std::set<std::u16string> directories = {u"D:\\", u"C:\\data"};
  const auto isDirectory = [&](const std::u16string& path) { return directories.count(path) > 0; };
  struct Case {
    std::u16string fieldText, initialFolder, expected;
  };
  const Case cases[] = {
      {u"", u"D:\\", u"D:\\"},       {u"C:\\data", u"D:\\", u"C:\\data"}, {u"", u"", u"\\"},
      {u"C:\\gone", u"D:\\", u"\\"}, {u"", u"E:\\missing", u"\\"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StartingFolder(c.fieldText, c.initialFolder, isDirectory), c.expected)
        << "field '" << fs::path(c.fieldText).string() << "' initial '" << fs::path(c.initialFolder).string()
        << "'";
  }
}

TEST(DroppedFolderTest, FileGivesItsFolderAndOneTrailingDelimiterGoes) {
  struct Case {
    std::u16string dropped;
    bool isFile;
    std::u16string expected;
  };
  const Case cases[] = {
      {u"D:\\data\\run1\\acqus", true, u"D:\\data\\run1"},
      {u"D:\\data\\run1", false, u"D:\\data\\run1"},
      {u"D:\\data\\run1\\", false, u"D:\\data\\run1"},
      {u"D:\\data\\run1\\\\", false, u"D:\\data\\run1\\"},
      {u"\\\\server\\share\\acqus", true, u"\\\\server\\share"},
      {u"D:\\gone\\acqus", false, u"D:\\gone\\acqus"},
      // A drive root keeps its delimiter: "D:" would be drive D's current directory.
      {u"D:\\acqus", true, u"D:\\"},
      {u"D:\\", false, u"D:\\"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DroppedFolder(c.dropped, c.isFile), c.expected) << fs::path(c.dropped).string();
  }
}

// A folder tree of its own below the temporary folder: <root>\run1\acqus, <root>\run2. Each folder
// is listed once when it is made, so that its last access, which only the first listing after a
// change renews, stays as the browser reads it: a test that stales it does so on purpose.
class TempFolders {
 public:
  TempFolders() {
    tree_.MakeFolder(u"run1");
    tree_.MakeFolder(u"run2");
    tree_.Write(u"run1/acqus", "");
    for (const char16_t* folder : {u"", u"run1", u"run2"}) {
      WIN32_FIND_DATAW found;
      const UniqueFindHandle listing(FindFirstFileW(AsWide(tree_.Path(folder) + u"\\*"), &found));
    }
  }
  std::u16string Path(std::u16string_view relative) const { return tree_.Path(relative); }
  std::u16string MakeFolder(std::u16string_view relative) const { return tree_.MakeFolder(relative); }

 private:
  quillmere::TempTree tree_;
};

// Sets a folder's last access an hour back, behind its last change: its next listing renews it, as
// every folder's first listing in a fresh prefix does.
void MakeAccessTimeStale(const std::u16string& folder) {
  const UniqueKernelHandle handle(CreateFileW(AsWide(folder), FILE_WRITE_ATTRIBUTES,
                                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  ASSERT_TRUE(handle);
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  ULARGE_INTEGER time{{now.dwLowDateTime, now.dwHighDateTime}};
  time.QuadPart -= 36'000'000'000ULL;  // an hour in 100-ns units
  const FILETIME hourAgo{time.LowPart, time.HighPart};
  ASSERT_TRUE(SetFileTime(handle.Get(), nullptr, &hourAgo, nullptr));
}

// An EDIT as the main window creates the field, taken over by the field, on a shown top-level window.
// The window is shared by all tests because Wine takes seconds to destroy a shown top-level window.
class DirectoryEditTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    form_ = CreateWindowExW(0, L"STATIC", L"Start directory test", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100,
                            500, 120, nullptr, nullptr, nullptr, nullptr);
  }
  static void TearDownTestSuite() { DestroyWindow(form_); }

  void SetUp() override {
    ASSERT_TRUE(form_);
    edit_ = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"",
                            WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL | ES_READONLY, 24, 24, 409,
                            21, form_, nullptr, nullptr, nullptr);
    ASSERT_TRUE(edit_);
    field_.Attach(edit_, 96);
    field_.SetDialogText(u"Select Start Directory for Spectrum Search");
    field_.SetInitialDir(u"D:\\");
    field_.SetOnChange([this](TJvDirectoryEdit& sender) {
      searchRoot_ = sender.Text();
      ++changes_;
    });
    field_.SetOnAfterDialog([this](TJvDirectoryEdit&, std::u16string& name, bool& accepted) {
      afterDialog_.push_back({name, accepted, GetFocus() == edit_});
    });
    field_.SetOnFailure([this](const std::exception_ptr&) { ++failures_; });
  }
  void TearDown() override { DestroyWindow(edit_); }

  void Drop(const std::vector<std::u16string>& paths) {
    std::u16string list;
    for (const auto& path : paths) list += path + u'\0';
    list += u'\0';
    const size_t bytes = sizeof(DROPFILES) + list.size() * sizeof(char16_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
    auto* header = static_cast<DROPFILES*>(GlobalLock(memory));
    header->pFiles = sizeof(DROPFILES);
    header->fWide = TRUE;
    std::memcpy(reinterpret_cast<BYTE*>(header) + sizeof(DROPFILES), list.data(),
                list.size() * sizeof(char16_t));
    GlobalUnlock(memory);
    // The field frees the drop, as a drop's receiver must.
    SendMessageW(edit_, WM_DROPFILES, reinterpret_cast<WPARAM>(memory), 0);
  }

  struct AfterDialogCall {
    std::u16string name;
    bool accepted;
    bool fieldHadFocus;
  };

  static inline HWND form_ = nullptr;
  HWND edit_ = nullptr;
  TJvDirectoryEdit field_;
  std::u16string searchRoot_;
  int changes_ = 0;
  int failures_ = 0;
  std::vector<AfterDialogCall> afterDialog_;
  TempFolders folders_;
};

TEST_F(DirectoryEditTest, DropTakesTheFirstItemAndTheSearchRootFollows) {
  struct Case {
    const char* what;
    std::vector<std::u16string> dropped;
    std::u16string expected;
  };
  const Case cases[] = {
      {"a file gives its folder", {folders_.Path(u"run1/acqus")}, folders_.Path(u"run1")},
      {"a folder", {folders_.Path(u"run2")}, folders_.Path(u"run2")},
      {"a folder with a trailing delimiter", {folders_.Path(u"run2") + u"\\"}, folders_.Path(u"run2")},
      {"several items: the first", {folders_.Path(u"run1"), folders_.Path(u"run2")}, folders_.Path(u"run1")},
      {"a path that does not exist", {u"C:\\no\\such\\place"}, u"C:\\no\\such\\place"},
  };
  for (const Case& c : cases) {
    field_.SetText(u"before");
    Drop(c.dropped);
    EXPECT_EQ(field_.Text(), c.expected) << c.what;
    EXPECT_EQ(searchRoot_, c.expected) << c.what;
  }
  EXPECT_EQ(failures_, 0);
}

TEST_F(DirectoryEditTest, ButtonSitsInsideTheFieldsRightEndAndFollowsItsEnabledState) {
  RECT field;
  RECT button;
  RECT client;
  GetWindowRect(edit_, &field);
  GetWindowRect(field_.Button(), &button);
  GetClientRect(edit_, &client);
  MapWindowPoints(edit_, nullptr, reinterpret_cast<POINT*>(&client), 2);
  EXPECT_EQ(button.right - button.left, 21);
  EXPECT_EQ(button.right, client.right);
  EXPECT_GE(button.left, field.left);
  EXPECT_LE(button.right, field.right);
  EXPECT_EQ(HIWORD(SendMessageW(edit_, EM_GETMARGINS, 0, 0)), 21) << "text must not run under the button";
  // Some of the button's middle is drawn in another colour than the button's face: the folder.
  UpdateWindow(form_);
  const ScopedGetDC dc(field_.Button());
  const int width = button.right - button.left;
  const int height = button.bottom - button.top;
  int picture = 0;
  for (int x = width / 2 - 4; x <= width / 2 + 4; ++x) {
    for (int y = height / 2 - 4; y <= height / 2 + 4; ++y) {
      if (GetPixel(dc.Get(), x, y) != GetSysColor(COLOR_BTNFACE)) ++picture;
    }
  }
  EXPECT_GT(picture, 20) << "the button shows a folder";

  EnableWindow(edit_, FALSE);
  EXPECT_FALSE(IsWindowEnabled(field_.Button()));
  EnableWindow(edit_, TRUE);
  EXPECT_TRUE(IsWindowEnabled(field_.Button()));
}

TEST_F(DirectoryEditTest, AcceptingTheStartingFolderKeepsItAndMakesItTheInitialFolder) {
  // An empty field starts at the initial folder; the field's text starts there otherwise.
  field_.SetInitialDir(folders_.Path(u"run2"));
  BrowserWatcher fromInitial(form_, {.startsAt = u"run2"});
  field_.Browse();
  ASSERT_TRUE(fromInitial.Finish().found);
  EXPECT_EQ(field_.Text(), folders_.Path(u"run2"));

  field_.SetText(folders_.Path(u"run1"));
  BrowserWatcher fromField(form_, {.startsAt = u"run1"});
  field_.Browse();
  ASSERT_TRUE(fromField.Finish().found);
  ASSERT_EQ(afterDialog_.size(), 2u);
  EXPECT_EQ(afterDialog_[1].name, folders_.Path(u"run1"));
  EXPECT_TRUE(afterDialog_[1].accepted);
  EXPECT_TRUE(afterDialog_[1].fieldHadFocus) << "focus returns to the field before the handler runs";
  EXPECT_EQ(field_.Text(), folders_.Path(u"run1"));
  EXPECT_EQ(searchRoot_, folders_.Path(u"run1"));
  EXPECT_EQ(field_.InitialDir(), folders_.Path(u"run1"));
}

// Wine's browser cannot select a folder whose path is longer than MAX_PATH and stops at Desktop: OK
// keeps the field's folder, so that the next search does not walk the Desktop; a folder the user
// then picks is taken as ever.
TEST_F(DirectoryEditTest, OkKeepsAFolderThatTheBrowserCannotSelect) {
  std::u16string relative = u"run1";
  while (folders_.Path(relative).size() < 495) relative += u"/" + std::u16string(40, u'd');
  const std::u16string deep = folders_.MakeFolder(relative);
  ASSERT_GT(deep.size(), 495u);
  field_.SetText(deep);
  BrowserWatcher keep(form_, {});
  field_.Browse();
  ASSERT_TRUE(keep.Finish().found);
  EXPECT_EQ(field_.Text(), deep);
  EXPECT_EQ(searchRoot_, deep);

  BrowserWatcher other(form_, {.select = folders_.Path(u"run2")});
  field_.Browse();
  ASSERT_TRUE(other.Finish().found);
  EXPECT_EQ(field_.Text(), folders_.Path(u"run2"));
}

// The user's pick is the tree's item: a folder whose last access its own listing renews (the first
// listing after a change), which Wine's browser refuses to select by its path, is taken all the same
// when it is clicked.
TEST_F(DirectoryEditTest, AcceptingAFolderClickedInTheTreeOrADriveRoot) {
  struct Case {
    BrowserAnswer pick;
    std::u16string expected;
  };
  const Case cases[] = {
      {{.startsAt = u"run1", .click = u"run2"}, folders_.Path(u"run2")},
      {{.startsAt = u"run1", .select = u"C:\\"}, u"C:\\"},
  };
  for (const Case& c : cases) {
    field_.SetText(folders_.Path(u"run1"));
    MakeAccessTimeStale(folders_.Path(u"run2"));
    BrowserWatcher watcher(form_, c.pick);
    field_.Browse();
    const BrowserSeen seen = watcher.Finish();
    ASSERT_TRUE(seen.found);
    EXPECT_EQ(seen.openedAt, u"run1");
    if (c.pick.click) {
      EXPECT_TRUE(seen.picked);
    }
    EXPECT_EQ(field_.Text(), c.expected);
    EXPECT_EQ(searchRoot_, c.expected);
    EXPECT_EQ(field_.InitialDir(), c.expected);
    EXPECT_EQ(afterDialog_.back().name, c.expected);
  }
}

// Counts the selection requests that folder browsers on this thread receive.
class SelectionRequests {
 public:
  SelectionRequests() : hook_(SetWindowsHookExW(WH_CALLWNDPROC, Count, nullptr, GetCurrentThreadId())) {
    count_ = 0;
  }
  SelectionRequests(const SelectionRequests&) = delete;
  SelectionRequests& operator=(const SelectionRequests&) = delete;
  ~SelectionRequests() { UnhookWindowsHookEx(hook_); }
  int Received() const { return count_; }

 private:
  static LRESULT CALLBACK Count(int code, WPARAM wParam, LPARAM lParam) {
    const auto& call = *reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && (call.message == BFFM_SETSELECTIONW || call.message == BFFM_SETSELECTIONA)) {
      ++count_;
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
  }

  static inline int count_ = 0;
  HHOOK hook_;
};

// Wine's browser compares the shell's items of the folders on the way, their access times included,
// with the items that its tree has read; a folder whose access time the opening renews makes it
// refuse the selection, and a retry cannot mend a tree that read the older time. The starting folder
// is taken at the first request.
TEST_F(DirectoryEditTest, TheStartingFolderIsTakenAtOnceWhenTheOpeningRenewsAccessTimesOnTheWay) {
  const std::u16string run1 = folders_.Path(u"run1");
  MakeAccessTimeStale(folders_.Path(u""));
  MakeAccessTimeStale(run1);
  field_.SetText(run1);
  const SelectionRequests requests;
  BrowserWatcher watcher(form_, {.startsAt = u"run1"});
  field_.Browse();
  ASSERT_TRUE(watcher.Finish().found);
  EXPECT_EQ(requests.Received(), 1);
  EXPECT_EQ(field_.Text(), run1);
}

TEST_F(DirectoryEditTest, BrowserIsModalCentredAndCancelChangesNothing) {
  field_.SetText(folders_.Path(u"run1"));
  const int changesBefore = changes_;
  BrowserWatcher watcher(form_, {.startsAt = u"run1", .click = u"run2", .accept = false});
  field_.Browse();
  const BrowserSeen seen = watcher.Finish();
  ASSERT_TRUE(seen.found);
  EXPECT_TRUE(seen.showsInstruction);
  EXPECT_TRUE(seen.ownerDisabled) << "the browser is modal to the window";
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromWindow(form_, MONITOR_DEFAULTTONEAREST), &monitor);
  EXPECT_NEAR(seen.centre.x, (monitor.rcWork.left + monitor.rcWork.right) / 2, 1);
  EXPECT_NEAR(seen.centre.y, (monitor.rcWork.top + monitor.rcWork.bottom) / 2, 1);

  ASSERT_EQ(afterDialog_.size(), 1u);
  EXPECT_FALSE(afterDialog_[0].accepted);
  EXPECT_EQ(field_.Text(), folders_.Path(u"run1"));
  EXPECT_EQ(searchRoot_, folders_.Path(u"run1"));
  EXPECT_EQ(changes_, changesBefore);
  EXPECT_EQ(field_.InitialDir(), u"D:\\");
}

TEST_F(DirectoryEditTest, PlaceWithoutAFileSystemPathGivesItsParsingNameAndKeepsTheInitialFolder) {
  UniqueCoTaskMem<PIDLIST_ABSOLUTE> computer;
  ASSERT_HRESULT_SUCCEEDED(SHGetKnownFolderIDList(FOLDERID_ComputerFolder, 0, nullptr, computer.Put()));
  BrowserWatcher watcher(form_, {.selectItem = computer.Get()});
  field_.Browse();
  ASSERT_TRUE(watcher.Finish().found);
  EXPECT_EQ(
      CompareStringOrdinal(AsWide(field_.Text()), -1, L"::{20D04FE0-3AEA-1069-A2D8-08002B30309D}", -1, TRUE),
      CSTR_EQUAL)
      << fs::path(field_.Text()).string();
  EXPECT_EQ(searchRoot_, field_.Text());
  EXPECT_EQ(field_.InitialDir(), u"D:\\");
}

// Presses a chord and lets the field handle it.
void PressChord(std::initializer_list<WORD> chord) {
  PressKeys(chord);
  PumpPending();
}

TEST_F(DirectoryEditTest, TheButtonAndExactlyAltDownOpenTheBrowser) {
  field_.SetText(folders_.Path(u"run1"));
  BrowserWatcher byButton(form_, {.startsAt = u"run1", .accept = false});
  SendMessageW(field_.Button(), BM_CLICK, 0, 0);
  EXPECT_TRUE(byButton.Finish().found);

  struct Case {
    const char* keys;
    std::initializer_list<WORD> chord;
    bool opens;
  };
  const Case cases[] = {
      {"Alt+Down", {VK_MENU, VK_DOWN}, true},
      {"Shift+Alt+Down", {VK_SHIFT, VK_MENU, VK_DOWN}, false},
      {"Ctrl+Alt+Down", {VK_CONTROL, VK_MENU, VK_DOWN}, false},
      {"Down", {VK_DOWN}, false},
  };
  for (const Case& c : cases) {
    SetForegroundWindow(form_);
    SetFocus(edit_);
    BrowserWatcher byKey(form_, {.startsAt = u"run1", .accept = false});
    PressChord(c.chord);
    EXPECT_EQ(byKey.Finish().found, c.opens) << c.keys;
  }
  EXPECT_EQ(afterDialog_.size(), 2u);
}

}  // namespace
}  // namespace quillmere
