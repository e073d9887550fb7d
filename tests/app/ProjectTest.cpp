// The project over the fixture design and the host model: opened and closed by the host's project events, its
// notifications, its status and its settings.

#include "app/NOLApp.h"
#include "app/NOLCommands.h"
#include "app/NOLEntry.h"
#include "app/NOLOutput.h"
#include "app/NOLOutputTimer.h"
#include "app/NOLProject.h"
#include "app/NOLSelectionSync.h"
#include "datastore/NOLData.h"
#include "datastore/NOLDataConfig.h"
#include "model/NOLBusContents.h"
#include "model/NOLDsgnSrcObj.h"
#include "platform/host/DescribedProjectData.h"
#include "platform/host/PropertyMangler.h"
#include "platform/mfc/CmdUI.h"
#include "platform/mfc/ManualTimers.h"
#include "tests/app/ProjectHost.h"
#include "tests/support/ProjectFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <future>
#include <iterator>
#include <mutex>
#include <thread>

namespace NOL::TEST::ProjectTest {

using namespace NOL::NOLAPP;
using Automation::Value;
using NOL::NOLDATALAYER::CNOLData;
using NOL::TEST::freeForOtherThreads;

using NOL::TEST::eventually;

namespace {

// A project object whose database name cannot be read.
class CFailingProject : public Automation::IObject {
public:
    // Wraps a host project object and forwards every call to it, except a read of the database
    // name.
    explicit CFailingProject(Automation::ObjectPtr project) : m_project(std::move(project)) {}
    Automation::Result<Automation::DispId> idOfName(std::string_view name) override {
        return m_project->idOfName(name);
    }
    Automation::Result<Value> invoke(Automation::DispId id, Automation::InvokeKind kind,
                                     std::span<const Value> args) override {
        // Only the database-name property fails, so the engine can take the object for a project
        // but cannot read its string.
        if (id == Kestrel::DispIds::kDatabaseName)
            return Automation::Error{Automation::Codes::kFail, "project string unreadable"};
        return m_project->invoke(id, kind, args);
    }
    bool supports(const Automation::Guid& iid) override { return m_project->supports(iid); }

private:
    Automation::ObjectPtr m_project;
};

// A child of the project: counts status requests (and whether the data-busy lock was held meanwhile) and records
// the commands it sees.
class CProbe : public CCmdDispatcher {
public:
    // The data is borrowed, not owned; it is used only to reach its data-busy lock.
    explicit CProbe(CNOLData* data) : m_data(data) {}
    // Records the class name of every command routed to this child, in arrival order.
    void handle(CNOLCommand& command) override {
        std::string name;
        command.getClassName(name);
        seen.push_back(name);
    }
    // Counts each status request and enables the target. heldWhileAnswering becomes false for good
    // if, at any request, another thread could take the data-busy lock, so it stays true only if
    // the lock was held at every request.
    void handleUpdate(CNOLCommand&, IActionUpdate* target) override {
        ++updates;
        heldWhileAnswering = heldWhileAnswering && !freeForOtherThreads(m_data->getDataBusy());
        target->enable(true);
    }

    std::vector<std::string> seen;
    int updates = 0;
    bool heldWhileAnswering = true;

private:
    CNOLData* m_data;
};

// Project data over a description that records, each time the engine asks for it, whether another thread could
// take the open project's data-busy lock then.
class CWatchingFactory : public SkR::IInterfaceFactory {
public:
    explicit CWatchingFactory(std::shared_ptr<const NProjectTools::CProjectDescription> description)
        : m_inner(std::move(description)) {}
    // Runs each time the engine asks for the host's project data. It records the engine's current
    // project, or null when there is no engine. When that project has data, it also records
    // whether the busy lock was held. Then it delegates to the described-data factory.
    std::shared_ptr<SkR::IInterface> createInterface() override {
        ++requests;
        projectWhenAsked.push_back(CNOLApp::exists() ? CNOLApp::instance()->getProject() : nullptr);
        if (CNOLProject* project = projectWhenAsked.back(); project && project->getData())
            lockedWhenAsked.push_back(!freeForOtherThreads(project->getData()->getDataBusy()));
        return m_inner.createInterface();
    }

    int requests = 0;
    std::vector<CNOLProject*> projectWhenAsked;
    std::vector<bool> lockedWhenAsked;

private:
    SkR::CDescribedProjectDataFactory m_inner;
};

// Each test starts with the engine bound to the host model's own face; the base destructor
// destroys the engine and clears the timer service.
class ProjectEvents : public NOL::TEST::ProjectHostTest {
protected:
    ProjectEvents() { bind(); }

