/*
 * Keeps a group's members in memory, one set per kind, and with write-through on mirrors each
 * change into the group's record through the record cache. connectObj passes a member through
 * three tests: may it be in a group at all, would it close a loop of groups, and does it fit the
 * signal-or-instance type. Only then does it write the member's records and file the member. A
 * differential pair has no record of its own, so its nets and buses are written in its place.
 * setParent accepts only a block, group or bus that would not make the group its own owner. A
 * this-client Lock holds the record's database lock until the matching Unlock.
 */
#include "model/NOLDsgnGroup.h"

#include "datastore/NOLData.h"
#include "datastore/NOLDataLayerError.h"
#include "model/NOLDsgnBlock.h"
#include "model/NOLDsgnBus.h"
#include "model/NOLDsgnComp.h"
#include "model/NOLDsgnDiffPair.h"
#include "model/NOLDsgnFub.h"
#include "model/NOLDsgnNet.h"
#include "model/NOLDsgnPort.h"
#include "model/NOLDsgnSymbol.h"
#include "model/NOLFindConnected.h"
#include "model/NOLQueryVisitors.h"
#include "model/NOLSrcUIDManagerCache.h"
#include "model/NOLTypePredicates.h"

#include <array>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace NOL::NOLDATALAYER {
namespace {

// These codes reach CNOLDataLayerError through checkQuarryResult. 202 and 203 also mark a record
// that lockedGroup or Lock cannot read or lock.
const int recordNotFound = 202;
const int recordNotLocked = 203;
const int nameNotWritten = 205;
const int memberNotAdded = 207;
const int memberNotRemoved = 210;
const int contentsTypeNotRead = 316;
const int contentsTypeNotWritten = 331;
const int ownerNotWritten = 332;

// Raised before any record is touched, so the path is left empty.
[[noreturn]] void refuse(const std::string& message, const std::string& detail) {
    throw CNOLDataLayerError(102, message, detail, SrcUIDPath(), SEVERITY_ERROR, false);
}

// ok reports whether the container the call filled is usable. Calls that fill no container pass
// true, so only their result is judged.
void check(const Quarry::Result& result, bool ok, const int& code, const std::string& message,
           const std::string& detail, const Quarry::Index& index) {
    checkQuarryResult(result, ok, &code, message, detail, index);
}

// An owner a group may have: a block, a group or a bus.
class CNOLCanOwnGroup : public CNOLDsgnObjVoyagerConst {
public:
    // Decides in the constructor. Any kind other than block, group or bus leaves false, and
    // setParent then ignores the owner without raising.
    explicit CNOLCanOwnGroup(const CNOLDsgnObj* object) { object->acceptVoyager(this); }
    bool getResult() const { return m_result; }

    using CNOLDsgnObjVoyagerConst::acceptObject;
    void acceptObject(const CNOLDsgnBlock*) override { m_result = true; }
    void acceptObject(const CNOLDsgnGroup*) override { m_result = true; }
    void acceptObject(const CNOLDsgnBus*) override { m_result = true; }

private:
    bool m_result = false;
};

} // namespace

CNOLCanBeInGroup::CNOLCanBeInGroup(const CNOLDsgnObj* object) {
    if (object)
        object->acceptVoyager(this);
}

class CNOLDsgnGroup::Impl : public CNOLSmallObject {
public:
    // The admission test by the receiving group's type: signals only into a group that holds no instances,
    // instances only into one that holds no signals. A joining group is a signal or an instance by its own type;
    // an empty one joins any group.
    class CanConnect : public CNOLDsgnObjVoyagerConst {
    public:
        // Example: a GROUP_SIGNALS group offered a net gives signal(), so true. Offered a fub it
        // gives instance(), and GROUP_SIGNALS != GROUP_SIGNALS is false. Any kind without an
        // override here stays false.
        CanConnect(const CNOLDsgnGroup& group, const CNOLDsgnObj& object) : m_type(group.getTypeGroup()) {
            object.acceptVoyager(this);
        }
        bool getResult() const { return m_result; }

