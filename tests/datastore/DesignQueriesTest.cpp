/*
 * Tests the provider's read-only questions about a loaded design, against a fixture that fills a
 * database snapshot. The questions cover converting between identities, indexes and names, and
 * listing instance paths under a top block. They also cover reading attributes on a block, a
 * definition or a path occurrence, and design-wide lists such as global nets, block names,
 * definitions and configurations. Faults injected into named database calls check that an
 * unreadable path is thrown as a load error, while other failures come back as false or a report
 * on the fixture's output. The last test checks that a closed provider answers none of them.
 */
#include "datastore/NOLCopyPasteInfo.h"
#include "datastore/NOLData.h"
#include "datastore/NOLDataConfig.h"
#include "datastore/NOLLoadException.h"
#include "model/NOLAttrsAccess.h"
#include "model/NOLBusContents.h"
#include "model/NOLDsgnBus.h"
#include "model/NOLDsgnCollObj.h"
#include "model/NOLDsgnDiffPair.h"
#include "model/NOLDsgnGroup.h"
#include "model/NOLDsgnNet.h"
#include "model/NOLDsgnPin.h"
#include "model/NOLDsgnPort.h"
#include "model/NOLDsgnSymbol.h"
#include "platform/quarry/Quarry.h"
#include "platform/quarry/QuarryFaults.h"
#include "tests/support/QueryFixture.h"

#include <functional>
#include <gtest/gtest.h>
#include <regex>

