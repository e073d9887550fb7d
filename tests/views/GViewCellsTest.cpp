// The matrix cells over the loaded fixture with a few more connections: the text, choices, kind, editability,
// validity and colour of the cell of each pair of object kinds, in both orientations; locks of the host's session,
// the cache across refreshes, and cells read on one thread while the notification thread refreshes.

#include "datastore/NOLData.h"
#include "model/NOLDsgnBus.h"
#include "model/NOLDsgnCollObj.h"
#include "model/NOLDsgnComp.h"
#include "model/NOLDsgnDiffPair.h"
#include "model/NOLDsgnNet.h"
#include "model/NOLDsgnObj.h"
#include "model/NOLDsgnObjSet.h"
#include "model/NOLDsgnPin.h"
#include "model/NOLDsgnSymbol.h"
#include "model/NOLFindConnected.h"
#include "tests/support/HostEvents.h"
#include "tests/support/InstanceFixture.h"
#include "tests/support/LoadFixture.h"
#include "tests/support/MemorySettings.h"
#include "views/NOLGView.h"
#include "views/NOLGViewCell.h"
#include "views/NOLGViewColorsProvider.h"
#include "views/NOLGViewSettings.h"
#include "views/NOLGridCellBuilders.h"

#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace NOL::TEST::GViewCellsTest {

using namespace NOL::NOLDATALAYER;
using NOL::NOLVIEWS::CNOLGView;
using NOL::NOLVIEWS::CNOLGViewCell;
using NOL::NOLVIEWS::CNOLGViewColorsProvider;
using NOL::NOLVIEWS::CNOLHierViewCellFor;
using NOL::NOLVIEWS::SNOLGGraphCell;
using NOL::TEST::HostEvents;
using NOL::TEST::LoadFixture;
using NOL::TEST::MemorySettings;

namespace {

using namespace Quarry;

void must(const Result& result, const std::string& what) {
    if (!result)
        throw std::runtime_error(what + ": " + result.GetMessage());
}

template <class I>
MutableContainerT<I> locked(const ContainerT<const I>& record, const std::string& what) {
    MutableContainerT<I> out;
    must(LockerT<I>::Lock(record, out), "lock " + what);
    return out;
}

// What the cell table needs beyond the shared fixture, written by the host before TOP is opened:
// - the net X on TOP with FU1.X (a functional block's pin) on it; the port OUTP of TOP on A;
// - U1.B on DATA[1], a member of the bus DATA[1:0]; FB1.Y on DATA[0];
// - the two pins P of UD on A and B (a pair of nets); X1.CLK on CLK_P alone; X2.CLK on the bus BP itself;
// - pin numbers: 7 on U1.A, 9 on the pin B of the definition R.
IUIDManager recordsOf(LoadFixture& f) {
    ContainerT<const ISnapshot> snapshot;
    must(f.host.GetSnapshotByName(snapshot, "main"), "snapshot");
    IUIDManager records;
    must(snapshot->GetUIDManager(records), "records");
    return records;
}

void writeCellDesign(LoadFixture& f) {
    IUIDManager records = recordsOf(f);
    const auto net = [&](const std::string& name) {
        ContainerT<const INet> record;
        must(records.GetNet(record, f.idx.at(name)), "net " + name);
        return locked(record, name);
    };
    const auto pin = [&](const std::string& name) {
        ContainerT<const IPin> record;
        must(records.GetPin(record, f.idx.at(name)), "pin " + name);
        return locked(record, name);
    };
    const auto comp = [&](const std::string& name) {
        ContainerT<const IComp> record;
        must(records.GetComp(record, f.idx.at(name)), "comp " + name);
        return record;
    };

    ContainerT<const IBlock> topRecord;
    must(records.GetBlock(topRecord, f.idx.at("TOP")), "TOP");
    MutableContainerT<IBlock> top = locked(topRecord, "TOP");
    MutableContainerT<INet> x;
    must(top->AddNet(x, "X", {eNetSignal, eNetConnectivity}), "net X");
    MutableContainerT<IPin> fu1x = pin("FU1.X");
    must(x->Connect(*fu1x, -2), "FU1.X on X");
    MutableContainerT<IPort> outp;
    must(top->AddPort(outp, "OUTP", ePinOutput), "port OUTP");
    MutableContainerT<INet> a = net("A");
    must(a->Connect(*outp, -2), "OUTP on A");

    MutableContainerT<IPin> u1b = pin("U1.B");
    must(net("DATA[1]")->Connect(*u1b, -2), "U1.B on DATA[1]");
    MutableContainerT<IPin> fb1y = pin("FB1.Y");
    must(net("DATA[0]")->Connect(*fb1y, -2), "FB1.Y on DATA[0]");

    IteratorT<const IPin> udPins;
    must(comp("UD")->GetIterPins(udPins), "pins of UD");
    MutableContainerT<IPin> p0 = locked(udPins.GetAt(0), "UD.P");
    MutableContainerT<IPin> p1 = locked(udPins.GetAt(1), "UD.P");
    must(a->Connect(*p0, -2), "UD.P on A");
    must(net("B")->Connect(*p1, -2), "UD.P on B");
    MutableContainerT<IPin> x1clk = pin("X1.CLK");
    must(net("CLK_P")->Connect(*x1clk, -2), "X1.CLK on CLK_P");
    ContainerT<const IBus> bp;
    must(records.GetBus(bp, f.idx.at("BP")), "BP");
    MutableContainerT<IBus> bpLocked = locked(bp, "BP");
    MutableContainerT<IPin> x2clk = pin("X2.CLK");
    must(x2clk->Connect(*bpLocked), "X2.CLK on BP");

    must(pin("U1.A")->SetAttribute("Pin Number", "7", eAttrObject), "pin number of U1.A");
    IteratorT<const IPin> rPins;
    must(comp("R")->GetIterPins(rPins), "pins of R");
    for (std::size_t i = 0; i < rPins.GetCount(); ++i) {
        String name;
        rPins.GetAt(i)->GetName(name);
        if (name.str() == "B")
            must(locked(rPins.GetAt(i), "R.B")->SetAttribute("Pin Number", "9", eAttrObject), "pin number of R.B");
    }
}

struct Flags {
    bool cellDirection;
    bool cellNumber;
    bool listDirection;
    bool listNumber;
};

class GViewCells : public testing::Test {
protected:
    GViewCells() {
        writeCellDesign(f);
        top = f.openTop();
        view = std::make_unique<CNOLGView>(&f.data, &settings, top->getUID(), Quarry::ListT<Quarry::Index>(), false);
        EXPECT_TRUE(view->createView());
    }

