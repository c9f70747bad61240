// The calling thread's membership in a single-threaded COM apartment, for as long as the owner lives.
// The window's thread holds one for the whole run, so that flexAnalysis's events arrive on it.
#pragma once

namespace quillmere {

class ComApartment {
 public:
  // Throws EOleError when the thread cannot enter a single-threaded apartment (e.g. it is already
  // in a multi-threaded one).
  ComApartment();
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;
  ~ComApartment();
};

}  // namespace quillmere
