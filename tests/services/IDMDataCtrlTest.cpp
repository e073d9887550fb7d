// The data-access edit interface over the engine's open project: the shared mode through the edit document that
// hands its sheet's controller over, the private mode with a controller of its own over a provider, the edits with
// their results, the host's symbol request and the merge library through their substitutes, and the detach when
// the document's sheet goes.

// The data layer before the window system's headers, whose SEVERITY_ERROR macro its error header would meet.
#include "datastore/NOLData.h"

#include "app/NOLDocument.h"
#include "app/NOLEntry.h"
#include "app/NOLHeadBlock.h"
#include "app/NOLProject.h"
#include "controller/NOLController.h"
#include "controller/NOLControllerImpl.h"
#include "gui/Application.h"
#include "gui/NativeWindow.h"
#include "history/NOLHistory.h"
#include "platform/host/ReuseMerge.h"
#include "platform/host/SymbolConversion.h"
#include "platform/hostapp/HostApplication.h"
#include "platform/mfc/Wnd.h"
#include "services/IDMDataCtrl.h"
#include "services/IDMDataProv.h"
#include "services/IDMObjects.h"
#include "tests/app/ProjectHost.h"
#include "tests/services/ReuseSource.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <future>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace NOL::TEST::IDMDataCtrlTest {

using namespace NOL::IDM_API;
using NOL::NOLAPP::CNOLProject;
using NOL::NOLDATALAYER::CNOLObjectUID;
using NOL::TEST::eventually;

namespace {

namespace native = lt::gui::native;

// Tests the data-access edit interface CIDMDataCtrl against a project opened through the engine.
// The fixture writes a symbol library and a project file into a temporary folder, registers a
// project-data factory and a symbol conversion for the host, opens the project, and attaches a
// view to a popup window so that editor documents can be created. Each test opens the TOP document
// or a top block. It then drives the interface either in private mode (Init with settings over a
// provider) or in shared mode (Init without settings after a controller was handed over). Results
// are checked by result code, by provider reads, by the engine's data store and by what the host's
// snapshot records. returnsWhileLocked holds the data-busy lock on another thread to show which
// calls return without taking it, and the last tests end the document or the engine and expect
// code 2.
CIDMResult lastOf(const CIDMDataCtrl& ctrl) {
    CIDMResult result;
    ctrl.GetLastResult(result);
    return result;
}

// Keeps what it was told (on the thread that refreshes).
struct Created : CIDMDataObserver {
    // Guards created, since the notifications arrive on the refreshing thread while heard is asked
    // on the test's thread.
    std::mutex lock;
    std::set<unsigned> created;
    void OnObjectCreated(const unsigned& uid) override {
        const std::lock_guard<std::mutex> hold(lock);
        created.insert(uid);
    }
    // Erasures and modifications are not asserted on, so they are dropped.
    void OnObjectErased(const unsigned&) override {}
    void OnObjectModified(const unsigned&) override {}
    bool heard(unsigned uid) {
        const std::lock_guard<std::mutex> hold(lock);
        return created.count(uid) != 0;
    }
};

class IDMEdit : public NOL::TEST::ProjectHostTest {
protected:
    IDMEdit() {
        // WDIR is saved, along with whether it was set at all, so the destructor can restore or
        // unset it; it then points at the temporary folder, where the symbol library and the
        // project file are written.
        const char* wdir = std::getenv("WDIR");
        hadWorkDir = wdir != nullptr;
        savedWorkDir = wdir ? wdir : "";
        setenv("WDIR", env.folder.path().string().c_str(), 1);
        // Both extra blocks go into the host's snapshot before the project is opened, so the
        // opened project already holds DRW (drawn) and OTHER (not drawn) beside TOP.
        addHostBlock("DRW", true);
        addHostBlock("OTHER", false);
        addDefaultConfig("TOP");
        bind();
        project = open(describeWithSymbols());
        EXPECT_TRUE(project && project->isOpen());
        // The application and a popup STATIC window of 800 by 600 give the view a native window to
        // attach to; openTop creates its documents over this view.
        lt::gui::CApplication::getApplication()->initialize();
        hostWindow = native::createWindow("STATIC", WS_POPUP, nullptr, 0);
        native::moveWindow(hostWindow, 0, 0, 800, 600);
        EXPECT_TRUE(view.Attach(hostWindow));
    }
    ~IDMEdit() override {
        // The hand-over slots are emptied before the engine is destroyed, and the symbol
        // conversion is cleared after it; the view is detached before its window is destroyed, and
        // WDIR is restored last.
        handOverController(nullptr);
        handOverData(nullptr);
        NOL::NOLAPP::CNOLApp::destroy();
        host().setSymbolConversion(nullptr);
        view.Detach();
        native::destroyWindow(hostWindow);
        if (hadWorkDir)
            setenv("WDIR", savedWorkDir.c_str(), 1);
        else
            unsetenv("WDIR");
    }

