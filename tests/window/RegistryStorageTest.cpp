// The settings storage against the real registry of the test prefix. Every test works below a key
// of its own under HKEY_CURRENT_USER and deletes it afterwards, so the program's own key and other
// test runs are never touched.
#include <windows.h>
#include <aclapi.h>
#include <gtest/gtest.h>
#include <sddl.h>

#include <string>
#include <vector>

#include "RegistryStorage.h"
#include "UniqueAny.h"
#include "WideText.h"

namespace quillmere {
namespace {

// The length is counted in bytes, and the terminator comes from c_str(), which has a zero unit
// behind the text. Bytes(u"x", true) gives 4 bytes, with false 2. Zeros inside the text are kept
// because size() counts them.
std::vector<BYTE> Bytes(const std::u16string& text, bool terminated) {
  const auto* begin = reinterpret_cast<const BYTE*>(text.c_str());
  return {begin, begin + (text.size() + (terminated ? 1 : 0)) * sizeof(char16_t)};
}

class RegistryStorageTest : public ::testing::Test {
 protected:
  // Tests in one process share base_, so each clears it before it starts as well as after.
  void SetUp() override { DeleteBase(); }
  void TearDown() override { DeleteBase(); }

  void DeleteBase() {
    // The results of both deletions are ignored, since before a test there is usually nothing to
    // delete.
    RegDeleteTreeW(HKEY_CURRENT_USER, AsWide(base_));
    // Goes only once no other run has a key below it.
    RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\QuillmereTest");
  }

  // Stores data as it stands. The registry adds a terminating zero to string data whose next code
  // unit in memory is zero, so the bytes of after lie behind the data in memory but are not stored.
  void PutRaw(const std::u16string& key, DWORD kind, const std::vector<BYTE>& data,
              const std::vector<BYTE>& after = {}) {
    std::vector<BYTE> memory = data;
    memory.insert(memory.end(), after.begin(), after.end());
    // RegSetKeyValueW creates the key if it is missing, so a test needs no step of its own for
    // that. A failed ASSERT_EQ leaves only this helper; the calling test runs on.
    ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, AsWide(key), L"LastPath", kind, memory.data(),
                              static_cast<DWORD>(data.size())),
              ERROR_SUCCESS);
  }

  // The value's bytes as stored: RegQueryValueExW, since RegGetValueW may add a terminator.
  bool GetRaw(const std::u16string& key, DWORD& kind, std::vector<BYTE>& data) {
    UniqueKey opened;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, AsWide(key), 0, KEY_QUERY_VALUE, opened.Put()) != ERROR_SUCCESS) {
      return false;
    }
    DWORD size = 0;
    // Without a buffer the call reports just the kind and the size in bytes, which sizes the
    // vector for the second call.
    if (RegQueryValueExW(opened.Get(), L"LastPath", nullptr, &kind, nullptr, &size) != ERROR_SUCCESS) {
      return false;
    }
    data.resize(size);
    // The second call sets size again, and the comparison turns down a value whose length changed
    // in between. A value without data gives true and an empty vector.
    return RegQueryValueExW(opened.Get(), L"LastPath", nullptr, &kind, data.data(), &size) == ERROR_SUCCESS &&
           size == data.size();
  }

  // The process id keeps test runs that are active at the same time apart. base_ must stay
  // declared before key_, whose initializer reads it.
  const std::u16string base_ =
      u"Software\\QuillmereTest\\RegistryStorage-" + FromWide(std::to_wstring(GetCurrentProcessId()));
  const std::u16string key_ = base_ + u"\\Software\\Quillmere";
};

TEST_F(RegistryStorageTest, MissingKeyOrValueGivesTheDefault) {
  // The storage is built while its key does not exist, so the first read covers the missing key
  // and the second a missing value in an existing key.
  const TJvAppRegistryStorage storage(key_);
  EXPECT_EQ(storage.ReadString(u"LastPath", u"fallback"), u"fallback");
  PutRaw(key_, REG_SZ, Bytes(u"x", true));
  EXPECT_EQ(storage.ReadString(u"NoSuchValue", u"fallback"), u"fallback");
}

