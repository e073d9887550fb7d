#pragma once

// The engine's project over a design file the host holds open, and a document of TOP in a framework view under a
// headless window: what the benchmarks that go through the engine's entry points and its grid measure on.

// The data layer before the window system's headers, whose SEVERITY_ERROR macro its error header would meet.
#include "datastore/NOLData.h"

#include "app/NOLApp.h"
#include "app/NOLCommands.h"
#include "app/NOLDocument.h"
#include "app/NOLEntry.h"
#include "app/NOLHeadBlock.h"
#include "app/NOLProject.h"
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
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace NOLBENCH {

class CEngineDocument {
public:
    // The host's settings live in settingsDir.
    CEngineDocument(const std::string& file, const std::string& name, const std::string& settingsDir)
        : m_hostObject(std::make_shared<Kestrel::CHostObject>(settingsDir)) {
        Quarry::ProjectData project;
        project.application = "bench host";
        project.location = file;
        if (!m_host.OpenQRY(project).IsOk())
            throw std::runtime_error("OpenQRY failed");
        nol_create_instance(m_hostObject.get());
        NOL::NOLAPP::CNOLCmdOpenProject open;
        open.param1 = "Board";
        open.param3 = name;
        open.param5 = "main";
        NOL::NOLAPP::CNOLApp::instance()->execute(open);
        NOL::NOLAPP::CNOLProject* opened = NOL::NOLAPP::CNOLApp::instance()->getProject();
        if (!opened || !opened->isOpen())
            throw std::runtime_error("the engine cannot open " + name);
        Quarry::Index top;
        NOL::NOLDATALAYER::CNOLObjectUID topUID;
        if (!opened->getData()->openBlock("TOP", top, topUID))
            throw std::runtime_error("no TOP in " + name);
        lt::gui::CApplication::getApplication()->initialize();
        m_window = lt::gui::native::createWindow("STATIC", WS_POPUP, nullptr, 0);
        lt::gui::native::moveWindow(m_window, 0, 0, 1000, 700);
        m_view.Attach(m_window);
        m_document = nol_create_doc_instance(&m_view, {}, top, "TOP", false);
        if (!m_document)
            throw std::runtime_error("no document of TOP in " + name);
    }
    ~CEngineDocument() {
        if (m_document)
            nol_destroy_doc_instance(m_document);
        NOL::NOLAPP::CNOLApp::destroy();
        m_view.Detach();
        if (m_window)
            lt::gui::native::destroyWindow(m_window);
        m_host.CloseQRY();
    }
    CEngineDocument(const CEngineDocument&) = delete;
    CEngineDocument& operator=(const CEngineDocument&) = delete;

    NOL::NOLAPP::CNOLHeadBlock& sheet() const {
        return *static_cast<NOL::NOLAPP::CNOLEditDocument*>(m_document)->getHeadBlock();
    }

    // Selects the header cells of the first instance heads of the matrix (at most `most`), depth first: the
    // instances may lie under the top block's head or a group's. Answers how many.
    std::size_t selectInstances(std::size_t most) const {
        NOL::NOLVIEWS::CNOLGView& view = *sheet().getView();
        NOL::GRIDCTRL::CNOLGridAdapter& adapter = *sheet().getGridAdapter();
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
        NOL::GRIDCTRL::CNOLGridCtrl& grid = *sheet().getGridCtrl();
        grid.getSelectionHandler()->changeSelection(0, {});
        grid.getSelectionHandler()->changeSelection(1, elements);
        grid.updateSelectionMode();
        return elements.size();
    }

private:
    Quarry::QRYPI m_host;
    // The host application the engine is bound to.
    std::shared_ptr<Kestrel::CHostObject> m_hostObject;
    HWND m_window = nullptr;
    CView m_view;
    IDocInstance* m_document = nullptr;
};

} // namespace NOLBENCH
