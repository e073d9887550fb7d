/*
 * Runs the design records built by the fixture through parameterised tables and single tests. One
 * table row per record kind drives create, rename, empty rename and remove through the same four
 * tests, and one row per slot and signal pair drives connect and disconnect twice each. Every test
 * class makes a fresh in-memory design in SetUp and builds the fixture there, so each test starts
 * from the same records and the same indices in f. Reads go through fresh read containers from the
 * fixture, the snapshot or the UID manager, and writes go through containers from lock.
 * Whole-snapshot comparisons use dump.
 */
#include "tests/platform/quarry/QuarryFixture.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <type_traits>
#include <vector>

namespace NOL::TEST::RecordsTest {

using namespace Quarry;
using namespace QuarryTest;

namespace {

// Each test gets its own host and in-memory design named "records". If CreateQRY fails, QUARRY_OK
// ends SetUp with a fatal failure, so the test body never runs against an empty f.
class Records : public ::testing::Test {
protected:
    void SetUp() override {
        QUARRY_OK(host.CreateQRY(inMemory("records")));
        f = buildFixture(host);
    }
    // Makes a new write container on the snapshot at each call. If the lock is refused, lock
    // throws with the library's message, which fails the test.
    MutableContainerT<ISnapshot> snapW() { return lock(f.snap); }

