/*
 * Fills one cell of the connectivity matrix from a pair of design objects by visiting them twice.
 * A build on CNOLHierViewCellFor visits the first object with a CFirstCall, which hands the pair
 * to the shared builder for that object's kind. That builder's dispatch visits the second object
 * with its own call object (CBlockCall, CSignalCall, CNetsCall, CAttrsCall or CDiffPairCall), and
 * the matching slot forwards to one view operation through CNOLGridCellContents. Every call object
 * lives on the stack of its build and refers to the caller's cell and path, so the six builder
 * objects defined here never change. The diff-pair call re-enters the first dispatch once for each
 * of the pair's signals.
 */
#include "views/NOLGridCellBuilders.h"

#include "model/NOLDsgnBlock.h"
#include "model/NOLDsgnBus.h"
#include "model/NOLDsgnCollObj.h"
#include "model/NOLDsgnComp.h"
#include "model/NOLDsgnDiffPair.h"
#include "model/NOLDsgnFub.h"
#include "model/NOLDsgnNet.h"
#include "model/NOLDsgnPin.h"
#include "model/NOLDsgnPort.h"
#include "model/NOLDsgnSymbol.h"
#include "model/NOLTypePredicates.h"
#include "views/NOLGView.h"
#include "views/NOLGViewCell.h"

#include <string>