        using CNOLDsgnObjVoyagerConst::acceptObject;
        void acceptObject(const CNOLDsgnDiffPair*) override { signal(); }
        void acceptObject(const CNOLDsgnPort*) override { signal(); }
        void acceptObject(const CNOLDsgnNet*) override { signal(); }
        void acceptObject(const CNOLDsgnBus*) override { signal(); }
        void acceptObject(const CNOLDsgnFub*) override { instance(); }
        void acceptObject(const CNOLDsgnSymbol*) override { instance(); }
        void acceptObject(const CNOLDsgnFPGA*) override { instance(); }
        void acceptObject(const CNOLDsgnComp*) override { instance(); }
        // A joining group that is still GROUP_EMPTY is admitted whatever this group's type.
        void acceptObject(const CNOLDsgnGroup* joining) override {
            const GroupType joiningType = joining->getTypeGroup();
            if (joiningType == GROUP_SIGNALS)
                signal();
            else if (joiningType == GROUP_INSTANCES)
                instance();
            else
                m_result = true;
        }

    private:
        // A GROUP_EMPTY receiving group passes both tests, so its first member always fits.
        void signal() { m_result = m_type != GROUP_INSTANCES; }
        void instance() { m_result = m_type != GROUP_SIGNALS; }

        GroupType m_type;
        bool m_result = false;
    };

    explicit Impl(CNOLDsgnGroup* owner) : m_owner(owner) {}

    // Files m_sets[i] in the objects map under kinds()[i]. That is how getList(kind) in connectObj
    // and disconnectObj finds a set, and a kind outside the nine has no list and is refused with
    // 102.
    void registerSets(CNOLObjListMap& map) {
        for (std::size_t i = 0; i < m_sets.size(); ++i)
            map.addList(*kinds()[i], &m_sets[i]);
    }

    // Each set is emptied and then refilled through map.addObject under the same kind; the type is
    // copied last.
    void copyFrom(const Impl& other, CNOLObjListMap& map) {
        for (std::size_t i = 0; i < m_sets.size(); ++i) {
            m_sets[i].clear();
            for (CNOLDsgnObj* object : other.m_sets[i])
                map.addObject(*kinds()[i], object);
        }
        m_type = other.m_type;
    }

    // The record's locked group through the record cache; 202 with the step's texts when it cannot be had.
    Quarry::MutableContainerT<Quarry::IGroup> lockedGroup(const std::string& message, const std::string& detail) const {
        Quarry::MutableContainerT<Quarry::IGroup> group;
        CNOLData* data = m_owner->getDataProvider();
        // With no provider, or no open project, a failure is built here so that check raises 202,
        // just as for a missing record.
        const Quarry::Result found = data && data->isOpen()
                                         ? data->getSrcUIDManagerCache().getMutableGroup(group, m_owner->getUIDSrc())
                                         : Quarry::Result::Failure(Quarry::eErrorDesign, 0, "no project is open");
        check(found, group.IsValid(), recordNotFound, message, detail, m_owner->getUIDSrc());
        return group;
    }

    // Adds the member's object type (a group member: its contents type) to the record's contents type, then the
    // member itself.
    void writeAdd(const CNOLDsgnSrcObj& member) const {
        const Quarry::Index index = m_owner->getUIDSrc();
        const std::string detail = getDsgnObjTypeName(&member) + member.getName();
        const std::string addMessage = MSG_CANNOT_ADD_TO + groupText();
        const std::string typeMessage = MSG_CANNOT_GET_OBJECT_TYPE + groupText();

        Quarry::MutableContainerT<Quarry::IGroup> group = lockedGroup(addMessage, detail);
        Quarry::BitContainerT<Quarry::EObjectType> types;
        check(group->GetContentsType(types), true, contentsTypeNotRead, typeMessage, detail, index);
        const Quarry::BitContainerT<Quarry::EObjectType> before = types;
        // A joining group adds the contents type stored on its own record, read through the cache,
        // rather than a single type bit.
        if (CNOLDsgnGroup::isType(&member)) {
            Quarry::ContainerT<const Quarry::IGroup> joining;
            const Quarry::Result found =
                m_owner->getDataProvider()->getSrcUIDManagerCache().getGroup(joining, member.getUIDSrc());
            check(found, joining.IsValid(), recordNotFound, addMessage, detail, index);
            Quarry::BitContainerT<Quarry::EObjectType> joiningTypes;
            check(joining->GetContentsType(joiningTypes), true, contentsTypeNotRead, typeMessage, detail, index);
            types |= joiningTypes;
        } else {
            // Example: a group whose contents type holds only the net bit gains a port. Its types
            // now differ from before, so SetContentsType runs once. A second net changes nothing,
            // so only AddObject is written.
            types.Set(member.getUIDSrc().GetType());
        }
        // A group of 10,000 members is written once a member: the contents type only when it grows.
        if (!(types == before)) {
            check(group->SetContentsType(types), true, contentsTypeNotWritten, MSG_CANNOT_REMOVE_FROM + groupText(),
                  detail, index);
            // The group is fetched from the cache again after its contents type is written and
            // before the member is added; a failed fetch raises 202.
            group = lockedGroup(addMessage, detail);
        }
        check(group->AddObject(member.getUIDSrc()), true, memberNotAdded, addMessage, detail, index);
    }

