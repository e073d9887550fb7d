/*
 * Binds design objects to database records: each object keeps its record index, plus a block
 * allocated only when first needed that holds slice names and a record-getter handle. A
 * thread-local flag decides whether setters write through to the database, and the guard class
 * saves and restores that flag around a scope. Two free helpers turn failed database calls into
 * CNOLDataLayerError; lockCompForWrite builds its message from the object's name and type.
 */
#include "model/NOLDsgnSrcObj.h"

#include "datastore/NOLData.h"
#include "datastore/NOLDataLayerError.h"
#include "model/NOLQueryVisitors.h"

#include <algorithm>

namespace NOL::NOLDATALAYER {
namespace {

// Off when the library is loaded and on every new thread.
thread_local bool writeThrough = false;

} // namespace

CNOLDsgnSrcObj::CNOLDsgnSrcObj(const CNOLObjectType& type, CNOLData* data) : CNOLDsgnObj(data, type) {}

CNOLDsgnSrcObj::CNOLDsgnSrcObj(const CNOLDsgnSrcObj& other) : CNOLDsgnObj(other), m_index(other.m_index) {
    // Only a non-empty slice list allocates the extra block; the record getter is never copied, so
    // the copy fetches its own.
    if (other.m_rare && !other.m_rare->slices.empty())
        rare().slices = other.m_rare->slices;
}

CNOLDsgnSrcObj& CNOLDsgnSrcObj::operator=(const CNOLDsgnSrcObj& other) {
    if (this != &other) {
        CNOLDsgnObj::operator=(other);
        m_index = other.m_index;
        // The slices are the other's; the record getter is fetched afresh at the next call.
        if (other.m_rare && !other.m_rare->slices.empty()) {
            rare().slices = other.m_rare->slices;
            // rare() may have reused this object's existing block, so its old handle is cleared
            // here.
            m_rare->manager = Quarry::IUIDManager();
        } else {
            // With no slices to take, the whole block goes, handle included; it is made again on
            // the next use.
            m_rare.reset();
        }
    }
    return *this;
}

CNOLDsgnSrcObj::Rare& CNOLDsgnSrcObj::rare() const {
    if (!m_rare)
        m_rare = std::make_unique<Rare>();
    return *m_rare;
}

Quarry::Index CNOLDsgnSrcObj::getUIDSrc() const {
    return m_index;
}

void CNOLDsgnSrcObj::setUIDSrc(const Quarry::Index& index) {
    CNOLData* data = getDataProvider();
    // The provider hears of the old index before it is overwritten, and only when the index
    // actually changes; the change notice below is sent either way.
    if (data && !(m_index == index))
        data->noteSourceReplaced(this, m_index);
    m_index = index;
    if (data)
        data->noteSourceChanged(this);
}

void CNOLDsgnSrcObj::addSlice(const std::string& name) {
    if (isPartOfSlice(name))
        return;
    rare().slices.push_back(name);
}

void CNOLDsgnSrcObj::removeSlice(const std::string& name) {
    // Never allocates: an object without the block has no slices to remove.
    if (m_rare)
        m_rare->slices.remove(name);
}

bool CNOLDsgnSrcObj::isPartOfSlice(const std::string& name) const {
    return m_rare && std::find(m_rare->slices.begin(), m_rare->slices.end(), name) != m_rare->slices.end();
}

const Quarry::ContainerT<const Quarry::ISnapshot>& CNOLDsgnSrcObj::getSnapshot() const {
    // A function-local static, so the reference returned without a provider stays valid after the
    // call.
    static const Quarry::ContainerT<const Quarry::ISnapshot> none;
    return getDataProvider() ? getDataProvider()->getSnapshot() : none;
}

Quarry::IUIDManager* CNOLDsgnSrcObj::getSrcUIDManager() const {
    // An object made without a provider has no design to read: said plainly rather than as an empty handle's
    // failure further on.
    if (!getDataProvider()) {
        SrcUIDPath path;
        path.second.Add(m_index);
        throw CNOLDataLayerError(1, MSG_DESIGN_NOT_OPENED, LBL_DESIGN, path, SEVERITY_ERROR, false);
    }
    Quarry::IUIDManager& manager = rare().manager;
    // Cleared before filling, so a getter from an earlier call is not handed back.
    manager = Quarry::IUIDManager();
    getSnapshot()->GetUIDManager(manager);
    return &manager;
}

bool CNOLDsgnSrcObj::isFromOthersClients() const {
    // An object with no record is this client's own, not yet written: no other client has told of it.
    if (m_index.IsEmpty())
        return false;
    // Without a provider the session counts as 0, so any record with a non-zero session reads as
    // another client's.
    const std::uint32_t session = getDataProvider() ? getDataProvider()->getSessionID() : 0;
    return m_index.GetSessionId() != session;
}

void CNOLDsgnSrcObj::setSrcUpdate() {
    writeThrough = true;
}

void CNOLDsgnSrcObj::setSrcNoUpdate() {
    writeThrough = false;
}

bool CNOLDsgnSrcObj::getSrcUpdate() {
    return writeThrough;
}

// Saves the current setting before changing it, so nested guards unwind in reverse order back to
// the outer value.
CNOLSrcUpdateGuard::CNOLSrcUpdateGuard(bool on) : m_previous(writeThrough) {
    writeThrough = on;
}

CNOLSrcUpdateGuard::~CNOLSrcUpdateGuard() {
    writeThrough = m_previous;
}

void checkQuarryResult(const Quarry::Result& result, bool ok, const int* code, const std::string& message,
                       const std::string& detail, const Quarry::Index& index) {
    if (result && ok)
        return;
    SrcUIDPath path;
    path.second.Add(index);
    throw CNOLDataLayerError(code ? *code : 0, message, detail, path, SEVERITY_ERROR, false);
}

Quarry::MutableContainerT<Quarry::IComp> lockCompForWrite(const CNOLDsgnSrcObj* object,
                                                          const Quarry::ContainerT<const Quarry::IComp>& component) {
    Quarry::MutableContainerT<Quarry::IComp> locked;
    const Quarry::Result result = Quarry::LockerT<Quarry::IComp>::Lock(component, locked);
    if (!result) {
        // Reached only on a failed result, so the call below always throws, with code 203.
        static const int code = 203;
        checkQuarryResult(result, locked.IsValid(), &code,
                          MSG_OBJECT_CANNOT_BE_CREATED + object->getName() + " " + getDsgnObjTypeName(object), "",
                          object->getUIDSrc());
    }
    return locked;
}

} // namespace NOL::NOLDATALAYER