    QRYPI host;
    Fixture f;
};

// Gives the indices of the nets a pin lists, in the pin's own order. The call's result is not
// checked, so a failing call is not reported here.
ListT<Index> netsOf(const ContainerT<const IPin>& p) {
    ListT<Index> l;
    p->GetListNetsConnected(l);
    return l;
}

// Gives the indices a group holds. As in netsOf, the call's result is not checked.
ListT<Index> members(const ContainerT<const IGroup>& g) {
    ListT<Index> l;
    g->GetListObjects(l);
    return l;
}

// Does a linear search over an index list. Used to show that a removed record has left a
// connection or membership list.
bool contains(const ListT<Index>& l, const Index& i) {
    return std::find(l.begin(), l.end(), i) != l.end();
}

// --- one table row per record kind: create, rename, remove ---

struct KindCase {
    // Becomes the test-name suffix once kindName turns its spaces into underscores, so it must
    // hold only letters, digits and spaces.
    const char* kind;
    std::function<Index(Fixture&)> create;                             // a new record of the kind
    std::function<Result(Fixture&, const Index&, const char*)> rename; // through a write container
    std::function<std::string(Fixture&, const Index&)> name;           // its name or label now
    std::function<Result(Fixture&, const Index&)> remove;              // through its owner
    std::function<bool(Fixture&, const Index&)> valid;                 // a fresh read container is valid
};

// Turns a failed creation into an exception so that a row's create lambda can return a plain
// Index. The throw ends the test with the library's message instead of passing an empty index to
// the later steps.
Index created(const Result& r, const Index& i) {
    if (!r)
        throw std::runtime_error(r.GetMessage());
    return i;
}

// Holds eight rows. Net, bus, port and instance live in TOP and are removed through a lock on TOP.
// Definition, block and group are removed through a lock on the snapshot, and definition pin
// through a lock on RES. Nets, buses, ports, instances and pins are found by index through the UID
// manager; definitions, blocks and groups through the snapshot.
const KindCase kindCases[] = {
    {"net",
     [](Fixture& f) {
         MutableContainerT<INet> n;
         // f.block returns a fresh read container of TOP, and lock turns it into a write container
         // for this one AddNet call; n receives the new net's write container.
         const Result r = lock(f.block("TOP"))->AddNet(n, "NEW", {eNetSignal});
         return created(r, indexOf(n));
     },
     [](Fixture& f, const Index& i, const char* to) {
         ContainerT<const INet> c;
         // The lookup's result is ignored. A failed lookup leaves c empty, and lock then throws,
         // because locking an empty container fails with EmptyContainer (see
         // EmptyContainersAnswerEveryCallWithAFailure).
         f.uid.GetNet(c, i);
         return lock(c)->SetLabel(to);
     },
     [](Fixture& f, const Index& i) {
         ContainerT<const INet> c;
         f.uid.GetNet(c, i);
         String s;
         c->GetLabel(s);
         return s.str();
     },
     [](Fixture& f, const Index& i) { return lock(f.block("TOP"))->RemoveNet(i); },
     [](Fixture& f, const Index& i) {
         ContainerT<const INet> c;
         // The && only calls IsValid when the lookup succeeded, so an index the manager no longer
         // knows counts as not valid.
         return f.uid.GetNet(c, i) && c.IsValid();
     }},
    {"bus",
     [](Fixture& f) {
         MutableContainerT<IBus> b;
         const Result r = lock(f.block("TOP"))->AddBus(b, "NEWBUS");
         return created(r, indexOf(b));
     },
     [](Fixture& f, const Index& i, const char* to) {
         ContainerT<const IBus> c;
         f.uid.GetBus(c, i);
         return lock(c)->SetLabel(to);
     },
     [](Fixture& f, const Index& i) {
         ContainerT<const IBus> c;
         f.uid.GetBus(c, i);
         String s;
         c->GetLabel(s);
         return s.str();
     },
     [](Fixture& f, const Index& i) { return lock(f.block("TOP"))->RemoveBus(i); },
     [](Fixture& f, const Index& i) {
         ContainerT<const IBus> c;
         return f.uid.GetBus(c, i) && c.IsValid();
     }},
    {"port",
     [](Fixture& f) {
         MutableContainerT<IPort> p;
         // Adds a second port to TOP, beside the fixture's input port IN.
         const Result r = lock(f.block("TOP"))->AddPort(p, "OUT", ePinOutput);
         return created(r, indexOf(p));
     },
     [](Fixture& f, const Index& i, const char* to) {
         ContainerT<const IPort> c;
         f.uid.GetPort(c, i);
         return lock(c)->SetName(to);
     },
     [](Fixture& f, const Index& i) {
         ContainerT<const IPort> c;
         f.uid.GetPort(c, i);
         String s;
         c->GetName(s);
         return s.str();
     },
     [](Fixture& f, const Index& i) { return lock(f.block("TOP"))->RemovePort(i); },
     [](Fixture& f, const Index& i) {
         ContainerT<const IPort> c;
         return f.uid.GetPort(c, i) && c.IsValid();
     }},
    {"instance",
     [](Fixture& f) {
         MutableContainerT<IComp> c;
         // Places a new instance labelled R7 in TOP from the definition RES. The index returned is
         // the new instance's, not the definition's.
         const Result r = lock(f.block("TOP"))->AddComp(c, f.comp("RES"), "R7");
         return created(r, indexOf(c));
     },
     [](Fixture& f, const Index& i, const char* to) {
         ContainerT<const IComp> c;
         f.uid.GetComp(c, i);
         return lock(c)->SetLabel(to);
     },
     [](Fixture& f, const Index& i) {
         ContainerT<const IComp> c;
         f.uid.GetComp(c, i);
         String s;
         c->GetLabel(s);
         return s.str();
     },
     [](Fixture& f, const Index& i) { return lock(f.block("TOP"))->RemoveComp(i); },
     [](Fixture& f, const Index& i) {
         ContainerT<const IComp> c;
         return f.uid.GetComp(c, i) && c.IsValid();
     }},
    {"definition",
     [](Fixture& f) {
         MutableContainerT<IComp> d;
         // Uses partition lib and name CAP, a pair no fixture definition has. A repeated pair is
         // refused, as BlockNamesAndDefinitionNamesAreUnique shows.
         const Result r = lock(f.snap)->AddCompDefinition(d, "lib", "CAP", {eCompSymbol});
         return created(r, indexOf(d));
     },
     [](Fixture& f, const Index& i, const char* to) {
         ContainerT<const IComp> c;
         // Definitions are renamed with SetName, while instances above use SetLabel; the name
         // lambda below reads GetName to match.
         f.snap->GetCompDefinition(c, i);
         return lock(c)->SetName(to);
     },
     [](Fixture& f, const Index& i) {
         String s;
         // Uses the returning form of GetCompDefinition. The valid lambda uses the same form and
         // expects an invalid container once the definition is removed.
         f.snap->GetCompDefinition(i)->GetName(s);
         return s.str();
     },
     [](Fixture& f, const Index& i) { return lock(f.snap)->RemoveCompDefinition(i); },
     [](Fixture& f, const Index& i) { return f.snap->GetCompDefinition(i).IsValid(); }},
    {"block",
     [](Fixture& f) {
         MutableContainerT<IBlock> b;
         // EXTRA matches no fixture block; AddBlock refuses a name already in use with
         // DuplicateName.
         const Result r = lock(f.snap)->AddBlock(b, "EXTRA", false);
         return created(r, indexOf(b));
     },
     [](Fixture& f, const Index& i, const char* to) { return lock(f.snap->GetBlock(i))->SetName(to); },
     [](Fixture& f, const Index& i) {
         String s;
         f.snap->GetBlock(i)->GetName(s);
         return s.str();
     },
     [](Fixture& f, const Index& i) { return lock(f.snap)->RemoveBlock(i); },
     [](Fixture& f, const Index& i) { return f.snap->GetBlock(i).IsValid(); }},
    {"group",
     [](Fixture& f) {
         MutableContainerT<IGroup> g;
         // Adds a new user group H owned by nothing, beside the fixture's group G.
         const Result r = lock(f.snap)->AddGroup(g, "H", eGroupUser);
         return created(r, indexOf(g));
     },
     [](Fixture& f, const Index& i, const char* to) { return lock(f.snap->GetGroup(i))->SetName(to); },
     [](Fixture& f, const Index& i) {
         String s;
         f.snap->GetGroup(i)->GetName(s);
         return s.str();
     },
     [](Fixture& f, const Index& i) { return lock(f.snap)->RemoveGroup(i); },
     [](Fixture& f, const Index& i) { return f.snap->GetGroup(i).IsValid(); }},
    {"definition pin",
     [](Fixture& f) {
         MutableContainerT<IPin> p;
         // A pin added to RES also appears on every placed RES instance. Removing it through RES
         // takes those instance pins away again (see DefinitionPinsReachEveryInstance).
         const Result r = lock(f.comp("RES"))->AddPin(p, "C", ePinAnalog);
         return created(r, indexOf(p));
     },
     [](Fixture& f, const Index& i, const char* to) {
         ContainerT<const IPin> c;
         f.uid.GetPin(c, i);
         return lock(c)->SetName(to);
     },
     [](Fixture& f, const Index& i) {
         ContainerT<const IPin> c;
         f.uid.GetPin(c, i);
         String s;
         c->GetName(s);
         return s.str();
     },
     [](Fixture& f, const Index& i) { return lock(f.comp("RES"))->RemovePin(i); },
     [](Fixture& f, const Index& i) {
         ContainerT<const IPin> c;
         return f.uid.GetPin(c, i) && c.IsValid();
     }},
};

// Works like Records but is parameterised by a KindCase, so each row gets its own design and its
// own fixture.
class RecordKinds : public ::testing::TestWithParam<KindCase> {
protected:
    void SetUp() override {
        QUARRY_OK(host.CreateQRY(inMemory("kinds")));
        f = buildFixture(host);
    }
    QRYPI host;
    Fixture f;
};

// gtest parameter names may hold only letters, digits and underscores, so "definition pin" becomes
// "definition_pin".
std::string kindName(const ::testing::TestParamInfo<KindCase>& info) {
    std::string s = info.param.kind;
    std::replace(s.begin(), s.end(), ' ', '_');
    return s;
}

} // namespace

// For every kind, a new record must have a non-empty index, a valid read container and a non-empty
// name or label.
TEST_P(RecordKinds, CreatedRecordIsValidAndNamed) {
    const KindCase& k = GetParam();
    const Index i = k.create(f);
    EXPECT_FALSE(i.IsEmpty());
    ProjectData info;
    // Gives this host's session id, which must appear as the session part of the new record's
    // index.
    QUARRY_OK(host.GetInfoQRY(info));
    EXPECT_EQ(i.GetSessionId(), info.GetSessionID()) << "an index's first word is its creator's session";
    EXPECT_TRUE(k.valid(f, i));
    EXPECT_FALSE(k.name(f, i).empty());
}

TEST_P(RecordKinds, RenameIsReadBack) {
    const KindCase& k = GetParam();
    const Index i = k.create(f);
    QUARRY_OK(k.rename(f, i, "RENAMED"));
    EXPECT_EQ(k.name(f, i), "RENAMED");
}

// A rename to the empty name must fail with BadName and leave the earlier name readable, so a
// refused write has no partial effect.
TEST_P(RecordKinds, RenameToAnEmptyNameIsRefusedAndChangesNothing) {
    const KindCase& k = GetParam();
    const Index i = k.create(f);
    const std::string before = k.name(f, i);
    const Result r = k.rename(f, i, "");
    EXPECT_TRUE(r.Is(eErrorDesign, ErrorCode::BadName)) << r.GetMessage();
    EXPECT_EQ(k.name(f, i), before);
}

// anyComp is taken before the removal so the test can show that removing one record leaves
// unrelated read containers valid. A second removal of the same index must fail in the design
// category rather than succeed quietly.
TEST_P(RecordKinds, RemovedRecordTurnsInvalidAndOldHandlesFail) {
    const KindCase& k = GetParam();
    const Index i = k.create(f);
    ContainerT<const IComp> anyComp = f.comp("TOP/R1");
    QUARRY_OK(k.remove(f, i));
    EXPECT_FALSE(k.valid(f, i));
    EXPECT_TRUE(anyComp.IsValid());
    const Result again = k.remove(f, i);
    EXPECT_FALSE(again) << "removing twice";
    EXPECT_EQ(again.GetCategory(), eErrorDesign);
}

// Each row gives names such as EveryKind/RecordKinds.RenameIsReadBack/definition_pin.
INSTANTIATE_TEST_SUITE_P(EveryKind, RecordKinds, ::testing::ValuesIn(kindCases), kindName);

// --- connections: one row per (slot, signal, side that writes) ---

namespace {

// name becomes the test-name suffix as it stands, so it must already be a valid gtest name.
struct ConnectCase {
    const char* name;
    const char* slot;   // fixture name of a pin or port
    const char* signal; // fixture name of a net or bus
    bool fromSlotSide;  // IPin::Connect / IPort::Connect rather than INet::Connect
};

// Net pairs run once from each side, while bus pairs run only from the slot side, since write has
// no bus-side call. Every pair must start unconnected in the fixture, which the test asserts
// before its first write.
const ConnectCase connectCases[] = {
    {"pin_net_from_net", "TOP/U1.P3", "TOP/N2", false},
    {"pin_net_from_pin", "TOP/U1.P3", "TOP/N2", true},
    {"port_net_from_net", "TOP/IN", "TOP/N1", false},
    {"port_net_from_port", "TOP/IN", "TOP/N1", true},
    {"pin_bus", "TOP/R1.B", "TOP/D", true},
    {"port_bus", "TOP/IN", "TOP/D", true},
};

class Connections : public ::testing::TestWithParam<ConnectCase> {
protected:
    void SetUp() override {
        QUARRY_OK(host.CreateQRY(inMemory("connections")));
        f = buildFixture(host);
    }
    // Connects or disconnects through write containers of both records, from the side the case names.
    Result write(bool connect) {
        const ConnectCase& c = GetParam();
        // The kind of each side comes from its fixture index's type, so a row does not state it; a
        // name must be a pin or a port, and a net or a bus.
        const bool pin = typeOf(c.slot) == eObjectPin;
        const bool net = typeOf(c.signal) == eObjectNet;
        if (pin) {
            MutableContainerT<IPin> p = lock(f.pin(c.slot));
            if (net) {
                MutableContainerT<INet> n = lock(f.net(c.signal));
                if (c.fromSlotSide)
                    return connect ? p->Connect(*n) : p->Disconnect(*n);
                // With bit -2 the pin is placed after the net's existing connections, as
                // BitIsThePositionOfTheNetAmongThePinsNets shows from the pin's side.
                return connect ? n->Connect(*p, -2) : n->Disconnect(*p);
            }
            MutableContainerT<IBus> b = lock(f.bus(c.signal));
            return connect ? p->Connect(*b) : p->Disconnect(*b);
        }
        MutableContainerT<IPort> p = lock(f.port(c.slot));
        if (net) {
            MutableContainerT<INet> n = lock(f.net(c.signal));
            if (c.fromSlotSide)
                return connect ? p->Connect(*n) : p->Disconnect(*n);
            // The port-side Connect of a net takes no bit argument.
            return connect ? n->Connect(*p) : n->Disconnect(*p);
        }
        MutableContainerT<IBus> b = lock(f.bus(c.signal));
        return connect ? p->Connect(*b) : p->Disconnect(*b);
    }
    // f[name] uses map::at, so a name the fixture lacks throws std::out_of_range and fails the
    // test.
    EObjectType typeOf(const char* name) { return f[name].GetType(); }
    // Collects every net and bus the slot lists and requires the signal to appear exactly once. A
    // duplicate entry after a second Connect therefore counts as not connected, just as a missing
    // one does.
    bool connected() {
        const ConnectCase& c = GetParam();
        const Index signal = f[c.signal];
        std::vector<Index> seen;
        // A generic lambda, because pin and port containers are different types that share the two
        // listing calls.
        const auto collect = [&](auto slot) {
            IteratorT<const INet> nets;
            IteratorT<const IBus> buses;
            slot->GetIterNetsConnected(nets);
            slot->GetIterBusesConnected(buses);
            for (auto n : nets)
                seen.push_back(indexOf(n));
            for (auto b : buses)
                seen.push_back(indexOf(b));
        };
        if (typeOf(c.slot) == eObjectPin)
            collect(f.pin(c.slot));
        else
            collect(f.port(c.slot));
        return std::count(seen.begin(), seen.end(), signal) == 1;
    }
    QRYPI host;
    Fixture f;
};

} // namespace

// After each write the dump is saved and compared with the dump after the same write again. A
// repeated Connect or Disconnect must therefore change no record at all, not only the connection
// list.
TEST_P(Connections, ConnectIsIdempotentAndDisconnectTwiceSucceeds) {
    ASSERT_FALSE(connected());
    QUARRY_OK(write(true));
    EXPECT_TRUE(connected());
    const std::string once = dump(f.snap);
    QUARRY_OK(write(true));
    EXPECT_EQ(dump(f.snap), once) << "connecting again changes nothing";
    QUARRY_OK(write(false));
    EXPECT_FALSE(connected());
    const std::string gone = dump(f.snap);
    QUARRY_OK(write(false));
    EXPECT_EQ(dump(f.snap), gone) << "disconnecting again changes nothing";
}

// Uses the row's name as the test suffix, giving
// EveryPair/Connections.ConnectIsIdempotentAndDisconnectTwiceSucceeds/pin_bus, for example.
INSTANTIATE_TEST_SUITE_P(EveryPair, Connections, ::testing::ValuesIn(connectCases),
                         [](const ::testing::TestParamInfo<ConnectCase>& i) { return std::string(i.param.name); });

// Connecting from the net and then from the pin records one connection, not two, so the pin lists
// a single net. Disconnecting from either side then leaves none, and the second disconnect still
// succeeds.
TEST_F(Records, ConnectionsWrittenFromEitherSideAreOneFact) {
    MutableContainerT<IPin> p = lock(f.pin("TOP/U1.P3"));
    MutableContainerT<INet> n = lock(f.net("TOP/N2"));
    QUARRY_OK(n->Connect(*p, -2));
    QUARRY_OK(p->Connect(*n));
    EXPECT_EQ(netsOf(f.pin("TOP/U1.P3")).size(), 1u);
    QUARRY_OK(p->Disconnect(*n));
    QUARRY_OK(n->Disconnect(*p));
    EXPECT_TRUE(netsOf(f.pin("TOP/U1.P3")).IsEmpty());
}

// N1 and N3 are appended with bit -2, and N2 is inserted at position 1, giving N1, N2, N3.
// Removing N1 leaves N2, N3. Bit 99 is past the end, so N1 is appended at position 2. A bit of -5
// is refused with BadValue.
TEST_F(Records, BitIsThePositionOfTheNetAmongThePinsNets) {
    MutableContainerT<IPin> p = lock(f.pin("TOP/U1.P3"));
    MutableContainerT<INet> n1 = lock(f.net("TOP/N1")), n2 = lock(f.net("TOP/N2")), n3 = lock(f.net("TOP/N3"));
    QUARRY_OK(p->Connect(*n1, -2));
    QUARRY_OK(p->Connect(*n3, -2));
    QUARRY_OK(p->Connect(*n2, 1));
    const ListT<Index> l = netsOf(f.pin("TOP/U1.P3"));
    ASSERT_EQ(l.size(), 3u);
    EXPECT_EQ(l[0], f["TOP/N1"]);
    EXPECT_EQ(l[1], f["TOP/N2"]);
    EXPECT_EQ(l[2], f["TOP/N3"]);
    QUARRY_OK(p->Disconnect(*n1));
    QUARRY_OK(p->Connect(*n1, 99)); // past the end appends
    EXPECT_EQ(netsOf(f.pin("TOP/U1.P3"))[2], f["TOP/N1"]);
    EXPECT_TRUE(n1->Connect(*p, -5).Is(eErrorDesign, ErrorCode::BadValue));
}

// R9.B belongs to LEAFBLK and N1 to TOP, so the connection is refused with OtherBlock. A
// definition pin belongs to no block and is refused with WrongKind. Neither refused call may leave
// a connection behind.
TEST_F(Records, ConnectionsAcrossBlocksAreRefused) {
    MutableContainerT<IPin> p = lock(f.pin("LEAFBLK/R9.B"));
    MutableContainerT<INet> n = lock(f.net("TOP/N1"));
    EXPECT_TRUE(n->Connect(*p, -2).Is(eErrorDesign, ErrorCode::OtherBlock));
    MutableContainerT<IPin> defPin = lock(f.pin("RES.A"));
    EXPECT_TRUE(n->Connect(*defPin, -2).Is(eErrorDesign, ErrorCode::WrongKind)) << "definition pins connect to nothing";
    EXPECT_TRUE(netsOf(f.pin("LEAFBLK/R9.B")).IsEmpty());
}

// In the fixture N1 is on R1.A and U1.P1, is a member of bus D and is in group G; the checks below
// look at each of these after the removal. The braces end the write container on N1 before TOP
// removes the net.
TEST_F(Records, RemovingANetRemovesItsConnectionsMembershipsAndAttributes) {
    {
        MutableContainerT<INet> n = lock(f.net("TOP/N1"));
        QUARRY_OK(n->SetAttribute("NOTE", "x"));
    }
    QUARRY_OK(lock(f.block("TOP"))->RemoveNet(f["TOP/N1"]));
    EXPECT_FALSE(contains(netsOf(f.pin("TOP/R1.A")), f["TOP/N1"]));
    EXPECT_FALSE(contains(netsOf(f.pin("TOP/U1.P1")), f["TOP/N1"]));
    ListT<NetInfo> busNets;
    f.bus("TOP/D")->GetListNets(busNets);
    ASSERT_EQ(busNets.size(), 1u);
    EXPECT_EQ(busNets[0].index, f["TOP/N2"]);
    EXPECT_FALSE(contains(members(f.group("G")), f["TOP/N1"]));
    ContainerT<const INet> gone;
    // A fresh lookup of a removed index answers NoSuchRecord.
    EXPECT_TRUE(f.uid.GetNet(gone, f["TOP/N1"]).Is(eErrorDesign, ErrorCode::NoSuchRecord));
}

// pin is taken before the instance is removed. Afterwards the same container reports invalid, and
// its calls fail with RecordGone, a different code from the NoSuchRecord a fresh lookup gives.
TEST_F(Records, RemovingAnInstanceRemovesItsPins) {
    ContainerT<const IPin> pin = f.pin("TOP/U1.P1");
    ASSERT_TRUE(pin.IsValid());
    QUARRY_OK(lock(f.block("TOP"))->RemoveComp(f["TOP/U1"]));
    EXPECT_FALSE(pin.IsValid());
    String name;
    EXPECT_TRUE(pin->GetName(name).Is(eErrorDesign, ErrorCode::RecordGone));
    EXPECT_FALSE(contains(members(f.group("G")), f["TOP/U1"]));
    ListT<Index> connected;
    f.net("TOP/N1")->GetListConnected(connected);
    EXPECT_FALSE(contains(connected, f["TOP/U1.P1"]));
}

// Removing LEAFBLK also removes its net LN and its instance R9. It leaves the definition LEAF with
// no child block (NoChildBlock) and takes away LEAFBLK's default configuration.
TEST_F(Records, RemovingABlockRemovesItsContentsAndClearsTheChildBlockOfItsDefinition) {
    ContainerT<const INet> ln = f.net("LEAFBLK/LN");
    QUARRY_OK(lock(f.snap)->RemoveBlock(f["LEAFBLK"]));
    EXPECT_FALSE(ln.IsValid());
    EXPECT_FALSE(f.comp("LEAFBLK/R9").IsValid());
    ContainerT<const IBlock> child;
    EXPECT_TRUE(f.comp("LEAF")->GetChildBlock(child).Is(eErrorDesign, ErrorCode::NoChildBlock));
    ContainerT<const IConfig> cfg;
    EXPECT_FALSE(f.snap->GetDefaultConfig(cfg, "LEAFBLK"));
}

// Removal through a block only reaches that block's records. LN's index given to TOP is refused
// with NoSuchRecord, and LN stays valid.
TEST_F(Records, RecordsOfOtherBlocksAreNotRemovedThroughABlock) {
    const Result r = lock(f.block("TOP"))->RemoveNet(f["LEAFBLK/LN"]);
    EXPECT_TRUE(r.Is(eErrorDesign, ErrorCode::NoSuchRecord)) << r.GetMessage();
    EXPECT_TRUE(f.net("LEAFBLK/LN").IsValid());
}

// RES is placed as R1 in TOP and R9 in LEAFBLK, so removing it is refused with HasInstances.
TEST_F(Records, ADefinitionWithPlacedInstancesIsNotRemoved) {
    const Result r = lock(f.snap)->RemoveCompDefinition(f["RES"]);
    EXPECT_TRUE(r.Is(eErrorDesign, ErrorCode::HasInstances)) << r.GetMessage();
    EXPECT_TRUE(f.comp("RES").IsValid());
}

// RES starts with pins A and B, so the added pin is third (position 2) on both R1 and R9, and it
// reports the new definition pin as its definition.
TEST_F(Records, DefinitionPinsReachEveryInstance) {
    MutableContainerT<IPin> c;
    QUARRY_OK(lock(f.comp("RES"))->AddPin(c, "C", ePinPower));
    const Index defPin = indexOf(c);
    for (const char* inst : {"TOP/R1", "LEAFBLK/R9"}) {
        IteratorT<const IPin> pins;
        QUARRY_OK(f.comp(inst)->GetIterPins(pins));
        ASSERT_EQ(pins.GetCount(), 3u) << inst;
        Index d;
        pins.GetAt(2)->GetDefinitionIndex(d);
        EXPECT_EQ(d, defPin);
    }
    // A placed instance gets the new pin as well.
    MutableContainerT<IComp> r2;
    QUARRY_OK(lock(f.block("TOP"))->AddComp(r2, f.comp("RES"), "R2"));
    IteratorT<const IPin> pins;
    r2->GetIterPins(pins);
    EXPECT_EQ(pins.GetCount(), 3u);
    // Removing the definition pin takes R1 back to two pins. The GetIterPins call below reuses
    // pins, and its result is not checked.
    QUARRY_OK(lock(f.comp("RES"))->RemovePin(defPin));
    f.comp("TOP/R1")->GetIterPins(pins);
    EXPECT_EQ(pins.GetCount(), 2u);
    // c still holds the removed definition pin here and only receives the output. Adding a pin to
    // an instance is refused with WrongKind.
    EXPECT_TRUE(lock(f.comp("TOP/R1"))->AddPin(c, "D", ePinInput).Is(eErrorDesign, ErrorCode::WrongKind))
        << "pins are added to definitions";
}

// The names a listing holds, in its order; fails the test when the indexes are not ascending.
template <class I>
std::vector<std::string> listed(const IteratorT<const I>& items) {
    // Reads each item's index and compares it with the one before it; the first item has nothing
    // to compare against. A failed comparison is reported, but the names are still returned.
    std::vector<std::string> names;
    Index last;
    for (std::size_t i = 0; i < items.GetCount(); ++i) {
        const ContainerT<const I> item = items.GetAt(i);
        Index index;
        item->GetIndex(index);
        EXPECT_TRUE(i == 0 || last.GetValue() < index.GetValue()) << "not in index order at " << i;
        last = index;
        String name;
        // Picks the read call at compile time: pins are read by name, nets by label.
        if constexpr (std::is_same_v<I, IPin>)
            item->GetName(name);
        else
            item->GetLabel(name);
        names.push_back(name.str());
    }
    return names;
}

// Listings answer the records as they are, in index order, after changes at either end, in the middle and
// restored by a rollback; a listing taken before keeps what it held.
TEST_F(Records, ListingsFollowEveryChangeInIndexOrder) {
    using Names = std::vector<std::string>;
    // Lists U1's pins afresh. A pin added to or removed from CHIP shows up on its placed instance
    // U1.
    const auto pinsOfU1 = [&] {
        IteratorT<const IPin> pins;
        EXPECT_QUARRY_OK(f.comp("TOP/U1")->GetIterPins(pins));
        return pins;
    };
    const auto netsOfTop = [&] {
        IteratorT<const INet> nets;
        EXPECT_QUARRY_OK(f.block("TOP")->GetIterNets(nets));
        return nets;
    };
    const auto addPin = [&](const char* name) {
        MutableContainerT<IPin> p;
        EXPECT_QUARRY_OK(lock(f.comp("CHIP"))->AddPin(p, name, ePinInput));
        // Records each new pin in f.at under CHIP.<name>, so removePin can find it later; the
        // fixture's CHIP.P1 to CHIP.P4 are already there.
        f.at[std::string("CHIP.") + name] = indexOf(p);
    };
    const auto removePin = [&](const char* name) {
        EXPECT_QUARRY_OK(lock(f.comp("CHIP"))->RemovePin(f[std::string("CHIP.") + name]));
    };
    const auto addNet = [&](const char* label) {
        MutableContainerT<INet> n;
        EXPECT_QUARRY_OK(lock(f.block("TOP"))->AddNet(n, label, {eNetSignal}));
    };
    // These listings are taken before any change. Their counts are checked at the end to show that
    // a listing keeps what it held when it was taken.
    const IteratorT<const IPin> heldPins = pinsOfU1();
    const IteratorT<const INet> heldNets = netsOfTop();
    ASSERT_EQ(listed(heldPins), (Names{"P1", "P2", "P3", "P4"}));
    ASSERT_EQ(listed(heldNets), (Names{"N1", "N2", "N3"}));

    struct Step {
        const char* what;
        std::function<void()> change;
        Names pins, nets;
    };
    // Each step's expected lists show the state after that step and all the steps before it, so
    // the steps must run in this order.
    const Step steps[] = {
        {"a pin and a net added",
         [&] {
             addPin("P5");
             addNet("N4");
         },
         {"P1", "P2", "P3", "P4", "P5"},
         {"N1", "N2", "N3", "N4"}},
        {"a pin in the middle removed", [&] { removePin("P2"); }, {"P1", "P3", "P4", "P5"}, {"N1", "N2", "N3", "N4"}},
        {"the last pin and the last net removed",
         [&] {
             removePin("P5");
             // At this point TOP's nets in index order are N1, N2, N3, N4, so GetAt(3) is N4, the
             // last one.
             EXPECT_QUARRY_OK(lock(f.block("TOP"))->RemoveNet(indexOf(netsOfTop().GetAt(3))));
         },
         {"P1", "P3", "P4"},
         {"N1", "N2", "N3"}},
        {"the first pin and net removed, a pin added, all rolled back",
         [&] {
             // Inside the transaction the removals and the new pin P6 show in both listings. After
             // RollbackTransaction the lists go back to P1, P3, P4 and N1, N2, N3.
             EXPECT_QUARRY_OK(f.snap->BeginTransaction());
             removePin("P1");
             EXPECT_QUARRY_OK(lock(f.block("TOP"))->RemoveNet(f["TOP/N1"]));
             addPin("P6");
             EXPECT_EQ(listed(pinsOfU1()), (Names{"P3", "P4", "P6"}));
             EXPECT_EQ(listed(netsOfTop()), (Names{"N2", "N3"}));
             EXPECT_QUARRY_OK(f.snap->RollbackTransaction());
         },
         {"P1", "P3", "P4"},
         {"N1", "N2", "N3"}},
        {"a pin and a net added after the rollback",
         [&] {
             // listed requires ascending indices, so P7 and N5 listed after the restored records
             // shows that their new indices sort above them.
             addPin("P7");
             addNet("N5");
         },
         {"P1", "P3", "P4", "P7"},
         {"N1", "N2", "N3", "N5"}},
    };
    for (const Step& step : steps) {
        step.change();
        EXPECT_EQ(listed(pinsOfU1()), step.pins) << step.what;
        EXPECT_EQ(listed(netsOfTop()), step.nets) << step.what;
        // Twice: the second listing may be the one kept from the first.
        EXPECT_EQ(listed(pinsOfU1()), step.pins) << step.what;
    }
    // The early listings still hold four pins and three nets after every change and the rollback.
    EXPECT_EQ(heldPins.GetCount(), 4u);
    EXPECT_EQ(heldNets.GetCount(), 3u);
}

// An instance gives the definition's index and its own index of kind comp. It reads the
// definition's name and partition and its own label. A definition has no instance index
// (WrongKind), and LEAF is placed twice, as L1 and L2.
TEST_F(Records, InstancesKnowTheirDefinitionBlockAndLabel) {
    ContainerT<const IComp> r1 = f.comp("TOP/R1");
    Index def, inst;
    QUARRY_OK(r1->GetDefinitionIndex(def));
    EXPECT_EQ(def, f["RES"]);
    QUARRY_OK(r1->GetInstanceIndex(inst));
    EXPECT_EQ(inst, f["TOP/R1"]);
    EXPECT_EQ(inst.GetType(), eObjectComp);
    String name, label, partition;
    r1->GetName(name);
    r1->GetLabel(label);
    r1->GetPartitionName(partition);
    EXPECT_EQ(name.str(), "RES");
    EXPECT_EQ(label.str(), "R1");
    EXPECT_EQ(partition.str(), "lib");
    ContainerT<const IBlock> block;
    QUARRY_OK(r1->GetParentBlock(block));
    EXPECT_EQ(indexOf(block), f["TOP"]);
    ContainerT<const IBlock> child;
    QUARRY_OK(f.comp("TOP/M1")->GetChildBlock(child));
    EXPECT_EQ(indexOf(child), f["MIDBLK"]);
    EXPECT_TRUE(f.comp("RES")->GetInstanceIndex(inst).Is(eErrorDesign, ErrorCode::WrongKind));
    ListT<Index> instances;
    QUARRY_OK(f.comp("LEAF")->GetListInstances(instances));
    EXPECT_EQ(instances.size(), 2u);
}

// LEAFBLK lies under MIDBLK through L1 and L2, so placing MID in LEAFBLK would make MIDBLK contain
// itself. Giving LEAF the child block TOP would close a loop through M1 in the same way. Both are
// refused with Cycle, and LEAF keeps LEAFBLK.
TEST_F(Records, PlacingAnInstanceThatWouldContainItsOwnBlockIsRefused) {
    MutableContainerT<IComp> c;
    const Result r = lock(f.block("LEAFBLK"))->AddComp(c, f.comp("MID"), "LOOP");
    EXPECT_TRUE(r.Is(eErrorDesign, ErrorCode::Cycle)) << r.GetMessage();
    const Result r2 = lock(f.comp("LEAF"))->SetChildBlock(f.block("TOP"));
    EXPECT_TRUE(r2.Is(eErrorDesign, ErrorCode::Cycle)) << r2.GetMessage();
    ContainerT<const IBlock> child;
    f.comp("LEAF")->GetChildBlock(child);
    EXPECT_EQ(indexOf(child), f["LEAFBLK"]);
}

TEST_F(Records, DifferentialPairsNameEachOtherAndDissolveIdempotently) {
    ContainerT<const INet> partner;
    // A net with no partner fails GetDiffPairNet in the design category with code 90.
    EXPECT_TRUE(f.net("TOP/N1")->GetDiffPairNet(partner).Is(eErrorDesign, 90));
    {
        MutableContainerT<INet> a = lock(f.net("TOP/N1")), b = lock(f.net("TOP/N2"));
        QUARRY_OK(a->SetDiffPairNet(*b));
    }
    // The pairing was written from N1's side, and N2 reads it back as N1.
    QUARRY_OK(f.net("TOP/N2")->GetDiffPairNet(partner));
    EXPECT_EQ(indexOf(partner), f["TOP/N1"]);
    {
        // A new partner takes N2 away from N1.
        MutableContainerT<INet> b = lock(f.net("TOP/N2")), c = lock(f.net("TOP/N3"));
        QUARRY_OK(b->SetDiffPairNet(*c));
    }
    EXPECT_TRUE(f.net("TOP/N1")->GetDiffPairNet(partner).Is(eErrorDesign, 90));
    MutableContainerT<INet> c = lock(f.net("TOP/N3"));
    // UnDiffPair from N3 also clears N2's side. A second UnDiffPair on an unpaired net still
    // succeeds, and pairing a net with itself is refused with BadValue.
    QUARRY_OK(c->UnDiffPair());
    EXPECT_TRUE(f.net("TOP/N2")->GetDiffPairNet(partner).Is(eErrorDesign, 90));
    QUARRY_OK(c->UnDiffPair());
    EXPECT_TRUE(c->SetDiffPairNet(*c).Is(eErrorDesign, ErrorCode::BadValue));
}

// Bus members must be nets of the bus's block, each given once. The order given is kept, so N3
// lists first, and an empty list clears the bus.
TEST_F(Records, BusMembersAreNetsOfTheBusBlockListedOnce) {
    MutableContainerT<IBus> d = lock(f.bus("TOP/D"));
    EXPECT_TRUE(d->ReplaceNets({f.net("LEAFBLK/LN")}).Is(eErrorDesign, ErrorCode::OtherBlock));
    EXPECT_TRUE(d->ReplaceNets({f.net("TOP/N1"), f.net("TOP/N1")}).Is(eErrorDesign, ErrorCode::BadValue));
    QUARRY_OK(d->ReplaceNets({f.net("TOP/N3"), f.net("TOP/N1")}));
    ListT<NetInfo> nets;
    d->GetListNets(nets);
    ASSERT_EQ(nets.size(), 2u);
    EXPECT_EQ(nets[0].label.str(), "N3");
    QUARRY_OK(d->ReplaceNets({}));
    d->GetListNets(nets);
    EXPECT_TRUE(nets.IsEmpty());
}

// E is attached under D and appears as D's single sub-bus. Making D a child of E would close a
// loop and is refused with Cycle. Detaching E leaves D with no sub-buses.
TEST_F(Records, SubBusesFollowTheirParentAndCannotLoop) {
    MutableContainerT<IBus> e;
    QUARRY_OK(lock(f.block("TOP"))->AddBus(e, "E"));
    MutableContainerT<IBus> d = lock(f.bus("TOP/D"));
    QUARRY_OK(e->SetParentBus(*d));
    ListT<BusInfo> subs;
    QUARRY_OK(d->GetListSubBuses(subs));
    ASSERT_EQ(subs.size(), 1u);
    EXPECT_EQ(subs[0].index, indexOf(e));
    EXPECT_TRUE(d->SetParentBus(*e).Is(eErrorDesign, ErrorCode::Cycle));
    QUARRY_OK(e->DetachParentBus());
    QUARRY_OK(d->GetListSubBuses(subs));
    EXPECT_TRUE(subs.IsEmpty());
}

// G holds N1 and U1 in the fixture. Adding N1 again keeps two members, and removing N2, which was
// never a member, still succeeds. An empty index clears the owner, after which TOP lists no owned
// user groups.
TEST_F(Records, GroupsHoldMembersOnceAndAnOwnerThatIsNotThemselves) {
    MutableContainerT<IGroup> g = lock(f.group("G"));
    QUARRY_OK(g->AddObject(f["TOP/N1"]));
    EXPECT_EQ(members(f.group("G")).size(), 2u);
    QUARRY_OK(g->RemoveObject(f["TOP/N2"]));
    EXPECT_TRUE(g->SetOwner(f["G"]).Is(eErrorDesign, ErrorCode::Cycle));
    EXPECT_TRUE(g->SetOwner(f["TOP/N1"]).Is(eErrorDesign, ErrorCode::WrongKind));
    // This index was made by hand and never created, so no record has it, and it is refused with
    // NoSuchRecord.
    EXPECT_TRUE(g->AddObject(Index::Make(99, eObjectNet, 1)).Is(eErrorDesign, ErrorCode::NoSuchRecord));
    QUARRY_OK(g->SetContentsType({eObjectNet, eObjectComp}));
    BitContainerT<EObjectType> types;
    QUARRY_OK(f.group("G")->GetContentsType(types));
    EXPECT_TRUE(types.Contains(eObjectComp));
    QUARRY_OK(g->SetOwner(Index()));
    Index owner;
    f.group("G")->GetOwner(owner);
    EXPECT_TRUE(owner.IsEmpty());
    ListT<Index> owned;
    QUARRY_OK(f.block("TOP")->GetListOwnedGroups(eGroupUser, owned));
    EXPECT_TRUE(owned.IsEmpty());
}

// The sheet's write container from AddGroup is still held, so the view reports it locked by this
// host's session. After Release the view answers NotLocked. A view built on a block that does not
// own the sheet is refused.
TEST_F(Records, SheetsAreGroupsOwnedByTheirBlockAndTheirViewTellsTheLock) {
    MutableContainerT<IGroup> sheet;
    QUARRY_OK(snapW()->AddGroup(sheet, "SHEET1", eGroupSheet));
    QUARRY_OK(sheet->SetOwner(f["TOP"]));
    ListT<Index> owned;
    QUARRY_OK(f.block("TOP")->GetListOwnedGroups(eGroupSheet, owned));
    ASSERT_EQ(owned.size(), 1u);
    IBlockViewSkR view;
    QUARRY_OK(view.Init(f.block("TOP"), f.snap->GetGroup(owned[0])));
    bool locked = false;
    LockInfo info;
    QUARRY_OK(view.IsLocked(locked, info)); // the creating session still holds the new sheet
    EXPECT_TRUE(locked);
    ProjectData me;
    host.GetInfoQRY(me);
    EXPECT_EQ(info.sessionId, me.sessionId);
    sheet.Release();
    const Result r = view.IsLocked(locked, info);
    EXPECT_TRUE(r.Is(eErrorDesign, ErrorCode::NotLocked)) << r.GetMessage();
    EXPECT_FALSE(view.Init(f.block("MIDBLK"), f.snap->GetGroup(owned[0])));
}

// CHIP starts without a drawn view, so the view cannot be set up until SetDrawnView(true) is
// written.
TEST_F(Records, DrawnDefinitionsHaveAView) {
    ICompViewSkR view;
    EXPECT_FALSE(view.Init(f.comp("CHIP")));
    QUARRY_OK(lock(f.comp("CHIP"))->SetDrawnView(true));
    QUARRY_OK(view.Init(f.comp("CHIP")));
    EXPECT_TRUE(view.IsValid());
}

// A definition of the port kind placed with the label IN is linked to TOP's port IN, and the port
// links back to it. An ordinary instance such as R1 has no associated port.
TEST_F(Records, PortInstancesStandForTheBlockPortOfTheirLabel) {
    MutableContainerT<IComp> portDef;
    QUARRY_OK(snapW()->AddCompDefinition(portDef, "ports", "INPORT", {eCompSymbol, eCompPort}));
    MutableContainerT<IComp> inst;
    QUARRY_OK(lock(f.block("TOP"))->AddComp(inst, portDef, "IN"));
    ContainerT<const IPort> port;
    QUARRY_OK(inst->GetAssociatedPort(port));
    EXPECT_EQ(indexOf(port), f["TOP/IN"]);
    ContainerT<const IComp> back;
    QUARRY_OK(f.port("TOP/IN")->GetAssociatedComp(back));
    EXPECT_EQ(indexOf(back), indexOf(inst));
    EXPECT_FALSE(f.comp("TOP/R1")->GetAssociatedPort(port));
}

// R1_9 has no instance, so two indices come back, in the array's order (R1_0, then R1_1) rather
// than creation order, since R1_1 was created first.
TEST_F(Records, ArraysListTheirMembersByLabel) {
    MutableContainerT<IComp> r1 = lock(f.comp("TOP/R1"));
    MutableContainerT<IComp> r2, r3;
    QUARRY_OK(lock(f.block("TOP"))->AddComp(r2, f.comp("RES"), "R1_1"));
    QUARRY_OK(lock(f.block("TOP"))->AddComp(r3, f.comp("RES"), "R1_0"));
    QUARRY_OK(r1->SetArray({"R1_0", "R1_1", "R1_9"}));
    ListT<String> names;
    QUARRY_OK(r1->GetArray(names));
    EXPECT_EQ(names.size(), 3u);
    ListT<Index> arrayed;
    QUARRY_OK(r1->GetListArrayedComps(arrayed));
    ASSERT_EQ(arrayed.size(), 2u) << "a name without an instance is skipped";
    EXPECT_EQ(arrayed[0], indexOf(r3));
    EXPECT_EQ(arrayed[1], indexOf(r2));
    QUARRY_OK(r1->SetInstanceForwardPCBFlag(eForwardNo));
    EForwardPCBFlag flag = eForwardDefault;
    QUARRY_OK(f.comp("TOP/R1")->GetInstanceForwardPCBFlag(flag));
    EXPECT_EQ(flag, eForwardNo);
}

// A plain search is exact, so "n1" finds nothing until eSearchIgnoreCase is given.
TEST_F(Records, SearchesMatchExactlyOrIgnoringCase) {
    ListT<NetInfo> nets;
    QUARRY_OK(f.block("TOP")->FindNet("n1", nets));
    EXPECT_TRUE(nets.IsEmpty());
    QUARRY_OK(f.block("TOP")->FindNet("n1", BitContainerT<ESearchParams>(eSearchIgnoreCase), nets));
    ASSERT_EQ(nets.size(), 1u);
    EXPECT_EQ(nets[0].index, f["TOP/N1"]);
    ListT<PortInfo> ports;
    QUARRY_OK(f.block("TOP")->FindPort("IN", {}, ports));
    ASSERT_EQ(ports.size(), 1u);
    QUARRY_OK(f.block("TOP")->GetPort(ports[0].index)->GetIndex(ports[0].index));
    ListT<BlockInfo> blocks;
    QUARRY_OK(f.snap->FindBlock("MIDBLK", {}, blocks));
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].index, f["MIDBLK"]);
    QUARRY_OK(f.snap->GetListTopLevelBlocks(blocks));
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].name.str(), "TOP");
    ListT<CompInfo> defs;
    QUARRY_OK(f.snap->FindCompDefinition(defs, "lib", "CHIP", "CHIP", {}));
    ASSERT_EQ(defs.size(), 1u);
    // A definition match lists its views, and here the first view's index is the definition record
    // CHIP itself.
    EXPECT_EQ(defs[0].views[0].index, f["CHIP"]);
    // The same name in a partition that does not hold it finds nothing.
    QUARRY_OK(f.snap->FindCompDefinition(defs, "other", "CHIP", "", {}));
    EXPECT_TRUE(defs.IsEmpty());
}

