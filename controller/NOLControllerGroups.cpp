// Groups: the queries the grid asks before offering a group command, creating a group, adding to one, taking
// members out, and removing a whole group.
//
// A group is one row or one column of one block's matrix: its members are all signals or all instances, and all
// lie in one block. A member that is not a group and its group are connected both ways; a nested group is held one
// way (the outer group's connections, and its parent) and the design is connected to every group. "The first" group
// or bus of an object is the one with the smallest identity serial (connection sets are ordered that way).

#include "controller/NOLControllerImpl.h"
#include "controller/NOLControllerKinds.h"
#include "datastore/NOLData.h"
#include "history/NOLDataFuncRun.h"
#include "model/NOLDsgnDesign.h"
#include "model/NOLQueryVisitors.h"
#include "model/NOLTypePredicates.h"

#include <set>

namespace NOL::NOLCTRL {

using DL::CNOLDataLayerError;
using DL::CNOLDsgnGroup;
using DL::CNOLDsgnObj;

namespace {

// The kinds that may hold a group: a group, a bus or a block.
class CNOLCanBeGroupParent : public DL::CNOLDsgnObjVoyagerConst {
public:
    explicit CNOLCanBeGroupParent(const CNOLDsgnObj* object) {
        if (object)
            object->acceptVoyager(this);
    }
    bool getResult() const { return m_result; }

    using DL::CNOLDsgnObjVoyagerConst::acceptObject;
    void acceptObject(const DL::CNOLDsgnGroup*) override { m_result = true; }
    void acceptObject(const DL::CNOLDsgnBus*) override { m_result = true; }
    void acceptObject(const DL::CNOLDsgnBlock*) override { m_result = true; }

private:
    bool m_result = false;
};

CNOLDsgnObj* firstOf(const CNOLDsgnObj* object, const DL::CNOLObjectType& kind) {
    DL::CNOLDsgnObjIters range;
    object->getConnect(range, kind);
    return range.atEnd() ? nullptr : *range.first;
}

CNOLDsgnObj* firstGroupOf(const CNOLDsgnObj* object) {
    return firstOf(object, CNOLDsgnGroup::isType);
}

bool isGroup(const CNOLDsgnObj* object) {
    return object && CNOLDsgnGroup::isType(object);
}

// Signals are 1, instances 2, as a group's type; a group of unknown type is 0.
int rowKindOf(const CNOLDsgnObj* object) {
    if (const CNOLDsgnGroup* group = CNOLDsgnGroup::isType.cast(object))
        return group->getTypeGroup();
    return DL::CNOLIsSignal(object) ? CNOLDsgnGroup::GROUP_SIGNALS : CNOLDsgnGroup::GROUP_INSTANCES;
}

// Whether ancestor is the object itself or one of its parents. The walk ends on a cyclic structure read from the
// database.
bool liesUnder(const CNOLDsgnObj* object, const CNOLDsgnObj* ancestor) {
    std::set<const CNOLDsgnObj*> seen;
    for (; object && seen.insert(object).second; object = object->getParent())
        if (object == ancestor)
            return true;
    return false;
}

// The nearest parent of a group that is not a group; null when the walk ends at the top (or goes round).
const CNOLDsgnObj* ownerBeyondGroups(const CNOLDsgnObj* group) {
    std::set<const CNOLDsgnObj*> seen;
    const CNOLDsgnObj* step = group->getParent();
    for (; isGroup(step); step = step->getParent())
        if (!seen.insert(step).second)
            return nullptr;
    return step;
}

std::vector<CNOLDsgnObj*> objectsOf(DL::CNOLData* data, const UIDList& uids) {
    std::vector<CNOLDsgnObj*> objects;
    for (const CNOLObjectUID& uid : uids)
        objects.push_back(data->getObject(uid));
    return objects;
}

// The data functions of the group operations, through the controller's dispatcher, each a failed step when the
// function did not run.
class CSteps {
public:
    explicit CSteps(CNOLController::Impl& impl)
        : m_data(impl.getData()), m_dispatcher(impl.getDispatcher()), m_path(impl.getLocationPath()) {}

