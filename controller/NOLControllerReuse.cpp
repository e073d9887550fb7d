// Reusing a block of another design for an imported definition, and replacing instances by instances of another
// definition under the same names, on the same signals.

#include "controller/NOLControllerImpl.h"
#include "controller/NOLControllerKinds.h"
#include "datastore/NOLData.h"
#include "history/NOLDataFuncRun.h"
#include "model/NOLDsgnBlock.h"
#include "model/NOLDsgnBus.h"
#include "model/NOLDsgnNet.h"
#include "model/NOLDsgnPin.h"
#include "model/NOLFindConnected.h"
#include "model/NOLTypePredicates.h"
#include "platform/host/PropertyMangler.h"

#include <utility>
#include <vector>

namespace NOL::NOLCTRL {

using DL::CNOLDataLayerError;
using DL::CNOLDsgnObj;
using Impl = CNOLController::Impl;

namespace {

// The property type of the reuse mark in the property mangler.
constexpr int REUSE_PROPERTY_TYPE = 4;

// What an old instance's pins were on, by name: pin and net names, pin and bus names.
struct SConnections {
    std::vector<std::pair<std::string, std::string>> nets;
    std::vector<std::pair<std::string, std::string>> buses;
};

SConnections connectionsOf(const CNOLDsgnObj* instance) {
    SConnections out;
    for (const CNOLDsgnObj* pin : connectedOf(instance, DL::CNOLDsgnPin::isType)) {
        for (const CNOLDsgnObj* net : connectedOf(pin, DL::CNOLDsgnNet::isType))
            out.nets.emplace_back(pin->getName(), net->getName());
        for (const CNOLDsgnObj* bus : connectedOf(pin, DL::CNOLDsgnBus::isType))
            out.buses.emplace_back(pin->getName(), bus->getName());
    }
    return out;
}

} // namespace

// ---- Reusing a block ------------------------------------------------------------------------------------------

bool Impl::reuseBlock(const std::string& location, const std::string& snapshot, Quarry::Index& out,
                      const CNOLObjectUID& definition) {
    const CNOLDsgnObj* target = resolveInput(definition, kinds::definition(), USE_CHANGE);
    if (!target)
        return false;
    const auto refuse = [&](std::int32_t code, const char* message) {
        CNOLDataLayerError warning(code, message, DL::LBL_REUSE_BLOCK, m_location, DL::SEVERITY_WARNING, false);
        reportError(warning);
        return false;
    };
    // Checked before anything is copied: a definition without a record could never take the block.
    const DL::CNOLDsgnSrcObj* source = DL::CNOLIsSourceObject(target).getObject();
    if (!source)
        return refuse(343, DL::MSG_BAD_OBJECT_TYPE);
    Quarry::Index copied;
    // The data store reports why its copy failed; a source without a top-level block it passes over silently, and
    // only then is the refusal this operation's to report.
    const std::size_t reported = m_data->getReportCount();
    if (!m_data->reuseBlock(location, snapshot, copied))
        return m_data->getReportCount() == reported ? refuse(339, DL::MSG_CANNOT_REUSE_BLOCK) : false;
    out = copied;
    const CNOLObjectUID block = m_data->getObjectBySourceUID(copied);
    bool bound = false;
    Quarry::Index implemented;
    if (block.isNull() || !m_data->getDefs4BlkInDesign(copied, implemented)) {
        if (m_data->getReportCount() == reported)
            refuse(339, DL::MSG_CANNOT_REUSE_BLOCK);
    } else {
        bound = runDirect(
            [&]() -> bool {
                if (!implemented.IsEmpty() && implemented != source->getUIDSrc())
                    throw CNOLDataLayerError(522, DL::MSG_REUSE_BLOCK_IS_ALREADY_CONNECTED_TO_SYMBOL,
                                             DL::LBL_REUSE_BLOCK, m_location, DL::SEVERITY_ERROR, true);
                std::string mark;
                SkR::Utils::CPropertyMangler::Mangle("ReuseBlock", REUSE_PROPERTY_TYPE, mark);
                return setAttributeIfObject(block, mark, "TRUE", true) &&
                       runConnectFunc(m_data, getDispatcher(), true, definition, block);
            },
            true);
    }
    if (bound)
        return true;
    // The copy is not left behind in the design unbound. Its removal is not recorded: the copy never was, and an
    // undo must not bring it back.
    const CNOLDsgnObj* made = m_data->getObject(block);
    bool removed = false;
    if (made) {
        m_dispatcher.removeCollector(&m_recorder);
        try {
            removed = deleteBlock(block);
        } catch (...) {
            m_dispatcher.addCollector(&m_recorder);
            throw;
        }
        m_dispatcher.addCollector(&m_recorder);
    }
    if (made && !removed) {
        CNOLDataLayerError kept(210, DL::MSG_OBJECT_CANNOT_BE_DELETED, DL::LBL_BLOCK + made->getName(), m_location,
                                DL::SEVERITY_WARNING, false);
        reportError(kept);
    }
    return false;
}

// ---- Replacing symbols ----------------------------------------------------------------------------------------

bool Impl::replaceSymbols(const UIDSet& instances, const CNOLObjectUID& definition, const std::string& /*name*/,
                          bool /*first*/, bool /*second*/, bool /*third*/, UIDList& out) {
    if (!resolveInput(definition, kinds::definition(), USE_READ) ||
        !resolveInputs(UIDList(instances.begin(), instances.end()), kinds::instance(), USE_CHANGE))
        return false;
    UIDList made;
    const bool replaced = runDirect([&]() -> bool {
        for (const CNOLObjectUID& uid : instances) {
            const CNOLDsgnObj* old = m_data->getObject(uid);
            const std::string name = old->getName();
            const CNOLDsgnObj* parent = old->getParent();
            if (!parent)
                continue;
            const CNOLObjectUID block = parent->getUID();
            const SConnections connections = connectionsOf(old);
            // An instance left in place would make a replacement said to be whole.
            if (!removeObject(uid))
                return false;
            CNOLObjectUID fresh;
            if (!putComponentOnBlock(name, block, definition, fresh, false, false, true))
                throw CNOLDataLayerError(204, DL::MSG_OBJECT_CANNOT_BE_CREATED, DL::LBL_COMPONENT, m_location,
                                         DL::SEVERITY_ERROR, false);
            // The new instance's pins go back on the signals of the old pins of their names; a pin the new
            // definition lacks has nothing to go back on.
            const CNOLDsgnObj* placed = m_data->getObject(fresh);
            const CNOLDsgnObj* owner = m_data->getObject(block);
            // Buses first: a bus on a pin brings its member net along, which the net pass then finds there.
            for (const auto& [pin, busName] : connections.buses) {
                const CNOLDsgnObj* bus = findConnectedByName(m_data, owner, busName, DL::CNOLDsgnBus::isType);
                if (!bus || !DL::findPinByName(m_data, placed, pin))
                    continue;
                if (!connectBusToPinByName(bus->getUID(), fresh, pin))
                    return false;
            }
            for (const auto& [pin, netName] : connections.nets) {
                const CNOLDsgnObj* slot = DL::findPinByName(m_data, placed, pin);
                if (!slot)
                    continue;
                CNOLObjectUID net;
                if (const CNOLDsgnObj* found = findConnectedByName(m_data, owner, netName, DL::CNOLDsgnNet::isType))
                    net = found->getUID();
                else if (!createNetIn(block, netName, net, false))
                    return false;
                if (slot->isConnect(net))
                    continue;
                if (!connectNetToPinByName(net, fresh, pin))
                    return false;
            }
            made.push_back(fresh);
        }
        return true;
    });
    if (replaced)
        out.insert(out.end(), made.begin(), made.end());
    return replaced;
}

} // namespace NOL::NOLCTRL
