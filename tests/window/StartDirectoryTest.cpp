// The start directory in the real main window: the remembered value read when the window is shown
// and written when it is closed (the program's own key in the test prefix, emptied before and
// after), a failed write shown in the error box without keeping the window open, and the field as
// the window makes it: looking like a normal field, refusing typed edits, following drops and the
// browser into the search root.
#include <windows.h>
#include <aclapi.h>
#include <commctrl.h>
#include <gtest/gtest.h>
#include <sddl.h>
#include <shlobj.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "Application.h"
#include "BrowserWatcher.h"
#include "GdiScopes.h"
#include "MainForm.h"
#include "TempTree.h"
#include "UniqueAny.h"
#include "WideText.h"
#include "WindowTestSupport.h"

namespace quillmere {
namespace {

constexpr wchar_t kKey[] = L"Software\\Quillmere";

// A drop of one path, as the shell hands it to the window that it was dropped on; the receiver frees it.
WPARAM DropOf(const std::u16string& path) {
  const std::u16string list = path + u'\0' + u'\0';
  HGLOBAL memory =
      GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + list.size() * sizeof(char16_t));
  auto* header = static_cast<DROPFILES*>(GlobalLock(memory));
  header->pFiles = sizeof(DROPFILES);
  header->fWide = TRUE;
  std::memcpy(header + 1, list.data(), list.size() * sizeof(char16_t));
  GlobalUnlock(memory);
  return reinterpret_cast<WPARAM>(memory);
}

class StartDirectoryTest : public ::testing::Test {
 protected:
  void SetUp() override { RegDeleteTreeW(HKEY_CURRENT_USER, kKey); }
  void TearDown() override {
    RegDeleteTreeW(HKEY_CURRENT_USER, kKey);
    EXPECT_TRUE(boxes_.Take().empty()) << "no other error box";
  }

  std::unique_ptr<TfrmMain> ShowForm() {
    auto form = std::make_unique<TfrmMain>(application_);
    form->Show(SW_SHOWNORMAL);
    return form;
  }

  // A close request as the close box makes it; returns whether the program would now end.
  bool Close(TfrmMain& form) {
    SendMessageW(form.Handle(), WM_CLOSE, 0, 0);
    return application_.Terminated();
  }

  static bool ReadStored(DWORD& kind, std::u16string& text) {
    wchar_t buffer[512] = {};
    DWORD size = sizeof buffer;
    if (RegGetValueW(HKEY_CURRENT_USER, kKey, L"LastPath", RRF_RT_ANY, &kind, buffer, &size) !=
        ERROR_SUCCESS) {
      return false;
    }
    text = FromWide(buffer);
    return true;
  }

  ErrorBoxWatcher boxes_;
  TApplication application_;
};

TEST_F(StartDirectoryTest, TheStartDirectoryIsRememberedAcrossRunsTheEmptyTextIncluded) {
  {
    auto first = ShowForm();
    EXPECT_EQ(first->JvDirectoryEdit.Text(), u"");
    EXPECT_EQ(first->JvSearchFiles1.RootDirectory, u"");
    first->SetStartDirectory(u"C:\\data\\");
    EXPECT_TRUE(Close(*first));
  }
  DWORD kind = 0;
  std::u16string stored;
  ASSERT_TRUE(ReadStored(kind, stored));
  EXPECT_EQ(kind, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(stored, u"C:\\data\\");

  auto second = ShowForm();
  EXPECT_EQ(second->JvDirectoryEdit.Text(), u"C:\\data\\") << "shown as stored, not checked against the disk";
  EXPECT_EQ(second->JvSearchFiles1.RootDirectory, u"C:\\data\\");
  second->SetStartDirectory(u"");
  EXPECT_TRUE(Close(*second));
  ASSERT_TRUE(ReadStored(kind, stored));
  EXPECT_EQ(stored, u"");
}

TEST_F(StartDirectoryTest, AStoredValueOfAnotherKindGivesAnEmptyFieldAndTheCloseReplacesIt) {
  const DWORD number = 7;
  ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, kKey, L"LastPath", REG_DWORD, &number, sizeof number),
            ERROR_SUCCESS);
  auto form = ShowForm();
  EXPECT_EQ(form->JvDirectoryEdit.Text(), u"");
  EXPECT_TRUE(Close(*form));
  DWORD kind = 0;
  std::u16string stored;
  ASSERT_TRUE(ReadStored(kind, stored));
  EXPECT_EQ(kind, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(stored, u"");
}

TEST_F(StartDirectoryTest, AFailedWriteIsShownAndTheWindowStillCloses) {
  ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, kKey, L"LastPath", REG_SZ, L"C:\\old", 14), ERROR_SUCCESS);
  {
    UniqueKey key;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kKey, 0, WRITE_DAC, key.Put()), ERROR_SUCCESS);
    UniqueLocal readOnly;
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:(A;;KR;;;WD)", SDDL_REVISION_1,
                                                                     readOnly.Put(), nullptr));
    ASSERT_EQ(RegSetKeySecurity(key.Get(), DACL_SECURITY_INFORMATION, readOnly.Get()), ERROR_SUCCESS);
  }

  auto form = ShowForm();
  EXPECT_EQ(form->JvDirectoryEdit.Text(), u"C:\\old");
  form->SetStartDirectory(u"C:\\new");
  EXPECT_TRUE(Close(*form)) << "a registry that cannot be written must not keep the window open";
  const auto seen = boxes_.Take();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].Text, u"Unable to open key \"HKEY_CURRENT_USER\\Software\\Quillmere\" for write.");
  EXPECT_EQ(seen[0].Owner, form->Handle());
}

