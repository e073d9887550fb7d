// Importing component definitions from another design, and what the import reports.

#include "tests/platform/quarry/EventRecorder.h"
#include "tests/platform/quarry/QuarryFixture.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <stdexcept>

namespace NOL::TEST::ImportTest {

using namespace Quarry;
using namespace QuarryTest;

namespace {

// Turns a failed Result into an exception that carries the label and the Result's own message.
// Helpers outside the gtest assertion macros, such as describe and pinsOf, use it so a failed read
// stops the test instead of yielding partial text; the label defaults to "call".
void must(const Result& r, const char* what = "call") {
    if (!r)
        throw std::runtime_error(std::string(what) + ": " + r.GetMessage());
}

// A definition as text, without indices, so that definitions of two designs compare.
std::string describe(const ContainerT<const IComp>& def) {
    // Each definition-level read goes through must, so a failed read throws rather than leaving
    // default values in the text.
    String name, partition;
    BitContainerT<ECompType> types;
    bool drawn = false;
    ListAttribute attrs;
    must(def->GetName(name));
    must(def->GetPartitionName(partition));
    must(def->GetType(types));
    must(def->HasDrawnView(drawn));
    must(def->GetAttributes(attrs));
    // Text starts "partition:name types=", then each type value from the bit container's list,
    // each followed by a comma. The drawn flag follows as 0 or 1, then one line per attribute.
    std::string out = partition.str() + ":" + name.str() + " types=";
    for (ECompType t : types.GetList())
        out += std::to_string(t) + ",";
    out += std::string(" drawn=") + (drawn ? "1" : "0") + "\n";
    // Definition attributes carry their kind number as well as name and value. Pin attributes
    // below carry only name and value, so a pin attribute that changes only its kind would not
    // show up.
    for (const Attribute& a : attrs)
        out += "  attr " + std::to_string(a.type) + " " + a.name.str() + "=" + a.value.str() + "\n";
    // Pins appear in iterator order, so two definitions describe equal only if their pins come in
    // the same order.
    IteratorT<const IPin> pins;
    must(def->GetIterPins(pins));
    for (auto p : pins) {
        String pn;
        EPinType type = ePinNone;
        int width = 0;
        ListAttribute pa;
        // These pin reads ignore their Results. A failed read leaves the defaults (ePinNone, width
        // 0) in the text instead of throwing.
        p->GetName(pn);
        p->GetType(type);
        p->GetWidth(width);
        p->GetAttributes(pa);
        out += "  pin " + pn.str() + " type=" + std::to_string(type) + " width=" + std::to_string(width) + "\n";
        for (const Attribute& a : pa)
            out += "    attr " + a.name.str() + "=" + a.value.str() + "\n";
    }
    return out;
}

// The pins of a component by name.
std::map<std::string, Index> pinsOf(const ContainerT<const IComp>& comp) {
    // Keyed by pin name. If two pins shared a name, the map would keep only the later one's index.
    std::map<std::string, Index> out;
    IteratorT<const IPin> pins;
    must(comp->GetIterPins(pins));
    for (auto p : pins) {
        String pn;
        p->GetName(pn);
        out[pn.str()] = indexOf(p);
    }
    return out;
}

// The target design (the fixture) and a library design holding the definitions to import.
class Import : public ::testing::Test {
protected:
    // Builds the target design with the fixture first, then a separate in-memory library design
    // with its own "main" snapshot. Both definitions to import are built there through one write
    // lock on that snapshot.
    void SetUp() override {
        QUARRY_OK(host.CreateQRY(inMemory("target")));
        f = buildFixture(host);
        QUARRY_OK(library.CreateQRY(inMemory("library")));
        QUARRY_OK(library.CreateSnapshot("main"));
        QUARRY_OK(library.GetSnapshotByName(libSnap, "main"));
        MutableContainerT<ISnapshot> s = lock(libSnap);
        QUARRY_OK(s->AddCompDefinition(opamp, "lib", "OPAMP", {eCompSymbol, eCompPlaceable}));
        QUARRY_OK(opamp->SetDrawnView(true));
        // OPAMP gets a definition-kind attribute, an object-kind attribute, a drawn view and three
        // pins, only OUT with a pin attribute. This way the copy is checked on every kind of data
        // describe compares.
        QUARRY_OK(opamp->SetAttributes({Attribute("$$Internal___BlkDate", "2024-05-01", eAttrDefinition),
                                        Attribute("VALUE", "LM358", eAttrObject)}));
        for (const auto& [pin, type] : {std::pair{"IN+", ePinInput}, {"IN-", ePinInput}, {"OUT", ePinOutput}}) {
            MutableContainerT<IPin> p;
            QUARRY_OK(opamp->AddPin(p, pin, type));
            if (std::string(pin) == "OUT") {
                QUARRY_OK(p->SetAttribute("PINTYPE", "OUT"));
            }
        }
        // A newer RES: A is now an input two bits wide, B is gone, C is new.
        QUARRY_OK(s->AddCompDefinition(newRes, "lib", "RES", {eCompSymbol, eCompPlaceable, eCompPhysical}));
        // A definition attribute the target's RES does not have. It is what makes the reimport
        // report an Attributes change on the definition.
        QUARRY_OK(newRes->SetAttribute("STAMP", "2", eAttrDefinition));
        MutableContainerT<IPin> a, c;
        QUARRY_OK(newRes->AddPin(a, "A", ePinInput));
        // Input type plus width 2 makes A differ from the target's RES.A in both ways. The
        // reimport then reports a Type and a Width change for every A.
        QUARRY_OK(a->SetWidth(2));
        QUARRY_OK(newRes->AddPin(c, "C", ePinOutput));
    }