    void setFlags(const Flags& flags) {
        const auto put = [&](const char* key, bool on) {
            settings.values[std::string("Sketchor/SETTINGS/") + key] = {on ? "1" : "0"};
        };
        put("NOL_CELLS_SHOW_DIRECTION", flags.cellDirection);
        put("NOL_CELLS_SHOW_PIN_NUMBER", flags.cellNumber);
        put("NOL_PINSDROPDOWNLIST_SHOW_DIRECTION", flags.listDirection);
        put("NOL_PINSDROPDOWNLIST_SHOW_PIN_NUMBER", flags.listNumber);
        view->getSettings().load();
        view->onApplySettings();
    }

    // The head of a named record ("U1", "U1.A"), or else the first head of that pure name (pairs; "*N1", the
    // global-net collection N1).
    const CNOLGViewCell* head(std::string name) {
        const bool byName = name[0] == '*';
        if (byName)
            name.erase(0, 1);
        else if (f.idx.count(name) > 0)
            if (const CNOLDsgnObj* object = f.loaded(name))
                return view->getHeadByUID(object->getUID());
        const CNOLGViewCell* found = nullptr;
        for (const auto& [id, item] : view->getItems()) {
            const auto* cell = static_cast<const CNOLGViewCell*>(item);
            CNOLGView::enumHeadType type = CNOLGView::HEAD_NONE;
            view->getTypeHead(cell->getDsgnObjUID(), type);
            if (byName && type != CNOLGView::HEAD_SIGNAL)
                continue;
            if (cell->getPureName() == name && (!found || cell->getID() < found->getID()))
                found = cell;
        }
        return found;
    }

    // The cell of a signal and an instance (or slot), whichever axis each stands on now.
    void cellOf(const std::string& signal, const std::string& instance, CNOLGViewCell& cell) {
        const CNOLGViewCell* s = head(signal);
        const CNOLGViewCell* i = head(instance);
        if (!s || !i)
            throw std::runtime_error("no head for " + signal + " or " + instance);
        if (view->getCurrView() == CNOLGView::INSTANCES_IN_COLUMNS)
            view->getCellAt(i->getID(), s->getID(), cell);
        else
            view->getCellAt(s->getID(), i->getID(), cell);
    }

