// Connecting signals, pins made from signals, bus membership, ports and pin numbers, net removal, creation
// of nets, buses and ports, text commands, differential pairs and the connection primitives.

#include "controller/NOLControllerImpl.h"
#include "controller/NOLControllerKinds.h"
#include "datastore/NOLData.h"

namespace NOL::NOLCTRL {

bool CNOLController::Impl::connectSignalToSlot(const CNOLObjectUID& signal, const CNOLObjectUID& slotOwner,
                                               const std::string& /*name*/) {
    if (!resolveInput(signal, kinds::signal(), USE_CHANGE) || !resolveInput(slotOwner, kinds::slotOwner(), USE_CHANGE))
        return false;
    return runDirect([&]() -> bool { notAvailable("connectSignalToSlot"); });
}

bool CNOLController::Impl::disconnectSignalFromSlot(const CNOLObjectUID& signal, const CNOLObjectUID& slotOwner,
                                                    const std::string& /*name*/) {
    if (!resolveInput(signal, kinds::signal(), USE_CHANGE) || !resolveInput(slotOwner, kinds::slotOwner(), USE_CHANGE))
        return false;
    return runDirect([&]() -> bool { notAvailable("disconnectSignalFromSlot"); });
}

bool CNOLController::Impl::connectNetToPinByName(const CNOLObjectUID& /*net*/, const CNOLObjectUID& /*instance*/,
                                                 const std::string& /*pin*/) {
    notAvailable("connectNetToPinByName");
}

bool CNOLController::Impl::connectNetsToPinByName(const CNOLObjectUID& /*globalSignal*/,
                                                  const CNOLObjectUID& /*instance*/, const std::string& /*pin*/) {
    notAvailable("connectNetsToPinByName");
}

bool CNOLController::Impl::findOrCreateGlobalNetInBlock(const CNOLObjectUID& /*globalSignal*/,
                                                        const CNOLObjectUID& /*block*/, CNOLObjectUID& /*net*/,
                                                        bool /*create*/) {
    notAvailable("findOrCreateGlobalNetInBlock");
}

bool CNOLController::Impl::makeNetsGlobalByName(const CNOLObjectUID& /*net*/) {
    notAvailable("makeNetsGlobalByName");
}

bool CNOLController::Impl::disconnectNetsFromPinByName(const CNOLObjectUID& /*globalSignal*/,
                                                       const CNOLObjectUID& /*instance*/, const std::string& /*pin*/) {
    notAvailable("disconnectNetsFromPinByName");
}

bool CNOLController::Impl::disconnectBusFromPinByName(const CNOLObjectUID& /*bus*/, const CNOLObjectUID& /*instance*/,
                                                      const std::string& /*pin*/, bool /*keepPin*/) {
    notAvailable("disconnectBusFromPinByName");
}

bool CNOLController::Impl::createPinsFromDiffPair(const CNOLObjectUID& /*owner*/, const CNOLObjectUID& /*pair*/,
                                                  DL::CNOLDsgnSlot::enumSlotType /*type*/) {
    notAvailable("createPinsFromDiffPair");
}

bool CNOLController::Impl::createPinFromBus(const CNOLObjectUID& /*owner*/, const CNOLObjectUID& /*bus*/,
                                            DL::CNOLDsgnSlot::enumSlotType /*type*/) {
    notAvailable("createPinFromBus");
}

bool CNOLController::Impl::removePinsConnectedToDiffPair(const CNOLObjectUID& /*instance*/,
                                                         const CNOLObjectUID& /*pair*/) {
    notAvailable("removePinsConnectedToDiffPair");
}

bool CNOLController::Impl::removeFubPinByName(const CNOLObjectUID& /*pin*/, const std::string& /*name*/) {
    notAvailable("removeFubPinByName");
}

bool CNOLController::Impl::renameSignal(const CNOLObjectUID& /*signal*/, const std::string& /*name*/,
                                        const CNOLObjectUID& /*pinToLeave*/, bool /*flag*/) {
    notAvailable("renameSignal");
}

bool CNOLController::Impl::renamePortChecked(const CNOLObjectUID& /*port*/, const std::string& /*name*/) {
    notAvailable("renamePortChecked");
}

bool CNOLController::Impl::changePortDirectionTo(const CNOLObjectUID& /*port*/, DL::CNOLDsgnSlot::enumSlotType /*type*/,
                                                 bool /*propagate*/) {
    notAvailable("changePortDirectionTo");
}

bool CNOLController::Impl::deleteNet(const CNOLObjectUID& /*net*/) {
    notAvailable("deleteNet");
}

bool CNOLController::Impl::copyBlockAttributes(const CNOLObjectUID& /*target*/, const CNOLObjectUID& /*source*/,
                                               bool /*writeThrough*/) {
    notAvailable("copyBlockAttributes");
}

bool CNOLController::Impl::createNetsBody(const CNOLObjectUID& /*parent*/, const std::vector<std::string>& /*names*/,
                                          UIDList& /*out*/) {
    notAvailable("createNetsBody");
}

bool CNOLController::Impl::createBusBody(const CNOLObjectUID& /*parent*/, const std::string& /*name*/,
                                         const std::vector<std::string>& /*members*/, CNOLObjectUID& /*out*/) {
    notAvailable("createBusBody");
}

bool CNOLController::Impl::connectSignalToPortByName(const CNOLObjectUID& /*block*/, const CNOLObjectUID& /*signal*/,
                                                     const std::string& /*port*/, bool /*rename*/) {
    notAvailable("connectSignalToPortByName");
}

bool CNOLController::Impl::disconnectSignalFromPortByName(const CNOLObjectUID& /*signal*/,
                                                          const std::string& /*port*/) {
    notAvailable("disconnectSignalFromPortByName");
}

bool CNOLController::Impl::connectBusToPinByName(const CNOLObjectUID& /*bus*/, const CNOLObjectUID& /*instance*/,
                                                 const std::string& /*pin*/) {
    notAvailable("connectBusToPinByName");
}

bool CNOLController::Impl::removeAllAttributes(const CNOLObjectUID& /*object*/) {
    notAvailable("removeAllAttributes");
}

bool CNOLController::Impl::createPinFromSignal(const CNOLObjectUID& fub, const CNOLObjectUID& signal,
                                               DL::CNOLDsgnSlot::enumSlotType /*type*/) {
    if (!resolveInput(fub, kinds::fub(), USE_CHANGE) || !resolveInput(signal, kinds::signal(), USE_CHANGE))
        return false;
    return runDirect([&]() -> bool { notAvailable("createPinFromSignal"); });
}

bool CNOLController::Impl::removePinConnectedToSignal(const CNOLObjectUID& signal, const CNOLObjectUID& instance) {
    if (!resolveInput(signal, kinds::signal(), USE_CHANGE) || !resolveInput(instance, kinds::instance(), USE_CHANGE))
        return false;
    return runDirect([&]() -> bool { notAvailable("removePinConnectedToSignal"); });
}

bool CNOLController::Impl::canCreatePin(const CNOLObjectUID& uid) {
    if (!resolveInput(uid, kinds::any(), USE_READ, true))
        return false;
    notAvailable("canCreatePin");
}

bool CNOLController::Impl::addNetToBus(const CNOLObjectUID& block, const std::string& /*busName*/,
                                       const std::string& /*memberNames*/) {
    if (!resolveInput(block, kinds::block(), USE_CHANGE))
        return false;
    return runDirect([&]() -> bool { notAvailable("addNetToBus"); });
}

bool CNOLController::Impl::removeNetFromBus(const CNOLObjectUID& block, const std::string& /*busName*/,
                                            const std::string& /*memberNames*/) {
    if (!resolveInput(block, kinds::block(), USE_CHANGE))
        return false;
    return runDirect([&]() -> bool { notAvailable("removeNetFromBus"); });
}

bool CNOLController::Impl::ripNet(const CNOLObjectUID& bus, const std::string& /*netName*/) {
    if (!resolveInput(bus, kinds::bus(), USE_CHANGE))
        return false;
    return runDirect([&]() -> bool { notAvailable("ripNet"); });
}

bool CNOLController::Impl::canRipNet(const CNOLObjectUID& uid) {
    if (!resolveInput(uid, kinds::any(), USE_READ, true))
        return false;
    notAvailable("canRipNet");
}

bool CNOLController::Impl::changePortDirection(const CNOLObjectUID& port, DL::CNOLDsgnSlot::enumSlotType /*type*/) {
    if (!resolveInput(port, kinds::port(), USE_CHANGE))
        return false;
    return runDirect([&]() -> bool { notAvailable("changePortDirection"); });
}

bool CNOLController::Impl::setPinsNumberFromSlot(const CNOLObjectUID& instance, int /*slot*/,
                                                 const std::map<std::string, std::string>& /*numbers*/) {
    if (!resolveInput(instance, kinds::instance(), USE_CHANGE))
        return false;
    return runDirect([&]() -> bool { notAvailable("setPinsNumberFromSlot"); });
}

bool CNOLController::Impl::disconnectNetsFromInstance(const CNOLObjectUID& instance) {
    if (!resolveInput(instance, kinds::instance(), USE_CHANGE))
        return false;
    return runDirect([&]() -> bool { notAvailable("disconnectNetsFromInstance"); });
}

bool CNOLController::Impl::createNet(const CNOLObjectUID& parent, const std::string& /*name*/, CNOLObjectUID& /*out*/) {
    if (!resolveInput(parent, kinds::block(), USE_CHANGE))
        return false;
    return runDirect([&]() -> bool { notAvailable("createNet"); });
}

bool CNOLController::Impl::createNets(const CNOLObjectUID& parent, const std::vector<std::string>& names,
                                      UIDList& out) {
    if (!resolveInput(parent, kinds::block(), USE_CHANGE))
        return false;
    CCreateNets operation(this, parent, names, out);
    return operation.run();
}

bool CNOLController::Impl::createBus(const CNOLObjectUID& parent, const std::string& name,
                                     const std::vector<std::string>& members, CNOLObjectUID& out) {
    if (!resolveInput(parent, kinds::block(), USE_CHANGE))
        return false;
    CCreateBus operation(this, parent, name, members, out);
    return operation.run();
}

bool CNOLController::Impl::createPort(const CNOLObjectUID& block, DL::CNOLDsgnSlot::enumSlotType /*type*/,
                                      const std::string& /*name*/, CNOLObjectUID& /*out*/) {
    if (!resolveInput(block, kinds::block(), USE_CHANGE))
        return false;
    return runDirect([&]() -> bool { notAvailable("createPort"); });
}

bool CNOLController::Impl::canCreateNet(const CNOLObjectUID& uid, const std::string& /*name*/) {
    if (!resolveInput(uid, kinds::any(), USE_READ, true))
        return false;
    notAvailable("canCreateNet");
}

bool CNOLController::Impl::canCreatePort(const CNOLObjectUID& uid) {
    if (!resolveInput(uid, kinds::any(), USE_READ, true))
        return false;
    notAvailable("canCreatePort");
}

bool CNOLController::Impl::executeAddNetCommand(const std::string& /*text*/, const CNOLObjectUID& block) {
    if (!resolveInput(block, kinds::block(), USE_CHANGE))
        return false;
    return runDirect([&]() -> bool { notAvailable("executeAddNetCommand"); });
}

bool CNOLController::Impl::executeAddBusCommand(const std::string& /*text*/, const CNOLObjectUID& block) {
    if (!resolveInput(block, kinds::block(), USE_CHANGE))
        return false;
    return runDirect([&]() -> bool { notAvailable("executeAddBusCommand"); });
}

bool CNOLController::Impl::executeAddPortCommand(const std::string& /*text*/, const CNOLObjectUID& block) {
    if (!resolveInput(block, kinds::block(), USE_CHANGE))
        return false;
    return runDirect([&]() -> bool { notAvailable("executeAddPortCommand"); });
}

bool CNOLController::Impl::createDiffPairFromSignals(const CNOLObjectUID& first, const CNOLObjectUID& second,
                                                     const std::string& /*name*/, CNOLObjectUID& /*out*/) {
    if (!resolveInput(first, kinds::signal(), USE_CHANGE) || !resolveInput(second, kinds::signal(), USE_CHANGE))
        return false;
    return runDirect([&]() -> bool { notAvailable("createDiffPairFromSignals"); });
}

bool CNOLController::Impl::createDiffPairFromNet(const CNOLObjectUID& net, CNOLObjectUID& /*out*/) {
    if (!resolveInput(net, kinds::net(), USE_CHANGE))
        return false;
    return runDirect([&]() -> bool { notAvailable("createDiffPairFromNet"); });
}

bool CNOLController::Impl::createDiffPairFromBus(const CNOLObjectUID& bus, CNOLObjectUID& /*out*/) {
    if (!resolveInput(bus, kinds::bus(), USE_CHANGE))
        return false;
    return runDirect([&]() -> bool { notAvailable("createDiffPairFromBus"); });
}

bool CNOLController::Impl::createNetFromDiffPair(const CNOLObjectUID& pair, CNOLObjectUID& /*out*/) {
    if (!resolveInput(pair, kinds::pair(), USE_CHANGE))
        return false;
    return runDirect([&]() -> bool { notAvailable("createNetFromDiffPair"); });
}

bool CNOLController::Impl::createBusFromDiffPair(const CNOLObjectUID& pair, CNOLObjectUID& /*out*/) {
    if (!resolveInput(pair, kinds::pair(), USE_CHANGE))
        return false;
    return runDirect([&]() -> bool { notAvailable("createBusFromDiffPair"); });
}

bool CNOLController::Impl::createFromDiffPair(const CNOLObjectUID& pair, CNOLObjectUID& /*out*/) {
    if (!resolveInput(pair, kinds::pair(), USE_CHANGE))
        return false;
    return runDirect([&]() -> bool { notAvailable("createFromDiffPair"); });
}

bool CNOLController::Impl::canCreateDiffPairFromNet(const CNOLObjectUID& uid) {
    if (!resolveInput(uid, kinds::any(), USE_READ, true))
        return false;
    notAvailable("canCreateDiffPairFromNet");
}

bool CNOLController::Impl::canCreateDiffPairFromBus(const CNOLObjectUID& uid) {
    if (!resolveInput(uid, kinds::any(), USE_READ, true))
        return false;
    notAvailable("canCreateDiffPairFromBus");
}

bool CNOLController::Impl::canCreateNetFromDiffPair(const CNOLObjectUID& uid) {
    if (!resolveInput(uid, kinds::any(), USE_READ, true))
        return false;
    notAvailable("canCreateNetFromDiffPair");
}

bool CNOLController::Impl::canCreateBusFromDiffPair(const CNOLObjectUID& uid) {
    if (!resolveInput(uid, kinds::any(), USE_READ, true))
        return false;
    notAvailable("canCreateBusFromDiffPair");
}

bool CNOLController::Impl::canCreateFromDiffPair(const CNOLObjectUID& uid) {
    if (!resolveInput(uid, kinds::any(), USE_READ, true))
        return false;
    notAvailable("canCreateFromDiffPair");
}

std::unique_ptr<DL::CNOLEraseFunc> CNOLController::Impl::makeEraseFunc(const DL::CNOLCreateFunc& /*create*/) const {
    notAvailable("makeEraseFunc");
}

DL::CNOLDsgnObj* CNOLController::Impl::findConnectedByName(DL::CNOLData* data, const DL::CNOLDsgnObj* owner,
                                                           const std::string& name, const DL::CNOLObjectType& kind) {
    if (!data || !owner)
        return nullptr;
    CNOLObjectUID found;
    data->getConnectedConnectionCache(name, kind.getId(), owner->getUID(), found);
    return found.isNull() ? nullptr : data->getObject(found);
}

bool CNOLController::Impl::isNetNameFree(DL::CNOLData* data, const DL::CNOLDsgnObj* block, const std::string& name,
                                         const CNOLObjectUID& object) {
    const DL::CNOLDsgnObj* net = findConnectedByName(data, block, name, DL::CNOLDsgnNet::isType);
    return !net || net->getUID() == object;
}

} // namespace NOL::NOLCTRL
