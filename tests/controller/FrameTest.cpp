/*
 * Checks the controller's frame around its public operations through the fixture's controller,
 * data, output and history. The covered behaviour is how errors and codes become report lines, how
 * suppression and per-code flood limits reset when an operation ends, how a refresh treats the
 * source cache, how two controllers share transaction nesting, and how each public operation
 * refuses unusable identities. Each test drains the written lines with takeOutput after the steps
 * it checks, so lines from setup (such as opening a block) must be taken first or they would be
 * counted against the check.
 */
#include "history/NOLDataFuncRun.h"
#include "model/NOLDsgnBlock.h"
#include "model/NOLSrcUIDManagerCache.h"
#include "platform/host/ConsReuseQuery.h"
#include "platform/quarry/QuarryFaults.h"
#include "tests/support/ControllerFixture.h"
#include "tests/support/SignalFixture.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace NOL::TEST::FrameTest {

namespace {

using namespace NOLDATALAYER;
using Impl = NOLCTRL::CNOLController::Impl;
using NOLCTRL::CNOLController;

// Separator placed between the text of a report line and each tagged field that follows it.
const std::string sep = "<!#!>";
// A line reported with severity 1 ends with this tag: the tag carries the given severity plus one,
// e.g. input 1 gives "Warning:" and <severity>2</severity>.
const std::string warningEnd = sep + "<severity>2</severity>";
// Severity 2 gives "Error:" and ends with <severity>3</severity>; severity 0 writes the bare
// "(code) message" with no tag, and severity 3 writes nothing at all.
const std::string errorEnd = sep + "<severity>3</severity>";

// Joins the gtest fixture with ControllerFixture, which supplies controller, data, impl(), uid(),
// idx and takeOutput().
class FrameTest : public ::testing::Test, public ControllerFixture {};

// ---- Reports --------------------------------------------------------------------------------------------------

struct ReportCase {
    // Name shown by SCOPED_TRACE when a case fails.
    const char* what;
    std::int32_t code;
    std::string message;
    std::string detail;
    std::int32_t severity;
    std::vector<std::uint64_t> objects;  // the thrower's object indices
    std::vector<std::uint64_t> location; // the controller's hierarchy path
    // The exact lines takeOutput must return; an empty list means the report writes nothing.
    std::vector<std::string> expected;
};

// Each case sets the location path, reports an error thrown with its own path, and compares the
// written lines, e.g. detail "Pin  P" and objects 0x2B,0x2C give "[Pin  P] Cannot connect"
// followed by a hierpath field and two objindex fields.
TEST_F(FrameTest, ReportTexts) {
    const std::vector<ReportCase> cases = {
        {"detail, error",
         512,
         MSG_BAD_VALUE,
         "Attribute  X = 1",
         2,
         {},
         {},
         {"Error: (512) [Attribute  X = 1] Bad value " + errorEnd}},
        {"no detail, warning",
         352,
         MSG_OPERATION_ABORTED_CANNOT_COMMIT_TRANSACTION,
         "",
         1,
         {},
         {},
         {"Warning: (352) Operation aborted. Cannot commit transaction." + warningEnd}},
        {"no detail, message", 351, MSG_OBJECTS_IN_USE, "", 0, {}, {}, {std::string("(351) ") + MSG_OBJECTS_IN_USE}},
        {"severity 3 writes nothing", 353, MSG_ROLLBACK_TRANSACTION_FAILED, "", 3, {0x2B}, {0x1A}, {}},
        {"objects give path fields, hierarchy from the location path",
         336,
         MSG_CANNOT_CONNECT,
         "Pin  P",
         1,
         {0x2B, 0x2C},
         {0x1A, 0x1B},
         {"Warning: (336) [Pin  P] Cannot connect " + sep + "<hierpath>0x1A;0x1B</hierpath>" + sep +
          "<objindex>0x2B</objindex>" + sep + "<objindex>0x2C</objindex>" + warningEnd}},
        {"no objects, no path fields",
         336,
         MSG_CANNOT_CONNECT,
         "Pin  P",
         2,
         {},
         {0x1A},
         {"Error: (336) [Pin  P] Cannot connect " + errorEnd}},
    };
    // Cases share one controller, so each sets its own location path; one left empty by a case is
    // what the next case starts from only if it sets nothing.
    for (const ReportCase& c : cases) {
        SCOPED_TRACE(c.what);
        SrcUIDPath location;
        for (std::uint64_t value : c.location)
            location.first.Add(Quarry::Index::FromValue(value));
        // Set before reporting because reportError takes the hierarchy from the controller's
        // location path, not from the thrown error.
        controller.setLocationPath(location);
        SrcUIDPath thrown;
        thrown.first.Add(Quarry::Index::FromValue(0x99)); // replaced by the location path's
        for (std::uint64_t value : c.objects)
            thrown.second.Add(Quarry::Index::FromValue(value));
        // The thrown path carries 0x99 as hierarchy and the case's objects as its second part;
        // only the objects survive into the written fields.
        CNOLDataLayerError error(c.code, c.message, c.detail, thrown, c.severity, false);
        impl().reportError(error);
        EXPECT_EQ(takeOutput(), c.expected);
        // reportError writes the location path back into the error itself, so the caller sees the
        // replaced hierarchy too.
        EXPECT_EQ(error.getPath().first, location.first);
    }
    // The "no detail, message" case expects this 257-character message written whole, so a message
    // longer than 256 characters is not cut.
    EXPECT_EQ(std::string(MSG_OBJECTS_IN_USE).size(), 257u);
}

TEST_F(FrameTest, SuppressedCodeIsDroppedWhileOthersAreWritten) {
    // Suppression is set inside the operation because the set is emptied when the operation ends,
    // as the last check shows.
    impl().publicCall([&] {
        impl().getSuppressedIds().insert(335);
        // Dropped: code 335 is in the suppressed set.
        impl().reportCode(335, MSG_OBJECT_ALREADY_EXISTS, SEVERITY_MESSAGE);
        // Written: suppression is by code, and 336 is not in the set.
        impl().reportCode(336, MSG_CANNOT_CONNECT, SEVERITY_WARNING);
        return true;
    });
    EXPECT_EQ(takeOutput(), std::vector<std::string>{"Warning: (336) Cannot connect " + warningEnd});
    // The set is emptied when the operation ends.
    EXPECT_TRUE(impl().getSuppressedIds().empty());
}

// A command (the outermost operation, with the operations it calls) writes a few hundred reports of one code and
// severity; the rest are counted and told in one line at its end, so that a flood of notes cannot bury what comes
// next. Another severity of the same code, and other codes, keep their own count; the next command counts anew.
TEST_F(FrameTest, ACommandCutsAFloodOfOneCodeShortAndSaysHowManyMore) {
    // One command: an outer publicCall with a nested one, so reports from both count toward the
    // same per-code limit.
    const auto command = [&] {
        impl().publicCall([&] {
            // kReportsPerCode + 50 messages of code 337; the first kReportsPerCode are written and
            // 50 are counted.
            for (std::size_t i = 0; i < Impl::kReportsPerCode + 50; ++i)
                impl().reportCode(337, MSG_OBJECT_IS_ALREADY_CONNECTED, SEVERITY_MESSAGE);
            impl().publicCall([&] {
                // The nested operation's report is counted with the outer ones, bringing the
                // hidden count to 51.
                impl().reportCode(337, MSG_OBJECT_IS_ALREADY_CONNECTED, SEVERITY_MESSAGE);
                return true;
            });
            // Same code at error severity keeps its own count and is written.
            impl().reportCode(337, MSG_CANNOT_CONNECT, SEVERITY_ERROR);
            // Another code keeps its own count and is written.
            impl().reportCode(338, MSG_OBJECT_IS_ALREADY_DISCONNECTED, SEVERITY_MESSAGE);
            return true;
        });
    };
    // Expected order: the written floods, then the other severity and code, then the summary line
    // last, at the command's end.
    std::vector<std::string> expected(Impl::kReportsPerCode, std::string("(337) ") + MSG_OBJECT_IS_ALREADY_CONNECTED);
    expected.push_back("Error: (337) Cannot connect " + errorEnd);
    expected.push_back(std::string("(338) ") + MSG_OBJECT_IS_ALREADY_DISCONNECTED);
    expected.push_back("(337) More messages of this code were not shown: 51");
    // Running the command twice with the same expected lines shows the counts start anew for each
    // command.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        command();
        EXPECT_EQ(takeOutput(), expected);
    }
}

