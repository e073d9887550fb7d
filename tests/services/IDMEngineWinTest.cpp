// The data-access API as a sibling tool reaches it: a program linked to the engine DLL's import library binds the
// engine to the host shown over COM, the host opens its project, the entry point hands the project's data store
// over, and a provider reads TOP's nets and their pins. The API's classes are in the DLL's export table.

// The data layer's headers come before the Windows headers, whose macros would replace its names.
#include "datastore/NOLData.h"
#include "platform/quarry/Quarry.h"
#include "services/IDMDataCtrl.h"
#include "services/IDMDataProv.h"
#include "services/IDMObjects.h"

#include "app/NOLApp.h"
#include "app/NOLEntry.h"
#include "app/NOLProject.h"
#include "platform/automation/win/Variant.h"
#include "platform/host/DescribedProjectData.h"
#include "tests/app/EngineHost.h"
#include "tests/services/HostDesignWin.h"
#include "tests/support/ExportTable.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <windows.h>

namespace NOL::TEST::IDMEngineWinTest {

namespace {

using namespace NOL::IDM_API;

using NOL::TEST::SHostDesign;

// Each test runs in a single-threaded COM apartment. TearDown destroys the engine's application
// before COM is uninitialised, the reverse of the order of setup.
class IDMEngineTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))); }
    void TearDown() override {
        NOL::NOLAPP::CNOLApp::destroy();
        CoUninitialize();
    }

    // The host binds the engine over COM and opens its project of the design: the project file's path.
    std::string openProject(const SHostDesign& design) {
        // Writes a project file that names the design, its database and the snapshot main, and
        // reads it back as a description. A factory for IProjectData is then registered from that
        // description.
        const std::string path = env.folder.write(
            "board.xml", "<project flow=\"NETLIST\" name=\"Board\">\n  <file database=\"db\" design=\"" + design.name +
                             "\" snapshot=\"main\"/>\n</project>\n");
        std::string error;
        const auto description = NProjectTools::CProjectDescription::read(path, error);
        EXPECT_TRUE(description) << error;
        // Kept as a member, so the registration lasts until the fixture is destroyed.
        projectData = std::make_unique<SkR::CInterfaceRegistration>(
            "IProjectData", std::make_shared<SkR::CDescribedProjectDataFactory>(description));
        Automation::ComPtr<IDispatch> host = Automation::dispatchFromObject(env.host);
        EXPECT_TRUE(host);
        // Binds the engine to the host through its IDispatch before the host opens the project.
        nol_create_instance(host.get());
        reopen(path);
        return path;
    }
    // Opens the project through the host, then requires the engine's application to hold a
    // project.
    void reopen(const std::string& path) {
        const auto opened = env.host->application().openProject(path);
        ASSERT_TRUE(opened) << opened.error().text;
        ASSERT_NE(NOL::NOLAPP::CNOLApp::instance()->getProject(), nullptr);
    }

    NOL::TEST::SEngineHost env;
    std::unique_ptr<SkR::CInterfaceRegistration> projectData;
};

TEST_F(IDMEngineTest, SiblingToolReadsTheOpenProjectsNetsAndPins) {
    SHostDesign design("idm-engine-win");
    ASSERT_TRUE(design.created);
    openProject(design);
    // The entry point puts the open project's data store in the hand-over slot, and the
    // shared-mode Init below takes it.
    nolInitIDMApi();
    {
        // The provider and its wrappers live in this scope, so they are gone before the project is
        // closed.
        CIDMDataProv prov;
        ASSERT_TRUE(prov.Init());
        unsigned top = 0;
        ASSERT_TRUE(prov.OpenBlockByName("TOP", top));
        std::unique_ptr<CIDMObject> block;
        ASSERT_TRUE(prov.GetIDMObject(top, block));
        ASSERT_TRUE(CIDMBlock::isType(block.get()));
        std::set<unsigned> nets;
        ASSERT_TRUE(block->GetAllLinkedType(nets, CIDMNet::isType));
        std::map<std::string, std::string> pinsOnNets;
        for (unsigned uid : nets) {
            std::unique_ptr<CIDMObject> net;
            std::string netName;
            ASSERT_TRUE(prov.GetIDMObject(uid, net));
            ASSERT_TRUE(net->GetName(netName));
            std::set<unsigned> pins;
            ASSERT_TRUE(net->GetAllLinkedType(pins, CIDMPin::isType));
            for (unsigned pinUID : pins) {
                std::unique_ptr<CIDMObject> pin;
                std::string pinName;
                ASSERT_TRUE(prov.GetIDMObject(pinUID, pin));
                ASSERT_TRUE(pin->GetName(pinName));
                ESlotType slot = eSlotMax;
                ASSERT_TRUE(static_cast<CIDMPin*>(pin.get())->GetSlotType(slot));
                // Appends the pin name with "(in)" or "(out)". Any other slot type adds the name
                // alone.
                pinsOnNets[netName] += pinName + (slot == eSlotInput ? "(in)" : slot == eSlotOutput ? "(out)" : "");
            }
        }
        EXPECT_EQ(pinsOnNets, (std::map<std::string, std::string>{{"N1", "A(in)"}, {"N2", "B(out)"}}));
    }
    EXPECT_TRUE(env.host->application().closeProject().empty());
    EXPECT_TRUE(env.host->application().fireShutdown().empty());
    // Closing the project and shutting down leave the hand-over slot empty.
    EXPECT_EQ(getHandedOverData(), nullptr);
}

