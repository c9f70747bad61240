// The COM registration of the stand-in.
#include "StandinRegistration.h"

#include <oleauto.h>

#include <array>

#include "ComPtr.h"
#include "FlexAnalysis_TLB.h"
#include "OleError.h"
#include "StandinAnalyses.h"
#include "UniqueAny.h"
#include "WideText.h"

namespace quillmere::standin {

namespace {

std::wstring Braced(const GUID& guid) { return ToWide(GuidText(guid)); }

HRESULT SetValue(const std::wstring& key, const wchar_t* name, const std::wstring& value) {
  const LSTATUS status = RegSetKeyValueW(HKEY_CLASSES_ROOT, key.c_str(), name, REG_SZ, value.c_str(),
                                         static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  return HRESULT_FROM_WIN32(status);
}

// The key opened for every access in one registry view; empty when it cannot be opened.
UniqueKey OpenKey(HKEY root, const wchar_t* path, REGSAM view) {
  HKEY opened = nullptr;
  if (RegOpenKeyExW(root, path, 0, KEY_ALL_ACCESS | view, &opened) != ERROR_SUCCESS) return {};
  return UniqueKey(opened);
}

}  // namespace

HRESULT RegisterServer(const std::wstring& executable) {
  const std::wstring classKey = L"CLSID\\" + Braced(CLSID_App);
  HRESULT result = SetValue(classKey, nullptr, L"flexAnalysis stand-in (Quillmere)");
  if (SUCCEEDED(result))
    result = SetValue(classKey + L"\\LocalServer32", nullptr, L"\"" + executable + L"\"");
  if (SUCCEEDED(result)) result = SetValue(classKey + L"\\TypeLib", nullptr, Braced(LIBID_FlexAnalysis));
  if (FAILED(result)) return result;

  ComPtr<ITypeLib> library;
  result = LoadTypeLibEx(executable.c_str(), REGKIND_NONE, library.Put());
  if (FAILED(result)) return result;
  std::wstring path = executable;
  return RegisterTypeLib(library.Get(), path.data(), nullptr);
}

HRESULT UnregisterServer() {
  UnRegisterTypeLib(LIBID_FlexAnalysis, 1, 0, LOCALE_NEUTRAL, sizeof(void*) == 8 ? SYS_WIN64 : SYS_WIN32);
  const std::array<std::wstring, 6> keys = {
      L"CLSID\\" + Braced(CLSID_App),
      L"TypeLib\\" + Braced(LIBID_FlexAnalysis),
      L"Interface\\" + Braced(IID_ISIApplication),
      L"Interface\\" + Braced(IID_ISIAnalyses),
      L"Interface\\" + Braced(IID_ISIAnalysis),
      L"Interface\\" + Braced(DIID__ISIProcessingEvents),
  };
  for (const HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
    for (const REGSAM view : {KEY_WOW64_64KEY, KEY_WOW64_32KEY}) {
      const UniqueKey classes = OpenKey(root, L"Software\\Classes", view);
      if (!classes.Get()) continue;
      for (const std::wstring& key : keys) RegDeleteTreeW(classes.Get(), key.c_str());
    }
  }
  return S_OK;
}

}  // namespace quillmere::standin
