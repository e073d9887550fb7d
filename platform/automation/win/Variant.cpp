/*
 * Converts between automation values and VARIANTs in both directions. toVariant writes each value
 * kind into the matching VARIANT type, allocating a BSTR for text and handing over an owned
 * IDispatch reference for an object. fromVariant reads a VARIANT back: it follows references,
 * widens small integers, refuses integers outside 32 bits and turns interface pointers into
 * objects through objectOf. With keepReferences, a reference to a caller's 32-bit word stays a
 * writable reference, so a callee's write lands in the caller's variant.
 */
#include "platform/automation/win/Variant.h"
#include "platform/automation/win/Bstr.h"

#include <limits>

namespace Automation {

namespace {

// Narrows a 64-bit integer to the 32-bit value kind. For example, 3000000000 is above 2147483647
// and gives an overflow error, while -5 passes as -5.
Result<Value> intInRange(long long value) {
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
        return Error::of(Codes::kOverflow);
    return Value(static_cast<std::int32_t>(value));
}

// A null interface becomes an empty object rather than an error. A plain IUnknown must also answer
// IDispatch; if it does not, the result is a type mismatch with no argument position (-1).
Result<Value> objectOf(IUnknown* unknown, bool isDispatch) {
    if (!unknown)
        return Value(ObjectPtr());
    if (isDispatch)
        return Value(objectFromDispatch(static_cast<IDispatch*>(unknown)));
    // The query is needed because objectFromDispatch takes only dispatch pointers.
    ComPtr<IDispatch> dispatch = ComPtr<IUnknown>(unknown).query<IDispatch>(IID_IDispatch);
    if (!dispatch)
        return Error{Codes::kTypeMismatch, "An object without automation was given", -1};
    return Value(objectFromDispatch(dispatch.get()));
}

} // namespace

HRESULT toVariant(const Value& value, VARIANT& out) {
    // The variant is initialised before the switch so that any early return leaves it VT_EMPTY;
    // the Empty case relies on this.
    VariantInit(&out);
    switch (value.kind()) {
    case Value::Kind::Empty:
        return S_OK;
    case Value::Kind::Bool:
        out.vt = VT_BOOL;
        out.boolVal = value.asBool() ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    case Value::Kind::Int:
        out.vt = VT_I4;
        out.lVal = value.asInt();
        return S_OK;
    case Value::Kind::Double:
        out.vt = VT_R8;
        out.dblVal = value.asDouble();
        return S_OK;
    case Value::Kind::String: {
        const std::wstring wide = wideFromAnsi(value.asString());
        // A length-counted allocation keeps any embedded zero characters of the converted text.
        BSTR text = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
        if (!text)
            return E_OUTOFMEMORY;
        out.vt = VT_BSTR;
        out.bstrVal = text;
        return S_OK;
    }
    case Value::Kind::Object:
        out.vt = VT_DISPATCH;
        // detach hands the reference over to the variant, so whoever clears the variant later
        // releases it.
        out.pdispVal = dispatchFromObject(value.asObject()).detach();
        return S_OK;
    case Value::Kind::IntRef:
        static_assert(sizeof(LONG) == sizeof(std::int32_t));
        out.vt = VT_BYREF | VT_I4;
        // The variant points at the value's own word instead of a copy. The word must therefore
        // outlive the variant, and a callee's writes reach it.
        out.plVal = reinterpret_cast<LONG*>(value.asReference());
        return S_OK;
    }
    return DISP_E_BADVARTYPE;
}

Result<Value> fromVariant(const VARIANT& variant, bool keepReferences) {
    // A null reference pointer is refused before any dereference.
    if (variant.vt & VT_BYREF) {
        if (!variant.byref)
            return Error{Codes::kInvalidArgument, "A null reference was given", -1};
        if (variant.vt == (VT_BYREF | VT_VARIANT)) {
            // A caller's variant holding a word: the callee writes the word in place.
            if (variant.pvarVal->vt == VT_I4 && keepReferences)
                return Value::reference(reinterpret_cast<std::int32_t*>(&variant.pvarVal->lVal));
            // A held variant of any other type, or any held variant when keepReferences is off, is
            // converted by recursion as if it had been passed directly.
            return fromVariant(*variant.pvarVal, keepReferences);
        }
        if (variant.vt == (VT_BYREF | VT_I4) && keepReferences)
            return Value::reference(reinterpret_cast<std::int32_t*>(variant.plVal));
        // Any other reference is read as the value it refers to.
        CVariant direct;
        // VariantCopyInd copies the referred value into an owned variant, which CVariant clears
        // after conversion. The copy is no longer the caller's storage, so it is read with
        // keepReferences off.
        const HRESULT hr = VariantCopyInd(direct.get(), const_cast<VARIANT*>(&variant));
        if (FAILED(hr))
            return errorOf(hr);
        return fromVariant(*direct, false);
    }
    switch (variant.vt) {
    case VT_EMPTY:
    case VT_NULL:
        return Value();
    // Any other error code falls through to the type mismatch below.
    case VT_ERROR:
        // An optional argument left out arrives so.
        if (variant.scode == DISP_E_PARAMNOTFOUND)
            return Value();
        break;
    case VT_BOOL:
        return Value(variant.boolVal != VARIANT_FALSE);
    case VT_I1:
        return Value(static_cast<std::int32_t>(variant.cVal));
    case VT_UI1:
        return Value(static_cast<std::int32_t>(variant.bVal));
    case VT_I2:
        return Value(static_cast<std::int32_t>(variant.iVal));
    case VT_UI2:
        return Value(static_cast<std::int32_t>(variant.uiVal));
    case VT_I4:
    case VT_INT:
        return Value(static_cast<std::int32_t>(variant.lVal));
    case VT_UI4:
    case VT_UINT:
        // An unsigned value above 2147483647 gives an overflow rather than wrapping to a negative
        // number.
        return intInRange(variant.ulVal);
    case VT_I8:
        return intInRange(variant.llVal);
    case VT_UI8:
        // The check comes before the cast, because a value above the signed 64-bit maximum would
        // otherwise wrap to a negative number and pass as in range.
        if (variant.ullVal > static_cast<unsigned long long>(std::numeric_limits<std::int32_t>::max()))
            return Error::of(Codes::kOverflow);
        return intInRange(static_cast<long long>(variant.ullVal));
    case VT_R4:
        return Value(static_cast<double>(variant.fltVal));
    case VT_R8:
        return Value(variant.dblVal);
    case VT_BSTR:
        // A null BSTR reads as empty text, since SysStringLen gives 0 for null. The explicit
        // length keeps embedded zeros.
        return Value(ansiFromWide({variant.bstrVal ? variant.bstrVal : L"", SysStringLen(variant.bstrVal)}));
    case VT_DISPATCH:
        return objectOf(variant.pdispVal, true);
    case VT_UNKNOWN:
        return objectOf(variant.punkVal, false);
    default:
        break;
    }
    // The message carries the raw vt number, so combined flags show up as their sum.
    return Error{Codes::kTypeMismatch, "Type mismatch: a variant of type " + std::to_string(variant.vt) + " was given",
                 -1};
}

} // namespace Automation
