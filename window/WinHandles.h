// Small owners for the Win32 resources the window code holds: GDI objects, icons, window handles
// and the thread's COM apartment. Each one frees its resource exactly once; none can be copied.
#pragma once

#include <windows.h>

#include <utility>

namespace quillmere::window {

// Owns one handle and frees it with Free(handle) unless it is null.
template <typename Handle, auto Free>
class UniqueHandle {
 public:
  UniqueHandle() = default;
  explicit UniqueHandle(Handle handle) noexcept : handle_(handle) {}
  UniqueHandle(UniqueHandle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    if (this != &other) Reset(std::exchange(other.handle_, nullptr));
    return *this;
  }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;
  ~UniqueHandle() { Reset(); }

  Handle Get() const noexcept { return handle_; }
  // Gives the handle up without freeing it, for when another owner has taken it over.
  [[nodiscard]] Handle Release() noexcept { return std::exchange(handle_, nullptr); }
  explicit operator bool() const noexcept { return handle_ != nullptr; }
  void Reset(Handle handle = nullptr) noexcept {
    if (handle_) Free(handle_);
    handle_ = handle;
  }

 private:
  Handle handle_ = nullptr;
};

namespace detail {
inline void FreeFont(HFONT font) noexcept { DeleteObject(font); }
inline void FreeIcon(HICON icon) noexcept { DestroyIcon(icon); }
inline void FreeWindow(HWND window) noexcept { DestroyWindow(window); }
inline void FreeGlobal(HGLOBAL memory) noexcept { GlobalFree(memory); }
}  // namespace detail

using UniqueFont = UniqueHandle<HFONT, &detail::FreeFont>;
using UniqueIcon = UniqueHandle<HICON, &detail::FreeIcon>;
using UniqueWindow = UniqueHandle<HWND, &detail::FreeWindow>;
// Memory that has not been handed over to the clipboard yet.
using UniqueGlobal = UniqueHandle<HGLOBAL, &detail::FreeGlobal>;

// The clipboard, open for the lifetime of the owner. Opening fails when another window holds it.
class OpenClipboardScope {
 public:
  explicit OpenClipboardScope(HWND owner);
  OpenClipboardScope(const OpenClipboardScope&) = delete;
  OpenClipboardScope& operator=(const OpenClipboardScope&) = delete;
  ~OpenClipboardScope();

  bool IsOpen() const noexcept { return open_; }

 private:
  bool open_;
};

}  // namespace quillmere::window
