// Matching ahead of the search: the threads that list folders ahead of the walk also read each acqus
// file they find and match it against the search text as it stood when the search began, so that a
// file's bytes are read while the walk goes on rather than one by one at the file's turn. At the
// turn, the search takes the verdict when the search text is still that one, and searches the file
// itself otherwise (Search.cpp). Private to the core.
//
// A verdict is only a shortcut: a file that could not be read, decoded or cut into values ahead, or
// that was too large for the room left, has none, and its turn reads it as one thread would, raising
// its own failure. The bytes read ahead at once stay within kBytesAhead; the values of the hits kept
// until their turn within kValuesAhead, beyond which hits get no verdict either.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "AnsiCodePage.h"
#include "SearchPattern.h"

namespace quillmere {

enum class Verdict : uint8_t { kNone, kMiss, kHit };

// A hit's values in the order of the result list's columns: Comments, AcquDate, Polarity.
using HitValues = std::array<std::u16string, 3>;

struct FileVerdict {
  Verdict verdict = Verdict::kNone;
  std::unique_ptr<HitValues> values;  // a hit's
};

class AheadMatcher {
 public:
  // Bytes of the files being read ahead, held at once, and of the hits' values kept for their turn.
  static constexpr size_t kBytesAhead = size_t{4} << 20;
  static constexpr size_t kValuesAhead = size_t{1} << 20;
  // A file larger than this is read at its turn only.
  static constexpr size_t kLargestAhead = size_t{1} << 20;

  AheadMatcher(std::u16string text, const AnsiCodePage& ansi) : pattern_(std::move(text), ansi), ansi_(ansi) {}
  AheadMatcher(const AheadMatcher&) = delete;
  AheadMatcher& operator=(const AheadMatcher&) = delete;

  const std::u16string& Text() const { return pattern_.Source(); }

  // On any thread: the file's verdict, or none. Never throws.
  FileVerdict Match(const std::u16string& path) noexcept;

 private:
  // The verdict of a file read whole; throws what loading or cutting out its values throws.
  FileVerdict Judge(const std::u16string& path, std::string bytes);
  // Takes want bytes of room from left if it has them; returns how many it took (want or 0).
  static size_t Take(std::atomic<size_t>& left, size_t want);

  const SearchPattern pattern_;
  const AnsiCodePage ansi_;
  std::atomic<size_t> bytesLeft_ = kBytesAhead;
  std::atomic<size_t> valuesLeft_ = kValuesAhead;
};

// The verdicts of a walk's files, in the order of its file list; taken in that order, one per file.
class FileVerdicts {
 public:
  void Add(FileVerdict verdict);
  void Clear();
  size_t Size() const { return size_; }
  struct Turn {
    Verdict verdict;
    const HitValues* values;  // a hit's
  };
  // The next file's verdict.
  Turn Next();

 private:
  // Two bits a file, four files a byte: what a file keeps until its turn (a million files of a search
  // that lists them all before the first turn keep a quarter of a megabyte).
  static constexpr size_t kPerByte = 4;
  std::vector<uint8_t> packed_;
  size_t size_ = 0;
  std::vector<HitValues> hits_;
  size_t next_ = 0, nextHit_ = 0;
};

// Matching ahead during a walk: the matcher of the threads that list ahead, and the verdicts of the
// files the walk lists.
struct AheadOfWalk {
  AheadMatcher& matcher;
  FileVerdicts verdicts;
};

}  // namespace quillmere