TEST_F(RegistryStorageTest, ReadsTheTextKindsAndRefusesTheOthers) {
  struct Case {
    const char* what;
    DWORD kind;
    std::vector<BYTE> data;
    std::u16string expected;
    std::vector<BYTE> after = {};  // in memory behind the data, not stored
  };
  // The unterminated text is 7 units, so 14 bytes are stored; the X behind it keeps the registry
  // from adding a zero. The odd-sized binary value is C, a colon, a zero unit and a lone byte 7,
  // and must read as the two characters before the zero. The multi-string literal needs its
  // explicit length 4, or it would end at its first zero.
  const std::vector<Case> cases = {
      {"REG_SZ", REG_SZ, Bytes(u"D:\\data\\run1", true), u"D:\\data\\run1"},
      {"REG_SZ keeps a trailing delimiter", REG_SZ, Bytes(u"D:\\data\\", true), u"D:\\data\\"},
      {"REG_SZ empty", REG_SZ, Bytes(u"", true), u""},
      {"REG_SZ without any data", REG_SZ, {}, u""},
      {"REG_SZ without terminator keeps its last character", REG_SZ, Bytes(u"D:\\data", false), u"D:\\data",
       Bytes(u"X", true)},
      {"REG_EXPAND_SZ is not expanded", REG_EXPAND_SZ, Bytes(u"%WINDIR%\\x", true), u"%WINDIR%\\x"},
      {"REG_BINARY as UTF-16", REG_BINARY, Bytes(u"C:\\b\u00e4r", true), u"C:\\b\u00e4r"},
      {"REG_BINARY with an odd byte", REG_BINARY, {'C', 0, ':', 0, 0, 0, 7}, u"C:"},
      {"REG_DWORD", REG_DWORD, {1, 0, 0, 0}, u"fallback"},
      {"REG_MULTI_SZ", REG_MULTI_SZ, Bytes(std::u16string(u"a\0b\0", 4), true), u"fallback"},
  };
  const TJvAppRegistryStorage storage(key_);
  for (const Case& c : cases) {
    PutRaw(key_, c.kind, c.data, c.after);
    DWORD kind = 0;
    std::vector<BYTE> stored;
    ASSERT_TRUE(GetRaw(key_, kind, stored)) << c.what;
    // Checked before the read, so that a terminator added by the registry cannot let the
    // unterminated case pass for the wrong reason.
    ASSERT_EQ(stored, c.data) << c.what << ": the value holds the case's data, no more";
    EXPECT_EQ(storage.ReadString(u"LastPath", u"fallback"), c.expected) << c.what;
  }
}

TEST_F(RegistryStorageTest, WriteCreatesTheKeyAndStoresRegSzThatReadsBack) {
  const TJvAppRegistryStorage storage(key_);
  // The first pass has to create the key. The empty text comes last, over a longer value, and must
  // leave just its 2-byte terminator.
  for (const std::u16string text : {u"D:\\data\\run1", u"\\\\server\\share\\", u""}) {
    storage.WriteString(u"LastPath", text);
    DWORD kind = 0;
    std::vector<BYTE> data;
    ASSERT_TRUE(GetRaw(key_, kind, data));
    EXPECT_EQ(kind, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(data, Bytes(text, true));
    EXPECT_EQ(storage.ReadString(u"LastPath", u"fallback"), text);
  }
}

TEST_F(RegistryStorageTest, WriteReplacesAValueOfAnotherKind) {
  PutRaw(key_, REG_DWORD, {1, 0, 0, 0});
  const TJvAppRegistryStorage storage(key_);
  storage.WriteString(u"LastPath", u"C:\\x");
  DWORD kind = 0;
  std::vector<BYTE> data;
  ASSERT_TRUE(GetRaw(key_, kind, data));
  EXPECT_EQ(kind, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(storage.ReadString(u"LastPath", u""), u"C:\\x");
}

// Returns the message of the write error, or a marker text that matches no expected message if
// nothing was thrown. Exceptions of other types pass through to the test framework.
std::u16string WriteFailure(const TJvAppRegistryStorage& storage) {
  try {
    storage.WriteString(u"LastPath", u"C:\\x");
  } catch (const ERegistryWriteError& error) {
    return error.Message();
  }
  return u"(no failure)";
}

TEST_F(RegistryStorageTest, KeyThatCannotBeCreatedIsReported) {
  // The registry refuses a lasting key below a volatile one.
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, AsWide(base_ + u"\\Volatile"), 0, nullptr, REG_OPTION_VOLATILE,
                            KEY_ALL_ACCESS, nullptr, UniqueKey().Put(), nullptr),
            ERROR_SUCCESS);
  // The volatile parent exists, so creating this last level is what gets refused.
  const std::u16string root = base_ + u"\\Volatile\\Quillmere";
  EXPECT_EQ(WriteFailure(TJvAppRegistryStorage(root)), u"Unable to create key '" + root + u"'");
}

TEST_F(RegistryStorageTest, KeyThatCannotBeOpenedForWritingIsReported) {
  // The value must be stored before the access list is replaced, as the key refuses writes
  // afterwards.
  PutRaw(key_, REG_SZ, Bytes(u"kept", true));
  {
    UniqueKey key;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, AsWide(key_), 0, WRITE_DAC, key.Put()), ERROR_SUCCESS);
    UniqueLocal readOnly;
    // The descriptor's single entry allows everyone to read the key and grants nothing else.
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:(A;;KR;;;WD)", SDDL_REVISION_1,
                                                                     readOnly.Put(), nullptr));
    ASSERT_EQ(RegSetKeySecurity(key.Get(), DACL_SECURITY_INFORMATION, readOnly.Get()), ERROR_SUCCESS);
  }

  const TJvAppRegistryStorage storage(key_);
  EXPECT_EQ(WriteFailure(storage), u"Unable to open key \"HKEY_CURRENT_USER\\" + key_ + u"\" for write");
  // Reading still works under the read-only access list and shows that the failed write left the
  // old value in place.
  EXPECT_EQ(storage.ReadString(u"LastPath", u""), u"kept");
}

}  // namespace
}  // namespace quillmere
