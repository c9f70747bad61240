// Reads and writes the storage's text values with the plain registry functions. Every key handle is
// held by an owner, so no early return or exception leaves one open.
#include "RegistryStorage.h"

#include <cstring>
#include <utility>
#include <vector>

#include "UniqueAny.h"
#include "WideText.h"

namespace quillmere {
namespace {

bool IsTextKind(DWORD kind) { return kind == REG_SZ || kind == REG_EXPAND_SZ || kind == REG_BINARY; }

// The value's raw data; false when it cannot be read. Loops because the value may grow between the
// size query and the read.
bool QueryValue(HKEY key, const std::u16string& valueName, DWORD& kind, std::vector<BYTE>& data) {
  data.clear();
  for (;;) {
    DWORD size = static_cast<DWORD>(data.size());
    const LONG status =
        RegQueryValueExW(key, AsWide(valueName), nullptr, &kind, data.empty() ? nullptr : data.data(), &size);
    if (status == ERROR_SUCCESS && (size == 0 || !data.empty())) {
      data.resize(size);
      return true;
    }
    if (status != ERROR_SUCCESS && status != ERROR_MORE_DATA) return false;
    data.resize(size);
  }
}

}  // namespace

TJvAppRegistryStorage::TJvAppRegistryStorage(std::u16string root, HKEY regRoot, std::u16string regRootName)
    : root_(std::move(root)), regRoot_(regRoot), regRootName_(std::move(regRootName)) {}

std::u16string TJvAppRegistryStorage::ReadString(const std::u16string& valueName,
                                                 const std::u16string& defaultValue) const {
  HKEY opened = nullptr;
  if (RegOpenKeyExW(regRoot_, AsWide(root_), 0, KEY_QUERY_VALUE, &opened) != ERROR_SUCCESS) {
    return defaultValue;
  }
  const UniqueKey key(opened);
  DWORD kind = REG_NONE;
  std::vector<BYTE> data;
  if (!QueryValue(key.Get(), valueName, kind, data) || !IsTextKind(kind)) return defaultValue;

  std::u16string text(data.size() / sizeof(char16_t), u'\0');
  std::memcpy(text.data(), data.data(), text.size() * sizeof(char16_t));
  // Only a terminating zero goes: data stored without one keeps its last real character.
  if (!text.empty() && text.back() == u'\0') text.pop_back();
  return text;
}

void TJvAppRegistryStorage::WriteString(const std::u16string& valueName, const std::u16string& value) const {
  const auto openFailure = [&] {
    return ERegistryWriteError(u"Unable to open key \"" + regRootName_ + u"\\" + root_ + u"\" for write");
  };

  HKEY opened = nullptr;
  LONG status = RegOpenKeyExW(regRoot_, AsWide(root_), 0, KEY_SET_VALUE, &opened);
  if (status == ERROR_FILE_NOT_FOUND) {
    status = RegCreateKeyExW(regRoot_, AsWide(root_), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE,
                             nullptr, &opened, nullptr);
    if (status != ERROR_SUCCESS) throw ERegistryWriteError(u"Unable to create key '" + root_ + u"'");
  } else if (status != ERROR_SUCCESS) {
    throw openFailure();
  }
  const UniqueKey key(opened);

  const size_t bytes = (value.size() + 1) * sizeof(char16_t);
  if (bytes > MAXDWORD ||
      RegSetValueExW(key.Get(), AsWide(valueName), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                     static_cast<DWORD>(bytes)) != ERROR_SUCCESS) {
    throw openFailure();
  }
}

}  // namespace quillmere
