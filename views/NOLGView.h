#pragma once

#include "model/NOLDsgnObj.h"
#include "model/NOLDsgnObjVoyager.h"
#include "model/NOLObjectUID.h"
#include "platform/quarry/Quarry.h"
#include "views/NOLGViewCellCache.h"
#include "views/NOLViewBase.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace NOL::NOLSettings {
class CNOLSettingsProvider;
}

namespace NOL::NOLDATALAYER {
class CNOLDsgnBlock;
class CNOLDsgnBus;
class CNOLDsgnCollObj;
class CNOLDsgnFub;
class CNOLDsgnNet;
class CNOLDsgnPort;
class CNOLDsgnSrcObj;
} // namespace NOL::NOLDATALAYER

namespace NOL::NOLVIEWS {

class CCellSortType;
class CNOLGView;
class CNOLGViewCell;
class CNOLGViewCellID;
class CNOLGViewDeserializator;
class CNOLGViewFilter;
class CNOLGViewSerializator;
class CNOLViewItem;
template <class T>
class CNOLViewFilter;
class CNOLGridCellForObject;
class CNOLGViewSettings;
class CNOLGViewColorsProvider;
class CSortValues;

// Told by the matrix at the end of every refresh; the grid control implements it.
class CNOLViewObserver {
public:
    virtual void onViewRefreshed(CNOLGView* view) = 0;

protected:
    CNOLViewObserver() = default;
    ~CNOLViewObserver() = default;
};

// The base of the head-name builders: a visitor that leaves the display name of the visited object in its name
// field. Kinds it does not answer leave the previous name.
class CConstructHeadName : public NOLDATALAYER::CNOLDsgnObjVoyagerConst {
public:
    explicit CConstructHeadName(const CNOLGViewSettings* settings) : m_settings(settings) {}
    CConstructHeadName(const CConstructHeadName&) = delete;
    CConstructHeadName& operator=(const CConstructHeadName&) = delete;
    virtual ~CConstructHeadName() = default;

    const std::string& getBuiltName() const { return m_name; }
    // Ignored while the flag is fixed.
    void setUsePath(bool usePath) {
        if (!m_usePathFixed)
            m_usePath = usePath;
    }
    bool isUsePath() const { return m_usePath; }
    void setUsePathFixed(bool fixed) { m_usePathFixed = fixed; }
    void setViewType(int viewType) { m_viewType = viewType; }
    int getViewType() const { return m_viewType; }
    void setPath(const Quarry::ListT<Quarry::Index>& path) { m_path = path; }

protected:
    std::string m_name;
    const CNOLGViewSettings* m_settings;
    bool m_usePath = false;
    bool m_usePathFixed = false;
    int m_viewType = 1;
    Quarry::ListT<Quarry::Index> m_path;
};

// The model of the connectivity matrix of one block: signal heads (nets, buses, diff pairs, global-net
// collections, groups of them) on one axis, instance heads (the block, its instances and their pins, ports) on the
// other, each axis an ordered forest of head cells. The data provider drives it through Refresh.
//
// Threads: the provider calls Refresh on its notification thread under its data-busy lock, and on the user-interface
// thread. The view has no lock of its own: every other caller, whatever it reads or changes of the view, holds the
// provider's data-busy lock (CNOLDataBusyGuard) meanwhile.
class CNOLGView : public CNOLViewBase {
public:
    enum enumViewType { SIGNALS_IN_COLUMNS = 0, INSTANCES_IN_COLUMNS = 1 };
    enum enumHeadType { HEAD_NONE = 0, HEAD_SIGNAL = 1, HEAD_INSTANCE = 2 };

    using HeadList = std::vector<CNOLGViewCell*>;
    using HeadIters = ContainerItersT<HeadList::const_iterator, HeadList>;
    using HeadMap = std::map<int, CNOLGViewCell*>;
    using HeadMapIters = ContainerItersT<HeadMap::const_iterator, HeadMap>;
    using ObjectSet = std::set<const NOLDATALAYER::CNOLDsgnObj*>;

    // recheck: every test whether an object lies under the top block makes the provider forget its remembered
    // answer first.
    CNOLGView(const NOLDATALAYER::CNOLData* data, NOLSettings::CNOLSettingsProvider* settings,
              const NOLDATALAYER::CNOLObjectUID& topBlock, const Quarry::ListT<Quarry::Index>& topPath, bool recheck);
    // A copy shows the heads of the objects the source shows, freshly built, with smaller cell caches; no head
    // filters, value sorters, observer or top path.
    CNOLGView(const CNOLGView& other);
    CNOLGView& operator=(const CNOLGView&) = delete;
    ~CNOLGView() override;

    void setReadOnly(bool readOnly);
    NOLDATALAYER::CNOLObjectUID getTopBlockUID() const;