// TOP holds R1, U1 and M1, so eCompAll gives three, and only U1 passes the physical filter. Across
// the whole snapshot three instances pass the hierarchical filter.
TEST_F(Records, ComponentFiltersTakeTypeSetsThatMeetThem) {
    IteratorT<const IComp> comps;
    QUARRY_OK(f.block("TOP")->GetIterComps(comps, eCompAll));
    EXPECT_EQ(comps.GetCount(), 3u);
    QUARRY_OK(f.block("TOP")->GetIterComps(comps, eCompPhysical));
    ASSERT_EQ(comps.GetCount(), 1u);
    EXPECT_EQ(indexOf(comps.GetAt(0)), f["TOP/U1"]);
    QUARRY_OK(f.snap->GetIterComps(comps, eCompHierarchical));
    EXPECT_EQ(comps.GetCount(), 3u);
}

// Block names and partition-and-name pairs of definitions must be unique, both when created and
// when renamed, while RES in a second partition is accepted. A name holding a zero byte is refused
// with BadName.
TEST_F(Records, BlockNamesAndDefinitionNamesAreUnique) {
    MutableContainerT<IBlock> b;
    EXPECT_TRUE(snapW()->AddBlock(b, "TOP", false).Is(eErrorDesign, ErrorCode::DuplicateName));
    EXPECT_TRUE(lock(f.block("MIDBLK"))->SetName("TOP").Is(eErrorDesign, ErrorCode::DuplicateName));
    MutableContainerT<IComp> d;
    EXPECT_TRUE(snapW()->AddCompDefinition(d, "lib", "RES", {eCompSymbol}).Is(eErrorDesign, ErrorCode::DuplicateName));
    QUARRY_OK(snapW()->AddCompDefinition(d, "lib2", "RES", {eCompSymbol}));
    EXPECT_TRUE(snapW()->AddBlock(b, std::string("A\0B", 3), false).Is(eErrorDesign, ErrorCode::BadName));
}

