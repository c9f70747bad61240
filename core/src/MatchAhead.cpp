// Matching ahead. Room is taken before a read and given back after it, so that however many threads
// read, their bytes together stay within the bound; a file is first read with room for a usual acqus,
// and only one larger than that again, with room for the largest read ahead.
#include "MatchAhead.h"

#include <algorithm>
#include <utility>

#include "FileLayer.h"
#include "LoadedParameterFile.h"
#include "ParameterText.h"

namespace quillmere {
namespace {

constexpr size_t kUsualRoom = size_t{64} << 10;

// Gives room back to its budget however the read ends.
class Room {
 public:
  Room(std::atomic<size_t>& left, size_t size) : left_(left), size_(size) {}
  Room(const Room&) = delete;
  Room& operator=(const Room&) = delete;
  ~Room() { left_.fetch_add(size_, std::memory_order_relaxed); }
  size_t Size() const { return size_; }

 private:
  std::atomic<size_t>& left_;
  const size_t size_;
};

size_t ValueBytes(const HitValues& values) {
  size_t bytes = sizeof(HitValues);
  for (const std::u16string& value : values) bytes += value.capacity() * sizeof(char16_t);
  return bytes;
}

}  // namespace

size_t AheadMatcher::Take(std::atomic<size_t>& left, size_t want) {
  size_t now = left.load(std::memory_order_relaxed);
  while (now >= want && !left.compare_exchange_weak(now, now - want, std::memory_order_relaxed)) {
  }
  return now >= want ? want : 0;
}

FileVerdict AheadMatcher::Match(const std::u16string& path) noexcept {
  try {
    std::string bytes;
    for (const size_t room : {kUsualRoom, kLargestAhead}) {
      const Room taken(bytesLeft_, Take(bytesLeft_, room));
      if (taken.Size() == 0) return {};
      if (ReadFileUpTo(path, bytes, room)) return Judge(path, std::move(bytes));
    }
  } catch (...) {
    // The file's turn reads it again and raises its own failure.
  }
  return {};
}

FileVerdict AheadMatcher::Judge(const std::u16string& path, std::string bytes) {
  LoadedParameterFile file(path, std::move(bytes), ansi_);
  if (!pattern_.OccursIn(file)) return {Verdict::kMiss, nullptr};
  auto values = std::make_unique<HitValues>(
      HitValues{GetComments(file.Text()), GetAcquDate(file.Text()), GetPolarity(file.Text())});
  if (Take(valuesLeft_, ValueBytes(*values)) == 0) return {};
  return {Verdict::kHit, std::move(values)};
}

void FileVerdicts::Add(FileVerdict verdict) {
  if (size_ % kPerByte == 0) packed_.push_back(0);
  packed_.back() |= static_cast<uint8_t>(static_cast<uint8_t>(verdict.verdict) << (2 * (size_ % kPerByte)));
  ++size_;
  if (verdict.verdict == Verdict::kHit) hits_.push_back(std::move(*verdict.values));
}

void FileVerdicts::Clear() { *this = FileVerdicts(); }

FileVerdicts::Turn FileVerdicts::Next() {
  if (next_ == size_) return {Verdict::kNone, nullptr};
  const auto verdict = static_cast<Verdict>(packed_[next_ / kPerByte] >> (2 * (next_ % kPerByte)) & 3);
  ++next_;
  if (verdict != Verdict::kHit) return {verdict, nullptr};
  return {verdict, &hits_[nextHit_++]};
}

}  // namespace quillmere
