/*
 * Tests the slot model of pins and ports. They cover how the direction enum steps and maps to the
 * database pin types, how free bits are counted as nets come and go, and which owners and objects
 * each slot kind accepts. They also cover database writes of directions, names, connections and
 * bit positions, record locks, and loading connections from database records. MemoryModel builds
 * memory-only objects, while SignalFixture builds objects backed by records and reads those
 * records back through its host helpers. A CNOLSrcUpdateGuard turns write-through on or off for
 * its scope, and Quarry::ScopedFaults with FailNext or FailAlways makes named database calls fail,
 * so the order of guard, fault and call decides what each test sees.
 */
#include "datastore/NOLCreateOrReuse.h"
#include "datastore/NOLDataHelpers.h"
#include "model/NOLDsgnAttr.h"
#include "model/NOLDsgnFub.h"
#include "model/NOLDsgnGroup.h"
#include "model/NOLDsgnSymbol.h"
#include "model/NOLQueryVisitors.h"
#include "platform/quarry/QuarryFaults.h"
#include "tests/support/DataFixture.h"
#include "tests/support/SignalFixture.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace NOL::TEST::SlotsTest {

using namespace NOL::NOLDATALAYER;
using NOL::TEST::DataFixture;
using NOL::TEST::errorOf;
using NOL::TEST::OtherClient;
using NOL::TEST::SignalFixture;
using NOL::TEST::WriteThroughOff;

namespace {

using SlotType = CNOLDsgnSlot::enumSlotType;

// Reads the direction through getTypeSlot's out-parameter. The value starts at SLOT_MAX, so if the
// call leaves the output unset the caller gets the end marker, not an uninitialised value.
CNOLDsgnSlot::enumSlotType typeOf(const CNOLDsgnSlot& slot) {
    CNOLDsgnSlot::enumSlotType type = CNOLDsgnSlot::SLOT_MAX;
    slot.getTypeSlot(type);
    return type;
}

// Memory-only objects of a provider with no project.
struct MemoryModel : WriteThroughOff, DataFixture {};

} // namespace

// ---- directions ----------------------------------------------------------------------------------------------

TEST(SlotDirections, IncrementGivesTheNextValueAndWrapsAfterTheEndMarker) {
    // Postfix increment here returns the new value, not the old one as a built-in postfix would:
    // 13 becomes 14 and returns 14, and 14, the end marker, wraps to 1 and returns 1.
    const std::pair<int, int> cases[] = {{1, 2}, {11, 12}, {13, 14}, {14, 1}};
    for (const auto& [from, to] : cases) {
        SlotType type = static_cast<SlotType>(from);
        const SlotType returned = type++;
        EXPECT_EQ(type, to) << from;
        EXPECT_EQ(returned, to) << "the new value is returned, from " << from;
    }
    // Counting from SLOT_INPUT until SLOT_MAX gives 13 steps, so the loop stops on the end marker
    // instead of wrapping back to 1 and running forever.
    int visited = 0;
    for (SlotType type = CNOLDsgnSlot::SLOT_INPUT; type != CNOLDsgnSlot::SLOT_MAX; type++)
        ++visited;
    EXPECT_EQ(visited, 13);
}

TEST(SlotDirections, MapsPairEachDirectionWithTheSameDatabaseType) {
    // Both tables hold 13 entries, and each direction n maps to pin type n and back again, so a
    // value survives a round trip unchanged.
    EXPECT_EQ(CNOLDsgnSlot::dirNOL2Quarry.size(), 13u);
    EXPECT_EQ(CNOLDsgnSlot::dirQuarry2NOL.size(), 13u);
    for (int n = 1; n <= 13; ++n) {
        Quarry::EPinType pin = Quarry::ePinNone;
        EXPECT_TRUE(CNOLDsgnSlot::dirNOL2Quarry.lookup(static_cast<SlotType>(n), pin));
        EXPECT_EQ(pin, n);
        SlotType slot = CNOLDsgnSlot::SLOT_MAX;
        EXPECT_TRUE(CNOLDsgnSlot::dirQuarry2NOL.lookup(static_cast<Quarry::EPinType>(n), slot));
        EXPECT_EQ(slot, n);
    }
    // For keys outside 1 to 13, lookup returns false and does not write its output. Each output is
    // therefore preset to a distinct value (ePinTristate, SLOT_GROUND), and any stray write would
    // show.
    for (int absent : {0, 14, -1, 255}) {
        Quarry::EPinType pin = Quarry::ePinTristate;
        EXPECT_FALSE(CNOLDsgnSlot::dirNOL2Quarry.lookup(static_cast<SlotType>(absent), pin));
        EXPECT_EQ(pin, Quarry::ePinTristate) << "output untouched for " << absent;
        SlotType slot = CNOLDsgnSlot::SLOT_GROUND;
        EXPECT_FALSE(CNOLDsgnSlot::dirQuarry2NOL.lookup(static_cast<Quarry::EPinType>(absent), slot));
        EXPECT_EQ(slot, CNOLDsgnSlot::SLOT_GROUND) << "output untouched for " << absent;
    }
}

// ---- widths --------------------------------------------------------------------------------------------------

