// The sink for flexAnalysis's _ISIProcessingEvents.
#include "ProcessingEventSink.h"

#include "FlexAnalysis_TLB.h"

namespace quillmere {

ProcessingEventSink::ProcessingEventSink(CommitHandler onCommit) : onCommit_(std::move(onCommit)) {}

HRESULT STDMETHODCALLTYPE ProcessingEventSink::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  // The event interface adds no entries to IDispatch, so one pointer serves all three identifiers.
  if (iid == IID_IUnknown || iid == IID_IDispatch || iid == DIID__ISIProcessingEvents) {
    *object = static_cast<IDispatch*>(this);
    // This reference belongs to the caller, who must release it.
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

// Apartment-threaded: only the window's thread ever calls in.
ULONG STDMETHODCALLTYPE ProcessingEventSink::AddRef() { return ++references_; }

ULONG STDMETHODCALLTYPE ProcessingEventSink::Release() {
  // The count is copied first because no member may be read after the delete.
  const ULONG left = --references_;
  if (left == 0) delete this;
  return left;
}

HRESULT STDMETHODCALLTYPE ProcessingEventSink::GetTypeInfoCount(UINT* count) {
  // Zero tells callers there is no type information, which is why GetTypeInfo refuses every index.
  if (!count) return E_POINTER;
  *count = 0;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE ProcessingEventSink::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
  if (info) *info = nullptr;
  return DISP_E_BADINDEX;
}

HRESULT STDMETHODCALLTYPE ProcessingEventSink::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) {
  return DISP_E_UNKNOWNNAME;
}

HRESULT STDMETHODCALLTYPE ProcessingEventSink::Invoke(DISPID dispid, REFIID, LCID, WORD,
                                                      DISPPARAMS* parameters, VARIANT*, EXCEPINFO*, UINT*) {
  // Other events are ignored but still answered with success.
  if (dispid == kDispidCommitProcessedAnalyses && onCommit_) {
    // A handler's failure must not unwind into COM; the event is answered with success regardless.
    try {
      VARIANT empty;
      VariantInit(&empty);
      const bool hasArgument = parameters && parameters->cArgs > 0 && parameters->rgvarg;
      // Automation passes arguments in reverse, so the first one is last in the array: with two,
      // it is rgvarg[1]. It stays the caller's, and the handler must copy what it wants to keep
      // after the call. Without arguments the handler gets an empty VARIANT, which owns nothing
      // and needs no clearing.
      onCommit_(hasArgument ? parameters->rgvarg[parameters->cArgs - 1] : empty);
    } catch (...) {
    }
  }
  return S_OK;
}

}  // namespace quillmere
