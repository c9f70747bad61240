// The failure base class keeps a UTF-8 copy of its message for what().
#include "Errors.h"

#include <utility>

#include "Utf.h"

namespace quillmere {

Exception::Exception(std::u16string message) : message_(std::move(message)), utf8_(ToUtf8(message_)) {}

}  // namespace quillmere