// A folder dropped onto the field while a search runs is the next search's root, not this one's.
TEST_F(StartDirectoryTest, ADropInTheSearchsFirstPumpLeavesTheRunningSearchOnItsRoot) {
  quillmere::TempTree tree;
  tree.Write(u"clicked/a/acqus", Acqus("clicked", "2024-01-01", "1"));
  tree.Write(u"dropped/b/acqus", Acqus("dropped", "2024-01-01", "1"));
  auto form = ShowForm();
  form->SetStartDirectory(tree.Path(u"clicked"));
  SetWindowTextW(form->edSearchText, L"##TITLE");
  AtNextPump atNextPump;
  atNextPump.Queue(
      [&] { SendMessageW(form->JvDirectoryEdit.Handle(), WM_DROPFILES, DropOf(tree.Path(u"dropped")), 0); });
  SendMessageW(form->btnSearch, BM_CLICK, 0, 0);
  EXPECT_EQ(form->JvDirectoryEdit.Text(), tree.Path(u"dropped"));
  EXPECT_EQ(form->JvSearchFiles1.RootDirectory, tree.Path(u"dropped"));
  ASSERT_EQ(ListView_GetItemCount(form->JvListView1.Handle()), 1);
  EXPECT_EQ(form->JvListView1.Caption(0), tree.Path(u"clicked/a/acqus"));
}

// The field in a window shown from an empty registry. No error box watcher here: it would answer the
// folder browser too, which is a dialog of the same kind.
class StartDirectoryFieldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegDeleteTreeW(HKEY_CURRENT_USER, kKey);
    form_ = std::make_unique<TfrmMain>(application_);
    form_->Show(SW_SHOWNORMAL);
    field_ = form_->JvDirectoryEdit.Handle();
  }
  void TearDown() override { RegDeleteTreeW(HKEY_CURRENT_USER, kKey); }

  TApplication application_;
  std::unique_ptr<TfrmMain> form_;
  HWND field_ = nullptr;
};

std::u16string ClipboardAfter(TApplication& application) {
  application.ProcessMessages();
  return ClipboardText();
}

TEST_F(StartDirectoryFieldTest, LooksLikeANormalFieldAndRefusesEveryEdit) {
  form_->SetStartDirectory(u"C:\\data\\run1");
  SetForegroundWindow(form_->Handle());
  SetFocus(field_);
  application_.ProcessMessages();

  const COLORREF background = GetPixel(ScopedGetDC(field_).Get(), 2, 2);
  EXPECT_EQ(background, GetSysColor(COLOR_WINDOW))
      << "enabled, not typable, and not drawn like a disabled field";

  const std::vector<std::initializer_list<WORD>> edits = {
      {'X'},
      {VK_BACK},
      {VK_DELETE},
      {VK_SHIFT, VK_DELETE},
      {VK_CONTROL, 'X'},
      {VK_CONTROL, 'V'},
      {VK_SHIFT, VK_INSERT},
      {VK_CONTROL, 'Z'},
  };
  for (const auto& keys : edits) {
    SendMessageW(field_, EM_SETSEL, 0, -1);
    PressKeys(keys);
    application_.ProcessMessages();
    EXPECT_EQ(form_->JvDirectoryEdit.Text(), u"C:\\data\\run1") << "key " << *keys.begin();
  }
  for (UINT message : {WM_PASTE, WM_CUT, WM_CLEAR, WM_UNDO}) SendMessageW(field_, message, 0, 0);
  EXPECT_EQ(form_->JvDirectoryEdit.Text(), u"C:\\data\\run1");
  EXPECT_EQ(form_->JvSearchFiles1.RootDirectory, u"C:\\data\\run1");

  SendMessageW(field_, EM_SETSEL, 3, 7);
  PressKeys({VK_CONTROL, 'C'});
  EXPECT_EQ(ClipboardAfter(application_), u"data");
}