namespace NOL::TEST::DesignQueriesTest {

using namespace NOL::NOLDATALAYER;
using NOL::TEST::QueryFixture;

namespace {

using Strings = std::vector<std::string>;
using Attrs = std::map<std::string, std::string>;
using Path = Quarry::ListT<Quarry::Index>;

// Paths as "text [uid names]" for comparing.
Strings describe(QueryFixture& f, const std::vector<UIDs2StrPaths>& paths) {
    // Each path becomes its text, then the names of its identities each followed by ";" inside
    // brackets, then its index count; "TOP\\H1 [H1;] 1" is one path through H1 with one index.
    Strings out;
    for (const UIDs2StrPaths& path : paths) {
        std::string text = path.text + " [";
        for (const CNOLObjectUID& uid : path.uids)
            text += f.data.getObject(uid)->getName() + ";";
        out.push_back(text + "] " + std::to_string(path.indexes.GetCount()));
    }
    return out;
}

std::string reportOf(const std::string& body) {
    // The line a posted error becomes on the output channel, the same form the data provider tests
    // expect.
    return "Error: " + body + "<!#!><severity>3</severity>";
}

} // namespace

// ---- identities and indexes ---------------------------------------------------------------------------------------

TEST(DesignQueries, UIDsBecomeIndexesUntilOneIsUnknownOrHasNoRecord) {
    QueryFixture f;
    CNOLDsgnNet* n1 = f.make<CNOLDsgnNet>("N1", f.block, f.n1);
    CNOLDsgnNet* n2 = f.make<CNOLDsgnNet>("N2", f.block, f.n2);
    CNOLDsgnDiffPair* pair = f.make<CNOLDsgnDiffPair>("P");

    Path out{f.top};
    f.data.convertUIDsToIndexes({n1->getUID(), n2->getUID()}, out);
    EXPECT_EQ(out, (Path{f.top, f.n1, f.n2})); // appended

    out.RemoveAll();
    // The pair was made with no record, so conversion stops at it: n1 before it is kept and n2
    // after it is not.
    f.data.convertUIDsToIndexes({n1->getUID(), pair->getUID(), n2->getUID()}, out);
    EXPECT_EQ(out, (Path{f.n1}));

    out = Path{f.top};
    f.data.convertUIDsToIndexes({n1->getUID(), CNOLObjectUID(CNOLDsgnNet::isType), n2->getUID()}, out);
    EXPECT_TRUE(out.IsEmpty()); // everything goes, what was there before too
}

TEST(DesignQueries, IndexesBecomeTheUIDsOfLoadedObjects) {
    QueryFixture f;
    CNOLDsgnNet* n1 = f.make<CNOLDsgnNet>("N1", f.block, f.n1);
    std::vector<CNOLObjectUID> out{f.block->getUID()};
    // The empty index and n2's index, which has no object loaded here, are skipped; top maps to
    // the block, appended after the entry already there.
    f.data.convertIndexesToUIDs({f.n1, Quarry::Index(), f.n2, f.top}, out);
    EXPECT_EQ(out, (std::vector<CNOLObjectUID>{f.block->getUID(), n1->getUID(), f.block->getUID()}));
}

TEST(DesignQueries, PathNamesJoinTheRegisteredObjectsWithExclamationMarks) {
    QueryFixture f;
    CNOLDsgnSymbol* h1 = f.make<CNOLDsgnSymbol>("H1", f.block, f.h1);
    CNOLDsgnSymbol* u2 = f.make<CNOLDsgnSymbol>("U2", nullptr, f.u2);
    const CNOLObjectUID unknown(CNOLDsgnSymbol::isType);
    struct Case {
        std::vector<CNOLObjectUID> uids;
        std::string text;
    };
    // An unknown identity adds no name: in the middle its separator goes with it ("TOP!U2"), but
    // at the end a trailing "!" stays ("TOP!H1!"). An empty list leaves an empty text in place of
    // "old".
    const Case cases[] = {
        {{f.block->getUID(), h1->getUID(), u2->getUID()}, "TOP!H1!U2"},
        {{f.block->getUID(), unknown, u2->getUID()}, "TOP!U2"},
        {{f.block->getUID(), h1->getUID(), unknown}, "TOP!H1!"},
        {{}, ""},
    };
    for (const Case& c : cases) {
        UIDs2StrPaths path;
        path.uids = c.uids;
        path.text = "old";
        f.data.getNamesForPath(path);
        EXPECT_EQ(path.text, c.text);
    }
}

// ---- hierarchy paths ----------------------------------------------------------------------------------------------

TEST(DesignQueries, InstancePathsAreListedWithAndWithoutPrefix) {
    QueryFixture f;
    CNOLDsgnSymbol* h1 = f.make<CNOLDsgnSymbol>("H1", f.block, f.h1);
    CNOLDsgnSymbol* h2 = f.make<CNOLDsgnSymbol>("H2", f.block, f.h2);
    CNOLDsgnSymbol* u2 = f.make<CNOLDsgnSymbol>("U2", nullptr, f.u2);
    CNOLDsgnSymbol* u1 = f.make<CNOLDsgnSymbol>("U1", f.block, f.u1);
    (void)h1;
    (void)h2;

    std::vector<UIDs2StrPaths> paths;
    // u2 is reached through H1 and through H2, giving one path each; the text joins the top name
    // and the instance name with a backslash.
    f.data.getPathsForObject(u2, "TOP", paths, {});
    EXPECT_EQ(describe(f, paths), (Strings{"TOP\\H1 [H1;] 1", "TOP\\H2 [H2;] 1"}));
    EXPECT_EQ(paths[1].indexes, (Path{f.h2}));

    paths.clear();
    // A prefix keeps only the paths that begin with its indexes.
    f.data.getPathsForObject(u2, "TOP", paths, {f.h2});
    EXPECT_EQ(describe(f, paths), (Strings{"TOP\\H2 [H2;] 1"}));

    paths.clear();
    f.data.getPathsForObject(u2, "TOP", paths, {f.h2, f.u2});
    EXPECT_TRUE(paths.empty()); // a prefix longer than every path

    paths.clear();
    // u1 sits directly in the top block, so its only path is the top name with no identities and
    // no indexes.
    f.data.getPathsForObject(u1, "TOP", paths, {});
    EXPECT_EQ(describe(f, paths), (Strings{"TOP [] 0"}));

    paths.clear();
    f.data.getPathsForObject(f.block, "TOP", paths, {});
    EXPECT_TRUE(paths.empty()); // not an instance
}

namespace {

// One injected failure: the database call to fail (empty for none), the top block asked for, and
// the code and detail the load error must carry.
struct PathFailure {
    const char* call;
    const char* block;
    int code;
    std::string detail;
};

const PathFailure pathFailures[] = {
    {"ISnapshot::GetDefaultConfig", "TOP", 324, "Quarry default configuartion "},
    {"", "NO SUCH BLOCK", 324, "Quarry default configuartion "},
    {"IConfig::GetIterPaths", "TOP", 327, "Indexes path "},
    {"IPath::GetListHierarchyIndexes", "TOP", 328, "Indexes path "},
    {"IPath::GetHierarchicalName", "TOP", 328, "Indexes path "},
};

} // namespace

TEST(DesignQueries, UnreadablePathsAreThrownAsLoadErrors) {
    for (const PathFailure& c : pathFailures) {
        SCOPED_TRACE(c.call);
        QueryFixture f;
        CNOLDsgnSymbol* u2 = f.make<CNOLDsgnSymbol>("U2", nullptr, f.u2);
        // With no call named nothing is injected, and the unknown block name alone makes the
        // default configuration unreadable.
        if (*c.call)
            Quarry::Faults::FailNext(c.call);
        std::vector<UIDs2StrPaths> paths;
        try {
            f.data.getPathsForObject(u2, c.block, paths, {});
            ADD_FAILURE() << "nothing thrown";
        } catch (const CNOLLoadException& error) {
            EXPECT_EQ(error.getError().getCode(), c.code);
            EXPECT_EQ(error.getError().getDetail(), c.detail);
        }
    }
}

TEST(DesignQueries, TopBlockNameComesFromThePathOrTheObjectsBlock) {
    QueryFixture f;
    CNOLDsgnSymbol* u1 = f.make<CNOLDsgnSymbol>("U1", f.block, f.u1);
    CNOLDsgnSymbol* u2 = f.make<CNOLDsgnSymbol>("U2", nullptr, f.u2);
    std::string name;
    // With a path, the top name comes from the path, so u2 needs no parent; without one, it comes
    // from the block the object belongs to.
    EXPECT_TRUE(f.data.getTopNameFromPathOrBlk({f.h1}, u2->getUID(), name));
    EXPECT_EQ(name, "TOP");
    name.clear();
    EXPECT_TRUE(f.data.getTopNameFromPathOrBlk({}, u1->getUID(), name));
    EXPECT_EQ(name, "TOP");
    EXPECT_FALSE(f.data.getTopNameFromPathOrBlk({}, u2->getUID(), name)); // no parent
    EXPECT_FALSE(f.data.getTopNameFromPathOrBlk({f.h1}, nullObjectUID, name));
    // A path starting at a net's index is not an instance path and is refused.
    EXPECT_FALSE(f.data.getTopNameFromPathOrBlk({f.n1}, u2->getUID(), name)); // not an instance
}

// ---- attributes ---------------------------------------------------------------------------------------------------

TEST(DesignQueries, AttributesAreReadOnTheBlockTheDefinitionAndThePath) {
    QueryFixture f;
    f.setHostAttribute(f.u2, "VALUE", "10k", Quarry::eAttrObject);
    f.setHostAttribute(f.hostCompOnPath({f.h1}, f.u2), "VALUE", "22k", Quarry::eAttrOccurrence);
    f.setHostAttribute(f.defR, "FOOT", "0603", Quarry::eAttrDefinition);
    CNOLDsgnSymbol* u2 = f.make<CNOLDsgnSymbol>("U2", nullptr, f.u2);
    CNOLDsgnSymbolDef* r = f.make<CNOLDsgnSymbolDef>("R", nullptr, f.defR);

    Attrs out;
    EXPECT_TRUE(f.data.getAttrsOnBlock(u2->getUID(), "", out, false));
    EXPECT_EQ(out, (Attrs{{"VALUE", "10k"}}));
    out.clear();
    // The occurrence value on the H1 path replaces the block's own value.
    EXPECT_TRUE(f.data.getAttrsOnPath(u2->getUID(), "", {f.h1}, out, false));
    EXPECT_EQ(out, (Attrs{{"VALUE", "22k"}}));
    out.clear();
    // The H2 path carries no occurrence value, so nothing is read and the block value is not used
    // in its place, yet the call succeeds.
    EXPECT_TRUE(f.data.getAttrsOnPath(u2->getUID(), "VALUE", {f.h2}, out, false));
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(f.data.getAttrsOnDef(r->getUID(), "FOOT", out, false));
    EXPECT_EQ(out, (Attrs{{"FOOT", "0603"}}));
    // An identity that no object holds makes the read fail.
    EXPECT_FALSE(f.data.getAttrsOnBlock(CNOLObjectUID(CNOLDsgnSymbol::isType), "", out, false));
}

TEST(DesignQueries, AttributesWrittenToADefinitionReadBack) {
    QueryFixture f;
    f.setHostAttribute(f.defR, "FOOT", "0603", Quarry::eAttrDefinition);
    CNOLDsgnSymbolDef* r = f.make<CNOLDsgnSymbolDef>("R", nullptr, f.defR);
    // The controller writes a definition's attributes as objects in their block.
    Attrs written{{"TOL", "5%"}, {"FOOT", "0805"}};
    CNOLSetAttrs setter;
    // The values are written onto the definition's block, and both reads below then see the same
    // merged set.
    setter.setup(&f.data, &written, nullptr, CNOLAttrsAccess::TARGET_BLOCK);
    r->acceptVoyager(&setter);

    for (const bool onDefinition : {true, false}) {
        SCOPED_TRACE(onDefinition);
        Attrs out;
        const auto read = [&](const std::string& name) {
            return onDefinition ? f.data.getAttrsOnDef(r->getUID(), name, out, false)
                                : f.data.getAttrsOnBlock(r->getUID(), name, out, false);
        };
        EXPECT_TRUE(read(""));
        // The definition's own value of a name comes first.
        EXPECT_EQ(out, (Attrs{{"FOOT", "0603"}, {"TOL", "5%"}}));
        out.clear();
        EXPECT_TRUE(read("TOL"));
        EXPECT_EQ(out, (Attrs{{"TOL", "5%"}}));
    }
}

TEST(DesignQueries, GlobalSignalNameIsTakenFromThePathBeforeTheBlock) {
    QueryFixture f;
    const std::string name = f.data.getDataConfig().getGlobalSignalAttrName();
    f.setHostAttribute(f.u2, name, "BLOCK", Quarry::eAttrObject);
    f.setHostAttribute(f.hostCompOnPath({f.h1}, f.u2), name, "PATH", Quarry::eAttrOccurrence);
    CNOLDsgnSymbol* u2 = f.make<CNOLDsgnSymbol>("U2", nullptr, f.u2);
    CNOLDsgnSymbol* u1 = f.make<CNOLDsgnSymbol>("U1", f.block, f.u1);
    std::string out;
    // The occurrence on the H1 path wins; on the H2 path there is none, and the block value is
    // used.
    f.data.getGlobalSignalName(u2->getUID(), {f.h1}, out);
    EXPECT_EQ(out, "PATH");
    f.data.getGlobalSignalName(u2->getUID(), {f.h2}, out);
    EXPECT_EQ(out, "BLOCK");
    out = "unchanged";
    f.data.getGlobalSignalName(u1->getUID(), {}, out);
    // u1 carries neither value, and the out text is left as it was rather than cleared.
    EXPECT_EQ(out, "unchanged");
}

TEST(DesignQueries, UnmangledNameOfAnAttributesCollection) {
    QueryFixture f;
    CNOLDsgnAttrs* attrs = f.make<CNOLDsgnAttrs>("~5~DIFF_PAIR");
    std::string out;
    f.data.getAttrsUnmangledName(attrs, out);
    EXPECT_EQ(out, "DIFF_PAIR");
}

// ---- design-wide questions ----------------------------------------------------------------------------------------

TEST(DesignQueries, EachGlobalNetIsListedOnceWithTheFirstSymbolCarryingIt) {
    QueryFixture f;
    CNOLDsgnSymbolDef* gs = f.make<CNOLDsgnSymbolDef>("GS", nullptr, f.defGs);
    // Starting with one element and ending with two shows the list is replaced, not appended to;
    // VCC and GND each appear once, both tied to GS.
    std::vector<GlobalNet2SymbolDef> out(1);
    f.data.getGlobalNets2SymDef(out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].net, "VCC");
    EXPECT_EQ(out[1].net, "GND");
    for (const GlobalNet2SymbolDef& net : out) {
        EXPECT_EQ(net.partition, "power");
        EXPECT_EQ(net.symbol, "GS");
        EXPECT_EQ(net.definition, gs->getUID());
    }
}

