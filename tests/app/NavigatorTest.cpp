// The navigator add-in's events over the host model and the fixture design: the conversion's status written into
// the navigator's status record, the convert command delivered to the application, the item's path read, and the
// sink's connection over the engine's life.

#include "app/NOLCommands.h"
#include "app/NOLNavAddinEvents.h"
#include "datastore/NOLData.h"
#include "model/NOLDsgnSrcObj.h"
#include "platform/hostapp/NavigatorItem.h"
#include "tests/app/ProjectHost.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace NOL::TEST::NavigatorTest {

using namespace NOL::NOLAPP;
using Automation::Value;
using Kestrel::CNavigatorItem;
using Kestrel::NavigatorStatus;

namespace {

// Splits the index into its three 32-bit words, first to third, in the array form a navigator item
// is built from.
std::array<std::uint32_t, 3> wordsOf(const Quarry::Index& index) {
    return {index.GetFirstWord(), index.GetSecondWord(), index.GetThirdWord()};
}

// A child of the application that records the conversion commands it is given.
class CConvertRecorder : public CCmdDispatcher {
public:
    // The dynamic_cast drops every other command kind, and each conversion is copied by value so
    // the record outlives the dispatched command.
    void handle(CNOLCommand& command) override {
        if (auto* convert = dynamic_cast<CNOLCmdConvertToZELBlock*>(&command))
            seen.push_back(*convert);
    }
    std::vector<CNOLCmdConvertToZELBlock> seen;
};

// The host's application seen through a collection of add-ins of the test's choice.
class CApplicationFace : public Automation::IObject {
public:
    // Passes every name lookup, call and interface query to the real application, except the one
    // asking for the add-ins.
    CApplicationFace(Automation::ObjectPtr application, std::shared_ptr<Kestrel::CAddinCollection> addins)
        : m_application(std::move(application)), m_addins(std::move(addins)) {}
    Automation::Result<Automation::DispId> idOfName(std::string_view name) override {
        return m_application->idOfName(name);
    }
    Automation::Result<Value> invoke(Automation::DispId id, Automation::InvokeKind kind,
                                     std::span<const Value> args) override {
        // The add-ins property is answered from the test's collection whatever the call kind;
        // every other id goes to the real application unchanged.
        if (id == Kestrel::DispIds::kAddins)
            return Value(Automation::ObjectPtr(m_addins));
        return m_application->invoke(id, kind, args);
    }
    bool supports(const Automation::Guid& iid) override { return m_application->supports(iid); }

private:
    Automation::ObjectPtr m_application;
    std::shared_ptr<Kestrel::CAddinCollection> m_addins;
};

// The host object giving that application face.
class CHostWithAddins : public Automation::IObject {
public:
    CHostWithAddins(std::shared_ptr<Kestrel::CHostObject> host, Automation::ObjectPtr application)
        : m_host(std::move(host)), m_application(std::move(application)) {}
    Automation::Result<Automation::DispId> idOfName(std::string_view name) override { return m_host->idOfName(name); }
    Automation::Result<Value> invoke(Automation::DispId id, Automation::InvokeKind kind,
                                     std::span<const Value> args) override {
        // Only the application property is replaced, so the engine reaches the test's add-ins
        // through the host's usual path.
        if (id == Kestrel::DispIds::kHostApplication)
            return Value(m_application);
        return m_host->invoke(id, kind, args);
    }
    bool supports(const Automation::Guid& iid) override { return m_host->supports(iid); }

private:
    std::shared_ptr<Kestrel::CHostObject> m_host;
    Automation::ObjectPtr m_application;
};

class NavigatorEvents : public NOL::TEST::ProjectHostTest {
protected:
    // Locks the host snapshot, adds block DRAWN and records its index in drawn. It then types the
    // block as logical and drawn and gives it a sheet of its own.
    NavigatorEvents() {
        // A drawn block of another editor beside the fixture's table block TOP.
        Quarry::MutableContainerT<Quarry::ISnapshot> snapshot;
        EXPECT_TRUE(Quarry::LockerT<Quarry::ISnapshot>::Lock(design.hostSnapshot(), snapshot).IsOk());
        Quarry::MutableContainerT<Quarry::IBlock> block;
        EXPECT_TRUE(snapshot->AddBlock(block, "DRAWN", false).IsOk());
        block->GetIndex(drawn);
        EXPECT_TRUE(block->SetType({Quarry::eBlockLogical, Quarry::eBlockDrawn}).IsOk());
        Quarry::MutableContainerT<Quarry::IGroup> sheet;
        EXPECT_TRUE(snapshot->AddGroup(sheet, "DRAWN_SHEET", Quarry::eGroupSheet).IsOk());
        EXPECT_TRUE(sheet->SetOwner(drawn).IsOk());
    }