    // Attaches another client (as the engine does) to the target design: its record manager, to hold records.
    static IUIDManager attachEngine(QRYPI& engine) {
        // Attaches a second client under the name "NOL", giving a second session on the target.
        // The returned record manager hands out containers whose locks belong to that session,
        // which the refusal tests use to hold records the host cannot take.
        must(engine.AttachSubClient("target", "NOL"));
        ContainerT<const ISnapshot> snap;
        must(engine.GetSnapshotByName(snap, "main"));
        IUIDManager uid;
        must(snap->GetUIDManager(uid));
        return uid;
    }

    // Added as an observer only inside the tests, after SetUp, so building the fixture is not
    // recorded.
    Recorder rec;
    QRYPI host;
    Fixture f;
    QRYPI library;
    ContainerT<const ISnapshot> libSnap;
    MutableContainerT<IComp> opamp, newRes;
};

} // namespace

TEST_F(Import, ANewDefinitionIsCopiedAndReportedAsAdditionsThenTheImport) {
    // The observer is added before the import, so the import's changes form the first bracket it
    // hears.
    QUARRY_OK(f.snap->AddEventObserver(&rec));
    MutableContainerT<IComp> imported;
    QUARRY_OK(lock(f.snap)->ImportCompDefinition(imported, opamp));
    ASSERT_TRUE(imported.IsValid());
    // The out container is writable without another lock. VALUE is set back to LM358 so describe
    // still matches the source afterwards.
    QUARRY_OK(imported->SetAttribute("VALUE", "LM324")) << "the out container holds the lock";
    QUARRY_OK(imported->SetAttribute("VALUE", "LM358"));
    EXPECT_EQ(describe(imported), describe(opamp));
    ListT<CompInfo> found;
    // Exactly one definition matches partition "lib" and name "OPAMP", and its first view's index
    // is the imported definition's.
    QUARRY_OK(f.snap->FindCompDefinition(found, "lib", "OPAMP", "", {}));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].views[0].index, indexOf(imported));

    // Only brackets()[0] is checked. The two SetAttribute calls above come after the import, so
    // their brackets follow it.
    ASSERT_TRUE(rec.waitForBrackets(1));
    const std::map<std::string, Index> pins = pinsOf(imported);
    const Index def = indexOf(imported);
    // Expected order: the definition, then its pins in creation order (IN+, IN-, OUT) with the
    // definition as owner, and the Import event last.
    EXPECT_EQ(text(rec.brackets()[0].changes), text({{"Add", AddKind::Definition, def, Index()},
                                                     {"Add", AddKind::Pin, pins.at("IN+"), def},
                                                     {"Add", AddKind::Pin, pins.at("IN-"), def},
                                                     {"Add", AddKind::Pin, pins.at("OUT"), def},
                                                     {"Import", ImportKind::NewDefinition, def, Index()}}));
}

