// The window base: binding, the thunk, reflection and the one place where handler failures stop.
#include "Wnd.h"

#include <exception>
#include <utility>

namespace quillmere {

// Messages enter through Thunk, which finds the Wnd in the window's user data and calls its
// Dispatch; that tries Reflect first and then WndProc, whose base version ends in the replaced
// procedure or in Unanswered. An exception from either climbs the Owner chain in HandFailure. The
// binding, hwnd_ together with the user data, is undone by Detach while the window lives or by
// Destroyed when it goes.
Wnd::~Wnd() { Detach(); }

Wnd* Wnd::FromHandle(HWND window) noexcept {
  return reinterpret_cast<Wnd*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

void Wnd::Attach(HWND control) {
  Detach();
  hwnd_ = control;
  // The user data goes in before the procedure: Thunk looks there for its Wnd, and a message that
  // found it empty would go to DefWindowProcW instead of the control's own procedure. Detach
  // undoes the two in reverse order for the same reason.
  SetWindowLongPtrW(control, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  previous_ =
      reinterpret_cast<WNDPROC>(SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Thunk)));
}

void Wnd::Detach() noexcept {
  HWND window = std::exchange(hwnd_, nullptr);
  const WNDPROC previous = std::exchange(previous_, nullptr);
  // A window that went without this Wnd seeing WM_NCDESTROY (its procedure replaced again after
  // Attach) has nothing left to give back.
  if (!window || !IsWindow(window)) return;
  if (previous) SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
  SetWindowLongPtrW(window, GWLP_USERDATA, 0);
}

LRESULT CALLBACK Wnd::Thunk(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Binding happens during creation, so handlers can use Handle() before CreateWindowExW returns.
  // A message that precedes this one, such as WM_GETMINMAXINFO, finds no Wnd and gets the default
  // answer.
  if (message == WM_NCCREATE) {
    auto* self = static_cast<Wnd*>(reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpCreateParams);
    if (self) {
      self->hwnd_ = window;
      SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
  }
  Wnd* self = FromHandle(window);
  if (!self) return DefWindowProcW(window, message, wParam, lParam);
  return self->Dispatch(message, wParam, lParam);
}

LRESULT Wnd::Dispatch(UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  // This message bypasses Reflect and WndProc, so an override of WndProc does not see it;
  // OnDestroyed is the place to react.
  if (message == WM_NCDESTROY) return Destroyed(wParam, lParam);
  try {
    LRESULT result = 0;
    if (Reflect(message, wParam, lParam, result)) return result;
    return WndProc(message, wParam, lParam);
  } catch (...) {
    HandFailure(std::current_exception());
    return 0;
  }
}

Wnd* Wnd::Owner() const noexcept {
  HWND window = hwnd_;
  while (window) {
    // GA_PARENT would give the desktop for a top-level window, so that one continues at its owner.
    // Windows without a Wnd are stepped over: a button in an unbound panel still reaches the bound
    // window around the panel.
    window = (GetWindowLongPtrW(window, GWL_STYLE) & WS_CHILD) ? GetAncestor(window, GA_PARENT)
                                                               : GetWindow(window, GW_OWNER);
    if (Wnd* owner = window ? FromHandle(window) : nullptr) return owner;
  }
  return nullptr;
}

void Wnd::HandFailure(const std::exception_ptr& failure) noexcept {
  for (Wnd* wnd = this; wnd; wnd = wnd->Owner()) {
    if (!wnd->onFailure_) continue;
    // The handler is the end of the line: a failure of its own has nowhere left to go.
    try {
      wnd->onFailure_(failure);
    } catch (...) {
    }
    return;
  }
  std::terminate();
}

bool Wnd::Reflect(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  switch (message) {
    case WM_COMMAND: {
      // A menu's or an accelerator's command names no control.
      Wnd* child = lParam ? FromHandle(reinterpret_cast<HWND>(lParam)) : nullptr;
      return child && child->OnCommandReflect(HIWORD(wParam), result);
    }
    case WM_NOTIFY: {
      const auto& header = *reinterpret_cast<const NMHDR*>(lParam);
      Wnd* child = FromHandle(header.hwndFrom);
      return child && child->OnNotifyReflect(header, result);
    }
    case WM_CTLCOLORSTATIC: {
      Wnd* child = FromHandle(reinterpret_cast<HWND>(lParam));
      HBRUSH brush = child ? child->OnCtlColorStaticReflect(reinterpret_cast<HDC>(wParam)) : nullptr;
      result = reinterpret_cast<LRESULT>(brush);
      // Without a brush the message counts as unanswered and goes on to the parent's WndProc.
      return brush != nullptr;
    }
    case WM_DRAWITEM: {
      const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      // A menu's item names the menu, not a window.
      Wnd* child = item.CtlType == ODT_MENU ? nullptr : FromHandle(item.hwndItem);
      if (!child || !child->OnDrawItemReflect(item)) return false;
      result = TRUE;
      return true;
    }
    default:
      return false;
  }
}

LRESULT Wnd::WndProc(UINT message, WPARAM wParam, LPARAM lParam) { return Default(message, wParam, lParam); }

LRESULT Wnd::Default(UINT message, WPARAM wParam, LPARAM lParam) {
  return previous_ ? CallWindowProcW(previous_, hwnd_, message, wParam, lParam)
                   : Unanswered(hwnd_, message, wParam, lParam);
}

LRESULT Wnd::Unanswered(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  return DefWindowProcW(window, message, wParam, lParam);
}

bool Wnd::OnCommandReflect(WORD, LRESULT&) { return false; }
bool Wnd::OnNotifyReflect(const NMHDR&, LRESULT&) { return false; }
HBRUSH Wnd::OnCtlColorStaticReflect(HDC) { return nullptr; }
bool Wnd::OnDrawItemReflect(const DRAWITEMSTRUCT&) { return false; }

LRESULT Wnd::Destroyed(WPARAM wParam, LPARAM lParam) noexcept {
  // The members are emptied first so that OnDestroyed already sees a null Handle(). The last
  // message then has to travel with the local copies, since Default would pass on the null hwnd_.
  HWND window = std::exchange(hwnd_, nullptr);
  const WNDPROC previous = std::exchange(previous_, nullptr);
  if (previous) SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
  SetWindowLongPtrW(window, GWLP_USERDATA, 0);
  OnDestroyed();
  return previous ? CallWindowProcW(previous, window, WM_NCDESTROY, wParam, lParam)
                  : Unanswered(window, WM_NCDESTROY, wParam, lParam);
}

}  // namespace quillmere
