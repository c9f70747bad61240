// An owned kernel handle (file, process, event), closed once when its owner goes. Both the null
// handle and INVALID_HANDLE_VALUE count as empty, since Win32 uses either for "no handle".
#pragma once

#include <windows.h>

#include <utility>

namespace quillmere {

class UniqueKernelHandle {
 public:
  UniqueKernelHandle() noexcept = default;
  explicit UniqueKernelHandle(HANDLE owned) noexcept
      : handle_(owned == INVALID_HANDLE_VALUE ? nullptr : owned) {}
  UniqueKernelHandle(UniqueKernelHandle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  UniqueKernelHandle& operator=(UniqueKernelHandle&& other) noexcept {
    std::swap(handle_, other.handle_);
    return *this;
  }
  UniqueKernelHandle(const UniqueKernelHandle&) = delete;
  UniqueKernelHandle& operator=(const UniqueKernelHandle&) = delete;
  ~UniqueKernelHandle() {
    if (handle_) CloseHandle(handle_);
  }

  HANDLE Get() const noexcept { return handle_; }
  explicit operator bool() const noexcept { return handle_ != nullptr; }

 private:
  HANDLE handle_ = nullptr;
};

}  // namespace quillmere
