// A block's document rolled back to one of its savepoints through the project's command, natively over the host
// model: the host's window a framework view over a headless top-level window, the project file a description whose
// design entry stands for the block, another tool listening on the design's selection bus.

// The data layer before the window system's headers, whose SEVERITY_ERROR macro its error header would meet.
#include "datastore/NOLData.h"

#include "app/NOLCommands.h"
#include "app/NOLDocument.h"
#include "app/NOLHeadBlock.h"
#include "gui/Application.h"
#include "gui/NativeWindow.h"
#include "platform/host/PropertyMangler.h"
#include "platform/mfc/Wnd.h"
#include "tests/app/ProjectHost.h"
#include "tests/support/ControllerFixture.h"
#include "tests/support/OperationHarness.h"
#include "tests/support/SelectionRecorder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace NOL::TEST::RollbackTest {

using NOL::NOLAPP::CNOLCmdRollback;
using NOL::NOLAPP::CNOLEditDocument;
using NOL::NOLAPP::CNOLProject;
using NOL::NOLDATALAYER::CNOLData;
using NOL::NOLDATALAYER::CNOLDataBusyGuard;

namespace {

namespace native = lt::gui::native;

constexpr int firstRollbackId = 35425;

class Rollback : public NOL::TEST::ProjectHostTest {
public:
    Rollback() {
        bind();
        descriptionPath = describe("NETLIST", designEntry("TOP"));
        project = open(descriptionPath);
        EXPECT_TRUE(project && project->isOpen());
        lt::gui::CApplication::getApplication()->initialize();
        hostWindow = native::createWindow("STATIC", WS_POPUP, nullptr, 0);
        native::moveWindow(hostWindow, 0, 0, 800, 600);
        EXPECT_TRUE(view.Attach(hostWindow));
        other.emplace(design.host);
    }
    ~Rollback() override {
        other.reset();
        NOL::NOLAPP::CNOLApp::destroy();
        view.Detach();
        native::destroyWindow(hostWindow);
    }

