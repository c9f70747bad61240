// The one base of a window whose messages reach members, and of a control taken over from elsewhere.
// A window of a class whose procedure is Wnd::Thunk, made with the Wnd as CreateWindowExW's lpParam,
// is bound at WM_NCCREATE; an existing control is bound by Attach(), which replaces its procedure
// and passes on to the old one whatever the Wnd does not answer. (Replacing the procedure, not
// SetWindowSubclass: under Wine every message to a window with a subclass callback costs a lookup
// of over 100 us, and a search sends several per added row.)
//
// Every Wnd reflects WM_COMMAND, WM_NOTIFY, WM_CTLCOLORSTATIC and WM_DRAWITEM that a child sends it
// back to the child, when that child is a bound Wnd, so each control answers its own: a button raises
// its own click event, and the parent never switches on control identifiers. A failure that leaves a
// handler is caught once, in the thunk, and goes up to the first Wnd that has a failure handler:
// nothing may unwind into the system's frames, and nothing is dropped.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <exception>
#include <functional>

namespace quillmere {

class Wnd {
 public:
  using FailureHandler = std::function<void(const std::exception_ptr& failure)>;

  Wnd(const Wnd&) = delete;
  Wnd& operator=(const Wnd&) = delete;

  // The bound window; null before binding and once the window is gone.
  HWND Handle() const noexcept { return hwnd_; }

  // Receives the failures of this window's handlers and of the Wnds below it that have no handler.
  // A Wnd without one hands its failures to the nearest Wnd above it: its parent, or a top-level
  // window's owner. A failure that finds no handler on the way up ends the program (std::terminate)
  // rather than vanish, so every top-level Wnd sets one.
  void SetOnFailure(FailureHandler handler) { onFailure_ = std::move(handler); }

  // The procedure for window classes whose windows are Wnds.
  static LRESULT CALLBACK Thunk(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

 protected:
  Wnd() = default;
  // An attached control that is still there gets its own procedure back.
  virtual ~Wnd();

  // Takes over control, a window that no other Wnd holds and whose user data is unused. A control
  // attached before is given back first.
  void Attach(HWND control);
  // Gives the control its own procedure back and forgets it.
  void Detach() noexcept;

  // Every message that is not reflected; the base passes it on.
  virtual LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam);
  // What the window's own procedure (or, for a window of Thunk's class, Unanswered) answers.
  LRESULT Default(UINT message, WPARAM wParam, LPARAM lParam);
  // The default procedure of a window of Thunk's class, WM_NCDESTROY included: DefWindowProcW.
  virtual LRESULT Unanswered(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;

  // The messages reflected from the parent; each returns whether it answered.
  virtual bool OnCommandReflect(WORD code, LRESULT& result);
  virtual bool OnNotifyReflect(const NMHDR& header, LRESULT& result);
  // A brush to paint the control with, or null for the parent's default.
  virtual HBRUSH OnCtlColorStaticReflect(HDC dc);
  virtual bool OnDrawItemReflect(const DRAWITEMSTRUCT& item);

  // The window has been destroyed (WM_NCDESTROY); Handle() is null from here on.
  virtual void OnDestroyed() noexcept {}

 private:
  static Wnd* FromHandle(HWND window) noexcept;
  // The nearest bound Wnd above this window, or null.
  Wnd* Owner() const noexcept;
  void HandFailure(const std::exception_ptr& failure) noexcept;
  LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam) noexcept;
  // Passes a reflected message to the child that sent it; false when nothing answered.
  static bool Reflect(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
  LRESULT Destroyed(WPARAM wParam, LPARAM lParam) noexcept;

  HWND hwnd_ = nullptr;
  WNDPROC previous_ = nullptr;  // the attached control's own procedure; null for a window of Thunk's class
  FailureHandler onFailure_;
};

}  // namespace quillmere