    void connect(const CNOLDsgnObj* object, const CNOLDsgnObj* target) {
        check(DL::runConnectFunc(m_data, m_dispatcher, true, object->getUID(), target->getUID()),
              DL::MSG_CANNOT_CONNECT, object, target);
    }
    void disconnect(const CNOLDsgnObj* object, const CNOLDsgnObj* target) {
        check(DL::runDisconnectFunc(m_data, m_dispatcher, true, object->getUID(), target->getUID()),
              DL::MSG_CANNOT_DISCONNECT, object, target);
    }
    void setParent(const CNOLDsgnObj* object, const CNOLDsgnObj* parent) {
        const CNOLObjectUID& uid = parent ? parent->getUID() : DL::nullObjectUID;
        check(DL::runSetParentFunc(m_data, m_dispatcher, true, object->getUID(), uid),
              DL::MSG_CANNOT_SET_OWNER_FOR_OBJECT, object, parent);
    }
    void setName(const CNOLDsgnObj* object, const std::string& name, bool writeThrough) {
        check(DL::runSetNameFunc(m_data, m_dispatcher, writeThrough, object->getUID(), name),
              DL::MSG_CANNOT_RENAME_OBJECT, object, nullptr);
    }
    void erase(const CNOLDsgnObj* object) {
        check(DL::runEraseFunc(m_data, m_dispatcher, true, object->getUID()), DL::MSG_OBJECT_CANNOT_BE_DELETED, object,
              nullptr);
    }
    CNOLDsgnGroup* createGroup(const std::string& name) {
        CNOLDsgnGroup* group = nullptr;
        if (!DL::runCreateGroupFunc(m_data, m_dispatcher, true, DL::nullObjectUID, group) || !group)
            throw CNOLDataLayerError(505, DL::MSG_OBJECT_CANNOT_BE_CREATED, DL::LBL_GROUP + name, m_path,
                                     DL::SEVERITY_ERROR, false);
        return group;
    }

private:
    void check(bool done, const char* message, const CNOLDsgnObj* object, const CNOLDsgnObj* other) const {
        if (done)
            return;
        std::string detail = DL::getDsgnObjTypeName(object) + " " + object->getName();
        if (other)
            detail += ", " + DL::getDsgnObjTypeName(other) + " " + other->getName();
        throw CNOLDataLayerError(336, message, detail, m_path, DL::SEVERITY_ERROR, false);
    }

