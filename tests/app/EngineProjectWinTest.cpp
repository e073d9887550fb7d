// The engine DLL under Wine with a project: the host model shown over COM opens and closes the engine's project
// through its events.

// The data layer's headers come before the Windows headers, whose macros (SEVERITY_ERROR and the like) would
// replace its names.
#include "datastore/NOLData.h"
#include "model/NOLBusContents.h"
#include "platform/quarry/Quarry.h"

#include "app/NOLApp.h"
#include "app/NOLEntry.h"
#include "app/NOLOutput.h"
#include "app/NOLProject.h"
#include "platform/automation/win/Variant.h"
#include "platform/host/DescribedProjectData.h"
#include "tests/app/EngineHost.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <windows.h>

namespace {

// Runs this thread's messages until the condition holds or two seconds have passed.
template <class Condition>
bool pumpUntil(Condition condition) {
    const DWORD start = GetTickCount();
    while (!condition() && GetTickCount() - start < 2000) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        Sleep(5);
    }
    return condition();
}

// A design the host holds open, with one snapshot "main" and a block "TOP".
struct SHostDesign {
    SHostDesign() {
        Quarry::ProjectData project;
        project.databaseName = name;
        project.application = "test host";
        project.create = true;
        created = client.CreateQRY(project).IsOk() && client.CreateSnapshot("main").IsOk();
        Quarry::ContainerT<const Quarry::ISnapshot> snapshot;
        Quarry::MutableContainerT<Quarry::ISnapshot> locked;
        Quarry::MutableContainerT<Quarry::IBlock> block;
        created = created && client.GetSnapshotByName(snapshot, "main").IsOk() &&
                  Quarry::LockerT<Quarry::ISnapshot>::Lock(snapshot, locked).IsOk() &&
                  locked->AddBlock(block, "TOP", true).IsOk();
    }
    ~SHostDesign() { client.CloseQRY(); }

    const std::string name = "engine-project-win";
    Quarry::QRYPI client;
    bool created = false;
};

class EngineProjectTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))); }
    void TearDown() override {
        NOL::NOLAPP::CNOLApp::destroy();
        CoUninitialize();
    }
};

TEST_F(EngineProjectTest, HostOverComOpensAndClosesItsProjectThroughItsEvents) {
    SHostDesign design;
    ASSERT_TRUE(design.created);
    NOL::TEST::SEngineHost env;
    const std::string path = env.folder.write(
        "board.xml", "<project flow=\"NETLIST\" name=\"Board\">\n  <file database=\"db\" design=\"" + design.name +
                         "\" snapshot=\"main\"/>\n  <bus name=\"DATA\">D[7:0]</bus>\n</project>\n");
    std::string error;
    const auto description = NProjectTools::CProjectDescription::read(path, error);
    ASSERT_TRUE(description) << error;
    const SkR::CInterfaceRegistration projectData("IProjectData",
                                                  std::make_shared<SkR::CDescribedProjectDataFactory>(description));

    const Automation::ComPtr<IDispatch> host = Automation::dispatchFromObject(env.host);
    ASSERT_TRUE(host);
    nol_create_instance(host.get());
    NOL::NOLAPP::CNOLApp* engine = NOL::NOLAPP::CNOLApp::instance();
    ASSERT_TRUE(engine->isAttached());
    Kestrel::CHostApplication& application = env.host->application();
    const auto events = application.eventSources().front();
    EXPECT_EQ(events->connections().size(), 1u) << "the engine's sink is connected";

    // The project registers itself in the layouts file of the work directory, WDIR's first entry.
    const std::string workDir = env.folder.path().string();
    ASSERT_EQ(_putenv_s("WDIR", (workDir + ";C:\\elsewhere").c_str()), 0);
    const auto opened = application.openProject(path);
    _putenv_s("WDIR", "");
    ASSERT_TRUE(opened) << opened.error().text;
    EXPECT_TRUE(opened.value().empty());
    NOL::NOLAPP::CNOLProject* project = engine->getProject();
    ASSERT_NE(project, nullptr);
    ASSERT_TRUE(project->isOpen());
    EXPECT_EQ(project->getData()->getInit().databaseName, design.name);
    EXPECT_TRUE(project->getData()->getBusContents().isDefined("DATA"));
    EXPECT_EQ(project->getLayoutsFilePath(), workDir + "\\ZELsLayouts.xml");
    std::ifstream layouts(project->getLayoutsFilePath(), std::ios::binary);
    const std::string registered((std::istreambuf_iterator<char>(layouts)), std::istreambuf_iterator<char>());
    EXPECT_NE(registered.find("<PROJECTS LAYOUTS_MAX_NUMBER=\"20\">"), std::string::npos) << registered;
    EXPECT_NE(registered.find("NAME=\"" + project->getProjectParam1() + "\" ID=\"" + project->getProjectUID() + "\""),
              std::string::npos)
        << registered;

    engine->getOutput()->post("project open", "");
    Kestrel::COutputPane& pane = application.output();
    pumpUntil([&] { return !pane.messages("Output").empty(); });
    EXPECT_EQ(pane.messages("Output"), std::vector<std::string>{"project open"});

    EXPECT_TRUE(application.closeProject().empty());
    EXPECT_EQ(engine->getProject(), project);
    EXPECT_FALSE(project->getData()->isOpen());
    EXPECT_TRUE(application.fireShutdown().empty());
    EXPECT_EQ(engine->getProject(), nullptr);

    NOL::NOLAPP::CNOLApp::destroy();
    EXPECT_TRUE(events->connections().empty()) << "the sink is unadvised with the engine";
}

} // namespace