TEST(SlotWidth, CurrentWidthCountsTheBitsLeftFreeByNets) {
    // current is the expected getCurrentWidth: width minus the nets still connected, which may go
    // below zero. Traced from the table: "more nets than bits" gives 1 − 3 = −2, and "one of four
    // taken off" gives 4 − (4 − 1) = 1.
    struct Case {
        const char* name;
        int width;
        int nets;         // connected one by one
        int disconnected; // of those, disconnected again
        int current;
    };
    const Case cases[] = {
        {"new slot", 1, 0, 0, 1},
        {"one net on one bit", 1, 1, 0, 0},
        {"more nets than bits", 1, 3, 0, -2},
        {"four nets on four bits", 4, 4, 0, 0},
        {"one of four taken off", 4, 4, 1, 1},
        {"all taken off again", 2, 2, 2, 2},
    };
    // Pins and ports run the same table, so both slot kinds must share this width arithmetic.
    for (const bool port : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(port ? "port: " : "pin: ") + c.name);
            // A fresh model for each case keeps nets from earlier cases out of the counts.
            MemoryModel m;
            CNOLDsgnSlot* slot = port ? static_cast<CNOLDsgnSlot*>(m.make<CNOLDsgnPort>())
                                      : static_cast<CNOLDsgnSlot*>(m.make<CNOLDsgnPin>());
            slot->setWidth(c.width);
            std::vector<CNOLDsgnNet*> nets;
            for (int i = 0; i < c.nets; ++i) {
                nets.push_back(m.make<CNOLDsgnNet>());
                SignalFixture::link(nets.back(), slot);
            }
            for (int i = 0; i < c.disconnected; ++i)
                SignalFixture::unlink(nets[static_cast<std::size_t>(i)], slot);
            EXPECT_EQ(slot->getWidth(), c.width);
            EXPECT_EQ(slot->getCurrentWidth(), c.current);
            // getCountConnect filtered by CNOLDsgnNet::isType counts only the nets left after the
            // disconnections, here nets minus disconnected.
            EXPECT_EQ(slot->getCountConnect(CNOLDsgnNet::isType), static_cast<unsigned>(c.nets - c.disconnected));
        }
    }
}

TEST(SlotWidth, FreeBitsFollowTheWidthOnlyWhileNoNetIsOn) {
    MemoryModel m;
    CNOLDsgnPin* free = m.make<CNOLDsgnPin>();
    // On a slot with no net, setting the width also sets the free bits, so 8 and 8.
    free->setWidth(8);
    EXPECT_EQ(free->getWidth(), 8);
    EXPECT_EQ(free->getCurrentWidth(), 8);

    CNOLDsgnPin* taken = m.make<CNOLDsgnPin>();
    SignalFixture::link(m.make<CNOLDsgnNet>(), taken);
    // Clearing the edit state first lets the check below tell whether setWidth marks the slot as
    // modified.
    taken->setStateEditNone();
    // The pin already lost its one default bit to the net, so its current width is 0. Widening it
    // to 8 leaves the current width at 0, not 8 − 1 = 7: free bits follow the width only while no
    // net is on.
    taken->setWidth(8);
    EXPECT_EQ(taken->getWidth(), 8);
    EXPECT_EQ(taken->getCurrentWidth(), 0);
    EXPECT_EQ(taken->getStateEdit(), CNOLDsgnObj::EDIT_NONE) << "a width is no edit";
}

// ---- owners and connection kinds -----------------------------------------------------------------------------

