// The identifiers of flexAnalysis's type library, defined here once: the system's headers first, so
// that only the identifiers of FlexAnalysis_h.h are defined with initguid.h in force.
#include <windows.h>
#include <ole2.h>
#include <oaidl.h>
#include <ocidl.h>

#include <initguid.h>

#include "FlexAnalysis_TLB.h"
