// TApplication_FA, the window's link to flexAnalysis's automation server.
#include "FlexAnalysis_OCX.h"

#include <objbase.h>
#include <oleauto.h>

#include <new>

#include "OleError.h"
#include "ProcessingEventSink.h"
#include "UniqueAny.h"
#include "WideText.h"

namespace quillmere {
namespace {

// Whether a failed call means the server process or its object has gone away, so that a new
// connection may succeed where the old one cannot.
bool IsServerGone(HRESULT result) noexcept {
  switch (result) {
    case HRESULT_FROM_WIN32(RPC_S_SERVER_UNAVAILABLE):
    case HRESULT_FROM_WIN32(RPC_S_CALL_FAILED):
    case HRESULT_FROM_WIN32(RPC_S_CALL_FAILED_DNE):
    case RPC_E_DISCONNECTED:
    case RPC_E_SERVER_DIED:
    case RPC_E_SERVER_DIED_DNE:
    case CO_E_OBJNOTCONNECTED:
      return true;
    default:
      return false;
  }
}

// Makes a call on flexAnalysis and turns its failure into EOleError, with the description the server
// set for this call and for no earlier one.
template <typename Call>
void CallChecked(Call call) {
  ClearErrorInfo();
  const HRESULT result = call();
  if (FAILED(result)) throw CallError(result);
}

}  // namespace

TApplication_FA::TApplication_FA() = default;
TApplication_FA::~TApplication_FA() { Disconnect(); }

void TApplication_FA::Set_Visible(VARIANT_BOOL value) { Application().put_Visible(value); }

void TApplication_FA::Set_VisibleReconnecting(VARIANT_BOOL value) {
  if (IsServerGone(Application().put_Visible(value))) {
    Disconnect();
    Set_Visible(value);
  }
}

ComPtr<ISIAnalyses> TApplication_FA::Get_Analyses() {
  ISIApplication& application = Application();
  ComPtr<ISIAnalyses> analyses;
  CallChecked([&] { return application.get_Analyses(analyses.Put()); });
  // A server that reports success without a collection has nothing to open in.
  if (!analyses) throw EOleError(OleErrorText(E_POINTER), E_POINTER);
  return analyses;
}

void TApplication_FA::Disconnect() noexcept {
  Unsubscribe();
  application_.Reset();
}

ISIApplication& TApplication_FA::Application() {
  if (!application_) Connect();
  return *application_;
}

void TApplication_FA::Connect() {
  const auto connectError = [](HRESULT code) {
    return EOleError(OleErrorText(code) + u", ClassID: " + GuidText(CLSID_App), code);
  };
  ComPtr<IUnknown> object;
  if (FAILED(GetActiveObject(CLSID_App, nullptr, object.Put()))) {
    const HRESULT created = CoCreateInstance(CLSID_App, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER,
                                             __uuidof(IUnknown), object.PutVoid());
    if (FAILED(created)) throw connectError(created);
  }
  ComPtr<ISIApplication> application;
  const HRESULT queried = object.As(application);
  if (FAILED(queried)) throw connectError(queried);
  application_ = std::move(application);
  Subscribe();
}

ComPtr<IConnectionPoint> TApplication_FA::EventPoint() const noexcept {
  ComPtr<IConnectionPointContainer> container;
  ComPtr<IConnectionPoint> point;
  if (SUCCEEDED(application_.As(container)))
    container->FindConnectionPoint(DIID__ISIProcessingEvents, point.Put());
  return point;
}

void TApplication_FA::Subscribe() noexcept {
  const ComPtr<IConnectionPoint> point = EventPoint();
  if (!point) return;
  ComPtr<ProcessingEventSink> sink(new (std::nothrow) ProcessingEventSink([this](const VARIANT& ids) {
    if (OnCommitProcessedAnalyses) OnCommitProcessedAnalyses(*this, ids);
  }));
  if (!sink) return;
  DWORD cookie = 0;
  if (SUCCEEDED(point->Advise(sink.Get(), &cookie)) && cookie != 0) {
    sink_ = std::move(sink);
    cookie_ = cookie;
  } else {
    sink->Detach();
  }
}

void TApplication_FA::Unsubscribe() noexcept {
  if (cookie_ != 0 && application_) {
    if (const ComPtr<IConnectionPoint> point = EventPoint()) point->Unadvise(cookie_);
  }
  cookie_ = 0;
  if (sink_) sink_->Detach();
  sink_.Reset();
}

void OpenAnalysis(ISIAnalyses& analyses, std::u16string_view fileName) {
  const UniqueBstr name = NewBstr({AsWide(fileName), fileName.size()});
  ComPtr<ISIAnalysis> analysis;
  CallChecked([&] { return analyses.Open(name.Get(), VARIANT_FALSE, analysis.Put()); });
}

}  // namespace quillmere
