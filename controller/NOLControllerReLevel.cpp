// Re-levelling: objects of a block go one level down into a new functional block, which gets one pin for every net
// the move cut in two.

#include "controller/NOLControllerImpl.h"
#include "controller/NOLControllerKinds.h"
#include "datastore/NOLData.h"
#include "model/NOLDsgnBlock.h"
#include "model/NOLDsgnBus.h"
#include "model/NOLDsgnDiffPair.h"
#include "model/NOLDsgnFub.h"
#include "model/NOLDsgnGroup.h"
#include "model/NOLDsgnNet.h"
#include "model/NOLDsgnObjVoyager.h"
#include "model/NOLDsgnPin.h"
#include "model/NOLQueryVisitors.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace NOL::NOLCTRL {

using DL::CNOLDataLayerError;
using DL::CNOLDsgnObj;
using Impl = CNOLController::Impl;

namespace {

std::string typeAndName(const CNOLDsgnObj* object) {
    return DL::getDsgnObjTypeName(object) + object->getName();
}

// Finds the nets of the moving objects' pins that something staying behind also holds. Each net is looked at
// once, however many moving pins it has: a ground net on thousands of pins would otherwise be walked per pin.
class CheckNetConnectivity {
public:
    // What a net is held by without tying it to the block: pairs, groups and buses are signals' own structure.
    class IgnoreType final : public DL::CNOLDsgnObjVoyagerConst {
    public:
        using DL::CNOLDsgnObjVoyagerConst::acceptObject;
        bool accepts(const CNOLDsgnObj* object) {
            m_result = false;
            object->acceptVoyager(this);
            return m_result;
        }
        void acceptObject(const DL::CNOLDsgnDiffPair*) override { m_result = true; }
        void acceptObject(const DL::CNOLDsgnGroup*) override { m_result = true; }
        void acceptObject(const DL::CNOLDsgnBus*) override { m_result = true; }

    private:
        bool m_result = false;
    };

    explicit CheckNetConnectivity(const std::set<CNOLObjectUID>& moving) : m_moving(moving) {}

    void operator()(const CNOLDsgnObj* pin) {
        for (const CNOLDsgnObj* net : connectedOf(pin, DL::CNOLDsgnNet::isType)) {
            if (!m_seen.insert(net->getUID()).second)
                continue;
            DL::CNOLDsgnObjIters range;
            net->getConnect(range, DL::CNOLObjectType());
            for (auto it = range.first; it != range.last; ++it) {
                const CNOLDsgnObj* other = *it;
                if (m_ignore.accepts(other))
                    continue;
                if (DL::CNOLDsgnPin::isType(other) && other->getParent() &&
                    m_moving.count(other->getParent()->getUID()))
                    continue;
                m_boundary.push_back(net->getUID());
                break;
            }
        }
    }
    const std::vector<CNOLObjectUID>& getBoundary() const { return m_boundary; }

private:
    const std::set<CNOLObjectUID>& m_moving;
    std::set<CNOLObjectUID> m_seen;
    std::vector<CNOLObjectUID> m_boundary;
    IgnoreType m_ignore;
};

CNOLDataLayerError reLevelError(const SrcUIDPath& location) {
    return CNOLDataLayerError(501, DL::MSG_CANNOT_RE_LEVEL, DL::LBL_COMPONENT, location, DL::SEVERITY_ERROR, false);
}

bool isReLevelSummary(const CNOLDataLayerError& error) {
    return error.getCode() == 501 && error.getMessage() == DL::MSG_CANNOT_RE_LEVEL;
}

} // namespace

bool Impl::doReLevelingBody(const UIDList& objects, const CNOLObjectUID& blockUID, const std::string& name,
                            CNOLObjectUID& out) {
    return runDirect([&]() -> bool {
        try {
            // A new functional block of an existing block's name would take that block as its own.
            std::vector<std::string> blocks;
            m_data->getBlksNamesInDesign(blocks);
            if (std::find(blocks.begin(), blocks.end(), name) != blocks.end())
                throw CNOLDataLayerError(335, DL::MSG_OBJECT_ALREADY_EXISTS, DL::LBL_BLOCK + name, m_location,
                                         DL::SEVERITY_ERROR, false);
            const std::set<CNOLObjectUID> moving(objects.begin(), objects.end());
            CheckNetConnectivity check(moving);
            for (const CNOLObjectUID& uid : objects)
                if (const CNOLDsgnObj* object = m_data->getObject(uid))
                    for (const CNOLDsgnObj* pin : connectedOf(object, DL::CNOLDsgnPin::isType))
                        check(pin);
            if (!createFub(name, blockUID, true, out))
                throw reLevelError(m_location);
            const auto* fub = DL::CNOLDsgnFub::isType.cast(m_data->getObject(out));
            DL::CNOLDsgnSymbol* definition = nullptr;
            if (fub)
                fub->getDefinition(definition);
            const std::vector<CNOLDsgnObj*> children =
                definition ? connectedOf(definition, DL::CNOLDsgnBlock::isType) : std::vector<CNOLDsgnObj*>();
            if (children.empty())
                throw CNOLDataLayerError(314, DL::MSG_CANNOT_READ_BLOCK_FOR_COMPOSITE_COMPONENT,
                                         DL::LBL_COMPONENT + name, m_location, DL::SEVERITY_ERROR, false);
            if (!moveInstancesAcrossHierarchy(objects, children.front()->getUID(), true, CNOLObjectUID()))
                throw reLevelError(m_location);
            for (const CNOLObjectUID& netUID : check.getBoundary()) {
                const auto* net = DL::CNOLDsgnNet::isType.cast(m_data->getObject(netUID));
                if (!net)
                    continue;
                DL::CNOLDsgnSlot::enumSlotType direction = DL::CNOLDsgnSlot::SLOT_ANY;
                const std::vector<CNOLDsgnObj*> pins = connectedOf(net, DL::CNOLDsgnPin::isType);
                if (!pins.empty())
                    DL::CNOLDsgnPin::isType.cast(pins.front())->getTypeSlot(direction);
                // A global net reaches the child block by its name; a power or ground pin is refused anyway.
                const bool supply =
                    direction == DL::CNOLDsgnSlot::SLOT_POWER || direction == DL::CNOLDsgnSlot::SLOT_GROUND;
                if (net->isGlobal() && supply)
                    continue;
                const std::size_t errorsBefore = getErrorsReported();
                if (connectSignalToFub(out, netUID, direction))
                    continue;
                // A database that refused the pin has said why: the re-level goes whole or not at all, rather than
                // leave the new block without the pin an unrefused run gives it.
                if (getErrorsReported() != errorsBefore)
                    throw reLevelError(m_location);
                // A net cut in two that no pin joins again would lose its connection: only a global one may.
                addLocationObject(fub);
                CNOLDataLayerError refused(333, DL::MSG_CANNOT_CONNECT + typeAndName(net), typeAndName(fub), m_location,
                                           net->isGlobal() ? DL::SEVERITY_WARNING : DL::SEVERITY_ERROR, false);
                if (!net->isGlobal())
                    throw refused;
                reportError(refused);
                clearLocationObjects();
            }
            return true;
        } catch (CNOLDataLayerError& error) {
            reportError(error);
            if (!isReLevelSummary(error)) {
                CNOLDataLayerError summary = reLevelError(m_location);
                reportError(summary);
            }
            clearLocationObjects();
            return false;
        }
    });
}

} // namespace NOL::NOLCTRL
