// The sink that TApplication_FA advises on flexAnalysis's _ISIProcessingEvents. It answers every
// event with success; CommitProcessedAnalyses is passed to a handler when one is set, and every
// other event is ignored. flexAnalysis may hold the sink longer than the link lives, so the link
// clears the handler when it lets go.
#pragma once

#include <windows.h>
#include <oaidl.h>

#include <functional>

namespace quillmere {

class ProcessingEventSink final : public IDispatch {
 public:
  using CommitHandler = std::function<void(const VARIANT& vAnalysisIDs)>;

  // Starts with one reference, the creator's.
  explicit ProcessingEventSink(CommitHandler onCommit);
  ProcessingEventSink(const ProcessingEventSink&) = delete;
  ProcessingEventSink& operator=(const ProcessingEventSink&) = delete;

  void Detach() noexcept { onCommit_ = nullptr; }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override;
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale,
                                          DISPID* dispids) override;
  HRESULT STDMETHODCALLTYPE Invoke(DISPID dispid, REFIID iid, LCID locale, WORD flags, DISPPARAMS* parameters,
                                   VARIANT* result, EXCEPINFO* exception, UINT* argumentError) override;

 private:
  ~ProcessingEventSink() = default;

  ULONG references_ = 1;
  CommitHandler onCommit_;
};

}  // namespace quillmere
