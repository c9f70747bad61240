// The stand-in's analyses collection and its analyses. Open succeeds for a file that exists and
// fails with an error description for one that does not. Tests ask for other failures with a
// folder named in the path: "fail-XXXXXXXX" fails with that HRESULT (eight hex digits) and an
// error description, "fail-XXXXXXXX-nodesc" fails with it and no description.
#pragma once

#include <windows.h>
#include <oaidl.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "FlexAnalysis_TLB.h"
#include "StandinDispatch.h"

namespace quillmere::standin {

extern const IID IID_ISIAnalysis;

// A failure that a path asks for.
struct RequestedFailure {
  HRESULT code;
  bool withDescription;
};
std::optional<RequestedFailure> FailureRequestedBy(std::wstring_view path);

class StandinAnalysis final : public DispatchImpl<ISIAnalysis, IID_ISIAnalysis> {
 public:
  explicit StandinAnalysis(std::wstring fileName);
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;

  static long Alive() noexcept;

 private:
  ~StandinAnalysis() override;
  std::wstring fileName_;
};

class StandinAnalyses final : public DispatchImpl<ISIAnalyses, IID_ISIAnalyses>, public ISupportErrorInfo {
 public:
  // onOpened gets every file that was opened.
  explicit StandinAnalyses(std::function<void(const std::wstring&)> onOpened);

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override { return DispatchImpl::AddRef(); }
  ULONG STDMETHODCALLTYPE Release() override { return DispatchImpl::Release(); }
  HRESULT STDMETHODCALLTYPE InterfaceSupportsErrorInfo(REFIID iid) override;

  HRESULT STDMETHODCALLTYPE Reserved07() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reserved08() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reserved09() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Open(BSTR FileName, VARIANT_BOOL bRunMethodIfNotProcessed,
                                 ISIAnalysis** ppAnalysis) override;

  static long Alive() noexcept;

 private:
  ~StandinAnalyses() override;
  std::function<void(const std::wstring&)> onOpened_;
};

// Sets the thread's error information as a server does before it returns a failure.
void SetErrorDescription(REFIID iid, std::wstring_view description);

}  // namespace quillmere::standin
