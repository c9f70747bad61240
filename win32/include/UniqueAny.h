// The one owner of a Win32 resource: UniqueAny<Handle, Free> holds one handle and frees it exactly
// once, when it is reset, overwritten or destroyed. Moving hands the handle over and leaves the source
// empty; the target frees what it held first. Never copied. The aliases below name the resources the
// program holds; every call that frees one of them stands here.
#pragma once

#include <windows.h>
#include <objbase.h>
#include <oleauto.h>
#include <shellapi.h>

#include <new>
#include <string_view>
#include <utility>

namespace quillmere {

template <typename Handle>
constexpr bool IsNullHandle(Handle handle) noexcept {
  return handle == Handle{};
}

// Kernel calls return either the null handle or INVALID_HANDLE_VALUE for "no handle".
inline bool IsNoKernelHandle(HANDLE handle) noexcept {
  return handle == nullptr || handle == INVALID_HANDLE_VALUE;
}

// Free(handle) returns whether the system reports success. An empty owner holds the null handle,
// whatever IsEmpty took for empty when it was given.
template <typename Handle, auto Free, auto IsEmpty = &IsNullHandle<Handle>>
class UniqueAny {
 public:
  UniqueAny() noexcept = default;
  // Takes over a handle the caller owns.
  explicit UniqueAny(Handle owned) noexcept : handle_(IsEmpty(owned) ? Handle{} : owned) {}
  UniqueAny(UniqueAny&& other) noexcept : handle_(other.Release()) {}
  UniqueAny& operator=(UniqueAny&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
  }
  UniqueAny(const UniqueAny&) = delete;
  UniqueAny& operator=(const UniqueAny&) = delete;
  ~UniqueAny() { Reset(); }

  Handle Get() const noexcept { return handle_; }
  explicit operator bool() const noexcept { return handle_ != Handle{}; }

  // Frees what is held and takes owned instead.
  void Reset(Handle owned = Handle{}) noexcept {
    static_cast<void>(Close());
    handle_ = IsEmpty(owned) ? Handle{} : owned;
  }
  // Gives the handle up without freeing it, for when another owner has taken it over.
  [[nodiscard]] Handle Release() noexcept { return std::exchange(handle_, Handle{}); }
  // Frees what is held and gives the slot to an out-parameter.
  Handle* Put() noexcept {
    Reset();
    return &handle_;
  }
  // Frees now and tells whether the system reports success; an empty owner has nothing to fail.
  bool Close() noexcept {
    const Handle held = Release();
    return held == Handle{} || Free(held);
  }

 private:
  Handle handle_{};
};

namespace detail {
inline bool CloseKernelHandle(HANDLE handle) noexcept { return CloseHandle(handle) != FALSE; }
inline bool CloseFindHandle(HANDLE handle) noexcept { return FindClose(handle) != FALSE; }
inline bool CloseKey(HKEY key) noexcept { return RegCloseKey(key) == ERROR_SUCCESS; }
inline bool DeleteFont(HFONT font) noexcept { return DeleteObject(font) != FALSE; }
inline bool DeleteBitmap(HBITMAP bitmap) noexcept { return DeleteObject(bitmap) != FALSE; }
inline bool DestroyIconHandle(HICON icon) noexcept { return DestroyIcon(icon) != FALSE; }
inline bool DestroyWindowHandle(HWND window) noexcept { return DestroyWindow(window) != FALSE; }
inline bool FreeGlobal(HGLOBAL memory) noexcept { return GlobalFree(memory) == nullptr; }
inline bool FreeLocal(HLOCAL memory) noexcept { return LocalFree(memory) == nullptr; }
inline bool FreeCoTaskMem(void* memory) noexcept {
  CoTaskMemFree(memory);
  return true;
}
inline bool FreeBstr(BSTR text) noexcept {
  SysFreeString(text);
  return true;
}
inline bool Unhook(HHOOK hook) noexcept { return UnhookWindowsHookEx(hook) != FALSE; }
inline bool FinishDrop(HDROP drop) noexcept {
  DragFinish(drop);
  return true;
}
}  // namespace detail

// A file, process, thread or event.
using UniqueKernelHandle = UniqueAny<HANDLE, &detail::CloseKernelHandle, &IsNoKernelHandle>;
// A listing of FindFirstFileExW.
using UniqueFindHandle = UniqueAny<HANDLE, &detail::CloseFindHandle, &IsNoKernelHandle>;
using UniqueKey = UniqueAny<HKEY, &detail::CloseKey>;
using UniqueFont = UniqueAny<HFONT, &detail::DeleteFont>;
using UniqueBitmap = UniqueAny<HBITMAP, &detail::DeleteBitmap>;
using UniqueIcon = UniqueAny<HICON, &detail::DestroyIconHandle>;
using UniqueWindow = UniqueAny<HWND, &detail::DestroyWindowHandle>;
// Memory that has not been handed over to the clipboard yet.
using UniqueGlobal = UniqueAny<HGLOBAL, &detail::FreeGlobal>;
// Memory the system allocated for the caller, such as FormatMessageW's text.
using UniqueLocal = UniqueAny<HLOCAL, &detail::FreeLocal>;
// Memory of the COM allocator, such as the shell's item lists and names.
template <typename Pointer>
using UniqueCoTaskMem = UniqueAny<Pointer, &detail::FreeCoTaskMem>;
using UniqueBstr = UniqueAny<BSTR, &detail::FreeBstr>;
using UniqueHook = UniqueAny<HHOOK, &detail::Unhook>;
// The files of a drop, which its receiver must free.
using UniqueDrop = UniqueAny<HDROP, &detail::FinishDrop>;

// A new BSTR with a copy of text; throws std::bad_alloc when the system has no memory for it.
inline UniqueBstr NewBstr(std::wstring_view text) {
  UniqueBstr bstr(SysAllocStringLen(text.data(), static_cast<UINT>(text.size())));
  if (!bstr) throw std::bad_alloc();
  return bstr;
}

// The text of a BSTR; a null BSTR reads as the empty text, as automation defines it.
inline std::wstring_view BstrText(BSTR text) noexcept { return {text ? text : L"", SysStringLen(text)}; }

// A VARIANT is a value, not a handle, so its owner holds it in place: initialised when made,
// cleared once when it is overwritten or destroyed.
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