TEST_F(FrameTest, ObjectsAnOperationNamedAreForgottenWhenItEnds) {
    SrcUIDPath location;
    location.first.Add(Quarry::Index::FromValue(0x1A));
    location.second.Add(Quarry::Index::FromValue(0x2B));
    // The location path holds one object (0x2B) before the operation.
    controller.setLocationPath(location);
    impl().publicCall([&] {
        impl().addLocationObject(loaded("A"));
        impl().addLocationObject(loaded("B"));
        // The two objects named during the operation are appended: 1 + 2 = 3.
        EXPECT_EQ(impl().getLocationPath().second.GetCount(), 3u);
        return true;
    });
    // When the operation ends the path is back to exactly what was set before it.
    EXPECT_EQ(impl().getLocationPath(), location);
}

// ---- Upkeep ---------------------------------------------------------------------------------------------------

class CountingReuse final : public SkR::IConsReuseQuery {
public:
    // Counts calls so a test can tell whether RefreshData asked the host to refresh.
    bool refresh() override {
        ++refreshes;
        return true;
    }
    // Accepts any configuration without doing anything.
    bool initConstraintConfig(Quarry::MutableContainerT<Quarry::ISnapshot>&, const std::string&) override {
        return true;
    }
    int refreshes = 0;
};

// Factory handing out the same shared instance on every call, so the test keeps a pointer to the
// object the provider uses.
class OneInterface final : public SkR::IInterfaceFactory {
public:
    explicit OneInterface(std::shared_ptr<SkR::IInterface> made) : m_made(std::move(made)) {}
    std::shared_ptr<SkR::IInterface> createInterface() override { return m_made; }

private:
    std::shared_ptr<SkR::IInterface> m_made;
};

