// The settings storage (JvAppRegistryStorage1): text values under one key of the registry, by default
// HKEY_CURRENT_USER\Software\Quillmere. Reading never fails, it falls back to a default; writing
// creates the key when it is missing and raises one of two messages when the registry refuses.
#pragma once

#include <windows.h>

#include <string>

#include "Errors.h"

namespace quillmere {

// The registry refused a write; the message names the key the way the user reads it.
class ERegistryWriteError : public Exception {
  using Exception::Exception;
};

class TJvAppRegistryStorage {
 public:
  // regRootName is how failure messages name regRoot. The storage does not own regRoot.
  explicit TJvAppRegistryStorage(std::u16string root, HKEY regRoot = HKEY_CURRENT_USER,
                                 std::u16string regRootName = u"HKEY_CURRENT_USER");

  // The value as text: REG_SZ, REG_EXPAND_SZ (references not expanded) and REG_BINARY are taken as
  // UTF-16 less their terminating zero. Anything else, and every failure, gives defaultValue.
  std::u16string ReadString(const std::u16string& valueName, const std::u16string& defaultValue) const;

  // Writes value as REG_SZ, replacing a value of any kind and creating the key when it is missing.
  // Throws ERegistryWriteError.
  void WriteString(const std::u16string& valueName, const std::u16string& value) const;

 private:
  std::u16string root_;
  HKEY regRoot_;
  std::u16string regRootName_;
};

}  // namespace quillmere
