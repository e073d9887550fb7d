/*
 * Wraps a foreign IDispatch as a portable object and creates COM objects for the portable side.
 * Each call converts the portable arguments into a reversed VARIANT array and invokes. A failing
 * HRESULT, an EXCEPINFO or a reported bad argument is mapped into an Error. advise and unadvise
 * look up the connection point by interface id on every call. objectFromDispatch and
 * dispatchFromObject keep one of our own objects from being wrapped twice.
 */
#include "platform/automation/win/ComClient.h"
#include "platform/automation/win/Bstr.h"
#include "platform/automation/win/ComServer.h"

#include <ocidl.h>
#include <olectl.h>
#include <vector>

namespace Automation {

namespace {

// VARIANTs handed to a call, cleared when the call is over.
class CVariantArray {
public:
    // Every VARIANT starts empty, so the destructor's VariantClear is valid even when a conversion
    // fails partway through the array.
    explicit CVariantArray(std::size_t size) : m_variants(size) {
        for (VARIANT& variant : m_variants)
            VariantInit(&variant);
    }
    ~CVariantArray() {
        for (VARIANT& variant : m_variants)
            VariantClear(&variant);
    }
    CVariantArray(const CVariantArray&) = delete;
    CVariantArray& operator=(const CVariantArray&) = delete;

    // With zero arguments, rgvarg is null and cArgs is 0.
    VARIANT* data() { return m_variants.empty() ? nullptr : m_variants.data(); }
    VARIANT& operator[](std::size_t i) { return m_variants[i]; }

private:
    std::vector<VARIANT> m_variants;
};

// What EXCEPINFO says, freeing its texts.
Error errorOfException(EXCEPINFO& info) {
    // The deferred fill-in runs first because it may set the texts and scode read below. The three
    // BSTRs are attached so each is freed on return, the unused help file included. A zero scode
    // becomes kException.
    if (info.pfnDeferredFillIn)
        info.pfnDeferredFillIn(&info);
    const CBstr source = CBstr::attach(info.bstrSource);
    const CBstr description = CBstr::attach(info.bstrDescription);
    const CBstr helpFile = CBstr::attach(info.bstrHelpFile);
    Error error = Error::of(info.scode ? info.scode : Codes::kException);
    if (description.length() > 0)
        error.text = description.toAnsi();
    return error;
}

Result<ComPtr<IConnectionPoint>> connectionPoint(IDispatch* dispatch, const Guid& iid) {
    ComPtr<IConnectionPointContainer> container =
        ComPtr<IDispatch>(dispatch).query<IConnectionPointContainer>(IID_IConnectionPointContainer);
    if (!container)
        return Error{Codes::kNoConnection, "The object has no event sources", -1};
    ComPtr<IConnectionPoint> point;
    const HRESULT hr = container->FindConnectionPoint(toGUID(iid), point.put());
    // A success that gives no point still counts as a failure and is reported as E_UNEXPECTED.
    if (FAILED(hr) || !point)
        return errorOf(FAILED(hr) ? hr : E_UNEXPECTED, "no event source for " + iid.toString());
    return point;
}

} // namespace

Result<DispId> CComClientObject::idOfName(std::string_view name) {
    CBstr wide{name};
    LPOLESTR names[] = {wide.get()};
    DISPID id = DISPID_UNKNOWN;
    const HRESULT hr = m_dispatch->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
    if (FAILED(hr))
        return errorOf(hr, std::string(name));
    return static_cast<DispId>(id);
}

Result<Value> CComClientObject::invoke(DispId id, InvokeKind kind, std::span<const Value> args) {
    // COM takes the arguments last first.
    const std::size_t count = args.size();
    CVariantArray variants(count);
    for (std::size_t i = 0; i < count; ++i) {
        const HRESULT hr = toVariant(args[i], variants[count - 1 - i]);
        if (FAILED(hr))
            return errorOf(hr);
    }
    DISPID putValue = DISPID_PROPERTYPUT;
    DISPPARAMS params = {variants.data(), nullptr, static_cast<UINT>(count), 0};
    WORD flags = DISPATCH_METHOD;
    if (kind == InvokeKind::PropertyGet) {
        flags = DISPATCH_PROPERTYGET;
    } else if (kind == InvokeKind::PropertyPut) {
        flags = DISPATCH_PROPERTYPUT;
        // A put names its value argument DISPID_PROPERTYPUT, as IDispatch::Invoke expects.
        params.rgdispidNamedArgs = &putValue;
        params.cNamedArgs = 1;
    }

    CVariant result;
    EXCEPINFO exception{};
    UINT argumentError = 0;
    // A put answers nothing, and some servers refuse a place for an answer there.
    VARIANT* answer = kind == InvokeKind::PropertyPut ? nullptr : result.get();
    const HRESULT hr =
        m_dispatch->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, answer, &exception, &argumentError);
    if (hr == DISP_E_EXCEPTION)
        return errorOfException(exception);
    if (FAILED(hr)) {
        Error error = errorOf(hr);
        // argumentError indexes the reversed array. With three arguments, a report of 0 means
        // args[2], stored as argument 2 and shown as "(argument 3)". A report outside the count
        // adds nothing.
        if ((hr == DISP_E_TYPEMISMATCH || hr == DISP_E_OVERFLOW || hr == DISP_E_PARAMNOTFOUND) &&
            argumentError < count) {
            error.argument = static_cast<int>(count - 1 - argumentError);
            error.text += " (argument " + std::to_string(error.argument + 1) + ")";
        }
        return error;
    }
    // The answer's variant dies here: a reference in it is read, never kept.
    return fromVariant(*result, false);
}

