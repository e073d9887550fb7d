/*
 * Exposes portable objects to COM. CServerObject's Invoke converts the reversed VARIANT arguments
 * into portable values and calls invokeSafely. It turns any Error into an HRESULT, an argument
 * index or an EXCEPINFO. As a container, it makes a fresh CConnectionPoint on each lookup, whose
 * Advise wraps the sink as a portable object for the CEventSource. CEnumerator serves both
 * enumeration interfaces over a snapshot list. dispatchFromObject and portableBehind pass a client
 * object's real IDispatch and a wrapper's portable object straight through.
 */
#include "platform/automation/win/ComServer.h"
#include "platform/automation/EventSource.h"
#include "platform/automation/win/Bstr.h"
#include "platform/automation/win/ComClient.h"
#include "platform/automation/win/ComObject.h"

#include <ocidl.h>
#include <olectl.h>
#include <vector>

namespace Automation {

namespace {

// The items an enumerator hands out, each holding one reference of its own.
inline void addRefItem(IConnectionPoint* point) {
    point->AddRef();
}
inline void releaseItem(IConnectionPoint* point) {
    point->Release();
}
// The reference of a CONNECTDATA is counted on pUnk; the cookie is copied along with it.
inline void addRefItem(const CONNECTDATA& data) {
    data.pUnk->AddRef();
}
inline void releaseItem(const CONNECTDATA& data) {
    data.pUnk->Release();
}

// IEnumConnectionPoints and IEnumConnections over a list taken when the enumerator was made.
template <class IEnum, class Item>
class CEnumerator final : public CSingleInterfaceObject<IEnum> {
public:
    // Each item gets a reference of its own here and loses it in the destructor, so the list
    // outlives the callers' pointers. next lets a clone start where its source stood.
    CEnumerator(const IID& iid, std::vector<Item> items, std::size_t next = 0)
        : CSingleInterfaceObject<IEnum>(iid), m_iid(iid), m_items(std::move(items)), m_next(next) {
        for (const Item& item : m_items)
            addRefItem(item);
    }
    ~CEnumerator() {
        for (const Item& item : m_items)
            releaseItem(item);
    }