    // Writes a description of the design and registers it as the host's project data.
    std::string describe(const std::string& file, const std::string& design, const std::string& flow = "NETLIST",
                         const std::string& bus = "D[7:0],CLK") {
        // Unlike the base helper, this adds a bus DATA holding the given bus text. It also keeps
        // the watching factory, so tests can inspect when the project data was requested.
        const std::string path = env.folder.write(file, "<project flow=\"" + flow +
                                                            "\" name=\"Board\">\n"
                                                            "  <file database=\"db\" design=\"" +
                                                            design +
                                                            "\" snapshot=\"main\"/>\n"
                                                            "  <bus name=\"DATA\">" +
                                                            bus +
                                                            "</bus>\n"
                                                            "</project>\n");
        std::string error;
        const auto description = NProjectTools::CProjectDescription::read(path, error);
        EXPECT_TRUE(description) << error;
        factory = std::make_shared<CWatchingFactory>(description);
        // The previous registration is released before the new one is made, so the two never exist
        // together.
        registration.reset();
        registration = std::make_unique<SkR::CInterfaceRegistration>("IProjectData", factory);
        return path;
    }

    std::shared_ptr<CWatchingFactory> factory;
};

} // namespace

TEST_F(ProjectEvents, ProjectChangedOpensTheProjectOfTheHost) {
    const std::string path = describe("board.xml", design.designName);
    CNOLProject* project = open(path);
    ASSERT_NE(project, nullptr);
    ASSERT_TRUE(project->isOpen()) << testing::PrintToString(pane());

    CNOLData* data = project->getData();
    ASSERT_TRUE(data->isOpen());
    const CNOLData::SNOLInit& init = data->getInit();
    EXPECT_EQ(init.clientName, "NOL");
    EXPECT_EQ(init.databaseName, design.designName);
    // projectPath equals the design name, not the file; the file path shows up as projectFile and
    // as parameters 2 and 4.
    EXPECT_EQ(init.projectPath, design.designName);
    EXPECT_EQ(init.projectFile, path);
    EXPECT_EQ(init.snapshotName, "main");
    EXPECT_NE(init.converter, nullptr);
    EXPECT_EQ(project->getProjectParam1(), "Board");
    EXPECT_EQ(project->getProjectParam2(), path);
    EXPECT_EQ(project->getProjectParam4(), path);

    EXPECT_FALSE(project->getProjectUID().empty());
    EXPECT_EQ(project->getProjectUID(), data->getProjectUID());
    EXPECT_TRUE(project->hasProjectUID(data->getProjectUID()));
    EXPECT_NE(project->getHistory(), nullptr);
    EXPECT_NE(project->getController(), nullptr);
    ASSERT_NE(project->getSelectionSync(), nullptr);
    EXPECT_TRUE(project->getSelectionSync()->isCrossProbing());
    EXPECT_TRUE(project->getSelectionSync()->isActive());
    ASSERT_NE(project->getProjectConfig(), nullptr);
    std::vector<std::string> members;
    EXPECT_TRUE(data->getBusContents().getContents("DATA", members));
    // The default bus text "D[7:0],CLK" splits at the comma into two members, and the range inside
    // D stays one member.
    EXPECT_EQ(members, (std::vector<std::string>{"D[7:0]", "CLK"}));
    EXPECT_TRUE(engine->getOutput()->isEnabled());
    EXPECT_TRUE(project->isActive());
    // pane() flushes queued output first, so an empty result means no line was produced at all.
    EXPECT_TRUE(pane().empty());
}

// The project places a selection command on its block and top-level block from its first element, or leaves it to
// others.
TEST_F(ProjectEvents, SelectionCommandIsPlacedOnTheTopBlockOfItsFirstElement) {
    CNOLProject* project = open(describe("board.xml", design.designName));
    ASSERT_NE(project, nullptr);
    ASSERT_TRUE(project->isOpen());
    using IndexList = Quarry::ListT<Quarry::Index>;
    // A net index built from n1's first word with another number, which the cases treat as unknown
    // to the design.
    const Quarry::Index unknown = Quarry::Index::Make(design.n1.GetFirstWord(), Quarry::eObjectNet, 0xABCDE);
    struct SCase {
        const char* name;
        std::vector<IndexList> objects;
        bool handled;
        Quarry::Index block;
    };
    // Only the first element decides. In the first case the net of TOP comes first, so the later
    // unknown index is ignored. An unknown first element, or no element at all, leaves the command
    // unhandled with default block and top indices.
    const std::vector<SCase> cases{
        {"a net of TOP, then an unknown index", {IndexList{design.n1}, IndexList{unknown}}, true, design.top},
        {"the block TOP", {IndexList{design.top}}, true, design.top},
        {"an unknown index", {IndexList{unknown}}, false, {}},
        {"no element", {}, false, {}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh command for each case, so the handled flag and indices of one case cannot carry
        // into the next.
        CNOLCmdSelectObject command(1, "SkR");
        for (const IndexList& objects : c.objects)
            command.elements.emplace_back(IndexList(), objects);
        project->execute(command);
        EXPECT_EQ(command.isHandled(), c.handled);
        EXPECT_EQ(command.blockIndex, c.block);
        EXPECT_EQ(command.topIndex, c.block);
    }
}

TEST_F(ProjectEvents, OpenBlockLoadsANamedBlockOfTheDesign) {
    CNOLProject* project = open(describe("board.xml", design.designName));
    ASSERT_NE(project, nullptr);
    ASSERT_TRUE(project->isOpen());
    EXPECT_TRUE(project->openBlock("TOP"));
    // Opening an already loaded block again still succeeds.
    EXPECT_TRUE(project->openBlock("TOP")) << "a loaded block opens again";
    EXPECT_FALSE(project->openBlock("NO SUCH BLOCK"));
}

TEST_F(ProjectEvents, LayoutsFileLiesInTheWorkDirectory) {
    // The caller's WDIR is saved and restored right after the open, so later tests see the
    // environment unchanged.
    const char* saved = std::getenv("WDIR");
    const std::string previous = saved ? saved : "";
    setenv("WDIR", "/work/a;/work/b", 1);
    CNOLProject* project = open(describe("board.xml", design.designName));
    if (saved)
        setenv("WDIR", previous.c_str(), 1);
    else
        unsetenv("WDIR");
    ASSERT_NE(project, nullptr);
    // WDIR holds directories separated by ';' and only the first is used, so "/work/a;/work/b"
    // gives /work/a/ZELsLayouts.xml.
    EXPECT_EQ(project->getLayoutsFilePath(), "/work/a/ZELsLayouts.xml");
}

TEST_F(ProjectEvents, OpeningRegistersTheProjectInTheLayoutsFile) {
    const char* saved = std::getenv("WDIR");
    const std::string previous = saved ? saved : "";
    const std::string layouts = env.folder.path().string() + "/ZELsLayouts.xml";
    // A path inside a subdirectory that is never created, so writing the layouts file there fails.
    const std::string unwritable = env.folder.path().string() + "/gone/ZELsLayouts.xml";
    setenv("WDIR", env.folder.path().string().c_str(), 1);
    CNOLProject* project = open(describe("board.xml", design.designName));
    ASSERT_NE(project, nullptr);
    EXPECT_TRUE(project->isOpen());
    std::ifstream in(layouts, std::ios::binary);
    const std::string registered((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The layouts file must carry the project's UID as an ID attribute.
    EXPECT_NE(registered.find("ID=\"" + project->getProjectUID() + "\""), std::string::npos) << registered;
    EXPECT_TRUE(pane().empty());

    // A registration that cannot be written is reported and the project opens all the same.
    setenv("WDIR", (env.folder.path().string() + "/gone").c_str(), 1);
    project = open(describe("second.xml", design.designName));
    if (saved)
        setenv("WDIR", previous.c_str(), 1);
    else
        unsetenv("WDIR");
    ASSERT_NE(project, nullptr);
    EXPECT_TRUE(project->isOpen());
    const std::vector<std::string> lines = pane();
    ASSERT_EQ(lines.size(), 1u);
    // The only pane line starts with "Error: " and names the path that could not be written.
    EXPECT_EQ(lines[0].rfind("Error: ", 0), 0u);
    EXPECT_NE(lines[0].find(unwritable), std::string::npos) << lines[0];
}

TEST_F(ProjectEvents, SecondProjectClosesTheFirstBeforeItOpens) {
    NOL::TEST::ProjectFixture second;
    ASSERT_NE(open(describe("first.xml", design.designName)), nullptr);
    CNOLProject* project = open(describe("second.xml", second.designName));
    ASSERT_NE(project, nullptr);
    ASSERT_TRUE(project->isOpen());
    EXPECT_EQ(project->getData()->getInit().databaseName, second.designName);
    // When the second project's data provider first asked for the host's project data, the first project was
    // gone already.
    ASSERT_FALSE(factory->projectWhenAsked.empty());
    // describe made a fresh factory for the second file, so the first entry is the first request
    // of the second open. Null there means the engine held no current project at that moment.
    EXPECT_EQ(factory->projectWhenAsked.front(), nullptr);
}

TEST_F(ProjectEvents, ThingsThatAreNotProjectsChangeNothing) {
    CNOLProject* project = open(describe("board.xml", design.designName));
    ASSERT_NE(project, nullptr);
    const auto source = host().eventSources().front();
    // An empty value, an integer, a string and a plain dispatch object without project properties,
    // each of which must be ignored.
    for (const Value& notProject : {Value(), Value(7), Value("board.xml"),
                                    Value(Automation::ObjectPtr(std::make_shared<Automation::CDispatchObject>()))}) {
        const Value args[] = {notProject};
        // The sink reports no failure for any of them, and the current project stays open.
        EXPECT_TRUE(source->fire(Kestrel::DispIds::kProjectChanged, args).empty());
        EXPECT_EQ(engine->getProject(), project);
        EXPECT_TRUE(project->getData()->isOpen());
    }
    EXPECT_TRUE(pane().empty());
}

TEST_F(ProjectEvents, ProjectStringThatCannotBeReadKeepsTheCurrentProject) {
    const std::string path = describe("board.xml", design.designName);
    CNOLProject* project = open(path);
    ASSERT_NE(project, nullptr);
    auto object = Kestrel::CProjectObject::open(path);
    ASSERT_TRUE(object);
    const Value args[] = {Value(Automation::ObjectPtr(std::make_shared<CFailingProject>(object.value())))};
    EXPECT_TRUE(host().eventSources().front()->fire(Kestrel::DispIds::kProjectChanged, args).empty())
        << "the sink answers the host with success";
    EXPECT_EQ(engine->getProject(), project);
    EXPECT_TRUE(project->getData()->isOpen());
    const std::vector<std::string> lines = pane();
    ASSERT_EQ(lines.size(), 1u);
    // The error line is prefixed with the event name and carries the text that CFailingProject
    // returned.
    EXPECT_EQ(lines[0].rfind("Error: ProjectChanged: project string unreadable", 0), 0u) << lines[0];
}

TEST_F(ProjectEvents, ProjectOfAMissingDesignFailsAndAnswersNothing) {
    // The design name with "-missing" appended names a design the database lacks, so the open
    // fails.
    CNOLProject* project = open(describe("missing.xml", design.designName + "-missing"));
    ASSERT_NE(project, nullptr) << "a failed project stays current";
    EXPECT_FALSE(project->isOpen());
    EXPECT_EQ(project->getHistory(), nullptr);
    EXPECT_EQ(project->getController(), nullptr);
    EXPECT_EQ(project->getSelectionSync(), nullptr);
    // Every data-dependent call refuses on the failed project rather than touching absent data.
    EXPECT_FALSE(project->initProjectData());
    EXPECT_FALSE(project->reloadBusContents());
    EXPECT_FALSE(project->dataBusyRequest(1));
    EXPECT_FALSE(project->openBlock("TOP"));
    const std::vector<std::string> lines = pane();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].rfind("Error: ", 0), 0u) << lines[0];

    // The probe is attached and active to show that status requests on a failed project never
    // reach the children.
    CProbe probe(project->getData());
    probe.activate();
    project->addChild(&probe);
    // Without an open project, neither a document nor an update request for TOP is produced.
    EXPECT_EQ(nol_create_doc_instance(nullptr, {}, {}, "TOP", false), nullptr);
    EXPECT_EQ(getUpdateRequest4Block("TOP"), nullptr);
    CNOLCmdBeforeCloseProject beforeClose;
    engine->execute(beforeClose);
    EXPECT_FALSE(beforeClose.isHandled()) << "the failed project handles nothing";
    CRecordingCmdUI cmdUI;
    EXPECT_TRUE(nol_cmd_msg(34195, -1, &cmdUI, nullptr));
    // The status answer is a single Enable call with 0, so the command shows disabled.
    EXPECT_EQ(cmdUI.answers, (std::vector<CRecordingCmdUI::Answer>{{CRecordingCmdUI::Call::Enable, 0, {}}}));
    EXPECT_EQ(probe.updates, 0) << "no status without the data-busy lock";
    // Detached before the probe leaves scope, since the project holds only its address.
    project->removeChild(&probe);

    // The next project opens as usual.
    ASSERT_NE(open(describe("board.xml", design.designName)), nullptr);
    EXPECT_TRUE(engine->getProject()->isOpen());
}

TEST_F(ProjectEvents, BeforeProjectChangedStopsAndClosesThenShutdownDeletes) {
    CNOLProject* project = open(describe("board.xml", design.designName));
    ASSERT_NE(project, nullptr);
    ASSERT_TRUE(project->startNotifications());
    // The host closing its project makes the engine stop notifications and close its data
    // provider, while the project object stays current.
    EXPECT_TRUE(host().closeProject().empty());
    EXPECT_EQ(engine->getProject(), project);
    EXPECT_FALSE(project->getData()->isOpen()) << "notifications stopped, provider closed";
    EXPECT_TRUE(project->stopNotifications()) << "a closed provider answers at once";
    // Shutdown deletes the project, after which the engine has none.
    EXPECT_TRUE(host().fireShutdown().empty());
    EXPECT_EQ(engine->getProject(), nullptr);
    EXPECT_TRUE(pane().empty());
}

TEST_F(ProjectEvents, NotificationsStartOnceAndCarryTheHostsChanges) {
    CNOLProject* project = open(describe("board.xml", design.designName));
    ASSERT_NE(project, nullptr);
    CNOLData* data = project->getData();
    NOL::NOLDATALAYER::CNOLObjectUID top;
    ASSERT_TRUE(data->openTopBlock(design.top, top));

    // Adds a signal net to TOP directly in the host database, outside the engine, and returns its
    // index.
    const auto addNet = [&](const char* name) {
        Quarry::MutableContainerT<Quarry::INet> net;
        EXPECT_TRUE(design.hostBlock(design.top)->AddNet(net, name, Quarry::eNetSignal).IsOk());
        Quarry::Index index;
        net->GetIndex(index);
        return index;
    };
    // The lookup runs under the data-busy guard, which holds the lock for the whole search.
    const auto inModel = [&](const Quarry::Index& index) {
        const NOL::NOLDATALAYER::CNOLDataBusyGuard busy(data);
        return !data->getObjectBySourceUID(index).isNull();
    };

    // Twice: the second answers at once (the database refuses a second registration of one observer).
    ASSERT_TRUE(project->startNotifications());
    ASSERT_TRUE(project->startNotifications());
    const Quarry::Index late = addNet("LATE");
    // The change arrives by notification rather than at once, so the test polls until the net
    // shows up in the model.
    EXPECT_TRUE(eventually([&] { return inModel(late); }));

    EXPECT_TRUE(project->stopNotifications());
    // Stopping notifications also closes the data provider.
    EXPECT_FALSE(data->isOpen());
    EXPECT_TRUE(project->stopNotifications());
    EXPECT_TRUE(project->startNotifications()) << "started once per project";
}

TEST_F(ProjectEvents, StatusIsCachedAndAskedUnderTheDataBusyLock) {
    CNOLProject* project = open(describe("board.xml", design.designName));
    ASSERT_NE(project, nullptr);
    CProbe probe(project->getData());
    probe.activate();
    project->addChild(&probe);

    // Two identical requests: the first asks the probe, and the second is answered from the status
    // cache.
    for (int request = 0; request < 2; ++request) {
        CRecordingCmdUI cmdUI;
        EXPECT_TRUE(nol_cmd_msg(34195, -1, &cmdUI, nullptr));
        EXPECT_EQ(cmdUI.answers, (std::vector<CRecordingCmdUI::Answer>{{CRecordingCmdUI::Call::Enable, 1, {}}}));
    }
    EXPECT_EQ(probe.updates, 1) << "the second request was answered from the cache";
    // Invalidating the cache sends the next request back to the children.
    engine->getStatusCache()->invalidate(true);
    CRecordingCmdUI cmdUI;
    EXPECT_TRUE(nol_cmd_msg(34195, -1, &cmdUI, nullptr));
    EXPECT_EQ(probe.updates, 2);
    // Every status request reached the probe while this thread held the data-busy lock.
    EXPECT_TRUE(probe.heldWhileAnswering);
    project->removeChild(&probe);
}

TEST_F(ProjectEvents, ConvertToTableBlockIsEnabledOnlyForAConvertibleDrawnBlock) {
    // Two drawn blocks, one with a read-only sheet.
    Quarry::Index drawn, readOnly;
    {
        Quarry::MutableContainerT<Quarry::ISnapshot> snapshot;
        ASSERT_TRUE(Quarry::LockerT<Quarry::ISnapshot>::Lock(design.hostSnapshot(), snapshot).IsOk());
        std::string readOnlyName;
        // The attribute name is produced by the mangler, the form in which it is set on the sheet
        // below.
        SkR::Utils::CPropertyMangler::Mangle("__ReadOnlySheet", 4, readOnlyName);
        for (auto [name, index] : {std::pair{"DRAWN", &drawn}, std::pair{"READONLY", &readOnly}}) {
            Quarry::MutableContainerT<Quarry::IBlock> block;
            ASSERT_TRUE(snapshot->AddBlock(block, name, false).IsOk());
            block->GetIndex(*index);
            // A logical, drawn block whose owned sheet makes it a conversion candidate.
            ASSERT_TRUE(block->SetType({Quarry::eBlockLogical, Quarry::eBlockDrawn}).IsOk());
            Quarry::MutableContainerT<Quarry::IGroup> sheet;
            ASSERT_TRUE(
                snapshot->AddGroup(sheet, Quarry::String(std::string(name) + "_SHEET"), Quarry::eGroupSheet).IsOk());
            ASSERT_TRUE(sheet->SetOwner(*index).IsOk());
            // Only the READONLY block's sheet gets the read-only attribute.
            if (index == &readOnly) {
                ASSERT_TRUE(sheet->SetAttribute(Quarry::String(readOnlyName), "1").IsOk());
            }
        }
    }
    // Kept for the rest of the test, so every update below runs inside it.
    const NOL::NOLDATALAYER::CNOLSrcUpdateGuard writing(true);
    struct SCase {
        const char* flow;
        Quarry::Index block;
        bool enabled;
    };
    // Only a drawn block with a writable sheet under the NETLIST flow is enabled. TOP is refused
    // because this program already alters it, and BoardFlow refuses even the drawn block.
    const SCase cases[] = {
        {"NETLIST", design.top, false}, // this program alters it already
        {"NETLIST", readOnly, false},
        {"NETLIST", drawn, true},
        {"BoardFlow", drawn, false},
    };
    ASSERT_NE(open(describe("board.xml", design.designName)), nullptr);
    for (const SCase& c : cases) {
        // Rewrites and re-registers the description with this case's flow, and nolApplySettings
        // makes the engine read it again.
        describe("board.xml", design.designName, c.flow);
        nolApplySettings();
        CNOLCmdConvertToZELBlock command;
        command.objects.Add(c.block);
        CActionUpdate record;
        // update asks for status only, yet the command must still come back marked handled.
        engine->update(command, &record);
        EXPECT_TRUE(record.hasEnabled) << c.flow;
        EXPECT_EQ(record.enabled, c.enabled) << c.flow;
        EXPECT_TRUE(command.isHandled());
    }
    EXPECT_TRUE(pane().empty());
}

TEST_F(ProjectEvents, ApplySettingsReachesTheDataConfigurationAndInactiveChildren) {
    CNOLProject* project = open(describe("board.xml", design.designName));
    ASSERT_NE(project, nullptr);
    CNOLData* data = project->getData();
    CProbe probe(data);
    project->addChild(&probe); // inactive

    describe("board.xml", design.designName, "BoardFlow");
    host().settings().set("COPY_CONSTRAINTS_OVERWRITES_VALUES", {"1"});
    // The flow type stays as read at opening until settings are applied; the test expects 2 for
    // NETLIST and 3 for BoardFlow.
    EXPECT_EQ(data->getFlowType(), 2) << "read when the project opened";
    nolApplySettings();
    EXPECT_EQ(data->getFlowType(), 3);
    EXPECT_TRUE(data->getDataConfig().getCopyConstraintsOverwritesValues());
    // The apply-settings command reached the probe although it was never activated, and no other
    // command did.
    EXPECT_EQ(probe.seen, std::vector<std::string>{"CNOLCmdApplySettings"});
    // The project read the configuration inside its busy bracket.
    ASSERT_FALSE(factory->lockedWhenAsked.empty());
    // The last project-data request, made while applying settings, found the busy lock held.
    EXPECT_TRUE(factory->lockedWhenAsked.back());
    project->removeChild(&probe);
}

TEST_F(ProjectEvents, BusContentsReloadFromTheProjectFile) {
    const std::string path = describe("board.xml", design.designName);
    CNOLProject* project = open(path);
    ASSERT_NE(project, nullptr);
    // The file now says otherwise; the project's configuration source still holds what it loaded.
    env.folder.write("board.xml", "<project flow=\"NETLIST\" name=\"Board\">\n  <file database=\"db\" design=\"" +
                                      design.designName +
                                      "\" snapshot=\"main\"/>\n  <bus name=\"ADDR\">A[3:0]</bus>\n</project>\n");
    EXPECT_TRUE(project->getData()->getBusContents().isDefined("DATA"));
    EXPECT_TRUE(project->reloadBusContents());
    EXPECT_FALSE(project->getData()->getBusContents().isDefined("DATA"));
    EXPECT_TRUE(project->getData()->getBusContents().isDefined("ADDR"));
    // The project's configuration now holds only ADDR with its text.
    EXPECT_EQ(project->getProjectConfig()->getBusDefinitions(), (SkR::BusDefinitions{{"ADDR", "A[3:0]"}}));

    registration.reset();
    // With the registration gone the host offers no project data, so the reload fails.
    EXPECT_FALSE(project->reloadBusContents()) << "no project data without a factory";
}

// The host's conversion refuses here (it has no design of its own open): the engine answers false, makes no
// definition and the output pane holds the host's one line naming the symbol.
TEST_F(ProjectEvents, SymbolConversionFailsWhileTheHostCannotConvert) {
    CNOLProject* project = open(describe("board.xml", design.designName));
    ASSERT_NE(project, nullptr);
    NOL::NOLDATALAYER::CNOLObjectUID definition;
    // The conversion fails and leaves the definition null.
    EXPECT_FALSE(project->getData()->convertSymbolToQRY("std:R", definition));
    EXPECT_TRUE(definition.isNull());
    const std::vector<std::string> lines = pane();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("cannot convert the symbol \"std:R\""), std::string::npos) << lines[0];
}

TEST_F(ProjectEvents, SinkIsConnectedWhileTheEngineLives) {
    const auto source = host().eventSources().front();
    // One connection, made when the fixture bound the engine.
    EXPECT_EQ(source->connections().size(), 1u);
    // Destroying the engine disconnects its sink from the host's event source.
    CNOLApp::destroy();
    engine = nullptr;
    EXPECT_TRUE(source->connections().empty());
    // A fresh engine connects again and still opens projects.
    nol_create_instance(env.face.get());
    engine = CNOLApp::instance();
    EXPECT_EQ(source->connections().size(), 1u);
    ASSERT_NE(open(describe("board.xml", design.designName)), nullptr);
    EXPECT_TRUE(engine->getProject()->isOpen());
}

TEST_F(ProjectEvents, EngineDataBusyPairTakesTheOpenProjectsLock) {
    // Without a project there is no lock to take or release.
    EXPECT_FALSE(engine->dataBusyRequest(1)) << "no project, no lock";
    EXPECT_FALSE(engine->dataBusyRelease());
    CNOLProject* project = open(describe("board.xml", design.designName));
    ASSERT_NE(project, nullptr);
    auto& busy = project->getData()->getDataBusy();
    ASSERT_TRUE(engine->dataBusyRequest(1));
    // The lock is re-entrant for its holder, so a second request on the same thread succeeds.
    ASSERT_TRUE(engine->dataBusyRequest(2)) << "again on the same thread";
    EXPECT_FALSE(freeForOtherThreads(busy));
    EXPECT_TRUE(engine->dataBusyRelease());
    EXPECT_FALSE(freeForOtherThreads(busy)) << "each request needs its release";
    EXPECT_TRUE(engine->dataBusyRelease());
    // Two requests took two releases before another thread could take the lock.
    EXPECT_TRUE(freeForOtherThreads(busy));
    EXPECT_TRUE(host().fireShutdown().empty());
    // After shutdown deletes the project, requests fail again.
    EXPECT_FALSE(engine->dataBusyRequest(1)) << "closed again";
}

} // namespace NOL::TEST::ProjectTest
