// The window's controls as objects: a control taken over from a window made elsewhere (the window's
// description table), and a button with its click event. A click reaches the handler only while the
// button is enabled: a BM_CLICK that UI automation or a macro tool posts to a disabled button still
// makes the system report BN_CLICKED, which a real mouse click on it never does.
#pragma once

#include <windows.h>

#include <functional>

#include "Wnd.h"

namespace quillmere {

// A control with no events of its own, bound so that it is a Wnd like every other control.
class Control : public Wnd {
 public:
  using Wnd::Attach;
  // The control stands for its window wherever a window is expected.
  operator HWND() const noexcept { return Handle(); }
};

class Button : public Control {
 public:
  // sender is the button's window.
  using ClickHandler = std::function<void(HWND sender)>;
  void SetOnClick(ClickHandler handler) { onClick_ = std::move(handler); }

 protected:
  bool OnCommandReflect(WORD code, LRESULT& result) override;

 private:
  ClickHandler onClick_;
};

}  // namespace quillmere