    HRESULT STDMETHODCALLTYPE Next(ULONG count, Item* out, ULONG* fetched) override {
        // COM allows a null fetched only when a single item is asked for.
        if (!out || (count > 1 && !fetched))
            return E_POINTER;
        ULONG given = 0;
        // Each item handed out gets a reference for the caller. With three items and m_next at 2,
        // Next(2, ...) hands out one item, sets *fetched to 1 and answers S_FALSE.
        for (; given < count && m_next < m_items.size(); ++given, ++m_next) {
            out[given] = m_items[m_next];
            addRefItem(out[given]);
        }
        if (fetched)
            *fetched = given;
        return given == count ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Skip(ULONG count) override {
        // Skip stops at the end: with one item left, Skip(3) moves to the end and answers S_FALSE.
        const std::size_t left = m_items.size() - m_next;
        m_next += count < left ? count : left;
        return count <= left ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Reset() override {
        m_next = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Clone(IEnum** out) override {
        if (!out)
            return E_POINTER;
        // The clone copies the list with references of its own, starts at the current position,
        // and is handed out with the one reference new gives it.
        try {
            *out = new CEnumerator(m_iid, m_items, m_next);
            return S_OK;
        } catch (...) {
            *out = nullptr;
            return E_OUTOFMEMORY;
        }
    }

private:
    const IID m_iid;
    std::vector<Item> m_items;
    std::size_t m_next;
};

class CServerObject;

// One event source of a shown object. Holds the container, so the object lives while a connection point does.
class CConnectionPoint final : public CSingleInterfaceObject<IConnectionPoint> {
public:
    CConnectionPoint(IConnectionPointContainer* container, std::shared_ptr<CEventSource> source)
        : CSingleInterfaceObject<IConnectionPoint>(IID_IConnectionPoint), m_container(container),
          m_source(std::move(source)) {}

    HRESULT STDMETHODCALLTYPE GetConnectionInterface(IID* out) override {
        if (!out)
            return E_POINTER;
        *out = toGUID(m_source->iid());
        return S_OK;
    }
    // The container gets a new reference, which detach passes to the caller.
    HRESULT STDMETHODCALLTYPE GetConnectionPointContainer(IConnectionPointContainer** out) override {
        if (!out)
            return E_POINTER;
        *out = ComPtr<IConnectionPointContainer>(m_container.get()).detach();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Advise(IUnknown* sink, DWORD* cookie) override {
        if (!sink || !cookie)
            return E_POINTER;
        *cookie = 0;
        try {
            // An event interface is a dispatch interface: the sink answers it with an IDispatch.
            ComPtr<IUnknown> unknown(sink);
            ComPtr<IDispatch> dispatch = unknown.query<IDispatch>(toGUID(m_source->iid()));
            // A sink that does not answer the event interface may still answer IDispatch, and
            // events then reach it through that.
            if (!dispatch)
                dispatch = unknown.query<IDispatch>(IID_IDispatch);
            if (!dispatch)
                return CONNECT_E_CANNOTCONNECT;
            // The sink becomes a portable object (the portable object itself if it is one of
            // ours). An error code from the source is returned as the HRESULT.
            const Result<Cookie> given = m_source->advise(objectFromDispatch(dispatch.get()));
            if (!given)
                return given.error().code;
            *cookie = given.value();
            return S_OK;
        } catch (...) {
            return E_UNEXPECTED;
        }
    }
    HRESULT STDMETHODCALLTYPE Unadvise(DWORD cookie) override {
        try {
            const Status done = m_source->unadvise(cookie);
            return done ? S_OK : CONNECT_E_NOCONNECTION;
        } catch (...) {
            return E_UNEXPECTED;
        }
    }
    HRESULT STDMETHODCALLTYPE EnumConnections(IEnumConnections** out) override {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        try {
            // sinks holds a reference to each wrapper while items holds only raw pointers. The
            // enumerator adds its own references before sinks releases them at the end of the
            // block.
            std::vector<ComPtr<IDispatch>> sinks;
            std::vector<CONNECTDATA> items;
            for (const auto& [cookie, sink] : m_source->connections()) {
                sinks.push_back(dispatchFromObject(sink));
                items.push_back({sinks.back().get(), cookie});
            }
            *out = new CEnumerator<IEnumConnections, CONNECTDATA>(IID_IEnumConnections, std::move(items));
            return S_OK;
        } catch (...) {
            return E_OUTOFMEMORY;
        }
    }

private:
    ComPtr<IConnectionPointContainer> m_container;
    std::shared_ptr<CEventSource> m_source;
};

// A portable object shown as an IDispatch with connection points.
class CServerObject final : public IDispatch,
                            public IConnectionPointContainer,
                            public IPortableObject,
                            public CRefCounted<CServerObject> {
public:
    explicit CServerObject(ObjectPtr object) : m_object(std::move(object)) {}

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        try {
            // Any interface id the portable object supports is answered with the IDispatch, so an
            // event or declared dispatch interface gets the same pointer. An exception from
            // supports becomes E_UNEXPECTED.
            if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) || m_object->supports(fromGUID(iid)))
                *out = static_cast<IDispatch*>(this);
            else if (IsEqualIID(iid, IID_IConnectionPointContainer))
                *out = static_cast<IConnectionPointContainer*>(this);
            else if (IsEqualIID(iid, kIidPortableObject))
                *out = static_cast<IPortableObject*>(this);
        } catch (...) {
            return E_UNEXPECTED;
        }
        if (!*out)
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return addRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return release(); }

    // IDispatch: no type information; members by name and id.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        if (!count)
            return E_POINTER;
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** out) override {
        if (out)
            *out = nullptr;
        return DISP_E_BADINDEX;
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
        if (!names || !ids)
            return E_POINTER;
        // Every id starts as DISPID_UNKNOWN, so no id is left unset on failure.
        for (UINT i = 0; i < count; ++i)
            ids[i] = DISPID_UNKNOWN;
        if (count == 0)
            return S_OK;
        try {
            // Only the first name is looked up, and a null name is looked up as the empty text.
            const Result<DispId> id = m_object->idOfName(ansiFromWide(names[0] ? names[0] : L""));
            if (!id)
                return DISP_E_UNKNOWNNAME;
            ids[0] = id.value();
            // Named parameters are not offered: their names are unknown.
            return count == 1 ? S_OK : DISP_E_UNKNOWNNAME;
        } catch (...) {
            return E_UNEXPECTED;
        }
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                     EXCEPINFO* exception, UINT* argumentError) override {
        try {
            return invoke(id, flags, params, result, exception, argumentError);
        } catch (...) {
            return E_UNEXPECTED;
        }
    }

    // IConnectionPointContainer
    HRESULT STDMETHODCALLTYPE EnumConnectionPoints(IEnumConnectionPoints** out) override {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        try {
            std::vector<ComPtr<IConnectionPoint>> points;
            std::vector<IConnectionPoint*> items;
            for (std::shared_ptr<CEventSource>& source : m_object->eventSources()) {
                if (!source)
                    continue;
                // Each point starts with the one reference held in points, and the enumerator adds
                // its own. After the block, the enumerator holds the only reference, and each
                // point holds this container.
                points.push_back(ComPtr<IConnectionPoint>::attach(new CConnectionPoint(this, std::move(source))));
                items.push_back(points.back().get());
            }
            *out =
                new CEnumerator<IEnumConnectionPoints, IConnectionPoint*>(IID_IEnumConnectionPoints, std::move(items));
            return S_OK;
        } catch (...) {
            return E_OUTOFMEMORY;
        }
    }
    HRESULT STDMETHODCALLTYPE FindConnectionPoint(REFIID iid, IConnectionPoint** out) override {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        try {
            // Every lookup makes a fresh connection point and hands it out with the reference new
            // gave it; an unknown interface gives CONNECT_E_NOCONNECTION.
            std::shared_ptr<CEventSource> source = m_object->eventSource(fromGUID(iid));
            if (!source)
                return CONNECT_E_NOCONNECTION;
            *out = new CConnectionPoint(this, std::move(source));
            return S_OK;
        } catch (...) {
            return E_UNEXPECTED;
        }
    }