    IUIDManager hostRecords() { return recordsOf(f); }

    std::vector<std::string> values(const CNOLGViewCell& cell) {
        std::vector<std::string> out;
        for (unsigned i = 0; i < cell.getNumValues(); ++i) {
            std::string value;
            cell.getValue(value, i);
            out.push_back(value);
        }
        return out;
    }

    // The board flow forms the differential pairs.
    NOL::TEST::ProjectFlow flow{"SK"};
    MemorySettings settings;
    LoadFixture f;
    CNOLDsgnObj* top = nullptr;
    std::unique_ptr<CNOLGView> view;
    CNOLGViewColorsProvider colors{&settings};
};

enum Colour { EDIT, INVALID };

struct Case {
    const char* signal;
    const char* instance;
    Flags flags;
    bool valid;
    const char* shown;
    std::vector<std::string> values;
    int kind;
    bool readOnly;
    Colour colour;
};

const std::vector<std::string> fubDirections = {"IN", "OUT", "BI", "TRI", "OCL", "OEM", "ANALOG"};

std::vector<std::string> withDirections(const std::string& shown) {
    std::vector<std::string> out{shown};
    out.insert(out.end(), fubDirections.begin(), fubDirections.end());
    return out;
}

constexpr Flags none{false, false, false, false};
constexpr Flags cellAll{true, true, false, false};
constexpr int CONNECTION = SNOLGGraphCell::CELL_CONNECTION;
constexpr int PIN_CONNECTION = SNOLGGraphCell::CELL_PIN_CONNECTION;

// "*" names a signal head by its name: pairs, the global-net collection N1, the net X.
const Case cases[] = {
    // Pins of an instance on a net: the global net through its collection, numbers on the pin and on the
    // definition's pin; names alone without " : "; a net of another block gives no cell.
    {"*N1", "U1", cellAll, true, "A : IN#7", {"A : IN#7"}, CONNECTION, false, EDIT},
    {"*N1", "U1", none, true, "A", {"A"}, CONNECTION, false, EDIT},
    {"DATA[1]", "U1", cellAll, true, "B : OUT#9", {"B : OUT#9"}, CONNECTION, false, EDIT},
    {"CN", "U1", cellAll, false, "", {}, SNOLGGraphCell::CELL_ATTRIBUTE, false, INVALID},
    {"CN", "U9", none, true, "A", {"A", "B"}, CONNECTION, false, EDIT},
    // The free pins are offered, with a direction and with a " : " but no "#" where no number is found.
    {"A", "PW1", {false, false, true, false}, true, "", {"", "V : POWER"}, CONNECTION, false, EDIT},
    {"A", "PW1", {false, false, false, true}, true, "", {"", "V : "}, CONNECTION, false, EDIT},
    // The global-net collection against an instance of a block none of its nets is in: editable, nothing shown.
    {"*N1", "U9", cellAll, true, "", {}, CONNECTION, false, EDIT},
    // Pins on a bus: directly, or only through a member net.
    {"BP", "X2", none, true, "CLK", {"CLK"}, CONNECTION, false, EDIT},
    {"DATA[1:0]", "U1", cellAll, true, "(*)", {"(*)"}, CONNECTION, false, EDIT},
    // Diff pairs (of nets and of buses): the first signal's cell, "(*)" when the two differ; read-only against a
    // component or symbol, editable against a functional block.
    {"*CLK", "X1", none, true, "(*)", {"CLK", "(*)"}, CONNECTION, true, EDIT},
    {"*A;B", "U1", none, true, "", {""}, CONNECTION, true, EDIT},
    {"*BN;BP", "X2", none, true, "(*)", {"CLK", "(*)"}, CONNECTION, true, EDIT},
    {"*BN;BP", "FB1", none, true, "", withDirections(""), CONNECTION, false, EDIT},
    // Functional blocks: the direction of the pin named like the signal, "(*)" through a bus's member.
    {"*X", "FU1", none, true, "BI", withDirections("BI"), CONNECTION, false, EDIT},
    {"DATA[1:0]", "FB1", none, true, "(*)", withDirections("(*)"), CONNECTION, false, EDIT},
    // Pin-connection marks: a functional block's pin and a port on their nets, a free pin, a bus too wide.
    {"*X", "FU1.X", cellAll, true, "+", {"+", " "}, PIN_CONNECTION, false, EDIT},
    {"*N1", "IN", none, true, "+", {"+", " "}, PIN_CONNECTION, false, EDIT},
    {"A", "PW1.V", none, true, " ", {" ", "+"}, PIN_CONNECTION, false, EDIT},
    {"DATA[1:0]", "PW1.V", none, true, "", {}, PIN_CONNECTION, false, EDIT},
    // The top block's ports on a net.
    {"A", "TOP", cellAll, true, "OUTP : OUT", {"OUTP : OUT"}, CONNECTION, false, EDIT},
    {"A", "TOP", none, true, "OUTP", {"OUTP"}, CONNECTION, false, EDIT},
};

// Either orientation: with instances in columns the builder first meets the instance and tries the swapped order.
TEST_F(GViewCells, TheCellOfEachPairOfObjectKinds) {
    for (const bool signalsInColumns : {false, true}) {
        if (signalsInColumns)
            view->setViewSignals();
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.signal) + " x " + c.instance + (signalsInColumns ? ", signals in columns" : ""));
            setFlags(c.flags);
            CNOLGViewCell cell(view.get(), nullObjectUID, false);
            cellOf(c.signal, c.instance, cell);
            std::string shown;
            cell.getCurrValue(shown);
            SNOLGGraphCell graph;
            cell.getGraphAttr(graph);
            EXPECT_EQ(cell.isValid(), c.valid);
            EXPECT_EQ(shown, c.shown);
            EXPECT_EQ(values(cell), c.values);
            EXPECT_EQ(graph.m_cellKind, c.kind);
            EXPECT_EQ(cell.isReadOnly(), c.readOnly);
            EXPECT_EQ(graph.m_backColor, c.colour == EDIT ? colors.getEditCellColor() : colors.getInvalidCellColor());
            if (c.valid) {
                EXPECT_EQ(graph.m_font.m_color, colors.getEditCellTextColor());
            }
            EXPECT_EQ(cell.isLocked(), CNOLDsgnObj::LOCK_NONE);

