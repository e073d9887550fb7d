#pragma once

// Windows only. The COM face of a command target's dispatch map: its dispatch face shown as an IDispatch that
// answers the interface map's ids and calls the dispatch map by DISPID.

#include "platform/automation/win/Variant.h"
#include "platform/mfc/CmdTarget.h"

// Null without automation. The COM object holds an uncounted face.
inline Automation::ComPtr<IDispatch> comDispatchOf(const CCmdTarget& target) {
    return Automation::dispatchFromObject(target.GetIDispatch());
}
