// The order the result list keeps by itself: the user's locale collation of the captions, letter
// case significant (lstrcmpW), handed to the list's rows model.
#pragma once

namespace quillmere {

// Negative, zero or positive; both texts zero-terminated.
int CompareCaptions(const char16_t* a, const char16_t* b) noexcept;

}  // namespace quillmere
