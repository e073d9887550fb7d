// Instances and definitions: symbols, components, FPGAs, functional blocks and their definitions.

#include "datastore/NOLDataLayerError.h"
#include "model/NOLDsgnAttr.h"
#include "model/NOLDsgnBlock.h"
#include "model/NOLDsgnCollObj.h"
#include "model/NOLDsgnComp.h"
#include "model/NOLDsgnDesign.h"
#include "model/NOLDsgnFub.h"
#include "model/NOLDsgnGroup.h"
#include "model/NOLDsgnNet.h"
#include "model/NOLDsgnPin.h"
#include "model/NOLDsgnPort.h"
#include "model/NOLDsgnSymbol.h"
#include "model/NOLQueryVisitors.h"
#include "tests/support/DataFixture.h"
#include "tests/support/FixtureSupport.h"
#include "tests/support/InstanceFixture.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace NOL::NOLDATALAYER::InstancesTest {
namespace {

using TEST::DataFixture;
using TEST::InstanceFixture;
using TEST::must;
using TEST::raisedBy;

// T with its identity counts in view.
template <class T>
class Counted : public T {
public:
    using CNOLDsgnObj::getConnectCount;
    using T::T;
};

// A data provider with no project and write-through off for the test's length.
struct ModelOnly : DataFixture {
    // Because the guard is a member, write-through stays off from the fixture's construction until
    // its destruction, which here is the end of each loop iteration or test; tests that need
    // writing open their own CNOLSrcUpdateGuard(true) inside that span.
    CNOLSrcUpdateGuard modelOnly{false};
};

// Checks every field of a refusal at once: code, message and detail must match exactly, the
// severity must be SEVERITY_ERROR and the error must not ask to keep changes.
void expectError(const CNOLDataLayerError& error, int code, const std::string& message, const std::string& detail) {
    EXPECT_EQ(error.getCode(), code);
    EXPECT_EQ(error.getMessage(), message);
    EXPECT_EQ(error.getDetail(), detail);
    EXPECT_EQ(error.getSeverity(), SEVERITY_ERROR);
    EXPECT_FALSE(error.getKeepChanges());
}

// Copies the second member of the error's path pair into a vector so that EXPECT_EQ can compare it
// with a braced list such as {f.u1}; the first member is not checked in this file.
std::vector<Quarry::Index> pathOf(const CNOLDataLayerError& error) {
    return {error.getPath().second.begin(), error.getPath().second.end()};
}

// ---- connection counts --------------------------------------------------------------------------------------

// An instance or definition, with a reader of its identity counts.
struct CountedOwner {
    // Held through the base type so that connect, disconnect and the count getters are called the
    // same way for every row; the concrete Counted<T> is reached only through the count lambda.
    CNOLDsgnSymbol* object;
    // Reads getConnectCount for one UID on the concrete object; makeCounted builds it, because the
    // using-declaration in Counted is how the test reaches that member.
    std::function<int(const CNOLObjectUID&)> count;
};

// An instance or definition with its counts in view, and the object connected to it.
struct Pairing {
    // Passed to SCOPED_TRACE, so a failing expectation names the row.
    const char* name;
    std::function<CountedOwner(DataFixture&)> owner;
    // Receives the owner as its second argument so that ownPin can parent the pin to it; the
    // makeOther factories ignore it.
    std::function<CNOLDsgnObj*(DataFixture&, CNOLDsgnObj*)> other;
    // The value is compared twice, after the first and after the repeated connection, and must
    // fall back to 0 after the disconnection, e.g. 2 for a component with a pin.
    int count; // identity records one connection leaves
};

// Returns a factory rather than an object, so each loop iteration builds a fresh owner inside its
// own ModelOnly fixture.
template <class T>
std::function<CountedOwner(DataFixture&)> makeCounted() {
    return [](DataFixture& f) {
        Counted<T>* object = f.make<Counted<T>>();
        return CountedOwner{object, [object](const CNOLObjectUID& uid) { return object->getConnectCount(uid); }};
    };
}

// Follows the makeCounted pattern without the counter, for tests that only use the object through
// the CNOLDsgnSymbol interface.
template <class T>
std::function<CNOLDsgnSymbol*(DataFixture&)> makeSymbol() {
    return [](DataFixture& f) { return f.make<T>(); };
}

template <class T>
std::function<CNOLDsgnObj*(DataFixture&, CNOLDsgnObj*)> makeOther() {
    // The owner argument is ignored, so the made object has no parent set by this factory.
    return [](DataFixture& f, CNOLDsgnObj*) { return f.make<T>(); };
}

// A pin made for its owner (a FUB definition takes only its own pins).
CNOLDsgnObj* ownPin(DataFixture& f, CNOLDsgnObj* owner) {
    CNOLDsgnPin* pin = f.make<CNOLDsgnPin>();
    // The parent is set before any connectObj call; FubDefinitionTest shows that a FUB definition
    // refuses, with code 329, a pin that has no parent or another parent.
    pin->setParent(owner);
    return pin;
}

// Every class level adds its records on connection and takes the same number away on disconnection.
TEST(InstanceConnections, CountsBalanceAcrossInstanceAndDefinitionLevels) {
    // Each row pairs an owner class with one kind and the identity count expected after one
    // connection; the count depends on the class and on the kind, e.g. a component definition
    // expects 3 with a group but 1 with a block.
    const Pairing cases[] = {
        {"symbol takes a group", makeCounted<CNOLDsgnSymbol>(), makeOther<CNOLDsgnGroup>(), 1},
        {"symbol definition takes an attribute", makeCounted<CNOLDsgnSymbolDef>(), makeOther<CNOLDsgnAttr>(), 1},
        {"component takes a group", makeCounted<CNOLDsgnComp>(), makeOther<CNOLDsgnGroup>(), 2},
        {"component takes a block", makeCounted<CNOLDsgnComp>(), makeOther<CNOLDsgnBlock>(), 2},
        {"component takes a pin", makeCounted<CNOLDsgnComp>(), ownPin, 2},
        {"component definition takes a group", makeCounted<CNOLDsgnCompDef>(), makeOther<CNOLDsgnGroup>(), 3},
        {"component definition takes a block", makeCounted<CNOLDsgnCompDef>(), makeOther<CNOLDsgnBlock>(), 1},
        {"FPGA takes an attributes collection", makeCounted<CNOLDsgnFPGA>(), makeOther<CNOLDsgnAttrs>(), 2},
        {"FPGA definition takes a block", makeCounted<CNOLDsgnFPGADef>(), makeOther<CNOLDsgnBlock>(), 2},
        {"FUB takes a pin", makeCounted<CNOLDsgnFub>(), ownPin, 2},
        {"FUB definition takes its pin", makeCounted<CNOLDsgnFubDef>(), ownPin, 1},
        {"FUB definition takes a group", makeCounted<CNOLDsgnFubDef>(), makeOther<CNOLDsgnGroup>(), 2},
        {"FUB definition takes a block", makeCounted<CNOLDsgnFubDef>(), makeOther<CNOLDsgnBlock>(), 2},
    };
    // Each row gets a fresh ModelOnly fixture, so no connection or count carries over from one row
    // to the next.
    for (const Pairing& c : cases) {
        SCOPED_TRACE(c.name);
        ModelOnly f;
        const CountedOwner counted = c.owner(f);
        CNOLDsgnSymbol* owner = counted.object;
        CNOLDsgnObj* other = c.other(f, owner);
        // The kind is captured so that getCountConnect can be asked about that exact type, while
        // noneObjectType gives the total over all kinds, as the copy test's 1 block plus 1 group
        // equals 2 shows.
        const CNOLObjectType kind = other->getUID().getType();
        auto count = [&] { return counted.count(other->getUID()); };

        owner->connectObj(other);
        EXPECT_TRUE(owner->isConnect(other->getUID()));
        EXPECT_EQ(count(), c.count);
        // Both the per-kind count and the total are 1, since the owner had no connections before
        // this one.
        EXPECT_EQ(owner->getCountConnect(kind), 1u);
        EXPECT_EQ(owner->getCountConnect(noneObjectType), 1u);

        owner->connectObj(other); // connected already: nothing
        // A repeated connect must add no records: the count stays at c.count instead of growing.
        EXPECT_EQ(count(), c.count);

        // Disconnection must remove exactly what connection added, so every count returns to 0.
        owner->disconnectObj(other);
        EXPECT_FALSE(owner->isConnect(other->getUID()));
        EXPECT_EQ(count(), 0);
        EXPECT_EQ(owner->getCountConnect(kind), 0u);
        EXPECT_EQ(owner->getCountConnect(noneObjectType), 0u);

        owner->disconnectObj(other); // not connected: nothing
        // A disconnect of an object that is not connected must not push the count below 0.
        EXPECT_EQ(count(), 0);
    }
}

// ---- kinds and owners -----------------------------------------------------------------------------------------

struct Refusal {
    const char* name;
    // Unlike Pairing, the owner comes from makeSymbol, because no identity counts are read here.
    std::function<CNOLDsgnSymbol*(DataFixture&)> owner;
    std::function<CNOLDsgnObj*(DataFixture&, CNOLDsgnObj*)> other;
};

// The kind test runs first: a refused object keeps its editor type and the owner stays as it was.
TEST(InstanceConnections, KindsNotTakenAreRefusedBeforeAnythingChanges) {
    // Every row expects code 102 with detail LBL_COMPONENT, including the rows whose owner is a
    // symbol, component or FUB definition.
    const Refusal cases[] = {
        {"block on a symbol", makeSymbol<CNOLDsgnSymbol>(), makeOther<CNOLDsgnBlock>()},
        {"block on a symbol definition", makeSymbol<CNOLDsgnSymbolDef>(), makeOther<CNOLDsgnBlock>()},
        {"net on a symbol", makeSymbol<CNOLDsgnSymbol>(), makeOther<CNOLDsgnNet>()},
        {"net on a component", makeSymbol<CNOLDsgnComp>(), makeOther<CNOLDsgnNet>()},
        {"net on a component definition", makeSymbol<CNOLDsgnCompDef>(), makeOther<CNOLDsgnNet>()},
        {"port on an FPGA", makeSymbol<CNOLDsgnFPGA>(), makeOther<CNOLDsgnPort>()},
        {"net on a FUB definition", makeSymbol<CNOLDsgnFubDef>(), makeOther<CNOLDsgnNet>()},
        {"design on a FUB", makeSymbol<CNOLDsgnFub>(), makeOther<CNOLDsgnDesign>()},
        {"component on a component", makeSymbol<CNOLDsgnComp>(), makeOther<CNOLDsgnComp>()},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.name);
        ModelOnly f;
        CNOLDsgnSymbol* owner = c.owner(f);
        CNOLDsgnObj* other = c.other(f, owner);
        // The owner gets EDITOR_DRAWN so that a connection that went ahead would hand this editor
        // type to the other object; the other object still reporting EDITOR_TABLE shows that
        // nothing was handed over.
        owner->setAsAlterableBy(CNOLDsgnObj::EDITOR_DRAWN);
        // The edit state is cleared so that any change made by the refused call would show as
        // something other than EDIT_NONE.
        owner->setStateEditNone();

        expectError(raisedBy([&] { owner->connectObj(other); }), 102, MSG_CANNOT_CONNECT, LBL_COMPONENT);
        EXPECT_EQ(other->isAlterableBy(), CNOLDsgnObj::EDITOR_TABLE);
        EXPECT_FALSE(owner->isConnect(other->getUID()));
        EXPECT_EQ(owner->getCountConnect(noneObjectType), 0u);
        EXPECT_EQ(owner->getStateEdit(), CNOLDsgnObj::EDIT_NONE);
    }
}