TEST(DesignQueries, ArrayedSymbolsListTheirMembersOnThePath) {
    QueryFixture f;
    f.setHostAttribute(f.ra1, "VALUE", "1k", Quarry::eAttrObject);
    f.setHostAttribute(f.hostCompOnPath({f.h1}, f.ra1), "REF", "R7", Quarry::eAttrOccurrence);
    CNOLDsgnSymbolDef* r = f.make<CNOLDsgnSymbolDef>("R", nullptr, f.defR);
    CNOLDsgnSymbol* ra0 = f.make<CNOLDsgnSymbol>("RA0", nullptr, f.ra0);
    std::vector<CNOLCopyPasteInfo> out;
    // Members are listed only for a symbol marked as an array that also has a definition; each
    // step below adds one of the two.
    EXPECT_FALSE(f.data.getArrayedSymsInfo(ra0->getUID(), {f.h1}, out)); // not marked as an array
    ra0->setAsArray(true);
    EXPECT_FALSE(f.data.getArrayedSymsInfo(ra0->getUID(), {f.h1}, out)); // no definition
    ra0->setDefinition(r);
    ASSERT_TRUE(f.data.getArrayedSymsInfo(ra0->getUID(), {f.h1}, out));
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].name, "RA0");
    EXPECT_EQ(out[1].name, "RA1");
    EXPECT_EQ(out[1].definition, f.defR);
    // A member's object attributes fill attributes, and its occurrence on the H1 path fills
    // secondAttributes.
    EXPECT_EQ(out[1].attributes, (Attrs{{"VALUE", "1k"}}));
    EXPECT_EQ(out[1].secondAttributes, (Attrs{{"REF", "R7"}}));
    ASSERT_EQ(out[1].pins.size(), 2u);
    EXPECT_EQ(out[1].pins[0].name, "A");
    EXPECT_EQ(out[1].pins[0].direction, CNOLDsgnSlot::SLOT_MAX);
    EXPECT_FALSE(f.data.getArrayedSymsInfo(f.block->getUID(), {f.h1}, out));
}

