// The texts of the link's failures: the system's text for a code, else "OLE-Fehler" and the code, and
// a class identifier in braces.
#include <windows.h>
#include <gtest/gtest.h>

#include "FlexAnalysis_TLB.h"
#include "OleError.h"
#include "SystemErrorText.h"

namespace quillmere {
namespace {

// A code that no system knows a text for.
constexpr HRESULT kCodeWithoutText = static_cast<HRESULT>(0xA0001234);

TEST(OleErrorTexts, FallBackToTheCode) {
  ASSERT_TRUE(SystemErrorText(kCodeWithoutText).empty());
  EXPECT_EQ(OleErrorText(kCodeWithoutText), u"OLE-Fehler a0001234");
  EXPECT_EQ(OleErrorText(E_FAIL), SystemErrorText(E_FAIL));
  EXPECT_FALSE(SystemErrorText(E_FAIL).empty());
  EXPECT_EQ(GuidText(CLSID_App), u"{E78B7538-5C91-4267-9593-4BDC559B0AA5}");
}

}  // namespace
}  // namespace quillmere
