// The stand-in's application object and its connection point for _ISIProcessingEvents.
#include "StandinApplication.h"

#include <oleauto.h>
#include <olectl.h>

#include <memory>

#include "StandinAnalyses.h"
#include "StandinLog.h"
#include "UniqueAny.h"

namespace quillmere::standin {

// The one connection point. It lives inside its container and counts its references there.
class StandinApplication::EventsPoint final : public IConnectionPoint {
 public:
  // The owner is held by plain reference and not counted, because the owner already owns this
  // point through point_; a counted reference back would keep the pair alive forever.
  explicit EventsPoint(StandinApplication& owner) : owner_(owner) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IConnectionPoint) {
      *object = static_cast<IConnectionPoint*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  // A client that holds only the connection point keeps the whole application alive, since the
  // point has no count of its own and is freed together with its owner.
  ULONG STDMETHODCALLTYPE AddRef() override { return owner_.AddRef(); }
  ULONG STDMETHODCALLTYPE Release() override { return owner_.Release(); }

  HRESULT STDMETHODCALLTYPE GetConnectionInterface(IID* iid) override {
    if (!iid) return E_POINTER;
    *iid = DIID__ISIProcessingEvents;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetConnectionPointContainer(IConnectionPointContainer** container) override {
    if (!container) return E_POINTER;
    *container = &owner_;
    owner_.AddRef();
    return S_OK;
  }
  // Hands out cookies that count up from 1 and are not reused when a sink leaves, so the 0 written
  // first stands for "no connection" when the sink is refused.
  HRESULT STDMETHODCALLTYPE Advise(IUnknown* sink, DWORD* cookie) override {
    if (!sink || !cookie) return E_POINTER;
    *cookie = 0;
    // Asked for IDispatch rather than the event interface, so that the sink's IID need not be
    // registered for marshalling.
    ComPtr<IDispatch> events;
    if (FAILED(sink->QueryInterface(IID_IDispatch, events.PutVoid()))) return CONNECT_E_CANNOTCONNECT;
    *cookie = owner_.nextCookie_++;
    owner_.sinks_.emplace(*cookie, std::move(events));
    LogCall(L"Advise", std::to_wstring(*cookie));
    return S_OK;
  }
  // The call is logged before the lookup, so an unknown cookie shows up in the log too. A second
  // Unadvise with the same cookie erases nothing and gets CONNECT_E_NOCONNECTION.
  HRESULT STDMETHODCALLTYPE Unadvise(DWORD cookie) override {
    LogCall(L"Unadvise", std::to_wstring(cookie));
    return owner_.sinks_.erase(cookie) ? S_OK : CONNECT_E_NOCONNECTION;
  }
  HRESULT STDMETHODCALLTYPE EnumConnections(IEnumConnections** connections) override {
    if (connections) *connections = nullptr;
    return E_NOTIMPL;
  }

 private:
  StandinApplication& owner_;
};

StandinApplication::StandinApplication(StandinHost host)
    : host_(std::move(host)), point_(std::make_unique<EventsPoint>(*this)) {}

// Defined here, where EventsPoint is complete, because deleting through the unique_ptr needs the
// full class and the header only declares it.
StandinApplication::~StandinApplication() = default;

// IUnknown is reachable through both base interfaces, so it is answered through ISIApplication
// every time: COM compares IUnknown pointers to tell whether two interfaces belong to one object.
HRESULT STDMETHODCALLTYPE StandinApplication::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_ISIApplication) {
    *object = static_cast<ISIApplication*>(this);
  } else if (iid == IID_IConnectionPointContainer) {
    *object = static_cast<IConnectionPointContainer*>(this);
  } else {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

HRESULT STDMETHODCALLTYPE StandinApplication::put_Visible(VARIANT_BOOL value) {
  // Checked before anything else, so a put that is made to fail changes no state, writes no log
  // line and does not reach the host.
  if (FAILED(visibleFailure_)) return visibleFailure_;
  visible_ = value != VARIANT_FALSE;
  LogCall(L"Visible", visible_ ? L"true" : L"false");
  if (host_.visibleChanged) host_.visibleChanged(visible_);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE StandinApplication::get_Analyses(ISIAnalyses** analyses) {
  LogCall(L"Analyses");
  if (!analyses) return E_POINTER;
  *analyses = nullptr;
  if (nextAnalysesFailure_) {
    // The failure is taken out before it is reported, so it hits one call and the next get
    // Analyses succeeds again. With an empty description the thread's error information is left as
    // it was.
    const Failure failure = std::move(*nextAnalysesFailure_);
    nextAnalysesFailure_.reset();
    if (!failure.description.empty()) SetErrorDescription(IID_ISIApplication, failure.description);
    return failure.code;
  }
  *analyses = new StandinAnalyses([this](const std::wstring& path) {
    // The counter belongs to the application, so ids run on across collections: two files opened
    // through one and a third through another get 1, 2 and 3. The id is queued before the host
    // hears of the file, so a commit that the host triggers includes it.
    uncommitted_.push_back(nextAnalysisId_++);
    if (host_.opened) host_.opened(path);
  });
  return S_OK;
}

HRESULT STDMETHODCALLTYPE StandinApplication::EnumConnectionPoints(IEnumConnectionPoints** points) {
  if (points) *points = nullptr;
  return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE StandinApplication::FindConnectionPoint(REFIID iid, IConnectionPoint** point) {
  if (!point) return E_POINTER;
  *point = nullptr;
  if (iid != DIID__ISIProcessingEvents) return CONNECT_E_NOCONNECTION;
  *point = point_.get();
  // The point shares this object's count, so this is the reference that the caller gives back by
  // calling Release on the point.
  AddRef();
  return S_OK;
}

// Raises the event even when nothing was opened, then with an empty array. The queued ids are used
// up whether or not a sink is advised, so a sink that arrives later does not get them.
void StandinApplication::FireCommitProcessedAnalyses() {
  SAFEARRAY* ids = SafeArrayCreateVector(VT_I4, 0, static_cast<ULONG>(uncommitted_.size()));
  if (!ids) return;
  // SafeArrayPutElement copies each value, so the queue can be emptied after the loop.
  for (LONG i = 0; i < static_cast<LONG>(uncommitted_.size()); ++i)
    SafeArrayPutElement(ids, &i, &uncommitted_[i]);
  uncommitted_.clear();
  UniqueVariant argument;
  argument.Get().vt = VT_ARRAY | VT_I4;
  argument.Get().parray = ids;

  std::vector<ComPtr<IDispatch>> sinks;
  // The calls go through a copy of the list, because a sink may call Advise or Unadvise while it
  // handles the event, and that would change sinks_ in the middle of the loop.
  for (const auto& [cookie, sink] : sinks_) sinks.push_back(ComPtr<IDispatch>::Share(sink.Get()));
  for (const ComPtr<IDispatch>& sink : sinks) {
    DISPPARAMS parameters = {&argument.Get(), nullptr, 1, 0};
    // A sink that answers with a failure is logged and stays advised, and the remaining sinks are
    // still called.
    const HRESULT answer = sink->Invoke(kDispidCommitProcessedAnalyses, IID_NULL, LOCALE_USER_DEFAULT,
                                        DISPATCH_METHOD, &parameters, nullptr, nullptr, nullptr);
    LogCall(L"CommitProcessedAnalyses", HresultText(answer));
  }
}

void StandinApplication::FailNextAnalyses(HRESULT code, std::wstring description) {
  nextAnalysesFailure_ = Failure{code, std::move(description)};
}

}  // namespace quillmere::standin