// The label contains UTF-8 bytes, quotes, commas, a semicolon, a backslash and brackets, and must
// read back byte for byte.
TEST_F(Records, OddButValidNamesRoundTrip) {
    const std::string odd = "n\xC3\xA4me with \"quotes\", commas; \\ and (brackets)";
    MutableContainerT<INet> n;
    QUARRY_OK(lock(f.block("TOP"))->AddNet(n, odd, {}));
    String label;
    n->GetLabel(label);
    EXPECT_EQ(label.str(), odd);
}

// Calls through an empty read or write container fail with EmptyContainer rather than reaching a
// record, as does locking an empty container. A default-constructed UID manager also answers
// EmptyContainer.
TEST_F(Records, EmptyContainersAnswerEveryCallWithAFailure) {
    ContainerT<const INet> empty;
    EXPECT_FALSE(empty.IsValid());
    String s;
    EXPECT_TRUE(empty->GetLabel(s).Is(eErrorDesign, ErrorCode::EmptyContainer));
    MutableContainerT<IBlock> nothing;
    MutableContainerT<INet> out;
    EXPECT_TRUE(nothing->AddNet(out, "X", {}).Is(eErrorDesign, ErrorCode::EmptyContainer));
    MutableContainerT<INet> n;
    EXPECT_TRUE(LockerT<INet>::Lock(empty, n).Is(eErrorDesign, ErrorCode::EmptyContainer));
    ContainerT<const IPath> path;
    ListT<Index> l;
    EXPECT_FALSE(path->GetListHierarchyIndexes(l));
    IUIDManager none;
    EXPECT_TRUE(none.GetNet(empty, f["TOP/N1"]).Is(eErrorDesign, ErrorCode::EmptyContainer));
}