TEST_F(Import, AReimportUpdatesTheDefinitionAndThePinsOfItsInstances) {
    // Taken before the import so the index of R1's pin A can be compared after it.
    const std::map<std::string, Index> r1Before = pinsOf(f.comp("TOP/R1"));
    QUARRY_OK(f.snap->AddEventObserver(&rec));
    MutableContainerT<IComp> imported;
    QUARRY_OK(lock(f.snap)->ImportCompDefinition(imported, newRes));
    // Importing under an existing partition and name updates that definition in place instead of
    // adding a second one.
    EXPECT_EQ(indexOf(imported), f["RES"]) << "the definition keeps its index";
    EXPECT_EQ(describe(imported), describe(newRes));

    const std::map<std::string, Index> defPins = pinsOf(f.comp("RES"));
    const std::map<std::string, Index> r1 = pinsOf(f.comp("TOP/R1"));
    const std::map<std::string, Index> r9 = pinsOf(f.comp("LEAFBLK/R9"));
    // The definition and both instances of it, TOP/R1 and LEAFBLK/R9, end with exactly pins A and
    // C.
    for (const auto* pins : {&defPins, &r1, &r9}) {
        ASSERT_EQ(pins->size(), 2u);
        EXPECT_TRUE(pins->count("A") && pins->count("C"));
    }
    // A, matched by name, keeps its index, which is why its connection to TOP/N1 survives the
    // import.
    EXPECT_EQ(r1.at("A"), r1Before.at("A")) << "a matching pin stays, with its connections";
    ListT<Index> nets;
    QUARRY_OK(f.pin("TOP/R1.A")->GetListNetsConnected(nets));
    EXPECT_EQ(nets, ListT<Index>({f["TOP/N1"]}));
    EPinType type = ePinNone;
    int width = 0;
    QUARRY_OK(f.pin("TOP/R1.A")->GetType(type));
    QUARRY_OK(f.pin("TOP/R1.A")->GetWidth(width));
    EXPECT_EQ(type, ePinInput);
    EXPECT_EQ(width, 2);
    EXPECT_FALSE(f.pin("TOP/R1.B").IsValid());

    ASSERT_TRUE(rec.waitForBrackets(1));
    const Index res = f["RES"];
    // Changes come first: the definition's type and attributes, then pin A on the definition,
    // TOP/R1 and LEAFBLK/R9, each Type then Width. Additions of C follow in the same owner order.
    // In the deletions, the definition pin comes first, then LEAFBLK/R9.B before TOP/R1.B, the
    // reverse of the addition order. The Import event comes last.
    const std::vector<Change> expected = {
        {"Change", ChangeKind::Type, res, Index()},
        {"Change", ChangeKind::Attributes, res, Index()},
        {"Change", ChangeKind::Type, f["RES.A"], Index()},
        {"Change", ChangeKind::Width, f["RES.A"], Index()},
        {"Change", ChangeKind::Type, f["TOP/R1.A"], Index()},
        {"Change", ChangeKind::Width, f["TOP/R1.A"], Index()},
        {"Change", ChangeKind::Type, f["LEAFBLK/R9.A"], Index()},
        {"Change", ChangeKind::Width, f["LEAFBLK/R9.A"], Index()},
        {"Add", AddKind::Pin, defPins.at("C"), res},
        {"Add", AddKind::Pin, r1.at("C"), f["TOP/R1"]},
        {"Add", AddKind::Pin, r9.at("C"), f["LEAFBLK/R9"]},
        {"Delete", DeleteKind::DefinitionPin, f["RES.B"], res},
        {"Delete", DeleteKind::WithOwner, f["LEAFBLK/R9.B"], f["LEAFBLK/R9"]},
        {"Delete", DeleteKind::WithOwner, f["TOP/R1.B"], f["TOP/R1"]},
        {"Import", ImportKind::UpdatedDefinition, res, Index()},
    };
    EXPECT_EQ(text(rec.brackets()[0].changes), text(expected));
}

