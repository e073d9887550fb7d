/*
 * Checks the design model's type tests against one table that lists every concrete design class.
 * classTable makes a fresh object for each row through a factory and records the answer each of
 * six predicate classes must give. typeTests lists each class's static isType object in the same
 * order, so a row index equals a type index and a match is expected only where the two are equal.
 * The two visitor recorders number their overloads in that order too. Adding a class therefore
 * means adding a row, a type test and a visitor slot, all at the same position.
 */
#include "model/NOLDsgnAttr.h"
#include "model/NOLDsgnBlock.h"
#include "model/NOLDsgnBus.h"
#include "model/NOLDsgnCollObj.h"
#include "model/NOLDsgnComp.h"
#include "model/NOLDsgnDesign.h"
#include "model/NOLDsgnDiffPair.h"
#include "model/NOLDsgnFub.h"
#include "model/NOLDsgnGroup.h"
#include "model/NOLDsgnNet.h"
#include "model/NOLDsgnPin.h"
#include "model/NOLDsgnPort.h"
#include "model/NOLDsgnSymbol.h"
#include "model/NOLTypePredicates.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace NOL::TEST::TypePredicatesTest {

using namespace NOL::NOLDATALAYER;

namespace {

// One object of every concrete class, with the answers every predicate must give for it.
struct ClassRow {
    const char* name;
    // Each call returns a new object owned by the caller and built with nullptr, so no test shares
    // an object with another.
    std::function<std::unique_ptr<CNOLDsgnObj>()> make;
    // Expected results of CNOLIsInstance, CNOLIsDefinition, CNOLIsComponentObject, CNOLIsSignal,
    // CNOLIsSlot and CNOLIsSourceObject, in that order. Aggregate initialization binds them by
    // position, so classTable's columns must follow this order.
    bool instance, definition, component, signal, slot, source;
};

// Wraps the construction of T in a type-erased factory so that rows of different classes fit in
// one vector; T needs a constructor that accepts nullptr.
template <class T>
std::function<std::unique_ptr<CNOLDsgnObj>()> maker() {
    return [] { return std::make_unique<T>(nullptr); };
}

// The rows are built on the first call as a function-local static and returned by reference. Only
// the factories are shared; each call to make builds a new object.
const std::vector<ClassRow>& classTable() {
    //                                                     inst   def    comp   signal slot   source
    static const std::vector<ClassRow> rows = {
        {"DiffPair", maker<CNOLDsgnDiffPair>(), false, false, false, true, false, false},
        {"Port", maker<CNOLDsgnPort>(), false, false, false, false, true, true},
        {"Pin", maker<CNOLDsgnPin>(), false, false, false, false, true, true},
        {"Nets", maker<CNOLDsgnNets>(), false, false, false, true, false, false},
        {"Net", maker<CNOLDsgnNet>(), false, false, false, true, false, true},
        {"Group", maker<CNOLDsgnGroup>(), false, false, false, false, false, true},
        {"Design", maker<CNOLDsgnDesign>(), false, false, false, false, false, true},
        {"FubDef", maker<CNOLDsgnFubDef>(), false, true, true, false, false, true},
        {"Fub", maker<CNOLDsgnFub>(), true, false, true, false, false, true},
        {"SymbolDef", maker<CNOLDsgnSymbolDef>(), false, true, true, false, false, true},
        {"Symbol", maker<CNOLDsgnSymbol>(), true, false, true, false, false, true},
        {"FPGADef", maker<CNOLDsgnFPGADef>(), false, true, true, false, false, true},
        {"FPGA", maker<CNOLDsgnFPGA>(), true, false, true, false, false, true},
        {"CompDef", maker<CNOLDsgnCompDef>(), false, true, true, false, false, true},
        {"Comp", maker<CNOLDsgnComp>(), true, false, true, false, false, true},
        {"Bus", maker<CNOLDsgnBus>(), false, false, false, true, false, true},
        {"Block", maker<CNOLDsgnBlock>(), false, false, false, false, false, true},
        {"Attrs", maker<CNOLDsgnAttrs>(), false, false, false, false, false, false},
        {"Attr", maker<CNOLDsgnAttr>(), false, false, false, false, false, true},
    };
    return rows;
}

// Type tests of every type object, in the order of classTable.
struct TypeTest {
    // True only when the object is exactly a T; the tests below expect derived and unrelated
    // classes alike to be refused.
    std::function<bool(const CNOLDsgnObj*)> is;
    // The cast result is widened back to the base pointer so that every entry has the same
    // signature; it is nullptr when the object is not a T.
    std::function<const CNOLDsgnObj*(const CNOLDsgnObj*)> cast;
    // Answers the same question from a UID alone, without the object.
    std::function<bool(const CNOLObjectUID&)> isUIDOfType;
};

// The lambdas capture nothing and call T's static isType, so each entry holds no object.
template <class T>
TypeTest typeTest() {
    return {[](const CNOLDsgnObj* o) { return T::isType(o); },
            [](const CNOLDsgnObj* o) -> const CNOLDsgnObj* { return T::isType.cast(o); },
            [](const CNOLObjectUID& u) { return T::isType.isUIDOfType(u); }};
}

// Must list the types in classTable's order. EachTestAcceptsExactlyItsOwnClass pairs them by index
// and checks only that the sizes match, so two swapped entries show up as failures on two rows.
const std::vector<TypeTest>& typeTests() {
    static const std::vector<TypeTest> tests = {
        typeTest<CNOLDsgnDiffPair>(),  typeTest<CNOLDsgnPort>(),    typeTest<CNOLDsgnPin>(),
        typeTest<CNOLDsgnNets>(),      typeTest<CNOLDsgnNet>(),     typeTest<CNOLDsgnGroup>(),
        typeTest<CNOLDsgnDesign>(),    typeTest<CNOLDsgnFubDef>(),  typeTest<CNOLDsgnFub>(),
        typeTest<CNOLDsgnSymbolDef>(), typeTest<CNOLDsgnSymbol>(),  typeTest<CNOLDsgnFPGADef>(),
        typeTest<CNOLDsgnFPGA>(),      typeTest<CNOLDsgnCompDef>(), typeTest<CNOLDsgnComp>(),
        typeTest<CNOLDsgnBus>(),       typeTest<CNOLDsgnBlock>(),   typeTest<CNOLDsgnAttrs>(),
        typeTest<CNOLDsgnAttr>(),
    };
    return tests;
}

// Records which operation (by its place in the visitor, from 0) each object called, through either visitor.
struct WhichOperation : CNOLDsgnObjVoyager {
    std::vector<int> slots;
    void acceptObject(CNOLDsgnDiffPair*) override { slots.push_back(0); }
    void acceptObject(CNOLDsgnPort*) override { slots.push_back(1); }
    void acceptObject(CNOLDsgnPin*) override { slots.push_back(2); }
    void acceptObject(CNOLDsgnNets*) override { slots.push_back(3); }
    void acceptObject(CNOLDsgnNet*) override { slots.push_back(4); }
    void acceptObject(CNOLDsgnGroup*) override { slots.push_back(5); }
    void acceptObject(CNOLDsgnDesign*) override { slots.push_back(6); }
    void acceptObject(CNOLDsgnFubDef*) override { slots.push_back(7); }
    void acceptObject(CNOLDsgnFub*) override { slots.push_back(8); }
    void acceptObject(CNOLDsgnSymbolDef*) override { slots.push_back(9); }
    void acceptObject(CNOLDsgnSymbol*) override { slots.push_back(10); }
    void acceptObject(CNOLDsgnFPGADef*) override { slots.push_back(11); }
    void acceptObject(CNOLDsgnFPGA*) override { slots.push_back(12); }
    void acceptObject(CNOLDsgnCompDef*) override { slots.push_back(13); }
    void acceptObject(CNOLDsgnComp*) override { slots.push_back(14); }
    void acceptObject(CNOLDsgnBus*) override { slots.push_back(15); }
    void acceptObject(CNOLDsgnBlock*) override { slots.push_back(16); }
    void acceptObject(CNOLDsgnAttrs*) override { slots.push_back(17); }
    void acceptObject(CNOLDsgnAttr*) override { slots.push_back(18); }
};

// Uses the same numbering for the const visitor, which is reached through the const overload of
// acceptVoyager.
struct WhichOperationConst : CNOLDsgnObjVoyagerConst {
    std::vector<int> slots;
    void acceptObject(const CNOLDsgnDiffPair*) override { slots.push_back(0); }
    void acceptObject(const CNOLDsgnPort*) override { slots.push_back(1); }
    void acceptObject(const CNOLDsgnPin*) override { slots.push_back(2); }
    void acceptObject(const CNOLDsgnNets*) override { slots.push_back(3); }
    void acceptObject(const CNOLDsgnNet*) override { slots.push_back(4); }
    void acceptObject(const CNOLDsgnGroup*) override { slots.push_back(5); }
    void acceptObject(const CNOLDsgnDesign*) override { slots.push_back(6); }
    void acceptObject(const CNOLDsgnFubDef*) override { slots.push_back(7); }
    void acceptObject(const CNOLDsgnFub*) override { slots.push_back(8); }
    void acceptObject(const CNOLDsgnSymbolDef*) override { slots.push_back(9); }
    void acceptObject(const CNOLDsgnSymbol*) override { slots.push_back(10); }
    void acceptObject(const CNOLDsgnFPGADef*) override { slots.push_back(11); }
    void acceptObject(const CNOLDsgnFPGA*) override { slots.push_back(12); }
    void acceptObject(const CNOLDsgnCompDef*) override { slots.push_back(13); }
    void acceptObject(const CNOLDsgnComp*) override { slots.push_back(14); }
    void acceptObject(const CNOLDsgnBus*) override { slots.push_back(15); }
    void acceptObject(const CNOLDsgnBlock*) override { slots.push_back(16); }
    void acceptObject(const CNOLDsgnAttrs*) override { slots.push_back(17); }
    void acceptObject(const CNOLDsgnAttr*) override { slots.push_back(18); }
};

} // namespace

