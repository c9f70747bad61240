// Identifiers and interfaces of flexAnalysis's automation type library, as Quillmere calls them.
// Quillmere calls the interfaces through their vtables, so what matters is the slot of each entry:
// the entries it calls carry their real signatures, the others hold their slots as placeholders.
// Each interface's own entries are written once, in one list that makes both the C++ declaration
// and a plain table of slots, so that the slot numbers are checked whenever this compiles.
#pragma once

#include <windows.h>
#include <oaidl.h>
#include <ocidl.h>

#include <cstddef>

namespace quillmere {

extern const CLSID CLSID_App;
extern const IID IID_ISIApplication;
extern const IID IID_ISIAnalyses;
extern const IID DIID__ISIProcessingEvents;
extern const GUID LIBID_FlexAnalysis;

// The event of _ISIProcessingEvents that flexAnalysis raises after it has processed analyses.
constexpr DISPID kDispidCommitProcessedAnalyses = 1;

struct ISIAnalysis;
struct ISIAnalyses;

#define QUILLMERE_DECLARE_ENTRY(name, parameters) virtual HRESULT STDMETHODCALLTYPE name parameters = 0;
#define QUILLMERE_SLOT_OF_ENTRY(name, parameters) void* name;

// The entries after IDispatch's seven, in vtable order.
#define QUILLMERE_ISIAPPLICATION_ENTRIES(ENTRY) \
  ENTRY(Reserved07, ())                         \
  ENTRY(Reserved08, ())                         \
  ENTRY(put_Visible, (VARIANT_BOOL value))      \
  ENTRY(Reserved10, ())                         \
  ENTRY(Reserved11, ())                         \
  ENTRY(Reserved12, ())                         \
  ENTRY(Reserved13, ())                         \
  ENTRY(Reserved14, ())                         \
  ENTRY(Reserved15, ())                         \
  ENTRY(Reserved16, ())                         \
  ENTRY(Reserved17, ())                         \
  ENTRY(Reserved18, ())                         \
  ENTRY(Reserved19, ())                         \
  ENTRY(Reserved20, ())                         \
  ENTRY(get_Analyses, (ISIAnalyses * *analyses))

#define QUILLMERE_ISIANALYSES_ENTRIES(ENTRY) \
  ENTRY(Reserved07, ())                      \
  ENTRY(Reserved08, ())                      \
  ENTRY(Reserved09, ())                      \
  ENTRY(Open, (BSTR FileName, VARIANT_BOOL bRunMethodIfNotProcessed, ISIAnalysis * *ppAnalysis))

// The application object of flexAnalysis.
struct ISIApplication : IDispatch {
  QUILLMERE_ISIAPPLICATION_ENTRIES(QUILLMERE_DECLARE_ENTRY)
};

// The collection of the analyses that flexAnalysis has open.
struct ISIAnalyses : IDispatch {
  QUILLMERE_ISIANALYSES_ENTRIES(QUILLMERE_DECLARE_ENTRY)
};

// One open analysis. Quillmere releases it as soon as Open hands it back.
struct ISIAnalysis : IDispatch {};

// flexAnalysis's outgoing events, a pure dispatch interface.
struct _ISIProcessingEvents : IDispatch {};

// The vtables as tables of slots: IDispatch's seven entries, then the interface's own.
struct ISIApplicationSlots {
  void* dispatch[7];
  QUILLMERE_ISIAPPLICATION_ENTRIES(QUILLMERE_SLOT_OF_ENTRY)
};
struct ISIAnalysesSlots {
  void* dispatch[7];
  QUILLMERE_ISIANALYSES_ENTRIES(QUILLMERE_SLOT_OF_ENTRY)
};

static_assert(offsetof(ISIApplicationSlots, put_Visible) == 9 * sizeof(void*));
static_assert(offsetof(ISIApplicationSlots, get_Analyses) == 21 * sizeof(void*));
static_assert(offsetof(ISIAnalysesSlots, Open) == 10 * sizeof(void*));
static_assert(sizeof(ISIApplicationSlots) == 22 * sizeof(void*));
static_assert(sizeof(ISIAnalysesSlots) == 11 * sizeof(void*));

#undef QUILLMERE_DECLARE_ENTRY
#undef QUILLMERE_SLOT_OF_ENTRY

}  // namespace quillmere