TEST_F(StartDirectoryFieldTest, DropsAndTheBrowserSetTheSearchRoot) {
  const quillmere::TempTree tree;
  tree.Write(u"run1/acqus", "");
  const std::u16string run1 = tree.Path(u"run1");

  PostMessageW(field_, WM_DROPFILES, DropOf(run1 + u"\\acqus"), 0);
  application_.ProcessMessages();
  EXPECT_EQ(form_->JvDirectoryEdit.Text(), run1);
  EXPECT_EQ(form_->JvSearchFiles1.RootDirectory, run1);

  // With the field empty the browser starts at the initial folder; OK there chooses it, through
  // JvDirectoryEditAfterDialog into the search root.
  EXPECT_EQ(form_->JvDirectoryEdit.InitialDir(), u"D:\\");
  form_->SetStartDirectory(u"");
  form_->JvDirectoryEdit.SetInitialDir(run1);
  BrowserWatcher watcher(form_->Handle(), {.startsAt = u"run1"});
  // Alt+Down from the keyboard, through the application's own message loop.
  SetForegroundWindow(form_->Handle());
  SetFocus(field_);
  PressKeys({VK_MENU, VK_DOWN});
  application_.ProcessMessages();
  ASSERT_TRUE(watcher.Finish().found);
  EXPECT_EQ(form_->JvDirectoryEdit.Text(), run1);
  EXPECT_EQ(form_->JvSearchFiles1.RootDirectory, run1);
  EXPECT_EQ(GetFocus(), field_);
}

// The field's pixels left of its folder button, as it paints itself now.
std::vector<COLORREF> FieldPixels(HWND field, HWND button) {
  RedrawWindow(field, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  RECT client;
  RECT buttonBounds;
  GetClientRect(field, &client);
  GetWindowRect(button, &buttonBounds);
  MapWindowPoints(nullptr, field, reinterpret_cast<POINT*>(&buttonBounds), 2);
  const ScopedGetDC dc(field);
  std::vector<COLORREF> pixels;
  for (int y = 0; y < client.bottom; ++y) {
    for (int x = 0; x < buttonBounds.left; ++x) pixels.push_back(GetPixel(dc.Get(), x, y));
  }
  return pixels;
}

// Wine's edit draws a long text blank once it has lost the focus, unless it keeps drawing the
// selection; a selection made while it had the focus is still not shown after it has lost it.
TEST_F(StartDirectoryFieldTest, ALongStartDirectoryStaysVisibleWithoutTheFocusAndShowsNoSelection) {
  for (const size_t length : {100u, 700u, 32000u}) {
    std::u16string path = u"C:\\data";
    while (path.size() < length) path += u"\\run1";
    path.resize(length);
    form_->SetStartDirectory(path);
    SetForegroundWindow(form_->Handle());
    SetFocus(field_);
    SendMessageW(field_, EM_SETSEL, 0, -1);
    application_.ProcessMessages();
    SetFocus(form_->btnSearch);
    application_.ProcessMessages();

    const std::vector<COLORREF> pixels = FieldPixels(field_, form_->JvDirectoryEdit.Button());
    const auto text = std::count(pixels.begin(), pixels.end(), GetSysColor(COLOR_WINDOWTEXT));
    const auto highlight = std::count(pixels.begin(), pixels.end(), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_GT(text, 20) << length << " characters";
    EXPECT_EQ(highlight, 0) << length << " characters";
    EXPECT_EQ(form_->JvDirectoryEdit.Text(), path);
  }
}

}  // namespace
}  // namespace quillmere
