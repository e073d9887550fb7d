// The view (and with it the data layer) before the window system's headers, whose SEVERITY_ERROR macro its error
// header would meet.
#include "views/NOLExExposeView.h"

#include "grid/NOLExtExposeData.h"

#include "app/NOLApp.h"
#include "app/NOLBoundary.h"
#include "app/NOLHostCall.h"
#include "app/NOLProject.h"
#include "datastore/NOLData.h"
#include "views/NOLExExposeItems.h"

namespace NOL::GRIDCTRL {

namespace DL = NOLDATALAYER;
using DL::CNOLObjectUID;
using NOLVIEWS::CNOLExExposedAuxFrozenItem;
using NOLVIEWS::CNOLExExposedPrimaryItem;
using NOLVIEWS::CNOLExExposePin;
using NOLVIEWS::CNOLExExposeView;
using NOLVIEWS::CNOLViewItem;

namespace {

// Only a primary group or an auxiliary frozen group yields item IDs. Any other item, including a
// null group, leaves out untouched. IDs the view cannot resolve are skipped, so out may hold fewer
// items than the group has IDs. Items are appended, and out is never cleared here.
void collectGroupItems(std::vector<CNOLViewItem*>& out, const CNOLViewItem* group, CNOLExExposeView& view) {
    NOLVIEWS::ExposeIDIters ids;
    if (const auto* primary = dynamic_cast<const NOLVIEWS::CNOLExExposedPrimary*>(group))
        primary->getItems(ids);
    else if (const auto* frozen = dynamic_cast<const NOLVIEWS::CNOLExExposedAuxFrozen*>(group))
        frozen->getItems(ids);
    else
        return;
    for (auto it = ids.first; it != ids.last; ++it)
        if (CNOLViewItem* item = view.getItem(*it))
            out.push_back(item);
}

// Whether the host can bring the symbol into the design; a host that cannot be asked answers no.
bool hostChecksSymbol(const std::string& symbol) {
    // The lambda answers false on its own when no application instance or host exists. The host's
    // reply is converted to a bool before it is read.
    return NOLAPP::guarded("symbol check", false, [&] {
        const Automation::ObjectPtr host =
            NOLAPP::CNOLApp::exists() ? NOLAPP::CNOLApp::instance()->getHostApplication() : nullptr;
        if (!host)
            return false;
        const Automation::Value answer =
            NOLAPP::hostCall(*host, "CheckSymbol", Automation::InvokeKind::Method, {Automation::Value(symbol)});
        return NOLAPP::hostConverted(answer, Automation::Value::Kind::Bool).asBool();
    });
}

// The library that imported symbols go into is the project's fourth parameter; with no application
// or no project it is the empty string.
std::string importLibrary() {
    const NOLAPP::CNOLProject* project =
        NOLAPP::CNOLApp::exists() ? NOLAPP::CNOLApp::instance()->getProject() : nullptr;
    return project ? project->getProjectParam4() : std::string();
}

} // namespace

CExtExposeData::CExtExposeData(CNOLExExposeView* view) : m_view(view) {}

void CExtExposeData::collectPrimaryItems(std::vector<CNOLViewItem*>& out, int primaryGroup, CNOLExExposeView& view) {
    collectGroupItems(out, view.getItem(primaryGroup), view);
}

void CExtExposeData::collectAuxFrozenItems(std::vector<CNOLViewItem*>& out, int frozenGroup, CNOLExExposeView& view) {
    collectGroupItems(out, view.getItem(frozenGroup), view);
}

bool CExtExposeData::prepareView() {
    if (!m_view)
        return false;
    // A view that reports no primary group leaves this at 0, and 0 is taken as none.
    int primary = 0;
    m_view->getPrimary(primary);
    if (primary == 0 || !m_view->getItem(primary))
        return false;
    // The bus command is kept for the exposure call in apply, whatever the items turn out to be.
    m_view->getReconstructBusesCmd(m_busCommand);

    std::vector<CNOLViewItem*> items;
    collectPrimaryItems(items, primary, *m_view);
    for (CNOLViewItem* item : items) {
        const auto* row = dynamic_cast<const CNOLExExposedPrimaryItem*>(item);
        if (!row || !row->isVisible())
            continue;
        NOLCTRL::SNOLExExPrimaryPin record;
        int pinId = 0;
        row->getPinID(pinId);
        // The current net name is filled only when the pin ID resolves to an expose pin that has a
        // net; otherwise the record keeps its default.
        if (const auto* pin = dynamic_cast<const CNOLExExposePin*>(m_view->getItem(pinId)); pin && pin->hasNet())
            pin->getNetName(record.currentNetName);
        row->getNetName(record.netName);
        row->getPortName(record.portName);
        NOLVIEWS::SGlobalPinSymbol symbol;
        row->getGlobalPinSymbol(symbol);
        if (symbol.m_found)
            record.globalSymbol = {true, symbol.m_partition, symbol.m_symbol, symbol.m_definition};
        // The order is the number of records kept so far, so a row without a net name uses no
        // number. For rows A (net), B (no net) and C (net), A gets 0 and C gets 1. Emplace keeps
        // the first record for a repeated UID.
        record.order = static_cast<int>(m_primaryPins.size());
        if (!record.netName.empty())
            m_primaryPins.emplace(row->getDsgnObjUID(), record);
    }
    // Deselecting every item first means only the visible ones stay selected, whatever the
    // selection was before.
    for (CNOLViewItem* item : items) {
        item->Deselect();
        if (item->isVisible())
            item->Select();
    }

    NOLVIEWS::ExposeIDIters groups;
    m_view->getAuxFrozen(groups);
    const std::vector<int> frozenGroups(groups.first, groups.last);
    // Every frozen item of every group is selected before any name matching runs in the second
    // pass.
    for (const int group : frozenGroups) {
        std::vector<CNOLViewItem*> frozen;
        collectAuxFrozenItems(frozen, group, *m_view);
        for (CNOLViewItem* item : frozen)
            item->Select();
    }
    for (const int group : frozenGroups) {
        // Matching runs for this group before its matched item IDs are read below, so the IDs
        // reflect it.
        m_view->matchPinsByNamesWithFrozen(group);
        std::vector<CNOLViewItem*> frozen;
        collectAuxFrozenItems(frozen, group, *m_view);
        for (const CNOLViewItem* item : frozen) {
            const auto* pin = dynamic_cast<const CNOLExExposedAuxFrozenItem*>(item);
            int matched = 0;
            if (pin)
                pin->getMatchedItemID(matched);
            const CNOLViewItem* primaryPin = matched != 0 ? m_view->getItem(matched) : nullptr;
            // Items that are not frozen pins, that are filtered, or whose match is 0 or unresolved
            // add nothing.
            if (!pin || pin->isFiltered() || !primaryPin)
                continue;
            // Keyed by the matched primary pin's UID; several frozen pins matched to one primary
            // pin are appended in group order.
            m_frozenMatches[primaryPin->getDsgnObjUID()].push_back(pin->getDsgnObjUID());
        }
    }
    return true;
}

bool CExtExposeData::apply(NOLCTRL::CNOLController* controller, DL::CNOLData* data) {
    // With nothing recorded the run counts as done, even when the controller is null.
    if (m_primaryPins.empty())
        return true;
    if (!controller)
        return false;
    const std::string library = importLibrary();
    // The imports and the exposure run inside one controller operation, and the lambda's result is
    // what apply returns.
    return controller->runAsOne([&] {
        for (auto& [uid, record] : m_primaryPins) {
            NOLCTRL::SGlobalPinSymbol& symbol = record.globalSymbol;
            // A failed import is the controller's to report; the exposure is made all the same.
            if (symbol.found && !symbol.definition.isNull() && hostChecksSymbol(symbol.name))
                controller->importComponent(symbol.library, symbol.name, library, symbol.definition);
        }
        // This request lives to the end of the lambda, so it spans the exposure call but not the
        // imports before it.
        const DL::CNOLDataBusyRequest busy(data, busyExpose);
        return controller->exposeExComponentsPins(m_primaryPins, m_frozenMatches, m_dynamicPins, m_busCommand);
    });
}

} // namespace NOL::GRIDCTRL