TEST(DesignQueries, BlockNamesAreAppended) {
    QueryFixture f;
    Strings out{"before"};
    EXPECT_TRUE(f.data.getBlksNamesInDesign(out));
    // Names are appended after the existing entry, top block first.
    EXPECT_EQ(out, (Strings{"before", "TOP", "CHILD"}));
    Quarry::Faults::FailNext("ISnapshot::GetListBlocks");
    try {
        f.data.getBlksNamesInDesign(out);
        ADD_FAILURE() << "nothing thrown";
    } catch (const CNOLLoadException& error) {
        // A failed listing throws a load exception with code 324 and the snapshot label as detail.
        EXPECT_EQ(error.getError().getCode(), 324);
        EXPECT_EQ(error.getError().getDetail(), LBL_QUARRY_SNAPSHOT);
    }
}

TEST(DesignQueries, DefinitionsAnswerTheirInstancesAndPartition) {
    QueryFixture f;
    CNOLDsgnSymbolDef* r = f.make<CNOLDsgnSymbolDef>("R", nullptr, f.defR);
    CNOLDsgnSymbolDef* gs = f.make<CNOLDsgnSymbolDef>("GS", nullptr, f.defGs);
    int count = 0;
    EXPECT_TRUE(f.data.getNumDefInstancesInDesign(r->getUID(), count));
    EXPECT_EQ(count, 4); // U1, U2, RA0, RA1
    EXPECT_FALSE(f.data.getNumDefInstancesInDesign(nullObjectUID, count));
    std::string partition;
    EXPECT_TRUE(f.data.getPartitionNameForDef(gs->getUID(), partition));
    EXPECT_EQ(partition, "power");
    EXPECT_FALSE(f.data.getPartitionNameForDef(f.block->getUID(), partition)); // no definition record
}