            // The text alone, from the cache the cell went into; a pair without a cell leaves the text alone.
            std::string text = "untouched";
            const CNOLGViewCell* s = head(c.signal);
            const CNOLGViewCell* i = head(c.instance);
            if (signalsInColumns)
                view->getValueCellAt(s->getID(), i->getID(), text);
            else
                view->getValueCellAt(i->getID(), s->getID(), text);
            EXPECT_EQ(text, c.valid ? c.shown : "untouched");
        }
    }
}

// The read-only view makes every cell read-only; the empty head gives no cell; the choices sort by slot name
// whichever axis the instance stands on.
TEST_F(GViewCells, ReadOnlyViewEmptyHeadAndSorting) {
    setFlags(none);
    CNOLGViewCell cell(view.get(), nullObjectUID, false);
    view->setReadOnly(true);
    cellOf("*N1", "U1", cell);
    EXPECT_TRUE(cell.isValid());
    EXPECT_TRUE(cell.isReadOnly());
    view->setReadOnly(false);
    CNOLGViewCell editable(view.get(), nullObjectUID, false);
    cellOf("*N1", "U1", editable);
    EXPECT_FALSE(editable.isReadOnly());

    ASSERT_TRUE(view->createEmptyHead("NEW", 0, 0, CNOLGView::HEAD_SIGNAL));
    CNOLGViewCell empty(view.get(), nullObjectUID, false);
    view->getCellAt(head("U1")->getID(), view->getEmptyHead(), empty);
    EXPECT_FALSE(empty.isValid());
    EXPECT_EQ(empty.getNumValues(), 0u);
    view->endEmptyHead();

    const int u9 = head("U9")->getID();
    const int cn = head("CN")->getID();
    for (const auto& [first, second] : {std::pair<int, int>{u9, cn}, {cn, u9}}) {
        CNOLGViewCell sorted(view.get(), nullObjectUID, false);
        for (const char* value : {"Q : OUT", "B", "A : IN"})
            sorted.addValue(value);
        view->sortCell(first, second, sorted);
        EXPECT_EQ(values(sorted), (std::vector<std::string>{"A : IN", "B", "Q : OUT"}));
    }
    // No sorter for a pin against a net.
    CNOLGViewCell unsorted(view.get(), nullObjectUID, false);
    for (const char* value : {"B", "A"})
        unsorted.addValue(value);
    view->sortCell(head("U1.A")->getID(), cn, unsorted);
    EXPECT_EQ(values(unsorted), (std::vector<std::string>{"B", "A"}));
}

