// The button's click event.
#include "Controls.h"

namespace quillmere {

bool Button::OnCommandReflect(WORD code, LRESULT& result) {
  if (code != BN_CLICKED) return false;
  result = 0;
  if (onClick_ && IsWindowEnabled(Handle())) onClick_(Handle());
  return true;
}

}  // namespace quillmere
