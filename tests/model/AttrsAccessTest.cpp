/*
 * Tests the visitors that read, write and remove attributes on host records: CNOLGetAttrs,
 * CNOLSetAttrs and CNOLRemAttrs. Each is set up with the data layer, a map of names or values, an
 * optional hierarchy path and a target, then walks one design object through acceptVoyager. The
 * target picks the attribute kind involved: 0 for all, 1 the definition kind, 2 the block kind and
 * 3 occurrences on a path. The fixture writes attributes into the host database before the design
 * is opened, and checks results through the visitors or straight in the host records.
 */
#include "datastore/NOLCreateOrReuse.h"
#include "datastore/NOLDataLayerError.h"
#include "model/NOLAttrsAccess.h"
#include "model/NOLDsgnDesign.h"
#include "model/NOLDsgnDiffPair.h"
#include "model/NOLDsgnSymbol.h"
#include "model/NOLSrcUIDManagerCache.h"
#include "platform/host/PropertyMangler.h"
#include "tests/support/LoadFixture.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace NOL::TEST::AttrsAccessTest {
namespace {

using namespace NOLDATALAYER;

// TOP opened from the design file, with attributes the host wrote: the net N1 has n2 (kind 2); the block TOP has b;
// the definition R has d1 (kind 1) and d2 (kind 2); the pin U1.A has p2 (kind 2).
class AttrsAccess : public ::testing::Test {
protected:
    // The host records are written before openTop, so the opened design finds them already
    // present.
    AttrsAccess() {
        hostSet<Quarry::INet>("N1", "n2", "v-n2", 2);
        hostSet<Quarry::IComp>("R", "d1", "v-d1", 1);
        hostSet<Quarry::IComp>("R", "d2", "v-d2", 2);
        hostSet<Quarry::IPin>("U1.A", "p2", "v-p2", 2);
        hostSet<Quarry::IBlock>("TOP", "b", "v-b", 0);
        f.openTop();
    }

    // The host's own UID manager for the snapshot named "main", so checks go around the data
    // layer's cache.
    Quarry::IUIDManager hostManager() const {
        Quarry::ContainerT<const Quarry::ISnapshot> snapshot;
        f.host.GetSnapshotByName(snapshot, "main");
        Quarry::IUIDManager manager;
        snapshot->GetUIDManager(manager);
        return manager;
    }

    // The record interface is chosen at compile time; any type other than net, component or pin is
    // read as a block.
    template <class I>
    Quarry::ContainerT<const I> hostRecord(const std::string& name) const {
        Quarry::ContainerT<const I> record;
        const Quarry::IUIDManager manager = hostManager();
        if constexpr (std::is_same_v<I, Quarry::INet>)
            manager.GetNet(record, f.idx.at(name));
        else if constexpr (std::is_same_v<I, Quarry::IComp>)
            manager.GetComp(record, f.idx.at(name));
        else if constexpr (std::is_same_v<I, Quarry::IPin>)
            manager.GetPin(record, f.idx.at(name));
        else
            manager.GetBlock(record, f.idx.at(name));
        return record;
    }

    // Kind 0 writes through the call without a kind.
    template <class I>
    void hostSet(const std::string& record, const std::string& name, const std::string& value, int kind) {
        Quarry::MutableContainerT<I> locked;
        // A failed ASSERT ends only this helper, not the whole test.
        ASSERT_TRUE(Quarry::LockerT<I>::Lock(hostRecord<I>(record), locked));
        ASSERT_TRUE(kind == 0 ? locked->SetAttribute(name, value) : locked->SetAttribute(name, value, kind));
    }

    template <class I>
    bool hostHas(const std::string& record, const std::string& name, int kind) const {
        Quarry::String value;
        return static_cast<bool>(hostRecord<I>(record)->GetAttribute(name, value, kind));
    }

    // A fresh map per call, filled by the shared get visitor; the path defaults to none and names
    // stay mangled unless asked.
    CNOLAttrMap read(const std::string& object, std::int32_t target, const std::string& filter = std::string(),
                     const Quarry::ListT<Quarry::Index>* path = nullptr, bool unmangle = false) {
        CNOLAttrMap out;
        get.setup(&f.data, filter, &out, path, target, unmangle);
        f.loaded(object)->acceptVoyager(&get);
        return out;
    }

