// Owners of the automation values that need freeing: a BSTR and a VARIANT.
#pragma once

#include <windows.h>
#include <oleauto.h>

#include <string_view>
#include <utility>

namespace quillmere {

class UniqueBstr {
 public:
  UniqueBstr() noexcept = default;
  // Copies the text; throws std::bad_alloc when the system has no memory for it.
  explicit UniqueBstr(std::wstring_view text);
  UniqueBstr(UniqueBstr&& other) noexcept : bstr_(std::exchange(other.bstr_, nullptr)) {}
  UniqueBstr& operator=(UniqueBstr&& other) noexcept {
    std::swap(bstr_, other.bstr_);
    return *this;
  }
  UniqueBstr(const UniqueBstr&) = delete;
  UniqueBstr& operator=(const UniqueBstr&) = delete;
  ~UniqueBstr() { SysFreeString(bstr_); }

  BSTR Get() const noexcept { return bstr_; }
  // The text; a null BSTR reads as the empty text, as automation defines it.
  std::wstring_view View() const noexcept { return {bstr_ ? bstr_ : L"", SysStringLen(bstr_)}; }
  BSTR* Put() noexcept {
    SysFreeString(std::exchange(bstr_, nullptr));
    return &bstr_;
  }

 private:
  BSTR bstr_ = nullptr;
};

class UniqueVariant {
 public:
  UniqueVariant() noexcept { VariantInit(&value_); }
  UniqueVariant(const UniqueVariant&) = delete;
  UniqueVariant& operator=(const UniqueVariant&) = delete;
  ~UniqueVariant() { VariantClear(&value_); }

  VARIANT& Get() noexcept { return value_; }
  const VARIANT& Get() const noexcept { return value_; }
  // Clears what is held and gives the slot to an out-parameter.
  VARIANT* Put() noexcept {
    VariantClear(&value_);
    return &value_;
  }

 private:
  VARIANT value_;
};

}  // namespace quillmere
