// A folder's place in pre-order: its index among its parent's subfolders, after those of the folders
// above it. Compared as sequences, the keys are in pre-order. A place names one path and a path one
// place, so the listing cache knows its folders by their places. Private to the core.
//
// The cache makes and compares a key for every folder, on the walk's own thread too, so a key holds
// its indexes in itself up to a depth no tree of the instruments' layout reaches below a start
// directory: making one allocates nothing, and comparing one follows no pointer. Deeper keys go to
// the heap.
#pragma once

#include <algorithm>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace quillmere {

class PreOrderKey {
 public:
  PreOrderKey() = default;
  PreOrderKey(const PreOrderKey& other) { assign(other.View()); }
  PreOrderKey(PreOrderKey&& other) noexcept { Take(other); }
  PreOrderKey& operator=(const PreOrderKey& other) {
    if (this != &other) assign(other.View());
    return *this;
  }
  PreOrderKey& operator=(PreOrderKey&& other) noexcept {
    if (this != &other) Take(other);
    return *this;
  }

  size_t size() const { return size_; }
  const uint32_t* begin() const { return Data(); }
  const uint32_t* end() const { return Data() + size_; }
  uint32_t operator[](size_t at) const { return Data()[at]; }
  uint32_t back() const { return Data()[size_ - 1]; }
  // Only the last index is ever changed in place: the place of a sibling.
  void SetBack(uint32_t index) { Data()[size_ - 1] = index; }
  std::span<const uint32_t> View() const { return {Data(), size_}; }

  void push_back(uint32_t index) {
    Reserve(size_ + 1, true);
    Data()[size_++] = index;
  }
  void assign(std::span<const uint32_t> indexes) {
    Reserve(indexes.size(), false);
    std::copy(indexes.begin(), indexes.end(), Data());
    size_ = static_cast<uint32_t>(indexes.size());
  }

  friend bool operator==(const PreOrderKey& a, const PreOrderKey& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }
  friend std::strong_ordering operator<=>(const PreOrderKey& a, const PreOrderKey& b) {
    return std::lexicographical_compare_three_way(a.begin(), a.end(), b.begin(), b.end());
  }

 private:
  static constexpr size_t kInline = 12;

  uint32_t* Data() { return heap_ ? heap_.get() : inline_; }
  const uint32_t* Data() const { return heap_ ? heap_.get() : inline_; }
  size_t Capacity() const { return heap_ ? capacity_ : kInline; }
  // Room for count indexes, keeping the ones held when keep.
  void Reserve(size_t count, bool keep) {
    if (count <= Capacity()) return;
    const size_t capacity = std::max(count, 2 * Capacity());
    auto heap = std::make_unique<uint32_t[]>(capacity);
    if (keep) std::copy(begin(), end(), heap.get());
    heap_ = std::move(heap);
    capacity_ = static_cast<uint32_t>(capacity);
  }
  void Take(PreOrderKey& other) noexcept {
    if (other.heap_) {
      heap_ = std::move(other.heap_);
      capacity_ = other.capacity_;
    } else {
      heap_.reset();
      std::copy(other.begin(), other.end(), inline_);
    }
    size_ = other.size_;
    other.size_ = 0;
  }

  std::unique_ptr<uint32_t[]> heap_;  // when deeper than kInline
  uint32_t capacity_ = kInline;       // of heap_
  uint32_t size_ = 0;
  uint32_t inline_[kInline];
};

}  // namespace quillmere