    // The status the navigator reads back after asking about the block; every word starts at 7.
    NavigatorStatus statusOf(const Quarry::Index& block, const std::string& path = "1A") {
        // The three-word status is preset to 7, so any word the handler leaves unwritten still
        // reads 7. An empty list from the fire call means no handler reported an error.
        CNavigatorItem item(wordsOf(block), path);
        NavigatorStatus status{7, 7, 7};
        EXPECT_TRUE(host().navigator().fireUpdateConvertToZELBlock(item, status).empty());
        return status;
    }

    // Counts connections on the navigator's first event source; one sink connection per engine is
    // what the tests expect.
    std::size_t navigatorConnections() { return host().navigator().eventSources().front()->connections().size(); }

    // Binds the engine to a host whose add-ins are those given.
    void bindWithAddins(std::shared_ptr<Kestrel::CAddinCollection> addins) {
        auto application = std::make_shared<CApplicationFace>(env.host->applicationObject(), std::move(addins));
        // The face is held in a member because bind receives only a raw pointer, and it must live
        // as long as the binding.
        face = std::make_shared<CHostWithAddins>(env.host, application);
        bind(face.get());
    }

    Quarry::Index drawn;
    // The conversion's check reads the sheets only while write-through is on, as it is for the user's edits.
    const NOL::NOLDATALAYER::CNOLSrcUpdateGuard writing{true};
    std::shared_ptr<Automation::IObject> face;
};

// Cases run in order on shared state: each one opens its own project, and the last fires the
// host's shutdown. Tracing the table, word 0 is 1 only for the drawn block under NETLIST. Word 2
// is 0 only in BoardFlow. Word 1 stays 7 in every case.
TEST_F(NavigatorEvents, UpdateWritesEnabledAndVisibleWordsAndLeavesWordOne) {
    bind();
    struct SCase {
        const char* what;
        const char* flow; // the project opened first; null: the host shuts the project down
        bool drawnBlock;
        NavigatorStatus expected;
    };
    const SCase cases[] = {
        {"drawn block", "NETLIST", true, {1, 7, 1}},
        {"table block", "NETLIST", false, {0, 7, 1}},
        {"drawn block in the board flow", "BoardFlow", true, {0, 7, 0}},
        {"no project open", nullptr, true, {0, 7, 1}},
    };
    for (const SCase& c : cases) {
        if (c.flow) {
            ASSERT_NE(open(describe(c.flow)), nullptr) << c.what;
            ASSERT_TRUE(engine->getProject()->isOpen()) << c.what;
        } else {
            EXPECT_TRUE(host().fireShutdown().empty());
            ASSERT_EQ(engine->getProject(), nullptr);
        }
        // The table block is the fixture's design.top, so only the flag picks which block the item
        // names.
        EXPECT_EQ(statusOf(c.drawnBlock ? drawn : design.top), c.expected) << c.what;
    }
    // No case may put a line in the output pane.
    EXPECT_TRUE(pane().empty()) << testing::PrintToString(pane());
}

// The path is split on '/' with empty segments skipped, each segment read as up to 16 hex digits
// in either case. The low 8 digits fill the first word and the rest the second. So "100000002"
// gives Index(2, 1) and "0000000A00000003" gives Index(3, 0xA). Seventeen digits, a non-hex letter
// or a sign make the item unreadable. An empty path is readable and has no indexes.
TEST_F(NavigatorEvents, ItemPathIsReadAsHexadecimalIndexes) {
    struct SCase {
        const char* path;
        bool readable;
        std::vector<Quarry::Index> expected;
    };
    const SCase cases[] = {
        {"1A/100000002", true, {Quarry::Index::FromValue(0x1A), Quarry::Index(2, 1)}},
        {"/ff//0000000A00000003/", true, {Quarry::Index::FromValue(0xFF), Quarry::Index(3, 0xA)}},
        {"FFFFFFFFFFFFFFFF", true, {Quarry::Index(0xFFFFFFFF, 0xFFFFFFFF)}},
        {"", true, {}},
        {"1A/10000000000000000", false, {}}, // 17 digits
        {"1A/G1", false, {}},
        {"1A/-1", false, {}},
    };
    // Three distinct words show that the item's block index reaches the command intact.
    const Quarry::Index block(5, 6, 7);
    for (const SCase& c : cases) {
        CNavigatorItem item(wordsOf(block), c.path);
        CNOLCmdConvertToZELBlock command;
        // An unreadable item leaves the command unchecked; only readable items go on to path and
        // object checks.
        ASSERT_EQ(readNavigatorItem(item.record(), command), c.readable) << c.path;
        if (!c.readable)
            continue;
        EXPECT_EQ(std::vector<Quarry::Index>(command.path.begin(), command.path.end()), c.expected) << c.path;
        ASSERT_EQ(command.objects.GetCount(), 1u) << c.path;
        EXPECT_EQ(command.objects.GetHead(), block);
    }
}

// The recorder is a local registered with the engine by pointer, so it is removed before it goes
// out of scope.
TEST_F(NavigatorEvents, UnreadableItemRunsNothing) {
    bind();
    ASSERT_NE(open(describe()), nullptr);
    CConvertRecorder recorder;
    recorder.activate();
    engine->addChild(&recorder);
    for (const char* path : {"10000000000000000", "G1"}) {
        // Even for the drawn block, an unreadable path gives the disabled status {0, 7, 1}, the
        // same as a table block.
        EXPECT_EQ(statusOf(drawn, path), (NavigatorStatus{0, 7, 1})) << path;
        CNavigatorItem item(wordsOf(drawn), path);
        EXPECT_TRUE(host().navigator().fireConvertToZELBlock(item).empty());
    }
    EXPECT_TRUE(recorder.seen.empty());
    engine->removeChild(&recorder);
}

TEST_F(NavigatorEvents, ConvertEventDeliversTheCommandToTheApplication) {
    bind();
    ASSERT_NE(open(describe()), nullptr);
    CConvertRecorder recorder;
    recorder.activate();
    engine->addChild(&recorder);
    CNavigatorItem item(wordsOf(drawn), "1A/100000002");
    // The engine delivers the conversion to its active children, where the recorder captures it.
    EXPECT_TRUE(host().navigator().fireConvertToZELBlock(item).empty());
    ASSERT_EQ(recorder.seen.size(), 1u);
    const CNOLCmdConvertToZELBlock& command = recorder.seen.front();
    // The path decodes as in the reading test, and the item's block becomes the command's only
    // object.
    EXPECT_EQ(std::vector<Quarry::Index>(command.path.begin(), command.path.end()),
              (std::vector<Quarry::Index>{Quarry::Index::FromValue(0x1A), Quarry::Index(2, 1)}));
    EXPECT_EQ(std::vector<Quarry::Index>(command.objects.begin(), command.objects.end()),
              std::vector<Quarry::Index>{drawn});
    engine->removeChild(&recorder);
}

TEST_F(NavigatorEvents, SinkConnectsOnceAndGoesWithTheEngine) {
    bind();
    // No sink exists after bind alone; the first opened project makes it.
    EXPECT_EQ(navigatorConnections(), 0u) << "made when a project opens";
    ASSERT_NE(open(describe()), nullptr);
    EXPECT_EQ(navigatorConnections(), 1u);
    ASSERT_NE(open(describe()), nullptr);
    EXPECT_EQ(navigatorConnections(), 1u) << "a second project makes no second sink";
    // Destroying the application must drop the sink connection; the fixture's engine pointer is
    // cleared once the engine is gone.
    CNOLApp::destroy();
    engine = nullptr;
    EXPECT_EQ(navigatorConnections(), 0u);
}

TEST_F(NavigatorEvents, HostWithoutTheAddinOpensProjectsAsBefore) {
    // An empty collection means the host has no navigator add-in, so opening must neither connect
    // nor report anything.
    auto addins = std::make_shared<Kestrel::CAddinCollection>();
    bindWithAddins(addins);
    CNOLProject* project = open(describe());
    ASSERT_NE(project, nullptr);
    EXPECT_TRUE(project->isOpen());
    EXPECT_EQ(navigatorConnections(), 0u);
    EXPECT_TRUE(pane().empty()) << testing::PrintToString(pane());

    // The add-in appears: the next open connects.
    addins->add(std::make_shared<Kestrel::CAddin>(CNOLNavAddinEvents::addinName,
                                                  host().addins().find(CNOLNavAddinEvents::addinName)->object()));
    ASSERT_NE(open(describe()), nullptr);
    EXPECT_EQ(navigatorConnections(), 1u);
}

TEST_F(NavigatorEvents, AddinWithoutEventsIsReportedAndTheProjectOpens) {
    auto addins = std::make_shared<Kestrel::CAddinCollection>();
    // A bare dispatch object under the add-in's name offers no navigator events to connect to.
    addins->add(std::make_shared<Kestrel::CAddin>(CNOLNavAddinEvents::addinName,
                                                  std::make_shared<Automation::CDispatchObject>()));
    bindWithAddins(addins);
    CNOLProject* project = open(describe());
    ASSERT_NE(project, nullptr);
    EXPECT_TRUE(project->isOpen());
    const std::vector<std::string> lines = pane();
    ASSERT_EQ(lines.size(), 1u) << testing::PrintToString(lines);
    // rfind from position 0 tests that the single pane line starts with the error prefix.
    EXPECT_EQ(lines[0].rfind("Error: navigator events: ", 0), 0u) << lines[0];
}

} // namespace

} // namespace NOL::TEST::NavigatorTest
