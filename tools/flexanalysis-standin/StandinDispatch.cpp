// IDispatch for the stand-in's dual interfaces.
#include "StandinDispatch.h"

#include <oleauto.h>

#include <map>

#include "ComPtr.h"
#include "FlexAnalysis_TLB.h"

namespace quillmere::standin {

ITypeInfo* VtableTypeInfo(REFIID iid) {
  // Loaded once per interface and kept for the life of the process; a failure is tried again.
  static std::map<GUID, ComPtr<ITypeInfo>, bool (*)(const GUID&, const GUID&)> cache(
      [](const GUID& a, const GUID& b) { return memcmp(&a, &b, sizeof(GUID)) < 0; });
  auto found = cache.find(iid);
  if (found != cache.end()) return found->second.Get();

  ComPtr<ITypeLib> library;
  ComPtr<ITypeInfo> described;
  ComPtr<ITypeInfo> vtable;
  HREFTYPE vtablePart = 0;
  if (SUCCEEDED(LoadRegTypeLib(LIBID_FlexAnalysis, 1, 0, LOCALE_NEUTRAL, library.Put())) &&
      SUCCEEDED(library->GetTypeInfoOfGuid(iid, described.Put()))) {
    // A dual interface is described as a dispinterface; its vtable part hangs off implemented type -1.
    if (FAILED(described->GetRefTypeOfImplType(-1, &vtablePart)) ||
        FAILED(described->GetRefTypeInfo(vtablePart, vtable.Put()))) {
      vtable = std::move(described);
    }
  }
  ITypeInfo* info = vtable.Get();
  if (info) cache.emplace(iid, std::move(vtable));
  return info;
}

}  // namespace quillmere::standin