// A pin the host's session holds: its cells are locked, drawn as invalid and read-only, until the host lets go;
// each refresh drops the cached cells, so the next read sees the change.
TEST_F(GViewCells, APinTheHostHoldsIsLockedUntilReleased) {
    setFlags(none);
    HostEvents host(f);
    // The cell of the collection N1 and the pin U1.A on it.
    const auto expectCell = [&](CNOLDsgnObj::enumLockType lock, bool readOnly, std::uint32_t colour) {
        const CNOLDataBusyGuard busy(&f.data);
        CNOLGViewCell cell(view.get(), nullObjectUID, false);
        cellOf("*N1", "U1.A", cell);
        SNOLGGraphCell graph;
        cell.getGraphAttr(graph);
        EXPECT_EQ(cell.isLocked(), lock);
        EXPECT_EQ(cell.isReadOnly(), readOnly);
        EXPECT_EQ(graph.m_backColor, colour);
        std::string shown;
        cell.getCurrValue(shown);
        EXPECT_EQ(shown, "+");
    };
    {
        ContainerT<const IPin> pin;
        ASSERT_TRUE(hostRecords().GetPin(pin, f.idx.at("U1.A")));
        const MutableContainerT<IPin> held = locked(pin, "U1.A");
        ASSERT_TRUE(host.sync());
        expectCell(CNOLDsgnObj::LOCK_OTHER_CLIENT, true, colors.getInvalidCellColor());
    }
    ASSERT_TRUE(host.sync());
    expectCell(CNOLDsgnObj::LOCK_NONE, false, colors.getEditCellColor());
}

// This thread reads cells under the data-busy lock while the notification thread applies the host's changes and
// refreshes the view; every read sees one state or the other, and the last read the last state.
TEST_F(GViewCells, CellsReadWhileTheNotificationThreadRefreshes) {
    setFlags(none);
    HostEvents host(f);
    int a = 0;
    int pw1 = 0;
    {
        const CNOLDataBusyGuard busy(&f.data);
        a = head("A")->getID();
        pw1 = head("PW1")->getID();
    }
    std::atomic<bool> stop{false};
    std::atomic<int> reads{0};
    std::thread reader([&] {
        while (!stop) {
            const CNOLDataBusyGuard busy(&f.data);
            std::string text = "none";
            view->getValueCellAt(pw1, a, text);
            EXPECT_TRUE(text == "" || text == "V") << text;
            CNOLGViewCell cell(view.get(), nullObjectUID, false);
            view->getCellAt(pw1, a, cell);
            EXPECT_TRUE(cell.isValid());
            ++reads;
        }
    });
    IUIDManager records = hostRecords();
    ContainerT<const IPin> pinRecord;
    ASSERT_TRUE(records.GetPin(pinRecord, f.idx.at("PW1.V")));
    ContainerT<const INet> netRecord;
    ASSERT_TRUE(records.GetNet(netRecord, f.idx.at("A")));
    for (int i = 0; i < 6; ++i) {
        {
            MutableContainerT<IPin> pin = locked(pinRecord, "PW1.V");
            MutableContainerT<INet> net = locked(netRecord, "A");
            ASSERT_TRUE(i % 2 == 0 ? net->Connect(*pin, -2) : net->Disconnect(*pin));
        }
        ASSERT_TRUE(host.sync());
    }
    // Connected once more at the end.
    {
        MutableContainerT<IPin> pin = locked(pinRecord, "PW1.V");
        MutableContainerT<INet> net = locked(netRecord, "A");
        ASSERT_TRUE(net->Connect(*pin, -2));
    }
    ASSERT_TRUE(host.sync());
    // On a loaded machine the changes can all be applied before the reader is first scheduled: it reads at least
    // once (the last state) before it stops.
    while (reads.load() == 0)
        std::this_thread::yield();
    stop = true;
    reader.join();
    const CNOLDataBusyGuard busy(&f.data);
    std::string text;
    view->getValueCellAt(pw1, a, text);
    EXPECT_EQ(text, "V");
}