// Each predicate is constructed on the row's object and its getResult is compared with the table.
// CNOLIsSourceObject also returns the object when its answer is true, and nullptr otherwise.
TEST(TypePredicates, AnswerForEveryClass) {
    for (const ClassRow& row : classTable()) {
        SCOPED_TRACE(row.name);
        const auto object = row.make();
        EXPECT_EQ(CNOLIsInstance(object.get()).getResult(), row.instance);
        EXPECT_EQ(CNOLIsDefinition(object.get()).getResult(), row.definition);
        EXPECT_EQ(CNOLIsComponentObject(object.get()).getResult(), row.component);
        EXPECT_EQ(CNOLIsSignal(object.get()).getResult(), row.signal);
        EXPECT_EQ(CNOLIsSlot(object.get()).getResult(), row.slot);
        const CNOLIsSourceObject source(object.get());
        EXPECT_EQ(source.getResult(), row.source);
        // The static_cast lets the pointer from getObject be compared with the base pointer held
        // by the unique_ptr.
        if (row.source)
            EXPECT_EQ(static_cast<CNOLDsgnObj*>(source.getObject()), object.get());
        else
            EXPECT_EQ(source.getObject(), nullptr);
    }
}

TEST(TypeObjects, EachTestAcceptsExactlyItsOwnClass) {
    // Derived classes (a component is built on a symbol) are still not of their base's type.
    const auto& rows = classTable();
    const auto& tests = typeTests();
    ASSERT_EQ(rows.size(), tests.size());
    // o indexes objects and t indexes type tests, and only o == t may match. For example, the Fub
    // row (index 8) must pass typeTest<CNOLDsgnFub> and fail the other eighteen tests.
    for (size_t o = 0; o < rows.size(); ++o) {
        const auto object = rows[o].make();
        for (size_t t = 0; t < tests.size(); ++t) {
            SCOPED_TRACE(std::string(rows[o].name) + " tested as type #" + std::to_string(t));
            const bool same = o == t;
            EXPECT_EQ(tests[t].is(object.get()), same);
            // A successful cast must return the object's own address, compared as a base pointer.
            EXPECT_EQ(tests[t].cast(object.get()), same ? object.get() : nullptr);
            EXPECT_EQ(tests[t].isUIDOfType(object->getUID()), same);
        }
    }
}