// The host's constraint-reuse interface, registered before the provider is built.
struct ReuseRegistered {
    // Declared before the registration so the instance exists when the registration's factory is
    // built from it.
    std::shared_ptr<CountingReuse> reuse = std::make_shared<CountingReuse>();
    SkR::CInterfaceRegistration registration{"IConsReuseQuery", std::make_shared<OneInterface>(reuse)};
};

// Base classes are built in declaration order, so ReuseRegistered registers the interface before
// ControllerFixture builds the provider that looks it up.
class RefreshTest : public ::testing::Test, public ReuseRegistered, public ControllerFixture {
public:
    // Whether the record of net A is still in the provider's source cache: a read from the cache makes no
    // database call.
    bool cached() {
        // The scope limits the injected failure to this check.
        const Quarry::ScopedFaults faults;
        Quarry::Faults::FailAlways("IUIDManager::GetNet");
        Quarry::ContainerT<const Quarry::INet> net;
        // The result is ignored; only the count of database hits matters.
        data.getSrcUIDManagerCache().getNet(net, idx.at("A"));
        // No hit on the failing GetNet means the record was served from the cache.
        return Quarry::Faults::GetHits("IUIDManager::GetNet") == 0;
    }
};

TEST_F(RefreshTest, SourceCacheIsClearedOnlyOutsideATransaction) {
    ASSERT_TRUE(data.getConsReuseQuery());
    Quarry::ContainerT<const Quarry::INet> net;
    // The first read fills the cache, so the cached() check right after holds.
    ASSERT_TRUE(data.getSrcUIDManagerCache().getNet(net, idx.at("A")));
    ASSERT_TRUE(cached());

    // Marked so the test can see that refresh empties the handled pins even when it keeps the
    // cache.
    impl().getHandledPins().insert(uid("U1.A"));
    ASSERT_TRUE(controller.beginTransaction());
    // Inside a transaction, refresh leaves the cache and the host's reuse interface alone but
    // still clears the handled pins.
    controller.RefreshData();
    EXPECT_TRUE(cached());
    EXPECT_EQ(reuse->refreshes, 0);
    EXPECT_TRUE(impl().getHandledPins().empty());
    ASSERT_TRUE(controller.commitTransaction());

    impl().getHandledPins().insert(uid("U1.A"));
    // Outside a transaction, the same refresh drops the cache and refreshes the reuse interface
    // once.
    controller.RefreshData();
    EXPECT_FALSE(cached());
    EXPECT_EQ(reuse->refreshes, 1);
    EXPECT_TRUE(impl().getHandledPins().empty());
}