TEST_F(IDMEngineTest, SiblingToolAddsANetThatTheDesignFileKeeps) {
    SHostDesign design("idm-engine-win-edit");
    ASSERT_TRUE(design.created);
    const std::string path = openProject(design);
    // Calls the entry point itself, since a hand-over serves one provider and the edit's provider
    // used the earlier one.
    const auto netsOfTop = [] {
        nolInitIDMApi();
        CIDMDataProv prov;
        std::set<std::string> names;
        unsigned top = 0;
        std::unique_ptr<CIDMObject> block;
        std::set<unsigned> nets;
        EXPECT_TRUE(prov.Init() && prov.OpenBlockByName("TOP", top) && prov.GetIDMObject(top, block) &&
                    block->GetAllLinkedType(nets, CIDMNet::isType));
        for (unsigned uid : nets) {
            std::unique_ptr<CIDMObject> net;
            std::string name;
            if (prov.GetIDMObject(uid, net) && net->GetName(name))
                names.insert(name);
        }
        return names;
    };
    {
        nolInitIDMApi();
        CIDMDataProv prov;
        ASSERT_TRUE(prov.Init());
        unsigned top = 0;
        ASSERT_TRUE(prov.OpenBlockByName("TOP", top));
        CIDMSettings settings;
        // The controller edits through the provider, so the provider must be initialised first and
        // must outlive the controller.
        CIDMDataCtrl ctrl(&prov);
        ASSERT_TRUE(ctrl.Init(&settings));
        unsigned net = 0;
        CIDMResult result;
        // On failure, the comma operator fetches the controller's last result before its message
        // is streamed.
        EXPECT_TRUE(ctrl.AddNetOnBlock(top, "APINET", net)) << (ctrl.GetLastResult(result), result.getMessage());
        EXPECT_NE(net, 0u);
    }
    EXPECT_TRUE(env.host->application().closeProject().empty());
    // Reopening reads the design back from its files, so APINET is found only if the edit was
    // saved with the design.
    reopen(path);
    EXPECT_EQ(netsOfTop(), (std::set<std::string>{"N1", "N2", "APINET"}));
    EXPECT_TRUE(env.host->application().closeProject().empty());
    EXPECT_TRUE(env.host->application().fireShutdown().empty());
}

using NOL::TEST::exportedNames;

// The class names are looked for as substrings, because every exported member of a class has a
// decorated name that contains the length-prefixed class name. The descriptors and slot functions
// are looked for as exact names.
TEST(IDMExports, TheApiClassesAndTheFourDescriptorsAreExported) {
    // The DLL is already loaded, because the test links its import library, so no load is needed.
    HMODULE module = GetModuleHandleA("nol_engine.dll");
    ASSERT_NE(module, nullptr);
    const std::set<std::string> names = exportedNames(module);
    for (const char* mangled :
         {"3NOL7IDM_API12CIDMDataProv", "3NOL7IDM_API10CIDMObject", "3NOL7IDM_API9CIDMBlock", "3NOL7IDM_API7CIDMNet",
          "3NOL7IDM_API10CIDMSymbol", "3NOL7IDM_API7CIDMPin", "3NOL7IDM_API10CIDMResult",
          "3NOL7IDM_API15CIDMTypeCounter", "3NOL7IDM_API12CIDMDataCtrl"}) {
        bool found = false;
        // The search stops testing once a match is found, through the short-circuiting ||.
        for (const std::string& name : names)
            found = found || name.find(mangled) != std::string::npos;
        EXPECT_TRUE(found) << mangled;
    }
    // The descriptors: the static members isType of the four wrappers.
    for (const char* descriptor : {"_ZN3NOL7IDM_API9CIDMBlock6isTypeE", "_ZN3NOL7IDM_API7CIDMNet6isTypeE",
                                   "_ZN3NOL7IDM_API10CIDMSymbol6isTypeE", "_ZN3NOL7IDM_API7CIDMPin6isTypeE"})
        EXPECT_EQ(names.count(descriptor), 1u) << descriptor;
    // And the data store's slot functions the engine's documents hand over through.
    EXPECT_EQ(names.count("_ZN3NOL7IDM_API12handOverDataEPNS_12NOLDATALAYER8CNOLDataE"), 1u);
    EXPECT_EQ(names.count("_ZN3NOL7IDM_API18handOverControllerEPNS_7NOLCTRL14CNOLControllerE"), 1u);
}

} // namespace

} // namespace NOL::TEST::IDMEngineWinTest