TEST(DesignQueries, TheDefinitionOfAChildBlock) {
    QueryFixture f;
    Quarry::Index out = f.top;
    EXPECT_TRUE(f.data.getDefs4BlkInDesign(f.child, out));
    EXPECT_EQ(out, f.defSub);
    // The top block has no definition: the call still succeeds, hands back an empty index and
    // posts nothing.
    EXPECT_TRUE(f.data.getDefs4BlkInDesign(f.top, out));
    EXPECT_TRUE(out.IsEmpty());
    EXPECT_TRUE(f.output.drain().empty());
    // A net's index is not a block, so the call fails and posts one 325 report with an empty block
    // name.
    EXPECT_FALSE(f.data.getDefs4BlkInDesign(f.n1, out));
    EXPECT_EQ(f.output.drain(), Strings{reportOf("(325) [Block ] Cannot read objects from Quarry UID Manager. ")});
}

TEST(DesignQueries, ThePortComponentOfAPort) {
    QueryFixture f;
    CNOLDsgnSymbol* symbol = f.make<CNOLDsgnSymbol>("IN", f.block, f.portComp);
    CNOLDsgnPort* port = f.make<CNOLDsgnPort>("IN", f.block, f.in);
    CNOLObjectUID out;
    // A port not stored yet finds the symbol among those of its block.
    EXPECT_FALSE(f.data.getSymAssocWithPort(port->getUID(), out));
    // Connecting the symbol to the block lets the unstored port find it among the block's symbols.
    f.block->connectObj(symbol);
    EXPECT_TRUE(f.data.getSymAssocWithPort(port->getUID(), out));
    EXPECT_EQ(out, symbol->getUID());
    // A stored one through the registry.
    f.data.Refresh(false);
    out = nullObjectUID;
    EXPECT_TRUE(f.data.getSymAssocWithPort(port->getUID(), out));
    EXPECT_EQ(out, symbol->getUID());
    // A symbol is not a port, so nothing is found for it.
    EXPECT_FALSE(f.data.getSymAssocWithPort(symbol->getUID(), out));
}