    // A second top-level block of the host's design, drawn or a table.
    void addHostBlock(const char* name, bool drawn) {
        Quarry::MutableContainerT<Quarry::ISnapshot> writable;
        // The snapshot must be locked for writing to add a block; on failure the ASSERT returns
        // from this helper early, not from the test.
        ASSERT_TRUE(Quarry::LockerT<Quarry::ISnapshot>::Lock(design.hostSnapshot(), writable));
        Quarry::MutableContainerT<Quarry::IBlock> block;
        ASSERT_TRUE(writable->AddBlock(block, name, true));
        if (drawn) {
            // A drawn block is marked both logical and drawn; the ConvertSchToZEL check later
            // expects the drawn flag to be gone.
            ASSERT_TRUE(block->SetType({Quarry::eBlockLogical, Quarry::eBlockDrawn}));
        }
    }

    // A host block's default configuration, in which the paths that carry occurrence properties resolve.
    void addDefaultConfig(const char* block) {
        Quarry::MutableContainerT<Quarry::ISnapshot> writable;
        ASSERT_TRUE(Quarry::LockerT<Quarry::ISnapshot>::Lock(design.hostSnapshot(), writable));
        Quarry::MutableContainerT<Quarry::IConfig> config;
        // Added to the host snapshot under the same kind of write lock as addHostBlock.
        ASSERT_TRUE(writable->AddDefaultConfig(config, block));
    }

    // The fixture design as the host's project, with the property VALUE, whose library "demo" holds the symbol RES
    // (pins A and B) and the hierarchical symbols HB, HB2 and HB3 (no pins).
    std::string describeWithSymbols() {
        // Symbol files sit under libs/demo/SYM, below the path that the project's symbolLibrary
        // entry names.
        env.folder.write("libs/demo/SYM/RES", "|R 1\r\n|P A IN\r\n|P B OUT\r\n");
        for (const char* name : {"HB", "HB2", "HB3"})
            env.folder.write(std::string("libs/demo/SYM/") + name, "|R 1\r\n|T hierarchical\r\n");
        // The project file names the fixture design, the demo library and the property definitions
        // VALUE and Pin Number, which the property and pin-number tests read back.
        const std::string path = env.folder.write(
            "board.xml", "<project flow=\"NETLIST\" name=\"Board\">\n  <file database=\"db\" design=\"" +
                             design.designName +
                             "\" snapshot=\"main\"><symbolLibrary name=\"demo\" "
                             "path=\"libs/demo\"/></file>\n  <attribute name=\"VALUE\" owner=\"1\"/>\n"
                             "  <propertyDefinitions source=\"primary\"><property name=\"VALUE\"/>"
                             "<property name=\"Pin Number\"/></propertyDefinitions>\n"
                             "</project>\n");
        std::string error;
        const auto description = NProjectTools::CProjectDescription::read(path, error);
        EXPECT_TRUE(description) << error;
        // The registration is stored in the fixture's member, so it outlives this call; the same
        // description feeds the host's symbol conversion, which ImportSymbolFromCL goes through.
        registration = std::make_unique<SkR::CInterfaceRegistration>(
            "IProjectData", std::make_shared<SkR::CDescribedProjectDataFactory>(description));
        host().setSymbolConversion(std::make_shared<NProjectTools::CSymbolConversion>(description, design.host));
        return path;
    }

