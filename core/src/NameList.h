// Names side by side in one text, each found by where it ends, with a mark each may carry (a link's):
// a folder of thousands of subfolders costs two allocations, not one per name, which would hold the
// malloc arena of the thread that listed it at their size for the rest of the search. Private to the
// core.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <string_view>
#include <vector>

namespace quillmere {

class NameList {
 public:
  size_t size() const { return ends_.size(); }
  bool empty() const { return ends_.empty(); }
  std::u16string_view operator[](size_t at) const {
    const uint32_t from = at == 0 ? 0 : End(at - 1);
    return std::u16string_view(names_).substr(from, End(at) - from);
  }
  bool Marked(size_t at) const { return (ends_[at] & kMark) != 0; }

  // With the strong guarantee: a failed append leaves the list as it was.
  void push_back(std::u16string_view name, bool marked = false) {
    if (name.size() >= kMark - names_.size()) throw std::bad_alloc();
    names_.append(name);
    try {
      ends_.push_back(static_cast<uint32_t>(names_.size()) | (marked ? kMark : 0));
    } catch (...) {
      names_.resize(names_.size() - name.size());
      throw;
    }
  }

  // Keeps the first count names.
  void KeepFirst(size_t count) {
    ends_.resize(count);
    names_.resize(count == 0 ? 0 : End(count - 1));
  }

 private:
  static constexpr uint32_t kMark = uint32_t{1} << 31;
  uint32_t End(size_t at) const { return ends_[at] & ~kMark; }

  std::u16string names_;
  std::vector<uint32_t> ends_;  // of each name in names_, and its mark in the top bit
};

}  // namespace quillmere
