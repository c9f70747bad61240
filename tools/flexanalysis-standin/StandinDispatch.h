// IDispatch for the stand-in's dual interfaces, answered from the registered type library, plus the
// reference count that every stand-in object shares. Late-bound clients (scripts) reach the same
// vtable entries that Quillmere calls directly.
#pragma once

#include <windows.h>
#include <oaidl.h>

namespace quillmere::standin {

// The type library's description of a dual interface's vtable part; null when the library is not
// registered, in which case late binding is unavailable and vtable calls still work.
ITypeInfo* VtableTypeInfo(REFIID iid);

template <class Interface, const IID& kIid>
class DispatchImpl : public Interface {
 public:
  ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&references_); }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = InterlockedDecrement(&references_);
    if (left == 0) delete this;
    return left;
  }
  ULONG References() const noexcept { return references_; }

  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    if (!count) return E_POINTER;
    *count = VtableTypeInfo(kIid) ? 1 : 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID, ITypeInfo** info) override {
    if (!info) return E_POINTER;
    *info = index == 0 ? VtableTypeInfo(kIid) : nullptr;
    if (!*info) return DISP_E_BADINDEX;
    (*info)->AddRef();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID,
                                          DISPID* dispids) override {
    ITypeInfo* info = VtableTypeInfo(kIid);
    return info ? DispGetIDsOfNames(info, names, count, dispids) : E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID dispid, REFIID, LCID, WORD flags, DISPPARAMS* parameters,
                                   VARIANT* result, EXCEPINFO* exception, UINT* argumentError) override {
    ITypeInfo* info = VtableTypeInfo(kIid);
    return info ? DispInvoke(static_cast<Interface*>(this), info, dispid, flags, parameters, result,
                             exception, argumentError)
                : E_NOTIMPL;
  }

 protected:
  DispatchImpl() = default;
  virtual ~DispatchImpl() = default;

 private:
  LONG references_ = 1;
};

}  // namespace quillmere::standin
