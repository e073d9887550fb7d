#pragma once

#include "model/NOLDsgnObj.h"
#include "model/NOLObjectUID.h"
#include "views/NOLCompareType.h"

#include <cstdint>
#include <string>

namespace NOL::NOLVIEWS {

class CNOLViewBase;
class CSortValues;

// The base record of an item's graphic attributes.
struct SNOLViewItemGraph {
    SNOLViewItemGraph() = default;
    std::int32_t m_iconType = 0;
};

// One row or column item of a view: the design object it shows (or the null identity), a display name, a list of
// values with a current one, and its hidden, selected, filtered-out, lock, editor and read-only state. Its view
// counts the hidden, filtered-out and locked-by-this-client items: every change of that state goes through the
// item's own operations, which keep the count, and a destroyed item withdraws its state. Views delete their
// items (head cells and the expose view's items too) through this class, hence the virtual destructor.
class CNOLViewItem {
public:
    // The editor that may change the item's object, as the object model names it; 1 and 2 make it read-only.
    enum enumEditor { EDITOR_TABLE = 0, EDITOR_DRAWN = 1, EDITOR_READ_ONLY = 2 };

    // takeID: the item takes the next ID of the process-wide counter; otherwise its ID is 0 (no ID). view may be
    // null for an item that belongs to no view.
    CNOLViewItem(CNOLViewBase* view, const NOLDATALAYER::CNOLObjectUID& object, const bool& takeID);
    // A copy belongs to the same view and is counted there; it takes a fresh ID unless the source has none.
    CNOLViewItem(const CNOLViewItem& other);
    // Copies everything but the view, the ID included; the view counts of both items' views follow the new state.
    CNOLViewItem& operator=(const CNOLViewItem& other);
    virtual ~CNOLViewItem();

    CNOLViewBase* getView() const;
    void Init();
    bool isValid() const;
    void setReadOnly(bool readOnly);
    // Read-only when set so, when another client holds the object's lock, or when another editor owns it.
    bool isReadOnly() const;
    // Read for every head by the walks over a table: kept in the item itself, not behind its implementation.
    int getID() const { return m_id; }
    NOLDATALAYER::CNOLObjectUID getDsgnObjUID() const;
    void setName(const std::string& name);
    void getName(std::string& out) const;

    void addValue(const std::string& value);
    // False, and the current index unchanged, when index is past the last value.
    bool setCurrValue(const unsigned int& index);
    // Empty when there are no values.
    void getCurrValue(std::string& out) const;
    // Empty when index is past the last value.
    void getValue(std::string& out, unsigned int index) const;
    void clearValues();
    unsigned int getNumValues() const;
    // Stable sort of the values; the current index stays where it was.
    void sortValues(const CSortValues& sorter);

    void Hide();
    void Show();
    bool isHide() const;
    // Not filtered out, and shown or its view shows hidden items.
    bool isVisible() const;
    void Select();
    void Deselect();
    bool isSelected() const;
    void FilterOn();
    void FilterOff();
    bool isFiltered() const;
    void Lock(NOLDATALAYER::CNOLDsgnObj::enumLockType type);
    void Unlock();
    NOLDATALAYER::CNOLDsgnObj::enumLockType isLocked() const;
    void setEditor(enumEditor editor);
    enumEditor getEditor() const;

    // The part of the item's state that the view's layout watch compares (CNOLViewBase::beginLayoutWatch): here
    // the filtered-out flag.
    virtual std::uint32_t watchedLayoutState() const;

protected:
    // The layout of the item's view may change: its stamp moves (for an item with an ID, one of the view's rows or
    // columns; matrix cells have none).
    void touchLayout() const;
    // A watched part of the state is about to change.
    void noteWatchedChange() const;
    // The item's size changed (an item with an ID).
    void noteResized() const;

private:
    // Adds (sign 1) or withdraws (sign -1) the item's hidden, filtered-out and lock state in its view's counts.
    void countState(int sign) const;

    class Impl;
    Impl* m_impl;
    std::int32_t m_id = 0;
};

// Whether two items have the same name (exactly); with the reverse flag set, whether they differ. An equality
// test, not an order.
class CNOLViewItemCmpByName : public CCompareType<const CNOLViewItem*> {
public:
    bool compare(const CNOLViewItem* const& a, const CNOLViewItem* const& b) const override;
};

// The abstract sorter of an item's values; derived sorters give the comparison.
class CSortValues : public CSortTypeByString<std::string> {
public:
    explicit CSortValues(bool ignoreCase) : CSortTypeByString<std::string>(ignoreCase) {}
};

} // namespace NOL::NOLVIEWS
