// Identifiers and interfaces of flexAnalysis's automation type library, as Quillmere calls them:
// made by widl from FlexAnalysis.idl (CLSID_App, IID_ISIApplication, IID_ISIAnalyses,
// DIID__ISIProcessingEvents, LIBID_FlexAnalysis and the interfaces ISIApplication, ISIAnalyses,
// ISIAnalysis, _ISIProcessingEvents), and the one event that Quillmere names.
#pragma once

#include <windows.h>
#include <oaidl.h>
#include <ocidl.h>
#include <ole2.h>

#include "FlexAnalysis_h.h"

namespace quillmere {

// The event of _ISIProcessingEvents that flexAnalysis raises after it has processed analyses.
constexpr DISPID kDispidCommitProcessedAnalyses = 1;

}  // namespace quillmere