// The same checks run at instance level and at definition level, each owner with its own newly
// made objects.
TEST(InstanceConnections, AcceptedObjectsTakeTheEditorTypeButBlocksKeepTheirs) {
    ModelOnly f;
    CNOLDsgnComp* comp = f.make<CNOLDsgnComp>();
    CNOLDsgnCompDef* definition = f.make<CNOLDsgnCompDef>();
    for (CNOLDsgnSymbol* owner : {static_cast<CNOLDsgnSymbol*>(comp), static_cast<CNOLDsgnSymbol*>(definition)}) {
        SCOPED_TRACE(getDsgnObjTypeName(owner));
        // EDITOR_READ_ONLY differs from the EDITOR_TABLE that a new object reports, so the takers'
        // change of editor type is visible.
        owner->setAsAlterableBy(CNOLDsgnObj::EDITOR_READ_ONLY);
        // The pin here has no parent, yet both the component and the component definition accept
        // it in model-only mode.
        CNOLDsgnObj* takers[] = {f.make<CNOLDsgnAttr>(), f.make<CNOLDsgnAttrs>(), f.make<CNOLDsgnGroup>(),
                                 f.make<CNOLDsgnPin>()};
        for (CNOLDsgnObj* taker : takers) {
            owner->connectObj(taker);
            EXPECT_TRUE(owner->isConnect(taker->getUID()));
            EXPECT_EQ(taker->isAlterableBy(), CNOLDsgnObj::EDITOR_READ_ONLY) << getDsgnObjTypeName(taker);
        }
        CNOLDsgnBlock* child = f.make<CNOLDsgnBlock>();
        owner->connectObj(child);
        // CNOLDsgnBlock::isType counts only blocks, so the four takers connected before do not
        // affect the expected 1.
        EXPECT_EQ(owner->getCountConnect(CNOLDsgnBlock::isType), 1u);
        EXPECT_EQ(child->isAlterableBy(), CNOLDsgnObj::EDITOR_TABLE);
    }
}

// A row either expects acceptance, when refusedWith is null, or a 102 with
// MSG_CANNOT_SET_OWNER_FOR_OBJECT and that detail.
struct ParentCase {
    const char* name;
    std::function<CNOLDsgnSymbol*(DataFixture&)> object;
    std::function<CNOLDsgnObj*(DataFixture&)> parent; // null: no parent
    const char* refusedWith;                          // the detail of the 102, or null when accepted
};

// Mirrors makeSymbol but returns CNOLDsgnObj*, because owners of any kind are needed here.
template <class T>
std::function<CNOLDsgnObj*(DataFixture&)> parentOf() {
    return [](DataFixture& f) { return f.make<T>(); };
}
// A shared named factory, so that rows without an owner can all use it; its null goes straight to
// setParent.
const std::function<CNOLDsgnObj*(DataFixture&)> noParent = [](DataFixture&) -> CNOLDsgnObj* { return nullptr; };

