// An owned COM interface pointer: it holds one reference and releases it once, when it is reset,
// overwritten or destroyed. Movable, never copied, so every reference has exactly one owner.
#pragma once

#include <unknwn.h>

#include <utility>

namespace quillmere {

template <class T>
class ComPtr {
 public:
  ComPtr() noexcept = default;
  // Takes over a reference the caller already holds.
  explicit ComPtr(T* owned) noexcept : pointer_(owned) {}
  ComPtr(ComPtr&& other) noexcept : pointer_(other.Detach()) {}
  ComPtr& operator=(ComPtr&& other) noexcept {
    if (this != &other) {
      Reset();
      pointer_ = other.Detach();
    }
    return *this;
  }
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;
  ~ComPtr() { Reset(); }

  // Adds a reference of its own to a pointer that someone else owns.
  static ComPtr Share(T* borrowed) noexcept {
    if (borrowed) borrowed->AddRef();
    return ComPtr(borrowed);
  }

  T* Get() const noexcept { return pointer_; }
  T* operator->() const noexcept { return pointer_; }
  T& operator*() const noexcept { return *pointer_; }
  explicit operator bool() const noexcept { return pointer_ != nullptr; }

  // Releases what is held and gives the slot to an out-parameter.
  T** Put() noexcept {
    Reset();
    return &pointer_;
  }
  void** PutVoid() noexcept { return reinterpret_cast<void**>(Put()); }

  void Reset() noexcept {
    if (T* old = std::exchange(pointer_, nullptr)) old->Release();
  }
  T* Detach() noexcept { return std::exchange(pointer_, nullptr); }

  // Asks for the interface U, by U's own interface id, so that the id and the type cannot disagree.
  template <class U>
  HRESULT As(ComPtr<U>& out) const noexcept {
    return pointer_->QueryInterface(__uuidof(U), out.PutVoid());
  }

 private:
  T* pointer_ = nullptr;
};

}  // namespace quillmere
