// The flexAnalysis stand-in: a local COM server that plays flexAnalysis for Quillmere's demo and
// tests. "/RegServer" and "/UnregServer" register and unregister it; started by COM it gets
// "-Embedding" and stays hidden until a client puts Visible; started by hand it shows its window.
// Either way it runs until its window is closed, raising a processing event now and then (every
// QUILLMERE_STANDIN_EVENT_MS milliseconds, 2000 when unset) and after every opened spectrum.
#include <windows.h>
#include <objbase.h>
#include <oleauto.h>

#include <cstdio>
#include <cwchar>
#include <cwctype>
#include <string>
#include <string_view>

#include "ComApartment.h"
#include "ComPtr.h"
#include "ExecutablePath.h"
#include "FlexAnalysis_TLB.h"
#include "OleError.h"
#include "StandinApplication.h"
#include "StandinLog.h"
#include "StandinRegistration.h"
#include "StandinWindow.h"
#include "WideText.h"

namespace quillmere::standin {
namespace {

constexpr UINT kCommitSoon = WM_APP + 1;

// Hands every client the process's one application object.
class ApplicationFactory final : public IClassFactory {
 public:
  explicit ApplicationFactory(StandinApplication& application) : application_(application) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IClassFactory) {
      *object = static_cast<IClassFactory*>(this);
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  // Lives on the stack of the server's main function, for as long as it is registered.
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    return application_.QueryInterface(iid, object);
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

 private:
  StandinApplication& application_;
};

bool HasSwitch(std::wstring_view commandLine, std::wstring_view name) {
  std::wstring lower(commandLine);
  for (wchar_t& c : lower) c = static_cast<wchar_t>(std::towlower(c));
  for (const wchar_t* prefix : {L"/", L"-"}) {
    if (lower.find(prefix + std::wstring(name)) != std::wstring::npos) return true;
  }
  return false;
}

UINT EventInterval() {
  wchar_t text[16];
  const DWORD length = GetEnvironmentVariableW(L"QUILLMERE_STANDIN_EVENT_MS", text, std::size(text));
  if (length == 0 || length >= std::size(text)) return 2000;
  const unsigned long value = std::wcstoul(text, nullptr, 10);
  return value > 0 ? static_cast<UINT>(value) : 2000;
}

// A GUI program has no console; a failure goes to whatever standard error it was given.
int Report(std::string_view what) {
  const std::string line = "flexanalysis-standin: " + std::string(what) + "\n";
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_ERROR_HANDLE), line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  return 1;
}

int Report(std::string_view call, HRESULT result) {
  char code[16];
  std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(result));
  return Report(std::string(call) + " failed with " + code);
}

int Serve(bool embedded) {
  StandinWindow window;
  const DWORD thread = GetCurrentThreadId();
  ComPtr<StandinApplication> application(new StandinApplication(StandinHost{
      [&window](bool visible) { window.Show(visible); },
      [&window, thread](const std::wstring& path) {
        window.AddSpectrum(path);
        PostThreadMessageW(thread, kCommitSoon, 0, 0);
      },
  }));
  ApplicationFactory factory(*application);

  DWORD classCookie = 0;
  HRESULT result =
      CoRegisterClassObject(CLSID_App, &factory, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &classCookie);
  if (FAILED(result)) return Report("CoRegisterClassObject", result);
  DWORD activeCookie = 0;
  result = RegisterActiveObject(static_cast<ISIApplication*>(application.Get()), CLSID_App,
                                ACTIVEOBJECT_STRONG, &activeCookie);
  if (FAILED(result)) Report("RegisterActiveObject", result);
  LogCall(L"Start", std::to_wstring(GetCurrentProcessId()));
  if (!embedded) window.Show(true);

  const UINT_PTR timer = SetTimer(nullptr, 0, EventInterval(), nullptr);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (message.hwnd == nullptr && (message.message == kCommitSoon || message.message == WM_TIMER)) {
      application->FireCommitProcessedAnalyses();
      continue;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  KillTimer(nullptr, timer);

  if (activeCookie) RevokeActiveObject(activeCookie, nullptr);
  CoRevokeClassObject(classCookie);
  // Clients still holding the object learn at their next call that flexAnalysis has gone.
  CoDisconnectObject(static_cast<ISIApplication*>(application.Get()), 0);
  LogCall(L"Exit", std::to_wstring(GetCurrentProcessId()));
  return 0;
}

int Run(std::wstring_view commandLine) {
  const ComApartment apartment;
  if (HasSwitch(commandLine, L"unregserver")) {
    const HRESULT result = UnregisterServer();
    return FAILED(result) ? Report("UnregServer", result) : 0;
  }
  if (HasSwitch(commandLine, L"regserver")) {
    const HRESULT result = RegisterServer(ToWide(ExecutablePath()));
    return FAILED(result) ? Report("RegServer", result) : 0;
  }
  return Serve(HasSwitch(commandLine, L"embedding"));
}

}  // namespace
}  // namespace quillmere::standin

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR commandLine, int) {
  try {
    return quillmere::standin::Run(commandLine ? commandLine : L"");
  } catch (const quillmere::Exception& failure) {
    return quillmere::standin::Report(failure.what());
  }
}