TEST_F(FrameTest, RefreshWithoutReuseInterfaceKeepsTheCache) {
    // The plain fixture registers no reuse interface.
    ASSERT_FALSE(data.getConsReuseQuery());
    Quarry::ContainerT<const Quarry::INet> net;
    ASSERT_TRUE(data.getSrcUIDManagerCache().getNet(net, idx.at("A")));
    impl().getHandledPins().insert(uid("U1.A"));
    // A change made in memory since the last refresh is settled.
    loaded("CLK_N")->setName("CLK_M");
    ASSERT_FALSE(changedObjects().empty());
    // Refresh settles the pending change and clears the handled pins even without the interface.
    controller.RefreshData();
    EXPECT_TRUE(changedObjects().empty());
    EXPECT_TRUE(impl().getHandledPins().empty());
    const Quarry::ScopedFaults faults;
    Quarry::Faults::FailAlways("IUIDManager::GetNet");
    // The read succeeds with GetNet always failing, so the record still comes from the cache.
    EXPECT_TRUE(data.getSrcUIDManagerCache().getNet(net, idx.at("A")));
}

TEST_F(FrameTest, TwoControllersKeepTheirOwnStateAndShareTheNesting) {
    NOLHISTORY::CNOLHistory otherHistory{&output};
    // A second controller over the same data and output, with its own history.
    CNOLController other(&data, nullptr, &output, &otherHistory);
    Impl& second = *other.getImpl();

    // Transactions: the second joins what the first opened and leaves its end to it.
    ASSERT_TRUE(controller.beginTransaction());
    // The second controller joins the open database transaction; each controller then reports
    // nesting 1.
    ASSERT_TRUE(other.beginTransaction());
    EXPECT_EQ(impl().getTransactionNesting(), 1);
    EXPECT_EQ(second.getTransactionNesting(), 1);
    // The second's commit only leaves the shared transaction, which stays active until the
    // controller that opened it commits.
    EXPECT_TRUE(other.commitTransaction());
    EXPECT_TRUE(data.isTransactionActive());
    EXPECT_TRUE(controller.commitTransaction());
    EXPECT_FALSE(data.isTransactionActive());

    // Location paths.
    SrcUIDPath location;
    location.first.Add(Quarry::Index::FromValue(0x1A));
    controller.setLocationPath(location);
    // Setting the first controller's location path leaves the second's empty.
    EXPECT_TRUE(second.getLocationPath().first.IsEmpty());

    // Histories, and the process-wide nesting of two-phase operations.
    struct Body : Impl::CFunc {
        Body(Impl* impl, std::function<bool()> body) : CFunc(impl), m_body(std::move(body)) {}
        bool execute() override { return m_body(); }
        std::function<bool()> m_body;
    };
    int innerPhases = 0;
    Body outer(&impl(), [&] {
        return impl().runDirect([&] {
            // Records a rename through the first controller's dispatcher, giving its history
            // something to undo.
            runSetNameFunc(&data, impl().getDispatcher(), true, uid("A"), "A2");
            // Bound to the second controller while nested inside the first's run.
            Body inner(&second, [&] {
                ++innerPhases;
                return true;
            });
            return inner.run();
        });
    });
    EXPECT_TRUE(impl().publicCall([&] { return outer.run(); }));
    // The inner body executed twice during the single outer call.
    EXPECT_EQ(innerPhases, 2);
    EXPECT_TRUE(history.canUndo());
    // The change was recorded only in the history of the controller that ran the outer operation.
    EXPECT_FALSE(otherHistory.canUndo());
    // Nothing is reported on this path.
    EXPECT_EQ(takeOutput(), std::vector<std::string>());
}