    const CNOLGViewCell* getHeadId(const int& id) const;
    void getHeadsCol(HeadIters& out) const;
    void getHeadsRow(HeadIters& out) const;
    // Null when the position is not below the axis's length.
    const CNOLGViewCell* getHeadColAt(const unsigned& position) const;
    const CNOLGViewCell* getHeadRowAt(const unsigned& position) const;
    const CNOLGViewCell* getHeadColId(const int& id, bool validate) const;
    const CNOLGViewCell* getHeadRowId(const int& id, bool validate) const;
    // The object's head with the lowest ID; null when it has none.
    const CNOLGViewCell* getHeadByUID(const NOLDATALAYER::CNOLObjectUID& uid) const;
    // Always false; the list is not touched.
    bool getHeadByUIDPath(const NOLDATALAYER::SrcUIDPath& path, const std::vector<int>& ids) const;
    virtual void getTypeHead(const NOLDATALAYER::CNOLObjectUID& uid, enumHeadType& type) const;
    unsigned getNumCol() const;
    unsigned getNumRow() const;

    void setViewSignals();
    void setViewInstances();
    enumViewType getCurrView() const;

    // A placeholder head in which the user types a new object's name; false while one exists.
    bool createEmptyHead(const std::string& name, const int& orderHead, const int& parentHead, enumHeadType type);
    // Detaches, unregisters and deletes the empty head.
    void endEmptyHead();
    int getEmptyHead() const;
    int getFilterHead() const;
    void setActivityPlace(const int& id);
    void assignObserver(CNOLViewObserver* observer);
    CNOLGViewSettings& getSettings();
    bool isAutoFit() const;
    unsigned getHighlightCellColor() const;
    virtual void onApplySettings();

    void Refresh() override;
    bool createView() override;
    // The IDs of the heads registered since the start of the last refresh, ascending.
    const std::vector<int>& getRecentlyCreatedItems() const;

    // The UIDs of the instance heads, outermost first, under which the head's block hangs.
    virtual void getUIDsPathForComponent(const CNOLGViewCell* head,
                                         std::vector<NOLDATALAYER::CNOLObjectUID>& out) const;
    virtual void getUIDsPathForSignal(const CNOLGViewCell* head, std::vector<NOLDATALAYER::CNOLObjectUID>& out) const;
    // The object's first head by ID whose component path is the given one, copied into the cell (its ID too);
    // false, and the cell untouched, when none is.
    bool getComponentFromUIDsPath(CNOLGViewCell& cell, const std::vector<NOLDATALAYER::CNOLObjectUID>& path,
                                  const NOLDATALAYER::CNOLObjectUID& uid) const;

    // The layout: every head that shows an object goes to the writer in ascending ID order, with its component
    // path; false when the writer asked to stop. The reader takes a stored layout back: it finds each stored head by
    // its object (or name) and component path and gives it the stored order, expand child type, width and height,
    // and hides or expands it; it never shows or collapses a head. Changed orders take effect at the next refresh.
    bool Serialize(CNOLGViewSerializator& writer) const;
    CNOLGViewDeserializator& getDeserializator();

    // Ownership of the sorter passes to the view; one replaces an earlier one of the same pair.
    void setSortCellType(std::uint8_t instanceType, std::uint8_t signalType, CSortValues* sorter);
    const CSortValues* getSortCellType(std::uint8_t instanceType, std::uint8_t signalType) const;

    // The matrix cell where the two heads meet: its shown text is value 0, its choices follow. Built on demand from
    // the heads' objects and kept in the cell cache until a change of the view or of the objects drops it. Pass a
    // cell that is not valid (Init not called): a pair that builds nothing leaves it so. The empty head leaves the
    // cell untouched; the filter head gives its own look.
    void getCellAt(const int& column, const int& row, CNOLGViewCell& cell) const;
    // The matrix cell as the cell cache holds it, read in place without a copy: what getCellAt would give. Null when
    // the cache holds none for the pair, or when the pair meets the empty or the filter head, whose cells getCellAt
    // makes itself. Valid until the view or its cell cache changes.
    const CNOLGViewCell* getCachedCellAt(const int& column, const int& row) const;
    // The cells the view dropped from its cell cache since the last call, as they were (see
    // CNOLGViewCellCache::takeDisplaced): false when any cell may have changed.
    bool takeDroppedCells(std::vector<CNOLGViewCellCache::SDisplaced>& out);
    // The IDs of the heads whose look a refresh may have changed since the last call: the heads whose cells the
    // refreshes evicted (around every changed object) and a head that lost its sort mark. False when they are too
    // many to tell: then any head may have changed. A refresh that cleared the cell cache notes no head;
    // takeDroppedCells tells that one.
    bool takeTouchedHeads(std::vector<int>& out);
    // The shown text of the cell; text unchanged when the pair gives no valid cell.
    void getValueCellAt(const int& column, const int& row, std::string& text) const;
    // Sorts the cell's values by the sorter registered for the pair of the heads' object kinds, if any.
    void sortCell(const int& first, const int& second, CNOLGViewCell& cell) const;

