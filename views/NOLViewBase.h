#pragma once

#include "datastore/NOLDataView.h"
#include "model/NOLDsgnObj.h"
#include "model/NOLObjectUID.h"
#include "views/NOLViewItem.h"

#include <cstdint>
#include <map>
#include <set>
#include <vector>

namespace NOL::NOLDATALAYER {
class CNOLData;
}

namespace NOL::NOLVIEWS {

// The abstract base of every view of a data provider. It keeps the view's items by ID and by the design object they
// show, counts hidden, filtered-out and locked items, and turns each changed object of a refresh into one call of
// createItem, modifyItem or deleteItem of the concrete view. The concrete view owns its items: it makes them in
// createItem, registers them with updateMaps, and unregisters them before it deletes them. The view has no lock of
// its own: refreshes run under the data provider's data-busy lock, and everything else must hold it too.
class CNOLViewBase : public NOLDATALAYER::CNOLDataView {
public:
    using ItemMap = std::map<int, CNOLViewItem*>;
    using ItemIters = ContainerItersT<ItemMap::const_iterator, ItemMap>;
    using UIDSet = std::set<NOLDATALAYER::CNOLObjectUID>;

    explicit CNOLViewBase(const NOLDATALAYER::CNOLData* data);
    // A view over the same provider with no items; it keeps the source's hidden and filtered counts, as the
    // derived views copy their items after this part is built.
    CNOLViewBase(const CNOLViewBase& other);
    CNOLViewBase& operator=(const CNOLViewBase&) = delete;
    ~CNOLViewBase() override;

    // Sorts the provider's changed objects that belong to the view into created, modified and deleted items, then
    // calls AfterRefresh with the objects that changed, and hides the incoming items when asked to.
    void Refresh() override;
    // The first build: one createItem per object of the view. False, with nothing done, while the provider holds
    // changes not refreshed yet; true at once when the view is built already.
    bool createView() override;

    void setTreatIncomingItemsAsHide(bool hide);
    bool getTreatIncomingItemsAsHide() const;
    void setActive(bool active);
    bool isActive() const;

    // The lowest ID among the object's items; false when it has none.
    bool findItemForObject(const NOLDATALAYER::CNOLObjectUID& uid, int& id) const;
    // The object's items in ascending ID order; an empty range and false when it has none.
    bool findItemsForObject(const NOLDATALAYER::CNOLObjectUID& uid, ItemIters& range) const;
    CNOLViewItem* getItemByID(int id);
    const CNOLViewItem* getItemByID(int id) const;
    const ItemMap& getItems() const;
    // Appends the identity of every object that has items, in identity order, the null identity left out.
    void getDsgnUIDsFromItems(std::vector<NOLDATALAYER::CNOLObjectUID>& out) const;

    bool isHiddenItems() const;
    bool isShowHiddenItems() const;
    // Has no effect while no item is hidden.
    void setShowHiddenItems(bool show);
    bool isFilterItems() const;
    bool isLockedItems() const;

    // The layout stamp: a count that moves whenever something a table lays out by may have changed (an item's
    // children, parent, expansion, shown, hidden, filtered or abandoned state, its size, the top-level sequences, the
    // orientation). A table that laid its rows and columns out at one stamp may keep them while the stamp stays.
    std::uint64_t getLayoutStamp() const;
    void touchLayout();
    // Between begin and the matching end, the watched changes of items (see CNOLViewItem::watchedLayoutState)
    // move the stamp only for an item that ends in another state than it began in: the visibility checks and the
    // filters' reapplication set and reset states on every refresh and every walk.
    void beginLayoutWatch();
    void endLayoutWatch();
    // An item's watched state is about to change.
    void noteWatchedChange(const CNOLViewItem* item);
    // The size stamp: a count that moves whenever an item's size changes, and the items resized since a stamp.
    // A table that laid its sizes out at one stamp asks which items changed since and measures only those; false
    // when the log of resized items no longer reaches back that far (then everything is measured again).
    std::uint64_t getSizeStamp() const;
    bool getResizedSince(std::uint64_t stamp, std::vector<int>& ids) const;
    void noteResized(int id);

protected:
    virtual void getChangedObjects(UIDSet& out);
    // Called after each refresh and after the first build (first true) with the objects whose items changed.
    virtual void AfterRefresh(const UIDSet& affected, bool first) = 0;
    virtual NOLDATALAYER::CNOLDsgnObj::enumEditState analyzeObjectState(const NOLDATALAYER::CNOLDsgnObj* object);
    // The result is not used: the view registers the item itself.
    virtual CNOLViewItem* createItem(const NOLDATALAYER::CNOLDsgnObj* object) = 0;
    virtual void modifyItem(const NOLDATALAYER::CNOLDsgnObj* object) = 0;
    virtual void deleteItem(const NOLDATALAYER::CNOLDsgnObj* object) = 0;
    // Whether the object belongs in this view.
    virtual bool isViewElement(const NOLDATALAYER::CNOLDsgnObj* object) = 0;
    virtual void updateCoupledItems(const NOLDATALAYER::CNOLDsgnObj* object);
    virtual void hideIncomingItem(CNOLViewItem* item);
    virtual void incHiddenItem();
    // Never below 0; once no item is hidden, hidden items are not shown any more either.
    virtual void decHiddenItem();

    // Registers (UPDATE_ADD) or unregisters (UPDATE_REMOVE) an item under its ID and its object; other values do
    // nothing. An ID registered already keeps its first item.
    void updateMaps(CNOLViewItem* item, enumUpdateType type);
    // Hides the items of the objects of the set that were created in this batch: every created object for a view
    // that is not active, only those created by other clients for the active one.
    void hideIncomingItems(const UIDSet& objects);

private:
    friend class CNOLViewItem;
    void incFilterItem();
    void decFilterItem();
    void incLockedItem();
    void decLockedItem();

    class Impl;
    Impl* m_impl;
};

// The common base of the layout writers and readers: an abort flag that the base never sets.
class CNOLViewSerializator {
public:
    CNOLViewSerializator() = default;
    CNOLViewSerializator(const CNOLViewSerializator&) = default;
    CNOLViewSerializator& operator=(const CNOLViewSerializator&) = default;
    ~CNOLViewSerializator() = default;

    bool Abort() const { return m_abort; }

protected:
    bool m_abort = false;
};

// A layout watch for a scope (see CNOLViewBase::beginLayoutWatch); a null view watches nothing.
class CLayoutWatch {
public:
    explicit CLayoutWatch(CNOLViewBase* view) : m_view(view) {
        if (m_view)
            m_view->beginLayoutWatch();
    }
    ~CLayoutWatch() {
        if (m_view)
            m_view->endLayoutWatch();
    }
    CLayoutWatch(const CLayoutWatch&) = delete;
    CLayoutWatch& operator=(const CLayoutWatch&) = delete;

private:
    CNOLViewBase* m_view;
};

} // namespace NOL::NOLVIEWS
