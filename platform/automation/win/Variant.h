#pragma once

// Windows only. Conversions between automation values and VARIANTs, and between portable objects and IDispatch
// pointers: a portable object goes out as one of our dispatch objects, and one of ours coming back is unwrapped to
// the portable object it shows, so identity survives a round trip; a foreign IDispatch comes in as a client
// object.

#include "platform/automation/AutomationObject.h"
#include "platform/automation/win/ComPtr.h"

#include <oaidl.h>
#include <vector>

namespace Automation {

// An owned VARIANT, cleared when it goes.
class CVariant {
public:
    CVariant() { VariantInit(&m_variant); }
    ~CVariant() { VariantClear(&m_variant); }
    CVariant(const CVariant&) = delete;
    CVariant& operator=(const CVariant&) = delete;

    VARIANT* get() { return &m_variant; }
    const VARIANT& operator*() const { return m_variant; }

private:
    VARIANT m_variant;
};

// Writes the value into `out`, which holds nothing the caller still owns. Strings become BSTRs, objects IDispatch
// references, a reference VT_BYREF|VT_I4 on the caller's word.
HRESULT toVariant(const Value& value, VARIANT& out);

// The value of a VARIANT. With `keepReferences`, VT_BYREF|VT_I4 (or a VT_I4 a VT_BYREF|VT_VARIANT holds) becomes a
// reference to the variant's word, for a callee to write; otherwise every reference is read. Kinds automation
// values cannot hold are a type mismatch.
Result<Value> fromVariant(const VARIANT& variant, bool keepReferences);

// The dispatch object that shows the portable object, or the IDispatch behind a client object; null for null.
ComPtr<IDispatch> dispatchFromObject(const ObjectPtr& object);
// The portable object behind one of our dispatch objects, or a client object over a foreign one; null for null.
ObjectPtr objectFromDispatch(IDispatch* dispatch);
// The portable object behind one of our dispatch objects, or null.
ObjectPtr portableBehind(IUnknown* unknown);

} // namespace Automation
