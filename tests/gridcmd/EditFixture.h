#pragma once

// An editing block window's sheet over the shared design's TOP in the open project, shown in a grid control under a
// headless window: the executor, its edit session and the grid's data-command source as the engine reaches them.

// The data layer before the window system's headers, whose SEVERITY_ERROR macro its error header would meet.
#include "datastore/NOLDataLayerError.h"

#include "app/NOLApp.h"
#include "app/NOLCommands.h"
#include "app/NOLHeadBlock.h"
#include "app/NOLHostLink.h"
#include "app/NOLProject.h"
#include "controller/NOLController.h"
#include "datastore/NOLData.h"
#include "grid/NOLGridAdapter.h"
#include "grid/NOLGridCtrl.h"
#include "grid/NOLSelectionHandler.h"
#include "gridcmd/NOLGridEditSession.h"
#include "gridcmd/NOLGridExecutor.h"
#include "gui/Application.h"
#include "gui/NativeWindow.h"
#include "history/NOLHistory.h"
#include "model/NOLDsgnSymbol.h"
#include "model/NOLQueryVisitors.h"
#include "platform/host/DescribedProjectData.h"
#include "platform/host/SymbolConversion.h"
#include "platform/hostapp/StringList.h"
#include "tests/app/EngineHost.h"
#include "tests/platform/host/TempDir.h"
#include "tests/support/ControllerFixture.h"
#include "tests/support/LoadFixture.h"
#include "views/NOLGView.h"
#include "views/NOLGViewCell.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <future>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace NOL::TEST {

class EditFixture : public testing::Test {
protected:
    static constexpr int kBody = NGrid::NViewport::body;
    static constexpr int H = NGrid::kHeaderHandle;

    EditFixture() : EditFixture(nullptr) {}
    // With the project file the describer writes for the design: the open project's parameters 2 and 4, and the
    // host's project data while the fixture lives.
    explicit EditFixture(const std::function<std::string(LoadFixture&)>& describe)
        : EditFixture(describe, [](HWND window) { return std::make_unique<GRIDCTRL::CNOLGridCtrl>(window, false); }) {}
    // With the grid control the maker builds over the parent window.
    EditFixture(const std::function<std::string(LoadFixture&)>& describe,
                const std::function<std::unique_ptr<GRIDCTRL::CNOLGridCtrl>(HWND)>& makeGrid) {
        const char* wdir = std::getenv("WDIR");
        hadWorkDir = wdir != nullptr;
        savedWorkDir = wdir ? wdir : "";
        setenv("WDIR", workDir.path().string().c_str(), 1);
        NOLAPP::CNOLCmdOpenProject open;
        open.param1 = "Board";
        open.param3 = f.designName;
        open.param5 = "main";
        if (describe) {
            open.param2 = open.param4 = describe(f);
            std::string error;
            description = NProjectTools::CProjectDescription::read(open.param4, error);
            EXPECT_TRUE(description) << error;
            projectData = std::make_unique<SkR::CInterfaceRegistration>(
                "IProjectData", std::make_shared<SkR::CDescribedProjectDataFactory>(description));
        }
        NOLAPP::CNOLApp::instance()->execute(open);
        project = NOLAPP::CNOLApp::instance()->getProject();
        EXPECT_TRUE(project && project->isOpen());
        lt::gui::CApplication::getApplication()->initialize();
        parent = lt::gui::native::createWindow("STATIC", WS_POPUP, nullptr, 0);
        lt::gui::native::moveWindow(parent, 0, 0, 1000, 700);
        grid = makeGrid(parent);
        NOLAPP::SNOLPathRecord record;
        record.blockIndex = f.idx["TOP"];
        EXPECT_TRUE(project->getData()->openTopBlock(record.blockIndex, record.topBlockUID));
        project->getData()->Refresh(false);
        makeSheet(record);
        lt::gui::native::showWindow(parent, true);
        grid->show();
        lt::gui::native::pumpMessages();
    }
    // The editing sheet of the block in the grid, in place of the one there was (whose controller took the settings
    // of the host attached then).
    void makeSheet(const NOLAPP::SNOLPathRecord record) {
        grid->setSheet(nullptr);
        sheet = std::make_unique<NOLAPP::CNOLHeadBlock>(false, NOLAPP::CNOLHeadBlock::kindMatrix, grid.get(), record,
                                                        project);
        sheet->CCmdDispatcher::activate();
        grid->setSheet(sheet.get());
        // U1 and X1 lie in the group GI, shown collapsed: opened, so that their cells can be selected. Other blocks'
        // sheets have no such group.
        if (const NOLVIEWS::CNOLGViewCell* group = view().getHeadByUID(uid("GI")))
            const_cast<NOLVIEWS::CNOLGViewCell*>(group)->Expand(false);
        grid->refresh();
    }
    // Attaches the host model to the engine, with the host's symbol conversion over the project file: ports and
    // placed parts bring their symbols into the design through it. The sheet is made again, so that its controller
    // reads the settings of the host now attached.
    void attachHostConversion() {
        env = std::make_unique<SEngineHost>();
        conversion = std::make_shared<NProjectTools::CSymbolConversion>(description, f.host);
        env->host->application().setSymbolConversion(conversion);
        // The host's settings are read as its string lists.
        NOLAPP::registerHostClass(Kestrel::Ids::kStringListProgId,
                                  [] { return std::make_shared<Kestrel::CStringList>(); });
        NOLAPP::CNOLApp::instance()->attachHost(env->face);
        makeSheet(sheet->getPathRecord());
        lt::gui::native::pumpMessages();
    }
    ~EditFixture() override {
        if (env) {
            NOLAPP::registerHostClass(Kestrel::Ids::kStringListProgId, {});
            env->host->application().setSymbolConversion(nullptr);
        }
        grid->setSheet(nullptr);
        sheet.reset();
        grid.reset();
        lt::gui::native::destroyWindow(parent);
        NOLAPP::CNOLApp::destroy();
        if (hadWorkDir)
            setenv("WDIR", savedWorkDir.c_str(), 1);
        else
            unsetenv("WDIR");
    }

