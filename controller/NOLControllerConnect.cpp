// Connecting and disconnecting signals: the two slot operations of a connection cell, the visitors that choose the
// primitive by the kinds of the slot owner and the signal, and the connection, lookup and check primitives they
// share with the other operations.

#include "controller/NOLControllerImpl.h"
#include "controller/NOLControllerKinds.h"
#include "datastore/NOLData.h"
#include "datastore/NOLDataHelpers.h"
#include "history/NOLDataFuncProps.h"
#include "history/NOLDataFuncRun.h"
#include "model/NOLBusContents.h"
#include "model/NOLDsgnAttr.h"
#include "model/NOLDsgnBlock.h"
#include "model/NOLDsgnBus.h"
#include "model/NOLDsgnCollObj.h"
#include "model/NOLDsgnComp.h"
#include "model/NOLDsgnDesign.h"
#include "model/NOLDsgnFub.h"
#include "model/NOLDsgnNet.h"
#include "model/NOLDsgnObjVoyager.h"
#include "model/NOLDsgnPin.h"
#include "model/NOLDsgnPort.h"
#include "model/NOLDsgnSymbol.h"
#include "model/NOLFindConnected.h"
#include "model/NOLQueryVisitors.h"

#include <algorithm>
#include <type_traits>
#include <vector>

namespace NOL::NOLCTRL {

using DL::CNOLDataLayerError;
using DL::CNOLDsgnObj;
using Impl = CNOLController::Impl;

namespace {

// A component type that takes buses of any width on its pins.
constexpr int COMP_TYPE_ANY_WIDTH = 0x4000;
// The component type of an instance that stands for a global signal (a power symbol).
constexpr int COMP_TYPE_GLOBAL_SIGNAL = 8;

// The kinds a connection cell joins: the signal of its row and the owner of its column's slots.
DL::CNOLDsgnObj* resolveSignal(Impl& impl, const CNOLObjectUID& uid) {
    // Only a net, a global signal (the nets kind) or a bus resolves here; the callers treat a null
    // result as failure and stop before looking up the slot owner.
    return impl.resolveInput(uid, {DL::CNOLDsgnNet::isType, DL::CNOLDsgnNets::isType, DL::CNOLDsgnBus::isType},
                             Impl::USE_CHANGE);
}

// The type name and the object name are joined as they come, with no space added between them,
// unlike the labels built elsewhere in this file.
std::string typeAndName(const CNOLDsgnObj* object) {
    return DL::getDsgnObjTypeName(object) + object->getName();
}

// Empties the suppressed message ids on every way out of a connecting primitive, as its callers rely on.
class CSuppressedIds {
public:
    // Holds a reference to the controller's set, so the guard must not outlive it; the destructor
    // runs on a normal return and while an exception unwinds alike.
    explicit CSuppressedIds(std::set<int>& ids) : m_ids(ids) {}
    // Clears the whole set, not only the ids the primitive inserted, so any id suppressed before
    // the guard was made is dropped as well.
    ~CSuppressedIds() { m_ids.clear(); }
    // Copying is deleted so that one guard means exactly one clear.
    CSuppressedIds(const CSuppressedIds&) = delete;
    CSuppressedIds& operator=(const CSuppressedIds&) = delete;

private:
    std::set<int>& m_ids;
};

// The second level of the slot operations: the signal is visited; each kind it handles ends in one primitive.
class CConnectSignalToPin final : public DL::CNOLDsgnObjVoyagerConst {
public:
    using DL::CNOLDsgnObjVoyagerConst::acceptObject;
    // The pin name is kept by reference: the string must live until acceptVoyager returns.
    // CSignalToSlot::toPin makes and uses the visitor within one call, which keeps this true.
    CConnectSignalToPin(const std::string& pin, const CNOLObjectUID& instance, Impl& impl)
        : m_pin(pin), m_instance(instance), m_impl(impl) {}
    // Stays false when the visited signal is of a kind with no override here.
    bool result() const { return m_result; }
    // A plain net goes to the single-net primitive, which also handles power symbols that make the
    // net global.
    void acceptObject(const DL::CNOLDsgnNet* net) override {
        m_result = m_impl.connectNetToPinByName(net->getUID(), m_instance, m_pin);
    }
    // A global signal is routed through the net of the instance's block, found or made by
    // connectNetsToPinByName.
    void acceptObject(const DL::CNOLDsgnNets* nets) override {
        m_result = m_impl.connectNetsToPinByName(nets->getUID(), m_instance, m_pin);
    }
    void acceptObject(const DL::CNOLDsgnBus* bus) override {
        m_result = m_impl.connectBusToPinByName(bus->getUID(), m_instance, m_pin);
    }

private:
    // Written only by an acceptObject override; read through result() after the visit.
    bool m_result = false;
    const std::string& m_pin;
    CNOLObjectUID m_instance;
    Impl& m_impl;
};

class CConnectSignalToPort final : public DL::CNOLDsgnObjVoyagerConst {
public:
    using DL::CNOLDsgnObjVoyagerConst::acceptObject;
    // The rename flag travels unchanged to connectSignalToPortByName, where it lets the signal
    // take the port's name.
    CConnectSignalToPort(const std::string& port, const CNOLObjectUID& block, Impl& impl, bool rename)
        : m_port(port), m_block(block), m_impl(impl), m_rename(rename) {}
    bool result() const { return m_result; }
    // Only nets and buses reach a port. A global signal with a block owner is refused earlier by
    // refuseOtherBlock, and here it would only leave the result false.
    void acceptObject(const DL::CNOLDsgnNet* net) override { connect(net); }
    void acceptObject(const DL::CNOLDsgnBus* bus) override { connect(bus); }

private:
    void connect(const CNOLDsgnObj* signal) {
        m_result = m_impl.connectSignalToPortByName(m_block, signal->getUID(), m_port, m_rename);
    }

