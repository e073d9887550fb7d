#include "model/NOLDsgnAttr.h"

#include "datastore/NOLDataLayerError.h"
#include "model/NOLDsgnBlock.h"
#include "model/NOLDsgnBus.h"
#include "model/NOLDsgnNet.h"
#include "model/NOLDsgnPin.h"
#include "model/NOLDsgnPort.h"
#include "model/NOLDsgnSignalSupport.h"
#include "model/NOLQueryVisitors.h"
#include "model/NOLTypePredicates.h"

namespace NOL::NOLDATALAYER {

using namespace SIGNALS;

namespace {

// Codes of the attribute's own database steps (the others are shared with the signal classes).
constexpr int ERR_WRITE_ATTRIBUTE = 330;   // SetAttribute or RemoveAttribute refused
constexpr int ERR_READ_ON_PATH = 328;      // the owner's occurrence on the path not found
constexpr int ERR_READ_ON_COMPONENT = 313; // the path's first instance has no block
constexpr int ERR_NAME = 310;              // the top block's name not read
constexpr int ERR_CONFIG = 324;            // the top block's default configuration not read
constexpr int ERR_PATH = 327;              // the indexes do not make a path of that configuration

// The owner kinds whose records carry the attribute, tested in this order: a component object is tested before a
// port, a pin after a bus. Anything else (group, design, diff pair ...) is never written.
enum class OwnerKind { none, net, component, port, bus, pin, block };

OwnerKind ownerKindOf(const CNOLDsgnObj* owner) {
    if (!owner)
        return OwnerKind::none;
    if (CNOLDsgnNet::isType(owner))
        return OwnerKind::net;
    if (CNOLIsComponentObject(owner).getResult())
        return OwnerKind::component;
    if (CNOLDsgnPort::isType(owner))
        return OwnerKind::port;
    if (CNOLDsgnBus::isType(owner))
        return OwnerKind::bus;
    if (CNOLDsgnPin::isType(owner))
        return OwnerKind::pin;
    if (CNOLDsgnBlock::isType(owner))
        return OwnerKind::block;
    return OwnerKind::none;
}

const char* labelOf(OwnerKind kind) {
    switch (kind) {
    case OwnerKind::net:
        return LBL_NET;
    case OwnerKind::component:
        return LBL_COMPONENT;
    case OwnerKind::port:
        return LBL_PORT;
    case OwnerKind::bus:
        return LBL_BUS;
    case OwnerKind::pin:
        return LBL_PIN;
    case OwnerKind::block:
        return LBL_BLOCK;
    case OwnerKind::none:
        break;
    }
    return "";
}

// One write or removal of the attribute in its owner's record: finds the record (on the path when the attribute
// has one), locks it for this write only and makes the call, each step tested.
class CNOLAttrOwnerWrite {
public:
    CNOLAttrOwnerWrite(const CNOLDsgnAttr& attr, const CNOLDsgnObj* owner, const Quarry::Index& ownerIndex,
                       OwnerKind kind, bool remove)
        : m_attr(attr), m_owner(owner), m_ownerIndex(ownerIndex), m_kind(kind), m_remove(remove),
          m_verb(std::string(remove ? MSG_OBJECT_CANNOT_BE_DELETED : MSG_OBJECT_CANNOT_BE_CREATED) + owner->getName() +
                 " " + getDsgnObjTypeName(owner)),
          m_manager(attr.getSrcUIDManager()) {}

    // The owner's record through the attribute's record getter.
    template <class I>
    Quarry::ContainerT<const I> lookup(Quarry::Result (Quarry::IUIDManager::*get)(Quarry::ContainerT<const I>&,
                                                                                  const Quarry::Index&) const) const {
        Quarry::ContainerT<const I> record;
        const Quarry::Result got = (m_manager->*get)(record, m_ownerIndex);
        checkStep(got, record.IsValid(), ERR_NOT_FOUND, m_verb, labelOf(m_kind) + m_attr.getName(), m_attr.getUIDSrc());
        return record;
    }

    // The owner's occurrence on the attribute's path.
    template <class I>
    Quarry::ContainerT<const I> onPath(Quarry::Result (Quarry::IPath::*get)(Quarry::ContainerT<const I>&,
                                                                            const Quarry::Index&) const,
                                       const Quarry::ListT<Quarry::Index>& hierarchy) const {
        const Quarry::ContainerT<const Quarry::IPath> path = databasePath(hierarchy);
        Quarry::ContainerT<const I> record;
        const Quarry::Result got = (path.Get()->*get)(record, m_ownerIndex);
        checkStep(got, record.IsValid(), ERR_READ_ON_PATH, MSG_CANNOT_READ_OBJECTS_ON_PATH, labelOf(m_kind),
                  m_ownerIndex);
        return record;
    }