// D is a bus, so GetNet refuses it with WrongKind. GetComp serves both a definition (RES) and an
// instance (R1). CreateUID gives distinct indices of kind eObjectUID that name no record.
TEST_F(Records, TheUIDManagerServesEachKindAndRefusesOthers) {
    ContainerT<const INet> n;
    EXPECT_TRUE(f.uid.GetNet(n, f["TOP/D"]).Is(eErrorDesign, ErrorCode::WrongKind));
    ContainerT<const IComp> c;
    QUARRY_OK(f.uid.GetComp(c, f["RES"]));
    QUARRY_OK(f.uid.GetComp(c, f["TOP/R1"]));
    Index uid;
    QUARRY_OK(f.uid.CreateUID(eObjectUID, uid));
    EXPECT_EQ(uid.GetType(), eObjectUID);
    Index next;
    QUARRY_OK(f.uid.CreateUID(eObjectUID, next));
    EXPECT_NE(uid, next);
    EXPECT_TRUE(f.uid.GetNet(n, uid).Is(eErrorDesign, ErrorCode::NoSuchRecord));
}

namespace {

// --- widths and port links ---

template <class C>
int widthOf(const C& slot) {
    // A failed GetWidth is reported, and the function then returns 0, which also fails the
    // caller's comparison.
    int width = 0;
    EXPECT_QUARRY_OK(slot->GetWidth(width));
    return width;
}

// Pairs a name with the width a new pin or port of that name must get. For example DATA[7:0] gives
// 7 - 0 + 1 = 8, and A[0:3] gives 4 in the other order.
struct WidthCase {
    const char* name;
    int width;
};

// A name ending in a plain bus range is as wide as the range, in either order; anything else is one bit.
const WidthCase widthCases[] = {
    {"DATA[7:0]", 8},
    {"A[0:3]", 4},
    {"X_1[5:5]", 1},
    {"ADDR[31:16]", 16},
    {"CLK", 1},
    {"D[3]", 1},
    {"D[7:0]X", 1},
    {"D(7:0)", 1},
    {"D<7:0>", 1},
    {"A,B[3:0]", 1},
    {"D[-1:3]", 1},
    {"D[:3]", 1},
    {"D[3:]", 1},
    {"D[7 :0]", 1},
    {"D7:0]", 1},
    {"D[99999999999:0]", 1},
    {"D[2147483647:0]", 2147483647},
};

// Each name is used once for a new port on TOP and once for a new pin on CHIP, and all of them are
// kept, so later rows add to the earlier ones.
TEST_F(Records, NewPinsAndPortsTakeTheirWidthFromTheirName) {
    MutableContainerT<IBlock> top = lock(f.block("TOP"));
    MutableContainerT<IComp> chip = lock(f.comp("CHIP"));
    for (const WidthCase& c : widthCases) {
        // Labels each failure with the case's name.
        SCOPED_TRACE(c.name);
        MutableContainerT<IPort> port;
        QUARRY_OK(top->AddPort(port, c.name, ePinInput));
        EXPECT_EQ(widthOf(port), c.width);
        MutableContainerT<IPin> pin;
        QUARRY_OK(chip->AddPin(pin, c.name, ePinOutput));
        EXPECT_EQ(widthOf(pin), c.width);
        // The pin the placed instance gains stands for the definition pin and is as wide.
        IteratorT<const IPin> pins;
        QUARRY_OK(f.comp("TOP/U1")->GetIterPins(pins));
        ASSERT_GT(pins.GetCount(), 0u);
        // The instance pin listed last is the newest, since listings run in index order, and it
        // must be as wide as its definition pin.
        EXPECT_EQ(widthOf(pins.GetAt(pins.GetCount() - 1)), c.width);
    }
    // An instance placed afterwards copies the definition's widths.
    MutableContainerT<IComp> u2;
    QUARRY_OK(top->AddComp(u2, f.comp("CHIP"), "U2"));
    IteratorT<const IPin> pins;
    QUARRY_OK(u2->GetIterPins(pins));
    // CHIP had P1 to P4, so the fifth pin, at position 4, is the first case's pin DATA[7:0], with
    // width 8.
    EXPECT_EQ(widthOf(pins.GetAt(4)), 8) << "DATA[7:0]";
}

// A rename to a name with a range gives the range's width; a plain name states no width, so the width stays,
// also one set by SetWidth.
TEST_F(Records, ARenameTakesTheWidthOfARange) {
    MutableContainerT<IPort> port = lock(f.port("TOP/IN"));
    // Steps run in order on port IN: IN[3:0] and IN[0:3] each give 4, SetWidth gives 6, INB[4:7]
    // gives 4, and INB[8:4] gives 8 - 4 + 1 = 5. INB keeps 5, SetWidth gives 3, and INC keeps 3.
    const struct {
        const char* name;
        int setWidth; // 0: rename instead
        int width;
    } steps[] = {
        {"IN[3:0]", 0, 4},  {"IN[0:3]", 0, 4}, {"", 6, 6}, {"INB[4:7]", 0, 4},
        {"INB[8:4]", 0, 5}, {"INB", 0, 5},     {"", 3, 3}, {"INC", 0, 3},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        if (step.setWidth)
            QUARRY_OK(port->SetWidth(step.setWidth));
        else
            QUARRY_OK(port->SetName(step.name));
        EXPECT_EQ(widthOf(f.port("TOP/IN")), step.width);
    }
    // A definition pin follows the same rule when renamed: A[1:0] gives 2.
    MutableContainerT<IPin> pin = lock(f.pin("RES.A"));
    QUARRY_OK(pin->SetName("A[1:0]"));
    EXPECT_EQ(widthOf(f.pin("RES.A")), 2);
}

// The names of the nets or buses a listing holds, in its order.
template <class S>
std::vector<std::string> labels(const IteratorT<const S>& items) {
    // Collects labels in listing order. The GetLabel result is not checked, so a failed read adds
    // whatever label holds.
    std::vector<std::string> out;
    for (std::size_t i = 0; i < items.GetCount(); ++i) {
        String label;
        items.GetAt(i)->GetLabel(label);
        out.push_back(label.str());
    }
    return out;
}

// Gathers everything a port reports about its connections into one value, so that each step can
// compare the whole view.
struct PortView {
    bool connected = false;
    std::vector<std::string> nets;
    std::vector<std::string> buses;
    std::vector<Index> netList;
};

// Reads the port through all four calls. netList checks that the index list agrees, in order, with
// the net listing.
PortView viewOf(const ContainerT<const IPort>& port) {
    PortView v;
    EXPECT_QUARRY_OK(port->IsConnected(v.connected));
    IteratorT<const INet> nets;
    EXPECT_QUARRY_OK(port->GetIterNetsConnected(nets));
    v.nets = labels(nets);
    IteratorT<const IBus> buses;
    EXPECT_QUARRY_OK(port->GetIterBusesConnected(buses));
    v.buses = labels(buses);
    ListT<Index> list;
    EXPECT_QUARRY_OK(port->GetListNetsConnected(list));
    v.netList.assign(list.begin(), list.end());
    return v;
}

// A port drawn as port instances is connected to what their pins are connected to, after its own connections,
// each signal once; only instances of the port kind with the port's label count, and the port's own Connect and
// Disconnect touch its own connections only.
TEST_F(Records, APortDrawnAsPortInstancesIsConnectedThroughTheirPins) {
    MutableContainerT<ISnapshot> snap = lock(f.snap);
    MutableContainerT<IComp> portDef, plainDef;
    // A port-kind definition INPORT and a plain BOX, each given a pin P. defPin is reused, since
    // only the pins' existence matters here.
    QUARRY_OK(snap->AddCompDefinition(portDef, "ports", "INPORT", {eCompSymbol, eCompPort}));
    QUARRY_OK(snap->AddCompDefinition(plainDef, "ports", "BOX", {eCompSymbol}));
    MutableContainerT<IPin> defPin;
    QUARRY_OK(portDef->AddPin(defPin, "P", ePinBidirectional));
    QUARRY_OK(plainDef->AddPin(defPin, "P", ePinBidirectional));
    MutableContainerT<IBlock> top = lock(f.block("TOP"));
    MutableContainerT<IComp> symbol, other, box;
    // IN matches the port's label. OUT is of the port kind but carries another label, and IN_BOX
    // carries a different label and is not of the port kind.
    QUARRY_OK(top->AddComp(symbol, portDef, "IN"));
    QUARRY_OK(top->AddComp(other, portDef, "OUT"));
    QUARRY_OK(top->AddComp(box, plainDef, "IN_BOX"));
    const auto pinOf = [](const MutableContainerT<IComp>& c) {
        IteratorT<const IPin> pins;
        c->GetIterPins(pins);
        return lock(pins.GetAt(0));
    };
    MutableContainerT<INet> n1 = lock(f.net("TOP/N1")), n2 = lock(f.net("TOP/N2")), n3 = lock(f.net("TOP/N3"));
    MutableContainerT<IBus> d = lock(f.bus("TOP/D"));
    MutableContainerT<IPort> port = lock(f.port("TOP/IN"));
    QUARRY_OK(port->Disconnect(*n3)); // the fixture's own link
    QUARRY_OK(pinOf(other)->Connect(*n3));
    QUARRY_OK(pinOf(box)->Connect(*n3));
    // N3 on the pins of OUT and IN_BOX does not reach port IN, so with its own link gone the port
    // is unconnected.
    EXPECT_FALSE(viewOf(f.port("TOP/IN")).connected) << "other instances do not reach the port";

    MutableContainerT<IPin> symbolPin = pinOf(symbol);
    // The port sees N1 and bus D only through the pin of the instance labelled IN.
    QUARRY_OK(symbolPin->Connect(*n1));
    QUARRY_OK(symbolPin->Connect(*d));
    PortView v = viewOf(f.port("TOP/IN"));
    EXPECT_TRUE(v.connected);
    EXPECT_EQ(v.nets, (std::vector<std::string>{"N1"}));
    EXPECT_EQ(v.buses, (std::vector<std::string>{"D"}));
    EXPECT_EQ(v.netList, (std::vector<Index>{f["TOP/N1"]}));

    // The port's own connections list first, so N2 comes before N1, and N1 lists once even though
    // it also arrives through the pin.
    QUARRY_OK(port->Connect(*n2));
    QUARRY_OK(port->Connect(*n1));
    v = viewOf(f.port("TOP/IN"));
    EXPECT_EQ(v.nets, (std::vector<std::string>{"N2", "N1"})) << "own connections first, each net once";
    EXPECT_EQ(v.netList, (std::vector<Index>{f["TOP/N2"], f["TOP/N1"]}));

    // D was never the port's own connection, and both disconnects still succeed. N1 and D remain
    // visible through the instance pin.
    QUARRY_OK(port->Disconnect(*n1));
    QUARRY_OK(port->Disconnect(*d));
    v = viewOf(f.port("TOP/IN"));
    EXPECT_EQ(v.nets, (std::vector<std::string>{"N2", "N1"})) << "the pin's connection is not the port's to cut";
    EXPECT_EQ(v.buses, (std::vector<std::string>{"D"}));

    // Once the pin's links and the port's last own link are gone, the port reports nothing
    // connected in any of the four reads.
    QUARRY_OK(symbolPin->Disconnect(*n1));
    QUARRY_OK(symbolPin->Disconnect(*d));
    QUARRY_OK(port->Disconnect(*n2));
    v = viewOf(f.port("TOP/IN"));
    EXPECT_FALSE(v.connected);
    EXPECT_TRUE(v.nets.empty() && v.buses.empty() && v.netList.empty());
}

} // namespace

} // namespace NOL::TEST::RecordsTest
