#pragma once

// Windows only. What every COM object of ours needs: a reference count that deletes the object at the last
// release, and for objects with one interface its QueryInterface.

// <windows.h> first: the OLE headers rely on its types.
#include <windows.h>

#include <atomic>
#include <unknwn.h>

namespace Automation {

template <class Derived>
class CRefCounted {
public:
    ULONG addRef() { return ++m_refs; }
    ULONG release() {
        const ULONG refs = --m_refs;
        if (refs == 0)
            delete static_cast<Derived*>(this);
        return refs;
    }

private:
    std::atomic<ULONG> m_refs{1};
};

// An object whose one interface I is answered for IUnknown and the interface id given. Made with new, holding the
// one reference its maker owns.
template <class I>
class CSingleInterfaceObject : public I, public CRefCounted<CSingleInterfaceObject<I>> {
public:
    explicit CSingleInterfaceObject(const IID& iid) : m_iid(iid) {}
    virtual ~CSingleInterfaceObject() = default;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, m_iid))
            return E_NOINTERFACE;
        *out = static_cast<I*>(this);
        this->addRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return this->addRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return this->release(); }

private:
    const IID m_iid;
};

} // namespace Automation
