// The search text field of the real window: it takes a text of any length, and the search seeks all
// of it.
#include <windows.h>

#include <cstring>
#include <string>

#include "WindowTestSupport.h"

namespace quillmere {
namespace {

void PutOnClipboard(const std::wstring& text) {
  const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
  std::memcpy(GlobalLock(memory), text.c_str(), bytes);
  GlobalUnlock(memory);
  OpenClipboard(nullptr);
  EmptyClipboard();
  SetClipboardData(CF_UNICODETEXT, memory);
  CloseClipboard();
}

using SearchTextTest = MainFormTest;

TEST_F(SearchTextTest, APastedTextLongerThanTheEditDefaultIsKeptAndSoughtWhole) {
  // The platform's edit stops at 30,000 characters unless told otherwise.
  tree.Write(u"whole/acqus", Acqus(std::string(40000, 'q'), "2024-01-01", "1"));
  tree.Write(u"part/acqus", Acqus(std::string(30000, 'q') + " and no more", "2024-01-01", "1"));
  PutOnClipboard(std::wstring(40000, L'q'));
  SetWindowTextW(Form().edSearchText, L"");
  SetFocus(Form().edSearchText);
  SendMessageW(Form().edSearchText, WM_PASTE, 0, 0);
  EXPECT_EQ(GetWindowTextLengthW(Form().edSearchText), 40000);

  Form().SetStartDirectory(tree.Root());
  SendMessageW(Form().btnSearch, BM_CLICK, 0, 0);
  EXPECT_EQ(Captions(), (std::vector<std::u16string>{tree.Path(u"whole/acqus")}));
}

}  // namespace
}  // namespace quillmere