    // Expansion and visibility (NOLGViewVisibility.cpp). Each expands or collapses every head of the axis, or the
    // selected ones only; heads that cannot expand stay as they are.
    void expandInstances(bool selectedOnly, bool withChildren);
    void expandSignals(bool selectedOnly, bool withChildren);
    void collapseInstances(bool selectedOnly, bool withChildren);
    void collapseSignals(bool selectedOnly, bool withChildren);
    // Expands what hides the head (for a net or bus, its block's head first); whether anything was expanded.
    bool expandNecessaryNodes(const int& id);
    void setShowAll();
    // Validates every top-level row, then adds the filter head to the rows while no row is visible, and removes it
    // once one is.
    void checkRowsForFilterRow();
    // The top-level rows for a walk over them that reads each as it stands, validated once: checkRowsForFilterRow,
    // then the filter head validated, which that check may have added after validating the rows. The list holds
    // while nothing changes the design or the heads; any other reader takes getHeadRowAt.
    const HeadList& checkedHeadsRow();

    // Head filters act on rows, kept by their coordinates: (column, 0) tests the cells of the column, (0, 0) the
    // row heads. A filter answers true for a row it filters out. Filters stay across refreshes.
    void prepareFilterAt(const CNOLGViewCellID& coords);
    // Keeps a copy of the filter.
    void setFilter(const CNOLGViewFilter& filter);
    void removeFilterAt(const CNOLGViewCellID& coords);
    // Null also for a prepared place.
    const CNOLGViewFilter* getFilterAt(const CNOLGViewCellID& coords) const;
    bool isFilterActive(const CNOLGViewCellID& coords) const;
    bool isFiltersPrepared() const;
    void clearAllFilters();
    // Filters the rows by every present and active filter; a row above a row that passes stays.
    void setFiltersOn();
    void setFiltersOff();
    bool isFiltersOn() const;
    // Appends the ID of every head of the axis for which the filter answers true; whether any was appended.
    bool searchInstanceHeads(const CNOLViewFilter<CNOLViewItem>& filter, std::vector<int>& ids) const;
    bool searchSignalHeads(const CNOLViewFilter<CNOLViewItem>& filter, std::vector<int>& ids) const;

    // Sorting and slice-and-dice (NOLGViewSort.cpp). An axis sorts its top heads, each head's children with the
    // same sorter, and renumbers them; this clears the mark of a column sorted by value.
    void sortSignals(const CCellSortType& sorter);
    void sortInstances(const CCellSortType& sorter);
    // Sorts the signals and marks the column (descending or ascending status bit).
    void sortSignalsByCellValue(const CCellSortType& sorter, const int& column);
    void sortBelowHead(const int& id, const CCellSortType& sorter);
    // The ID of the column the signals were last sorted by, 0 when none.
    int getSortedByValueHead() const;
    // Hides every head not connected to the selected heads; the selection stays as it was.
    void createSliceDice();

protected:
    const Quarry::ListT<Quarry::Index>& getTopPath() const;
    void getHeadsForObject(HeadMapIters& out, const NOLDATALAYER::CNOLDsgnObj* object) const;
    void updateMapOfHeads(CNOLGViewCell* head, enumUpdateType update, int headType);
    void setLastHeadType(enumHeadType type);
    enumHeadType getLastHeadType() const;
    const CNOLGViewColorsProvider& getColorsProvider() const;

    void getChangedObjects(UIDSet& out) override;
    void AfterRefresh(const UIDSet& changed, bool first) override;
    NOLDATALAYER::CNOLDsgnObj::enumEditState analyzeObjectState(const NOLDATALAYER::CNOLDsgnObj* object) override;
    CNOLViewItem* createItem(const NOLDATALAYER::CNOLDsgnObj* object) override;
    void modifyItem(const NOLDATALAYER::CNOLDsgnObj* object) override;
    void deleteItem(const NOLDATALAYER::CNOLDsgnObj* object) override;
    bool isViewElement(const NOLDATALAYER::CNOLDsgnObj* object) override;
    void updateCoupledItems(const NOLDATALAYER::CNOLDsgnObj* object) override;
    void hideIncomingItem(CNOLViewItem* item) override;
    void incHiddenItem() override;
    void decHiddenItem() override;