    template <class I>
    Quarry::MutableContainerT<I> lock(const Quarry::ContainerT<const I>& record) const {
        Quarry::MutableContainerT<I> locked;
        const Quarry::Result result = Quarry::LockerT<I>::Lock(record, locked);
        checkStep(result, locked.IsValid(), ERR_NOT_LOCKED, m_verb, LBL_BLOCK + m_attr.getName(), m_attr.getUIDSrc());
        return locked;
    }

    void check(const Quarry::Result& result) const {
        checkStep(result, true, ERR_WRITE_ATTRIBUTE, m_verb, LBL_BLOCK + m_attr.getName(), m_attr.getUIDSrc());
    }

    // Writes or removes with the kind argument (nets, instances and definitions, pins).
    template <class I>
    void withKind(const Quarry::ContainerT<const I>& record, int kind, const std::string& value) const {
        const Quarry::MutableContainerT<I> locked = lock(record);
        const Quarry::String name(m_attr.getName());
        check(m_remove ? locked->RemoveAttribute(name, kind) : locked->SetAttribute(name, Quarry::String(value), kind));
    }

    // Writes or removes without a kind argument (ports, buses, blocks).
    template <class I>
    void withoutKind(const Quarry::ContainerT<const I>& record, const std::string& value) const {
        const Quarry::MutableContainerT<I> locked = lock(record);
        const Quarry::String name(m_attr.getName());
        check(m_remove ? locked->RemoveAttribute(name) : locked->SetAttribute(name, Quarry::String(value)));
    }

private:
    // The database path of the hierarchy path, in the default configuration of its top block: the block of the
    // path's first instance, or, for an empty path, the first block of the owner.
    Quarry::ContainerT<const Quarry::IPath> databasePath(const Quarry::ListT<Quarry::Index>& hierarchy) const {
        std::string topName;
        if (hierarchy.IsEmpty()) {
            CNOLBlockForObject blocks;
            m_owner->acceptVoyager(&blocks);
            if (blocks.getBlocks().empty())
                throwFailed(ERR_CONFIG, MSG_CANNOT_READ_OBJECTS_FROM_SNAPSHOT, LBL_QUARRY_DEFAULT_CONFIGUARTION,
                            Quarry::Index());
            topName = (*blocks.getBlocks().begin())->getName();
        } else {
            const Quarry::Index first = hierarchy.GetHead();
            Quarry::ContainerT<const Quarry::IComp> instance;
            const Quarry::Result got = m_manager->GetComp(instance, first);
            checkStep(got, instance.IsValid(), ERR_NOT_FOUND, MSG_OBJECT_CANNOT_BE_FIND_IN_QUARRY_BY_UID, LBL_COMPONENT,
                      first);
            Quarry::ContainerT<const Quarry::IBlock> block;
            const Quarry::Result parent = instance->GetParentBlock(block);
            checkStep(parent, block.IsValid(), ERR_READ_ON_COMPONENT, MSG_CANNOT_READ_OBJECTS_ON_COMPONENT,
                      LBL_COMPONENT, first);
            Quarry::Index blockIndex;
            block->GetIndex(blockIndex);
            Quarry::String name;
            checkStep(block->GetName(name), true, ERR_NAME, MSG_CANNOT_GET_OBJECT_NAME, LBL_BLOCK, blockIndex);
            topName = name.str();
        }
        Quarry::ContainerT<const Quarry::IConfig> config;
        const Quarry::Result read = m_attr.getSnapshot()->GetDefaultConfig(config, Quarry::String(topName));
        checkStep(read, config.IsValid(), ERR_CONFIG, MSG_CANNOT_READ_OBJECTS_FROM_SNAPSHOT,
                  LBL_QUARRY_DEFAULT_CONFIGUARTION, Quarry::Index());
        Quarry::ContainerT<const Quarry::IPath> path;
        const Quarry::Result resolved = config->GetPathByHierarchyIndexes(path, hierarchy);
        checkStep(resolved, path.IsValid(), ERR_PATH, MSG_CANNOT_READ_OBJECTS_ON_CONFIG, LBL_INDEXES_PATH,
                  Quarry::Index());
        return path;
    }

