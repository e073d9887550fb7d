// Reusing a block of another design for an imported definition, and replacing instances by instances of another
// definition under the same names, on the same signals.

#include "controller/NOLControllerImpl.h"
#include "controller/NOLControllerKinds.h"
#include "datastore/NOLData.h"
#include "history/NOLDataFuncInterceptors.h"
#include "history/NOLDataFuncRun.h"
#include "history/NOLHistory.h"
#include "model/NOLDsgnBlock.h"
#include "model/NOLDsgnBus.h"
#include "model/NOLDsgnNet.h"
#include "model/NOLDsgnPin.h"
#include "model/NOLFindConnected.h"
#include "model/NOLQueryVisitors.h"
#include "model/NOLTypePredicates.h"
#include "platform/host/PropertyMangler.h"

#include <algorithm>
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
    // The copy and its binding are one step of the history: an undo takes the block out of the design again, and a
    // redo brings it back before binding it.
    const CHistoryGroup group(m_recording);
    const bool recorded = !block.isNull() && recordCopyAsMade(block);
    bool bound = false;
    Quarry::Index implemented;
    if (!recorded || !m_data->getDefs4BlkInDesign(copied, implemented)) {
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
                if (!setAttributeIfObject(block, mark, "TRUE", true) ||
                    !runConnectFunc(m_data, getDispatcher(), true, definition, block))
                    return false;
                // The definition's instances placed before use the block now, as a load shows them; recorded, so
                // that an undo lets them go again.
                const DL::CNOLDsgnBlock* child = DL::CNOLDsgnBlock::isType.cast(m_data->getObject(block));
                DL::CNOLInstancesForDef users(m_data);
                target->acceptVoyager(&users);
                for (const DL::CNOLDsgnSymbol* instance : users.getInstances()) {
                    DL::CNOLDsgnObjIters holding;
                    child->getInstanceObj(holding);
                    if (isDeleted(instance) || std::find(holding.first, holding.last,
                                                         static_cast<const CNOLDsgnObj*>(instance)) != holding.last)
                        continue;
                    if (!DL::runBlockConnectInstanceFunc(m_data, getDispatcher(), true, block, instance->getUID()))
                        return false;
                }
                return true;
            },
            true);
    }
    if (bound)
        return true;
    // The copy is not left behind in the design unbound, whoever edits it (a drawn copy too: nothing was drawn on it
    // yet). Recorded, its recorded removal takes it out and leaves the history with it; else it is removed unrecorded:
    // the copy never was, and an undo must not bring it back.
    const CNOLDsgnObj* made = m_data->getObject(block);
    bool removed = false;
    if (made && recorded) {
        m_recording->undo();
        m_recording->takeFailure();
        const CNOLDsgnObj* left = m_data->getObject(block);
        removed = !left || isDeleted(left);
    } else if (made) {
        m_dispatcher.removeCollector(&m_recorder);
        try {
            removed = deleteBlock(block, true);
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

bool Impl::recordCopyAsMade(const CNOLObjectUID& block) {
    NOLHISTORY::CNOLHistory removal(m_output);
    NOLHISTORY::CNOLHistoryRecorder recorder(&removal, &m_undoCreator, &m_redoCreator);
    DL::CNOLSrcObjEraseInterceptor erased(m_data, m_output);
    NOLHISTORY::CNOLHistory* const recording = m_recording;
    bool removed = false;
    {
        // In memory only: the block stays in the database, and the removal is walked back at once.
        const DL::CNOLSrcUpdateAllowedGuard modelOnly(false);
        m_dispatcher.removeCollector(&m_recorder);
        m_dispatcher.addCollector(&erased);
        m_dispatcher.addCollector(&recorder);
        m_recording = &removal;
        const auto restore = [&] {
            m_recording = recording;
            m_dispatcher.removeCollector(&recorder);
            m_dispatcher.removeCollector(&erased);
            m_dispatcher.addCollector(&m_recorder);
        };
        try {
            removed = deleteBlock(block, true);
        } catch (...) {
            removal.undo();
            restore();
            throw;
        }
        removal.undo();
        restore();
    }
    erased.finish();
    if (!removed)
        return false;
    recording->adoptReversed(removal);
    return true;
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