    DL::CNOLData* m_data;
    NOLHISTORY::CNOLFunctionDispatcher* m_dispatcher;
    SrcUIDPath m_path;
};

// Takes member out of group: both directions disconnected; moving up, it goes to the group's parent (a group
// member joins the enclosing group, a nested group is parented to whatever held the group). A group left empty is
// removed unless keepEmpty. False when that removal failed.
bool leaveGroup(CNOLController::Impl& impl, CNOLDsgnObj* member, CNOLDsgnObj* group, bool moveUp, bool keepEmpty) {
    CSteps steps(impl);
    steps.disconnect(member, group);
    steps.disconnect(group, member);
    CNOLDsgnObj* parent = group->getParent();
    if (moveUp) {
        if (isGroup(member)) {
            if (isGroup(parent))
                steps.connect(parent, member);
            steps.setParent(member, parent);
        } else if (isGroup(parent)) {
            steps.connect(parent, member);
            steps.connect(member, parent);
        }
    }
    if (group->getCountConnect(DL::CNOLObjectType()) == 0 && !keepEmpty)
        return impl.removeGroup(group->getUID(), true);
    return true;
}

} // namespace

// ---- Queries --------------------------------------------------------------------------------------------------

bool CNOLController::Impl::canCreateGroup(const CNOLObjectUID& parentUID, const UIDList& members) {
    const CNOLDsgnObj* parent = nullptr;
    if (!parentUID.isNull()) {
        parent = resolveInput(parentUID, kinds::any(), USE_READ, true);
        if (!parent || !CNOLCanBeGroupParent(parent).getResult())
            return false;
    }
    if (members.empty() || !resolveInputs(members, kinds::any(), USE_READ, nullptr, true))
        return false;
    const std::vector<CNOLDsgnObj*> objects = objectsOf(m_data, members);
    // Every listed object, not only the first: a block, pin or port later in the list is no group member.
    for (const CNOLDsgnObj* object : objects)
        if (!DL::CNOLCanBeInGroup(object).getResult())
            return false;

    const CNOLDsgnObj* firstGroup = firstGroupOf(objects.front());
    const CNOLDsgnObj* firstBus = firstOf(objects.front(), DL::CNOLDsgnBus::isType);
    // One row or one column of one block: one block, and signals or instances, not both.
    const CNOLDsgnObj* block = parent ? blockOf(parent) : blockOf(objects.front());
    int rowKind = CNOLDsgnGroup::GROUP_EMPTY;
    int expected = CNOLDsgnGroup::GROUP_EMPTY;
    for (const CNOLDsgnObj* object : objects) {
        if (blockOf(object) != block)
            return false;
        if (const int kind = rowKindOf(object); kind != CNOLDsgnGroup::GROUP_EMPTY) {
            if (rowKind != CNOLDsgnGroup::GROUP_EMPTY && rowKind != kind)
                return false;
            rowKind = kind;
        }
        if (isGroup(object)) {
            const int type = static_cast<const CNOLDsgnGroup*>(object)->getTypeGroup();
            if (expected != CNOLDsgnGroup::GROUP_EMPTY && type != expected)
                return false;
            expected = type;
            // A group put into itself or into one of its own groups.
            if (parent && liesUnder(parent, object))
                return false;
        } else if (expected != CNOLDsgnGroup::GROUP_EMPTY && expected != rowKindOf(object)) {
            return false;
        }
        if (DL::CNOLDsgnNet::isType(object)) {
            if (object->getCountConnect(DL::CNOLDsgnDiffPair::isType) > 0)
                return false;
            if (object->getCountConnect(DL::CNOLDsgnBus::isType) > 0 &&
                firstOf(object, DL::CNOLDsgnBus::isType) != firstBus)
                return false;
        }
        if (firstGroupOf(object) != firstGroup)
            return false;
    }
    return true;
}

bool CNOLController::Impl::canAddToGroup(const CNOLObjectUID& groupUID, const UIDList& members) {
    // A target that is not a group takes nothing.
    const CNOLDsgnObj* target = resolveInput(groupUID, kinds::group(), USE_READ, true);
    if (!target || !canCreateGroup(groupUID, members))
        return false;
    const int type = static_cast<const CNOLDsgnGroup*>(target)->getTypeGroup();
    const std::vector<CNOLDsgnObj*> objects = objectsOf(m_data, members);
    for (const CNOLDsgnObj* object : objects)
        if (type != CNOLDsgnGroup::GROUP_EMPTY && rowKindOf(object) != CNOLDsgnGroup::GROUP_EMPTY &&
            rowKindOf(object) != type)
            return false;
    const CNOLDsgnObj* owner = ownerBeyondGroups(target);
    // Each listed object, so that the answer does not hang on the order of the list.
    for (const CNOLDsgnObj* object : objects) {
        if (DL::CNOLDsgnNet::isType(object)) {
            if (object->getCountConnect(DL::CNOLDsgnBus::isType) > 0 ||
                object->getCountConnect(DL::CNOLDsgnDiffPair::isType) > 0)
                return false;
        } else if ((isGroup(object) || isInstance(object)) && object->getParent() != owner) {
            return false;
        }
    }
    return true;
}

bool CNOLController::Impl::canUnGroup(const UIDList& members) {
    if (!resolveInputs(members, kinds::any(), USE_READ, nullptr, true))
        return false;
    for (const CNOLDsgnObj* object : objectsOf(m_data, members))
        if (isGroup(object) ? isGroup(object->getParent()) : firstGroupOf(object) != nullptr)
            return true;
    return false;
}

// ---- Changes --------------------------------------------------------------------------------------------------

bool CNOLController::Impl::createGroup(const CNOLObjectUID& parent, const UIDList& members, const std::string& name,
                                       CNOLObjectUID& out) {
    // A new group lies in a block's matrix: the null parent is refused like any identity that names nothing.
    if (!resolveInput(parent, kinds::any(), USE_CHANGE) ||
        !resolveInputs(members, kinds::groupable(), USE_CHANGE, nullptr))
        return false;
    CCreateGroup operation(this, parent, members, name, out);
    return operation.run();
}

bool CNOLController::Impl::createGroupBody(const CNOLObjectUID& parentUID, const UIDList& members,
                                           const std::string& name, CNOLObjectUID& out) {
    return runDirect([&] {
        if (!canCreateGroup(parentUID, members))
            throw CNOLDataLayerError(505, DL::MSG_OBJECT_CANNOT_BE_CREATED, DL::LBL_GROUP + name, m_location,
                                     DL::SEVERITY_ERROR, true);
        CSteps steps(*this);
        CNOLDsgnGroup* group = steps.createGroup(name);
        steps.setName(group, name, false);
        out = group->getUID();
        steps.connect(m_data->getDesign(), group);
        if (const CNOLDsgnObj* parent = parentUID.isNull() ? nullptr : m_data->getObject(parentUID)) {
            steps.setParent(group, parent);
            if (isGroup(parent))
                steps.connect(parent, group);
        }
        for (CNOLDsgnObj* member : objectsOf(m_data, members)) {
            if (isGroup(member->getParent()))
                steps.disconnect(member->getParent(), member);
            if (isGroup(member)) {
                steps.setParent(member, group);
                steps.connect(group, member);
                continue;
            }
            if (CNOLDsgnObj* old = firstGroupOf(member)) {
                steps.disconnect(old, member);
                steps.disconnect(member, old);
            }
            steps.connect(member, group);
            steps.connect(group, member);
        }
        return true;
    });
}

bool CNOLController::Impl::addToGroup(const CNOLObjectUID& groupUID, const UIDList& members) {
    if (!resolveInput(groupUID, kinds::group(), USE_CHANGE) ||
        !resolveInputs(members, kinds::groupable(), USE_CHANGE, nullptr))
        return false;
    return runDirect(
        [&] {
            CNOLDsgnObj* target = m_data->getObject(groupUID);
            if (!canAddToGroup(groupUID, members)) {
                CNOLDataLayerError error(207, std::string(DL::MSG_CANNOT_ADD_TO) + DL::LBL_GROUP,
                                         DL::LBL_GROUP + target->getName(), m_location, DL::SEVERITY_ERROR, false);
                reportError(error);
                m_location.second = Quarry::ListT<Quarry::Index>();
                return false;
            }
            CSteps steps(*this);
            for (CNOLDsgnObj* member : objectsOf(m_data, members)) {
                // Already in the target: taking it out first could empty and erase the target.
                if (target->isConnect(member->getUID()))
                    continue;
                if (CNOLDsgnObj* parent = member->getParent(); isGroup(parent)) {
                    steps.disconnect(parent, member);
                } else if (parent && member->getCountConnect(CNOLDsgnGroup::isType) == 1) {
                    // The member moves into the target: it is not left in the group that enclosed its old one.
                    if (!removeFromGroup({member->getUID()}, false, false))
                        return false;
                }
                if (isGroup(member))
                    steps.setParent(member, target);
                else
                    steps.connect(member, target);
                steps.connect(target, member);
            }
            return true;
        },
        true);
}

bool CNOLController::Impl::removeFromGroup(const UIDList& members, bool moveUp, bool keepEmptyGroups) {
    if (!resolveInputs(members, kinds::groupable(), USE_CHANGE, nullptr))
        return false;
    return runDirect([&] {
        for (CNOLDsgnObj* member : objectsOf(m_data, members)) {
            // Erased earlier in this operation (an emptied group), or in no group: nothing to leave.
            if (isDeleted(member))
                continue;
            CNOLDsgnObj* group = isGroup(member) ? member->getParent() : firstGroupOf(member);
            // A group directly under a block (or without a parent) has no group to leave.
            if (!isGroup(group) || isDeleted(group))
                continue;
            if (!leaveGroup(*this, member, group, moveUp, keepEmptyGroups))
                return false;
        }
        return true;
    });
}

bool CNOLController::Impl::removeGroup(const CNOLObjectUID& groupUID, bool keepEmptiedParents) {
    CNOLDsgnObj* group = groupUID.isNull() ? nullptr : m_data->getObject(groupUID);
    if (group && isGroup(group) && isDeleted(group))
        return true;
    if (!resolveInput(groupUID, kinds::group(), USE_CHANGE))
        return false;
    return runDirect(
        [&] {
            // Each member leaves this group, not its first one: otherwise a member of two groups would still hold
            // this group after it is erased.
            DL::CNOLDsgnObjIters range;
            group->getConnect(range, DL::CNOLObjectType());
            const std::vector<CNOLDsgnObj*> held(range.current, range.last);
            for (CNOLDsgnObj* member : held)
                if (!isDeleted(group) && !isDeleted(member) &&
                    !leaveGroup(*this, member, group, true, keepEmptiedParents))
                    return false;
            if (isDeleted(group))
                return true;
            CSteps steps(*this);
            CNOLDsgnObj* parent = group->getParent();
            if (!isGroup(parent) || isDeleted(parent))
                parent = nullptr;
            if (parent)
                steps.disconnect(parent, group);
            steps.setParent(group, nullptr);
            steps.disconnect(m_data->getDesign(), group);
            steps.setName(group, "", false);
            steps.erase(group);
            if (parent && parent->getCountConnect(DL::CNOLObjectType()) == 0)
                return removeGroup(parent->getUID(), false);
            return true;
        },
        true);
}

} // namespace NOL::NOLCTRL