    NOLVIEWS::CNOLGView& view() { return *sheet->getView(); }
    GRIDCTRL::CNOLGridAdapter& adapter() { return *sheet->getGridAdapter(); }
    GRIDCTRL::CNOLGridExecutor& executor() { return *sheet->getExecutor(); }
    GRIDCTRL::CNOLGridEditSession& session() { return *executor().getEditSession(); }
    NOLCTRL::CNOLController& controller() { return *sheet->getController(); }
    NOLDATALAYER::CNOLData& data() { return *project->getData(); }
    NGrid::KController& engine() { return grid->getEngine(); }

    NOLDATALAYER::CNOLObjectUID uid(const std::string& name) { return data().getObjectBySourceUID(f.idx[name]); }
    NOLDATALAYER::CNOLDsgnObj* object(const std::string& name) { return data().getObject(uid(name)); }
    int head(const std::string& name) {
        const NOLVIEWS::CNOLGViewCell* found = view().getHeadByUID(uid(name));
        EXPECT_NE(found, nullptr) << name;
        return found ? found->getID() : 0;
    }
    // The matrix cell of a signal and an instance, and a head's header cell.
    NGrid::SCellId cell(const std::string& signal, const std::string& instance) {
        const int s = head(signal);
        const int i = head(instance);
        return adapter().isInstancesView() ? NGrid::SCellId(s, i) : NGrid::SCellId(i, s);
    }
    // The header cell of a head of the instance axis or of the signal axis.
    NGrid::SCellId headerCell(const std::string& name, bool instance) {
        NGrid::SCellId out;
        adapter().headToCellId(out, head(name), instance);
        return out;
    }
    std::string cellText(const NGrid::SCellId& at) {
        std::string text;
        adapter().getCellText(at, text);
        return text;
    }
    unsigned columnWidth(int column) {
        unsigned width = 0;
        NGrid::askAs(engine(), 26, column, width);
        return width;
    }
    void setColumnWidth(int column, unsigned width) { engine().setProperty(26, column, width); }
    void selectCells(const std::vector<NGrid::SCellId>& cells) {
        GRIDCTRL::CNOLSelectionHandler::CellList ids;
        for (const NGrid::SCellId& c : cells)
            ids.push_back(GRIDCTRL::CNOLGridCtrl::toViewCellId(c));
        grid->getSelectionHandler()->changeSelection(0, {});
        grid->getSelectionHandler()->changeSelection(1, ids);
        grid->setCurrentCell(cells.front());
    }
    // Adds a net to TOP as the host, another client of the design.
    void hostAddsNet(const std::string& name) {
        Quarry::ContainerT<const Quarry::ISnapshot> snapshot;
        ASSERT_TRUE(f.host.GetSnapshotByName(snapshot, "main"));
        Quarry::IUIDManager records;
        snapshot->GetUIDManager(records);
        Quarry::ContainerT<const Quarry::IBlock> record;
        ASSERT_TRUE(records.GetBlock(record, f.idx["TOP"]));
        Quarry::MutableContainerT<Quarry::IBlock> top;
        ASSERT_TRUE(Quarry::LockerT<Quarry::IBlock>::Lock(record, top));
        Quarry::MutableContainerT<Quarry::INet> added;
        ASSERT_TRUE(top->AddNet(added, name, {Quarry::eNetSignal}));
        Quarry::Index index;
        added->GetIndex(index);
        f.idx[name] = index;
    }
    // Ends the open edit as the engine does when the user presses Return (accept, move on) or Escape.
    void endEdit(bool accept, bool moveOn = false) {
        engine().setProperty(124, NGrid::TVariant(), NGrid::SEditEndInfo{accept, moveOn});
    }
    void typeKey(int key, int character, const std::string& text, int modifiers = 0) {
        NGrid::SKeyEventData event;
        event.viewport = kBody;
        event.character = character;
        event.modifiers = modifiers;
        event.key = key;
        event.text = text;
        engine().setProperty(131, NGrid::TVariant(), event);
    }
    // Whether the data-busy lock is held (by this thread): another thread cannot take it.
    bool busyHeld() {
        auto& lock = data().getDataBusy();
        return !std::async(std::launch::async, [&lock] {
                    if (!lock.try_lock())
                        return false;
                    lock.unlock();
                    return true;
                }).get();
    }
    // The model the project's provider holds agrees with a fresh load of TOP from the database: what another
    // client of the design sees.
    void expectModelIsDatabase(const std::string& when) {
        SCOPED_TRACE(when);
        expectSameDesign(databaseViewOf(data()), freshLoadOf(f));
    }
    static void expectSameDesign(const ModelState& model, const ModelState& fresh) {
        // The bus contents come from the project's description, not from the records: left out.
        std::istringstream lines(differences(model, fresh));
        std::string differing;
        for (std::string line; std::getline(lines, line);)
            if (line.find(" Bus name=") == std::string::npos)
                differing += line + "\n";
        EXPECT_EQ(differing, "");
    }
    // What a second client reads of TOP equals the model. The model keeps the definitions it imported when no
    // instance on TOP uses them, a fresh load of TOP reads none of those: they are left out.
    void expectSecondClientAgrees(const std::string& when) {
        SCOPED_TRACE(when);
        ModelState model = databaseViewOf(data());
        const ModelState fresh = freshLoadOf(f);
        std::vector<std::string> unused;
        for (const auto& [key, text] : model)
            if (!fresh.count(key) && text.find("definition name=") != std::string::npos)
                unused.push_back(key);
        for (auto it = model.begin(); it != model.end();) {
            bool drop = false;
            for (const std::string& key : unused)
                drop = drop || it->first == key || it->second.find("parent=" + key + " ") != std::string::npos;
            it = drop ? model.erase(it) : std::next(it);
        }
        for (auto& [key, text] : model)
            for (const std::string& unusedKey : unused)
                for (std::size_t at; (at = text.find(unusedKey + ",")) != std::string::npos;)
                    text.erase(at, unusedKey.size() + 1);
        expectSameDesign(model, fresh);
    }
    // Selects the header cells of the named objects' heads on one axis.
    void selectNamedHeads(const std::vector<std::string>& names, bool instances) {
        GRIDCTRL::CNOLSelectionHandler::CellList ids;
        for (const std::string& name : names)
            ids.push_back(GRIDCTRL::CNOLGridCtrl::toViewCellId(headerCell(name, instances)));
        grid->getSelectionHandler()->changeSelection(0, {});
        grid->getSelectionHandler()->changeSelection(1, ids);
        grid->updateSelectionMode();
    }
    // The definition of the symbol as the model holds it once imported; null identity when the design has none.
    NOLDATALAYER::CNOLObjectUID definitionOf(const std::string& library, const std::string& name) {
        NOLDATALAYER::CNOLObjectUID out;
        data().importComponent(library, name, "", out);
        return out;
    }
    // The live instances of the definition.
    std::vector<NOLDATALAYER::CNOLObjectUID> instancesOf(const std::string& library, const std::string& name) {
        std::vector<NOLDATALAYER::CNOLObjectUID> out;
        const NOLDATALAYER::CNOLDsgnObj* def = data().getObject(definitionOf(library, name));
        if (!def)
            return out;
        NOLDATALAYER::CNOLInstancesForDef visitor(&data());
        def->acceptVoyager(&visitor);
        for (const NOLDATALAYER::CNOLDsgnSymbol* each : visitor.getInstances())
            if (each->getStateEdit() != NOLDATALAYER::CNOLDsgnObj::EDIT_DELETED)
                out.push_back(each->getUID());
        return out;
    }
    bool exists(const NOLDATALAYER::CNOLObjectUID& id) {
        const NOLDATALAYER::CNOLDsgnObj* found = data().getObject(id);
        return found && found->getStateEdit() != NOLDATALAYER::CNOLDsgnObj::EDIT_DELETED;
    }

    TempDir workDir;
    std::shared_ptr<const NProjectTools::CProjectDescription> description;
    std::unique_ptr<SkR::CInterfaceRegistration> projectData;
    bool hadWorkDir = false;
    std::string savedWorkDir;
    LoadFixture f;
    NOLAPP::CNOLProject* project = nullptr;
    HWND parent = nullptr;
    std::unique_ptr<GRIDCTRL::CNOLGridCtrl> grid;
    std::unique_ptr<NOLAPP::CNOLHeadBlock> sheet;
    // The host attached by attachHostConversion.
    std::unique_ptr<SEngineHost> env;
    std::shared_ptr<NProjectTools::CSymbolConversion> conversion;
};

} // namespace NOL::TEST