namespace NOL::NOLVIEWS {

using namespace NOLDATALAYER;

// A second-level builder: the first object is a T; a call visits the second object with a dispatch object of its
// own (Call, built on the call's arguments).
template <class T, class Call>
class CNOLHierViewCellForKind : public CNOLGridCellFor<T> {
protected:
    // Call holds a reference to args, so args must outlive it; both end when this function
    // returns. Second objects whose kind Call has no slot for reach only the inherited
    // CNOLDsgnObjVoyagerConst slots.
    void dispatch(typename CNOLGridCellFor<T>::Args& args) const override {
        Call call(args);
        args.second->acceptVoyager(&call);
    }
};

// The view's cell-content operations, for the dispatch objects: the only way in to them.
class CNOLGridCellContents {
public:
    // Each method forwards its arguments unchanged to the view member of the same name. Argument
    // order differs between groups: object, collection, cell, path for attributes and nets;
    // instance, signal, path, cell for pins.
    static void getAttrForObject(const CNOLGView& view, const CNOLDsgnObj* object, const CNOLDsgnCollObj* collection,
                                 CNOLGViewCell& cell, const std::vector<CNOLObjectUID>& path) {
        view.getAttrForObject(object, collection, cell, path);
    }
    // This is the only operation here that takes path as non-const.
    static void getNetForObject(const CNOLGView& view, const CNOLDsgnObj* object, const CNOLDsgnCollObj* collection,
                                CNOLGViewCell& cell, std::vector<CNOLObjectUID>& path) {
        view.getNetForObject(object, collection, cell, path);
    }
    static void getPinsForNet(const CNOLGView& view, const CNOLDsgnObj* instance, const CNOLDsgnNet* net,
                              const std::vector<CNOLObjectUID>& path, CNOLGViewCell& cell) {
        view.getPinsForNet(instance, net, path, cell);
    }
    static void getPinsForBus(const CNOLGView& view, const CNOLDsgnObj* instance, const CNOLDsgnBus* bus,
                              const std::vector<CNOLObjectUID>& path, CNOLGViewCell& cell) {
        view.getPinsForBus(instance, bus, path, cell);
    }
    static void getPortDirectionForNet(const CNOLGView& view, const CNOLDsgnFub* fub, const CNOLDsgnObj* signal,
                                       CNOLGViewCell& cell) {
        view.getPortDirectionForNet(fub, signal, cell);
    }
    static void getPortsForBlock(const CNOLGView& view, const CNOLDsgnBlock* block, const CNOLDsgnPort* port,
                                 CNOLGViewCell& cell) {
        view.getPortsForBlock(block, port, cell);
    }
    static void getPortForNet(const CNOLGView& view, const CNOLDsgnBlock* block, const CNOLDsgnObj* signal,
                              CNOLGViewCell& cell) {
        view.getPortForNet(block, signal, cell);
    }
    // The slot is a CNOLDsgnSrcObj, so either a port or a pin can be passed in.
    static void getSlotStatusForSignal(const CNOLGView& view, const CNOLDsgnSrcObj* slot, const CNOLDsgnObj* signal,
                                       CNOLGViewCell& cell) {
        view.getSlotStatusForSignal(slot, signal, cell);
    }
};

namespace {

using Contents = CNOLGridCellContents;

// Holds only a reference to the build's arguments, so a call object must not outlive the dispatch
// that made it. Every subclass reads first, view, cell and path through m_args.
template <class T>
class CCallFor : public CNOLDsgnObjVoyagerConst {
public:
    explicit CCallFor(SNOLGridCellArgs<T>& args) : m_args(args) {}

protected:
    SNOLGridCellArgs<T>& m_args;
};

// Visits the second object when the first is a block. A port goes to getPortsForBlock, a net or
// bus to getPortForNet, and an attribute collection to getAttrForObject with the block as the
// object.
class CBlockCall : public CCallFor<CNOLDsgnBlock> {
public:
    using CCallFor::CCallFor;
    using CNOLDsgnObjVoyagerConst::acceptObject;
    void acceptObject(const CNOLDsgnPort* port) override;
    void acceptObject(const CNOLDsgnNet* net) override;
    void acceptObject(const CNOLDsgnBus* bus) override;
    void acceptObject(const CNOLDsgnAttrs* attrs) override;
};

// Nets and buses build the same cells but for the pins of an instance.
template <class T>
class CSignalCall : public CCallFor<T> {
public:
    using CCallFor<T>::CCallFor;
    using CNOLDsgnObjVoyagerConst::acceptObject;
    // Ports and pins both convert to CNOLDsgnSrcObj, so either asks the view for the signal's
    // status on that slot.
    void acceptObject(const CNOLDsgnPort* port) override { slotStatus(port); }
    void acceptObject(const CNOLDsgnPin* pin) override { slotStatus(pin); }
    // A fub as second object shows the signal's port direction rather than pins.
    void acceptObject(const CNOLDsgnFub* fub) override;
    // Symbols, FPGAs and components are instances. pins() picks getPinsForNet or getPinsForBus by
    // T through its two explicit specializations.
    void acceptObject(const CNOLDsgnSymbol* symbol) override { pins(symbol); }
    void acceptObject(const CNOLDsgnFPGA* fpga) override { pins(fpga); }
    void acceptObject(const CNOLDsgnComp* comp) override { pins(comp); }

private:
    void slotStatus(const CNOLDsgnSrcObj* slot);
    void pins(const CNOLDsgnObj* instance);
};

// Visits the second object when the first is a global-net collection. Each listed kind goes to
// getNetForObject with the collection as the collection argument; nets and buses have no slot
// here.
class CNetsCall : public CCallFor<CNOLDsgnNets> {
public:
    using CCallFor::CCallFor;
    using CNOLDsgnObjVoyagerConst::acceptObject;
    void acceptObject(const CNOLDsgnPort* port) override { net(port); }
    void acceptObject(const CNOLDsgnPin* pin) override { net(pin); }
    void acceptObject(const CNOLDsgnFub* fub) override { net(fub); }
    void acceptObject(const CNOLDsgnSymbol* symbol) override { net(symbol); }
    void acceptObject(const CNOLDsgnFPGA* fpga) override { net(fpga); }
    void acceptObject(const CNOLDsgnComp* comp) override { net(comp); }
    void acceptObject(const CNOLDsgnBlock* block) override { net(block); }

private:
    void net(const CNOLDsgnObj* object);
};

// Visits the second object when the first is an attribute collection. Each listed kind is the
// object whose attribute the view reads; pins and blocks have no slot here.
class CAttrsCall : public CCallFor<CNOLDsgnAttrs> {
public:
    using CCallFor::CCallFor;
    using CNOLDsgnObjVoyagerConst::acceptObject;
    void acceptObject(const CNOLDsgnPort* port) override { attr(port); }
    void acceptObject(const CNOLDsgnNet* net) override { attr(net); }
    void acceptObject(const CNOLDsgnBus* bus) override { attr(bus); }
    void acceptObject(const CNOLDsgnFub* fub) override { attr(fub); }
    void acceptObject(const CNOLDsgnSymbol* symbol) override { attr(symbol); }
    void acceptObject(const CNOLDsgnFPGA* fpga) override { attr(fpga); }
    void acceptObject(const CNOLDsgnComp* comp) override { attr(comp); }

private:
    void attr(const CNOLDsgnObj* object);
};

class CDiffPairCall : public CCallFor<CNOLDsgnDiffPair> {
public:
    using CCallFor::CCallFor;
    using CNOLDsgnObjVoyagerConst::acceptObject;
    // A fub's pair cell stays editable. On the three instance kinds below, the cell becomes
    // read-only, but only when pairCell actually filled it.
    void acceptObject(const CNOLDsgnFub* fub) override { pairCell(fub); }
    void acceptObject(const CNOLDsgnSymbol* symbol) override { readOnlyPairCell(symbol); }
    void acceptObject(const CNOLDsgnFPGA* fpga) override { readOnlyPairCell(fpga); }
    void acceptObject(const CNOLDsgnComp* comp) override { readOnlyPairCell(comp); }

private:
    void readOnlyPairCell(const CNOLDsgnObj* instance) {
        if (pairCell(instance))
            m_args.cell.setReadOnly(true);
    }
    bool pairCell(const CNOLDsgnObj* instance);
};

} // namespace

// Each class pairs a first-object kind with the call object that dispatches on the second. They
// add no state, so a single const instance of each is enough.
class CNOLHierViewCellForBlock : public CNOLHierViewCellForKind<CNOLDsgnBlock, CBlockCall> {};
class CNOLHierViewCellForNet : public CNOLHierViewCellForKind<CNOLDsgnNet, CSignalCall<CNOLDsgnNet>> {};
class CNOLHierViewCellForBus : public CNOLHierViewCellForKind<CNOLDsgnBus, CSignalCall<CNOLDsgnBus>> {};
class CNOLHierViewCellForNets : public CNOLHierViewCellForKind<CNOLDsgnNets, CNetsCall> {};
class CNOLHierViewCellForAttrs : public CNOLHierViewCellForKind<CNOLDsgnAttrs, CAttrsCall> {};
// Also owns a first-level builder. pairCell uses it to build each signal's cell as if that signal
// were the first object.
class CNOLHierViewCellForDiffPair : public CNOLHierViewCellForKind<CNOLDsgnDiffPair, CDiffPairCall> {
public:
    // The first dispatch again, for the signals of the pair.
    const CNOLHierViewCellFor& signalBuilder() const { return m_signals; }

private:
    CNOLHierViewCellFor m_signals;
};

namespace {

// One of each, shared by every view; they hold nothing that a call changes.
const CNOLHierViewCellForBlock forBlock;
const CNOLHierViewCellForNet forNet;
const CNOLHierViewCellForBus forBus;
const CNOLHierViewCellForNets forNets;
const CNOLHierViewCellForAttrs forAttrs;
const CNOLHierViewCellForDiffPair forDiffPair;

// The block fills the block argument and the visited port the port argument.
void CBlockCall::acceptObject(const CNOLDsgnPort* port) {
    Contents::getPortsForBlock(m_args.view, m_args.first, port, m_args.cell);
}

void CBlockCall::acceptObject(const CNOLDsgnNet* net) {
    Contents::getPortForNet(m_args.view, m_args.first, net, m_args.cell);
}

// A bus takes the same view operation as a net, since getPortForNet accepts any CNOLDsgnObj as the
// signal.
void CBlockCall::acceptObject(const CNOLDsgnBus* bus) {
    Contents::getPortForNet(m_args.view, m_args.first, bus, m_args.cell);
}

// Here the block (the first object) is the object and the second is the collection. CAttrsCall
// reaches the same operation with the two roles held the other way round in m_args.
void CBlockCall::acceptObject(const CNOLDsgnAttrs* attrs) {
    Contents::getAttrForObject(m_args.view, m_args.first, attrs, m_args.cell, m_args.path);
}

// this-> is required because m_args lives in a dependent base of the template.
template <class T>
void CSignalCall<T>::acceptObject(const CNOLDsgnFub* fub) {
    // The fub comes first and the signal second, the reverse of their places in m_args.
    Contents::getPortDirectionForNet(this->m_args.view, fub, this->m_args.first, this->m_args.cell);
}

template <class T>
void CSignalCall<T>::slotStatus(const CNOLDsgnSrcObj* slot) {
    Contents::getSlotStatusForSignal(this->m_args.view, slot, this->m_args.first, this->m_args.cell);
}

// CSignalCall is instantiated only for nets and buses, and each needs a differently typed view
// call. So pins() is defined only through these explicit specializations.
template <>
void CSignalCall<CNOLDsgnNet>::pins(const CNOLDsgnObj* instance) {
    Contents::getPinsForNet(m_args.view, instance, m_args.first, m_args.path, m_args.cell);
}

template <>
void CSignalCall<CNOLDsgnBus>::pins(const CNOLDsgnObj* instance) {
    Contents::getPinsForBus(m_args.view, instance, m_args.first, m_args.path, m_args.cell);
}

// The visited object is the one the net is looked up for; the first object serves as the
// collection.
void CNetsCall::net(const CNOLDsgnObj* object) {
    Contents::getNetForObject(m_args.view, object, m_args.first, m_args.cell, m_args.path);
}

void CAttrsCall::attr(const CNOLDsgnObj* object) {
    Contents::getAttrForObject(m_args.view, object, m_args.first, m_args.cell, m_args.path);
}

// The cells of the pair's first two signals, against the instance; the first one's, with "(*)" as the current value
// when the two show different texts. A pair with fewer than two signals has nothing to show: the cell stays invalid.
bool CDiffPairCall::pairCell(const CNOLDsgnObj* instance) {
    const CNOLDsgnDiffPair* pair = m_args.first;
    // Only an instance under the same parent as the pair gets a cell. Returning false leaves the
    // caller's cell as passed and keeps readOnlyPairCell from marking it.
    if (instance->getParent() != pair->getParent())
        return false;
    const CNOLDsgnObj* signals[2] = {nullptr, nullptr};
    int found = 0;
    CNOLDsgnObjIters connected;
    pair->getConnect(connected, noneObjectType);
    // The loop keeps the first two connected objects that CNOLIsSignal accepts and stops once two
    // are found, so any further signals are ignored.
    for (; connected.current != connected.last && found < 2; ++connected.current)
        if (CNOLIsSignal(*connected.current).getResult())
            signals[found++] = *connected.current;
    // Example: a pair with one net and one non-signal connection ends with found == 1 and returns
    // false.
    if (found < 2)
        return false;
    // The cells below are given a non-const view, hence the cast; the builders still receive the
    // view as const.
    CNOLGView& view = const_cast<CNOLGView&>(m_args.view);
    // Scratch cells with a null UID. Only first is copied into the caller's cell; second is used
    // only for the comparison.
    CNOLGViewCell first(&view, nullObjectUID, false);
    CNOLGViewCell second(&view, nullObjectUID, false);
    // Each signal goes through CFirstCall as the first object against the same instance, so a net
    // reaches forNet and a bus reaches forBus.
    const CNOLHierViewCellFor& builder = forDiffPair.signalBuilder();
    builder.build(signals[0], instance, m_args.view, first, m_args.path);
    builder.build(signals[1], instance, m_args.view, second, m_args.path);
    // The caller's cell becomes a copy of the first signal's cell, with its values and current
    // value.
    m_args.cell = first;
    std::string shownFirst;
    std::string shownSecond;
    first.getCurrValue(shownFirst);
    second.getCurrValue(shownSecond);
    // Example: if the first shows "in" and the second "out" and the cell holds two values, "(*)"
    // is appended at index 2 and getNumValues() - 1 makes index 2 current.
    if (shownFirst != shownSecond) {
        m_args.cell.addValue("(*)");
        m_args.cell.setCurrValue(m_args.cell.getNumValues() - 1);
    }
    // true tells readOnlyPairCell that the cell was filled.
    return true;
}

// The first dispatch: the kinds that have a second-level builder.
class CFirstCall : public CNOLDsgnObjVoyagerConst {
public:
    // Holds references to the build's view, cell and path. It lives on the stack of visitFirst,
    // and each slot passes the now typed visited object to the builder for its kind.
    CFirstCall(const CNOLDsgnObj* second, const CNOLGView& view, CNOLGViewCell& cell, std::vector<CNOLObjectUID>& path)
        : m_second(second), m_view(view), m_cell(cell), m_path(path) {}