    virtual bool setParent(const NOLDATALAYER::CNOLDsgnObj* object, bool recursive);
    virtual void getParents(ObjectSet& out, const NOLDATALAYER::CNOLDsgnObj* object);
    virtual CConstructHeadName* getHeadNameConstructor();
    // Whether a head may be shown; both clear the head's abandoned flag first.
    virtual bool validVisibilitySignal(const CNOLGViewCell* head) const;
    virtual bool validVisibilityInstance(const CNOLGViewCell* head) const;
    // The hierarchy path of the cell of the two heads; the matrix leaves it empty.
    virtual void getPathForCell(const CNOLGViewCell* first, const CNOLGViewCell* second,
                                std::vector<NOLDATALAYER::CNOLObjectUID>& path) const;
    virtual const CNOLGridCellForObject& getCellConstructor() const;

public:
    class Impl;

private:
    friend class CNOLGridCellContents;

    // The cell contents by the kinds of the two objects; the cell builders call them.
    void getAttrForObject(const NOLDATALAYER::CNOLDsgnObj* object, const NOLDATALAYER::CNOLDsgnCollObj* collection,
                          CNOLGViewCell& cell, const std::vector<NOLDATALAYER::CNOLObjectUID>& path) const;
    void getNetForObject(const NOLDATALAYER::CNOLDsgnObj* object, const NOLDATALAYER::CNOLDsgnCollObj* collection,
                         CNOLGViewCell& cell, std::vector<NOLDATALAYER::CNOLObjectUID>& path) const;
    void getPinsForNet(const NOLDATALAYER::CNOLDsgnObj* instance, const NOLDATALAYER::CNOLDsgnNet* net,
                       const std::vector<NOLDATALAYER::CNOLObjectUID>& path, CNOLGViewCell& cell) const;
    void getPinsForBus(const NOLDATALAYER::CNOLDsgnObj* instance, const NOLDATALAYER::CNOLDsgnBus* bus,
                       const std::vector<NOLDATALAYER::CNOLObjectUID>& path, CNOLGViewCell& cell) const;
    void getPortDirectionForNet(const NOLDATALAYER::CNOLDsgnFub* fub, const NOLDATALAYER::CNOLDsgnObj* signal,
                                CNOLGViewCell& cell) const;
    void getPortsForBlock(const NOLDATALAYER::CNOLDsgnBlock* block, const NOLDATALAYER::CNOLDsgnPort* port,
                          CNOLGViewCell& cell) const;
    void getPortForNet(const NOLDATALAYER::CNOLDsgnBlock* block, const NOLDATALAYER::CNOLDsgnObj* signal,
                       CNOLGViewCell& cell) const;
    void getSlotStatusForSignal(const NOLDATALAYER::CNOLDsgnSrcObj* slot, const NOLDATALAYER::CNOLDsgnObj* signal,
                                CNOLGViewCell& cell) const;
    // The look of an editable cell of that cell kind (a connection or a pin-connection mark); marks the cell valid.
    void setEditableLook(CNOLGViewCell& cell, int kind) const;
    CNOLGViewCellCache& getCellCache() const;
    const CNOLGViewSettings& getCellSettings() const;

    bool validate(const CNOLGViewCell* head, bool instance) const;

    // The shared state of the head operations (accessors in NOLGView.cpp).
    using FilterMap = std::map<std::pair<std::int32_t, std::int32_t>, CNOLGViewFilter*>;
    HeadList& getTopHeads(enumHeadType type) const;
    const HeadList& getAllHeads(enumHeadType type) const;
    FilterMap& getHeadFilters() const;
    int& filterHeadField() const;
    bool& filtersOnField() const;
    int& sortedByValueField() const;
    void dropFilterHead();
    CNOLGViewCell* findHead(int id) const;

    void expandAxis(enumHeadType type, bool selectedOnly, bool withChildren, bool expand);
    bool hasVisibleConnection(const CNOLGViewCell* head) const;
    bool hasOpenHeadOf(const NOLDATALAYER::CNOLDsgnObj* object) const;
    bool makeHeadVisible(int id, bool& changed);
    bool testHeadFilter(const CNOLGViewFilter& filter, CNOLGViewCell* head) const;
    bool searchHeads(enumHeadType type, const CNOLViewFilter<CNOLViewItem>& filter, std::vector<int>& ids) const;
    void sortAxis(enumHeadType type, const CCellSortType& sorter);
    void clearSortByValueMark();
    void selectWithAncestors(CNOLGViewCell* head, HeadList& touched) const;
    void selectConnectedSlots(CNOLGViewCell* head, HeadList& touched, bool inner);
    bool countSliceNets(const NOLDATALAYER::CNOLDsgnObj* slot,
                        std::map<NOLDATALAYER::CNOLObjectUID, int>& counts) const;
    void hideUnselected(enumHeadType type);
    void getHeads(HeadIters& out, const HeadList& list, bool instances) const;
    const CNOLGViewCell* getHeadAt(const HeadList& list, unsigned position, bool instances) const;

    Impl* m_impl;
};

} // namespace NOL::NOLVIEWS