// ---- Input checks over the public operations -------------------------------------------------------------------

struct OperationRow {
    const char* name;
    // True for the can* checks, which answer false without writing any report.
    bool query;
    // True when the operation also accepts a group, so the wrong-kind check with G1 is skipped.
    bool takesAnyKind;
    std::function<bool(CNOLController&, const CNOLObjectUID&)> call;
};

std::vector<OperationRow> operationRows() {
    using C = CNOLController;
    using U = const CNOLObjectUID&;
    const auto in = CNOLDsgnSlot::SLOT_INPUT;
    // Static out-parameters let the capture-free lambdas refer to them; their contents are never
    // checked.
    static CNOLObjectUID out;
    static NOLCTRL::UIDList outList;
    static Quarry::Index outIndex;
    return {
        {"lockObject", false, true, [](C& c, U u) { return c.lockObject(u); }},
        {"unlockObject", false, true, [](C& c, U u) { return c.unlockObject(u); }},
        {"blocksBackup", false, false, [](C& c, U u) { return c.blocksBackup({u}); }},
        {"cleanBackups", false, false, [](C& c, U u) { return c.cleanBackups({u}); }},
        {"checkDefsUpToDate", false, false, [](C& c, U u) { return c.checkDefsUpToDate({}, u); }},
        {"connectSignalToSlot", false, false, [](C& c, U u) { return c.connectSignalToSlot(u, u, "A"); }},
        {"disconnectSignalFromSlot", false, false, [](C& c, U u) { return c.disconnectSignalFromSlot(u, u, "A"); }},
        {"createPinFromSignal", false, false, [=](C& c, U u) { return c.createPinFromSignal(u, u, in); }},
        {"removePinConnectedToSignal", false, false, [](C& c, U u) { return c.removePinConnectedToSignal(u, u); }},
        {"canCreatePin", true, true, [](C& c, U u) { return c.canCreatePin(u); }},
        {"addNetToBus", false, false, [](C& c, U u) { return c.addNetToBus(u, "BUS", {"A"}); }},
        {"removeNetFromBus", false, false, [](C& c, U u) { return c.removeNetFromBus(u, "BUS", {"A"}); }},
        {"ripNet", false, false, [](C& c, U u) { return c.ripNet(u, "A"); }},
        {"canRipNet", true, true, [](C& c, U u) { return c.canRipNet(u); }},
        {"changePortDirection", false, false, [=](C& c, U u) { return c.changePortDirection(u, in); }},
        {"setPinsNumberFromSlot", false, false, [](C& c, U u) { return c.setPinsNumberFromSlot(u, 0, {}); }},
        {"disconnectNetsFromInstance", false, false, [](C& c, U u) { return c.disconnectNetsFromInstance(u); }},
        {"setEditor", false, false, [](C& c, U u) { return c.setEditor(u, CNOLDsgnObj::EDITOR_TABLE); }},
        {"setInstanceForwardPCBState", false, false, [](C& c, U u) { return c.setInstanceForwardPCBState({u}, 1); }},
        {"createNet", false, false, [](C& c, U u) { return c.createNet(u, "N", out); }},
        {"createNets", false, false, [](C& c, U u) { return c.createNets(u, {"N"}, outList); }},
        {"createBus", false, false, [](C& c, U u) { return c.createBus(u, "B[1:0]", {}, out); }},
        {"createPort", false, false, [=](C& c, U u) { return c.createPort(u, in, "P", out); }},
        {"canCreateNet", true, true, [](C& c, U u) { return c.canCreateNet(u, "N"); }},
        {"canCreatePort", true, true, [](C& c, U u) { return c.canCreatePort(u); }},
        {"createBlock", false, true, [](C& c, U u) { return c.createBlock(u, out, CNOLDsgnObj::EDITOR_TABLE); }},
        {"createFub", false, false, [](C& c, U u) { return c.createFub("F", u, true, out); }},
        {"addMissingPorts", false, true, [](C& c, U u) { return c.addMissingPorts(u); }},
        {"canCreateBlock", true, true, [](C& c, U u) { return c.canCreateBlock(u); }},
        {"executeAddNetCommand", false, false, [](C& c, U u) { return c.executeAddNetCommand("N", u); }},
        {"executeAddBusCommand", false, false, [](C& c, U u) { return c.executeAddBusCommand("B[1:0]", u); }},
        {"executeAddPortCommand", false, false, [](C& c, U u) { return c.executeAddPortCommand("IN P", u); }},
        {"createDiffPairFromSignals", false, false,
         [](C& c, U u) { return c.createDiffPairFromSignals(u, u, "P", out); }},
        {"createDiffPairFromNet", false, false, [](C& c, U u) { return c.createDiffPairFromNet(u, out); }},
        {"createDiffPairFromBus", false, false, [](C& c, U u) { return c.createDiffPairFromBus(u, out); }},
        {"createNetFromDiffPair", false, false, [](C& c, U u) { return c.createNetFromDiffPair(u, out); }},
        {"createBusFromDiffPair", false, false, [](C& c, U u) { return c.createBusFromDiffPair(u, out); }},
        {"createFromDiffPair", false, false, [](C& c, U u) { return c.createFromDiffPair(u, out); }},
        {"canCreateDiffPairFromNet", true, true, [](C& c, U u) { return c.canCreateDiffPairFromNet(u); }},
        {"canCreateDiffPairFromBus", true, true, [](C& c, U u) { return c.canCreateDiffPairFromBus(u); }},
        {"canCreateNetFromDiffPair", true, true, [](C& c, U u) { return c.canCreateNetFromDiffPair(u); }},
        {"canCreateBusFromDiffPair", true, true, [](C& c, U u) { return c.canCreateBusFromDiffPair(u); }},
        {"canCreateFromDiffPair", true, true, [](C& c, U u) { return c.canCreateFromDiffPair(u); }},
        {"createGroup", false, true, [](C& c, U u) { return c.createGroup(u, {}, "G", out); }},
        {"addToGroup", false, true, [](C& c, U u) { return c.addToGroup(u, {}); }},
        {"removeFromGroup", false, true, [](C& c, U u) { return c.removeFromGroup({u}); }},
        {"canCreateGroup", true, true, [](C& c, U u) { return c.canCreateGroup(u, {}); }},
        {"canAddToGroup", true, true, [](C& c, U u) { return c.canAddToGroup(u, {}); }},
        {"canUnGroup", true, true, [](C& c, U u) { return c.canUnGroup({u}); }},
        {"removeObject", false, true, [](C& c, U u) { return c.removeObject(u); }},
        {"canRemoveObject", true, true, [](C& c, U u) { return c.canRemoveObject(u, true); }},
        {"renameObject", false, true, [](C& c, U u) { return c.renameObject(u, "X"); }},
        {"canRenameObject", true, true, [](C& c, U u) { return c.canRenameObject(u); }},
        {"deleteObjects", false, true, [](C& c, U u) { return c.deleteObjects({u}); }},
        {"copyObjects", false, true, [](C& c, U u) { return c.copyObjects({u}); }},
        {"pasteObjects", false, false, [](C& c, U u) { return c.pasteObjects(u, false, false, outList); }},
        {"canBeCopied", true, true, [](C& c, U u) { return c.canBeCopied(u); }},
        {"setObjectAttributeOnBlock", false, true,
         [](C& c, U u) { return c.setObjectAttributeOnBlock(u, "V", "1", false); }},
        {"setObjectAttributeOnPath", false, true,
         [](C& c, U u) { return c.setObjectAttributeOnPath(u, "V", "1", false); }},
        {"removeAttributeOnBlock", false, true, [](C& c, U u) { return c.removeAttributeOnBlock(u, "V"); }},
        {"removeAttributeOnPath", false, true, [](C& c, U u) { return c.removeAttributeOnPath(u, "V"); }},
        {"copyAttrsDefBlk2InstPaths", false, true, [](C& c, U u) { return c.copyAttrsDefBlk2InstPaths(u, "V"); }},
        {"exposeComponentPins", false, false, [](C& c, U u) { return c.exposeComponentPins(u, true); }},
        {"doReLeveling", false, true, [](C& c, U u) { return c.doReLeveling({u}, u, "NEW", out); }},
        {"putComponentOnBlock", false, false,
         [](C& c, U u) { return c.putComponentOnBlock("U", u, u, out, false, true); }},
        {"moveInstancesAcrossHierarchy", false, false,
         [](C& c, U u) { return c.moveInstancesAcrossHierarchy({u}, u, true, CNOLObjectUID()); }},
        {"reuseBlock", false, false, [](C& c, U u) { return c.reuseBlock("db", "main", outIndex, u); }},
        {"replaceSymbols", false, false,
         [](C& c, U u) { return c.replaceSymbols({}, u, "U", false, false, false, outList); }},
    };
}