TEST(DesignQueries, ConfigurationsAreReadOnceWhileValid) {
    QueryFixture f;
    Quarry::ContainerT<const Quarry::IConfig> first;
    ASSERT_TRUE(f.data.getConfig4Block("TOP", first));
    // From here every default-configuration read fails, yet TOP still succeeds with zero hits and
    // the same shared object, so it came from the cache.
    Quarry::Faults::FailAlways("ISnapshot::GetDefaultConfig");
    Quarry::ContainerT<const Quarry::IConfig> second;
    EXPECT_TRUE(f.data.getConfig4Block("TOP", second));
    EXPECT_EQ(Quarry::Faults::GetHits("ISnapshot::GetDefaultConfig"), 0);
    EXPECT_EQ(second.GetShared(), first.GetShared());
    EXPECT_FALSE(f.data.getConfig4Block("CHILD", second)); // not cached: read, and refused
    Quarry::Faults::ClearAll();
    EXPECT_TRUE(f.data.getConfig4Block("CHILD", second));
    // An unknown block has no configuration even with the faults cleared.
    EXPECT_FALSE(f.data.getConfig4Block("NO SUCH BLOCK", second));
}

TEST(DesignQueries, AConfigurationTheDatabaseDroppedIsReadAgain) {
    QueryFixture f;
    Quarry::ContainerT<const Quarry::IConfig> config;
    ASSERT_TRUE(f.data.getConfig4Block("CHILD", config));
    {
        Quarry::MutableContainerT<Quarry::ISnapshot> snapshot;
        // Removing CHILD from the locked snapshot invalidates the configuration handed out before.
        ASSERT_TRUE(Quarry::LockerT<Quarry::ISnapshot>::Lock(f.hostSnapshot(), snapshot));
        ASSERT_TRUE(snapshot->RemoveBlock(f.child));
    }
    EXPECT_FALSE(config.IsValid());
    Quarry::ContainerT<const Quarry::IConfig> again;
    EXPECT_FALSE(f.data.getConfig4Block("CHILD", again)); // the stale entry is not handed out
}