    using CNOLDsgnObjVoyagerConst::acceptObject;
    void acceptObject(const CNOLDsgnDiffPair* pair) override {
        forDiffPair.build(pair, m_second, m_view, m_cell, m_path);
    }
    void acceptObject(const CNOLDsgnNets* nets) override { forNets.build(nets, m_second, m_view, m_cell, m_path); }
    void acceptObject(const CNOLDsgnNet* net) override { forNet.build(net, m_second, m_view, m_cell, m_path); }
    void acceptObject(const CNOLDsgnBus* bus) override { forBus.build(bus, m_second, m_view, m_cell, m_path); }
    void acceptObject(const CNOLDsgnBlock* block) override { forBlock.build(block, m_second, m_view, m_cell, m_path); }
    void acceptObject(const CNOLDsgnAttrs* attrs) override { forAttrs.build(attrs, m_second, m_view, m_cell, m_path); }

private:
    const CNOLDsgnObj* m_second;
    const CNOLGView& m_view;
    CNOLGViewCell& m_cell;
    std::vector<CNOLObjectUID>& m_path;
};

} // namespace

// The base dispatch only forwards to visitFirst, which subclasses override to choose what gets
// visited.
void CNOLGridCellForObject::dispatch(Args& args) const {
    visitFirst(args);
}

// Visits nothing, so a plain CNOLGridCellForObject leaves every cell untouched.
void CNOLGridCellForObject::visitFirst(Args&) const {}

// This is re-entered from CDiffPairCall::pairCell for the pair's signals. A fresh CFirstCall per
// call keeps the outer call's references intact.
void CNOLHierViewCellFor::visitFirst(Args& args) const {
    CFirstCall call(args.second, args.view, args.cell, args.path);
    args.first->acceptVoyager(&call);
}

} // namespace NOL::NOLVIEWS
