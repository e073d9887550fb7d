#pragma once

// A design open as the host opens it: the design file in the host, the engine bound to a host application and its
// project opened over the design, and a document of TOP in a framework view of a popup window. For the benchmarks
// that measure through the engine's documents; the engine holds one project at a time, so one fixture at a time.

// The data layer before the window system's headers, whose SEVERITY_ERROR macro its error header would meet.
#include "datastore/NOLData.h"

#include "app/NOLApp.h"
#include "app/NOLCommands.h"
#include "app/NOLDocument.h"
#include "app/NOLEntry.h"
#include "app/NOLHeadBlock.h"
#include "app/NOLProject.h"
#include "bench/support/DesignFixture.h"
#include "grid/NOLGridAdapter.h"
#include "grid/NOLGridCtrl.h"
#include "grid/NOLSelectionHandler.h"
#include "gui/Application.h"
#include "gui/NativeWindow.h"
#include "model/NOLTypePredicates.h"
#include "platform/hostapp/HostApplication.h"
#include "platform/mfc/Wnd.h"
#include "platform/quarry/Quarry.h"
#include "views/NOLGView.h"
#include "views/NOLGViewCell.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace NOLBENCH {

class CDocumentFixture {
public:
    // Opens the file's design `name` (snapshot "main") and a document of TOP in a window of that size; the host
    // application keeps its settings in `settings`.
    CDocumentFixture(const std::string& file, const std::string& name, const std::filesystem::path& settings, int width,
                     int height)
        : m_hostObject(std::make_shared<Kestrel::CHostObject>(settings.string())) {
        namespace native = lt::gui::native;
        using NOL::NOLAPP::CNOLApp;
        Quarry::ProjectData project;
        project.application = "bench host";
        project.location = file;
        check(m_host.OpenQRY(project), "OpenQRY");
        nol_create_instance(m_hostObject.get());
        NOL::NOLAPP::CNOLCmdOpenProject open;
        open.param1 = "Board";
        open.param3 = name;
        open.param5 = "main";
        CNOLApp::instance()->execute(open);
        NOL::NOLAPP::CNOLProject* opened = CNOLApp::instance()->getProject();
        if (!opened || !opened->isOpen())
            throw std::runtime_error("the engine cannot open " + name);
        Quarry::Index top;
        NOL::NOLDATALAYER::CNOLObjectUID topUID;
        if (!opened->getData()->openBlock("TOP", top, topUID))
            throw std::runtime_error("no TOP in " + name);
        lt::gui::CApplication::getApplication()->initialize();
        m_window = native::createWindow("STATIC", WS_POPUP, nullptr, 0);
        native::moveWindow(m_window, 0, 0, width, height);
        m_view.Attach(m_window);
        m_document = nol_create_doc_instance(&m_view, {}, top, "TOP", false);
        if (!m_document)
            throw std::runtime_error("no document of TOP in " + name);
        m_sheet = static_cast<NOL::NOLAPP::CNOLEditDocument*>(m_document)->getHeadBlock();
    }
    ~CDocumentFixture() {
        if (m_document)
            nol_destroy_doc_instance(m_document);
        NOL::NOLAPP::CNOLApp::destroy();
        m_view.Detach();
        if (m_window)
            lt::gui::native::destroyWindow(m_window);
        m_host.CloseQRY();
    }
    CDocumentFixture(const CDocumentFixture&) = delete;
    CDocumentFixture& operator=(const CDocumentFixture&) = delete;

    // The window shown and its messages delivered, the first paint among them.
    void show() {
        lt::gui::native::showWindow(m_window, true);
        lt::gui::native::pumpMessages();
    }

    // The document's sheet: its grid, view, controller and executor.
    NOL::NOLAPP::CNOLHeadBlock& sheet() const { return *m_sheet; }
    NOL::NOLDATALAYER::CNOLData& data() const { return *NOL::NOLAPP::CNOLApp::instance()->getProject()->getData(); }

private:
    static void check(const Quarry::Result& result, const char* what) {
        if (!result.IsOk())
            throw std::runtime_error(std::string(what) + " failed");
    }

    Quarry::QRYPI m_host;
    // The host application the engine is bound to.
    std::shared_ptr<Kestrel::CHostObject> m_hostObject;
    HWND m_window = nullptr;
    CView m_view;
    IDocInstance* m_document = nullptr;
    NOL::NOLAPP::CNOLHeadBlock* m_sheet = nullptr;
};

// Selects the header cells of the first instance heads of the sheet's matrix (at most `most`), depth first: the
// instances may lie under the top block's head or a group's. Answers how many.
inline std::size_t selectInstances(NOL::NOLAPP::CNOLHeadBlock& sheet, std::size_t most) {
    NOL::NOLVIEWS::CNOLGView& view = *sheet.getView();
    NOL::GRIDCTRL::CNOLGridAdapter& adapter = *sheet.getGridAdapter();
    NOL::NOLVIEWS::CNOLGView::HeadIters heads;
    if (adapter.isInstancesView())
        view.getHeadsCol(heads);
    else
        view.getHeadsRow(heads);
    NOL::GRIDCTRL::CNOLSelectionHandler::CellList elements;
    const NOL::NOLDATALAYER::CNOLData& data = *view.getDataProvider();
    std::vector<const NOL::NOLVIEWS::CNOLGViewCell*> pending(heads.current, heads.last);
    std::reverse(pending.begin(), pending.end());
    while (!pending.empty() && elements.size() < most) {
        const NOL::NOLVIEWS::CNOLGViewCell* head = pending.back();
        pending.pop_back();
        for (unsigned i = head->getNumChilds(); i > 0; --i)
            pending.push_back(head->getChild(i - 1));
        const NOL::NOLDATALAYER::CNOLDsgnObj* object = data.getObject(head->getDsgnObjUID());
        if (!object || !NOL::NOLDATALAYER::CNOLIsInstance(object))
            continue;
        NGrid::SCellId cell;
        adapter.headToCellId(cell, head->getID(), true);
        elements.push_back(NOL::GRIDCTRL::CNOLGridCtrl::toViewCellId(cell));
    }
    NOL::GRIDCTRL::CNOLGridCtrl& grid = *sheet.getGridCtrl();
    grid.getSelectionHandler()->changeSelection(0, {});
    grid.getSelectionHandler()->changeSelection(1, elements);
    grid.updateSelectionMode();
    return elements.size();
}

// One of the two designs a document benchmark measures: its file and its design name.
struct SBenchDesign {
    std::string file;
    std::string name;
};

// The run of a document benchmark: the work directory `dir` made the engine's WDIR, the generated design written into
// it as "<name>-large" and, `smaller` times smaller, as "<name>-small", then `measure`, which prints its summary and
// answers whether every limited ratio kept its limit. Answers the exit status, 1 when the run threw or a ratio is over
// its limit; the work directory is removed.
inline int runDocumentBench(const std::filesystem::path& dir, const std::string& name, int smaller,
                            const std::function<bool(const SBenchDesign& large, const SBenchDesign& small)>& measure) {
    int status = 0;
    setenv("WDIR", dir.string().c_str(), 1);
    try {
        const SBenchDesign large{(dir / "large.qdb").string(), name + "-large"};
        const SBenchDesign small{(dir / "small.qdb").string(), name + "-small"};
        const DesignShape shape;
        writeGeneratedDesign(large.file, large.name, "[7:0]", shape);
        writeGeneratedDesign(small.file, small.name, "[7:0]", shape.scaled(smaller));
        if (!measure(large, small))
            status = 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "benchmark failed: %s\n", e.what());
        status = 1;
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return status;
}

} // namespace NOLBENCH
