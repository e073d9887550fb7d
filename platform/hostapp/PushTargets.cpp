/*
 * Implements the push targets as recorders. CompletePush counts its calls and Open appends the
 * file it is given, each under its object's mutex. completedPushes and opened take the same mutex
 * to read the results back. Each Open answers a new document object that reports the given name as
 * FullName.
 */
#include "platform/hostapp/PushTargets.h"
#include "platform/hostapp/HostIds.h"

namespace Kestrel {

using namespace Automation;
using Kind = Value::Kind;

CCurrentObject::CCurrentObject() {
    table().method("CompletePush", DispIds::kCompletePush, {}, [this](CDispatchTable::Args) -> Result<Value> {
        const std::lock_guard lock(m_mutex);
        ++m_pushes;
        return Value();
    });
}

bool CCurrentObject::supports(const Guid& iid) {
    return iid == Ids::kCurrentObject;
}

int CCurrentObject::completedPushes() const {
    const std::lock_guard lock(m_mutex);
    return m_pushes;
}

CDocument::CDocument(std::string file) : m_file(std::move(file)) {
    table().property("FullName", DispIds::kDocumentName, Kind::String,
                     [this]() -> Result<Value> { return Value(m_file); });
}

CDocuments::CDocuments() {
    table().method("Open", DispIds::kOpen, {Kind::String}, [this](CDispatchTable::Args args) -> Result<Value> {
        {
            // The lock covers only the append; the document object is built outside it.
            const std::lock_guard lock(m_mutex);
            m_opened.push_back(args[0].asString());
        }
        return Value(ObjectPtr(std::make_shared<CDocument>(args[0].asString())));
    });
}

std::vector<std::string> CDocuments::opened() const {
    const std::lock_guard lock(m_mutex);
    return m_opened;
}

} // namespace Kestrel