TEST(TypeObjects, CastOfNullIsNull) {
    EXPECT_EQ(CNOLDsgnNet::isType.cast(static_cast<CNOLDsgnObj*>(nullptr)), nullptr);
    // Besides null, a live object of an unrelated class must also be refused by Net's test.
    CNOLDsgnBlock block(nullptr);
    EXPECT_FALSE(CNOLDsgnNet::isType(&block));
}

TEST(Voyagers, EveryObjectCallsTheOperationOfItsOwnClassOnce) {
    // classTable lists the classes in the visitors' operation order.
    const auto& rows = classTable();
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].name);
        auto object = rows[i].make();
        WhichOperation modifying;
        WhichOperationConst reading;
        // The same object is visited twice: here through the non-const acceptVoyager, then through
        // the const overload chosen by the static_cast. Each visit must record exactly one slot,
        // equal to the row index.
        object->acceptVoyager(&modifying);
        static_cast<const CNOLDsgnObj*>(object.get())->acceptVoyager(&reading);
        EXPECT_EQ(modifying.slots, std::vector<int>{static_cast<int>(i)});
        EXPECT_EQ(reading.slots, std::vector<int>{static_cast<int>(i)});
    }
}

// An empty subclass keeps the base visitor's default operations, and a visit with it must leave
// the object's edit state and name as they were.
TEST(Voyagers, AVisitorThatOverridesNothingChangesNothing) {
    struct Nothing : CNOLDsgnObjVoyager {};
    for (const ClassRow& row : classTable()) {
        auto object = row.make();
        // A name is set first so that the check after the visit compares against a known value.
        object->setName("n");
        // The edit state is saved before the visit so that any change the default operations make
        // shows up.
        const auto state = object->getStateEdit();
        Nothing nothing;
        object->acceptVoyager(&nothing);
        EXPECT_EQ(object->getStateEdit(), state);
        EXPECT_EQ(object->getName(), "n");
    }
}

} // namespace NOL::TEST::TypePredicatesTest