TEST(InstanceOwners, InstancesTakeBlocksAndDefinitionsTheDesign) {
    // Instances accept a block or no owner and refuse a net or the design with LBL_COMPONENT;
    // definitions accept the design or no owner and refuse a block or a group with
    // LBL_COMPONENT_DEFINITION.
    const ParentCase cases[] = {
        {"symbol in a block", makeSymbol<CNOLDsgnSymbol>(), parentOf<CNOLDsgnBlock>(), nullptr},
        {"component without owner", makeSymbol<CNOLDsgnComp>(), noParent, nullptr},
        {"FPGA in a net", makeSymbol<CNOLDsgnFPGA>(), parentOf<CNOLDsgnNet>(), LBL_COMPONENT},
        {"FUB in the design", makeSymbol<CNOLDsgnFub>(), parentOf<CNOLDsgnDesign>(), LBL_COMPONENT},
        {"symbol definition in the design", makeSymbol<CNOLDsgnSymbolDef>(), parentOf<CNOLDsgnDesign>(), nullptr},
        {"symbol definition in a block", makeSymbol<CNOLDsgnSymbolDef>(), parentOf<CNOLDsgnBlock>(),
         LBL_COMPONENT_DEFINITION},
        {"component definition in a block", makeSymbol<CNOLDsgnCompDef>(), parentOf<CNOLDsgnBlock>(),
         LBL_COMPONENT_DEFINITION},
        {"component definition in the design", makeSymbol<CNOLDsgnCompDef>(), parentOf<CNOLDsgnDesign>(), nullptr},
        {"FPGA definition in a group", makeSymbol<CNOLDsgnFPGADef>(), parentOf<CNOLDsgnGroup>(),
         LBL_COMPONENT_DEFINITION},
        {"FPGA definition without owner", makeSymbol<CNOLDsgnFPGADef>(), noParent, nullptr},
        {"FUB definition without owner", makeSymbol<CNOLDsgnFubDef>(), noParent, nullptr},
        {"FUB definition in a block", makeSymbol<CNOLDsgnFubDef>(), parentOf<CNOLDsgnBlock>(),
         LBL_COMPONENT_DEFINITION},
    };
    for (const ParentCase& c : cases) {
        SCOPED_TRACE(c.name);
        ModelOnly f;
        CNOLDsgnSymbol* object = c.object(f);
        CNOLDsgnObj* before = f.make<CNOLDsgnBlock>();
        // Clears any owner set by the fixture's make, so both branches start from no parent.
        object->setParent(nullptr);
        // After both resets the state is EDIT_NONE, so the EDIT_MODIFIED expected below comes from
        // this setParent alone; the "component without owner" row shows that setting null on an
        // object that already has no parent still marks it modified.
        object->setStateEditNone();
        CNOLDsgnObj* parent = c.parent(f);
        if (c.refusedWith) {
            expectError(raisedBy([&] { object->setParent(parent); }), 102, MSG_CANNOT_SET_OWNER_FOR_OBJECT,
                        c.refusedWith);
            // A refused owner leaves the parent at null and the edit state unchanged.
            EXPECT_EQ(object->getParent(), nullptr);
            EXPECT_EQ(object->getStateEdit(), CNOLDsgnObj::EDIT_NONE);
        } else {
            object->setParent(parent);
            EXPECT_EQ(object->getParent(), parent);
            EXPECT_EQ(object->getStateEdit(), CNOLDsgnObj::EDIT_MODIFIED);
        }
        (void)before;
    }
}

// ---- values -----------------------------------------------------------------------------------------------------

