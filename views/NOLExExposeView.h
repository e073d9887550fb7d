#pragma once

#include "datastore/NOLData.h"
#include "model/NOLObjectUID.h"
#include "views/NOLExExposeItems.h"
#include "views/NOLViewBase.h"

#include <string>
#include <vector>

namespace NOL::NOLVIEWS {

// The view behind the dialog that adds nets with ports to a block component: items for the pins of the primary
// component (as found, and with the user's choices), one group per auxiliary symbol of the same block, and the
// operations of the dialog (shared pins, matching by name, numbering net names, rebuilding buses). It reads the
// design and never changes it. The view owns its items and deletes them when it goes.
class CNOLExExposeView : public CNOLViewBase {
public:
    CNOLExExposeView(const NOLDATALAYER::CNOLData* data, NOLDATALAYER::CNOLObjectUID primary,
                     const std::vector<NOLDATALAYER::CNOLObjectUID>& auxiliary);
    CNOLExExposeView(const CNOLExExposeView&) = delete;
    CNOLExExposeView& operator=(const CNOLExExposeView&) = delete;
    ~CNOLExExposeView() override;

    // Builds the primary group, the power-supply and global net lists, then the auxiliary groups through the base
    // build. False, with nothing built, when the primary UID names no component placed in a block; false, with
    // the auxiliary groups not built yet, while the provider holds changes not refreshed. A later call builds
    // what is missing only.
    bool createView() override;

    // The primary group's ID; 0 before it is built.
    void getPrimary(int& out) const;
    void getAuxFrozen(ExposeIDIters& out) const;
    void getAuxDynamic(ExposeIDIters& out) const;
    // The pin items of the primary component, in the component's order.
    void getPins(ExposeIDIters& out) const;
    // Null for an ID that no item of the view has.
    CNOLViewItem* getItem(const int& id);
    const CNOLViewItem* getItem(const int& id) const;
    // A new planned FUB pin (direction Input, no match) of the view, in no group yet.
    void createAuxDynamicItem(int& out);

    // Shows only the primary and frozen pins of equal names, and marks the primary items whose frozen namesake has
    // another direction; nothing without a frozen group.
    void showSharedPins();
    // Shows only the primary and frozen pins without a namesake on the other side; nothing without a frozen group.
    void showNoSharedPins();
    void showAllPins();
    // Matches each selected pin of the frozen group to the selected primary pin of the same name.
    void matchPinsByNamesWithFrozen(const int& groupID);
    // Numbers the net names from the first item's trailing number (D007: D7, D8, D9); without a trailing number
    // all get the first item's net name. A number that would pass the int range leaves the names as they are.
    void autoFillNetName(const std::vector<CNOLExExposedPrimaryItem*>& items);

    // Also forgets the bus names.
    void setReconstructAllBuses(bool all);
    bool isReconstructAllBuses() const;
    // Clears the all flag; true.
    bool setReconstructBusesNames(const std::string& names);
    // Rewrites the numbered net names of the chosen buses (DATA3: DATA[3]) and their port names, and appends one
    // "PREFIX[low:high] " per bus of more than one index to text. A prefix is chosen when it occurs anywhere in the
    // bus names. The text is the controller's bus command: its format must not change.
    void getReconstructBusesCmd(std::string& text);

    void setShowDirections(bool show);
    bool isShowDirections() const;
    void getPowerSupplyNets(std::vector<std::string>& out) const;
    void getGlobalPinSymbols(std::vector<NOLDATALAYER::GlobalNet2SymbolDef>& out) const;

protected:
    void AfterRefresh(const UIDSet& affected, bool first) override;
    // The group of an auxiliary object; null for anything else.
    CNOLViewItem* createItem(const NOLDATALAYER::CNOLDsgnObj* object) override;
    void modifyItem(const NOLDATALAYER::CNOLDsgnObj* object) override;
    void deleteItem(const NOLDATALAYER::CNOLDsgnObj* object) override;
    bool isViewElement(const NOLDATALAYER::CNOLDsgnObj* object) override;

private:
    class Impl;
    Impl* m_impl;
};

} // namespace NOL::NOLVIEWS
