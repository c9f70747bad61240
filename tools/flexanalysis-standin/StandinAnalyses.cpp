// The stand-in's analyses collection and its analyses.
#include "StandinAnalyses.h"

#include <oleauto.h>

#include <algorithm>
#include <atomic>
#include <cwchar>
#include <cwctype>

#include "ComPtr.h"
#include "StandinLog.h"
#include "UniqueAny.h"

namespace quillmere::standin {

// Answers as an analyses collection without reading any spectrum: Open logs the request, fails if
// a part of the path asks for it or the file does not exist, and otherwise creates an analysis
// from the path and tells the callback. A failure leaves an error description for the calling
// thread, unless the path asks for a silent one. Both classes count their live objects and log
// their destruction, which makes references that were kept too long visible.
const IID IID_ISIAnalysis = {0x49D82087, 0xFD35, 0x448C, {0xB9, 0xBF, 0xBD, 0x76, 0x52, 0x8E, 0xFB, 0x5D}};

namespace {

std::atomic<long> analysesAlive{0};
std::atomic<long> analysisAlive{0};

}  // namespace

// The first part of the path that is "fail-" and exactly eight hex digits decides, the file name
// included. "C:\data\fail-80004005-nodesc\acqus" gives code 0x80004005 without a description;
// "fail-5" is passed over and the scan goes on.
std::optional<RequestedFailure> FailureRequestedBy(std::wstring_view path) {
  constexpr std::wstring_view kMarker = L"fail-";
  constexpr std::wstring_view kSilent = L"-nodesc";
  for (size_t start = 0; start <= path.size();) {
    size_t end = path.find_first_of(L"\\/", start);
    if (end == std::wstring_view::npos) end = path.size();
    std::wstring_view folder = path.substr(start, end - start);
    start = end + 1;
    if (!folder.starts_with(kMarker)) continue;
    folder.remove_prefix(kMarker.size());
    const bool silent = folder.ends_with(kSilent);
    if (silent) folder.remove_suffix(kSilent.size());
    if (folder.size() != 8 ||
        !std::all_of(folder.begin(), folder.end(), [](wchar_t c) { return iswxdigit(c); })) {
      continue;
    }
    // Unsigned, because failure codes have the top bit set and wcstol would clamp them to
    // 0x7FFFFFFF. The copy supplies the terminating null that a view into the path lacks.
    const auto code = static_cast<HRESULT>(std::wcstoul(std::wstring(folder).c_str(), nullptr, 16));
    return RequestedFailure{code, !silent};
  }
  return std::nullopt;
}

// Error info belongs to the thread, so this must run on the thread that returns the failure code.
// If the object cannot be created, the caller gets the code alone.
void SetErrorDescription(REFIID iid, std::wstring_view description) {
  ComPtr<ICreateErrorInfo> created;
  ComPtr<IErrorInfo> info;
  if (FAILED(CreateErrorInfo(created.Put()))) return;
  const UniqueBstr text = NewBstr(description);
  const UniqueBstr source = NewBstr(L"flexAnalysis stand-in");
  created->SetGUID(iid);
  created->SetDescription(text.Get());
  created->SetSource(source.Get());
  if (SUCCEEDED(created.As(IID_IErrorInfo, info))) SetErrorInfo(0, info.Get());
}

StandinAnalysis::StandinAnalysis(std::wstring fileName) : fileName_(std::move(fileName)) { ++analysisAlive; }

StandinAnalysis::~StandinAnalysis() {
  --analysisAlive;
  LogCall(L"ReleaseAnalysis", fileName_);
}

long StandinAnalysis::Alive() noexcept { return analysisAlive; }

HRESULT STDMETHODCALLTYPE StandinAnalysis::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_ISIAnalysis) {
    *object = static_cast<ISIAnalysis*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

StandinAnalyses::StandinAnalyses(std::function<void(const std::wstring&)> onOpened)
    : onOpened_(std::move(onOpened)) {
  ++analysesAlive;
}

StandinAnalyses::~StandinAnalyses() {
  --analysesAlive;
  LogCall(L"ReleaseAnalyses");
}

long StandinAnalyses::Alive() noexcept { return analysesAlive; }

HRESULT STDMETHODCALLTYPE StandinAnalyses::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  // The object has two interfaces, each with its own IUnknown base. IUnknown must come out as the
  // same pointer each time, since COM clients compare it to tell objects apart.
  if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_ISIAnalyses) {
    *object = static_cast<ISIAnalyses*>(this);
  } else if (iid == IID_ISupportErrorInfo) {
    *object = static_cast<ISupportErrorInfo*>(this);
  } else {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

HRESULT STDMETHODCALLTYPE StandinAnalyses::InterfaceSupportsErrorInfo(REFIID iid) {
  // Must name the interface that Open passes to SetErrorDescription, since clients ask here before
  // they use the error info.
  return iid == IID_ISIAnalyses ? S_OK : S_FALSE;
}

HRESULT STDMETHODCALLTYPE StandinAnalyses::Open(BSTR FileName, VARIANT_BOOL bRunMethodIfNotProcessed,
                                                ISIAnalysis** ppAnalysis) {
  // SysStringLen gives 0 for a null BSTR, so a null name becomes an empty path.
  const std::wstring path(FileName ? FileName : L"", SysStringLen(FileName));
  LogCall(L"Open", path);
  if (bRunMethodIfNotProcessed != VARIANT_FALSE) LogCall(L"OpenRunsMethod", path);
  if (!ppAnalysis) return E_POINTER;
  *ppAnalysis = nullptr;

  // Comes before the check for the file, so a path that requests a failure need not exist.
  if (const auto failure = FailureRequestedBy(path)) {
    if (failure->withDescription) {
      SetErrorDescription(IID_ISIAnalyses, L"Opening was refused on request: " + path + L".");
    }
    return failure->code;
  }
  if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
    // Trailing full stop, blank and line end, as descriptions often carry them.
    SetErrorDescription(IID_ISIAnalyses, L"Cannot open '" + path + L"': there is no such file. \r\n");
    return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
  }
  *ppAnalysis = new StandinAnalysis(path);
  if (onOpened_) onOpened_(path);
  return S_OK;
}

}  // namespace quillmere::standin