    // The contents type is left as it is, so its bits only ever grow.
    void writeRemove(const CNOLDsgnSrcObj& member) const {
        const std::string detail = getDsgnObjTypeName(&member) + member.getName();
        const Quarry::MutableContainerT<Quarry::IGroup> group =
            lockedGroup(MSG_CANNOT_REMOVE_FROM + groupText(), detail);
        check(group->RemoveObject(member.getUIDSrc()), true, memberNotRemoved, MSG_CANNOT_REMOVE_FROM + groupText(),
              detail, m_owner->getUIDSrc());
    }

    // The records that stand for a member: a differential pair has none of its own and is written as its nets,
    // then its buses.
    static std::vector<const CNOLDsgnSrcObj*> recordsOf(const CNOLDsgnObj& member) {
        // Members that are not source objects are skipped. A pair with no nets or buses yields no
        // records, so nothing is written, yet connectObj still files it in memory.
        std::vector<const CNOLDsgnSrcObj*> records;
        if (CNOLDsgnDiffPair::isType(&member)) {
            for (const CNOLObjectType* kind : {static_cast<const CNOLObjectType*>(&CNOLDsgnNet::isType),
                                               static_cast<const CNOLObjectType*>(&CNOLDsgnBus::isType)})
                for (CNOLDsgnObj* half : connectedOf(&member, *kind))
                    if (const CNOLDsgnSrcObj* source = CNOLIsSourceObject(half).getObject())
                        records.push_back(source);
        } else if (const CNOLDsgnSrcObj* source = CNOLIsSourceObject(&member).getObject()) {
            records.push_back(source);
        }
        return records;
    }

    // Whether holder holds target among its groups, directly or through groups it holds.
    static bool holds(const CNOLDsgnObj* holder, const CNOLDsgnObj* target) {
        // Depth-first over group members only. seen stops the walk on groups already visited, so a
        // loop already present cannot hang it. The holder itself is never compared with target;
        // connectObj tests object == this on its own.
        std::set<const CNOLDsgnObj*> seen;
        std::vector<const CNOLDsgnObj*> pending{holder};
        while (!pending.empty()) {
            const CNOLDsgnObj* group = pending.back();
            pending.pop_back();
            if (!seen.insert(group).second)
                continue;
            for (CNOLDsgnObj* member : connectedOf(group, CNOLDsgnGroup::isType)) {
                if (member == target)
                    return true;
                pending.push_back(member);
            }
        }
        return false;
    }

    // Whether making owner the group's owner would make the group its own owner.
    bool ownsItself(const CNOLDsgnObj* owner) const {
        // Follows the parent chain upward from the proposed owner. Example: H's parent is this
        // group G, and G is offered H as its owner. The walk goes H to G, which is m_owner, so the
        // answer is true and setParent returns.
        std::set<const CNOLDsgnObj*> seen;
        for (const CNOLDsgnObj* step = owner; step && seen.insert(step).second; step = step->getParent())
            if (step == m_owner)
                return true;
        return false;
    }

    std::string groupText() const { return LBL_GROUP + m_owner->getName(); }

