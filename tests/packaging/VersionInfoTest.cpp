// The version resources of the shipped programs, read back the way Explorer's Properties read them:
// GetFileVersionInfoW on the built file, the fixed part and the strings of its one translation.
#include <windows.h>
// The version API builds on windows.h.
#include <gtest/gtest.h>
#include <winver.h>

#include <string>
#include <vector>

namespace {

struct Program {
  const wchar_t* path;
  const wchar_t* description;
  const wchar_t* originalFilename;
};

// Both programs a user gets; the version number is the project's one number from CMake.
const Program kPrograms[] = {
    {QUILLMERE_EXE, L"Quillmere", L"Quillmere.exe"},
    {QUILLMERE_FIND_EXE, L"Quillmere command-line search", L"quillmere-find.exe"},
};
constexpr wchar_t kVersion[] = QUILLMERE_EXPECTED_VERSION;
constexpr WORD kMajor = QUILLMERE_EXPECTED_MAJOR, kMinor = QUILLMERE_EXPECTED_MINOR,
               kPatch = QUILLMERE_EXPECTED_PATCH;

// Holds one file's whole version resource. VerQueryValueW hands out pointers into data_, so what
// Fixed returns is valid only while the block lives; the string methods return copies. Check
// Present before querying.
class VersionBlock {
 public:
  explicit VersionBlock(const wchar_t* path) {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path, &ignored);
    // Size 0 means the file has no version resource or could not be read; data_ then stays empty
    // and Present is false.
    if (size == 0) return;
    data_.resize(size);
    // Without the clear, a failed read would leave a zero-filled buffer that Present takes for a
    // resource.
    if (!GetFileVersionInfoW(path, 0, size, data_.data())) data_.clear();
  }
  bool Present() const { return !data_.empty(); }

  const VS_FIXEDFILEINFO* Fixed() const {
    void* value = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(data_.data(), L"\\", &value, &length) || length < sizeof(VS_FIXEDFILEINFO))
      return nullptr;
    return static_cast<const VS_FIXEDFILEINFO*>(value);
  }

  // The translation Explorer shows: the first one listed.
  std::wstring Translation() const {
    void* value = nullptr;
    UINT length = 0;
    // The length is in bytes: 4 is one pair of WORDs, language then code page.
    if (!VerQueryValueW(data_.data(), L"\\VarFileInfo\\Translation", &value, &length) || length < 4)
      return {};
    const WORD* pair = static_cast<const WORD*>(value);
    // Eight hex digits and the terminating null.
    wchar_t text[9];
    swprintf(text, 9, L"%04x%04x", pair[0], pair[1]);
    return text;
  }

  std::wstring String(const std::wstring& name) const {
    // Strings are filed under their translation, as in \StringFileInfo\040904b0\FileVersion.
    const std::wstring query = L"\\StringFileInfo\\" + Translation() + L"\\" + name;
    void* value = nullptr;
    UINT length = 0;
    // The placeholder makes an absent string show up as a readable mismatch in the expectations.
    if (!VerQueryValueW(data_.data(), query.c_str(), &value, &length) || length == 0) return L"<missing>";
    return static_cast<const wchar_t*>(value);
  }

 private:
  std::vector<BYTE> data_;
};

TEST(VersionInfoTest, EveryProgramCarriesTheProjectVersionAndItsNames) {
  for (const Program& program : kPrograms) {
    SCOPED_TRACE(testing::Message() << "program " << testing::PrintToString(std::wstring(program.path)));
    const VersionBlock block(program.path);
    // A fatal assertion, since the queries below need a loaded block; it ends the whole test, so
    // later programs go unchecked.
    ASSERT_TRUE(block.Present()) << "no version resource";

    const VS_FIXEDFILEINFO* fixed = block.Fixed();
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    // MAKELONG takes the low word first, so the major number lands in the high word: version 1.2.3
    // gives 0x00010002 here and 0x00030000 in the LS half, whose low word is 0.
    EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(kMinor, kMajor));
    EXPECT_EQ(fixed->dwFileVersionLS, MAKELONG(0, kPatch));
    EXPECT_EQ(fixed->dwProductVersionMS, MAKELONG(kMinor, kMajor));
    EXPECT_EQ(fixed->dwProductVersionLS, MAKELONG(0, kPatch));
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));

    // US English (0x0409) with the Unicode code page (0x04b0, 1200).
    EXPECT_EQ(block.Translation(), L"040904b0");
    EXPECT_EQ(block.String(L"FileVersion"), kVersion);
    EXPECT_EQ(block.String(L"ProductVersion"), kVersion);
    EXPECT_EQ(block.String(L"ProductName"), L"Quillmere");
    EXPECT_EQ(block.String(L"FileDescription"), program.description);
    EXPECT_EQ(block.String(L"OriginalFilename"), program.originalFilename);
    EXPECT_EQ(block.String(L"LegalCopyright"), L"Copyright (C) 2026 the Quillmere developers");
  }
}

}  // namespace
