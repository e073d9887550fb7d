#pragma once

// What the "Add nets with ports" dialog does, apart from its window: the direction entries it offers, its filters and
// the sort of the rows, Generate nets, the global and power-supply net commands of the table's context menu and
// what OK leaves behind. The Windows dialog (NOLDialogExExpose.h) feeds it its controls' states; the table calls it
// back when its sort order changes. Everything is written into the expose-pins view's items; the design is not
// touched.

#include "app/NOLExport.h"
#include "platform/WinTypes.h"
#include "platform/host/HelpBridge.h"

#include <string>
#include <vector>

namespace NOL::NOLVIEWS {
class CNOLExExposeView;
class CNOLExExposedPrimaryItem;
} // namespace NOL::NOLVIEWS

namespace NOL::NOLAPP {

class CNOLTableExpose;

class NOL_ENGINE_API CNOLExposeDialogLogic : public SkR::HelpProviderInterface {
public:
    explicit CNOLExposeDialogLogic(NOLVIEWS::CNOLExExposeView* view);
    ~CNOLExposeDialogLogic() override;
    CNOLExposeDialogLogic(const CNOLExposeDialogLogic&) = delete;
    CNOLExposeDialogLogic& operator=(const CNOLExposeDialogLogic&) = delete;

    NOLVIEWS::CNOLExExposeView* getView() const { return m_view; }
    // The table the filters, the sort and the commands refresh; null for none.
    void setTable(CNOLTableExpose* table) { m_table = table; }
    CNOLTableExpose* getTable() const { return m_table; }

    // The direction filter's entries: the empty one, then the short names of the pin directions in their order.
    static std::vector<std::string> directionEntries();
    // Once the table is there: the shared pins shown, then the filters applied.
    void open();

    // The check box "Exclude already connected" (ticked at first) and the two filter texts, as the controls hold
    // them; none applies the filters by itself.
    void setExcludeConnected(bool exclude) { m_excludeConnected = exclude; }
    bool isExcludeConnected() const { return m_excludeConnected; }
    void setDirectionFilter(const std::string& text) { m_directionFilter = text; }
    const std::string& getDirectionFilter() const { return m_directionFilter; }
    void setNameFilter(const std::string& text) { m_nameFilter = text; }
    const std::string& getNameFilter() const { return m_nameFilter; }

    // Sorts the rows by the table's sort column and order (stable; ascending only for the order value 1, so the
    // rows open by net name descending), marks the items the filters hide and refreshes the table. A direction text
    // that names no direction switches that filter off.
    void applyFilters();
    // Numbers the net names of the visible selected rows from the first one's; nothing without such a row.
    void generateNets();
    // A command of the table's context menu: the global net (or, after them, the power-supply net) of that place
    // given to the visible selected rows whose pins have no net, a global net's symbol recorded on them. False for
    // an id that names neither.
    bool onNetCommand(UINT id);
    // What OK does before the dialog ends: both filter texts emptied (the controls keep showing them), the
    // filters applied, the rows sorted by net name with the ascending flag off.
    void onOK();

    // "sketchor_ref", "SK_EDIT_ADVANCED_CONNECT".
    bool getHelpTopic(std::string& book, std::string& topic) const override;
    // Opens the topic through the online help when the dialog offers one.
    void help() const;

private:
    std::vector<NOLVIEWS::CNOLExExposedPrimaryItem*> primaryItems() const;
    std::vector<NOLVIEWS::CNOLExExposedPrimaryItem*> visibleSelected() const;
    void sortRows(int column, bool ascending);
    void refreshTable();

    NOLVIEWS::CNOLExExposeView* m_view;
    CNOLTableExpose* m_table = nullptr;
    bool m_excludeConnected = true;
    std::string m_directionFilter;
    std::string m_nameFilter;
};

} // namespace NOL::NOLAPP
