// The stand-in's application object: one per process, registered as CLSID_App. It shows and hides
// its window on put Visible, hands out a fresh analyses collection for every get Analyses, and
// raises _ISIProcessingEvents to the sinks advised on its one connection point.
#pragma once

#include <windows.h>
#include <oaidl.h>
#include <ocidl.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ComPtr.h"
#include "FlexAnalysis_TLB.h"
#include "StandinDispatch.h"

namespace quillmere::standin {

// What the process around the object does with its calls; the test build leaves both empty.
struct StandinHost {
  std::function<void(bool visible)> visibleChanged;
  std::function<void(const std::wstring& path)> opened;
};

class StandinApplication final : public DispatchImpl<ISIApplication, IID_ISIApplication>,
                                 public IConnectionPointContainer {
 public:
  explicit StandinApplication(StandinHost host = {});

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override { return DispatchImpl::AddRef(); }
  ULONG STDMETHODCALLTYPE Release() override { return DispatchImpl::Release(); }

  HRESULT STDMETHODCALLTYPE Reserved07() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reserved08() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_Visible(VARIANT_BOOL value) override;
  HRESULT STDMETHODCALLTYPE Reserved10() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reserved11() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reserved12() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reserved13() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reserved14() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reserved15() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reserved16() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reserved17() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reserved18() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reserved19() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reserved20() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_Analyses(ISIAnalyses** analyses) override;

  HRESULT STDMETHODCALLTYPE EnumConnectionPoints(IEnumConnectionPoints** points) override;
  HRESULT STDMETHODCALLTYPE FindConnectionPoint(REFIID iid, IConnectionPoint** point) override;

  // Raises CommitProcessedAnalyses with the ids of the analyses opened since the last time, to every
  // advised sink; each sink's answer is logged.
  void FireCommitProcessedAnalyses();

  // For tests in the same process: the next get Analyses fails with this code and description.
  void FailNextAnalyses(HRESULT code, std::wstring description);
  // For tests in the same process: every put Visible fails with this code, as a server that has gone.
  void FailVisibleWith(HRESULT code) noexcept { visibleFailure_ = code; }
  size_t Connections() const noexcept { return sinks_.size(); }
  bool Visible() const noexcept { return visible_; }

 private:
  class EventsPoint;
  friend class EventsPoint;
  ~StandinApplication() override;

  StandinHost host_;
  std::unique_ptr<EventsPoint> point_;
  bool visible_ = false;
  std::map<DWORD, ComPtr<IDispatch>> sinks_;
  DWORD nextCookie_ = 1;
  std::vector<long> uncommitted_;
  long nextAnalysisId_ = 1;
  struct Failure {
    HRESULT code;
    std::wstring description;
  };
  std::optional<Failure> nextAnalysesFailure_;
  HRESULT visibleFailure_ = S_OK;
};

}  // namespace quillmere::standin