bool CComClientObject::supports(const Guid& iid) {
    // The queried pointer is released at once; all that counts is whether QueryInterface gave one.
    return static_cast<bool>(m_dispatch.query<IUnknown>(toGUID(iid)));
}

Result<Cookie> CComClientObject::advise(const Guid& iid, ObjectPtr sink) {
    if (!sink)
        return Error{Codes::kInvalidArgument, "No sink to connect", -1};
    Result<ComPtr<IConnectionPoint>> point = connectionPoint(m_dispatch.get(), iid);
    if (!point)
        return point.error();
    // A client object hands back its real IDispatch; any other sink gets a dispatch wrapper.
    const ComPtr<IDispatch> sinkDispatch = dispatchFromObject(sink);
    DWORD cookie = 0;
    const HRESULT hr = point.value()->Advise(sinkDispatch.get(), &cookie);
    if (FAILED(hr))
        return errorOf(hr, "cannot connect to " + iid.toString());
    return static_cast<Cookie>(cookie);
}

Status CComClientObject::unadvise(const Guid& iid, Cookie cookie) {
    Result<ComPtr<IConnectionPoint>> point = connectionPoint(m_dispatch.get(), iid);
    if (!point)
        return point.error();
    const HRESULT hr = point.value()->Unadvise(cookie);
    if (FAILED(hr))
        return errorOf(hr);
    return ok();
}

// One of our own wrappers gives back the portable object behind it instead of a client around it.
// A foreign pointer gets a client object, whose ComPtr takes its own reference.
ObjectPtr objectFromDispatch(IDispatch* dispatch) {
    if (!dispatch)
        return nullptr;
    if (ObjectPtr ours = portableBehind(dispatch))
        return ours;
    return std::make_shared<CComClientObject>(ComPtr<IDispatch>(dispatch));
}

Result<ObjectPtr> createObject(const Guid& clsid) {
    ComPtr<IDispatch> dispatch;
    const HRESULT hr = CoCreateInstance(toGUID(clsid), nullptr, CLSCTX_ALL, IID_IDispatch, dispatch.putVoid());
    if (FAILED(hr))
        return errorOf(hr, clsid.toString());
    return objectFromDispatch(dispatch.get());
}

Result<ObjectPtr> createObject(const std::string& progId) {
    CLSID clsid;
    // The ProgID is looked up as wide text, and creation then goes through the class-id overload.
    const HRESULT hr = CLSIDFromProgID(CBstr(std::string_view(progId)).get(), &clsid);
    if (FAILED(hr))
        return errorOf(hr, progId);
    return createObject(fromGUID(clsid));
}

} // namespace Automation