    bool m_result = false;
    const std::string& m_port;
    CNOLObjectUID m_block;
    Impl& m_impl;
    bool m_rename;
};

// Disconnects mirror CConnectSignalToPin, passing false so that a functional-block pin left with
// no nets may be removed.
class CDisconnectSignalFromPin final : public DL::CNOLDsgnObjVoyagerConst {
public:
    using DL::CNOLDsgnObjVoyagerConst::acceptObject;
    CDisconnectSignalFromPin(const std::string& pin, const CNOLObjectUID& instance, Impl& impl)
        : m_pin(pin), m_instance(instance), m_impl(impl) {}
    bool result() const { return m_result; }
    void acceptObject(const DL::CNOLDsgnNet* net) override {
        m_result = m_impl.disconnectNetFromPin(net->getUID(), m_instance, m_pin, false);
    }
    void acceptObject(const DL::CNOLDsgnNets* nets) override {
        m_result = m_impl.disconnectNetsFromPinByName(nets->getUID(), m_instance, m_pin);
    }
    void acceptObject(const DL::CNOLDsgnBus* bus) override {
        m_result = m_impl.disconnectBusFromPinByName(bus->getUID(), m_instance, m_pin, false);
    }

private:
    bool m_result = false;
    const std::string& m_pin;
    CNOLObjectUID m_instance;
    Impl& m_impl;
};

class CDisconnectSignalFromPort final : public DL::CNOLDsgnObjVoyagerConst {
public:
    using DL::CNOLDsgnObjVoyagerConst::acceptObject;
    // No block is needed: disconnectSignalFromPortByName finds the port among those already
    // connected to the signal.
    CDisconnectSignalFromPort(const std::string& port, Impl& impl) : m_port(port), m_impl(impl) {}
    bool result() const { return m_result; }
    void acceptObject(const DL::CNOLDsgnNet* net) override {
        m_result = m_impl.disconnectSignalFromPortByName(net->getUID(), m_port);
    }
    void acceptObject(const DL::CNOLDsgnBus* bus) override {
        m_result = m_impl.disconnectSignalFromPortByName(bus->getUID(), m_port);
    }

private:
    bool m_result = false;
    const std::string& m_port;
    Impl& m_impl;
};

// The first level: the slot owner is visited to tell the pins of an instance from the ports of a block.
template <class PinVisitor, class PortVisitor>
class CSignalToSlot final : public DL::CNOLDsgnObjVoyagerConst {
public:
    using DL::CNOLDsgnObjVoyagerConst::acceptObject;
    // The slot name is held by reference, as in the inner visitors, and is passed on to whichever
    // of them runs.
    CSignalToSlot(const std::string& name, const CNOLDsgnObj* signal, Impl& impl, bool rename)
        : m_name(name), m_signal(signal), m_impl(impl), m_rename(rename) {}
    bool result() const { return m_result; }
    // Functional blocks, symbols, FPGAs and components all own pins, so all four share the pin
    // path.
    void acceptObject(const DL::CNOLDsgnFub* owner) override { toPin(owner); }
    void acceptObject(const DL::CNOLDsgnSymbol* owner) override { toPin(owner); }
    void acceptObject(const DL::CNOLDsgnFPGA* owner) override { toPin(owner); }
    void acceptObject(const DL::CNOLDsgnComp* owner) override { toPin(owner); }
    // A block owns ports: the signal is visited a second time with the port visitor to pick the
    // primitive.
    void acceptObject(const DL::CNOLDsgnBlock* block) override {
        PortVisitor visitor = makePortVisitor(block);
        m_signal->acceptVoyager(&visitor);
        m_result = visitor.result();
    }

private:
    // The second dispatch happens on the signal, with the owner's UID already fixed in the
    // visitor.
    void toPin(const CNOLDsgnObj* owner) {
        PinVisitor visitor(m_name, owner->getUID(), m_impl);
        m_signal->acceptVoyager(&visitor);
        m_result = visitor.result();
    }
    // The two port visitors take different constructor arguments; if constexpr keeps the discarded
    // branch from being compiled for the other type.
    PortVisitor makePortVisitor(const CNOLDsgnObj* block) {
        if constexpr (std::is_same_v<PortVisitor, CConnectSignalToPort>)
            return PortVisitor(m_name, block->getUID(), m_impl, m_rename);
        else
            return PortVisitor(m_name, m_impl);
    }