// Pairs the matrix never puts on two axes, built through the cell builder as the flat view builds them: an
// attribute collection against an object or a block, and a block against a port.
TEST_F(GViewCells, AttributeAndBlockPortCells) {
    const CNOLHierViewCellFor builder;
    std::vector<CNOLObjectUID> path;
    CNOLDsgnAttrs signalName(nullptr);
    signalName.setName("Global Signal Name");
    const auto build = [&](const CNOLDsgnObj* first, const CNOLDsgnObj* second) {
        auto cell = std::make_unique<CNOLGViewCell>(view.get(), nullObjectUID, false);
        builder.build(first, second, *view, *cell, path);
        return cell;
    };
    const auto kind = [](const CNOLGViewCell& cell) {
        SNOLGGraphCell graph;
        cell.getGraphAttr(graph);
        return std::make_pair(graph.m_cellKind, graph.m_backColor);
    };

    for (const auto& cell : {build(&signalName, f.loaded("PW1")), build(f.loaded("TOP"), &signalName)}) {
        EXPECT_TRUE(cell->isValid());
        EXPECT_TRUE(cell->isReadOnly());
        EXPECT_EQ(kind(*cell), std::make_pair(int(SNOLGGraphCell::CELL_ATTRIBUTE), colors.getPropCellColor()));
    }
    EXPECT_EQ(values(*build(&signalName, f.loaded("PW1"))), std::vector<std::string>{"VCC"});
    EXPECT_EQ(values(*build(f.loaded("TOP"), &signalName)), std::vector<std::string>{""});
    EXPECT_FALSE(build(&signalName, f.loaded("U1.A"))->isValid()) << "pins carry no attribute cells";

    // The top block's own port: its direction, then every direction; a child block's ports are fixed by the symbol
    // that places it, not by a functional block.
    const std::unique_ptr<CNOLGViewCell> own = build(f.loaded("TOP"), f.loaded("IN"));
    EXPECT_EQ(values(*own),
              (std::vector<std::string>{"IN", "IN", "OUT", "BI", "TRI", "OCL", "OEM", "POWER", "GROUND", "ANALOG"}));
    EXPECT_FALSE(own->isReadOnly());
    EXPECT_EQ(kind(*own), std::make_pair(CONNECTION, colors.getEditCellColor()));
    const std::unique_ptr<CNOLGViewCell> child = build(f.loaded("CHILD"), f.loaded("IN"));
    EXPECT_TRUE(child->isValid());
    EXPECT_EQ(child->getNumValues(), 0u);
    EXPECT_TRUE(child->isReadOnly());
    EXPECT_FALSE(build(f.loaded("FBBLK"), f.loaded("IN"))->isReadOnly());
}

// A bus whose buses lead back to it: the test for a connection through buses looks at each bus once.
class RingBus : public CNOLDsgnBus {
public:
    RingBus() : CNOLDsgnBus(nullptr) { getObjectsMap().addList(CNOLDsgnBus::isType, &m_buses); }
    ~RingBus() override { getObjectsMap().removeList(CNOLDsgnBus::isType); }
    void link(RingBus& other) { getObjectsMap().addObject(CNOLDsgnBus::isType, &other); }

private:
    CNOLDsgnObjSet m_buses;
};

TEST_F(GViewCells, BusesInARingAndAPairWithOneSignalEnd) {
    const CNOLHierViewCellFor builder;
    std::vector<CNOLObjectUID> path;
    CNOLDsgnComp instance(nullptr);
    RingBus first;
    RingBus second;
    first.link(second);
    second.link(first);
    CNOLGViewCell cell(view.get(), nullObjectUID, false);
    builder.build(&first, &instance, *view, cell, path);
    EXPECT_TRUE(cell.isValid());
    std::string shown = "?";
    cell.getCurrValue(shown);
    EXPECT_EQ(shown, "");

    // A pair with one net has no second cell to compare: no cell, rather than one built from a missing signal.
    CNOLDsgnDiffPair pair(nullptr);
    CNOLDsgnNet net(nullptr);
    pair.connectObj(&net);
    ASSERT_EQ(pair.getCountConnect(CNOLDsgnNet::isType), 1u);
    CNOLGViewCell single(view.get(), nullObjectUID, false);
    builder.build(&pair, &instance, *view, single, path);
    EXPECT_FALSE(single.isValid());
    pair.connectObj(&first);
    builder.build(&pair, &instance, *view, single, path);
    EXPECT_TRUE(single.isValid());
}

} // namespace

} // namespace NOL::TEST::GViewCellsTest