    // IPortableObject
    void STDMETHODCALLTYPE portable(ObjectPtr* out) override { *out = m_object; }

private:
    HRESULT invoke(DISPID id, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception,
                   UINT* argumentError) {
        // A null params is read as a call with no arguments.
        static DISPPARAMS noParams = {nullptr, nullptr, 0, 0};
        if (!params)
            params = &noParams;
        if (params->cArgs > 0 && !params->rgvarg)
            return E_INVALIDARG;

        InvokeKind kind = InvokeKind::Method;
        // PUTREF is read as a put. GET alone is a property get, while GET together with METHOD
        // stays a method call.
        if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF))
            kind = InvokeKind::PropertyPut;
        else if ((flags & DISPATCH_PROPERTYGET) && !(flags & DISPATCH_METHOD))
            kind = InvokeKind::PropertyGet;
        // The one named argument we take is the value of a put.
        if (params->cNamedArgs > 0) {
            // Any other named argument gives DISP_E_NONAMEDARGS, even on a put, since
            // GetIDsOfNames never hands out parameter ids.
            const bool putValue = kind == InvokeKind::PropertyPut && params->cNamedArgs == 1 &&
                                  params->rgdispidNamedArgs && params->rgdispidNamedArgs[0] == DISPID_PROPERTYPUT;
            if (!putValue)
                return DISP_E_NONAMEDARGS;
        }

        // COM passes the arguments last first.
        const UINT count = params->cArgs;
        std::vector<Value> args;
        args.reserve(count);
        // Portable argument i comes from rgvarg[count - 1 - i], and a failure reports the rgvarg
        // index: with two arguments, a bad first argument reports 1. An overflow gives
        // DISP_E_OVERFLOW; any other failure gives DISP_E_TYPEMISMATCH.
        for (UINT i = 0; i < count; ++i) {
            Result<Value> arg = fromVariant(params->rgvarg[count - 1 - i], true);
            if (!arg) {
                if (argumentError)
                    *argumentError = count - 1 - i;
                return arg.error().code == Codes::kOverflow ? DISP_E_OVERFLOW : DISP_E_TYPEMISMATCH;
            }
            args.push_back(std::move(arg).value());
        }

        const Result<Value> answer = invokeSafely(*m_object, id, kind, args);
        if (answer) {
            // With no place for an answer, the value is dropped; otherwise the conversion's
            // HRESULT is the call's result.
            if (!result)
                return S_OK;
            return toVariant(answer.value(), *result);
        }
        const Error& error = answer.error();
        switch (error.code) {
        case Codes::kTypeMismatch:
        case Codes::kOverflow:
            // The portable index is turned back into the rgvarg index; an index outside the count
            // leaves argumentError untouched.
            if (argumentError && error.argument >= 0 && static_cast<UINT>(error.argument) < count)
                *argumentError = count - 1 - static_cast<UINT>(error.argument);
            return error.code;
        case Codes::kUnknownName:
        case Codes::kMemberNotFound:
        case Codes::kBadParamCount:
        case Codes::kNoNamedArguments:
        case Codes::kBadVarType:
            return error.code;
        default:
            break;
        }
        // Any other error goes into EXCEPINFO when the caller gave one, with the code as scode.
        // Its BSTRs are detached, so the caller frees them; without an EXCEPINFO, the code is
        // returned bare.
        if (!exception)
            return error.code;
        *exception = EXCEPINFO{};
        exception->scode = error.code;
        exception->bstrSource = CBstr(std::string_view("Automation")).detach();
        exception->bstrDescription = CBstr(std::string_view(error.text)).detach();
        return DISP_E_EXCEPTION;
    }

    ObjectPtr m_object;
};

} // namespace

ComPtr<IDispatch> dispatchFromObject(const ObjectPtr& object) {
    if (!object)
        return nullptr;
    // A client object gives back its real IDispatch with a reference added, so a foreign object
    // comes back out unwrapped. Anything else gets a new wrapper holding the one reference new
    // gave it.
    if (const auto* client = dynamic_cast<const CComClientObject*>(object.get()))
        return ComPtr<IDispatch>(client->dispatch());
    return ComPtr<IDispatch>::attach(new CServerObject(object));
}

ObjectPtr portableBehind(IUnknown* unknown) {
    if (!unknown)
        return nullptr;
    // Only our own wrappers answer kIidPortableObject; for any other object the result is null.
    ComPtr<IPortableObject> ours = ComPtr<IUnknown>(unknown).query<IPortableObject>(kIidPortableObject);
    ObjectPtr object;
    if (ours)
        ours->portable(&object);
    return object;
}

} // namespace Automation