    // The editor document of TOP: TOP loaded, the notification thread running, its interfaces initialised.
    IDocInstance* openTop() {
        // A null result fails the test through EXPECT_NE but is still returned, so callers ASSERT
        // on it.
        IDocInstance* document = nol_create_doc_instance(&view, {}, design.top, "TOP", false);
        EXPECT_NE(document, nullptr);
        return document;
    }
    // A provider over the project's data store and a private edit interface over it.
    void startPrivate(CIDMDataProv& prov, CIDMDataCtrl& ctrl) {
        // The IDM API is initialised before the provider, and Init with settings puts the
        // interface in private mode with a controller of its own.
        nolInitIDMApi();
        ASSERT_TRUE(prov.Init());
        ASSERT_TRUE(ctrl.Init(&settings));
    }
    unsigned blockUID(CIDMDataProv& prov, const std::string& name) {
        // Stays 0 when the block is not found, and 0 is the UID that the edits refuse with code 3.
        unsigned uid = 0;
        EXPECT_TRUE(prov.OpenBlockByName(name, uid)) << name;
        return uid;
    }
    std::string nameOf(CIDMDataProv& prov, unsigned uid) {
        std::unique_ptr<CIDMObject> object;
        std::string name;
        // An empty name is returned when the object or its name cannot be read.
        EXPECT_TRUE(prov.GetIDMObject(uid, object) && object->GetName(name)) << uid;
        return name;
    }
    std::set<unsigned> all(CIDMDataProv& prov) {
        std::set<unsigned> uids;
        EXPECT_TRUE(prov.GetAllObjects(uids));
        return uids;
    }
    // The host's design session reads the records of the block: its nets and instances by name.
    std::set<std::string> seenByHost(const char* block) {
        Quarry::ListT<Quarry::BlockInfo> found;
        // The lookup goes through the host's snapshot rather than the provider; a block that is
        // not found, or cannot be read, gives an empty set.
        design.hostSnapshot()->FindBlock(block, {}, found);
        std::set<std::string> names;
        Quarry::ContainerT<const Quarry::IBlock> record;
        if (found.IsEmpty() || !design.hostSnapshot()->GetBlock(record, found.GetHead().GetIndex()))
            return names;
        Quarry::IteratorT<const Quarry::INet> nets;
        record->GetIterNets(nets);
        for (std::size_t i = 0; i < nets.GetCount(); ++i) {
            Quarry::String name;
            nets.GetAt(i)->GetName(name);
            names.insert(name.str());
        }
        Quarry::IteratorT<const Quarry::IComp> comps;
        // Components are named by their labels, so instance names and net names share one set.
        record->GetIterComps(comps, {});
        for (std::size_t i = 0; i < comps.GetCount(); ++i) {
            Quarry::String name;
            comps.GetAt(i)->GetLabel(name);
            names.insert(name.str());
        }
        return names;
    }
    // Imports demo:RES through the interface: the definition's UID.
    unsigned importPin(CIDMDataCtrl& ctrl) {
        unsigned definition = 0;
        // The last result's message is printed when the import fails.
        EXPECT_TRUE(ctrl.ImportSymbolFromCL("demo", "RES", "", definition)) << lastOf(ctrl).getMessage();
        EXPECT_NE(definition, 0u);
        return definition;
    }
    // Whether the call returns while another thread holds the data store's data-busy lock.
    bool returnsWhileLocked(const std::function<void()>& call) {
        std::promise<void> held, done;
        // The holder takes the data-busy lock on its own thread and keeps it until done is set.
        auto holder = std::async(std::launch::async, [&] {
            const std::lock_guard<NOL::NOLTHREAD::CNOLBusyLock> lock(project->getData()->getDataBusy());
            held.set_value();
            done.get_future().wait();
        });
        // The call starts only once the lock is held, so a call that tried to take the lock would
        // block.
        held.get_future().wait();
        auto caller = std::async(std::launch::async, call);
        // Five seconds is the bound; a call still running then counts as not returning.
        const bool returned = caller.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
        // The lock is released before waiting on the caller, so a call blocked on the lock can
        // finish and caller.get does not hang.
        done.set_value();
        holder.get();
        caller.get();
        return returned;
    }