    bool m_result = false;
    const std::string& m_name;
    const CNOLDsgnObj* m_signal;
    Impl& m_impl;
    bool m_rename;
};

using CConnectSignalToSlot = CSignalToSlot<CConnectSignalToPin, CConnectSignalToPort>;
using CDisconnectSignalFromSlot = CSignalToSlot<CDisconnectSignalFromPin, CDisconnectSignalFromPort>;

// Connects the signal to the owner's slot of that name through the visitors; false for kinds they do not handle.
bool connectThroughSlot(Impl& impl, const CNOLDsgnObj* signal, const CNOLDsgnObj* owner, const std::string& name,
                        bool rename) {
    // Double dispatch: the owner is visited first to choose pins or ports, and that visit then
    // visits the signal. Example: a bus with a symbol owner ends in connectBusToPinByName.
    CConnectSignalToSlot visitor(name, signal, impl, rename);
    owner->acceptVoyager(&visitor);
    return visitor.result();
}

bool disconnectThroughSlot(Impl& impl, const CNOLDsgnObj* signal, const CNOLDsgnObj* owner, const std::string& name) {
    // The rename flag is ignored on this path, because makePortVisitor builds the disconnect
    // visitor without it.
    CDisconnectSignalFromSlot visitor(name, signal, impl, false);
    owner->acceptVoyager(&visitor);
    return visitor.result();
}

// The first pin connected to the symbol (the smallest serial), or null.
const CNOLDsgnObj* firstPinOf(const CNOLDsgnObj* symbol) {
    // A null symbol gives an empty list, so the function returns null rather than dereferencing
    // it.
    const std::vector<CNOLDsgnObj*> pins =
        symbol ? connectedOf(symbol, DL::CNOLDsgnPin::isType) : std::vector<CNOLDsgnObj*>();
    return pins.empty() ? nullptr : pins.front();
}

const DL::CNOLDsgnSymbol* asSymbol(const CNOLDsgnObj* object) {
    // Null for any object that is not a symbol; callers then leave the component type at zero.
    return dynamic_cast<const DL::CNOLDsgnSymbol*>(object);
}

// The global signal name an instance stands for on the path; empty for one whose type carries none. The type is
// asked first: reading the name from the database costs what the design holds, and a connection makes no other read.
std::string globalSignalOf(DL::CNOLData* data, const CNOLDsgnObj* instance, const SrcUIDPath& path) {
    // The type stays 0 when the instance is not a symbol, so no name is read. Example: type 0x0C
    // has bit 8 set, so the name is read; type 0x04 gives an empty name.
    int type = 0;
    if (const DL::CNOLDsgnSymbol* symbol = asSymbol(instance))
        symbol->getTypeComp(type);
    std::string name;
    // Only the first part of the source path is passed to the database read.
    if (type & COMP_TYPE_GLOBAL_SIGNAL)
        data->getGlobalSignalName(instance->getUID(), path.first, name);
    return name;
}

// A signal and a slot owner of different blocks are refused: the connection would join two blocks' records. A global
// signal belongs to no block and connects to pins through the net of the instance's block.
bool refuseOtherBlock(Impl& impl, const CNOLDsgnObj* signal, const CNOLDsgnObj* owner) {
    const bool port = DL::CNOLDsgnBlock::isType(owner);
    // A global signal reaches a block only through a net of the block, which its pins take.
    if (DL::CNOLDsgnNets::isType(signal) ? !port : signal->getParent() == (port ? owner : owner->getParent()))
        return true;
    // The refusal is reported as a warning rather than thrown, and the caller returns false
    // without running anything.
    CNOLDataLayerError warning(343, DL::MSG_BAD_OBJECT_TYPE, DL::getDsgnObjTypeName(signal) + " " + signal->getName(),
                               impl.getLocationPath(), DL::SEVERITY_WARNING, false);
    impl.reportError(warning);
    return false;
}

} // namespace

// ---- The slot operations --------------------------------------------------------------------------------------

bool Impl::connectSignalToSlot(const CNOLObjectUID& signal, const CNOLObjectUID& slotOwner, const std::string& name) {
    // The owner is resolved only after the signal resolved, so a bad signal produces no second
    // error about the owner.
    const CNOLDsgnObj* object = resolveSignal(*this, signal);
    const CNOLDsgnObj* owner = object ? resolveInput(slotOwner, kinds::slotOwner(), USE_CHANGE) : nullptr;
    if (!owner || !refuseOtherBlock(*this, object, owner))
        return false;
    // The rename flag is true here, so a connection to a port may rename the signal after the
    // port.
    return runDirect([&] { return connectThroughSlot(*this, object, owner, name, true); });
}

bool Impl::disconnectSignalFromSlot(const CNOLObjectUID& signal, const CNOLObjectUID& slotOwner,
                                    const std::string& name) {
    const CNOLDsgnObj* object = resolveSignal(*this, signal);
    const CNOLDsgnObj* owner = object ? resolveInput(slotOwner, kinds::slotOwner(), USE_CHANGE) : nullptr;
    if (!owner || !refuseOtherBlock(*this, object, owner))
        return false;
    // Both slot operations run the same checks, so a disconnect across blocks is refused just as a
    // connect is.
    return runDirect([&] { return disconnectThroughSlot(*this, object, owner, name); });
}

// ---- Nets and global signals on pins --------------------------------------------------------------------------

bool Impl::connectNetToPinByName(const CNOLObjectUID& net, const CNOLObjectUID& instance, const std::string& pin) {
    // Each failing check either returns false quietly (missing objects) or throws an error that
    // carries the owner in its location.
    return runDirect([&]() -> bool {
        auto* signal = DL::CNOLDsgnNet::isType.cast(m_data->getObject(net));
        const CNOLDsgnObj* owner = m_data->getObject(instance);
        if (!signal || !owner)
            return false;
        // An empty pin name skips the lookup and falls into the missing-pin error.
        DL::CNOLDsgnPin* slot = pin.empty() ? nullptr : DL::findPinByName(m_data, owner, pin);
        if (!slot) {
            addLocationObject(owner);
            throw CNOLDataLayerError(336, std::string(DL::MSG_CANNOT_CONNECT) + DL::LBL_NET + " " + signal->getName(),
                                     std::string(DL::LBL_PIN) + " " + pin + DL::MSG_DOESNT_EXIST, m_location,
                                     DL::SEVERITY_ERROR, true);
        }
        // A pin whose current width differs from its full width counts as taken. If the taker is
        // this net, that is only a note and the call succeeds; any other taker is an error.
        if (slot->getCurrentWidth() != slot->getWidth()) {
            addLocationObject(owner);
            if (!signal->isConnect(slot->getUID()))
                throw CNOLDataLayerError(337, DL::MSG_OBJECT_IS_ALREADY_CONNECTED + typeAndName(slot), "", m_location,
                                         DL::SEVERITY_ERROR, true);
            CNOLDataLayerError note(337, DL::MSG_OBJECT_IS_ALREADY_CONNECTED + typeAndName(signal), DL::LBL_PIN + pin,
                                    m_location, DL::SEVERITY_MESSAGE, false);
            reportError(note);
            // Location objects are cleared after a reported note; on the throwing paths they stay
            // for the thrown error.
            clearLocationObjects();
            return true;
        }
        // An instance that stands for a global signal (a power symbol) gives the net its name and makes it global.
        const std::string global = globalSignalOf(m_data, owner, m_location);
        // Example: a power symbol named VCC on net N1 renames N1 to VCC, unless N1 is already
        // global, which is refused with error 100.
        if (!global.empty() && signal->getName() != global) {
            if (signal->isGlobal()) {
                addLocationObject(owner);
                throw CNOLDataLayerError(100, DL::MSG_CANNOT_RENAME_SIGNAL + typeAndName(signal), DL::LBL_PIN + pin,
                                         m_location, DL::SEVERITY_ERROR, true);
            }
            // The rename failure returns false without an error of its own.
            if (!renameSignal(net, global, CNOLObjectUID(), true))
                return false;
        }
        // After the rename, the name equals the global name, so every non-global, undeleted net of
        // that name in the data is flagged, not only this one.
        if (!global.empty() && !signal->isGlobal() && !makeNetsGlobalByName(net)) {
            addLocationObject(owner);
            throw CNOLDataLayerError(100, DL::MSG_CANNOT_CONNECT + typeAndName(signal), DL::LBL_PIN + pin, m_location,
                                     DL::SEVERITY_WARNING, true);
        }
        // The pin writes the connection to the database; the net's side is the same link seen from the net.
        return runConnectFunc(m_data, getDispatcher(), true, slot->getUID(), net) &&
               runConnectFunc(m_data, getDispatcher(), false, net, slot->getUID());
    });
}

// Net UIDs are gathered first and flagged afterwards, so flagging does not change the range while
// it is still being walked.
bool Impl::makeNetsGlobalByName(const CNOLObjectUID& net) {
    return runDirect(
        [&]() -> bool {
            const CNOLDsgnObj* named = m_data->getObject(net);
            // No nets match when none share the name, and the call then answers true.
            if (!named)
                return false;
            DL::CNOLDsgnObjIters range;
            m_data->getObjectIter(DL::CNOLDsgnNet::isType, range);
            std::vector<CNOLObjectUID> nets;
            for (auto it = range.first; it != range.last; ++it) {
                const auto* each = DL::CNOLDsgnNet::isType.cast(*it);
                if (each && !each->isGlobal() && each->getStateEdit() != CNOLDsgnObj::EDIT_DELETED &&
                    each->getName() == named->getName())
                    nets.push_back(each->getUID());
            }
            for (const CNOLObjectUID& each : nets)
                if (!runSetGlobalFunc(m_data, getDispatcher(), true, each, true))
                    return false;
            return true;
        },
        true);
}

// The out parameter net is written only on success; with create false, a block without a net of
// the signal's name answers false.
bool Impl::findOrCreateGlobalNetInBlock(const CNOLObjectUID& globalSignal, const CNOLObjectUID& block,
                                        CNOLObjectUID& net, bool create) {
    return runDirect(
        [&]() -> bool {
            const CNOLDsgnObj* signal = m_data->getObject(globalSignal);
            const CNOLDsgnObj* owner = m_data->getObject(block);
            if (!signal || !owner)
                return false;
            if (const CNOLDsgnObj* found =
                    findConnectedByName(m_data, owner, signal->getName(), DL::CNOLDsgnNet::isType)) {
                net = found->getUID();
                return true;
            }
            CNOLObjectUID made;
            // A newly made net is named like the signal and flagged global. If either step fails,
            // the call returns false without setting net.
            if (!create || !createNetIn(block, signal->getName(), made, false) ||
                !runSetGlobalFunc(m_data, getDispatcher(), true, made, true))
                return false;
            net = made;
            return true;
        },
        true);
}

// The block is the instance's parent, so the global net is found or made in the block the pin
// lives in.
bool Impl::connectNetsToPinByName(const CNOLObjectUID& globalSignal, const CNOLObjectUID& instance,
                                  const std::string& pin) {
    // A group of its own: a net made for the signal does not stay when the connection then fails.
    return runDirect([&]() -> bool {
        const CNOLDsgnObj* owner = m_data->getObject(instance);
        const CNOLDsgnObj* block = owner ? owner->getParent() : nullptr;
        if (!block)
            return false;
        // Reports rather than throws, clears the location and answers false. The code tells the
        // two failures apart: 204 for finding or making the net, 333 for the connection.
        const auto fail = [&](std::int32_t code) {
            addLocationObject(block);
            CNOLDataLayerError error(code, DL::MSG_CANNOT_CONNECT, DL::LBL_NET, m_location, DL::SEVERITY_ERROR, false);
            reportError(error);
            clearLocationObjects();
            return false;
        };
        CNOLObjectUID net;
        if (!findOrCreateGlobalNetInBlock(globalSignal, block->getUID(), net, true))
            return fail(204);
        // The pin connection runs through the single-net primitive, so width, taken-pin and
        // power-symbol rules apply to the block's net as well.
        if (!connectNetToPinByName(net, instance, pin))
            return fail(333);
        return true;
    });
}

// Mirrors connectNetsToPinByName, but with no creation step.
bool Impl::disconnectNetsFromPinByName(const CNOLObjectUID& globalSignal, const CNOLObjectUID& instance,
                                       const std::string& pin) {
    return runDirect([&]() -> bool {
        const CNOLDsgnObj* signal = m_data->getObject(globalSignal);
        const CNOLDsgnObj* owner = m_data->getObject(instance);
        const CNOLDsgnObj* block = owner ? owner->getParent() : nullptr;
        if (!signal || !block)
            return false;
        // The block's net is looked up, never made: a block without one is not connected to the signal.
        const CNOLDsgnObj* net = findConnectedByName(m_data, block, signal->getName(), DL::CNOLDsgnNet::isType);
        // A missing net means nothing to disconnect: a note is reported and the call succeeds.
        if (!net) {
            addLocationObject(owner);
            CNOLDataLayerError note(338,
                                    DL::MSG_OBJECT_IS_ALREADY_DISCONNECTED + (DL::LBL_GLOBAL_NET + signal->getName()),
                                    DL::LBL_PIN + pin, m_location, DL::SEVERITY_MESSAGE, false);
            reportError(note);
            clearLocationObjects();
            return true;
        }
        // A failed disconnect is reported as error 334 against the block, then false is returned.
        if (disconnectNetFromPin(net->getUID(), instance, pin, false))
            return true;
        addLocationObject(block);
        CNOLDataLayerError error(334, DL::MSG_CANNOT_DISCONNECT, DL::LBL_NET, m_location, DL::SEVERITY_ERROR, false);
        reportError(error);
        clearLocationObjects();
        return false;
    });
}

// The data argument is unused. The set is cleared even when owner is null, and the result tells
// whether any pin matched the name.
bool Impl::collectPinsByName(DL::CNOLData* /*data*/, const CNOLDsgnObj* owner, const std::string& name,
                             std::set<CNOLDsgnObj*>& out) {
    out.clear();
    if (!owner)
        return false;
    for (CNOLDsgnObj* pin : connectedOf(owner, DL::CNOLDsgnPin::isType))
        if (pin->getName() == name)
            out.insert(pin);
    return !out.empty();
}

// keepEmptyFubPins false lets a functional-block pin that ends with no nets be removed once the
// net lets go.
bool Impl::disconnectNetFromPin(const CNOLObjectUID& net, const CNOLObjectUID& owner, const std::string& pin,
                                bool keepEmptyFubPins) {
    return runDirect([&]() -> bool {
        auto* signal = DL::CNOLDsgnNet::isType.cast(m_data->getObject(net));
        const CNOLDsgnObj* instance = m_data->getObject(owner);
        if (!signal || !instance)
            return false;
        // Two pins of one name (power pins) are both let go, in the order of their identities. Read in place:
        // nothing changes the pins while they are gathered.
        std::vector<CNOLObjectUID> pins;
        // An empty pin name gathers nothing and ends in the thrown error 336.
        if (!pin.empty()) {
            DL::CNOLDsgnObjIters range;
            for (instance->getConnect(range, DL::CNOLDsgnPin::isType); !range.atEnd(); ++range.current)
                if ((*range.current)->getName() == pin)
                    pins.push_back((*range.current)->getUID());
        }
        if (pins.empty())
            throw CNOLDataLayerError(336, DL::MSG_CANNOT_DISCONNECT + typeAndName(signal), DL::LBL_PIN + pin,
                                     m_location, DL::SEVERITY_ERROR, true);
        // Sorting and unique drop a pin gathered twice, so each pin is let go once.
        if (pins.size() > 1) {
            std::sort(pins.begin(), pins.end());
            pins.erase(std::unique(pins.begin(), pins.end()), pins.end());
        }
        bool disconnected = false;
        for (const CNOLObjectUID& uid : pins) {
            const CNOLDsgnObj* slot = m_data->getObject(uid);
            // A pin not joined to this net gets a note and the loop moves on; the call fails only
            // if no pin was named at all.
            if (!slot || !slot->isConnect(net)) {
                addLocationObject(instance);
                CNOLDataLayerError note(338, DL::MSG_OBJECT_IS_ALREADY_DISCONNECTED + typeAndName(signal),
                                        DL::LBL_PIN + pin, m_location, DL::SEVERITY_MESSAGE, false);
                reportError(note);
                continue;
            }
            // The pin side is written first and the net side second; a failure of either stops the
            // whole call with false.
            if (!runDisconnectPinFromNetFunc(m_data, getDispatcher(), true, uid, net) ||
                !runDisconnectNetFromPinFunc(m_data, getDispatcher(), false, net, uid))
                return false;
            disconnected = true;
            // Only a functional block's pin is removed, and only when it has no nets left after
            // this disconnect.
            if (!keepEmptyFubPins && DL::CNOLDsgnFub::isType(instance) &&
                slot->getCountConnect(DL::CNOLDsgnNet::isType) == 0 && !removeFubPinByName(uid, pin))
                return false;
        }
        // Nothing was disconnected, or the net is not global: the net keeps its name and flag.
        if (!disconnected || !signal->isGlobal())
            return true;
        // Only the instance that gave the net its global name takes name and flag away, and only when no other
        // such instance is left on the net.
        if (globalSignalOf(m_data, instance, m_location) != signal->getName())
            return true;
        // Any pin still on the net whose owner carries a global name keeps the net global, even
        // another pin of the same instance.
        for (const CNOLDsgnObj* slot : connectedOf(signal, DL::CNOLDsgnPin::isType))
            if (const CNOLDsgnObj* holder = slot->getParent();
                holder && !globalSignalOf(m_data, holder, m_location).empty())
                return true;
        // The net gets a fresh generated name after losing the global flag, so it no longer shares
        // the global name.
        std::string fresh;
        if (!newName(fresh, DL::CNOLDsgnNet::isType))
            return false;
        return runSetGlobalFunc(m_data, getDispatcher(), true, net, false) &&
               renameSignal(net, fresh, CNOLObjectUID(), false);
    });
}

// ---- Buses on pins --------------------------------------------------------------------------------------------

bool Impl::connectBusToPinByName(const CNOLObjectUID& bus, const CNOLObjectUID& instance, const std::string& pin) {
    // The guard is made before runDirect, so the suppressed ids are cleared after the run returns
    // or throws.
    const CSuppressedIds suppressed(m_suppressedIds);
    return runDirect([&]() -> bool {
        auto* signal = DL::CNOLDsgnBus::isType.cast(m_data->getObject(bus));
        const CNOLDsgnObj* owner = m_data->getObject(instance);
        if (!signal || !owner)
            return false;
        DL::CNOLDsgnPin* slot = pin.empty() ? nullptr : DL::findPinByName(m_data, owner, pin);
        const std::string named = std::string(DL::LBL_PIN) + " " + pin;
        if (!slot) {
            addLocationObject(owner);
            throw CNOLDataLayerError(336, std::string(DL::MSG_CANNOT_CONNECT) + DL::LBL_BUS + " " + signal->getName(),
                                     named + DL::MSG_DOESNT_EXIST, m_location, DL::SEVERITY_ERROR, true);
        }
        const std::string label = DL::getDsgnObjTypeName(signal) + " " + signal->getName();
        // A bus already on the pin is told before the test of its members, which counts the pin as taken by it.
        if (signal->isConnect(slot->getUID())) {
            addLocationObject(owner);
            CNOLDataLayerError note(337, DL::MSG_OBJECT_IS_ALREADY_CONNECTED + label, named, m_location,
                                    DL::SEVERITY_MESSAGE, false);
            reportError(note);
            clearLocationObjects();
            return true;
        }
        // isPinFreeOfBus also answers false when the pin cannot be found, which leads to the same
        // error.
        if (!isPinFreeOfBus(bus, instance, pin)) {
            addLocationObject(owner);
            throw CNOLDataLayerError(337, DL::MSG_CANNOT_CONNECT + label, named, m_location, DL::SEVERITY_ERROR, true);
        }
        int type = 0;
        if (const DL::CNOLDsgnSymbol* symbol = asSymbol(owner))
            symbol->getTypeComp(type);
        // Only a type exactly equal to COMP_TYPE_ANY_WIDTH skips the test. Example: a 4-wide pin
        // with an 8-wide bus and type 0 gives a warning and false; type 0x4000 passes; type 0x4008
        // does not.
        if (type != COMP_TYPE_ANY_WIDTH && slot->getWidth() < signal->getWidth()) {
            addLocationObject(owner);
            CNOLDataLayerError warning(337, DL::MSG_CANNOT_CONNECT + label, named, m_location, DL::SEVERITY_WARNING,
                                       false);
            reportError(warning);
            return false;
        }
        // Builds the already-connected error naming the pin; it is thrown both for a pin already
        // in use and for a failure to make the member nets.
        const auto taken = [&] {
            addLocationObject(owner);
            return CNOLDataLayerError(337,
                                      std::string(DL::MSG_OBJECT_IS_ALREADY_CONNECTED) + DL::getDsgnObjTypeName(slot) +
                                          " " + slot->getName(),
                                      "", m_location, DL::SEVERITY_ERROR, true);
        };
        if (slot->getCurrentWidth() != slot->getWidth())
            throw taken();
        // The member nets made on the way are no news to the user.
        m_suppressedIds.insert(335);
        if (!ensureBusNets(signal))
            throw taken();
        return runConnectFunc(m_data, getDispatcher(), true, slot->getUID(), bus) &&
               runConnectFunc(m_data, getDispatcher(), false, bus, slot->getUID());
    });
}

// keepPin false lets a functional-block pin with no nets left be removed after the bus lets go.
bool Impl::disconnectBusFromPinByName(const CNOLObjectUID& bus, const CNOLObjectUID& instance, const std::string& pin,
                                      bool keepPin) {
    return runDirect([&]() -> bool {
        const CNOLDsgnObj* signal = m_data->getObject(bus);
        const CNOLDsgnObj* owner = m_data->getObject(instance);
        if (!signal || !owner)
            return false;
        DL::CNOLDsgnPin* slot = pin.empty() ? nullptr : DL::findPinByName(m_data, owner, pin);
        // The owner is added before the checks, so the missing-pin error and the note both carry
        // it; it is cleared on the note path and before the disconnect runs.
        addLocationObject(owner);
        if (!slot)
            throw CNOLDataLayerError(336, DL::MSG_CANNOT_CONNECT + typeAndName(signal), DL::LBL_PIN + pin, m_location,
                                     DL::SEVERITY_ERROR, true);
        if (!signal->isConnect(slot->getUID())) {
            CNOLDataLayerError note(338, DL::MSG_OBJECT_IS_ALREADY_DISCONNECTED + typeAndName(signal),
                                    DL::LBL_PIN + pin, m_location, DL::SEVERITY_MESSAGE, false);
            reportError(note);
            clearLocationObjects();
            return true;
        }
        clearLocationObjects();
        if (!runDisconnectFunc(m_data, getDispatcher(), true, slot->getUID(), bus) ||
            !runDisconnectFunc(m_data, getDispatcher(), false, bus, slot->getUID()))
            return false;
        // Only nets are counted, so a pin still holding another bus but no net is removed too.
        if (!keepPin && DL::CNOLDsgnFub::isType(owner) && slot->getCountConnect(DL::CNOLDsgnNet::isType) == 0)
            return removeFubPinByName(slot->getUID(), pin);
        return true;
    });
}

// ---- Signals on ports -----------------------------------------------------------------------------------------

bool Impl::connectSignalToPortByName(const CNOLObjectUID& block, const CNOLObjectUID& signal, const std::string& port,
                                     bool rename) {
    // As in connectBusToPinByName, the guard outlives the run so that id 335 is dropped on every
    // way out.
    const CSuppressedIds suppressed(m_suppressedIds);
    return runDirect([&]() -> bool {
        const CNOLDsgnObj* owner = m_data->getObject(block);
        CNOLDsgnObj* object = m_data->getObject(signal);
        if (!owner || !object)
            return false;
        DL::CNOLDsgnPort* slot = DL::findConnectedPort(m_data, owner, port);
        if (!slot) {
            addLocationObject(object);
            throw CNOLDataLayerError(
                336, DL::MSG_CANNOT_CONNECT + DL::getDsgnObjTypeName(object) + " " + object->getName(),
                std::string(DL::LBL_PORT) + " " + port + DL::MSG_DOESNT_EXIST, m_location, DL::SEVERITY_ERROR, true);
        }
        const auto taken = [&] {
            addLocationObject(slot);
            return CNOLDataLayerError(337, DL::MSG_OBJECT_IS_ALREADY_CONNECTED, DL::LBL_PORT + port, m_location,
                                      DL::SEVERITY_ERROR, true);
        };
        // A port in partial use is refused before any bus rule or rename takes effect.
        if (slot->getCurrentWidth() != slot->getWidth())
            throw taken();
        // A bus whose name is the port's name and whose contents text exists skips the width
        // rules. Otherwise a one-bit port takes one member net, and any other width mismatch is
        // refused. Example: bus D of width 8 on a 1-wide port A takes a member net; on a 4-wide
        // port A it is refused.
        auto* bus = DL::CNOLDsgnBus::isType.cast(object);
        bool oneBit = false;
        if (bus) {
            std::string contents;
            const bool defined =
                bus->getName() == slot->getName() && m_data->getBusContents().getContentsText(bus->getName(), contents);
            if (!defined && slot->getCurrentWidth() == 1)
                oneBit = true;
            else if (!defined && bus->getWidth() != slot->getWidth())
                throw taken();
        }
        // The signal itself is renamed, not the member net that may become the target.
        if (rename && object->getName() != slot->getName() && !renameObject(signal, slot->getName(), true))
            return false;
        m_suppressedIds.insert(335);
        if (bus && !ensureBusNets(bus))
            throw taken();
        // A one-bit port takes the bus's first member net.
        CNOLObjectUID target = signal;
        // The first member name is looked up among the nets connected to the bus; no members, or
        // no such net, is treated as a taken port.
        if (oneBit) {
            const CNOLDsgnObj* first = bus->getNets().empty() ? nullptr
                                                              : findConnectedByName(m_data, bus, bus->getNets().front(),
                                                                                    DL::CNOLDsgnNet::isType);
            if (!first)
                throw taken();
            target = first->getUID();
        }
        // May throw when the association read fails although a port symbol is present; that throw
        // happens before any connection is written.
        const CNOLObjectUID symbolUID = portSymbolOf(slot);
        const CNOLDsgnObj* symbol = symbolUID.isNull() ? nullptr : m_data->getObject(symbolUID);
        // A port drawn as a symbol is connected through the symbol's pin; the port's own link is the model's.
        if (!runConnectFunc(m_data, getDispatcher(), !symbol, slot->getUID(), target) ||
            !runConnectFunc(m_data, getDispatcher(), false, target, slot->getUID()))
            return false;
        // A symbol with no pins leaves only the port link. Otherwise its first pin joins the same
        // target through the pin visitors, with rename false.
        const CNOLDsgnObj* pin = firstPinOf(symbol);
        return !pin || connectThroughSlot(*this, m_data->getObject(target), symbol, pin->getName(), false);
    });
}

// A null port yields a null UID; a successful database read returns its symbol directly.
CNOLObjectUID Impl::portSymbolOf(const CNOLDsgnObj* port) {
    CNOLObjectUID symbol;
    if (!port || m_data->getSymAssocWithPort(port->getUID(), symbol))
        return symbol;
    // The database gave nothing. Taken for "no symbol" a refused read would join a net to the port alone and
    // answer true: a port symbol of the port's name on its block says the association is there.
    const CNOLDsgnObj* drawn =
        port->getParent() ? findConnectedByName(m_data, port->getParent(), port->getName(), DL::CNOLDsgnSymbol::isType)
                          : nullptr;
    int types = 0;
    if (const auto* instance = asSymbol(drawn))
        instance->getTypeComp(types);
    // No drawn symbol, a deleted one, or one without the port component bit means the port has no
    // symbol, and the null UID tells the caller so.
    if (!drawn || drawn->getStateEdit() == CNOLDsgnObj::EDIT_DELETED ||
        (types & DL::CNOLDsgnSymbol::portComponentType) == 0)
        return CNOLObjectUID();
    addLocationObject(port);
    throw CNOLDataLayerError(209, DL::MSG_INVALID_QUARRY_INDEX_FOR_OBJECT, DL::LBL_PORT + port->getName(), m_location,
                             DL::SEVERITY_ERROR, false);
}

// The port is looked up before runDirect, taking the first connected port of that name; a signal
// on no such port succeeds without any change.
bool Impl::disconnectSignalFromPortByName(const CNOLObjectUID& signal, const std::string& port) {
    const CNOLDsgnObj* object = m_data->getObject(signal);
    if (!object)
        return false;
    CNOLDsgnObj* slot = nullptr;
    for (CNOLDsgnObj* each : connectedOf(object, DL::CNOLDsgnPort::isType))
        if (each->getName() == port) {
            slot = each;
            break;
        }
    const bool done = runDirect([&]() -> bool {
        if (!slot)
            return true;
        // The port side is undone first, then the signal side, in the same order in which they
        // were connected.
        if (!runDisconnectFunc(m_data, getDispatcher(), true, slot->getUID(), signal) ||
            !runDisconnectFunc(m_data, getDispatcher(), false, signal, slot->getUID()))
            return false;
        const CNOLObjectUID symbolUID = portSymbolOf(slot);
        const CNOLDsgnObj* symbol = symbolUID.isNull() ? nullptr : m_data->getObject(symbolUID);
        const CNOLDsgnObj* pin = firstPinOf(symbol);
        // When a port symbol has a pin, the signal is also taken off that pin, through the same
        // visitors that joined it.
        return !pin || disconnectThroughSlot(*this, object, symbol, pin->getName());
    });
    // The error is reported rather than thrown, and it is raised only when the run answered false.
    if (!done) {
        CNOLDataLayerError error(504, DL::MSG_CANNOT_DISCONNECT + DL::getDsgnObjTypeName(object), DL::LBL_PORT,
                                 m_location, DL::SEVERITY_ERROR, false);
        reportError(error);
    }
    return done;
}

// ---- Attributes -----------------------------------------------------------------------------------------------

bool Impl::removeAllAttributes(const CNOLObjectUID& object) {
    // Every attribute goes through the same five steps in order; the first failing step ends the
    // removal with false.
    return runDirect(
        [&]() -> bool {
            const CNOLDsgnObj* owner = m_data->getObject(object);
            if (!owner)
                return false;
            // One pass over what is there now: an attribute that does not let go ends the removal with an error
            // instead of being met again and again.
            for (const CNOLDsgnObj* attribute : connectedOf(owner, DL::CNOLDsgnAttr::isType)) {
                const CNOLObjectUID uid = attribute->getUID();
                if (!runDisconnectFunc(m_data, getDispatcher(), true, object, uid) ||
                    !runSetParentFunc(m_data, getDispatcher(), true, uid, CNOLObjectUID()) ||
                    !runSetNameFunc(m_data, getDispatcher(), true, uid, attribute->getName()) ||
                    !runAttrSetValueFunc(m_data, getDispatcher(), true, uid, "") ||
                    !runEraseFunc(m_data, getDispatcher(), true, uid))
                    return false;
            }
            // Attributes still present after the pass are not tried again; the first one left is
            // named in error 210.
            if (const std::vector<CNOLDsgnObj*> left = connectedOf(owner, DL::CNOLDsgnAttr::isType); !left.empty())
                throw CNOLDataLayerError(210, DL::MSG_OBJECT_CANNOT_BE_DELETED,
                                         DL::LBL_ATTRIBUTE + left.front()->getName(), m_location, DL::SEVERITY_ERROR,
                                         false);
            return true;
        },
        true);
}

// The erase function gets the create function's data, UID and source-update setting, so it acts on
// the same object in the same way.
std::unique_ptr<DL::CNOLEraseFunc> Impl::makeEraseFunc(const DL::CNOLDataFunc& create) const {
    auto erase = std::make_unique<DL::CNOLEraseFunc>();
    erase->setData(create.getData());
    erase->setUID(create.getUID());
    erase->setSrcUpdate(create.getSrcUpdate());
    return erase;
}

// ---- Lookup and check primitives ------------------------------------------------------------------------------

bool Impl::isOnPortCapableBlock(const CNOLObjectUID& object) const {
    const CNOLDsgnObj* found = m_data->getObject(object);
    // A missing or deleted object never counts as being on a port-capable block.
    if (!found || found->getStateEdit() == CNOLDsgnObj::EDIT_DELETED)
        return false;
    const auto* block = DL::CNOLDsgnBlock::isType.cast(found->getParent());
    if (!block)
        return false;
    // A top block, a block no instance uses, or the inner block of a functional block may carry ports.
    const DL::CNOLDsgnDesign* design = m_data->getDesign();
    // Either flag counts: the block's own top marker or the design naming it as a top block.
    if (block->isTopBlock() || (design && design->isTopBlock(block)))
        return true;
    DL::CNOLDsgnObjIters users;
    block->getInstanceObj(users);
    // Only the first instance that uses the block is checked: the block qualifies when it has no
    // users or that first user is a functional block.
    return users.atEnd() || DL::CNOLDsgnFub::isType(*users.current);
}

bool Impl::isPinFreeOfBus(const CNOLObjectUID& bus, const CNOLObjectUID& owner, const std::string& pin) const {
    const auto* signal = DL::CNOLDsgnBus::isType.cast(m_data->getObject(bus));
    const CNOLDsgnObj* instance = m_data->getObject(owner);
    const CNOLDsgnObj* slot = signal && instance ? DL::findPinByName(m_data, instance, pin) : nullptr;
    // True only when both objects and the pin exist and the bus's reference count on the pin is
    // below one.
    return slot && signal->getRefCount(slot->getUID()) < 1;
}

bool Impl::ensureBusNets(DL::CNOLDsgnBus* bus) {
    // A null bus or a bus with no parent answers false, and no nets are made.
    const CNOLDsgnObj* block = bus ? bus->getParent() : nullptr;
    if (!block)
        return false;
    UIDList scratch;
    // Member nets are created in the bus's own block by their names; the list of UIDs created is
    // not used.
    return createNetsBody(block->getUID(), bus->getNets(), scratch);
}

bool Impl::setAttributeIfObject(const CNOLObjectUID& object, const std::string& name, const std::string& value,
                                bool force) {
    // A null UID answers false without calling setObjectAttribute; otherwise the fourth argument
    // is always passed as false.
    if (object.isNull())
        return false;
    return setObjectAttribute(object, name, value, false, force);
}

} // namespace NOL::NOLCTRL