TEST(InstanceValues, OnlyTheEditedValuesMarkTheObjectModified) {
    struct Case {
        const char* name;
        // The second reference is a fresh symbol definition; only the "definition" row uses it.
        std::function<void(CNOLDsgnSymbol&, CNOLDsgnSymbol&)> set;
        CNOLDsgnObj::enumEditState expected;
    };
    // In model-only mode setTypeComp and setFwdByPCB leave the state at EDIT_NONE, while the name,
    // the definition, the out-of-date flag and the array flag each mark EDIT_MODIFIED.
    const Case cases[] = {
        {"component type", [](CNOLDsgnSymbol& s, CNOLDsgnSymbol&) { s.setTypeComp(6); }, CNOLDsgnObj::EDIT_NONE},
        {"forward flag", [](CNOLDsgnSymbol& s, CNOLDsgnSymbol&) { s.setFwdByPCB(1); }, CNOLDsgnObj::EDIT_NONE},
        {"symbol name", [](CNOLDsgnSymbol& s, CNOLDsgnSymbol&) { s.setNameSymbol("lib:R"); },
         CNOLDsgnObj::EDIT_MODIFIED},
        {"definition", [](CNOLDsgnSymbol& s, CNOLDsgnSymbol& d) { s.setDefinition(&d); }, CNOLDsgnObj::EDIT_MODIFIED},
        {"out of date", [](CNOLDsgnSymbol& s, CNOLDsgnSymbol&) { s.setOutOfDate(true); }, CNOLDsgnObj::EDIT_MODIFIED},
        {"array", [](CNOLDsgnSymbol& s, CNOLDsgnSymbol&) { s.setAsArray(true); }, CNOLDsgnObj::EDIT_MODIFIED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModelOnly f;
        CNOLDsgnSymbol* symbol = f.make<CNOLDsgnSymbol>();
        CNOLDsgnSymbolDef* definition = f.make<CNOLDsgnSymbolDef>();
        symbol->setStateEditNone();
        c.set(*symbol, *definition);
        EXPECT_EQ(symbol->getStateEdit(), c.expected);
    }

    // The second half checks defaults and round trips: a new symbol reports component type 1 and
    // forward flag 0, and each value set below reads back unchanged.
    ModelOnly f;
    CNOLDsgnSymbol* symbol = f.make<CNOLDsgnSymbol>();
    CNOLDsgnSymbolDef* definition = f.make<CNOLDsgnSymbolDef>();
    // One variable serves every getter, so each getter must overwrite it; starting at 0 also
    // differs from the expected type default of 1.
    int value = 0;
    symbol->getTypeComp(value);
    EXPECT_EQ(value, 1);
    symbol->getFwdByPCB(value);
    EXPECT_EQ(value, 0);
    symbol->setTypeComp(6);
    symbol->setFwdByPCB(2);
    symbol->setNameSymbol("lib:R");
    symbol->setDefinition(definition);
    symbol->setOutOfDate(true);
    symbol->setAsArray(true);
    symbol->getTypeComp(value);
    EXPECT_EQ(value, 6);
    symbol->getFwdByPCB(value);
    EXPECT_EQ(value, 2);
    std::string name;
    symbol->getNameSymbol(name);
    EXPECT_EQ(name, "lib:R");
    CNOLDsgnSymbol* got = nullptr;
    // The getter fills a CNOLDsgnSymbol pointer, and the definition it returns is the one passed
    // to setDefinition.
    symbol->getDefinition(got);
    EXPECT_EQ(got, definition);
    EXPECT_TRUE(symbol->isOutOfDate());
    EXPECT_TRUE(symbol->isArray());
}

TEST(InstanceValues, PortComponentTypeMakesTheObjectIgnoredForGood) {
    ModelOnly f;
    CNOLDsgnComp* comp = f.make<CNOLDsgnComp>();
    // A value that combines portComponentType with another bit does not hide the component from
    // views; only the bare portComponentType does.
    comp->setTypeComp(CNOLDsgnSymbol::portComponentType | 1);
    EXPECT_FALSE(comp->isIgnoredByViews());
    comp->setTypeComp(CNOLDsgnSymbol::portComponentType);
    EXPECT_TRUE(comp->isIgnoredByViews());
    // Once the component is ignored, setting type 1 again does not bring it back into the views.
    comp->setTypeComp(1);
    EXPECT_TRUE(comp->isIgnoredByViews());
}

TEST(InstanceValues, DefinitionsNeverHaveADefinition) {
    ModelOnly f;
    CNOLDsgnSymbolDef* target = f.make<CNOLDsgnSymbolDef>();
    // One object of each of the four definition classes gets the same check.
    CNOLDsgnSymbol* definitions[] = {f.make<CNOLDsgnSymbolDef>(), f.make<CNOLDsgnCompDef>(), f.make<CNOLDsgnFPGADef>(),
                                     f.make<CNOLDsgnFubDef>()};
    for (CNOLDsgnSymbol* definition : definitions) {
        SCOPED_TRACE(getDsgnObjTypeName(definition));
        definition->setStateEditNone();
        // setDefinition on a definition raises no error, but it stores nothing and leaves the edit
        // state at EDIT_NONE.
        definition->setDefinition(target);
        // got starts at the target, so only a getter that writes nullptr passes; a getter that
        // left the pointer untouched would fail.
        CNOLDsgnSymbol* got = target;
        definition->getDefinition(got);
        EXPECT_EQ(got, nullptr);
        EXPECT_EQ(definition->getStateEdit(), CNOLDsgnObj::EDIT_NONE);
    }
}

TEST(InstanceValues, FPGATypeStartsNeutralAndOnlyItsSetterMarksModified) {
    ModelOnly f;
    CNOLDsgnFPGA* fpga = f.make<CNOLDsgnFPGA>();
    fpga->setStateEditNone();
    // Preloaded with a value the getter must overwrite, so that reading FPGA_TYPE_NONE proves the
    // getter wrote it.
    CNOLDsgnFPGA::enumFPGAType type = static_cast<CNOLDsgnFPGA::enumFPGAType>(7);
    fpga->getTypeFPGA(type);
    EXPECT_EQ(type, CNOLDsgnFPGA::FPGA_TYPE_NONE);
    // Reading the type does not change the edit state.
    EXPECT_EQ(fpga->getStateEdit(), CNOLDsgnObj::EDIT_NONE);
    // Setting the value the object already has still marks it modified: the setter does not
    // compare the new value with the old one.
    fpga->setTypeFPGA(CNOLDsgnFPGA::FPGA_TYPE_NONE);
    EXPECT_EQ(fpga->getStateEdit(), CNOLDsgnObj::EDIT_MODIFIED);
}

TEST(InstanceValues, CopiesCarryEveryLevelButTheirOwnSets) {
    ModelOnly f;
    CNOLDsgnFub* source = f.make<CNOLDsgnFub>();
    CNOLDsgnBlock* child = f.make<CNOLDsgnBlock>();
    CNOLDsgnGroup* group = f.make<CNOLDsgnGroup>();
    // The source gets values at the symbol level and connections of two kinds, so the check covers
    // every class level of the copy.
    source->setTypeComp(5);
    source->setNameSymbol("lib:F");
    source->setAsArray(true);
    source->connectObj(child);
    source->connectObj(group);

    auto check = [&](const CNOLDsgnFub& copy) {
        int type = 0;
        copy.getTypeComp(type);
        EXPECT_EQ(type, 5);
        std::string name;
        copy.getNameSymbol(name);
        EXPECT_EQ(name, "lib:F");
        EXPECT_TRUE(copy.isArray());
        EXPECT_EQ(copy.getCountConnect(CNOLDsgnBlock::isType), 1u);
        EXPECT_EQ(copy.getCountConnect(CNOLDsgnGroup::isType), 1u);
        EXPECT_EQ(copy.getCountConnect(noneObjectType), 2u);
        EXPECT_TRUE(copy.isConnect(child->getUID()));
    };
    const CNOLDsgnFub constructed(*source);
    check(constructed);
    // The assigned object starts with an attribute connected; the check expects a total of exactly
    // 2 afterwards, so assignment replaces its connection sets rather than merging into them.
    CNOLDsgnFub assigned(nullptr);
    assigned.connectObj(f.make<CNOLDsgnAttr>());
    assigned = *source;
    check(assigned);

    // The copy's sets are its own: the source's change does not reach them.
    source->disconnectObj(child);
    // After the source drops the block, the copy still counts one block.
    EXPECT_EQ(assigned.getCountConnect(CNOLDsgnBlock::isType), 1u);
}

// ---- write-through ----------------------------------------------------------------------------------------------

class InstanceRecord : public InstanceFixture {
public:
    // Builds component U1 in the fixture's block, bound to record u1, plus three pins parented to
    // it but not connected, so each test decides when binding by name happens.
    InstanceRecord() {
        comp = make<CNOLDsgnComp>("U1", block, u1);
        pinA = make<CNOLDsgnPin>("A", comp);
        pinB = make<CNOLDsgnPin>("B", comp);
        pinZ = make<CNOLDsgnPin>("Z", comp);
    }

    CNOLDsgnComp* comp = nullptr;
    // The tests bind A and B to the record pins u1PinA and u1PinB; Z matches no record pin.
    CNOLDsgnPin *pinA = nullptr, *pinB = nullptr, *pinZ = nullptr;
};

TEST(InstanceRecordTest, PinsAreBoundByNameWithOneScanOfTheRecord) {
    InstanceRecord f;
    // Write-through is on from here on, so each connection reads the database record.
    const CNOLSrcUpdateGuard writing(true);
    f.comp->connectObj(f.pinA);
    EXPECT_EQ(f.pinA->getUIDSrc(), f.u1PinA);
    // The width comes from the bound record pin: 1 for A, and 4 for B below.
    EXPECT_EQ(f.pinA->getWidth(), 1);

    // The first binding filled the name cache: the next one reads its pin without listing the record's pins.
    Quarry::Faults::FailAlways("IComp::GetIterPins");
    // FailAlways would make any call to IComp::GetIterPins fail, so the zero hits below prove that
    // B was bound from the cache.
    f.comp->connectObj(f.pinB);
    EXPECT_EQ(f.pinB->getUIDSrc(), f.u1PinB);
    EXPECT_EQ(f.pinB->getWidth(), 4);
    EXPECT_EQ(Quarry::Faults::GetHits("IComp::GetIterPins"), 0);

    // A name the cache lacks lists the pins again: here refused, and the pin is not connected.
    const CNOLDataLayerError error = raisedBy([&] { f.comp->connectObj(f.pinZ); });
    // The listing fails under the injected fault and gives code 313, with the record's name U1
    // added to the detail and the record's index as the path.
    expectError(error, 313, std::string(MSG_CANNOT_CONNECT) + LBL_PIN, std::string(LBL_COMPONENT) + "U1");
    EXPECT_EQ(pathOf(error), std::vector<Quarry::Index>{f.u1});
    EXPECT_FALSE(f.comp->isConnect(f.pinZ->getUID()));
    // Clears the injected faults so that the next connection can list the pins.
    Quarry::Faults::ClearAll();

    // The record has no pin of that name: bound to nothing.
    f.pinZ->setWidth(3);
    f.comp->connectObj(f.pinZ);
    EXPECT_TRUE(f.comp->isConnect(f.pinZ->getUID()));
    EXPECT_TRUE(f.pinZ->getUIDSrc().IsEmpty());
    EXPECT_EQ(f.pinZ->getWidth(), 0);
}

TEST(InstanceRecordTest, PinsTheRecordGainsAfterTheScanAreBound) {
    InstanceRecord f;
    const CNOLSrcUpdateGuard writing(true);
    f.comp->connectObj(f.pinA); // the scan: A and B
    Quarry::MutableContainerT<Quarry::IPin> added;
    // Pin C is added to the definition defR after the scan; the instance u1 shows it too, since
    // hostPinIndex finds C on u1.
    must(f.hostHoldComp(f.defR)->AddPin(added, "C", Quarry::ePinInput), "add pin C");
    CNOLDsgnPin* pinC = f.make<CNOLDsgnPin>("C", f.comp);
    // C is not in the cache, so this miss lists the record again and binds C.
    f.comp->connectObj(pinC);
    EXPECT_EQ(pinC->getUIDSrc(), f.hostPinIndex(f.u1, "C"));
    EXPECT_EQ(pinC->getWidth(), 1);

    // The record loses a pin it had when scanned and gains two: the pins past the scanned count are not all the
    // new ones, and the one missed there is found by a scan of them all.
    must(f.hostHoldComp(f.defR)->RemovePin(f.hostPinIndex(f.defR, "A")), "remove pin A");
    must(f.hostHoldComp(f.defR)->AddPin(added, "D", Quarry::ePinInput), "add pin D");
    must(f.hostHoldComp(f.defR)->AddPin(added, "E", Quarry::ePinInput), "add pin E");
    // D and E are both bound, although the pins past the scanned count do not include all of the
    // new ones.
    for (const char* name : {"D", "E"}) {
        CNOLDsgnPin* pin = f.make<CNOLDsgnPin>(name, f.comp);
        f.comp->connectObj(pin);
        EXPECT_EQ(pin->getUIDSrc(), f.hostPinIndex(f.u1, name)) << name;
    }
    // B, which the first scan cached, keeps its index and its width of 4 after A is removed.
    f.comp->connectObj(f.pinB);
    EXPECT_EQ(f.pinB->getUIDSrc(), f.u1PinB);
    EXPECT_EQ(f.pinB->getWidth(), 4);
}

// Of two record pins of one name the one listed first is bound, whether the scan saw both at once or the second came
// after it; once the first is gone the next pin of that name takes the other, and a cache emptied by a disconnection
// and filled again answers the same.
TEST(InstanceRecordTest, PinsOfOneNameBindToTheFirstOneListed) {
    // Runs twice, with the second pin A and pin C added either before or after the first scan
    // fills the cache.
    for (const bool grownBeforeTheScan : {true, false}) {
        SCOPED_TRACE(grownBeforeTheScan ? "grown before the scan" : "grown after the scan");
        InstanceRecord f;
        const CNOLSrcUpdateGuard writing(true);
        // The pins are added to the definition defR, and the instance u1 gains them.
        const auto grow = [&] {
            Quarry::MutableContainerT<Quarry::IPin> added;
            must(f.hostHoldComp(f.defR)->AddPin(added, "A", Quarry::ePinInput), "add a second pin A");
            must(f.hostHoldComp(f.defR)->AddPin(added, "C", Quarry::ePinInput), "add pin C");
        };
        if (grownBeforeTheScan)
            grow();
        f.comp->connectObj(f.pinB); // the scan
        EXPECT_EQ(f.pinB->getUIDSrc(), f.u1PinB);
        if (!grownBeforeTheScan)
            grow();
        const Quarry::Index pinCIndex = f.hostPinIndex(f.u1, "C");
        ASSERT_FALSE(pinCIndex.IsEmpty());
        CNOLDsgnPin* pinC = f.make<CNOLDsgnPin>("C", f.comp);
        CNOLDsgnPin* otherA = f.make<CNOLDsgnPin>("A", f.comp);
        f.comp->connectObj(pinC);
        EXPECT_EQ(pinC->getUIDSrc(), pinCIndex);
        // The original pinA and another model pin named A both bind to u1PinA, so a bound record
        // pin stays available to later pins of the same name.
        for (CNOLDsgnPin* pin : {f.pinA, otherA}) {
            f.comp->connectObj(pin);
            EXPECT_EQ(pin->getUIDSrc(), f.u1PinA);
        }

        // Removes the first A from the definition by its index; the A added by grow remains.
        must(f.hostHoldComp(f.defR)->RemovePin(f.hostPinIndex(f.defR, "A")), "remove the first pin A");
        // The asserts end the case if the instance shows no A, or still shows the first one.
        const Quarry::Index secondA = f.hostPinIndex(f.u1, "A");
        ASSERT_FALSE(secondA.IsEmpty());
        ASSERT_NE(secondA, f.u1PinA);
        CNOLDsgnPin* thirdA = f.make<CNOLDsgnPin>("A", f.comp);
        f.comp->connectObj(thirdA);
        EXPECT_EQ(thirdA->getUIDSrc(), secondA);

        // Each disconnection empties the cache, so each reconnection lists the record again;
        // otherA moves to the remaining A, while C and B keep their earlier bindings.
        for (CNOLDsgnPin* pin : {pinC, otherA, f.pinB}) {
            f.comp->disconnectObj(pin);
            f.comp->connectObj(pin);
        }
        EXPECT_EQ(pinC->getUIDSrc(), pinCIndex);
        EXPECT_EQ(otherA->getUIDSrc(), secondA);
        EXPECT_EQ(f.pinB->getUIDSrc(), f.u1PinB);
        EXPECT_EQ(f.pinB->getWidth(), 4);
    }
}

TEST(InstanceRecordTest, DisconnectingEmptiesThePinNameCache) {
    InstanceRecord f;
    const CNOLSrcUpdateGuard writing(true);
    f.comp->connectObj(f.pinA);
    f.comp->disconnectObj(f.pinA);
    // FailNext fails only the next listing: had the cache survived the disconnection, connecting B
    // would not list the record and would succeed.
    Quarry::Faults::FailNext("IComp::GetIterPins");
    expectError(raisedBy([&] { f.comp->connectObj(f.pinB); }), 313, std::string(MSG_CANNOT_CONNECT) + LBL_PIN,
                std::string(LBL_COMPONENT) + "U1");
    // Exactly one hit shows that this connection attempted a listing.
    EXPECT_EQ(Quarry::Faults::GetHits("IComp::GetIterPins"), 1);
    // With the one-shot fault used up, the next listing succeeds and B binds.
    f.comp->connectObj(f.pinB);
    EXPECT_EQ(f.pinB->getUIDSrc(), f.u1PinB);
}

TEST(InstanceRecordTest, UnreadableRecordRefusesThePinBeforeAnythingChanges) {
    InstanceRecord f;
    // EDITOR_DRAWN on the owner would pass to an accepted pin; the pin keeping EDITOR_TABLE shows
    // the refusal came before any change.
    f.comp->setAsAlterableBy(CNOLDsgnObj::EDITOR_DRAWN);
    const CNOLSrcUpdateGuard writing(true);
    Quarry::Faults::FailNext("IUIDManager::GetComp");
    const CNOLDataLayerError error = raisedBy([&] { f.comp->connectObj(f.pinA); });
    // A failed read of the record gives code 202, and the pin is left without a connection, an
    // editor type change or a binding.
    expectError(error, 202, std::string(MSG_CANNOT_CONNECT) + LBL_PIN, std::string(LBL_COMPONENT) + "U1");
    EXPECT_FALSE(f.comp->isConnect(f.pinA->getUID()));
    EXPECT_EQ(f.pinA->isAlterableBy(), CNOLDsgnObj::EDITOR_TABLE);
    EXPECT_TRUE(f.pinA->getUIDSrc().IsEmpty());
}

// No write-through guard is opened here; the zero hits below show that this connection reads no
// record.
TEST(InstanceRecordTest, ModelOnlyConnectionReadsNothingAndKeepsThePinsBinding) {
    InstanceRecord f;
    // A is deliberately bound to B's record pin with width 2, so any rebinding by name would show
    // up below.
    f.pinA->setUIDSrc(f.u1PinB);
    f.pinA->setWidth(2);
    Quarry::Faults::FailAlways("IUIDManager::GetComp");
    Quarry::Faults::FailAlways("IComp::GetIterPins");
    f.comp->connectObj(f.pinA);
    EXPECT_TRUE(f.comp->isConnect(f.pinA->getUID()));
    EXPECT_EQ(f.pinA->getUIDSrc(), f.u1PinB);
    EXPECT_EQ(f.pinA->getWidth(), 2);
    EXPECT_EQ(Quarry::Faults::GetHits("IUIDManager::GetComp"), 0);
    EXPECT_EQ(Quarry::Faults::GetHits("IComp::GetIterPins"), 0);
}

struct WriteFailure {
    // The fault point to inject, and the code its failure must produce.
    const char* injected; // null: no failure
    int code;
};

TEST(InstanceRecordTest, RenameWritesTheLabelFirst) {
    // The no-failure row checks the written label; the others fail the label write or the record
    // lock, with codes 205 and 202.
    const WriteFailure cases[] = {{nullptr, 0}, {"IComp::SetLabel", 205}, {"LockerT::Lock", 202}};
    for (const WriteFailure& c : cases) {
        SCOPED_TRACE(c.injected ? c.injected : "no failure");
        InstanceRecord f;
        f.comp->setStateEditNone();
        const CNOLSrcUpdateGuard writing(true);
        if (!c.injected) {
            // On success the record's label, the model name and the edit state all change.
            f.comp->setName("U7");
            EXPECT_EQ(f.hostLabel(f.u1), "U7");
            EXPECT_EQ(f.comp->getName(), "U7");
            EXPECT_EQ(f.comp->getStateEdit(), CNOLDsgnObj::EDIT_MODIFIED);
            continue;
        }
        // Under either fault the model name, the record label and the edit state stay as they
        // were, so the model changes only after the record write succeeds.
        Quarry::Faults::FailNext(c.injected);
        const CNOLDataLayerError error = raisedBy([&] { f.comp->setName("U7"); });
        expectError(error, c.code, MSG_CANNOT_RENAME_OBJECT, std::string(LBL_COMPONENT) + "U1");
        // The path of a failed rename is the instance record's index.
        EXPECT_EQ(pathOf(error), std::vector<Quarry::Index>{f.u1});
        EXPECT_EQ(f.comp->getName(), "U1");
        EXPECT_EQ(f.hostLabel(f.u1), "U1");
        EXPECT_EQ(f.comp->getStateEdit(), CNOLDsgnObj::EDIT_NONE);
    }
}

TEST(InstanceRecordTest, ForwardFlagIsWrittenBeforeItIsKept) {
    const WriteFailure cases[] = {{nullptr, 0}, {"IComp::SetInstanceForwardPCBFlag", 355}, {"LockerT::Lock", 202}};
    for (const WriteFailure& c : cases) {
        SCOPED_TRACE(c.injected ? c.injected : "no failure");
        InstanceRecord f;
        const CNOLSrcUpdateGuard writing(true);
        // Preloaded with -1, so the getter must overwrite it.
        int flag = -1;
        if (!c.injected) {
            f.comp->setFwdByPCB(Quarry::eForwardNo);
            f.comp->getFwdByPCB(flag);
            EXPECT_EQ(flag, Quarry::eForwardNo);
            EXPECT_EQ(f.hostForwardFlag(f.u1), Quarry::eForwardNo);
            continue;
        }
        Quarry::Faults::FailNext(c.injected);
        expectError(raisedBy([&] { f.comp->setFwdByPCB(Quarry::eForwardNo); }), c.code, MSG_CANNOT_SET_PCB_FORWARD_FLAG,
                    std::string(LBL_COMPONENT) + "U1");
        f.comp->getFwdByPCB(flag);
        // After a failed write the model still reports its default 0 and the record keeps
        // eForwardDefault, so the model value changes only after the record write succeeds.
        EXPECT_EQ(flag, 0);
        EXPECT_EQ(f.hostForwardFlag(f.u1), Quarry::eForwardDefault);
    }
}

TEST(InstanceRecordTest, ComponentTypeNeedsAWritableRecord) {
    InstanceRecord f;
    const CNOLSrcUpdateGuard writing(true);
    // A lock failure stops setTypeComp with 202; the type stays at 1 and portComponentType takes
    // no effect, so the component is not ignored by views.
    Quarry::Faults::FailNext("LockerT::Lock");
    expectError(raisedBy([&] { f.comp->setTypeComp(CNOLDsgnSymbol::portComponentType); }), 202,
                MSG_CANNOT_SET_OBJECT_TYPE, std::string(LBL_COMPONENT) + "U1");
    int type = 0;
    f.comp->getTypeComp(type);
    EXPECT_EQ(type, 1);
    EXPECT_FALSE(f.comp->isIgnoredByViews());
    // Without the fault the same setter succeeds.
    f.comp->setTypeComp(6);
    f.comp->getTypeComp(type);
    EXPECT_EQ(type, 6);
}

TEST(InstanceRecordTest, LockHoldsTheRecordUntilUnlockWithWriteThrough) {
    InstanceRecord f;
    {
        // Model only: the mark, not the record.
        f.comp->Lock(CNOLDsgnObj::LOCK_THIS_CLIENT);
        EXPECT_EQ(f.comp->isLocked(), CNOLDsgnObj::LOCK_THIS_CLIENT);
        // A model-only Lock takes no database lock, so the host can still lock the record.
        EXPECT_TRUE(f.hostCanLockComp(f.u1));
        // A lock by another client does not replace this client's lock mark.
        f.comp->Lock(CNOLDsgnObj::LOCK_OTHER_CLIENT);
        EXPECT_EQ(f.comp->isLocked(), CNOLDsgnObj::LOCK_THIS_CLIENT);
        f.comp->Unlock(CNOLDsgnObj::LOCK_THIS_CLIENT);
    }
    const CNOLSrcUpdateGuard writing(true);
    f.comp->Lock(CNOLDsgnObj::LOCK_THIS_CLIENT);
    EXPECT_EQ(f.comp->isLocked(), CNOLDsgnObj::LOCK_THIS_CLIENT);
    // With write-through on, Lock holds the record, so the host can no longer lock it.
    EXPECT_FALSE(f.hostCanLockComp(f.u1));
    f.comp->Lock(CNOLDsgnObj::LOCK_THIS_CLIENT); // one holder
    // An unlock by another client does not release this client's hold.
    f.comp->Unlock(CNOLDsgnObj::LOCK_OTHER_CLIENT);
    EXPECT_FALSE(f.hostCanLockComp(f.u1));
    f.comp->Unlock(CNOLDsgnObj::LOCK_THIS_CLIENT);
    EXPECT_EQ(f.comp->isLocked(), CNOLDsgnObj::LOCK_NONE);
    // Unlocking by this client clears the mark and releases the record.
    EXPECT_TRUE(f.hostCanLockComp(f.u1));

    // Another client's lock is a mark: it takes nothing in the database.
    f.comp->Lock(CNOLDsgnObj::LOCK_OTHER_CLIENT);
    EXPECT_EQ(f.comp->isLocked(), CNOLDsgnObj::LOCK_OTHER_CLIENT);
    EXPECT_TRUE(f.hostCanLockComp(f.u1));
    f.comp->Unlock(CNOLDsgnObj::LOCK_OTHER_CLIENT);

    // Unlocked with write-through off, the record stays held until the object goes.
    f.comp->Lock(CNOLDsgnObj::LOCK_THIS_CLIENT);
    {
        // The guard covers only the unlock, so write-through is on again for the checks that
        // follow.
        const CNOLSrcUpdateGuard modelOnly(false);
        f.comp->Unlock(CNOLDsgnObj::LOCK_THIS_CLIENT);
    }
    EXPECT_EQ(f.comp->isLocked(), CNOLDsgnObj::LOCK_NONE);
    // The mark is cleared but the record is still held.
    EXPECT_FALSE(f.hostCanLockComp(f.u1));
}

TEST(InstanceRecordTest, RefusedLockLeavesNoLockMark) {
    struct Case {
        const char* name;
        int code;
        std::string message;
    };
    // A record held by the host gives 203 and an unreadable one gives 202; both messages end with
    // the name and the kind, "U1 Component".
    const Case cases[] = {
        {"held by the host", 203, std::string(MSG_OBJECT_CANNOT_BE_CREATED) + "U1 Component"},
        {"unreadable", 202, std::string(MSG_CANNOT_READ_OBJECTS_FROM_QUARRY_UID_MANAGER) + "U1 Component"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InstanceRecord f;
        Quarry::MutableContainerT<Quarry::IComp> held;
        if (c.code == 203)
            held = f.hostHoldComp(f.u1);
        else
            Quarry::Faults::FailNext("IUIDManager::GetComp");
        f.comp->setStateEditNone();
        const CNOLSrcUpdateGuard writing(true);
        const CNOLDataLayerError error = raisedBy([&] { f.comp->Lock(CNOLDsgnObj::LOCK_THIS_CLIENT); });
        // The detail is empty here, unlike the other refusals in this file; the name appears in
        // the message instead.
        expectError(error, c.code, c.message, "");
        EXPECT_EQ(pathOf(error), std::vector<Quarry::Index>{f.u1});
        // A refused lock leaves no lock mark on the model object.
        EXPECT_EQ(f.comp->isLocked(), CNOLDsgnObj::LOCK_NONE);
    }
}

// ---- FUB definition ---------------------------------------------------------------------------------------------

class FubDefinition : public InstanceFixture {
public:
    // Builds definition F in the design, bound to defF, with pin P parented to it; the fixture's
    // fu1 is a placed instance of F.
    FubDefinition() {
        definition = make<CNOLDsgnFubDef>("F", data.getDesign(), defF);
        pin = make<CNOLDsgnPin>("P", definition);
        // The output slot becomes the database pin type ePinOutput when the pin is connected.
        pin->setTypeSlot(CNOLDsgnSlot::SLOT_OUTPUT);
    }

    CNOLDsgnFubDef* definition = nullptr;
    CNOLDsgnPin* pin = nullptr;
};

TEST(FubDefinitionTest, PinConnectionAddsAndRemovesTheDatabasePin) {
    FubDefinition f;
    const CNOLSrcUpdateGuard writing(true);
    f.definition->connectObj(f.pin);
    EXPECT_TRUE(f.definition->isConnect(f.pin->getUID()));
    // Connecting creates the database pin P on defF and binds the model pin to it.
    EXPECT_EQ(f.hostPinNames(f.defF), std::vector<std::string>{"P"});
    EXPECT_EQ(f.pin->getUIDSrc(), f.hostPinIndex(f.defF, "P"));
    EXPECT_FALSE(f.pin->getUIDSrc().IsEmpty());
    EXPECT_EQ(f.hostPinType(f.pin->getUIDSrc()), Quarry::ePinOutput);
    // The database gives the placed instance its matching pin.
    EXPECT_EQ(f.hostPinNames(f.fu1), std::vector<std::string>{"P"});

    // Disconnecting removes the pin from the definition and the instance and clears the binding.
    f.definition->disconnectObj(f.pin);
    EXPECT_FALSE(f.definition->isConnect(f.pin->getUID()));
    EXPECT_TRUE(f.hostPinNames(f.defF).empty());
    EXPECT_TRUE(f.hostPinNames(f.fu1).empty());
    EXPECT_TRUE(f.pin->getUIDSrc().IsEmpty());
}

TEST(FubDefinitionTest, SecondPinOfOneNameIsRefusedOnlyWhileWriting) {
    FubDefinition f;
    // twin shares both the name P and the parent with the fixture's pin.
    CNOLDsgnPin* twin = f.make<CNOLDsgnPin>("P", f.definition);
    {
        const CNOLSrcUpdateGuard writing(true);
        f.definition->connectObj(f.pin);
        const CNOLDataLayerError error = raisedBy([&] { f.definition->connectObj(twin); });
        // With write-through on, the duplicate name is refused with 101; the message reads "Pin P"
        // and the definition's pin list stays at one.
        expectError(error, 101, std::string(MSG_CANNOT_CREATE_DUPLICATED_OBJECT) + "Pin P", "FUB definitionF");
        EXPECT_EQ(pathOf(error), std::vector<Quarry::Index>{f.defF});
        EXPECT_FALSE(f.definition->isConnect(twin->getUID()));
        EXPECT_EQ(f.hostPinNames(f.defF), std::vector<std::string>{"P"});
    }
    // Once the guard closes, the name is no longer checked and twin connects, giving two pins in
    // the model.
    f.definition->connectObj(twin);
    EXPECT_TRUE(f.definition->isConnect(twin->getUID()));
    EXPECT_EQ(f.definition->getCountConnect(CNOLDsgnPin::isType), 2u);
}

TEST(FubDefinitionTest, WithoutAProviderASecondPinOfOneNameIsRefusedByTheDefinitionsOwnPins) {
    // Objects built with a null provider; the test expects the name check to use the definition's
    // own connected pins.
    CNOLDsgnFubDef definition(nullptr);
    CNOLDsgnPin first(nullptr), twin(nullptr);
    for (CNOLDsgnPin* pin : {&first, &twin}) {
        pin->setName("P");
        pin->setParent(&definition);
    }
    // first is connected before write-through is turned on, so only twin's connection is checked
    // for its name.
    definition.connectObj(&first);
    const CNOLSrcUpdateGuard writing(true);
    const CNOLDataLayerError error = raisedBy([&] { definition.connectObj(&twin); });
    EXPECT_EQ(error.getCode(), 101);
    EXPECT_FALSE(definition.isConnect(twin.getUID()));
}

TEST(FubDefinitionTest, PinOfAnotherOwnerIsRefusedAlsoInTheModel) {
    FubDefinition f;
    CNOLDsgnFubDef* other = f.make<CNOLDsgnFubDef>("OTHER", f.data.getDesign());
    CNOLDsgnPin* orphan = f.make<CNOLDsgnPin>("Q");
    CNOLDsgnPin* foreign = f.make<CNOLDsgnPin>("R", other);
    // Both modes give 329 for a pin with no parent and for one whose parent is another definition.
    for (bool writing : {false, true}) {
        SCOPED_TRACE(writing ? "writing" : "model only");
        const CNOLSrcUpdateGuard guard(writing);
        for (CNOLDsgnPin* pin : {orphan, foreign}) {
            const CNOLDataLayerError error = raisedBy([&] { f.definition->connectObj(pin); });
            expectError(error, 329, std::string(MSG_OBJECT_HAS_ANOTHER_PARENT) + "Pin " + pin->getName(),
                        "FUB definitionF");
            EXPECT_EQ(pathOf(error), std::vector<Quarry::Index>{f.defF});
            EXPECT_FALSE(f.definition->isConnect(pin->getUID()));
        }
    }
    // Neither refused pin created a database pin.
    EXPECT_TRUE(f.hostPinNames(f.defF).empty());
}

TEST(FubDefinitionTest, RefusedDatabasePinLeavesThePinUnconnected) {
    const WriteFailure cases[] = {
        {"ISnapshot::GetCompDefinition", 202}, {"LockerT::Lock", 203}, {"IComp::AddPin", 207}, {"IPin::GetIndex", 209}};
    for (const WriteFailure& c : cases) {
        SCOPED_TRACE(c.injected);
        FubDefinition f;
        const CNOLSrcUpdateGuard writing(true);
        Quarry::Faults::FailNext(c.injected);
        const CNOLDataLayerError error = raisedBy([&] { f.definition->connectObj(f.pin); });
        // This message puts the name before the kind, "P Pin", unlike the duplicate message "Pin
        // P".
        expectError(error, c.code, std::string(MSG_OBJECT_CANNOT_BE_CREATED) + "P Pin",
                    std::string(LBL_COMPONENT_DEFINITION) + "F");
        EXPECT_EQ(pathOf(error), std::vector<Quarry::Index>{f.defF});
        EXPECT_FALSE(f.definition->isConnect(f.pin->getUID()));
        // The 209 row fails at IPin::GetIndex, a method of the added pin, so the test does not
        // check the definition's pin list for that row.
        if (c.code != 209) {
            EXPECT_TRUE(f.hostPinNames(f.defF).empty());
        }
    }
}

TEST(FubDefinitionTest, RefusedPinRemovalKeepsThePin) {
    const WriteFailure cases[] = {
        {"ISnapshot::GetCompDefinition", 202}, {"LockerT::Lock", 203}, {"IComp::RemovePin", 210}};
    for (const WriteFailure& c : cases) {
        SCOPED_TRACE(c.injected);
        FubDefinition f;
        const CNOLSrcUpdateGuard writing(true);
        f.definition->connectObj(f.pin);
        // The binding is kept so the test can prove a failed removal leaves it unchanged.
        const Quarry::Index bound = f.pin->getUIDSrc();
        // The definition record stays locked for this session until the transaction ends: no transaction here,
        // so the lock went with the operation.
        Quarry::Faults::FailNext(c.injected);
        const CNOLDataLayerError error = raisedBy([&] { f.definition->disconnectObj(f.pin); });
        expectError(error, c.code, std::string(MSG_OBJECT_CANNOT_BE_DELETED) + "P Pin",
                    std::string(LBL_COMPONENT_DEFINITION) + "F");
        // On each failure the model keeps the connection and the binding, and the database keeps
        // pin P.
        EXPECT_TRUE(f.definition->isConnect(f.pin->getUID()));
        EXPECT_EQ(f.pin->getUIDSrc(), bound);
        EXPECT_EQ(f.hostPinNames(f.defF), std::vector<std::string>{"P"});
    }
}

TEST(FubDefinitionTest, OtherObjectsConnectAsToAComponent) {
    FubDefinition f;
    CNOLDsgnGroup* group = f.make<CNOLDsgnGroup>("G");
    CNOLDsgnNet* net = f.make<CNOLDsgnNet>("N");
    f.definition->setAsAlterableBy(CNOLDsgnObj::EDITOR_DRAWN);
    const CNOLSrcUpdateGuard writing(true);
    // A group takes the definition's EDITOR_DRAWN, as it would from a component.
    f.definition->connectObj(group);
    EXPECT_TRUE(f.definition->isConnect(group->getUID()));
    EXPECT_EQ(group->isAlterableBy(), CNOLDsgnObj::EDITOR_DRAWN);
    // A net is refused with 102 and detail LBL_COMPONENT, even though the owner is a definition.
    expectError(raisedBy([&] { f.definition->connectObj(net); }), 102, MSG_CANNOT_CONNECT, LBL_COMPONENT);
    EXPECT_EQ(net->isAlterableBy(), CNOLDsgnObj::EDITOR_TABLE);
}

TEST(FubDefinitionTest, RenameWritesTheDefinitionName) {
    // The rows are success, a failed name write (205) and a failed lock (202).
    const WriteFailure cases[] = {{nullptr, 0}, {"IComp::SetName", 205}, {"LockerT::Lock", 202}};
    for (const WriteFailure& c : cases) {
        SCOPED_TRACE(c.injected ? c.injected : "no failure");
        FubDefinition f;
        const CNOLSrcUpdateGuard writing(true);
        if (!c.injected) {
            f.definition->setName("F2");
            // Renaming the definition writes the record's name, not a label.
            EXPECT_EQ(f.hostName(f.defF), "F2");
            EXPECT_EQ(f.definition->getName(), "F2");
            continue;
        }
        Quarry::Faults::FailNext(c.injected);
        expectError(raisedBy([&] { f.definition->setName("F2"); }), c.code, MSG_CANNOT_RENAME_OBJECT,
                    std::string(LBL_COMPONENT_DEFINITION) + "F");
        EXPECT_EQ(f.definition->getName(), "F");
        // Under either fault both the model and the record keep the name F.
        EXPECT_EQ(f.hostName(f.defF), "F");
    }
}

TEST(FubDefinitionTest, FubInstanceRenamesItsLabel) {
    InstanceFixture f;
    // The FUB instance is bound to record fu1 in the fixture's block.
    CNOLDsgnFub* fub = f.make<CNOLDsgnFub>("FU1", f.block, f.fu1);
    const CNOLSrcUpdateGuard writing(true);
    fub->setName("FU9");
    EXPECT_EQ(f.hostLabel(f.fu1), "FU9");
    // Renaming the instance changes its label only; the definition's name stays F.
    EXPECT_EQ(f.hostName(f.defF), "F");
}

} // namespace
} // namespace NOL::NOLDATALAYER::InstancesTest