    const CNOLDsgnAttr& m_attr;
    const CNOLDsgnObj* m_owner;
    Quarry::Index m_ownerIndex;
    OwnerKind m_kind;
    bool m_remove;
    std::string m_verb;
    Quarry::IUIDManager* m_manager;
};

} // namespace

class CNOLDsgnAttr::Impl : public CNOLSmallObject {
public:
    std::string m_value;
    Quarry::ListT<Quarry::Index> m_path;
    bool m_inPath = false;
};

CNOLDsgnAttr::CNOLDsgnAttr(CNOLData* data) : CNOLDsgnSrcObj(isType, data), m_impl(std::make_unique<Impl>()) {}

CNOLDsgnAttr::CNOLDsgnAttr(const CNOLDsgnAttr& other) : CNOLDsgnSrcObj(other), m_impl(std::make_unique<Impl>()) {
    m_impl->m_value = other.m_impl->m_value;
    m_impl->m_inPath = other.m_impl->m_inPath;
}

CNOLDsgnAttr& CNOLDsgnAttr::operator=(const CNOLDsgnAttr& other) {
    if (this != &other) {
        CNOLDsgnSrcObj::operator=(other);
        m_impl->m_value = other.m_impl->m_value;
    }
    return *this;
}

CNOLDsgnAttr::~CNOLDsgnAttr() = default;

void CNOLDsgnAttr::acceptVoyager(CNOLDsgnObjVoyagerConst* voyager) const {
    voyager->acceptObject(this);
}

void CNOLDsgnAttr::acceptVoyager(CNOLDsgnObjVoyager* voyager) {
    voyager->acceptObject(this);
}

void CNOLDsgnAttr::setParent(CNOLDsgnObj* parent) {
    if (getSrcUpdate() && getParent())
        writeToOwner(true, std::string());
    setPropParent(parent);
    setPropEditState(EDIT_MODIFIED);
}

void CNOLDsgnAttr::connectObj(CNOLDsgnObj* /*object*/) {
    throwRefused(ERR_REFUSED, MSG_CANNOT_CONNECT, LBL_ATTRIBUTE);
}

void CNOLDsgnAttr::disconnectObj(CNOLDsgnObj* /*object*/) {
    throwRefused(ERR_REFUSED, MSG_CANNOT_DISCONNECT, LBL_ATTRIBUTE);
}

void CNOLDsgnAttr::setName(const std::string& name) {
    setPropName(name);
    setPropEditState(EDIT_MODIFIED);
}

void CNOLDsgnAttr::setValue(const std::string& value) {
    if (getSrcUpdate() && getParent())
        writeToOwner(false, value);
    m_impl->m_value = value;
    setPropEditState(EDIT_MODIFIED);
}

void CNOLDsgnAttr::getValue(std::string& out) const {
    out = m_impl->m_value;
}

void CNOLDsgnAttr::setHierPath(const Quarry::ListT<Quarry::Index>& path) {
    m_impl->m_path = path;
    m_impl->m_inPath = true;
}

const Quarry::ListT<Quarry::Index>& CNOLDsgnAttr::getHierPath() const {
    return m_impl->m_path;
}

bool CNOLDsgnAttr::isInPath(const Quarry::ListT<Quarry::Index>& path) const {
    return m_impl->m_inPath && m_impl->m_path == path;
}

bool CNOLDsgnAttr::isInPath() const {
    return m_impl->m_inPath;
}

void CNOLDsgnAttr::writeToOwner(bool remove, const std::string& value) const {
    const CNOLDsgnObj* owner = getParent();
    const OwnerKind kind = ownerKindOf(owner);
    if (kind == OwnerKind::none)
        return;
    const CNOLIsSourceObject source(owner);
    const CNOLAttrOwnerWrite write(*this, owner, source.getObject()->getUIDSrc(), kind, remove);
    // On a path the attribute describes one occurrence of its owner: kind 3 on the occurrence's record.
    const bool onPath = m_impl->m_inPath;
    const int kindArg = onPath ? Quarry::eAttrOccurrence : Quarry::eAttrObject;
    switch (kind) {
    case OwnerKind::net:
        write.withKind(write.lookup(&Quarry::IUIDManager::GetNet), Quarry::eAttrObject, value);
        break;
    case OwnerKind::component:
        write.withKind(onPath ? write.onPath(&Quarry::IPath::GetCompInPath, m_impl->m_path)
                              : write.lookup(&Quarry::IUIDManager::GetComp),
                       kindArg, value);
        break;
    case OwnerKind::pin:
        write.withKind(onPath ? write.onPath(&Quarry::IPath::GetPinInPath, m_impl->m_path)
                              : write.lookup(&Quarry::IUIDManager::GetPin),
                       kindArg, value);
        break;
    case OwnerKind::port:
        write.withoutKind(write.lookup(&Quarry::IUIDManager::GetPort), value);
        break;
    case OwnerKind::bus:
        write.withoutKind(write.lookup(&Quarry::IUIDManager::GetBus), value);
        break;
    case OwnerKind::block:
        write.withoutKind(write.lookup(&Quarry::IUIDManager::GetBlock), value);
        break;
    case OwnerKind::none:
        break;
    }
}

} // namespace NOL::NOLDATALAYER