    // The group this Impl belongs to; the group creates it with this and holds it in m_impl.
    CNOLDsgnGroup* m_owner;
    // Held between a Lock(1) with write-through on and the matching Unlock with write-through on.
    CNOLLockHolder<Quarry::IGroup> m_lockHolder;
    // One member set per kind a group holds, filed under the kinds in this order.
    static const std::array<const CNOLObjectType*, 9>& kinds() {
        // Only the position matters: index i ties a kind to m_sets[i] in registerSets and
        // copyFrom.
        static const std::array<const CNOLObjectType*, 9> order{
            &CNOLDsgnGroup::isType,  &CNOLDsgnComp::isType, &CNOLDsgnFub::isType,
            &CNOLDsgnSymbol::isType, &CNOLDsgnFPGA::isType, &CNOLDsgnNet::isType,
            &CNOLDsgnPort::isType,   &CNOLDsgnBus::isType,  &CNOLDsgnDiffPair::isType};
        return order;
    }
    std::array<CNOLDsgnObjSet, 9> m_sets;
    // Set by each connectObj from the newest non-empty member. disconnectObj never resets it, so a
    // group emptied again keeps its last type.
    GroupType m_type = GROUP_EMPTY;
};

// ---- CNOLDsgnGroup -----------------------------------------------------------------------------------------------

CNOLDsgnGroup::CNOLDsgnGroup(CNOLData* data) : CNOLDsgnSrcObj(isType, data), m_impl(std::make_unique<Impl>(this)) {
    // The sets must be in the map before any member is filed under them.
    m_impl->registerSets(getObjectsMap());
}

// Registers this copy's own sets, so copyFrom fills them rather than the source's.
CNOLDsgnGroup::CNOLDsgnGroup(const CNOLDsgnGroup& other) : CNOLDsgnSrcObj(other), m_impl(std::make_unique<Impl>(this)) {
    m_impl->registerSets(getObjectsMap());
    m_impl->copyFrom(*other.m_impl, getObjectsMap());
}

CNOLDsgnGroup& CNOLDsgnGroup::operator=(const CNOLDsgnGroup& other) {
    if (this != &other) {
        CNOLDsgnSrcObj::operator=(other);
        // The map is emptied first so the copy holds only the source's members.
        getObjectsMap().clearAllObjects();
        m_impl->copyFrom(*other.m_impl, getObjectsMap());
    }
    return *this;
}

CNOLDsgnGroup::~CNOLDsgnGroup() = default;

void CNOLDsgnGroup::acceptVoyager(CNOLDsgnObjVoyagerConst* voyager) const {
    voyager->acceptObject(this);
}

void CNOLDsgnGroup::acceptVoyager(CNOLDsgnObjVoyager* voyager) {
    voyager->acceptObject(this);
}

CNOLDsgnGroup::GroupType CNOLDsgnGroup::getTypeGroup() const {
    return m_impl->m_type;
}

void CNOLDsgnGroup::connectObj(CNOLDsgnObj* object) {
    if (!object || isConnect(object->getUID()))
        return;
    // Kinds refused here raise 102. A kind refused by CanConnect below only returns, with nothing
    // changed.
    if (!CNOLCanBeInGroup(object))
        refuse(MSG_CANNOT_CONNECT, LBL_NET);
    const CNOLObjectType kind = object->getUID().getType();
    if (!getObjectsMap().getList(kind))
        refuse(MSG_CANNOT_CONNECT, LBL_GROUP);
    // A group holding itself, or one that holds this group, would make every walk over the members endless. Only
    // a group holds: a member that is no group lists its groups among its connections, and may list this one.
    if (object == this || (isType(object) && Impl::holds(object, this)))
        refuse(MSG_CANNOT_CONNECT, LBL_GROUP);
    // A signal offered to an instance group, or an instance offered to a signal group, is dropped
    // with no error.
    if (!Impl::CanConnect(*this, *object).getResult())
        return;

    // The records are written before any memory change, so a raised write leaves the member
    // unconnected here.
    if (getSrcUpdate())
        for (const CNOLDsgnSrcObj* record : Impl::recordsOf(*object))
            m_impl->writeAdd(*record);

    object->setAsAlterableBy(isAlterableBy());
    if (const CNOLDsgnGroup* joining = isType.cast(object)) {
        // An empty group says nothing about the kind of contents: the group keeps its type.
        if (joining->getTypeGroup() != GROUP_EMPTY)
            m_impl->m_type = joining->getTypeGroup();
    } else {
        m_impl->m_type = CNOLIsSignal(object) ? GROUP_SIGNALS : GROUP_INSTANCES;
    }
    getObjectsMap().addObject(kind, object);
    setPropEditState(EDIT_MODIFIED);
    addConnectObjUID(object->getUID());
}