    static std::string designEntry(const std::string& block) {
        return "  <design name=\"top_design\" block=\"" + block + "\"/>\n";
    }
    // Opens TOP's document and keeps `count` savepoints of it; then another client adds the net LATER to TOP.
    void openWithSavepoints(int count) {
        ASSERT_NE(nol_create_doc_instance(&view, {}, design.top, "TOP", false), nullptr);
        {
            const CNOLDataBusyGuard busy(data());
            for (int i = 0; i < count; ++i)
                ASSERT_TRUE(data()->makeRollbackBlockCopy(design.top));
        }
        Quarry::MutableContainerT<Quarry::INet> net;
        ASSERT_TRUE(design.hostBlock(design.top)->AddNet(net, "LATER", Quarry::eNetSignal).IsOk());
        ASSERT_TRUE(net->GetIndex(later).IsOk());
        // The model hears of it on the notification thread.
        ASSERT_TRUE(NOL::TEST::eventually([this] {
            const CNOLDataBusyGuard busy(data());
            return data()->getObjectBySource(later) != nullptr;
        }));
    }
    // Another client renames TOP after its savepoints, and the host's project file follows it.
    void renameSinceSavepoints() {
        ASSERT_TRUE(design.hostBlock(design.top)->SetName("RENAMED").IsOk());
        env.folder.write("board.xml", "<project flow=\"NETLIST\" name=\"Board\">\n  <file database=\"db\" design=\"" +
                                          design.designName + "\" snapshot=\"main\"/>\n" + designEntry("RENAMED") +
                                          "</project>\n");
        CNOLEditDocument* document = project->getActiveDocument();
        ASSERT_NE(document, nullptr);
        ASSERT_TRUE(NOL::TEST::eventually([&] {
            const CNOLDataBusyGuard busy(data());
            return document->getHeadBlock()->getBlockName() == "RENAMED";
        }));
    }
    // The block the project's design entry stands for.
    std::string designEntryBlock() {
        std::string error;
        const auto description = NProjectTools::CProjectDescription::read(descriptionPath, error);
        EXPECT_TRUE(description) << error;
        const NProjectTools::SProjectDesign* entry = description ? description->findDesign("top_design") : nullptr;
        return entry ? entry->block : std::string();
    }
    CNOLCmdRollback run(int savepoint) {
        CNOLCmdRollback command;
        command.setId(firstRollbackId + savepoint);
        project->execute(command);
        return command;
    }
    CNOLData* data() { return project->getData(); }
    std::vector<std::string> stamps(const Quarry::Index& block) {
        const CNOLDataBusyGuard busy(data());
        std::vector<std::string> out;
        data()->getRollbackNames4Block(block, out);
        return out;
    }
    // The index the block of that name has now, as another client reads the design.
    Quarry::Index topNow(const std::string& name = "TOP") {
        Quarry::ListT<Quarry::BlockInfo> found;
        if (!design.hostSnapshot()->FindBlock(name, {}, found).IsOk() || found.IsEmpty())
            return {};
        return found.GetHead().GetIndex();
    }
    // Whether the block, as another client reads it, holds the net LATER.
    bool holdsLater(const Quarry::Index& block) {
        Quarry::ContainerT<const Quarry::IBlock> record;
        Quarry::ListT<Quarry::NetInfo> later;
        EXPECT_TRUE(design.hostSnapshot()->GetBlock(record, block).IsOk());
        EXPECT_TRUE(record->FindNet("LATER", later).IsOk());
        return !later.IsEmpty();
    }
    // The block's "Design_Name", as another client reads it.
    std::string designNameOf(const Quarry::Index& block) {
        std::string property;
        SkR::Utils::CPropertyMangler::Mangle("Design_Name", 4, property);
        Quarry::ContainerT<const Quarry::IBlock> record;
        Quarry::String value;
        if (!design.hostSnapshot()->GetBlock(record, block).IsOk() || !record->GetAttribute(property, value).IsOk())
            return {};
        return value.str();
    }
    std::string projectFile() const {
        std::ifstream in(descriptionPath);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // The notification thread may hold the lock a moment while it applies the rollback's events.
    bool lockFree() {
        return NOL::TEST::eventually([this] { return NOL::TEST::freeForOtherThreads(data()->getDataBusy()); });
    }
    // Nothing rolled back: TOP keeps its index, its later net and its savepoints, and nobody was told.
    void expectUnchanged(std::size_t savepoints) {
        EXPECT_EQ(topNow(), design.top);
        EXPECT_TRUE(holdsLater(design.top));
        EXPECT_EQ(stamps(design.top).size(), savepoints);
        EXPECT_TRUE(other->heard.empty());
        EXPECT_TRUE(lockFree());
    }
    // TOP rolled back whole: a new index without the later net, the project's design name on it, the savepoints
    // moved along, and one announcement of the document's path and the new index.
    void expectRestored(std::size_t savepoints) {
        const Quarry::Index restored = topNow();
        ASSERT_FALSE(restored.IsEmpty());
        EXPECT_NE(restored, design.top);
        EXPECT_FALSE(holdsLater(restored));
        EXPECT_EQ(designNameOf(restored), "top_design");
        EXPECT_EQ(stamps(restored).size(), savepoints);
        EXPECT_TRUE(stamps(design.top).empty());
        ASSERT_EQ(other->tags(), std::vector<std::string>{"NOLPUSH"});
        ASSERT_EQ(other->heard[0].selection.size(), 1u);
        EXPECT_TRUE(other->heard[0].selection[0].GetHierarchicalPath().empty());
        EXPECT_EQ(other->heard[0].selection[0].GetSelection(), Quarry::ListT<Quarry::Index>{restored});
        EXPECT_TRUE(lockFree());
    }

    std::string descriptionPath;
    Quarry::Index later;
    CNOLProject* project = nullptr;
    HWND hostWindow = nullptr;
    CView view;
    std::optional<NOL::TEST::SelectionRecorder> other;
};

} // namespace

// Without an open document there is no block to roll back.
TEST_F(Rollback, WithoutADocumentNothingHappens) {
    {
        NOL::NOLDATALAYER::CNOLObjectUID uid;
        const CNOLDataBusyGuard busy(data());
        ASSERT_TRUE(data()->openTopBlock(design.top, uid));
        ASSERT_TRUE(data()->makeRollbackBlockCopy(design.top));
    }
    Quarry::MutableContainerT<Quarry::INet> net;
    ASSERT_TRUE(design.hostBlock(design.top)->AddNet(net, "LATER", Quarry::eNetSignal).IsOk());
    EXPECT_FALSE(run(0).isHandled());
    expectUnchanged(1);
}

// The command's number picks the savepoint; past the last one nothing happens.
TEST_F(Rollback, ANumberPastTheSavepointsChangesNothing) {
    openWithSavepoints(2);
    EXPECT_FALSE(run(2).isHandled());
    EXPECT_FALSE(run(99).isHandled());
    expectUnchanged(2);
}

// The block comes back as the savepoint kept it, named for the project's design; the project file stays as it was.
TEST_F(Rollback, TheBlockComesBackAsTheSavepointKeptIt) {
    openWithSavepoints(2);
    const std::string file = projectFile();
    EXPECT_TRUE(run(1).isHandled());
    expectRestored(2);
    EXPECT_EQ(projectFile(), file);
    EXPECT_TRUE(pane().empty());
}

// A block renamed since its savepoint gets the savepoint's name back, and the project's design entry follows it.
TEST_F(Rollback, ARenamedBlockTakesTheSavepointsNameAndTheProjectFileFollows) {
    openWithSavepoints(1);
    renameSinceSavepoints();
    EXPECT_TRUE(run(0).isHandled());
    expectRestored(1);
    EXPECT_EQ(designEntryBlock(), "TOP");
}

// A savepoint another client removed, or a host without project data, rolls nothing back.
TEST_F(Rollback, AMissingSavepointOrProjectDataRollsNothingBack) {
    openWithSavepoints(1);
    registration.reset();
    registration = std::make_unique<SkR::CInterfaceRegistration>("IProjectData", nullptr);
    EXPECT_FALSE(run(0).isHandled());
    expectUnchanged(1);
    EXPECT_TRUE(pane().empty());

    describe("NETLIST", designEntry("TOP"));
    Quarry::ListT<Quarry::SnapshotInfo> snapshots;
    ASSERT_TRUE(design.host.GetListSnapshots(snapshots).IsOk());
    for (const Quarry::SnapshotInfo& info : snapshots) {
        if (info.GetName().str() != "main") {
            ASSERT_TRUE(design.host.RemoveSnapshot(info.GetName()).IsOk());
        }
    }
    EXPECT_FALSE(run(0).isHandled());
    EXPECT_EQ(topNow(), design.top);
    EXPECT_TRUE(holdsLater(design.top));
    EXPECT_TRUE(other->heard.empty());
    EXPECT_TRUE(lockFree());
}

namespace {
// One run of the fault sweep, in a project of its own, with a second engine client of the design following it.
struct RollbackRun : Rollback {
    explicit RollbackRun(bool renamedSince) : currentName(renamedSince ? "RENAMED" : "TOP") {
        openWithSavepoints(1);
        if (renamedSince)
            renameSinceSavepoints();
        second.emplace(design.designName, design.top, design.host);
        secondBefore = second->follow();
        firstBefore = firstView();
        file = projectFile();
        pane();
    }
    void TestBody() override {}
    using ProjectHostTest::design;
    using ProjectHostTest::pane;

