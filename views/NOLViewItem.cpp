/*
 * Implements the view item, holding its state in a private Impl and its ID in the item itself,
 * with IDs drawn from one process-wide atomic counter. Each operation that changes the hidden,
 * filtered-out or this-client lock state adjusts the owning view's counter only on an actual
 * change. Construction, assignment and destruction add or withdraw the whole state through
 * countState, so the view's counts keep matching its items' flags. Layout and watch notifications
 * reach the view only for items that have both an ID and a view.
 */
#include "views/NOLViewItem.h"

#include "views/NOLViewBase.h"

#include <algorithm>
#include <atomic>
#include <vector>

namespace NOL::NOLVIEWS {

using NOLDATALAYER::CNOLDsgnObj;
using NOLDATALAYER::CNOLObjectUID;

namespace {

// Shared by every view and never reset, so IDs are never reused. Items are made on the notification thread and on
// the user-interface thread, each under its own view's lock only, so the counter is atomic.
std::atomic<std::int32_t> lastItemID{0};

std::int32_t nextItemID() {
    // fetch_add returns the old value, so the first ID is 1 and 0 stays free to mean no ID;
    // relaxed order is enough because only uniqueness is needed.
    return lastItemID.fetch_add(1, std::memory_order_relaxed) + 1;
}

} // namespace

class CNOLViewItem::Impl {
public:
    // The owner and the view are fixed here; every other field starts at its default.
    Impl(CNOLViewItem* owner, CNOLViewBase* view, const CNOLObjectUID& object)
        : m_owner(owner), m_object(object), m_view(view) {}

    // Every field but the owner and the view.
    void assignState(const Impl& other) {
        m_valid = other.m_valid;
        m_readOnly = other.m_readOnly;
        m_shown = other.m_shown;
        m_selected = other.m_selected;
        m_filtered = other.m_filtered;
        m_lock = other.m_lock;
        m_editor = other.m_editor;
        m_name = other.m_name;
        m_values = other.m_values;
        m_current = other.m_current;
        m_object = other.m_object;
    }

