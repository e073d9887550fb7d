#pragma once

// Windows only. A COM interface pointer that owns one reference, and the conversions between our GUID and
// error values and COM's. Our own: the compiler's support library for COM smart pointers is not available.

// <windows.h> first: the OLE headers rely on its types.
#include <windows.h>

#include "platform/automation/AutomationValue.h"
#include "platform/automation/Guid.h"

#include <cstddef>
#include <cstring>
#include <objbase.h>
#include <utility>

namespace Automation {

template <class I>
class ComPtr {
public:
    ComPtr() = default;
    ComPtr(std::nullptr_t) {}
    // Takes a reference of its own to the pointer.
    explicit ComPtr(I* pointer) : m_pointer(pointer) {
        if (m_pointer)
            m_pointer->AddRef();
    }
    // Takes over a reference the caller owns (as an out-parameter or a factory gives one).
    static ComPtr attach(I* pointer) {
        ComPtr owner;
        owner.m_pointer = pointer;
        return owner;
    }
    ComPtr(const ComPtr& other) : ComPtr(other.m_pointer) {}
    ComPtr(ComPtr&& other) noexcept : m_pointer(std::exchange(other.m_pointer, nullptr)) {}
    ComPtr& operator=(ComPtr other) noexcept {
        std::swap(m_pointer, other.m_pointer);
        return *this;
    }
    ~ComPtr() { reset(); }

    I* get() const { return m_pointer; }
    I* operator->() const { return m_pointer; }
    explicit operator bool() const { return m_pointer != nullptr; }

    void reset() {
        if (I* pointer = std::exchange(m_pointer, nullptr))
            pointer->Release();
    }
    // Gives the reference up to the caller (to return through an out-parameter).
    I* detach() { return std::exchange(m_pointer, nullptr); }
    // For an out-parameter: drops what is held and receives the new reference.
    I** put() {
        reset();
        return &m_pointer;
    }
    void** putVoid() { return reinterpret_cast<void**>(put()); }

    // The interface J of the same object, or null.
    template <class J>
    ComPtr<J> query(REFIID iid) const {
        ComPtr<J> other;
        if (m_pointer)
            m_pointer->QueryInterface(iid, other.putVoid());
        return other;
    }

private:
    I* m_pointer = nullptr;
};

inline GUID toGUID(const Guid& guid) {
    GUID out;
    out.Data1 = guid.data1;
    out.Data2 = guid.data2;
    out.Data3 = guid.data3;
    std::memcpy(out.Data4, guid.data4.data(), 8);
    return out;
}

inline Guid fromGUID(const GUID& guid) {
    Guid out;
    out.data1 = guid.Data1;
    out.data2 = guid.Data2;
    out.data3 = guid.Data3;
    std::memcpy(out.data4.data(), guid.Data4, 8);
    return out;
}

// The error value of a failing HRESULT, with its standard text and what the caller adds.
inline Error errorOf(HRESULT hr, const std::string& context = {}) {
    Error error = Error::of(static_cast<ResultCode>(hr));
    if (!context.empty())
        error.text += ": " + context;
    return error;
}

} // namespace Automation