    // The savepoints of the block, as another client lists the design's snapshots.
    std::size_t savepointsInDesign(const Quarry::Index& block) {
        Quarry::ListT<Quarry::SnapshotInfo> snapshots;
        EXPECT_TRUE(design.host.GetListSnapshots(snapshots).IsOk());
        const std::string doc = ",DOC=id" + std::to_string(static_cast<std::int64_t>(block.GetValue())) + ",";
        std::size_t count = 0;
        for (const Quarry::SnapshotInfo& info : snapshots)
            count += info.GetName().str().find(doc) != std::string::npos ? 1 : 0;
        return count;
    }
    // The project's model, by database record.
    NOL::TEST::ModelState firstView() {
        const CNOLDataBusyGuard busy(data());
        return NOL::TEST::databaseViewOf(*data());
    }
    // The second client's model once it followed the design and opened the block at `block`.
    NOL::TEST::ModelState secondViewOf(const Quarry::Index& block) {
        second->follow();
        const CNOLDataBusyGuard busy(&second->data);
        NOL::NOLDATALAYER::CNOLObjectUID uid;
        EXPECT_TRUE(second->data.openTopBlock(block, uid)) << testing::PrintToString(second->output.drain());
        return NOL::TEST::databaseViewOf(second->data);
    }

    std::string currentName;
    std::optional<NOL::TEST::SecondClient> second;
    NOL::TEST::ModelState secondBefore;
    NOL::TEST::ModelState firstBefore;
    std::string file;
};
} // namespace

// Every database call of a rollback refused in turn, of a block under its savepoint's name and of one renamed since:
// either the command is done whole (the database, the project's model and a second client's model hold the
// savepoint's block under the savepoint's name with the project's design name, the savepoints carry its new index,
// the project file's entry follows it, one announcement) or nothing changed anywhere and one line says why.
TEST(RollbackFaults, ARefusedDatabaseCallRollsBackWholeOrNothing) {
    Quarry::ScopedFaults faults;
    for (const bool renamedSince : {false, true}) {
        SCOPED_TRACE(renamedSince ? "renamed since" : "same name");
        int calls = 0;
        {
            RollbackRun f(renamedSince);
            Quarry::Faults::StartCounting();
            EXPECT_TRUE(f.run(0).isHandled());
            calls = Quarry::Faults::StopCounting();
        }
        ASSERT_GT(calls, 0);
        int refused = 0;
        for (int position = 1; position <= calls; ++position) {
            SCOPED_TRACE(position);
            RollbackRun f(renamedSince);
            Quarry::Faults::StartCounting();
            Quarry::Faults::FailNth(position);
            const bool handled = f.run(0).isHandled();
            Quarry::Faults::StopCounting();
            const std::string call = Quarry::Faults::GetRefusedCall();
            Quarry::Faults::ClearAll();
            SCOPED_TRACE(call);
            refused += call.empty() ? 0 : 1;
            EXPECT_TRUE(f.lockFree());
            const std::vector<std::string> said = f.pane();
            if (!handled) {
                EXPECT_FALSE(call.empty());
                EXPECT_EQ(said.size(), 1u) << testing::PrintToString(said);
                EXPECT_EQ(f.topNow(f.currentName), f.design.top);
                EXPECT_TRUE(f.holdsLater(f.design.top));
                EXPECT_EQ(f.savepointsInDesign(f.design.top), 1u);
                EXPECT_TRUE(f.other->heard.empty());
                EXPECT_EQ(f.projectFile(), f.file);
                EXPECT_EQ(NOL::TEST::differences(f.firstView(), f.firstBefore), "") << "the project's model";
                EXPECT_EQ(NOL::TEST::differences(f.second->follow(), f.secondBefore), "") << "the second client";
                continue;
            }
            EXPECT_TRUE(said.empty()) << testing::PrintToString(said);
            const Quarry::Index now = f.topNow();
            ASSERT_FALSE(now.IsEmpty());
            EXPECT_NE(now, f.design.top);
            EXPECT_FALSE(f.holdsLater(now));
            EXPECT_EQ(f.designNameOf(now), "top_design");
            EXPECT_EQ(f.savepointsInDesign(now), 1u);
            EXPECT_EQ(f.savepointsInDesign(f.design.top), 0u);
            EXPECT_EQ(f.designEntryBlock(), "TOP");
            ASSERT_EQ(f.other->tags(), std::vector<std::string>{"NOLPUSH"});
            ASSERT_EQ(f.other->heard[0].selection.size(), 1u);
            EXPECT_EQ(f.other->heard[0].selection[0].GetSelection(), Quarry::ListT<Quarry::Index>{now});
            EXPECT_EQ(NOL::TEST::differences(f.firstView(), f.secondViewOf(now)), "") << "the two clients";
        }
        EXPECT_GT(refused, 0);
        std::cout << "rollback fault sweep (" << (renamedSince ? "renamed since" : "same name") << "): " << calls
                  << " calls, " << refused << " refused" << std::endl;
    }
}

} // namespace NOL::TEST::RollbackTest
