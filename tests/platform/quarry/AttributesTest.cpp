/*
 * Runs the attribute calls of IAttributed over eleven kinds of record in the shared fixture, plus
 * one test of how a read without a kind chooses between an occurrence's, an object's and a
 * definition's value. Each row of attrCases opens one record through a write container and lists
 * the attribute kinds it takes and one kind it refuses. SetUp builds an in-memory design, opens
 * the row's record and keeps its container in a Writable, so the raw IAttributed pointer stays
 * backed for the whole test. The tests set, read, overwrite and remove values, check that a
 * refused kind or a refused list writes nothing, and check which kind an attribute gets when none
 * is given.
 */
#include "tests/platform/quarry/QuarryFixture.h"

#include <functional>
#include <gtest/gtest.h>

namespace NOL::TEST::AttributesTest {

using namespace Quarry;
using namespace QuarryTest;

namespace {

// A write container of some record, seen through the attribute calls.
struct Writable {
    // Holds the mutable container with its type erased, so one struct serves every record
    // interface and keeps the record alive as long as the Writable lives.
    std::shared_ptr<void> keep;
    // Points into the container held by keep and is valid only while keep holds it.
    IAttributed* record = nullptr;
};

template <class I>
Writable writable(const ContainerT<const I>& c) {
    // The container is made shared so the returned Writable can own it; m->Get() then gives the
    // same record seen through IAttributed.
    auto m = std::make_shared<MutableContainerT<I>>(lock(c));
    return Writable{m, m->Get()};
}

// Resolves a path in TOP's default config from fixture instance names taken from the top down;
// {"TOP/M1", "MIDBLK/L1"} goes through M1 in TOP and then through L1.
ContainerT<const IPath> pathTo(Fixture& f, std::initializer_list<const char*> instances) {
    ContainerT<const IConfig> cfg;
    f.snap->GetDefaultConfig(cfg, "TOP");
    ListT<Index> l;
    for (const char* i : instances)
        l.Add(f[i]);
    ContainerT<const IPath> p;
    cfg->GetPathByHierarchyIndexes(p, l);
    return p;
}

// One row per kind of record; kind also names the instantiated tests.
struct AttrCase {
    const char* kind;
    std::function<Writable(Fixture&)> open;
    std::vector<int> allowed; // attribute kinds the record carries
    int refused;              // a kind it does not
};

// Kinds are plain ints here and are cast to EAttributeType where a test needs one; the definition
// row is the only one that takes two kinds.
const AttrCase attrCases[] = {
    {"net", [](Fixture& f) { return writable(f.net("TOP/N1")); }, {2}, 1},
    {"bus", [](Fixture& f) { return writable(f.bus("TOP/D")); }, {2}, 3},
    {"port", [](Fixture& f) { return writable(f.port("TOP/IN")); }, {2}, 3},
    {"block", [](Fixture& f) { return writable(f.block("TOP")); }, {2}, 1},
    {"group", [](Fixture& f) { return writable(f.group("G")); }, {2}, 3},
    {"instance", [](Fixture& f) { return writable(f.comp("TOP/U1")); }, {2}, 3},
    {"instance_pin", [](Fixture& f) { return writable(f.pin("TOP/U1.P1")); }, {2}, 1},
    {"definition", [](Fixture& f) { return writable(f.comp("CHIP")); }, {1, 2}, 3},
    {"definition_pin", [](Fixture& f) { return writable(f.pin("CHIP.P1")); }, {2}, 3},
    {"instance_occurrence",
     [](Fixture& f) {
         ContainerT<const IComp> occ;
         // The occurrence of LEAFBLK/R9 seen through that path is its own record, opened
         // separately from the instance.
         pathTo(f, {"TOP/M1", "MIDBLK/L1"})->GetCompInPath(occ, f["LEAFBLK/R9"]);
         return writable(occ);
     },
     {3},
     2},
    {"pin_occurrence",
     [](Fixture& f) {
         ContainerT<const IPin> occ;
         pathTo(f, {"TOP/M1", "MIDBLK/L1"})->GetPinInPath(occ, f["LEAFBLK/R9.A"]);
         return writable(occ);
     },
     {3},
     2},
};

class Attributes : public ::testing::TestWithParam<AttrCase> {
protected:
    void SetUp() override {
        // The design must exist before the fixture is built in it, and the fixture must exist
        // before the row can look up its record.
        QUARRY_OK(host.CreateQRY(inMemory("attributes")));
        f = buildFixture(host);
        w = GetParam().open(f);
        // An ASSERT in SetUp stops the test before its body runs when the record could not be
        // opened.
        ASSERT_NE(w.record, nullptr);
    }
    // Members are destroyed in reverse order, so w releases the record's container before f and
    // host go away.
    QRYPI host;
    Fixture f;
    Writable w;
};

} // namespace

TEST_P(Attributes, EachKindIsSetReadAndRemoved) {
    IAttributed& r = *w.record;
    for (int kind : GetParam().allowed) {
        // For kind 2 the name is "K2" and the value "v2".
        const std::string name = "K" + std::to_string(kind);
        QUARRY_OK(r.SetAttribute(name, "v" + std::to_string(kind), kind));
        String value;
        QUARRY_OK(r.GetAttribute(name, value, kind));
        EXPECT_EQ(value.str(), "v" + std::to_string(kind));
        // The other two read overloads, with the kind before the value and with no kind, only have
        // to succeed.
        QUARRY_OK(r.GetAttribute(name, kind, value));
        QUARRY_OK(r.GetAttribute(name, value));
        QUARRY_OK(r.SetAttribute(name, "changed", kind));
        QUARRY_OK(r.GetAttribute(name, value, eAttrAny));
        EXPECT_EQ(value.str(), "changed");
        QUARRY_OK(r.RemoveAttribute(name, kind));
        // Once removed, a read of that kind reports NoSuchAttribute in the design category.
        EXPECT_TRUE(r.GetAttribute(name, value, kind).Is(eErrorDesign, ErrorCode::NoSuchAttribute));
        QUARRY_OK(r.RemoveAttribute(name, kind)); // removing what is not there succeeds
    }
}

TEST_P(Attributes, AKindTheRecordCannotCarryIsRefused) {
    IAttributed& r = *w.record;
    // The refused kind gives BadValue; the message is printed if the check fails.
    const Result res = r.SetAttribute("X", "1", GetParam().refused);
    EXPECT_TRUE(res.Is(eErrorDesign, ErrorCode::BadValue)) << res.GetMessage();
    String value;
    // The read is tested as a bool: nothing named X may exist, so the refusal wrote nothing.
    EXPECT_FALSE(r.GetAttribute("X", value));
    EXPECT_TRUE(r.SetAttribute("", "1").Is(eErrorDesign, ErrorCode::BadName));
}

TEST_P(Attributes, AListIsWrittenWholeOrNotAtAll) {
    IAttributed& r = *w.record;
    // For the net row own is 2 and wrong is 1; for the occurrence rows own is 3 and wrong is 2.
    const EAttributeType own = static_cast<EAttributeType>(GetParam().allowed.back());
    const EAttributeType wrong = static_cast<EAttributeType>(GetParam().refused);
    // A alone would be accepted, but B's kind is refused, so the whole list must fail.
    const Result bad = r.SetAttributes({Attribute("A", "1", own), Attribute("B", "2", wrong)});
    EXPECT_FALSE(bad);
    String value;
    EXPECT_FALSE(r.GetAttribute("A", value)) << "nothing of a refused list is written";
    // Written as B then A, so the A-then-B order checked below has to come from the store.
    QUARRY_OK(r.SetAttributes({Attribute("B", "2", own), Attribute("A", "1", own)}));
    ListAttribute all;
    QUARRY_OK(r.GetAttributes(all));
    std::vector<std::string> names;
    // Only attributes of own kind are counted, so values of other kinds on the record do not
    // change the list.
    for (const Attribute& a : all)
        if (a.type == own)
            names.push_back(a.name.str());
    EXPECT_EQ(names, (std::vector<std::string>{"A", "B"})) << "ordered by kind and name";
    QUARRY_OK(r.RemoveAttributes());
    QUARRY_OK(r.GetAttributes(all));
    for (const Attribute& a : all)
        EXPECT_NE(a.type, own);
}

TEST_P(Attributes, AttributesWithoutAKindTakeTheRecordsOwnKind) {
    IAttributed& r = *w.record;
    QUARRY_OK(r.SetAttribute("PLAIN", "p"));
    ListAttribute all;
    r.GetAttributes(all);
    bool found = false;
    for (const Attribute& a : all)
        if (a.name.str() == "PLAIN") {
            found = true;
            // The expected kind follows the row's last allowed kind, so the definition row, which
            // allows two kinds, still expects eAttrObject.
            EXPECT_EQ(a.type, GetParam().allowed.back() == 3 ? eAttrOccurrence : eAttrObject);
        }
    EXPECT_TRUE(found);
    QUARRY_OK(r.RemoveAttribute("PLAIN"));
    String value;
    EXPECT_FALSE(r.GetAttribute("PLAIN", value));
}

INSTANTIATE_TEST_SUITE_P(EveryKind, Attributes, ::testing::ValuesIn(attrCases),
                         [](const ::testing::TestParamInfo<AttrCase>& i) { return std::string(i.param.kind); });

TEST(AttributeReads, AnyKindPrefersTheOccurrenceThenTheObjectThenTheDefinition) {
    QRYPI host;
    QUARRY_OK(host.CreateQRY(inMemory("prefer")));
    Fixture f = buildFixture(host);
    {
        MutableContainerT<IComp> def = lock(f.comp("CHIP"));
        QUARRY_OK(def->SetAttribute("V", "definition", eAttrDefinition));
        String v;
        QUARRY_OK(def->GetAttribute("V", v));
        EXPECT_EQ(v.str(), "definition");
        // An object-kind value of the same name then wins the read without a kind over the
        // definition-kind one.
        QUARRY_OK(def->SetAttribute("V", "object", eAttrObject));
        QUARRY_OK(def->GetAttribute("V", v));
        EXPECT_EQ(v.str(), "object");
    }
    ContainerT<const IComp> occ;
    // This path goes through L2, not the L1 the parameterised cases use.
    QUARRY_OK(pathTo(f, {"TOP/M1", "MIDBLK/L2"})->GetCompInPath(occ, f["LEAFBLK/R9"]));
    QUARRY_OK(lock(f.comp("LEAFBLK/R9"))->SetAttribute("V", "block value"));
    String v;
    QUARRY_OK(occ->GetAttribute("V", v));
    EXPECT_EQ(v.str(), "block value") << "an occurrence reads through to its instance";
    QUARRY_OK(lock(occ)->SetAttribute("V", "path value", eAttrOccurrence));
    QUARRY_OK(occ->GetAttribute("V", v));
    EXPECT_EQ(v.str(), "path value");
    // Asking the occurrence for the object kind still gives the instance's value beneath its own.
    QUARRY_OK(occ->GetAttribute("V", v, eAttrObject));
    EXPECT_EQ(v.str(), "block value");
    QUARRY_OK(f.comp("LEAFBLK/R9")->GetAttribute("V", v));
    EXPECT_EQ(v.str(), "block value") << "the instance does not see its occurrences' values";
}

} // namespace NOL::TEST::AttributesTest