TEST_F(FrameTest, EveryOperationRefusesIdentitiesThatNameNothingUsable) {
    const CNOLObjectUID erased = uid("CLK_N");
    // Erased from the data so its identity names a deleted object.
    data.eraseObject(erased);
    // A record of the table loaded next to TOP: its block is another editor's.
    CNOLObjectUID drawn;
    ASSERT_TRUE(data.openTopBlock(idx.at("DRAWN"), drawn));
    // Drops the lines written while opening the block, so each later check sees only its own
    // output.
    takeOutput();
    // An identity no object has.
    const CNOLObjectUID unknown((0xFFFFF0u << 8) | CNOLDsgnBlock::isType.getId());
    struct Bad {
        const char* what;
        CNOLObjectUID uid;
        std::string code;
    };
    // All three kinds of unusable identity are refused with code 202.
    const std::vector<Bad> bad = {
        {"null", CNOLObjectUID(), "(202)"},
        {"unknown", unknown, "(202)"},
        {"deleted", erased, "(202)"},
    };
    for (const OperationRow& row : operationRows()) {
        SCOPED_TRACE(row.name);
        for (const Bad& b : bad) {
            SCOPED_TRACE(b.what);
            // Every operation answers false; a query writes nothing, any other writes exactly one
            // warning starting with the code.
            EXPECT_FALSE(row.call(controller, b.uid));
            const std::vector<std::string> output = takeOutput();
            if (row.query) {
                EXPECT_TRUE(output.empty());
                continue;
            }
            ASSERT_EQ(output.size(), 1u);
            // rfind from position 0 returns 0 only when the line begins with the prefix.
            EXPECT_EQ(output.front().rfind("Warning: " + b.code, 0), 0u) << output.front();
        }
        if (row.query || row.takesAnyKind)
            continue;
        // A group is a kind none of these operations takes first.
        EXPECT_FALSE(row.call(controller, uid("G1")));
        const std::vector<std::string> output = takeOutput();
        ASSERT_EQ(output.size(), 1u);
        EXPECT_EQ(output.front().rfind("Warning: (343)", 0), 0u) << output.front();
    }
    // The refusals did not bring the erased object back into the model.
    EXPECT_EQ(modelOf(data).count(erased.toString()), 0u);
}

TEST_F(FrameTest, ObjectsOfBlocksEditedElsewhereAreNotChanged) {
    CNOLObjectUID drawn;
    ASSERT_TRUE(data.openTopBlock(idx.at("DRAWN"), drawn));
    CNOLObjectUID readOnly;
    ASSERT_TRUE(data.openTopBlock(idx.at("RO"), readOnly));
    takeOutput();
    CNOLObjectUID out;
    // The block opened for another editor and the read-only block are each refused the same way.
    for (const CNOLObjectUID& block : {drawn, readOnly}) {
        EXPECT_FALSE(controller.createNet(block, "N", out));
        const std::vector<std::string> output = takeOutput();
        ASSERT_EQ(output.size(), 1u);
        // The warning names the refused block, e.g. "[Block <its name>] ", taken from the data.
        EXPECT_EQ(output.front().rfind("Warning: (343) [Block " + data.getObject(block)->getName() + "] ", 0), 0u)
            << output.front();
    }
}

} // namespace

} // namespace NOL::TEST::FrameTest
