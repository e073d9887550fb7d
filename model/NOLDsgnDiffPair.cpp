/*
 * Holds a differential pair's members, which are attributes, nets, buses and groups, each kind in
 * its own set registered with the objects map. Connecting a net or bus also counts its block on
 * the pair's connections, and disconnecting takes that count off again, so walkers see the pair
 * tied to the blocks its members sit in. A member takes the pair's editor type on connection.
 * Whether the pair comes from other clients is judged from its first two nets, or its first two
 * buses when it has no nets.
 */
#include "model/NOLDsgnDiffPair.h"

#include "model/NOLDsgnAttr.h"
#include "model/NOLDsgnBlock.h"
#include "model/NOLDsgnBus.h"
#include "model/NOLDsgnGroup.h"
#include "model/NOLDsgnNet.h"
#include "model/NOLDsgnSignalSupport.h"

namespace NOL::NOLDATALAYER {

using namespace SIGNALS;

namespace {

// The block of a net or bus member, whose reference the pair counts with the member; null for other kinds.
const CNOLDsgnObj* memberParent(const CNOLDsgnObj* object) {
    if (!CNOLDsgnNet::isType(object) && !CNOLDsgnBus::isType(object))
        return nullptr;
    return object->getParent();
}

} // namespace

class CNOLDsgnDiffPair::Impl : public CNOLSmallObject {
public:
    // These four kinds are the only ones that get a list in the map; connect and disconnect ignore
    // every other kind.
    Impl() : m_sets({CNOLDsgnAttr::isType, CNOLDsgnNet::isType, CNOLDsgnBus::isType, CNOLDsgnGroup::isType}) {}

    CNOLKindSets<4> m_sets;
};

CNOLDsgnDiffPair::CNOLDsgnDiffPair(CNOLData* data) : CNOLDsgnObj(data, isType), m_impl(std::make_unique<Impl>()) {
    m_impl->m_sets.registerWith(getObjectsMap());
}

CNOLDsgnDiffPair::CNOLDsgnDiffPair(const CNOLDsgnDiffPair& other)
    : CNOLDsgnObj(other), m_impl(std::make_unique<Impl>()) {
    m_impl->m_sets.registerWith(getObjectsMap());
    m_impl->m_sets.assignFrom(other.m_impl->m_sets, getObjectsMap());
}

CNOLDsgnDiffPair& CNOLDsgnDiffPair::operator=(const CNOLDsgnDiffPair& other) {
    // Runs even for self-assignment; only the member sets skip it.
    CNOLDsgnObj::operator=(other);
    if (this != &other)
        m_impl->m_sets.assignFrom(other.m_impl->m_sets, getObjectsMap());
    return *this;
}

CNOLDsgnDiffPair::~CNOLDsgnDiffPair() = default;

void CNOLDsgnDiffPair::acceptVoyager(CNOLDsgnObjVoyagerConst* voyager) const {
    voyager->acceptObject(this);
}

void CNOLDsgnDiffPair::acceptVoyager(CNOLDsgnObjVoyager* voyager) {
    voyager->acceptObject(this);
}

void CNOLDsgnDiffPair::setParent(CNOLDsgnObj* parent) {
    if (parent && !CNOLDsgnBlock::isType(parent))
        throwRefused(ERR_REFUSED, MSG_CANNOT_SET_OWNER_FOR_OBJECT, LBL_DIFFPAIR);
    setPropParent(parent);
    setPropEditState(EDIT_MODIFIED);
}

void CNOLDsgnDiffPair::connectObj(CNOLDsgnObj* object) {
    if (!object || isConnect(object->getUID()))
        return;
    // A kind the pair does not hold is ignored altogether, its editor type included.
    const CNOLObjectType kind = object->getUID().getType();
    if (!getObjectsMap().getList(kind))
        return;
    object->setAsAlterableBy(isAlterableBy());
    // Example: nets N1 and N2, both in block B, put two counts on B; disconnecting N1 takes one
    // off, so the pair still counts B once.
    if (const CNOLDsgnObj* parent = memberParent(object))
        addConnectObjUID(parent->getUID());
    getObjectsMap().addObject(kind, object);
    addConnectObjUID(object->getUID());
    setPropEditState(EDIT_MODIFIED);
}

void CNOLDsgnDiffPair::disconnectObj(CNOLDsgnObj* object) {
    if (!object || !isConnect(object->getUID()))
        return;
    const CNOLObjectType kind = object->getUID().getType();
    if (!getObjectsMap().getList(kind))
        return;
    if (const CNOLDsgnObj* parent = memberParent(object))
        removeConnectObjUID(parent->getUID());
    getObjectsMap().removeObject(kind, object);
    removeConnectObjUID(object->getUID());
    setPropEditState(EDIT_MODIFIED);
}

void CNOLDsgnDiffPair::setName(const std::string& name) {
    setPropName(name);
    setPropEditState(EDIT_MODIFIED);
}

bool CNOLDsgnDiffPair::isFromOthersClients() const {
    std::vector<CNOLDsgnSrcObj*> members;
    // Nets win: buses are looked at only when no net is connected.
    for (CNOLDsgnNet* net : connectedOf<CNOLDsgnNet>(*this))
        members.push_back(net);
    if (members.empty())
        for (CNOLDsgnBus* bus : connectedOf<CNOLDsgnBus>(*this))
            members.push_back(bus);
    if (members.empty() || !members[0]->isFromOthersClients())
        return false;
    // One member decides alone; with two or more, the first two must both come from other clients,
    // and the rest are not read.
    return members.size() < 2 || members[1]->isFromOthersClients();
}

} // namespace NOL::NOLDATALAYER
