#pragma once

// Windows only. The COM client side of the bridge: a real IDispatch shown as a portable object. Calls go through
// IDispatch::Invoke with the arguments in COM's order; a failing HRESULT comes back as the error value, with the
// text and code of the callee's EXCEPINFO when it sent one. Advising goes through the object's real connection
// point, with a portable sink shown as a dispatch object. Use it on the thread (apartment) that received the
// IDispatch, as COM requires.

#include "platform/automation/win/Variant.h"

#include <string>

namespace Automation {

class CComClientObject : public IObject {
public:
    explicit CComClientObject(ComPtr<IDispatch> dispatch) : m_dispatch(std::move(dispatch)) {}

    IDispatch* dispatch() const { return m_dispatch.get(); }

    Result<DispId> idOfName(std::string_view name) override;
    Result<Value> invoke(DispId id, InvokeKind kind, std::span<const Value> args) override;
    // Asks the real object with QueryInterface.
    bool supports(const Guid& iid) override;
    Result<Cookie> advise(const Guid& iid, ObjectPtr sink) override;
    Status unadvise(const Guid& iid, Cookie cookie) override;

private:
    ComPtr<IDispatch> m_dispatch;
};

// Creates an instance of the class registered under the ProgID (or class id) with every class context allowed
// (in-process server and handler, local and remote server), as automation clients do. One of our own objects
// comes back as its portable object, a foreign one as a client object.
Result<ObjectPtr> createObject(const std::string& progId);
Result<ObjectPtr> createObject(const Guid& clsid);

} // namespace Automation
