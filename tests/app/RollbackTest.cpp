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
#include "tests/support/SelectionRecorder.h"

#include <gtest/gtest.h>

#include <fstream>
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
    // The index TOP has now, as another client reads the design.
    Quarry::Index topNow() {
        Quarry::ListT<Quarry::BlockInfo> found;
        if (!design.hostSnapshot()->FindBlock("TOP", {}, found).IsOk() || found.IsEmpty())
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
    ASSERT_TRUE(design.hostBlock(design.top)->SetName("RENAMED").IsOk());
    // The host's project file follows its block.
    env.folder.write("board.xml", "<project flow=\"NETLIST\" name=\"Board\">\n  <file database=\"db\" design=\"" +
                                      design.designName + "\" snapshot=\"main\"/>\n" + designEntry("RENAMED") +
                                      "</project>\n");
    CNOLEditDocument* document = project->getActiveDocument();
    ASSERT_NE(document, nullptr);
    ASSERT_TRUE(NOL::TEST::eventually([&] {
        const CNOLDataBusyGuard busy(data());
        return document->getHeadBlock()->getBlockName() == "RENAMED";
    }));
    EXPECT_TRUE(run(0).isHandled());
    expectRestored(1);
    std::string error;
    const auto description = NProjectTools::CProjectDescription::read(descriptionPath, error);
    ASSERT_TRUE(description) << error;
    const NProjectTools::SProjectDesign* entry = description->findDesign("top_design");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->block, "TOP");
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
// One run of a fault sweep, in a project of its own.
struct RollbackRun : Rollback {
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
    bool modelHolds(const Quarry::Index& block) {
        const CNOLDataBusyGuard busy(data());
        return !data()->getObjectBySourceUID(block).isNull();
    }
};
} // namespace

// A database call refused at any point of a rollback leaves the block as it was, unannounced; or, once the
// database holds the savepoint's block, the command is done and announced, and whatever was refused after that
// (the savepoints' move, the model's reload, the design name) is reported.
TEST(RollbackFaults, ARefusedDatabaseCallLeavesTheBlockOrRollsItBackAnnounced) {
    Quarry::ScopedFaults faults;
    int refused = 0;
    for (int position = 1; position < 1000; ++position) {
        SCOPED_TRACE(position);
        RollbackRun f;
        f.openWithSavepoints(1);
        f.pane();
        Quarry::Faults::StartCounting();
        Quarry::Faults::FailNth(position);
        const bool handled = f.run(0).isHandled();
        Quarry::Faults::StopCounting();
        const std::string call = Quarry::Faults::GetRefusedCall();
        Quarry::Faults::ClearAll();
        SCOPED_TRACE(call);
        EXPECT_TRUE(f.lockFree());
        const Quarry::Index now = f.topNow();
        if (!handled) {
            EXPECT_EQ(now, f.design.top);
            EXPECT_TRUE(f.holdsLater(f.design.top));
            EXPECT_EQ(f.savepointsInDesign(f.design.top), 1u);
            EXPECT_TRUE(f.other->heard.empty());
        } else {
            ASSERT_FALSE(now.IsEmpty());
            EXPECT_NE(now, f.design.top);
            EXPECT_FALSE(f.holdsLater(now));
            ASSERT_EQ(f.other->tags(), std::vector<std::string>{"NOLPUSH"});
            ASSERT_EQ(f.other->heard[0].selection.size(), 1u);
            EXPECT_EQ(f.other->heard[0].selection[0].GetSelection(), Quarry::ListT<Quarry::Index>{now});
            const bool whole =
                f.designNameOf(now) == "top_design" && f.savepointsInDesign(now) == 1 && f.modelHolds(now);
            if (!whole) {
                EXPECT_FALSE(f.pane().empty());
            }
        }
        if (call.empty()) {
            EXPECT_TRUE(handled);
            break;
        }
        ++refused;
    }
    EXPECT_GT(refused, 0);
}

} // namespace NOL::TEST::RollbackTest