TEST_F(Import, ImportingADefinitionOntoItselfChangesNothing) {
    // A full text dump of the target, compared after the import to show nothing changed.
    const std::string before = dump(f.snap);
    QUARRY_OK(f.snap->AddEventObserver(&rec));
    MutableContainerT<IComp> same;
    QUARRY_OK(lock(f.snap)->ImportCompDefinition(same, f.comp("CHIP")));
    EXPECT_EQ(dump(f.snap), before);
    ASSERT_TRUE(rec.waitForBrackets(1));
    // Even an import that changes nothing reports one bracket, holding only the UpdatedDefinition
    // event.
    EXPECT_EQ(text(rec.brackets()[0].changes), text({{"Import", ImportKind::UpdatedDefinition, f["CHIP"], Index()}}));
}

// Inside a transaction, an import that removed one pin and was then refused another puts the removed pins back as
// the earlier calls of the transaction left them, and those calls' changes stay.
TEST_F(Import, AnImportRefusedInsideATransactionPutsBackWhatItRemovedAsTheEarlierCallsLeftIt) {
    // A second session is needed to hold U1.P4 with a lock the host's import cannot take.
    QRYPI engine;
    IUIDManager engineUid = attachEngine(engine);
    // A CHIP without P3 and P4: the import removes P3 (and U1.P3) first, then finds U1.P4 held.
    MutableContainerT<IComp> smallChip;
    // Same partition and name as the fixture's CHIP but only P1 and P2, so the import would remove
    // both P3 and P4 from the definition and from U1.
    QUARRY_OK(lock(libSnap)->AddCompDefinition(smallChip, "lib", "CHIP", {eCompSymbol, eCompPlaceable}));
    for (const auto& [pin, type] : {std::pair{"P1", ePinInput}, {"P2", ePinOutput}}) {
        MutableContainerT<IPin> p;
        QUARRY_OK(smallChip->AddPin(p, pin, type));
    }

    // Each earlier call in the transaction changes something the import would remove: U1.P3's and
    // CHIP.P3's attributes, and U1.P3's connection to N3. Restoring the pre-transaction state
    // would therefore differ from before.
    QUARRY_OK(f.snap->BeginTransaction());
    QUARRY_OK(lock(f.pin("TOP/U1.P3"))->SetAttribute("NOTE", "earlier"));
    QUARRY_OK(lock(f.pin("CHIP.P3"))->SetAttribute("NOTE", "earlier too"));
    QUARRY_OK(lock(f.net("TOP/N3"))->Connect(*lock(f.pin("TOP/U1.P3")), -2));
    const std::string before = dump(f.snap);
    {
        ContainerT<const IPin> pin;
        // The engine holds U1.P4 only inside this block. The lock ends with held, after the
        // refused import.
        must(engineUid.GetPin(pin, f["TOP/U1.P4"]));
        MutableContainerT<IPin> held = lock(pin);
        MutableContainerT<IComp> out;
        const Result r = lock(f.snap)->ImportCompDefinition(out, smallChip);
        EXPECT_TRUE(r.Is(eErrorDesign, ErrorCode::LockedByOther)) << r.GetMessage();
    }
    // P3 is back with its NOTE values and its connection, as the earlier calls left it, not as
    // before the transaction.
    EXPECT_EQ(dump(f.snap), before);
    QUARRY_OK(f.snap->CommitTransaction());
    EXPECT_EQ(dump(f.snap), before) << "the earlier calls are committed";
    String note;
    QUARRY_OK(f.pin("TOP/U1.P3")->GetAttribute("NOTE", note));
    EXPECT_EQ(note.str(), "earlier");
    ListT<Index> connected;
    QUARRY_OK(f.net("TOP/N3")->GetListConnected(connected));
    EXPECT_NE(std::find(connected.begin(), connected.end(), f["TOP/U1.P3"]), connected.end());
}

