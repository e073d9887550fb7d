#pragma once

// Windows only. The COM server side of the bridge: a portable object shown as an IDispatch that also answers
// IConnectionPointContainer, with one IConnectionPoint per event source of the object, and every interface id the
// object supports answered with its IDispatch. The dispatch object holds the portable object, so that lives while
// either side holds it. Nothing throws out of a COM method: a handler's exception is answered as
// DISP_E_EXCEPTION with its code and text in EXCEPINFO; a dispatch failure (unknown member, argument count, type)
// is answered as its own HRESULT with the refused argument in puArgErr.

#include "platform/automation/win/Variant.h"

namespace Automation {

// Not a COM interface anyone else knows: it lets the bridge find the portable object behind a dispatch object of
// ours. In-process only; through a proxy the query fails and the object is treated as foreign.
inline const GUID kIidPortableObject = toGUID(guidOf("{4F1C2B7A-93D0-4E65-B8A2-6C0D1F3E5A97}"));

struct IPortableObject : IUnknown {
    // The shown object, or null. Copies a shared pointer: both sides share the runtime, as all our modules do.
    virtual void STDMETHODCALLTYPE portable(ObjectPtr* out) = 0;
};

} // namespace Automation
