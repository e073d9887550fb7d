/*
 * Gives the controller's public operations a thin shell over an implementation object that it owns
 * through m_impl from construction to destruction. Each method hands its arguments to an Impl
 * method and returns that method's result. Most of them, the const can-queries included, go
 * through publicCall or publicCallVoid and so share the boundary described below. setLocationPath
 * and the two getConfig overloads call Impl directly and bypass it. The controller keeps no other
 * state here, so every rule about order, transactions or locked objects is kept inside Impl.
 */
#include "controller/NOLController.h"

#include "controller/NOLControllerImpl.h"

// Every public operation forwards to the implementation through its boundary, which holds the data-busy lock and
// turns every failure into a report and false.

namespace NOL::NOLCTRL {

// The implementation is built first and given this controller and the four collaborators. m_impl
// stays empty until make_unique returns, so Impl's constructor must not call back into any
// forwarding method of the controller, because that would dereference an empty pointer.
CNOLController::CNOLController(NOLDATALAYER::CNOLData* data, NOLSettings::CNOLSettingsProvider* settings,
                               NOLOUTPUT::CNOLOutput* output, NOLHISTORY::CNOLHistory* history)
    : m_impl(std::make_unique<Impl>(this, data, settings, output, history)) {}

// The destructor is defaulted here, where NOLControllerImpl.h makes Impl a complete type, because
// destroying the unique_ptr member needs Impl's full definition. Defaulting it where Impl is only
// declared would not compile.
CNOLController::~CNOLController() = default;

// This goes straight to Impl without the boundary, so no data-busy lock is taken and anything Impl
// throws reaches the caller unchanged.
void CNOLController::setLocationPath(const SrcUIDPath& path) {
    m_impl->setLocationPath(path);
}

// The operation returns nothing, so it uses the boundary's void form. The caller gets no result to
// tell it whether the refresh failed.
void CNOLController::RefreshData() {
    m_impl->publicCallVoid([&] { m_impl->RefreshData(); });
}

// The reference is handed out without the boundary, so reads and writes made through it later take
// no lock either.
CNOLCtrlConfig& CNOLController::getConfig() {
    return m_impl->getConfig();
}

// m_impl's constness does not make the Impl it points to const, so this call reaches whichever
// getConfig Impl offers for a non-const object. The result is then bound as a const reference.
const CNOLCtrlConfig& CNOLController::getConfig() const {
    return m_impl->getConfig();
}

// This is the same void form as RefreshData: a failure while applying settings can only be
// reported, not returned.
void CNOLController::onApplySettings() {
    m_impl->publicCallVoid([&] { m_impl->onApplySettings(); });
}

// Begin, commit and rollback are three separate trips through the boundary. The controller holds
// no transaction state of its own, so isTransactionActive has to ask Impl.
bool CNOLController::beginTransaction() {
    return m_impl->publicCall([&] { return m_impl->beginTransaction(); });
}

bool CNOLController::commitTransaction() {
    return m_impl->publicCall([&] { return m_impl->commitTransaction(); });
}

bool CNOLController::rollbackTransaction() {
    return m_impl->publicCall([&] { return m_impl->rollbackTransaction(); });
}

// Undo and redo share walkHistory, and its flag gives the direction: false steps back, true steps
// forward.
bool CNOLController::undo() {
    return m_impl->publicCall([&] { return m_impl->walkHistory(false); });
}

bool CNOLController::redo() {
    return m_impl->publicCall([&] { return m_impl->walkHistory(true); });
}

// The body is captured by reference and handed to runDirect within a single trip through the
// boundary, so all of it runs under that one public call.
bool CNOLController::runAsOne(const std::function<bool()>& body) {
    return m_impl->publicCall([&] { return m_impl->runDirect(body); });
}
// Const queries such as this one use publicCall just as the mutating calls do. That is possible
// because m_impl can be dereferenced from a const method, so queries pass the same boundary.
bool CNOLController::isTransactionActive() const {
    return m_impl->publicCall([&] { return m_impl->isTransactionActive(); });
}

// Locking and unlocking are independent calls, and this layer keeps no record pairing a lockObject
// with its unlockObject.
bool CNOLController::lockObject(const CNOLObjectUID& uid) {
    return m_impl->publicCall([&] { return m_impl->lockObject(uid); });
}

bool CNOLController::unlockObject(const CNOLObjectUID& uid) {
    return m_impl->publicCall([&] { return m_impl->unlockObject(uid); });
}

// The set of block UIDs is passed by const reference and forwarded as it stands. cleanBackups
// below takes the same kind of set.
bool CNOLController::blocksBackup(const UIDSet& blocks) {
    return m_impl->publicCall([&] { return m_impl->blocksBackup(blocks); });
}

bool CNOLController::cleanBackups(const UIDSet& blocks) {
    return m_impl->publicCall([&] { return m_impl->cleanBackups(blocks); });
}

bool CNOLController::checkDefsUpToDate(const UIDSet& definitions, const CNOLObjectUID& topBlock) {
    return m_impl->publicCall([&] { return m_impl->checkDefsUpToDate(definitions, topBlock); });
}

bool CNOLController::connectSignalToSlot(const CNOLObjectUID& signal, const CNOLObjectUID& slotOwner,
                                         const std::string& name) {
    return m_impl->publicCall([&] { return m_impl->connectSignalToSlot(signal, slotOwner, name); });
}

bool CNOLController::disconnectSignalFromSlot(const CNOLObjectUID& signal, const CNOLObjectUID& slotOwner,
                                              const std::string& name) {
    return m_impl->publicCall([&] { return m_impl->disconnectSignalFromSlot(signal, slotOwner, name); });
}

// The slot type enum reaches Impl unchanged. No check of its value is made at this layer.
bool CNOLController::createPinFromSignal(const CNOLObjectUID& fub, const CNOLObjectUID& signal,
                                         NOLDATALAYER::CNOLDsgnSlot::enumSlotType type) {
    return m_impl->publicCall([&] { return m_impl->createPinFromSignal(fub, signal, type); });
}

bool CNOLController::removePinConnectedToSignal(const CNOLObjectUID& signal, const CNOLObjectUID& instance) {
    return m_impl->publicCall([&] { return m_impl->removePinConnectedToSignal(signal, instance); });
}

bool CNOLController::canCreatePin(const CNOLObjectUID& uid) const {
    return m_impl->publicCall([&] { return m_impl->canCreatePin(uid); });
}

bool CNOLController::addNetToBus(const CNOLObjectUID& block, const std::string& busName,
                                 const std::vector<std::string>& memberNames) {
    return m_impl->publicCall([&] { return m_impl->addNetToBus(block, busName, memberNames); });
}

bool CNOLController::removeNetFromBus(const CNOLObjectUID& block, const std::string& busName,
                                      const std::vector<std::string>& memberNames) {
    return m_impl->publicCall([&] { return m_impl->removeNetFromBus(block, busName, memberNames); });
}

bool CNOLController::ripNet(const CNOLObjectUID& bus, const std::string& netName) {
    return m_impl->publicCall([&] { return m_impl->ripNet(bus, netName); });
}

bool CNOLController::canRipNet(const CNOLObjectUID& uid) const {
    return m_impl->publicCall([&] { return m_impl->canRipNet(uid); });
}

bool CNOLController::changePortDirection(const CNOLObjectUID& port, NOLDATALAYER::CNOLDsgnSlot::enumSlotType type) {
    return m_impl->publicCall([&] { return m_impl->changePortDirection(port, type); });
}

bool CNOLController::setPinsNumberFromSlot(const CNOLObjectUID& instance, int slot,
                                           const std::map<std::string, std::string>& numbers) {
    return m_impl->publicCall([&] { return m_impl->setPinsNumberFromSlot(instance, slot, numbers); });
}

bool CNOLController::disconnectNetsFromInstance(const CNOLObjectUID& instance) {
    return m_impl->publicCall([&] { return m_impl->disconnectNetsFromInstance(instance); });
}

bool CNOLController::setEditor(const CNOLObjectUID& block, NOLDATALAYER::CNOLDsgnObj::enumEditorType type) {
    return m_impl->publicCall([&] { return m_impl->setEditor(block, type); });
}

// definition is an out parameter that only Impl writes. The third string is forwarded as received,
// like the others.
bool CNOLController::importComponent(const std::string& library, const std::string& name, const std::string& unused,
                                     CNOLObjectUID& definition) {
    return m_impl->publicCall([&] { return m_impl->importComponent(library, name, unused, definition); });
}

bool CNOLController::setInstanceForwardPCBState(const UIDList& instances, int state) {
    return m_impl->publicCall([&] { return m_impl->setInstanceForwardPCBState(instances, state); });
}

// Like the other create methods with an out parameter, the result lands in out and the returned
// bool reports success. This layer neither clears nor sets out when the call fails.
bool CNOLController::createNet(const CNOLObjectUID& parent, const std::string& name, CNOLObjectUID& out) {
    return m_impl->publicCall([&] { return m_impl->createNet(parent, name, out); });
}

// A list of names goes in and a list of UIDs comes out. How a partly failed batch shows in out is
// left entirely to Impl.
bool CNOLController::createNets(const CNOLObjectUID& parent, const std::vector<std::string>& names, UIDList& out) {
    return m_impl->publicCall([&] { return m_impl->createNets(parent, names, out); });
}

bool CNOLController::createBus(const CNOLObjectUID& parent, const std::string& name,
                               const std::vector<std::string>& members, CNOLObjectUID& out) {
    return m_impl->publicCall([&] { return m_impl->createBus(parent, name, members, out); });
}

// The direction comes first and the name second, unlike createNet, whose name follows the parent.
bool CNOLController::createPort(const CNOLObjectUID& block, NOLDATALAYER::CNOLDsgnSlot::enumSlotType type,
                                const std::string& name, CNOLObjectUID& out) {
    return m_impl->publicCall([&] { return m_impl->createPort(block, type, name, out); });
}

// PortList carries the whole batch in one boundary call, so the ports are created under one lock
// rather than one call per port.
bool CNOLController::createPorts(const CNOLObjectUID& block, const PortList& ports, UIDList& out) {
    return m_impl->publicCall([&] { return m_impl->createPorts(block, ports, out); });
}

bool CNOLController::canCreateNet(const CNOLObjectUID& uid, const std::string& name) const {
    return m_impl->publicCall([&] { return m_impl->canCreateNet(uid, name); });
}

bool CNOLController::canCreatePort(const CNOLObjectUID& uid) const {
    return m_impl->publicCall([&] { return m_impl->canCreatePort(uid); });
}

bool CNOLController::createBlock(const CNOLObjectUID& instance, CNOLObjectUID& out,
                                 NOLDATALAYER::CNOLDsgnObj::enumEditorType type) {
    return m_impl->publicCall([&] { return m_impl->createBlock(instance, out, type); });
}

bool CNOLController::createFub(const std::string& name, const CNOLObjectUID& parent, bool withBlock,
                               CNOLObjectUID& out) {
    return m_impl->publicCall([&] { return m_impl->createFub(name, parent, withBlock, out); });
}

bool CNOLController::addMissingPorts(const CNOLObjectUID& uid) {
    return m_impl->publicCall([&] { return m_impl->addMissingPorts(uid); });
}

bool CNOLController::canCreateBlock(const CNOLObjectUID& uid) const {
    return m_impl->publicCall([&] { return m_impl->canCreateBlock(uid); });
}

// The three execute...Command methods take the command as raw text plus the target block, and
// parsing happens in Impl.
bool CNOLController::executeAddNetCommand(const std::string& text, const CNOLObjectUID& block) {
    return m_impl->publicCall([&] { return m_impl->executeAddNetCommand(text, block); });
}

bool CNOLController::executeAddBusCommand(const std::string& text, const CNOLObjectUID& block) {
    return m_impl->publicCall([&] { return m_impl->executeAddBusCommand(text, block); });
}

bool CNOLController::executeAddPortCommand(const std::string& text, const CNOLObjectUID& block) {
    return m_impl->publicCall([&] { return m_impl->executeAddPortCommand(text, block); });
}

// The name given here names the new pair. createDiffPairFromNet and createDiffPairFromBus take no
// name, so Impl decides it for them.
bool CNOLController::createDiffPairFromSignals(const CNOLObjectUID& first, const CNOLObjectUID& second,
                                               const std::string& name, CNOLObjectUID& out) {
    return m_impl->publicCall([&] { return m_impl->createDiffPairFromSignals(first, second, name, out); });
}

bool CNOLController::createDiffPairFromNet(const CNOLObjectUID& net, CNOLObjectUID& out) {
    return m_impl->publicCall([&] { return m_impl->createDiffPairFromNet(net, out); });
}

bool CNOLController::createDiffPairFromBus(const CNOLObjectUID& bus, CNOLObjectUID& out) {
    return m_impl->publicCall([&] { return m_impl->createDiffPairFromBus(bus, out); });
}

bool CNOLController::createNetFromDiffPair(const CNOLObjectUID& pair, CNOLObjectUID& out) {
    return m_impl->publicCall([&] { return m_impl->createNetFromDiffPair(pair, out); });
}

bool CNOLController::createBusFromDiffPair(const CNOLObjectUID& pair, CNOLObjectUID& out) {
    return m_impl->publicCall([&] { return m_impl->createBusFromDiffPair(pair, out); });
}

bool CNOLController::createFromDiffPair(const CNOLObjectUID& pair, CNOLObjectUID& out) {
    return m_impl->publicCall([&] { return m_impl->createFromDiffPair(pair, out); });
}

bool CNOLController::canCreateDiffPairFromNet(const CNOLObjectUID& uid) const {
    return m_impl->publicCall([&] { return m_impl->canCreateDiffPairFromNet(uid); });
}

bool CNOLController::canCreateDiffPairFromBus(const CNOLObjectUID& uid) const {
    return m_impl->publicCall([&] { return m_impl->canCreateDiffPairFromBus(uid); });
}

bool CNOLController::canCreateNetFromDiffPair(const CNOLObjectUID& uid) const {
    return m_impl->publicCall([&] { return m_impl->canCreateNetFromDiffPair(uid); });
}

bool CNOLController::canCreateBusFromDiffPair(const CNOLObjectUID& uid) const {
    return m_impl->publicCall([&] { return m_impl->canCreateBusFromDiffPair(uid); });
}

bool CNOLController::canCreateFromDiffPair(const CNOLObjectUID& uid) const {
    return m_impl->publicCall([&] { return m_impl->canCreateFromDiffPair(uid); });
}

// The member list is passed by const reference, so the group is formed from the caller's list
// without copying it at this layer.
bool CNOLController::createGroup(const CNOLObjectUID& parent, const UIDList& members, const std::string& name,
                                 CNOLObjectUID& out) {
    return m_impl->publicCall([&] { return m_impl->createGroup(parent, members, name, out); });
}

bool CNOLController::addToGroup(const CNOLObjectUID& group, const UIDList& members) {
    return m_impl->publicCall([&] { return m_impl->addToGroup(group, members); });
}

bool CNOLController::removeFromGroup(const UIDList& members) {
    return m_impl->publicCall([&] { return m_impl->removeFromGroup(members); });
}

bool CNOLController::canCreateGroup(const CNOLObjectUID& parent, const UIDList& members) const {
    return m_impl->publicCall([&] { return m_impl->canCreateGroup(parent, members); });
}

bool CNOLController::canAddToGroup(const CNOLObjectUID& group, const UIDList& members) const {
    return m_impl->publicCall([&] { return m_impl->canAddToGroup(group, members); });
}

bool CNOLController::canUnGroup(const UIDList& members) const {
    return m_impl->publicCall([&] { return m_impl->canUnGroup(members); });
}

bool CNOLController::removeObject(const CNOLObjectUID& uid) {
    return m_impl->publicCall([&] { return m_impl->removeObject(uid); });
}

// The report flag is forwarded as is, so this const query may report through the boundary as well
// as answer.
bool CNOLController::canRemoveObject(const CNOLObjectUID& uid, bool report) const {
    return m_impl->publicCall([&] { return m_impl->canRemoveObject(uid, report); });
}

bool CNOLController::renameObject(const CNOLObjectUID& uid, const std::string& name) {
    return m_impl->publicCall([&] { return m_impl->renameObject(uid, name); });
}

bool CNOLController::canRenameObject(const CNOLObjectUID& uid) const {
    return m_impl->publicCall([&] { return m_impl->canRenameObject(uid); });
}

bool CNOLController::deleteObjects(const UIDList& objects) {
    return m_impl->publicCall([&] { return m_impl->deleteObjects(objects); });
}

bool CNOLController::copyObjects(const UIDList& objects) {
    return m_impl->publicCall([&] { return m_impl->copyObjects(objects); });
}

bool CNOLController::cutObjects(const UIDList& objects) {
    return m_impl->publicCall([&] { return m_impl->cutObjects(objects); });
}

// expose and exposeFlag are both bool, so swapping them would still compile. They go to Impl in
// the order received.
bool CNOLController::pasteObjects(const CNOLObjectUID& target, bool expose, bool exposeFlag, UIDList& out) {
    return m_impl->publicCall([&] { return m_impl->pasteObjects(target, expose, exposeFlag, out); });
}

bool CNOLController::canBeCopied(const CNOLObjectUID& uid) const {
    return m_impl->publicCall([&] { return m_impl->canBeCopied(uid); });
}

// The OnBlock and OnPath setters share one signature and differ only in the Impl method they
// reach, so calling the wrong one compiles silently.
bool CNOLController::setObjectAttributeOnBlock(const CNOLObjectUID& uid, const std::string& name,
                                               const std::string& value, bool force) {
    return m_impl->publicCall([&] { return m_impl->setObjectAttributeOnBlock(uid, name, value, force); });
}

bool CNOLController::setObjectAttributeOnPath(const CNOLObjectUID& uid, const std::string& name,
                                              const std::string& value, bool force) {
    return m_impl->publicCall([&] { return m_impl->setObjectAttributeOnPath(uid, name, value, force); });
}

bool CNOLController::removeAttributeOnBlock(const CNOLObjectUID& uid, const std::string& name) {
    return m_impl->publicCall([&] { return m_impl->removeAttributeOnBlock(uid, name); });
}

bool CNOLController::removeAttributeOnPath(const CNOLObjectUID& uid, const std::string& name) {
    return m_impl->publicCall([&] { return m_impl->removeAttributeOnPath(uid, name); });
}

bool CNOLController::copyAttrsDefBlk2InstPaths(const CNOLObjectUID& uid, const std::string& name) {
    return m_impl->publicCall([&] { return m_impl->copyAttrsDefBlk2InstPaths(uid, name); });
}

bool CNOLController::exposeComponentPins(const CNOLObjectUID& component, bool usePinNames) {
    return m_impl->publicCall([&] { return m_impl->exposeComponentPins(component, usePinNames); });
}

// The three maps are keyed by UID and passed by const reference. busCommand is the only text
// argument and travels with them in one boundary call.
bool CNOLController::exposeExComponentsPins(const std::map<CNOLObjectUID, SNOLExExPrimaryPin>& primary,
                                            const std::map<CNOLObjectUID, UIDList>& frozen,
                                            const std::map<CNOLObjectUID, std::vector<SNOLExExDynamicPin>>& dynamic,
                                            const std::string& busCommand) {
    return m_impl->publicCall([&] { return m_impl->exposeExComponentsPins(primary, frozen, dynamic, busCommand); });
}

bool CNOLController::doReLeveling(const UIDList& objects, const CNOLObjectUID& block, const std::string& name,
                                  CNOLObjectUID& out) {
    return m_impl->publicCall([&] { return m_impl->doReLeveling(objects, block, name, out); });
}

// Of the six arguments, expose and usePinNames are adjacent bools, so their order must match
// Impl's.
bool CNOLController::putComponentOnBlock(const std::string& name, const CNOLObjectUID& block,
                                         const CNOLObjectUID& definition, CNOLObjectUID& out, bool expose,
                                         bool usePinNames) {
    return m_impl->publicCall(
        [&] { return m_impl->putComponentOnBlock(name, block, definition, out, expose, usePinNames); });
}

// keepConnectivity and group reach Impl exactly as given. No default group is substituted here
// when group is empty.
bool CNOLController::moveInstancesAcrossHierarchy(const UIDList& objects, const CNOLObjectUID& target,
                                                  bool keepConnectivity, const CNOLObjectUID& group) {
    return m_impl->publicCall(
        [&] { return m_impl->moveInstancesAcrossHierarchy(objects, target, keepConnectivity, group); });
}

// Unlike the create methods, the result here is a Quarry::Index, not a CNOLObjectUID, so callers
// must map it themselves.
bool CNOLController::reuseBlock(const std::string& location, const std::string& snapshot, Quarry::Index& out,
                                const CNOLObjectUID& definition) {
    return m_impl->publicCall([&] { return m_impl->reuseBlock(location, snapshot, out, definition); });
}

// first, second and third are three adjacent bools whose order is the only thing telling them
// apart, and they are forwarded to Impl in that same order.
bool CNOLController::replaceSymbols(const UIDSet& instances, const CNOLObjectUID& definition, const std::string& name,
                                    bool first, bool second, bool third, UIDList& out) {
    return m_impl->publicCall(
        [&] { return m_impl->replaceSymbols(instances, definition, name, first, second, third, out); });
}

} // namespace NOL::NOLCTRL