    bool m_valid = false;
    bool m_readOnly = false;
    // Back-pointer to the item; assignState leaves it alone so a copied state still names its own
    // item.
    CNOLViewItem* m_owner;
    bool m_shown = true;
    bool m_selected = false;
    bool m_filtered = false;
    CNOLDsgnObj::enumLockType m_lock = CNOLDsgnObj::LOCK_NONE;
    enumEditor m_editor = EDITOR_TABLE;
    std::string m_name;
    std::vector<std::string> m_values;
    // Index into m_values; clearValues resets it to 0 and setCurrValue rejects indices past the
    // end.
    std::uint32_t m_current = 0;
    CNOLObjectUID m_object;
    CNOLViewBase* m_view;
};

CNOLViewItem::CNOLViewItem(CNOLViewBase* view, const CNOLObjectUID& object, const bool& takeID)
    : m_impl(new Impl(this, view, object)) {
    // With takeID false the item keeps ID 0 and never notifies its view about layout, size or
    // watched changes.
    if (takeID)
        m_id = nextItemID();
    // With the defaults nothing is counted yet, since a new item starts shown, unfiltered and
    // unlocked.
    countState(1);
}

CNOLViewItem::CNOLViewItem(const CNOLViewItem& other)
    : m_impl(new Impl(this, other.m_impl->m_view, other.m_impl->m_object)) {
    // Built from other's view and object, then assignState copies the rest, so the copy's state is
    // counted in the same view.
    m_impl->assignState(*other.m_impl);
    if (other.m_id != 0)
        m_id = nextItemID();
    countState(1);
}

CNOLViewItem& CNOLViewItem::operator=(const CNOLViewItem& other) {
    if (this == &other)
        return *this;
    // The old state is withdrawn and the layout touched before overwriting; the view stays this
    // item's own, so both adjustments reach the same counters.
    countState(-1);
    touchLayout();
    m_impl->assignState(*other.m_impl);
    // The ID is copied, not drawn fresh as in the copy constructor.
    m_id = other.m_id;
    countState(1);
    // Touched again because the copied ID decides whether the view is told: an item that gains an
    // ID still marks the layout.
    touchLayout();
    return *this;
}

CNOLViewItem::~CNOLViewItem() {
    // Withdrawn before the Impl is deleted, since countState reads it.
    countState(-1);
    delete m_impl;
}

void CNOLViewItem::countState(int sign) const {
    CNOLViewBase* view = m_impl->m_view;
    if (!view)
        return;
    // Example: a hidden, filtered item locked by this client moves each of the three counters by
    // one, up for sign 1 and down for sign -1; other lock types are not counted.
    if (!m_impl->m_shown)
        sign > 0 ? view->incHiddenItem() : view->decHiddenItem();
    if (m_impl->m_filtered)
        sign > 0 ? view->incFilterItem() : view->decFilterItem();
    if (m_impl->m_lock == CNOLDsgnObj::LOCK_THIS_CLIENT)
        sign > 0 ? view->incLockedItem() : view->decLockedItem();
}

CNOLViewBase* CNOLViewItem::getView() const {
    return m_impl->m_view;
}

void CNOLViewItem::Init() {
    m_impl->m_valid = true;
}

bool CNOLViewItem::isValid() const {
    return m_impl->m_valid;
}

void CNOLViewItem::setReadOnly(bool readOnly) {
    m_impl->m_readOnly = readOnly;
}

bool CNOLViewItem::isReadOnly() const {
    // LOCK_OTHER_CLIENT, EDITOR_DRAWN or EDITOR_READ_ONLY makes the item read-only whatever
    // setReadOnly set.
    return m_impl->m_readOnly || m_impl->m_lock == CNOLDsgnObj::LOCK_OTHER_CLIENT || m_impl->m_editor == EDITOR_DRAWN ||
           m_impl->m_editor == EDITOR_READ_ONLY;
}

CNOLObjectUID CNOLViewItem::getDsgnObjUID() const {
    return m_impl->m_object;
}

void CNOLViewItem::setName(const std::string& name) {
    m_impl->m_name = name;
}

void CNOLViewItem::getName(std::string& out) const {
    out = m_impl->m_name;
}

void CNOLViewItem::addValue(const std::string& value) {
    m_impl->m_values.push_back(value);
}

bool CNOLViewItem::setCurrValue(const unsigned int& index) {
    // An empty list rejects every index.
    if (index >= m_impl->m_values.size())
        return false;
    m_impl->m_current = index;
    return true;
}

void CNOLViewItem::getCurrValue(std::string& out) const {
    getValue(out, m_impl->m_current);
}

void CNOLViewItem::getValue(std::string& out, unsigned int index) const {
    if (index < m_impl->m_values.size())
        out = m_impl->m_values[index];
    else
        out.clear();
}

void CNOLViewItem::clearValues() {
    m_impl->m_values.clear();
    m_impl->m_current = 0;
}

unsigned int CNOLViewItem::getNumValues() const {
    return static_cast<unsigned int>(m_impl->m_values.size());
}

void CNOLViewItem::sortValues(const CSortValues& sorter) {
    // Only the strings move; m_current keeps its number, so it then names whatever value sorted
    // into that position.
    std::stable_sort(m_impl->m_values.begin(), m_impl->m_values.end(), CCompareTypeRef<std::string>(&sorter));
}

void CNOLViewItem::Hide() {
    // The counter moves only on a change from shown to hidden with a view present; without a view
    // only the flag changes.
    if (m_impl->m_shown && m_impl->m_view) {
        touchLayout();
        m_impl->m_view->incHiddenItem();
    }
    m_impl->m_shown = false;
}

void CNOLViewItem::Show() {
    if (!m_impl->m_shown && m_impl->m_view) {
        touchLayout();
        m_impl->m_view->decHiddenItem();
    }
    m_impl->m_shown = true;
}

bool CNOLViewItem::isHide() const {
    return !m_impl->m_shown;
}

bool CNOLViewItem::isVisible() const {
    // A filtered item stays invisible even when the view shows hidden items.
    if (m_impl->m_filtered)
        return false;
    return m_impl->m_shown || (m_impl->m_view && m_impl->m_view->isShowHiddenItems());
}

void CNOLViewItem::Select() {
    m_impl->m_selected = true;
}

void CNOLViewItem::Deselect() {
    m_impl->m_selected = false;
}

bool CNOLViewItem::isSelected() const {
    return m_impl->m_selected;
}

// Only a change of state is counted, so filtering an item twice does not count it twice.
void CNOLViewItem::FilterOn() {
    if (!m_impl->m_filtered && m_impl->m_view) {
        // Reported before the flag flips, while watchedLayoutState still returns the old state.
        noteWatchedChange();
        m_impl->m_view->incFilterItem();
    }
    m_impl->m_filtered = true;
}

void CNOLViewItem::FilterOff() {
    if (m_impl->m_filtered && m_impl->m_view) {
        noteWatchedChange();
        m_impl->m_view->decFilterItem();
    }
    m_impl->m_filtered = false;
}

std::uint32_t CNOLViewItem::watchedLayoutState() const {
    return m_impl->m_filtered ? 1u : 0u;
}

void CNOLViewItem::touchLayout() const {
    // Items with ID 0 or without a view never notify the view.
    if (m_id != 0 && m_impl->m_view)
        m_impl->m_view->touchLayout();
}

void CNOLViewItem::noteResized() const {
    if (m_id != 0 && m_impl->m_view)
        m_impl->m_view->noteResized(m_id);
}

void CNOLViewItem::noteWatchedChange() const {
    if (m_id != 0 && m_impl->m_view)
        m_impl->m_view->noteWatchedChange(this);
}

bool CNOLViewItem::isFiltered() const {
    return m_impl->m_filtered;
}

// Counted by change of state as well: locking twice, or taking a lock of this client over to another client,
// leaves the count matching the items.
void CNOLViewItem::Lock(CNOLDsgnObj::enumLockType type) {
    const bool was = m_impl->m_lock == CNOLDsgnObj::LOCK_THIS_CLIENT;
    const bool is = type == CNOLDsgnObj::LOCK_THIS_CLIENT;
    if (m_impl->m_view && was != is)
        is ? m_impl->m_view->incLockedItem() : m_impl->m_view->decLockedItem();
    m_impl->m_lock = type;
}

void CNOLViewItem::Unlock() {
    // Only a lock of this client was counted, so only that lock is withdrawn.
    if (m_impl->m_lock == CNOLDsgnObj::LOCK_THIS_CLIENT && m_impl->m_view)
        m_impl->m_view->decLockedItem();
    m_impl->m_lock = CNOLDsgnObj::LOCK_NONE;
}

CNOLDsgnObj::enumLockType CNOLViewItem::isLocked() const {
    return m_impl->m_lock;
}

void CNOLViewItem::setEditor(enumEditor editor) {
    m_impl->m_editor = editor;
}

CNOLViewItem::enumEditor CNOLViewItem::getEditor() const {
    return m_impl->m_editor;
}

bool CNOLViewItemCmpByName::compare(const CNOLViewItem* const& a, const CNOLViewItem* const& b) const {
    std::string nameA, nameB;
    a->getName(nameA);
    b->getName(nameB);
    // Equality XOR m_reverse: "A" against "A" gives true, or false when reverse is set.
    return (nameA == nameB) != m_reverse;
}

} // namespace NOL::NOLVIEWS
