// The COM registration of the stand-in.
#include "StandinRegistration.h"

#include <array>
#include <string_view>

#include "FlexAnalysis_TLB.h"
#include "OleError.h"
#include "StandinAnalyses.h"
#include "UniqueAny.h"
#include "WideText.h"

namespace quillmere::standin {

namespace {

// The type library marshaller of the system (PSOAInterface), for dual and dispatch interfaces.
constexpr std::wstring_view kTypeLibraryMarshaller = L"{00020424-0000-0000-C000-000000000046}";
// Naming both views explicitly makes the result independent of the bitness of the running process.
constexpr std::array<REGSAM, 2> kViews = {KEY_WOW64_64KEY, KEY_WOW64_32KEY};

std::wstring Braced(const GUID& guid) { return ToWide(GuidText(guid)); }

struct InterfaceName {
  const IID& iid;
  const wchar_t* name;
};

std::array<InterfaceName, 4> Interfaces() {
  return {{{IID_ISIApplication, L"ISIApplication"},
           {IID_ISIAnalyses, L"ISIAnalyses"},
           {IID_ISIAnalysis, L"ISIAnalysis"},
           {DIID__ISIProcessingEvents, L"_ISIProcessingEvents"}}};
}

// Lists only the topmost keys, since removal takes everything below them. An interface added to
// Interfaces() must be added here as well, or unregistering leaves its key behind.
std::array<std::wstring, 6> RegisteredKeys() {
  return {L"CLSID\\" + Braced(CLSID_App),
          L"TypeLib\\" + Braced(LIBID_FlexAnalysis),
          L"Interface\\" + Braced(IID_ISIApplication),
          L"Interface\\" + Braced(IID_ISIAnalyses),
          L"Interface\\" + Braced(IID_ISIAnalysis),
          L"Interface\\" + Braced(DIID__ISIProcessingEvents)};
}

// Writes the values of one registry view; the first failure stops it.
class ViewWriter {
 public:
  // The classes key is borrowed: the caller keeps it open for as long as the writer is used.
  ViewWriter(HKEY classes, REGSAM view) : classes_(classes), view_(view) {}

  // Creates the key if needed and writes one string value; a null name means the key's default
  // value. After a failure the later calls in a chain do nothing, so Result() reports the first
  // error.
  ViewWriter& Set(const std::wstring& key, const wchar_t* name, std::wstring_view value) {
    if (FAILED(result_)) return *this;
    UniqueKey opened;
    LSTATUS status = RegCreateKeyExW(classes_, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE | view_, nullptr,
                                     opened.Put(), nullptr);
    if (status == ERROR_SUCCESS) {
      const std::wstring text(value);
      // The size is in bytes and includes the terminating null: "1.0" is stored as (3 + 1) * 2 = 8
      // bytes.
      status = RegSetValueExW(opened.Get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                              static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
    }
    result_ = HRESULT_FROM_WIN32(status);
    return *this;
  }
  HRESULT Result() const { return result_; }

 private:
  HKEY classes_;
  REGSAM view_;
  HRESULT result_ = S_OK;
};

HRESULT RegisterInView(REGSAM view, const std::wstring& executable) {
  UniqueKey classes;
  const LSTATUS status =
      RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Classes", 0, KEY_ALL_ACCESS | view, classes.Put());
  if (status != ERROR_SUCCESS) return HRESULT_FROM_WIN32(status);
  const std::wstring classKey = L"CLSID\\" + Braced(CLSID_App);
  const std::wstring library = Braced(LIBID_FlexAnalysis);
  const std::wstring libraryKey = L"TypeLib\\" + library + L"\\1.0";
  // Keeps the trailing backslash: C:\demo\standin.exe gives C:\demo\. Without any backslash, npos
  // + 1 wraps to 0 and the folder is empty.
  const std::wstring folder = executable.substr(0, executable.find_last_of(L'\\') + 1);
  ViewWriter writer(classes.Get(), view);
  // LocalServer32 holds a command line, so the path is quoted to keep one with spaces in one
  // piece. The type library paths are not command lines and stay unquoted, with the resource
  // number as their last part.
  writer.Set(classKey, nullptr, L"flexAnalysis stand-in (Quillmere)")
      .Set(classKey + L"\\LocalServer32", nullptr, L"\"" + executable + L"\"")
      .Set(classKey + L"\\TypeLib", nullptr, library)
      .Set(libraryKey, nullptr, L"flexAnalysis stand-in")
      .Set(libraryKey + L"\\FLAGS", nullptr, L"0")
      .Set(libraryKey + L"\\HELPDIR", nullptr, folder)
      .Set(libraryKey + L"\\0\\win32", nullptr, executable + L"\\1")
      .Set(libraryKey + L"\\0\\win64", nullptr, executable + L"\\2");
  // The Version value has to match the 1.0 in the library key above, because the marshaller uses
  // both to find the type library that describes the interface.
  for (const InterfaceName& entry : Interfaces()) {
    const std::wstring key = L"Interface\\" + Braced(entry.iid);
    writer.Set(key, nullptr, entry.name)
        .Set(key + L"\\ProxyStubClsid", nullptr, kTypeLibraryMarshaller)
        .Set(key + L"\\ProxyStubClsid32", nullptr, kTypeLibraryMarshaller)
        .Set(key + L"\\TypeLib", nullptr, library)
        .Set(key + L"\\TypeLib", L"Version", L"1.0");
  }
  return writer.Result();
}

}  // namespace

// Stops at the first view that fails and does not undo what was written, so a failure in the
// second view leaves the first one registered.
HRESULT RegisterServer(const std::wstring& executable) {
  // What another stand-in registered before goes first: its keys name another executable.
  UnregisterServer();
  for (const REGSAM view : kViews) {
    const HRESULT result = RegisterInView(view, executable);
    if (FAILED(result)) return result;
  }
  return S_OK;
}

// Covers the current user's classes too, because COM prefers them to the machine's and a leftover
// there would hide the new registration. Keys that are absent are skipped, so it can run when
// nothing is registered.
HRESULT UnregisterServer() {
  for (const HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
    for (const REGSAM view : kViews) {
      for (const std::wstring& key : RegisteredKeys()) {
        // Each key is opened in its view by its full path: RegDeleteTreeW below the classes key would
        // open it without the view, so a 32-bit process would delete from its own view twice.
        const std::wstring path = L"Software\\Classes\\" + key;
        UniqueKey opened;
        if (RegOpenKeyExW(root, path.c_str(), 0, KEY_ALL_ACCESS | view, opened.Put()) != ERROR_SUCCESS)
          continue;
        // With a null subkey this empties the key but leaves the key itself, which the call below
        // then removes; that call only deletes a key that has no subkeys.
        RegDeleteTreeW(opened.Get(), nullptr);
        opened.Reset();
        RegDeleteKeyExW(root, path.c_str(), view, 0);
      }
    }
  }
  return S_OK;
}

}  // namespace quillmere::standin