TEST(SlotOwners, PinsBelongToComponentObjectsAndPortsToBlocks) {
    MemoryModel m;
    struct Case {
        const char* name;
        std::function<CNOLDsgnObj*()> make;
        bool pinTakes;
        bool portTakes;
    };
    // Both kinds accept a null owner. A pin accepts component, FPGA, FUB and symbol objects and
    // their definitions, a port accepts only a block, and neither accepts a net or a group.
    const Case cases[] = {
        {"none", [] { return nullptr; }, true, true},
        {"component", [&] { return m.make<CNOLDsgnComp>(); }, true, false},
        {"component definition", [&] { return m.make<CNOLDsgnCompDef>(); }, true, false},
        {"FPGA", [&] { return m.make<CNOLDsgnFPGA>(); }, true, false},
        {"FPGA definition", [&] { return m.make<CNOLDsgnFPGADef>(); }, true, false},
        {"FUB", [&] { return m.make<CNOLDsgnFub>(); }, true, false},
        {"FUB definition", [&] { return m.make<CNOLDsgnFubDef>(); }, true, false},
        {"symbol", [&] { return m.make<CNOLDsgnSymbol>(); }, true, false},
        {"symbol definition", [&] { return m.make<CNOLDsgnSymbolDef>(); }, true, false},
        {"block", [&] { return m.make<CNOLDsgnBlock>(); }, false, true},
        {"net", [&] { return m.make<CNOLDsgnNet>(); }, false, false},
        {"group", [&] { return m.make<CNOLDsgnGroup>(); }, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CNOLDsgnObj* owner = c.make();
        CNOLDsgnPin* pin = m.make<CNOLDsgnPin>();
        CNOLDsgnPort* port = m.make<CNOLDsgnPort>();
        for (CNOLDsgnSlot* slot : {static_cast<CNOLDsgnSlot*>(pin), static_cast<CNOLDsgnSlot*>(port)}) {
            const bool takes = slot == pin ? c.pinTakes : c.portTakes;
            // Each slot first gets a valid owner, a component for the pin and a block for the
            // port, so a refused change can be checked against the parent it already had.
            CNOLDsgnObj* before = m.make<CNOLDsgnBlock>();
            if (slot == pin)
                pin->setParent(m.make<CNOLDsgnComp>());
            else
                port->setParent(before);
            CNOLDsgnObj* kept = slot->getParent();
            // With the edit state cleared, an accepted owner shows EDIT_MODIFIED and a refused one
            // must leave EDIT_NONE.
            slot->setStateEditNone();
            if (takes) {
                slot->setParent(owner);
                EXPECT_EQ(slot->getParent(), owner);
                EXPECT_EQ(slot->getStateEdit(), CNOLDsgnObj::EDIT_MODIFIED);
            } else {
                // A refused owner raises code 102 with the owner message, the slot kind's label as
                // detail and an empty record path. The old parent and the edit state stay as they
                // were.
                const CNOLDataLayerError error = errorOf([&] { slot->setParent(owner); });
                EXPECT_EQ(error.getCode(), 102);
                EXPECT_EQ(error.getMessage(), MSG_CANNOT_SET_OWNER_FOR_OBJECT);
                EXPECT_EQ(error.getDetail(), slot == pin ? LBL_PIN : LBL_PORT);
                EXPECT_TRUE(error.getPath().second.IsEmpty());
                EXPECT_EQ(error.getSeverity(), SEVERITY_ERROR);
                EXPECT_EQ(slot->getParent(), kept);
                EXPECT_EQ(slot->getStateEdit(), CNOLDsgnObj::EDIT_NONE);
            }
        }
    }
}

TEST(SlotConnections, EachSlotTakesItsOwnKindsAndRefusesTheRestUntouched) {
    struct Case {
        const char* name;
        bool port;
        std::function<CNOLDsgnObj*(MemoryModel&)> make;
        bool taken;
        bool takesEditorType; // the connected object takes the slot's editor type
    };
    // takesEditorType is true only when a pin takes an attribute: the attribute adopts the pin's
    // editor type. An attribute on a port keeps EDITOR_TABLE.
    const Case cases[] = {
        {"pin takes an attribute", false, [](MemoryModel& m) { return m.make<CNOLDsgnAttr>(); }, true, true},
        {"pin refuses a group", false, [](MemoryModel& m) { return m.make<CNOLDsgnGroup>(); }, false, false},
        {"pin refuses a port", false, [](MemoryModel& m) { return m.make<CNOLDsgnPort>(); }, false, false},
        {"port takes a group", true, [](MemoryModel& m) { return m.make<CNOLDsgnGroup>(); }, true, false},
        {"port takes an attribute", true, [](MemoryModel& m) { return m.make<CNOLDsgnAttr>(); }, true, false},
        {"port refuses a pin", true, [](MemoryModel& m) { return m.make<CNOLDsgnPin>(); }, false, false},
        {"port refuses a block", true, [](MemoryModel& m) { return m.make<CNOLDsgnBlock>(); }, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryModel m;
        CNOLDsgnSlot* slot = c.port ? static_cast<CNOLDsgnSlot*>(m.make<CNOLDsgnPort>())
                                    : static_cast<CNOLDsgnSlot*>(m.make<CNOLDsgnPin>());
        // READ_ONLY is set on the slot so that an object adopting the slot's editor type stands
        // out from its EDITOR_TABLE default.
        slot->setAsAlterableBy(CNOLDsgnObj::EDITOR_READ_ONLY);
        slot->setStateEditNone();
        CNOLDsgnObj* other = c.make(m);
        if (c.taken) {
            slot->connectObj(other);
            EXPECT_TRUE(slot->isConnect(other->getUID()));
            // Counting by the connected object's own type finds exactly one connection.
            EXPECT_EQ(slot->getCountConnect(other->getUID().getType()), 1u);
            EXPECT_EQ(slot->getStateEdit(), CNOLDsgnObj::EDIT_MODIFIED);
            EXPECT_EQ(other->isAlterableBy(),
                      c.takesEditorType ? CNOLDsgnObj::EDITOR_READ_ONLY : CNOLDsgnObj::EDITOR_TABLE);
            slot->disconnectObj(other);
            EXPECT_FALSE(slot->isConnect(other->getUID()));
            EXPECT_EQ(slot->getCountConnect(noneObjectType), 0u);
        } else {
            // A refused kind raises code 102 with MSG_CANNOT_CONNECT and the slot's label as
            // detail. The slot, its edit state and the other object's editor type all stay
            // unchanged.
            const CNOLDataLayerError error = errorOf([&] { slot->connectObj(other); });
            EXPECT_EQ(error.getCode(), 102);
            EXPECT_EQ(error.getMessage(), MSG_CANNOT_CONNECT);
            EXPECT_EQ(error.getDetail(), c.port ? LBL_PORT : LBL_PIN);
            EXPECT_FALSE(slot->isConnect(other->getUID()));
            EXPECT_EQ(other->isAlterableBy(), CNOLDsgnObj::EDITOR_TABLE) << "a refused connection changes nothing";
            EXPECT_EQ(slot->getStateEdit(), CNOLDsgnObj::EDIT_NONE);
        }
    }
}

TEST(SlotConnections, AlreadyConnectedOrNotConnectedChangesNothing) {
    MemoryModel m;
    CNOLDsgnPin* pin = m.make<CNOLDsgnPin>();
    CNOLDsgnNet* net = m.make<CNOLDsgnNet>();
    SignalFixture::link(net, pin);
    pin->setStateEditNone();
    // Connecting a net that is already on the pin must not take a second bit. Otherwise the
    // current width would drop from 0 to −1 and the pin would be marked modified.
    pin->connectObj(net);
    EXPECT_EQ(pin->getCurrentWidth(), 0);
    EXPECT_EQ(pin->getStateEdit(), CNOLDsgnObj::EDIT_NONE);
    CNOLDsgnNet* stranger = m.make<CNOLDsgnNet>();
    // Disconnecting a net that was never connected likewise leaves the free bits and the edit
    // state alone.
    pin->disconnectObj(stranger);
    EXPECT_EQ(pin->getCurrentWidth(), 0);
    EXPECT_EQ(pin->getStateEdit(), CNOLDsgnObj::EDIT_NONE);
}

// ---- database writes of pins and ports -----------------------------------------------------------------------

TEST(SlotDatabase, PinAnswersThePositionOfTheNetAmongItsNets) {
    SignalFixture f;
    // The third argument is the width: a pin of three bits, one for each net linked below.
    CNOLDsgnPin* pin = f.makePin(f.pinA, "A", 3);
    CNOLDsgnNet* n1 = f.makeNet(f.n1, "N1");
    CNOLDsgnNet* n2 = f.makeNet(f.n2, "N2");
    CNOLDsgnNet* n3 = f.makeNet(f.n3, "N3");
    CNOLDsgnNet* d0 = f.makeNet(f.d0, "D0");
    {
        // Linking under write-through writes each connection to the pin's record, which lists the
        // nets in link order N1, N2, N3.
        const CNOLSrcUpdateGuard writing(true);
        for (CNOLDsgnNet* net : {n1, n2, n3})
            SignalFixture::link(pin, net);
    }
    ASSERT_EQ(f.hostNetsOfPin(f.pinA), (std::vector<Quarry::Index>{f.n1, f.n2, f.n3}));

    // A net's bit is its position in the record's list: N1 0, N2 1, N3 2. D0 is not on the pin and
    // gets −2.
    const std::pair<const CNOLDsgnNet*, int> cases[] = {{n1, 0}, {n2, 1}, {n3, 2}, {d0, -2}};
    for (const auto& [net, expected] : cases) {
        // The preset 99 shows that getBit4Signal writes its output in every case, including when
        // the net is absent.
        int bit = 99;
        {
            const CNOLSrcUpdateGuard writing(true);
            pin->getBit4Signal(*net, bit);
        }
        EXPECT_EQ(bit, expected) << net->getName();
        int memoryOnly = 99;
        // Without the guard no record is read, so even connected nets answer −2.
        pin->getBit4Signal(*net, memoryOnly);
        EXPECT_EQ(memoryOnly, -2) << "write-through off reads nothing";
    }

    // A pin record that cannot be read is an error, not "not connected".
    Quarry::ScopedFaults faults;
    // FailNext makes only the next call of that name fail. The failed list read raises code 202
    // with "A" added to the pin label, rather than answering −2.
    Quarry::Faults::FailNext("IPin::GetListNetsConnected");
    const CNOLSrcUpdateGuard writing(true);
    int bit = 99;
    const CNOLDataLayerError error = errorOf([&] { pin->getBit4Signal(*n2, bit); });
    EXPECT_EQ(error.getCode(), 202);
    EXPECT_EQ(error.getMessage(), MSG_CANNOT_SET_OBJECT_TYPE);
    EXPECT_EQ(error.getDetail(), std::string(LBL_PIN) + "A");
}

// The bit a pin gives a net agrees with the net's position in the record's list, whether the pin holds one net or
// several, on one bit or many, and for a net or bus it does not hold.
TEST(SlotDatabase, PinBitAgreesWithTheRecordForEveryConnection) {
    struct Case {
        const char* name;
        int width;
        int nets; // linked in the order N1, N2, N3, or the reverse
        bool reversed;
        bool bus;
    };
    // Cases vary width, net count, link order and an extra bus. The last case has no nets at all,
    // so every net must answer −2.
    const Case cases[] = {
        {"one bit, one net", 1, 1, false, false},  {"one bit, one net and a bus", 1, 1, false, true},
        {"one bit, two nets", 1, 2, false, false}, {"one bit, two nets linked last first", 1, 2, true, false},
        {"wide, one net", 4, 1, false, false},     {"wide, three nets linked last first", 4, 3, true, false},
        {"one bit, nothing", 1, 0, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SignalFixture f;
        CNOLDsgnPin* pin = f.makePin(f.pinA, "A", c.width);
        const std::vector<std::pair<CNOLDsgnNet*, Quarry::Index>> nets = {
            {f.makeNet(f.n1, "N1"), f.n1}, {f.makeNet(f.n2, "N2"), f.n2}, {f.makeNet(f.n3, "N3"), f.n3}};
        CNOLDsgnBus* bus = f.makeBus(f.busD, "D[3:0]");
        // The guard covers the whole case, so links are written and getBit4Signal reads the
        // record.
        const CNOLSrcUpdateGuard writing(true);
        for (int n = 0; n < c.nets; ++n)
            SignalFixture::link(pin, nets[c.reversed ? c.nets - 1 - n : n].first);
        if (c.bus) {
            // The bus gets its member nets before the pin is linked to it. The record keeps the
            // bus in a separate list, so the net list still holds only c.nets entries.
            for (CNOLDsgnNet* member : f.makeMembers())
                SignalFixture::link(bus, member);
            SignalFixture::link(pin, bus);
            ASSERT_EQ(f.hostBusesOfPin(f.pinA), std::vector<Quarry::Index>{f.busD});
        }
        const std::vector<Quarry::Index> listed = f.hostNetsOfPin(f.pinA);
        ASSERT_EQ(listed.size(), static_cast<std::size_t>(c.nets));
        // The expected bit comes from each net's position in the list read back from the record,
        // not from the order of linking, so the check holds whichever order the pin stores.
        for (const auto& [net, index] : nets) {
            const auto at = std::find(listed.begin(), listed.end(), index);
            int bit = 99;
            pin->getBit4Signal(*net, bit);
            EXPECT_EQ(bit, at == listed.end() ? -2 : static_cast<int>(at - listed.begin())) << net->getName();
        }
        int busBit = 99;
        // A bus has no place in the net list, so it gets −2 even though the pin holds it.
        pin->getBit4Signal(*bus, busBit);
        EXPECT_EQ(busBit, -2) << "the list holds no bus";
    }
}

TEST(SlotDatabase, PortAnswersNoBitForAnyNet) {
    SignalFixture f;
    CNOLDsgnPort* port = f.makePort(f.in, "IN");
    CNOLDsgnNet* n1 = f.makeNet(f.n1, "N1");
    const CNOLSrcUpdateGuard writing(true);
    SignalFixture::link(port, n1);
    ASSERT_EQ(f.hostNetsOfPort(f.in), std::vector<Quarry::Index>{f.n1});
    // A port answers −2 with write-through on and off, although N1 is in its record.
    for (const bool on : {true, false}) {
        const CNOLSrcUpdateGuard switched(on);
        int bit = 99;
        port->getBit4Signal(*n1, bit);
        EXPECT_EQ(bit, -2);
    }
}

TEST(SlotDatabase, SlotBitNumberPlacesOnlyTheNextNet) {
    SignalFixture f;
    CNOLDsgnPin* pin = f.makePin(f.pinA, "A", 4);
    CNOLDsgnPort* port = f.makePort(f.out, "OUT", 4);
    std::vector<CNOLDsgnNet*> nets = {f.makeNet(f.n1, "N1"), f.makeNet(f.n2, "N2"), f.makeNet(f.n3, "N3"),
                                      f.makeNet(f.d0, "D0")};
    const CNOLSrcUpdateGuard writing(true);
    SignalFixture::link(pin, nets[0]);
    SignalFixture::link(pin, nets[1]);
    SignalFixture::link(port, nets[0]);
    SignalFixture::link(port, nets[1]);

    // A bit number of 0 asks for the next linked net to go at position 0. The pin puts N3 first,
    // giving N3, N1, N2, and both slots then drop the number back to −2.
    pin->setSlotBitNum(0);
    port->setSlotBitNum(0);
    SignalFixture::link(pin, nets[2]);
    SignalFixture::link(port, nets[2]);
    EXPECT_EQ(pin->getSlotBitNum(), -2);
    EXPECT_EQ(port->getSlotBitNum(), -2);
    EXPECT_EQ(f.hostNetsOfPin(f.pinA), (std::vector<Quarry::Index>{f.n3, f.n1, f.n2}));
    // A port ignores the bit number and appends N3 after N1 and N2.
    EXPECT_EQ(f.hostNetsOfPort(f.out), (std::vector<Quarry::Index>{f.n1, f.n2, f.n3})) << "a port always appends";

    // With the number reset, D0 is appended to the pin's list at the end.
    SignalFixture::link(pin, nets[3]);
    EXPECT_EQ(f.hostNetsOfPin(f.pinA), (std::vector<Quarry::Index>{f.n3, f.n1, f.n2, f.d0}));
    // A disconnection leaves the number as it is.
    pin->setSlotBitNum(1);
    SignalFixture::unlink(pin, nets[3]);
    // After the disconnection the bit number still reads 1, as the comment above states.
    EXPECT_EQ(pin->getSlotBitNum(), 1);
}

TEST(SlotDatabase, DirectionIsWrittenBeforeItIsStored) {
    for (const bool port : {false, true}) {
        SCOPED_TRACE(port ? "port" : "pin");
        SignalFixture f;
        CNOLDsgnSlot* slot = port ? static_cast<CNOLDsgnSlot*>(f.makePort(f.out, "OUT"))
                                  : static_cast<CNOLDsgnSlot*>(f.makePin(f.pinA, "A"));
        const Quarry::Index index = port ? f.out : f.pinA;
        auto hostType = [&] { return port ? f.hostPortType(index) : f.hostPinType(index); };
        // The record's type is read first so the memory-only change can be checked against it.
        const Quarry::EPinType before = hostType();

        // Memory only.
        slot->setTypeSlot(CNOLDsgnSlot::SLOT_POWER);
        EXPECT_EQ(typeOf(*slot), CNOLDsgnSlot::SLOT_POWER);
        EXPECT_EQ(hostType(), before);

        const CNOLSrcUpdateGuard writing(true);
        // Under write-through, SLOT_GROUND reaches the record as ePinGround.
        slot->setTypeSlot(CNOLDsgnSlot::SLOT_GROUND);
        EXPECT_EQ(typeOf(*slot), CNOLDsgnSlot::SLOT_GROUND);
        EXPECT_EQ(hostType(), Quarry::ePinGround);

        // A refused write keeps the stored direction too.
        Quarry::ScopedFaults faults;
        // The set-type call fails once. The error has code 208, the slot label plus its name as
        // detail and the record index as path. Memory keeps SLOT_GROUND and the edit state stays
        // EDIT_NONE, so the refused write changed nothing.
        Quarry::Faults::FailNext(port ? "IPort::SetType" : "IPin::SetType");
        slot->setStateEditNone();
        const CNOLDataLayerError refused = errorOf([&] { slot->setTypeSlot(CNOLDsgnSlot::SLOT_ANALOG); });
        EXPECT_EQ(refused.getCode(), 208);
        EXPECT_EQ(refused.getMessage(), MSG_CANNOT_SET_OBJECT_TYPE);
        EXPECT_EQ(refused.getDetail(), std::string(port ? LBL_PORT : LBL_PIN) + (port ? "OUT" : "A"));
        EXPECT_EQ(refused.getPath().second, Quarry::ListT<Quarry::Index>{index});
        EXPECT_EQ(typeOf(*slot), CNOLDsgnSlot::SLOT_GROUND);
        EXPECT_EQ(hostType(), Quarry::ePinGround);
        EXPECT_EQ(slot->getStateEdit(), CNOLDsgnObj::EDIT_NONE);

        // Only 1 to 13 are directions: the end marker and 0 are refused before any write.
        for (const int invalid : {0, 14}) {
            // 0 and 14 raise code 208 as well, and the stored direction remains SLOT_GROUND.
            const CNOLDataLayerError error =
                errorOf([&] { slot->setTypeSlot(static_cast<CNOLDsgnSlot::enumSlotType>(invalid)); });
            EXPECT_EQ(error.getCode(), 208) << invalid;
            EXPECT_EQ(typeOf(*slot), CNOLDsgnSlot::SLOT_GROUND);
        }
    }
}

TEST(SlotDatabase, NetAndBusConnectionsOfSlotsAreWrittenOnlyWithWriteThroughOn) {
    struct Case {
        bool port;
        bool writeThrough;
    };
    // Each slot kind runs with write-through on and off, four cases in all.
    for (const Case c : {Case{false, true}, Case{false, false}, Case{true, true}, Case{true, false}}) {
        SCOPED_TRACE(std::string(c.port ? "port" : "pin") + (c.writeThrough ? ", writing" : ", memory only"));
        SignalFixture f;
        const Quarry::Index index = c.port ? f.out : f.pinA;
        CNOLDsgnSlot* slot = c.port ? static_cast<CNOLDsgnSlot*>(f.makePort(index, "OUT"))
                                    : static_cast<CNOLDsgnSlot*>(f.makePin(index, "A"));
        CNOLDsgnNet* net = f.makeNet(f.n1, "N1");
        auto hostNets = [&] { return c.port ? f.hostNetsOfPort(index) : f.hostNetsOfPin(index); };
        const CNOLSrcUpdateGuard switched(c.writeThrough);
        // Each side is connected explicitly. Only the slot's connection reaches the record, and
        // only while write-through is on; otherwise the record's list stays empty.
        slot->connectObj(net);
        net->connectObj(slot);
        EXPECT_EQ(hostNets(), c.writeThrough ? std::vector<Quarry::Index>{f.n1} : std::vector<Quarry::Index>{});
        EXPECT_TRUE(slot->isConnect(net->getUID()));
        EXPECT_TRUE(net->isConnect(slot->getUID()));
        slot->disconnectObj(net);
        net->disconnectObj(slot);
        // After disconnecting, the record lists no nets in any case, including those where the
        // connection was written.
        EXPECT_EQ(hostNets(), std::vector<Quarry::Index>{});
        EXPECT_FALSE(slot->isConnect(net->getUID()));
        // The guard is still in scope, so the switch reads the case's value: connecting and
        // disconnecting leave it as set.
        EXPECT_EQ(CNOLDsgnSrcObj::getSrcUpdate(), c.writeThrough);
    }
}

TEST(SlotDatabase, RefusedConnectionLeavesTheSlotAsItWas) {
    // Each run fails a different call, every time it is called: the pin's connect, the record
    // lock, or the net record read.
    const char* calls[] = {"IPin::Connect", "LockerT::Lock", "IUIDManager::GetNet"};
    for (const char* call : calls) {
        SCOPED_TRACE(call);
        SignalFixture f;
        CNOLDsgnPin* pin = f.makePin(f.pinA, "A");
        CNOLDsgnNet* net = f.makeNet(f.n1, "D0");
        // DRAWN on the pin would show on the net if the net took the pin's editor type. The net
        // must keep EDITOR_TABLE.
        pin->setAsAlterableBy(CNOLDsgnObj::EDITOR_DRAWN);
        Quarry::ScopedFaults faults;
        Quarry::Faults::FailAlways(call);
        const CNOLSrcUpdateGuard writing(true);
        const CNOLDataLayerError error = errorOf([&] { pin->connectObj(net); });
        // A failed connect gives code 333, and a failed lock or read gives 202. The message adds
        // "Net" and the net's name, and the path holds the pin's record.
        EXPECT_EQ(error.getCode(), std::string(call) == "IPin::Connect" ? 333 : 202);
        EXPECT_EQ(error.getMessage(), std::string(MSG_CANNOT_CONNECT) + "NetD0");
        EXPECT_EQ(error.getDetail(), std::string(LBL_PIN) + "A");
        EXPECT_EQ(error.getPath().second, Quarry::ListT<Quarry::Index>{f.pinA});
        EXPECT_FALSE(pin->isConnect(net->getUID()));
        // A current width of 1 shows the pin's single bit is still free.
        EXPECT_EQ(pin->getCurrentWidth(), 1);
        EXPECT_EQ(net->isAlterableBy(), CNOLDsgnObj::EDITOR_TABLE);
        EXPECT_EQ(pin->getStateEdit(), CNOLDsgnObj::EDIT_NONE);
        // Faults are cleared before the fixture reads the record, so its own read is not refused.
        // The read shows that nothing was written.
        Quarry::Faults::ClearAll();
        EXPECT_EQ(f.hostNetsOfPin(f.pinA), std::vector<Quarry::Index>{});
    }
}

TEST(SlotDatabase, PinRenameRefusedByTheDatabaseKeepsTheName) {
    SignalFixture f;
    CNOLDsgnPin* pin = f.makePin(f.pinA, "A1");
    const CNOLSrcUpdateGuard writing(true);
    {
        Quarry::ScopedFaults faults;
        Quarry::Faults::FailNext("IPin::SetName");
        // The refused record name raises code 205 with the old name in the detail. The model keeps
        // "A1", so the record is written before the name changes in memory.
        const CNOLDataLayerError error = errorOf([&] { pin->setName("A2"); });
        EXPECT_EQ(error.getCode(), 205);
        EXPECT_EQ(error.getMessage(), MSG_CANNOT_RENAME_OBJECT);
        EXPECT_EQ(error.getDetail(), std::string(LBL_PIN) + "A1");
        EXPECT_EQ(pin->getName(), "A1");
    }
    // Once the fault scope ends, the rename reaches both the model and the record.
    pin->setName("A2");
    EXPECT_EQ(pin->getName(), "A2");
    EXPECT_EQ(f.hostPinName(f.pinA), "A2");
}

TEST(SlotDatabase, PortRenameTakesALockOfItsOwn) {
    SignalFixture f;
    CNOLDsgnPort* port = f.makePort(f.in, "IN");
    const CNOLSrcUpdateGuard writing(true);
    struct Case {
        const char* name;
        std::function<void(Quarry::ScopedFaults&, OtherClient&)> arrange;
        int code;
    };
    // The lock failing or being held elsewhere gives 203, the record read failing gives 202, and
    // the name write failing gives 205. In each case both the model and the record keep "IN".
    const Case cases[] = {
        {"lock refused", [](Quarry::ScopedFaults&, OtherClient&) { Quarry::Faults::FailNext("LockerT::Lock"); }, 203},
        {"held by another client", [&](Quarry::ScopedFaults&, OtherClient& other) { ASSERT_TRUE(other.hold(f.in)); },
         203},
        {"record not read",
         [](Quarry::ScopedFaults&, OtherClient&) { Quarry::Faults::FailNext("IUIDManager::GetPort"); }, 202},
        {"name refused", [](Quarry::ScopedFaults&, OtherClient&) { Quarry::Faults::FailNext("IPort::SetName"); }, 205},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Quarry::ScopedFaults faults;
        // Each case gets its own second client, and the arrange step sets up its single failure.
        OtherClient other(f);
        c.arrange(faults, other);
        const CNOLDataLayerError error = errorOf([&] { port->setName("DATA_IN"); });
        EXPECT_EQ(error.getCode(), c.code);
        EXPECT_EQ(error.getMessage(), MSG_CANNOT_RENAME_OBJECT);
        EXPECT_EQ(error.getDetail(), std::string(LBL_PORT) + "IN");
        EXPECT_EQ(port->getName(), "IN");
        EXPECT_EQ(f.hostPortName(f.in), "IN");
    }

    // The lock lives only for the rename: another client can take the record right after.
    port->setName("DATA_IN");
    EXPECT_EQ(port->getName(), "DATA_IN");
    EXPECT_EQ(f.hostPortName(f.in), "DATA_IN");
    OtherClient other(f);
    // Another client can hold the record right after a successful rename, so the rename gave back
    // its lock.
    EXPECT_TRUE(other.hold(f.in));
}

// ---- locks ---------------------------------------------------------------------------------------------------

TEST(SignalLocks, RefusedLockLeavesNoLockMark) {
    struct Case {
        const char* kind;
        std::function<CNOLDsgnSrcObj*(SignalFixture&)> make;
        std::function<Quarry::Index(SignalFixture&)> record;
        const char* readCall;
    };
    // Nets, buses, pins and ports run the same checks, each with its own record and record-read
    // call.
    const Case cases[] = {
        {"Net", [](SignalFixture& f) { return f.makeNet(f.n1, "N1"); }, [](SignalFixture& f) { return f.n1; },
         "IUIDManager::GetNet"},
        {"Bus", [](SignalFixture& f) { return f.makeBus(f.busD, "D[3:0]"); }, [](SignalFixture& f) { return f.busD; },
         "IUIDManager::GetBus"},
        {"Pin", [](SignalFixture& f) { return f.makePin(f.pinA, "A"); }, [](SignalFixture& f) { return f.pinA; },
         "IUIDManager::GetPin"},
        {"Port", [](SignalFixture& f) { return f.makePort(f.in, "IN"); }, [](SignalFixture& f) { return f.in; },
         "IUIDManager::GetPort"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        SignalFixture f;
        CNOLDsgnSrcObj* object = c.make(f);
        const Quarry::Index index = c.record(f);
        const CNOLSrcUpdateGuard writing(true);
        {
            OtherClient other(f);
            // Another client holds the record, so this client's lock raises code 203. The message
            // adds the name and kind, the detail is empty and the path is the record. No lock mark
            // is set.
            ASSERT_TRUE(other.hold(index));
            const CNOLDataLayerError error = errorOf([&] { object->Lock(CNOLDsgnObj::LOCK_THIS_CLIENT); });
            EXPECT_EQ(error.getCode(), 203);
            EXPECT_EQ(error.getMessage(), std::string(MSG_OBJECT_CANNOT_BE_CREATED) + object->getName() + " " + c.kind);
            EXPECT_EQ(error.getDetail(), "");
            EXPECT_EQ(error.getPath().second, Quarry::ListT<Quarry::Index>{index});
            EXPECT_EQ(object->isLocked(), CNOLDsgnObj::LOCK_NONE);
        }
        {
            Quarry::ScopedFaults faults;
            // A failed record read raises 202 with the read message, and again leaves no lock
            // mark.
            Quarry::Faults::FailNext(c.readCall);
            const CNOLDataLayerError error = errorOf([&] { object->Lock(CNOLDsgnObj::LOCK_THIS_CLIENT); });
            EXPECT_EQ(error.getCode(), 202);
            EXPECT_EQ(error.getMessage(),
                      std::string(MSG_CANNOT_READ_OBJECTS_FROM_QUARRY_UID_MANAGER) + object->getName() + " " + c.kind);
            EXPECT_EQ(object->isLocked(), CNOLDsgnObj::LOCK_NONE);
        }
    }
}

TEST(SignalLocks, RecordStaysLockedUntilAnUnlockWithWriteThroughOn) {
    SignalFixture f;
    CNOLDsgnSrcObj* objects[] = {f.makeNet(f.n1, "N1"), f.makeBus(f.busD, "D[3:0]"), f.makePin(f.pinA, "A"),
                                 f.makePort(f.in, "IN")};
    const Quarry::Index records[] = {f.n1, f.busD, f.pinA, f.in};
    for (std::size_t i = 0; i < std::size(objects); ++i) {
        SCOPED_TRACE(getDsgnObjTypeName(objects[i]));
        CNOLDsgnSrcObj* object = objects[i];
        {
            // Memory only: no record lock.
            object->Lock(CNOLDsgnObj::LOCK_THIS_CLIENT);
            EXPECT_EQ(object->isLocked(), CNOLDsgnObj::LOCK_THIS_CLIENT);
            OtherClient other(f);
            EXPECT_TRUE(other.hold(records[i]));
            other.release();
            object->Unlock(CNOLDsgnObj::LOCK_THIS_CLIENT);
        }
        {
            const CNOLSrcUpdateGuard writing(true);
            // The record lock taken here outlives the guard's scope: another client cannot hold
            // the record afterwards.
            object->Lock(CNOLDsgnObj::LOCK_THIS_CLIENT);
        }
        OtherClient other(f);
        EXPECT_FALSE(other.hold(records[i]));
        // An unlock with write-through off keeps the record locked.
        object->Unlock(CNOLDsgnObj::LOCK_THIS_CLIENT);
        EXPECT_EQ(object->isLocked(), CNOLDsgnObj::LOCK_NONE);
        EXPECT_FALSE(other.hold(records[i]));
        {
            // Locking and then unlocking with write-through on releases the record, so the other
            // client can take it.
            const CNOLSrcUpdateGuard writing(true);
            object->Lock(CNOLDsgnObj::LOCK_THIS_CLIENT);
            object->Unlock(CNOLDsgnObj::LOCK_THIS_CLIENT);
        }
        EXPECT_TRUE(other.hold(records[i]));
    }
}

TEST(SignalLocks, AnotherClientsLockIsAMarkInMemoryOnly) {
    SignalFixture f;
    CNOLDsgnNet* net = f.makeNet(f.n1, "N1");
    OtherClient other(f);
    ASSERT_TRUE(other.hold(f.n1));
    const CNOLSrcUpdateGuard writing(true);
    // LOCK_OTHER_CLIENT only sets the mark in memory, for a record another client already holds.
    net->Lock(CNOLDsgnObj::LOCK_OTHER_CLIENT);
    EXPECT_EQ(net->isLocked(), CNOLDsgnObj::LOCK_OTHER_CLIENT);
    // This client's lock does not take the record over.
    net->Lock(CNOLDsgnObj::LOCK_THIS_CLIENT);
    EXPECT_EQ(net->isLocked(), CNOLDsgnObj::LOCK_OTHER_CLIENT);
    net->Unlock(CNOLDsgnObj::LOCK_OTHER_CLIENT);
    EXPECT_EQ(net->isLocked(), CNOLDsgnObj::LOCK_NONE);
}

// ---- data provider helpers -----------------------------------------------------------------------------------

TEST(SlotLoading, LoadedNetsOfTheRecordAreConnectedBothWays) {
    SignalFixture f;
    CNOLDsgnPin* pin = f.makePin(f.pinA, "A", 2);
    CNOLDsgnNet* n1 = f.makeNet(f.n1, "N1");
    // The database lists N1 and N2 for the pin; only N1 is in the model.
    f.hostConnect(f.pinA, f.n1);
    f.hostConnect(f.pinA, f.n2);
    ASSERT_EQ(f.hostNetsOfPin(f.pinA), (std::vector<Quarry::Index>{f.n1, f.n2}));

    // The pin record's net iterator is read the way a loader would read it.
    Quarry::IUIDManager manager;
    f.hostSnapshot()->GetUIDManager(manager);
    Quarry::ContainerT<const Quarry::IPin> record;
    ASSERT_TRUE(manager.GetPin(record, f.pinA).IsOk());
    Quarry::IteratorT<const Quarry::INet> nets;
    ASSERT_TRUE(record->GetIterNetsConnected(nets).IsOk());

    // Only N1, which exists in the model, is connected, and it is connected on both sides. N2 is
    // skipped. The current width falls from 2 to 1, and the record is not written.
    connectNetsOfSlot(&f.data, nets, pin);
    EXPECT_TRUE(pin->isConnect(n1->getUID()));
    EXPECT_TRUE(n1->isConnect(pin->getUID()));
    EXPECT_EQ(pin->getCountConnect(CNOLDsgnNet::isType), 1u);
    EXPECT_EQ(pin->getCurrentWidth(), 1);
    EXPECT_EQ(f.hostNetsOfPin(f.pinA), (std::vector<Quarry::Index>{f.n1, f.n2})) << "loading writes nothing";

    // Entries that are gone or empty are skipped.
    connectNetsOfSlot(&f.data, Quarry::IteratorT<const Quarry::INet>(), pin);
    // An empty iterator adds nothing, so the pin still holds one net.
    EXPECT_EQ(pin->getCountConnect(CNOLDsgnNet::isType), 1u);
}

TEST(SlotLoading, BusIsConnectedOnlyWithAllItsMemberNets) {
    // The bus is linked to three or to four of its member nets before loading.
    for (const int loadedMembers : {3, 4}) {
        SCOPED_TRACE(loadedMembers);
        SignalFixture f;
        CNOLDsgnBus* bus = f.makeBus(f.busD, "D[3:0]");
        std::vector<CNOLDsgnNet*> members = f.makeMembers();
        for (int i = 0; i < loadedMembers; ++i)
            SignalFixture::link(bus, members[static_cast<std::size_t>(i)]);
        CNOLDsgnPort* port = f.makePort(f.out, "OUT", 4);

        f.hostConnect(f.out, f.busD);
        Quarry::IUIDManager manager;
        f.hostSnapshot()->GetUIDManager(manager);
        Quarry::ContainerT<const Quarry::IPort> record;
        ASSERT_TRUE(manager.GetPort(record, f.out).IsOk());
        Quarry::IteratorT<const Quarry::IBus> buses;
        ASSERT_TRUE(record->GetIterBusesConnected(buses).IsOk());
        ASSERT_EQ(buses.GetCount(), 1u);

        // With four members the port gains the bus on both sides plus four net connections. With
        // three it gains neither the bus nor any nets.
        connectBusesOfSlot(&f.data, buses, port);
        const bool connected = loadedMembers == 4;
        EXPECT_EQ(port->isConnect(bus->getUID()), connected);
        EXPECT_EQ(bus->isConnect(port->getUID()), connected);
        EXPECT_EQ(port->getCountConnect(CNOLDsgnNet::isType), connected ? 4u : 0u);
    }
}

} // namespace NOL::TEST::SlotsTest