TEST(DesignQueries, NewNamesCarrySessionKindLetterAndSerial) {
    QueryFixture f;
    struct Case {
        const CNOLObjectType* type;
        const char* letter;
    };
    const Case cases[] = {
        {&CNOLDsgnNet::isType, "N"},    {&CNOLDsgnBus::isType, "N"},   {&CNOLDsgnPort::isType, "P"},
        {&CNOLDsgnPin::isType, "P"},    {&CNOLDsgnBlock::isType, "B"}, {&CNOLDsgnGroup::isType, "I"},
        {&CNOLDsgnSymbol::isType, "I"},
    };
    std::set<std::string> names;
    for (const Case& c : cases) {
        std::string name;
        EXPECT_TRUE(f.data.generateNewName(name, *c.type));
        // The expected form is "$", the session id, the kind's letter, then digits; nets and buses
        // share N, ports and pins P, and groups and symbols I.
        const std::regex form("\\$" + std::to_string(f.data.getSessionID()) + c.letter + "[0-9]+");
        EXPECT_TRUE(std::regex_match(name, form)) << name;
        names.insert(name);
    }
    // Seven calls give seven different names, even for kinds that share a letter.
    EXPECT_EQ(names.size(), std::size(cases)); // each one fresh
}

// A serial the database refuses is no serial: read as 0, every refused name was "$0I0", and two objects named so met.
// The name is refused instead, leaving the caller's text as it was (the caller says why); the next one is fresh again.
TEST(DesignQueries, ARefusedSerialGivesNoName) {
    QueryFixture f;
    std::string name = "kept";
    {
        const Quarry::ScopedFaults faults;
        Quarry::Faults::FailNext("IUIDManager::CreateUID");
        EXPECT_FALSE(f.data.generateNewName(name, CNOLDsgnNet::isType));
    }
    EXPECT_EQ(name, "kept");
    EXPECT_TRUE(f.data.generateNewName(name, CNOLDsgnNet::isType));
    EXPECT_NE(name.find("N"), std::string::npos) << name;
    EXPECT_NE(name, "kept");
}

TEST(DesignQueries, AlterableBlocksHaveTheLogicalFlagWithoutTheDrawnOne) {
    struct Case {
        Quarry::BitContainerT<Quarry::EBlockType> types;
        bool alterable;
    };
    // Only the logical flag without the drawn one makes a block alterable; no flags at all does
    // not.
    const Case cases[] = {
        {{Quarry::eBlockLogical}, true},
        {{Quarry::eBlockLogical, Quarry::eBlockDrawn}, false},
        {{}, false},
    };
    for (const Case& c : cases) {
        QueryFixture f;
        ASSERT_TRUE(f.hostBlock(f.child)->SetType(c.types));
        EXPECT_EQ(f.data.isAlterableByNOL(f.child), c.alterable);
    }
}

TEST(DesignQueries, ConstraintConfigurationNeedsNoHostInterface) {
    QueryFixture f;
    // The fixture has no constraint reuse interface, yet setting up the rule configuration for TOP
    // on a snapshot container that was never filled still succeeds.
    ASSERT_EQ(f.data.getConsReuseQuery(), nullptr);
    Quarry::MutableContainerT<Quarry::ISnapshot> snapshot;
    EXPECT_TRUE(f.data.initRulConfig(snapshot, "TOP"));
}

TEST(DesignQueries, BusContentsBelongToTheProvider) {
    QueryFixture f;
    f.data.getBusContents().load({{"CTRL", "RD, WR"}});
    // Reading through a const reference sees what was loaded through the non-const one.
    const CNOLData& data = f.data;
    EXPECT_TRUE(data.getBusContents().isDefined("CTRL"));
}

TEST(DesignQueries, AClosedProviderAnswersNothing) {
    QueryFixture f;
    f.data.closeProject();
    // Drains whatever closing posted, so only the reports of the calls below are counted.
    f.output.drain();
    Quarry::ContainerT<const Quarry::IConfig> config;
    EXPECT_FALSE(f.data.getConfig4Block("TOP", config));
    Strings names;
    EXPECT_FALSE(f.data.getBlksNamesInDesign(names));
    std::vector<GlobalNet2SymbolDef> nets(1);
    f.data.getGlobalNets2SymDef(nets);
    // The nets list is left at its one element instead of being replaced.
    EXPECT_EQ(nets.size(), 1u);
    Quarry::Index out;
    EXPECT_FALSE(f.data.getDefs4BlkInDesign(f.child, out));
    // Of the four calls, only getDefs4BlkInDesign posts a report: code 1 with "Design " as its
    // detail.
    EXPECT_EQ(f.output.drain(), Strings{reportOf("(1) [Design ] Design isn't opened.")});
}

} // namespace NOL::TEST::DesignQueriesTest