TEST_F(Import, ARefusedImportChangesAndReportsNothing) {
    QRYPI engine;
    IUIDManager engineUid = attachEngine(engine);

    // Every case must leave this dump unchanged, and every case's out container must stay empty.
    const std::string before = dump(f.snap);
    QUARRY_OK(f.snap->AddEventObserver(&rec));
    struct Case {
        const char* what;
        std::function<Result(MutableContainerT<IComp>&)> import;
        std::int32_t code;
    };
    // A default container, refused with EmptyContainer.
    ContainerT<const IComp> empty;
    const Case cases[] = {
        {"an empty source",
         [&](MutableContainerT<IComp>& out) { return lock(f.snap)->ImportCompDefinition(out, empty); },
         ErrorCode::EmptyContainer},
        {"an instance as the source",
         [&](MutableContainerT<IComp>& out) { return lock(f.snap)->ImportCompDefinition(out, f.comp("TOP/R1")); },
         ErrorCode::WrongKind},
        {"a definition another session holds",
         [&](MutableContainerT<IComp>& out) {
             ContainerT<const IComp> res;
             must(engineUid.GetComp(res, f["RES"]));
             // held ends when the lambda returns, so the next case starts with RES free again.
             MutableContainerT<IComp> held = lock(res);
             return lock(f.snap)->ImportCompDefinition(out, newRes);
         },
         ErrorCode::LockedByOther},
        {"an instance pin it would remove, held by another session",
         [&](MutableContainerT<IComp>& out) {
             ContainerT<const IPin> pin;
             // LEAFBLK/R9.B is a pin the import of newRes would delete.
             must(engineUid.GetPin(pin, f["LEAFBLK/R9.B"]));
             MutableContainerT<IPin> held = lock(pin);
             return lock(f.snap)->ImportCompDefinition(out, newRes);
         },
         ErrorCode::LockedByOther},
        {"an instance pin it would retype, held by another session",
         [&](MutableContainerT<IComp>& out) {
             ContainerT<const IPin> pin;
             // TOP/R1.A is a pin the import would change in type and width.
             must(engineUid.GetPin(pin, f["TOP/R1.A"]));
             MutableContainerT<IPin> held = lock(pin);
             return lock(f.snap)->ImportCompDefinition(out, newRes);
         },
         ErrorCode::LockedByOther},
        {"a source whose design closed",
         [&](MutableContainerT<IComp>& out) {
             // Closing the library ends every later use of newRes. This case must therefore stay
             // last in the array.
             must(library.CloseQRY());
             return lock(f.snap)->ImportCompDefinition(out, newRes);
         },
         ErrorCode::DesignClosed},
    };
    for (const Case& c : cases) {
        MutableContainerT<IComp> out;
        const Result r = c.import(out);
        EXPECT_TRUE(r.Is(eErrorDesign, c.code)) << c.what << ": " << r.GetMessage();
        EXPECT_FALSE(out.IsValid()) << c.what;
        EXPECT_EQ(dump(f.snap), before) << c.what;
    }
    // The refused imports should report nothing, so the marker's label change gives a bracket to
    // wait for. A bracket from any refused import would show as an extra entry, failing the size
    // check.
    MutableContainerT<INet> marker = lock(f.net("TOP/N3"));
    QUARRY_OK(marker->SetLabel("MARKER"));
    ASSERT_TRUE(rec.waitForBrackets(1));
    EXPECT_EQ(rec.brackets().size(), 1u) << "only the marker";
    EXPECT_EQ(text(rec.brackets()[0].changes), text({{"Change", ChangeKind::Label, f["TOP/N3"], Index()}}));
}

} // namespace NOL::TEST::ImportTest