    LoadFixture f;
    CNOLGetAttrs get;
};

using Map = CNOLAttrMap;

// Target 2 reads kind-2 attributes, except that R, a definition, answers with its kind-1 d1;
// target 0 returns every attribute of R, and target 3 finds nothing on a net or a block.
TEST_F(AttrsAccess, ReadingTakesTheKindOfTheTarget) {
    const Quarry::ListT<Quarry::Index> none;
    const struct {
        const char* object;
        std::int32_t target;
        Map expected;
    } cases[] = {
        {"N1", 2, {{"n2", "v-n2"}}},
        {"TOP", 2, {{"b", "v-b"}}},
        {"U1.A", 2, {{"p2", "v-p2"}}},
        {"R", 2, {{"d1", "v-d1"}}}, // a definition's own attributes are of the definition kind
        {"R", 1, {{"d1", "v-d1"}}},
        {"N1", 1, {}},
        {"R", 0, {{"d1", "v-d1"}, {"d2", "v-d2"}}},
        {"N1", 3, {}}, // nets have no occurrences
        {"TOP", 3, {}},
    };
    for (const auto& c : cases) {
        CNOLDsgnObj* object = f.loaded(c.object);
        ASSERT_NE(object, nullptr) << c.object;
        // Confirms that R is the definition U1 uses, so the rows for R test a definition.
        if (std::string(c.object) == "R") {
            CNOLDsgnSymbol* definition = nullptr;
            CNOLDsgnSymbol::isType.cast(f.loaded("U1"))->getDefinition(definition);
            ASSERT_EQ(object, definition);
        }
        // An empty path list is passed here, not null.
        EXPECT_EQ(read(c.object, c.target, "", &none), c.expected) << c.object << " target " << c.target;
    }
}

TEST_F(AttrsAccess, NameFilterReadsOneAttributeOrNothing) {
    // With a filter only that name comes back, and an unknown name gives an empty map.
    EXPECT_EQ(read("N1", 2, "n2"), (Map{{"n2", "v-n2"}}));
    EXPECT_EQ(read("N1", 2, "absent"), Map());
    EXPECT_EQ(read("TOP", 2, "b"), (Map{{"b", "v-b"}}));
    // Reading everything ignores the filter.
    EXPECT_EQ(read("R", 0, "d1"), (Map{{"d1", "v-d1"}, {"d2", "v-d2"}}));
}

// One visitor fills the same map across two objects; a name already present keeps its value, so n2
// stays "earlier" while b is added.
TEST_F(AttrsAccess, FirstValueReadForANameWins) {
    Map out{{"n2", "earlier"}};
    get.setup(&f.data, "", &out, nullptr, CNOLAttrsAccess::TARGET_BLOCK, false);
    f.loaded("N1")->acceptVoyager(&get);
    f.loaded("TOP")->acceptVoyager(&get);
    EXPECT_EQ(out, (Map{{"n2", "earlier"}, {"b", "v-b"}}));
}

TEST_F(AttrsAccess, UnmanglingTurnsListedNamesReadable) {
    std::string stored;
    // The name is stored in its mangled form, so only the unmangling read gives back "Plain".
    SkR::Utils::CPropertyMangler::Mangle("Plain", 4, stored);
    hostSet<Quarry::INet>("N1", stored, "v", 2);
    EXPECT_EQ(read("N1", 2, "", nullptr, true), (Map{{"Plain", "v"}, {"n2", "v-n2"}}));
    EXPECT_EQ(read("N1", 2, "", nullptr, false), (Map{{stored, "v"}, {"n2", "v-n2"}}));
    // The filter comes back as given.
    EXPECT_EQ(read("N1", 2, stored, nullptr, true), (Map{{stored, "v"}}));
}

TEST_F(AttrsAccess, WritingStoresKindTwoAndNothingForOtherTargets) {
    CNOLSetAttrs set;
    Map attrs{{"w", "1"}};
    // The definition target writes nothing on a net.
    set.setup(&f.data, &attrs, nullptr, CNOLAttrsAccess::TARGET_DEFINITION);
    f.loaded("N1")->acceptVoyager(&set);
    EXPECT_FALSE(hostHas<Quarry::INet>("N1", "w", 0));

    // The block target writes kind 2 on every record kind, including the definition R, where no
    // kind-1 copy appears.
    set.setup(&f.data, &attrs, nullptr, CNOLAttrsAccess::TARGET_BLOCK);
    f.loaded("N1")->acceptVoyager(&set);
    f.loaded("R")->acceptVoyager(&set);
    f.loaded("TOP")->acceptVoyager(&set);
    EXPECT_TRUE(hostHas<Quarry::INet>("N1", "w", 2));
    EXPECT_TRUE(hostHas<Quarry::IComp>("R", "w", 2));
    EXPECT_FALSE(hostHas<Quarry::IComp>("R", "w", 1));
    EXPECT_TRUE(hostHas<Quarry::IBlock>("TOP", "w", 2));
}

TEST_F(AttrsAccess, RemovingFollowsTheTarget) {
    CNOLRemAttrs remove;
    Map names{{"b", ""}, {"d1", ""}, {"d2", ""}};
    // Blocks have no occurrences and no definition kind: nothing goes.
    for (const std::int32_t target :
         std::initializer_list<std::int32_t>{CNOLAttrsAccess::TARGET_PATH, CNOLAttrsAccess::TARGET_DEFINITION, 7}) {
        remove.setup(&f.data, &names, nullptr, target);
        f.loaded("TOP")->acceptVoyager(&remove);
        EXPECT_TRUE(hostHas<Quarry::IBlock>("TOP", "b", 0)) << target;
    }
    // Target 1 on a definition removes the named definition attributes only.
    remove.setup(&f.data, &names, nullptr, CNOLAttrsAccess::TARGET_DEFINITION);
    f.loaded("R")->acceptVoyager(&remove);
    EXPECT_FALSE(hostHas<Quarry::IComp>("R", "d1", 1));
    EXPECT_TRUE(hostHas<Quarry::IComp>("R", "d2", 2));
    // The engine holds the locks it took until its transaction ends.
    f.data.getSrcUIDManagerCache().releaseLocks();
    // The engine holds the locks it took until its transaction ends.
    f.data.getSrcUIDManagerCache().releaseLocks();
    // Writes d1 back so the target-0 step can show that kind 1 survives there.
    hostSet<Quarry::IComp>("R", "d1", "v-d1", 1);
    // Target 0: a block loses everything, a component record its kind-2 attributes only.
    Map none;
    // An empty name map with target 0 still removes: everything on the block, only kind 2 on the
    // component.
    remove.setup(&f.data, &none, nullptr, CNOLAttrsAccess::TARGET_ALL);
    f.loaded("TOP")->acceptVoyager(&remove);
    f.loaded("R")->acceptVoyager(&remove);
    EXPECT_FALSE(hostHas<Quarry::IBlock>("TOP", "b", 0));
    EXPECT_FALSE(hostHas<Quarry::IComp>("R", "d2", 2));
    EXPECT_TRUE(hostHas<Quarry::IComp>("R", "d1", 1));
    // Target 2: the named attributes of kind 2.
    Map one{{"n2", ""}};
    remove.setup(&f.data, &one, nullptr, CNOLAttrsAccess::TARGET_BLOCK);
    f.loaded("N1")->acceptVoyager(&remove);
    EXPECT_FALSE(hostHas<Quarry::INet>("N1", "n2", 2));
}

// U9 lies in CHILD, which X1 and X2 both instantiate: each path has an occurrence of its own.
TEST_F(AttrsAccess, PathTargetReachesOneOccurrence) {
    // Each path is a list holding one instance of TOP, through which CHILD and U9 are reached.
    const Quarry::ListT<Quarry::Index> viaX1{f.idx.at("X1")};
    const Quarry::ListT<Quarry::Index> viaX2{f.idx.at("X2")};
    CNOLSetAttrs set;
    Map attrs{{"o", "x1"}};
    // The same setup goes to the instance, its pin and the net CN; the net has no occurrence and
    // keeps nothing.
    set.setup(&f.data, &attrs, &viaX1, CNOLAttrsAccess::TARGET_PATH);
    f.loaded("U9")->acceptVoyager(&set);
    f.loaded("U9.A")->acceptVoyager(&set);
    f.loaded("CN")->acceptVoyager(&set);

    EXPECT_EQ(read("U9", 3, "", &viaX1), (Map{{"o", "x1"}}));
    EXPECT_EQ(read("U9.A", 3, "o", &viaX1), (Map{{"o", "x1"}}));
    EXPECT_EQ(read("U9", 3, "", &viaX2), Map());
    // Target 2 without a path shows that the occurrence write did not reach U9's own record.
    EXPECT_EQ(read("U9", 2), Map());
    EXPECT_EQ(read("CN", 3, "", &viaX1), Map());

    // A path that does not lead to the instance changes nothing.
    const Quarry::ListT<Quarry::Index> wrong{f.idx.at("U1")};
    EXPECT_EQ(read("U9", 3, "", &wrong), Map());

    CNOLRemAttrs remove;
    // Removing through the path takes o from U9's occurrence only; the pin's occurrence keeps its
    // own copy.
    remove.setup(&f.data, &attrs, &viaX1, CNOLAttrsAccess::TARGET_PATH);
    f.loaded("U9")->acceptVoyager(&remove);
    EXPECT_EQ(read("U9", 3, "", &viaX1), Map());
    EXPECT_EQ(read("U9.A", 3, "", &viaX1), (Map{{"o", "x1"}}));
}

// Paths kept while a scope is open read what fresh ones read: each path and first instance its own, and a kept path
// that no longer resolves reads nothing, as a fresh resolution would.
TEST_F(AttrsAccess, KeptPathsReadWhatFreshOnesRead) {
    const Quarry::ListT<Quarry::Index> viaX1{f.idx.at("X1")};
    const Quarry::ListT<Quarry::Index> viaX2{f.idx.at("X2")};
    const Quarry::ListT<Quarry::Index> top;
    CNOLSetAttrs set;
    Map onX1{{"o", "x1"}};
    set.setup(&f.data, &onX1, &viaX1, CNOLAttrsAccess::TARGET_PATH);
    f.loaded("U9")->acceptVoyager(&set);
    f.loaded("U9.A")->acceptVoyager(&set);
    Map onTop{{"t", "top"}};
    set.setup(&f.data, &onTop, &top, CNOLAttrsAccess::TARGET_PATH);
    f.loaded("U1.A")->acceptVoyager(&set);
    Map onChild{{"c", "child"}};
    // The empty path writes c for U9.A too, read back below through the same empty path.
    set.setup(&f.data, &onChild, &top, CNOLAttrsAccess::TARGET_PATH);
    f.loaded("U9.A")->acceptVoyager(&set);

    struct Read {
        const char* object;
        const Quarry::ListT<Quarry::Index>* path;
        Map expected;
    };
    // The last row reads with no path at all and still finds t written through the empty path.
    const std::vector<Read> reads = {
        {"U9", &viaX1, {{"o", "x1"}}},
        {"U9.A", &viaX1, {{"o", "x1"}}},
        {"U9.A", &viaX2, {}},
        {"U9", &viaX2, {}},
        {"U1.A", &top, {{"t", "top"}}},
        {"U1", &top, {}},
        {"U9.A", &top, {{"c", "child"}}},
        {"U1.A", nullptr, {{"t", "top"}}},
    };
    // The same reads run without and with a CNOLResolvedPathsScope, and both must give the same
    // results.
    for (const bool scoped : {false, true}) {
        SCOPED_TRACE(scoped ? "in a scope" : "without a scope");
        // Optional, so the scope exists only in the scoped round and ends with the loop body.
        std::optional<CNOLResolvedPathsScope> scope;
        if (scoped)
            scope.emplace(&f.data);
        // Twice over: the second round reads through the paths the first kept.
        for (int round = 0; round < 2; ++round)
            for (const Read& r : reads)
                EXPECT_EQ(read(r.object, 3, "", r.path), r.expected) << r.object << " round " << round;
    }

    // X1 taken out of TOP under an open scope: the kept path through it reads nothing, nor does a fresh one.
    const CNOLResolvedPathsScope scope(&f.data);
    // This read resolves the path through X1 while the scope is open, so that path is kept.
    EXPECT_EQ(read("U9.A", 3, "", &viaX1), (Map{{"o", "x1"}}));
    {
        // The block is taken through the data layer's cache, and its handle is dropped at the
        // brace before the reads.
        Quarry::MutableContainerT<Quarry::IBlock> block;
        ASSERT_TRUE(f.data.getSrcUIDManagerCache().getMutableBlock(block, f.idx.at("TOP")));
        ASSERT_TRUE(block->RemoveComp(f.idx.at("X1")));
    }
    EXPECT_EQ(read("U9.A", 3, "", &viaX1), Map());
    EXPECT_EQ(read("U9", 3, "", &viaX1), Map());
    // viaX2 was never written, so it stays empty as well.
    EXPECT_EQ(read("U9.A", 3, "", &viaX2), Map());
}

TEST_F(AttrsAccess, ObjectsWithoutARecordAreLeftAlone) {
    CNOLDsgnDiffPair* pair = nullptr;
    // A diff pair made with nullObjectUID has, like the design, no host record.
    createOrReuseDiffPair(pair, &f.data, nullObjectUID);
    ASSERT_NE(pair, nullptr);
    Map out;
    Map attrs{{"x", "1"}};
    CNOLSetAttrs set;
    CNOLRemAttrs remove;
    // Every target with get, set and remove must pass over both objects without throwing, and
    // nothing is read.
    for (const std::int32_t target : {0, 1, 2, 3}) {
        get.setup(&f.data, "", &out, nullptr, target, false);
        set.setup(&f.data, &attrs, nullptr, target);
        remove.setup(&f.data, &attrs, nullptr, target);
        for (CNOLDsgnObj* object : {static_cast<CNOLDsgnObj*>(f.data.getDesign()), static_cast<CNOLDsgnObj*>(pair)}) {
            EXPECT_NO_THROW(object->acceptVoyager(&get));
            EXPECT_NO_THROW(object->acceptVoyager(&set));
            EXPECT_NO_THROW(object->acceptVoyager(&remove));
        }
    }
    EXPECT_TRUE(out.empty());
}

TEST_F(AttrsAccess, RefusedWritesAreReported) {
    Map attrs{{"w", "1"}};
    CNOLSetAttrs set;
    set.setup(&f.data, &attrs, nullptr, CNOLAttrsAccess::TARGET_BLOCK);
    {
        // The fault stays inside this scope, so later host calls in the test work normally.
        const Quarry::ScopedFaults faults;
        Quarry::Faults::FailNext("INet::SetAttributes");
        try {
            f.loaded("N1")->acceptVoyager(&set);
            ADD_FAILURE() << "a refused write passed unnoticed";
        } catch (const CNOLDataLayerError& error) {
            EXPECT_EQ(error.getCode(), 330);
            EXPECT_EQ(error.getMessage(), std::string(MSG_OBJECT_CANNOT_BE_CREATED) + "N1 Net");
        }
    }
    // The failed write left nothing in the record.
    EXPECT_FALSE(hostHas<Quarry::INet>("N1", "w", 2));

    // Another session holds the record: the lock is refused.
    Quarry::MutableContainerT<Quarry::INet> held;
    // Holding a lock on A from the test makes the visitor's own lock attempt fail, reported as
    // code 203.
    ASSERT_TRUE(Quarry::LockerT<Quarry::INet>::Lock(hostRecord<Quarry::INet>("A"), held));
    CNOLRemAttrs remove;
    remove.setup(&f.data, &attrs, nullptr, CNOLAttrsAccess::TARGET_BLOCK);
    try {
        f.loaded("A")->acceptVoyager(&remove);
        ADD_FAILURE() << "a refused lock passed unnoticed";
    } catch (const CNOLDataLayerError& error) {
        EXPECT_EQ(error.getCode(), 203);
    }
}

} // namespace
} // namespace NOL::TEST::AttrsAccessTest