    // Together with savedWorkDir, tells the destructor whether to restore WDIR or unset it.
    bool hadWorkDir = false;
    std::string savedWorkDir;
    // The project opened in the constructor; its data store gives the busy lock and the attribute
    // reads.
    CNOLProject* project = nullptr;
    HWND hostWindow = nullptr;
    // The view that documents open over, attached to hostWindow.
    CView view;
    // Passed to Init to select private mode.
    CIDMSettings settings;
};

// The nine edits, each with a zero UID where it takes one.
const std::vector<std::pair<const char*, std::function<bool(CIDMDataCtrl&)>>>& editsWithZeroUIDs() {
    // Built once. Every entry passes 0 for each UID argument, with placeholders for the rest;
    // ImportSymbolFromCL takes no UID.
    static const std::vector<std::pair<const char*, std::function<bool(CIDMDataCtrl&)>>> edits = {
        {"ImportSymbolFromCL",
         [](CIDMDataCtrl& c) {
             unsigned out = 0;
             return c.ImportSymbolFromCL("demo", "RES", "", out);
         }},
        {"PlaceInstanceOnBlock",
         [](CIDMDataCtrl& c) {
             unsigned out = 0;
             // Both the block and the definition are zero.
             return c.PlaceInstanceOnBlock("U", 0, 0, out);
         }},
        {"PlaceReuseOnBlock",
         [](CIDMDataCtrl& c) {
             unsigned out = 0;
             return c.PlaceReuseOnBlock("U", 0, 0, "x.xml", "TOP", out);
         }},
        {"AddNetOnBlock",
         [](CIDMDataCtrl& c) {
             unsigned out = 0;
             return c.AddNetOnBlock(0, "N", out);
         }},
        {"SetPinsNumberFromSlot",
         [](CIDMDataCtrl& c) {
             return c.SetPinsNumberFromSlot(0, 0, {{"A", 1}});
         }},
        {"SetAttrForObject", [](CIDMDataCtrl& c) { return c.SetAttrForObject(0, "V", "1", false, false); }},
        {"RemoveObjectAttribute", [](CIDMDataCtrl& c) { return c.RemoveObjectAttribute(0, "V", false); }},
        {"ConvertSchToZEL", [](CIDMDataCtrl& c) { return c.ConvertSchToZEL(0); }},
        {"CopyAttrsDefBlk2InstPaths", [](CIDMDataCtrl& c) { return c.CopyAttrsDefBlk2InstPaths(0, "V"); }},
    };
    return edits;
}

TEST_F(IDMEdit, EditsBeforeInitAndWithZeroUIDsCallNothing) {
    ASSERT_NE(openTop(), nullptr);
    CIDMDataProv prov;
    CIDMDataCtrl ctrl(&prov);
    // The provider is initialised here but the interface is not, which is the state the first loop
    // checks; the object count is the baseline for the final check.
    const std::size_t objects = [&] {
        nolInitIDMApi();
        EXPECT_TRUE(prov.Init());
        return all(prov).size();
    }();
    for (const auto& entry : editsWithZeroUIDs()) {
        SCOPED_TRACE(entry.first);
        bool answer = true;
        // Before Init, each edit returns false with code 1, and it returns even while another
        // thread holds the data-busy lock.
        EXPECT_TRUE(returnsWhileLocked([&] { answer = entry.second(ctrl); })) << "no lock is taken before Init";
        EXPECT_FALSE(answer);
        EXPECT_EQ(lastOf(ctrl).getCode(), 1);
    }
    // After Init, each edit that takes a UID is refused with code 3 for its zero UID.
    ASSERT_TRUE(ctrl.Init(&settings));
    for (const auto& entry : editsWithZeroUIDs()) {
        if (std::string(entry.first) == "ImportSymbolFromCL")
            continue; // takes no UID
        SCOPED_TRACE(entry.first);
        EXPECT_FALSE(entry.second(ctrl));
        EXPECT_EQ(lastOf(ctrl).getCode(), 3);
    }
    unsigned top = blockUID(prov, "TOP");
    bool answer = true;
    // A valid block UID with an empty property name is refused with code 3 as well, again without
    // waiting on the lock.
    EXPECT_TRUE(returnsWhileLocked([&] { answer = ctrl.CopyAttrsDefBlk2InstPaths(top, ""); }));
    EXPECT_FALSE(answer);
    EXPECT_EQ(lastOf(ctrl).getCode(), 3);
    EXPECT_EQ(all(prov).size(), objects) << "nothing was made";
}

TEST_F(IDMEdit, InitModesAndTheContextPath) {
    ASSERT_NE(openTop(), nullptr);
    CIDMDataProv prov;
    {
        CIDMDataCtrl ctrl(&prov);
        // A provider that was not initialised makes Init fail with code 1, even with settings.
        EXPECT_FALSE(ctrl.Init(&settings)) << "the provider is not initialised";
        EXPECT_EQ(lastOf(ctrl).getCode(), 1);
    }
    nolInitIDMApi();
    ASSERT_TRUE(prov.Init());
    CIDMDataCtrl ctrl(&prov);
    CIDMDataProv* given = nullptr;
    // The provider reported is the one given to the constructor.
    EXPECT_TRUE(ctrl.GetDataProvider(given));
    EXPECT_EQ(given, &prov);
    EXPECT_FALSE(ctrl.Init()) << "the slot is empty";
    EXPECT_EQ(lastOf(ctrl).getCode(), 1);
    // Repeating Init in the same mode succeeds; switching to shared mode after private mode is
    // refused with code 7.
    EXPECT_TRUE(ctrl.Init(&settings));
    EXPECT_TRUE(ctrl.Init(&settings));
    EXPECT_FALSE(ctrl.Init());
    EXPECT_EQ(lastOf(ctrl).getCode(), 7);

    // Shared mode over a controller of the test's: the location list is the path reversed.
    NOL::NOLHISTORY::CNOLHistory history(nullptr);
    // The history and the controller are the test's own, over the project's data store.
    NOL::NOLCTRL::CNOLController controller(project->getData(), nullptr, nullptr, &history);
    handOverController(&controller);
    EXPECT_EQ(getHandedOverController(), &controller);
    CIDMDataCtrl shared(&prov);
    // Init without settings takes the handed-over controller and empties the slot.
    ASSERT_TRUE(shared.Init());
    EXPECT_EQ(getHandedOverController(), nullptr) << "each hand-over serves one interface";
    EXPECT_TRUE(shared.Init());
    // Once the interface is shared, asking for private mode fails.
    EXPECT_FALSE(shared.Init(&settings));
    const Quarry::Index a(1, 1), b(2, 2), c(3, 3);
    // Three distinct indexes make the reversal visible: {a, b, c} is stored as c, b, a in the
    // controller's location path.
    ASSERT_TRUE(shared.SetContextPath({a, b, c}));
    const Quarry::ListT<Quarry::Index>& location = controller.getImpl()->getLocationPath().first;
    ASSERT_EQ(location.GetCount(), 3u);
    EXPECT_EQ(location.GetAt(0), c);
    EXPECT_EQ(location.GetAt(1), b);
    EXPECT_EQ(location.GetAt(2), a);
    std::vector<Quarry::Index> path;
    // GetContextPath reverses it back, giving the order that was set.
    EXPECT_TRUE(shared.GetContextPath(path));
    EXPECT_EQ(path, (std::vector<Quarry::Index>{a, b, c}));
    // Detaching here leaves no interface bound to the test's controller before it goes out of
    // scope.
    detachDataCtrls(&controller);
    EXPECT_FALSE(hasDataCtrls(&controller));
}

TEST_F(IDMEdit, PlacementsAndNetsAreMadeUnderGivenOrGeneratedNames) {
    ASSERT_NE(openTop(), nullptr);
    CIDMDataProv prov;
    CIDMDataCtrl ctrl(&prov);
    startPrivate(prov, ctrl);
    Created observer;
    // The observer is added before the edits so that their refreshes reach it, and it is removed
    // at the end.
    prov.AddObserver(&observer);
    const unsigned top = blockUID(prov, "TOP");
    const unsigned definition = importPin(ctrl);
    EXPECT_EQ(nameOf(prov, definition), "RES");

    unsigned named = 0, generated = 0, net = 0, netGenerated = 0;
    // A given name is kept as it is.
    ASSERT_TRUE(ctrl.PlaceInstanceOnBlock("P1", top, definition, named)) << lastOf(ctrl).getMessage();
    EXPECT_EQ(nameOf(prov, named), "P1");
    ASSERT_TRUE(ctrl.PlaceInstanceOnBlock("", top, definition, generated)) << lastOf(ctrl).getMessage();
    const std::string instanceName = nameOf(prov, generated);
    // rfind with position 0 checks a prefix: a generated instance name starts with $ and contains
    // I.
    EXPECT_EQ(instanceName.rfind('$', 0), 0u) << instanceName;
    EXPECT_NE(instanceName.find('I'), std::string::npos) << instanceName;
    ASSERT_TRUE(ctrl.AddNetOnBlock(top, "", netGenerated)) << lastOf(ctrl).getMessage();
    const std::string netName = nameOf(prov, netGenerated);
    // Generated net names follow the same rule, with N.
    EXPECT_EQ(netName.rfind('$', 0), 0u) << netName;
    EXPECT_NE(netName.find('N'), std::string::npos) << netName;
    ASSERT_TRUE(ctrl.AddNetOnBlock(top, "MADE", net));
    // The edit's own refresh told the observer.
    EXPECT_TRUE(observer.heard(net));
    EXPECT_TRUE(observer.heard(named));
    // The second client, the host, sees the records.
    const std::set<std::string> host = seenByHost("TOP");
    // Each of the four names must appear once among the host's nets and labels.
    for (const std::string& name : {std::string("P1"), instanceName, netName, std::string("MADE")})
        EXPECT_EQ(host.count(name), 1u) << name;

    // A name the controller refuses: its first message, without the fields, is the result.
    unsigned refused = 7;
    // The output UID starts non-zero to show that a refusal resets it to 0.
    EXPECT_FALSE(ctrl.AddNetOnBlock(top, "BAD[", refused));
    EXPECT_EQ(refused, 0u);
    const CIDMResult why = lastOf(ctrl);
    // Code 8 marks a controller refusal; the message carries the refused name and not the marker
    // checked next.
    EXPECT_EQ(why.getCode(), 8);
    EXPECT_NE(why.getMessage().find("BAD["), std::string::npos) << why.getMessage();
    EXPECT_EQ(why.getMessage().find("<!#!>"), std::string::npos) << why.getMessage();
    prov.RemObserver(&observer);
}

TEST_F(IDMEdit, TheHostBringsTheSymbolInOrRefuses) {
    ASSERT_NE(openTop(), nullptr);
    CIDMDataProv prov;
    CIDMDataCtrl ctrl(&prov);
    startPrivate(prov, ctrl);
    const std::size_t objects = all(prov).size();
    unsigned uid = 5;
    EXPECT_FALSE(ctrl.ImportSymbolFromCL("demo", "NO_SUCH", "", uid));
    // An unknown symbol gives code 9, with the library and symbol in the message, and adds no
    // object.
    EXPECT_EQ(lastOf(ctrl).getCode(), 9);
    EXPECT_EQ(lastOf(ctrl).getMessage(), "the host did not bring demo:NO_SUCH into the design");
    EXPECT_EQ(all(prov).size(), objects);
    const unsigned definition = importPin(ctrl);
    // A successful import resets the last result to code 0.
    EXPECT_EQ(lastOf(ctrl).getCode(), 0);
    std::unique_ptr<CIDMObject> object;
    ASSERT_TRUE(prov.GetIDMObject(definition, object));
    // The returned UID names a symbol object.
    EXPECT_TRUE(CIDMSymbol::isType(object.get()));
}

TEST_F(IDMEdit, PropertiesPinNumbersAndTheEditorKind) {
    IDocInstance* document = openTop();
    ASSERT_NE(document, nullptr);
    // The document's own interface: shared mode over its sheet's controller.
    CIDMDataCtrl& ctrl = *document->getDataCtrl();
    CIDMDataProv& prov = *document->getDataProv();
    EXPECT_TRUE(ctrl.Init());
    const unsigned top = blockUID(prov, "TOP");
    const unsigned definition = importPin(ctrl);
    unsigned placed = 0;
    ASSERT_TRUE(ctrl.PlaceInstanceOnBlock("P1", top, definition, placed)) << lastOf(ctrl).getMessage();
    NOL::NOLDATALAYER::CNOLData& data = *project->getData();
    // Reads the placed instance's property straight from the data store under its busy guard,
    // either on the block or on the occurrence path (an empty index list), giving (none) when the
    // property is absent.
    const auto read = [&](const std::string& name, bool onPath) {
        const NOL::NOLDATALAYER::CNOLDataBusyGuard busy(&data);
        std::map<std::string, std::string> values;
        if (onPath)
            data.getAttrsOnPath(CNOLObjectUID(placed), name, Quarry::ListT<Quarry::Index>(), values, false);
        else
            data.getAttrsOnBlock(CNOLObjectUID(placed), name, values, false);
        const auto found = values.find(name);
        return found == values.end() ? std::string("(none)") : found->second;
    };
    const auto onBlock = [&](const std::string& name) { return read(name, false); };
    for (const bool onPath : {false, true})
        for (const bool force : {false, true}) {
            SCOPED_TRACE(std::string(onPath ? "on path" : "on block") + (force ? ", forced" : ""));
            // The value differs with force, F or N, so each pass proves its own write.
            const std::string value = force ? "F" : "N";
            // The pane's lines are printed on failure; the controller writes there why it refused.
            ASSERT_TRUE(ctrl.SetAttrForObject(placed, "VALUE", value, onPath, force))
                << lastOf(ctrl).getMessage() << testing::PrintToString(pane());
            // A path property of an instance on the top block lands on its occurrence, never on the block.
            EXPECT_EQ(onBlock("VALUE"), onPath ? "(none)" : value);
            EXPECT_EQ(read("VALUE", true), onPath ? value : "(none)");
            // Removal uses the same on-path choice as the set, and both places read (none)
            // afterwards.
            ASSERT_TRUE(ctrl.RemoveObjectAttribute(placed, "VALUE", onPath)) << lastOf(ctrl).getMessage();
            EXPECT_EQ(onBlock("VALUE"), "(none)");
            EXPECT_EQ(read("VALUE", true), "(none)");
        }

    // The pins take the slot's numbers.
    ASSERT_TRUE(ctrl.SetPinsNumberFromSlot(placed, 0, {{"A", 12}}))
        << lastOf(ctrl).getMessage() << testing::PrintToString(pane());
    std::unique_ptr<CIDMObject> instance;
    ASSERT_TRUE(prov.GetIDMObject(placed, instance));
    std::set<unsigned> pins;
    // The placed RES instance links to its two pins, A and B; only A was given a number in slot 0.
    ASSERT_TRUE(instance->GetAllLinkedType(pins, CIDMPin::isType));
    ASSERT_EQ(pins.size(), 2u);
    std::map<std::string, std::string> numbers;
    for (unsigned pin : pins) {
        std::map<std::string, std::string> values;
        ASSERT_TRUE(prov.GetAttrsOnBlock(pin, "", values, false));
        // operator[] gives an empty string when a pin has no Pin Number, which is what B is
        // expected to show.
        numbers[nameOf(prov, pin)] = values["Pin Number"];
    }
    EXPECT_EQ(numbers, (std::map<std::string, std::string>{{"A", "12"}, {"B", ""}}));

    // A drawn block becomes a table block, as the host's session reads it.
    const unsigned drawn = blockUID(prov, "DRW");
    // The drawn flag set in addHostBlock must be gone from DRW in the host's snapshot after the
    // conversion.
    ASSERT_TRUE(ctrl.ConvertSchToZEL(drawn)) << lastOf(ctrl).getMessage();
    Quarry::ListT<Quarry::BlockInfo> found;
    design.hostSnapshot()->FindBlock("DRW", {}, found);
    ASSERT_FALSE(found.IsEmpty());
    Quarry::ContainerT<const Quarry::IBlock> record;
    ASSERT_TRUE(design.hostSnapshot()->GetBlock(record, found.GetHead().GetIndex()));
    Quarry::BitContainerT<Quarry::EBlockType> types;
    record->GetType(types);
    EXPECT_FALSE(types.Contains(Quarry::eBlockDrawn));

    // A refusal in shared mode points to the engine's pane, where the controller wrote why.
    unsigned net = 0;
    // TWICE[ is refused just as BAD[ is in the private test, but in shared mode the message only
    // points to the pane.
    EXPECT_FALSE(ctrl.AddNetOnBlock(top, "TWICE[", net));
    EXPECT_EQ(lastOf(ctrl).getCode(), 8);
    EXPECT_EQ(lastOf(ctrl).getMessage(), "AddNetOnBlock was refused; see the output pane");
    bool told = false;
    // The pane holds the controller's own message, which contains the refused name.
    for (const std::string& line : pane())
        told = told || line.find("TWICE[") != std::string::npos;
    EXPECT_TRUE(told);
    // The edits went into the document's history.
    EXPECT_TRUE(static_cast<NOL::NOLAPP::CNOLEditDocument*>(document)->getHeadBlock()->getHistory()->canUndo());
}

TEST_F(IDMEdit, AReuseBlockIsPlacedWholeOrNotAtAll) {
    ASSERT_NE(openTop(), nullptr);
    CIDMDataProv prov;
    CIDMDataCtrl ctrl(&prov);
    startPrivate(prov, ctrl);
    const unsigned top = blockUID(prov, "TOP");
    const unsigned other = blockUID(prov, "OTHER");
    unsigned definition = 0;
    ASSERT_TRUE(ctrl.ImportSymbolFromCL("demo", "HB", "", definition)) << lastOf(ctrl).getMessage();
    // The returned path is the reuse project file passed to PlaceReuseOnBlock.
    const std::string source = NOL::TEST::writeReuseSource(env.folder, "SUB");
    const std::size_t objects = all(prov).size();
    // The copied-constraints record is taken as a baseline count, so only the entries added by
    // these placements are checked.
    const std::size_t copies = ReuseBlock::GetCopiedConstraints().size();

    unsigned instance = 9;
    // A missing project file gives code 10, leaves the object count unchanged and copies nothing
    // into SUB.
    EXPECT_FALSE(
        ctrl.PlaceReuseOnBlock("R1", top, definition, env.folder.path().string() + "/none.xml", "TOP", instance));
    EXPECT_EQ(lastOf(ctrl).getCode(), 10);
    EXPECT_EQ(lastOf(ctrl).getMessage(), "cannot open the project file " + env.folder.path().string() + "/none.xml");
    EXPECT_EQ(all(prov).size(), objects);
    EXPECT_EQ(seenByHost("SUB").size(), 0u) << "nothing was copied";

    // The top block is the receiving one: the constraints are copied once.
    ReuseBlock::SetReuseBlockCopyOverwriteConstraints(true);
    // The placement on TOP, with TOP as its top block, adds one constraint copy, from SUB to TOP.
    ASSERT_TRUE(ctrl.PlaceReuseOnBlock("R1", top, definition, source, "TOP", instance)) << lastOf(ctrl).getMessage();
    EXPECT_EQ(nameOf(prov, instance), "R1");
    std::vector<ReuseBlock::SCopiedConstraints> copied = ReuseBlock::GetCopiedConstraints();
    ASSERT_EQ(copied.size(), copies + 1);
    EXPECT_EQ(copied.back().reuseBlockName, "SUB");
    EXPECT_EQ(copied.back().targetName, "TOP");
    // The switch follows the data store's configuration (off without settings).
    EXPECT_FALSE(copied.back().overwrite);
    EXPECT_EQ(seenByHost("TOP").count("R1"), 1u);
    // The contents of SUB, with the S record, now appear in the host's design.
    EXPECT_TRUE(seenByHost("SUB").count("S"));

    // Another top block: copied twice, the second time onto it.
    unsigned second = 0;
    ASSERT_TRUE(ctrl.ImportSymbolFromCL("demo", "HB2", "", second)) << lastOf(ctrl).getMessage();
    // Placing on OTHER with TOP as top block adds two copies, SUB2 onto OTHER first and then onto
    // TOP; the empty name leaves the instance name to be generated.
    ASSERT_TRUE(
        ctrl.PlaceReuseOnBlock("", other, second, NOL::TEST::writeReuseSource(env.folder, "SUB2"), "TOP", instance))
        << lastOf(ctrl).getMessage();
    copied = ReuseBlock::GetCopiedConstraints();
    ASSERT_EQ(copied.size(), copies + 3);
    EXPECT_EQ(copied[copies + 1].reuseBlockName, "SUB2");
    EXPECT_EQ(copied[copies + 1].targetName, "OTHER");
    EXPECT_EQ(copied[copies + 2].targetName, "TOP");

    // A top block the design lacks: the constraint copy is refused and nothing of the placement stays.
    const std::set<std::string> hostBefore = seenByHost("OTHER");
    unsigned third = 0;
    ASSERT_TRUE(ctrl.ImportSymbolFromCL("demo", "HB3", "", third)) << lastOf(ctrl).getMessage();
    // An unknown top block gives code 11; the nets and labels of OTHER are as before, and no
    // object named R3 remains.
    EXPECT_FALSE(ctrl.PlaceReuseOnBlock("R3", other, third, NOL::TEST::writeReuseSource(env.folder, "SUB3"),
                                        "NO_SUCH_TOP", instance));
    EXPECT_EQ(lastOf(ctrl).getCode(), 11);
    EXPECT_EQ(seenByHost("OTHER"), hostBefore);
    std::set<std::string> names;
    // Names are gathered over every object the provider lists, skipping any object without a
    // readable name.
    for (unsigned uid : all(prov)) {
        std::unique_ptr<CIDMObject> object;
        std::string name;
        if (prov.GetIDMObject(uid, object) && object->GetName(name))
            names.insert(name);
    }
    EXPECT_EQ(names.count("R3"), 0u);
}

TEST_F(IDMEdit, TheDocumentsInterfaceLetsGoOfTheControllerWithItsSheet) {
    // Runs twice: once deleting the document outright, and once releasing its view first and
    // deleting the document at the end.
    for (const bool deleteDocument : {false, true}) {
        SCOPED_TRACE(deleteDocument ? "document deleted" : "view released");
        IDocInstance* document = openTop();
        ASSERT_NE(document, nullptr);
        CIDMDataCtrl* ctrl = document->getDataCtrl();
        CIDMDataProv* prov = document->getDataProv();
        NOL::NOLCTRL::CNOLController* controller =
            static_cast<NOL::NOLAPP::CNOLEditDocument*>(document)->getHeadBlock()->getController();
        // The document's own interface is bound to its sheet's controller from the start.
        EXPECT_TRUE(hasDataCtrls(controller));
        unsigned top = blockUID(*prov, "TOP");
        // A test's own interface bound to the same controller, which outlives the document.
        handOverController(controller);
        // Constructed with no provider; Init without settings binds it to the handed-over
        // controller and empties the slot.
        auto held = std::make_unique<CIDMDataCtrl>(nullptr);
        ASSERT_TRUE(held->Init());
        // Handing over again leaves the controller in the slot, so the check below shows that the
        // detach also empties the slot.
        handOverController(controller);
        unsigned net = 0;
        // An edit through held works while the sheet is alive.
        ASSERT_TRUE(held->AddNetOnBlock(top, deleteDocument ? "D2" : "D1", net));
        if (deleteDocument) {
            // Deleting the document takes its sheet, and with it the interfaces bound to its
            // controller.
            nol_destroy_doc_instance(document);
        } else {
            // Releasing the view is enough to detach; the document's own interface then answers
            // code 2.
            EXPECT_TRUE(document->releaseView());
            EXPECT_FALSE(ctrl->AddNetOnBlock(top, "LATE", net));
            EXPECT_EQ(lastOf(*ctrl).getCode(), 2);
        }
        EXPECT_FALSE(hasDataCtrls(controller));
        EXPECT_EQ(getHandedOverController(), nullptr) << "the slot never holds a deleted controller";
        // held outlives the detach and answers code 2 for each edit tried.
        EXPECT_FALSE(held->AddNetOnBlock(top, "LATE", net));
        EXPECT_EQ(lastOf(*held).getCode(), 2);
        EXPECT_FALSE(held->SetAttrForObject(top, "V", "1", false, true));
        EXPECT_EQ(lastOf(*held).getCode(), 2);
        // In the view pass, held is destroyed before the document.
        held.reset();
        if (!deleteDocument)
            nol_destroy_doc_instance(document);
    }
}

TEST_F(IDMEdit, APrivateInterfaceStopsWhenItsProjectCloses) {
    CNOLObjectUID loaded;
    // TOP is opened in the data store directly, with no editor document.
    ASSERT_TRUE(project->getData()->openTopBlock(design.top, loaded));
    auto prov = std::make_unique<CIDMDataProv>();
    auto ctrl = std::make_unique<CIDMDataCtrl>(prov.get());
    startPrivate(*prov, *ctrl);
    const unsigned top = blockUID(*prov, "TOP");
    unsigned net = 0;
    ASSERT_TRUE(ctrl->AddNetOnBlock(top, "BEFORE", net));
    // The engine goes with its project and the project's data store.
    NOL::NOLAPP::CNOLApp::destroy();
    // Code 2 again: the interface answers that its project has gone.
    EXPECT_FALSE(ctrl->AddNetOnBlock(top, "AFTER", net));
    EXPECT_EQ(lastOf(*ctrl).getCode(), 2);
    // Its controller goes with it, over a data store that is gone.
    ctrl.reset();
    prov.reset();
}

} // namespace

} // namespace NOL::TEST::IDMDataCtrlTest