void CNOLDsgnGroup::disconnectObj(CNOLDsgnObj* object) {
    if (!object || !isConnect(object->getUID()))
        return;
    // Removal skips the admission tests; only a kind with a filed list can leave.
    const CNOLObjectType kind = object->getUID().getType();
    if (!getObjectsMap().getList(kind))
        refuse(MSG_CANNOT_DISCONNECT, LBL_GROUP);
    if (getSrcUpdate())
        for (const CNOLDsgnSrcObj* record : Impl::recordsOf(*object))
            m_impl->writeRemove(*record);
    getObjectsMap().removeObject(kind, object);
    removeConnectObjUID(object->getUID());
    setPropEditState(EDIT_MODIFIED);
}

void CNOLDsgnGroup::setParent(CNOLDsgnObj* parent) {
    if (parent == this)
        return;
    // Refusals here return silently, unlike the 102 that connectObj raises.
    if (parent && (!CNOLCanOwnGroup(parent).getResult() || m_impl->ownsItself(parent)))
        return;
    if (getSrcUpdate()) {
        const std::string detail = parent ? getDsgnObjTypeName(parent) + parent->getName() : std::string();
        const Quarry::MutableContainerT<Quarry::IGroup> group =
            m_impl->lockedGroup(MSG_CANNOT_ADD_TO + m_impl->groupText(), detail);
        // An owner without a source object, or a null parent, writes an empty index, which leaves
        // the record with no owner.
        const CNOLDsgnSrcObj* owner = parent ? CNOLIsSourceObject(parent).getObject() : nullptr;
        check(group->SetOwner(owner ? owner->getUIDSrc() : Quarry::Index()), true, ownerNotWritten,
              MSG_CANNOT_SET_OWNER_FOR_OBJECT + m_impl->groupText(), "", getUIDSrc());
    }
    reparentInMemory(parent);
}

void CNOLDsgnGroup::setName(const std::string& name) {
    if (getSrcUpdate()) {
        const std::string detail = LBL_GROUP + getName();
        const Quarry::MutableContainerT<Quarry::IGroup> group = m_impl->lockedGroup(MSG_CANNOT_RENAME_OBJECT, detail);
        check(group->SetName(name), true, nameNotWritten, MSG_CANNOT_RENAME_OBJECT, detail, getUIDSrc());
    }
    renameInMemory(name);
}

void CNOLDsgnGroup::Lock(enumLockType type) {
    CNOLDsgnSrcObj::Lock(type);
    // Follows the settled rule on lock type 2: only this client's lock takes the record.
    if (type != LOCK_THIS_CLIENT || isLocked() != type || !getSrcUpdate())
        return;
    // A lock already held is kept, so a repeated Lock does not take the record a second time.
    if (m_impl->m_lockHolder && m_impl->m_lockHolder->IsValid())
        return;
    const Quarry::Index index = getUIDSrc();
    const std::string what = getName() + " " + isType.getName();
    Quarry::ContainerT<const Quarry::IGroup> record;
    // Reads through the UID manager itself, not through the record cache that lockedGroup uses.
    const Quarry::Result read = getSrcUIDManager()->GetGroup(record, index);
    if (!read || !record.IsValid()) {
        // The base lock is released before check raises 202, so a failed Lock leaves no mark.
        Unlock(type);
        check(read, record.IsValid(), recordNotFound, MSG_CANNOT_READ_OBJECTS_FROM_QUARRY_UID_MANAGER + what, "",
              index);
    }
    Quarry::MutableContainerT<Quarry::IGroup> locked;
    const Quarry::Result taken = Quarry::LockerT<Quarry::IGroup>::Lock(record, locked);
    if (!taken || !locked.IsValid()) {
        // Refused by the database: no "locked by this client" mark may stay behind.
        Unlock(type);
        check(taken, locked.IsValid(), recordNotLocked, MSG_OBJECT_CANNOT_BE_CREATED + what, "", index);
    }
    m_impl->m_lockHolder = std::move(locked);
}

void CNOLDsgnGroup::Unlock(enumLockType type) {
    // An Unlock of a type other than the one held does nothing.
    if (isLocked() != type)
        return;
    CNOLDsgnSrcObj::Unlock(type);
    // With write-through off, the held database lock stays in m_lockHolder after the base lock is
    // released.
    if (getSrcUpdate())
        m_impl->m_lockHolder.reset();
}

} // namespace NOL::NOLDATALAYER
