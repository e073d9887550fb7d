/*
 * Keeps the state of one matrix head cell in a private Impl: the tree links (a parent and an
 * ordered child list), the expansion flags and bit masks, the display and creation orders, a
 * status word, the coordinates and the graphic attributes. A head's visibility is worked out from
 * this state. A head shows when its base item is visible, it is not abandoned, and it is either
 * top-level or its expand type shares a bit with its parent's expand child type, which Expand sets
 * and Collapse clears. Mutators report only real changes: tree and order changes through
 * touchLayout, watched flags through noteWatchedChange, and size changes through noteResized.
 */
#include "views/NOLGViewCell.h"

#include "views/NOLCellSortType.h"

#include <algorithm>

namespace NOL::NOLVIEWS {

class CNOLGViewCell::Impl {
public:
    explicit Impl(CNOLGViewCell* owner) : m_owner(owner) {}

    // Every field but the owner.
    void assignState(const Impl& other) {
        m_graph = other.m_graph;
        m_expanded = other.m_expanded;
        m_abandoned = other.m_abandoned;
        m_alwaysExpanded = other.m_alwaysExpanded;
        // Copies the child and parent pointers, not the cells they point to, so the copy links to
        // the same cells as the source.
        m_children = other.m_children;
        m_parent = other.m_parent;
        m_order = other.m_order;
        m_createOrder = other.m_createOrder;
        m_pureName = other.m_pureName;
        m_specialStatus = other.m_specialStatus;
        m_expandType = other.m_expandType;
        m_allowedExpandType = other.m_allowedExpandType;
        m_expandChildType = other.m_expandChildType;
        m_coords = other.m_coords;
    }

    CNOLGViewCell* m_owner;
    SNOLGGraphCell m_graph;
    bool m_expanded = false;
    bool m_abandoned = false;
    bool m_alwaysExpanded = false;
    ChildList m_children;
    CNOLGViewCell* m_parent = nullptr;
    std::int32_t m_order = 0;
    std::int32_t m_createOrder = 0;
    std::string m_pureName;
    std::int32_t m_specialStatus = 0;
    std::int32_t m_expandType = EXPAND_CHILDREN;
    std::int32_t m_allowedExpandType = EXPAND_CHILDREN;
    std::int32_t m_expandChildType = 0;
    CNOLGViewCellID m_coords;
};

CNOLGViewCell::CNOLGViewCell(CNOLViewBase* view, const NOLDATALAYER::CNOLObjectUID& object, const bool& takeID)
    : CNOLViewItem(view, object, takeID), m_impl(new Impl(this)) {}

// The new Impl is owned by this cell, and only the state is copied from the source; unlike
// assignment, a copy does not call touchLayout.
CNOLGViewCell::CNOLGViewCell(const CNOLGViewCell& other) : CNOLViewItem(other), m_impl(new Impl(this)) {
    m_impl->assignState(*other.m_impl);
}

CNOLGViewCell& CNOLGViewCell::operator=(const CNOLGViewCell& other) {
    if (this != &other) {
        CNOLViewItem::operator=(other);
        m_impl->assignState(*other.m_impl);
        touchLayout();
    }
    return *this;
}

CNOLGViewCell::~CNOLGViewCell() {
    delete m_impl;
}

const std::string& CNOLGViewCell::getPureName() const {
    return m_impl->m_pureName;
}

void CNOLGViewCell::setPureName(const std::string& name) {
    m_impl->m_pureName = name;
}

// Sets only this pointer and leaves both parents' child lists untouched, so addChild and
// removeChild must be called as well to keep the two sides in step.
void CNOLGViewCell::setParent(CNOLGViewCell* parent) {
    if (parent != m_impl->m_parent)
        touchLayout();
    m_impl->m_parent = parent;
}

CNOLGViewCell* CNOLGViewCell::getParent() const {
    return m_impl->m_parent;
}

// Does not check for duplicates: a cell added twice is listed twice, and removeChild takes out one
// entry per call.
void CNOLGViewCell::addChild(CNOLGViewCell* child) {
    touchLayout();
    m_impl->m_children.push_back(child);
}

// Removes the first matching entry only; touchLayout is called only when the child was actually
// found.
void CNOLGViewCell::removeChild(CNOLGViewCell* child) {
    ChildList& children = m_impl->m_children;
    const auto it = std::find(children.begin(), children.end(), child);
    if (it != children.end()) {
        touchLayout();
        children.erase(it);
    }
}

void CNOLGViewCell::removeChilds() {
    if (!m_impl->m_children.empty())
        touchLayout();
    m_impl->m_children.clear();
}

void CNOLGViewCell::getChilds(ChildIters& iters) {
    iters.assign(m_impl->m_children);
}

// Returns null for an index at or past the end; for example, index 3 of three children gives null.
CNOLGViewCell* CNOLGViewCell::getChild(unsigned int index) const {
    return index < m_impl->m_children.size() ? m_impl->m_children[index] : nullptr;
}

unsigned int CNOLGViewCell::getNumChilds() const {
    return static_cast<unsigned int>(m_impl->m_children.size());
}

// Top-level heads ignore the mask. A child with expand type EXPAND_CHILDREN shows under its
// parent's expand child type only while that type has the EXPAND_CHILDREN bit, which Expand sets
// and Collapse clears.
bool CNOLGViewCell::isVisibleUnder(int shownTypes) const {
    return CNOLViewItem::isVisible() && !m_impl->m_abandoned &&
           (!m_impl->m_parent || (shownTypes & m_impl->m_expandType) != 0);
}

bool CNOLGViewCell::anyChildShownUnder(int type) const {
    return std::any_of(m_impl->m_children.begin(), m_impl->m_children.end(),
                       [type](const CNOLGViewCell* child) { return child->isVisibleUnder(type); });
}

// Always-expanded heads and leaves cannot expand; otherwise at least one child must be able to
// show under EXPAND_CHILDREN, so a head whose children are all hidden or abandoned cannot expand
// either.
bool CNOLGViewCell::canExpand() const {
    if (m_impl->m_children.empty() || m_impl->m_alwaysExpanded)
        return false;
    return anyChildShownUnder(EXPAND_CHILDREN);
}

// Returns before recursing when this head cannot expand, so with all set the descendants of such a
// head are left as they are; touchLayout runs only when the flag or the bit actually changes.
void CNOLGViewCell::Expand(bool all) {
    if (!canExpand())
        return;
    if (!m_impl->m_expanded || (m_impl->m_expandChildType & EXPAND_CHILDREN) == 0)
        touchLayout();
    m_impl->m_expanded = true;
    m_impl->m_expandChildType |= EXPAND_CHILDREN;
    if (all)
        for (CNOLGViewCell* child : m_impl->m_children)
            child->Expand(true);
}

void CNOLGViewCell::Collapse(bool all) {
    if (!canExpand())
        return;
    if (m_impl->m_expanded || (m_impl->m_expandChildType & EXPAND_CHILDREN) != 0)
        touchLayout();
    m_impl->m_expanded = false;
    if (all)
        for (CNOLGViewCell* child : m_impl->m_children)
            child->Collapse(true);
    m_impl->m_expandChildType &= ~EXPAND_CHILDREN;
}

// An always-expanded head counts as expanded even while its own expanded flag is false.
bool CNOLGViewCell::isExpanded() const {
    return m_impl->m_alwaysExpanded || m_impl->m_expanded;
}

int CNOLGViewCell::getExpandType() const {
    return m_impl->m_expandType;
}

void CNOLGViewCell::setExpandType(int type) {
    if (type != m_impl->m_expandType)
        noteWatchedChange();
    m_impl->m_expandType = type;
}

int CNOLGViewCell::getAllowedExpandType() const {
    return m_impl->m_allowedExpandType;
}

void CNOLGViewCell::setAllowedExpandType(int type) {
    if (type != m_impl->m_allowedExpandType)
        noteWatchedChange();
    m_impl->m_allowedExpandType = type;
}

int CNOLGViewCell::getExpandChildType() const {
    return m_impl->m_expandChildType;
}

void CNOLGViewCell::setExpandChildType(int type) {
    if (type != m_impl->m_expandChildType)
        noteWatchedChange();
    m_impl->m_expandChildType = type;
}

// Returns 1 or 0 for whether any child can show under the given expand-type mask.
int CNOLGViewCell::hasExpandableChildren(int type) const {
    return anyChildShownUnder(type) ? 1 : 0;
}

bool CNOLGViewCell::isAlwaysExpanded() const {
    return m_impl->m_alwaysExpanded;
}

void CNOLGViewCell::setIsAlwaysExpanded(bool always) {
    if (always != m_impl->m_alwaysExpanded)
        noteWatchedChange();
    m_impl->m_alwaysExpanded = always;
}

void CNOLGViewCell::Abandon() {
    if (!m_impl->m_abandoned)
        noteWatchedChange();
    m_impl->m_abandoned = true;
}

void CNOLGViewCell::Restore() {
    if (m_impl->m_abandoned)
        noteWatchedChange();
    m_impl->m_abandoned = false;
}

bool CNOLGViewCell::isAbandon() const {
    return m_impl->m_abandoned;
}

// A top-level head passes mask 0, which isVisibleUnder ignores because the head has no parent.
bool CNOLGViewCell::isVisible() const {
    return isVisibleUnder(m_impl->m_parent ? m_impl->m_parent->m_impl->m_expandChildType : 0);
}

// A hidden head is drawn in italic, not bold, and carries STATUS_HIDDEN in its status word; Show
// reverses all three before the base call.
void CNOLGViewCell::Hide() {
    m_impl->m_graph.m_font.m_bold = false;
    m_impl->m_graph.m_font.m_italic = true;
    m_impl->m_specialStatus |= STATUS_HIDDEN;
    CNOLViewItem::Hide();
}

void CNOLGViewCell::Show() {
    m_impl->m_graph.m_font.m_bold = true;
    m_impl->m_graph.m_font.m_italic = false;
    m_impl->m_specialStatus &= ~STATUS_HIDDEN;
    CNOLViewItem::Show();
}

// Calls noteResized only when the height or the width differs; any other attribute change is
// stored silently.
void CNOLGViewCell::setGraphAttr(const SNOLGGraphCell& attr) {
    const bool resized = attr.m_height != m_impl->m_graph.m_height || attr.m_width != m_impl->m_graph.m_width;
    m_impl->m_graph = attr;
    if (resized)
        noteResized();
}

void CNOLGViewCell::getGraphAttr(SNOLGGraphCell& out) const {
    out = m_impl->m_graph;
}

const SNOLGGraphCell& CNOLGViewCell::graphAttr() const {
    return m_impl->m_graph;
}

// Writes the width without calling noteResized, unlike setGraphAttr.
void CNOLGViewCell::setMeasuredWidth(std::int32_t width) {
    m_impl->m_graph.m_width = width;
}

// Packs the base state with abandoned as 2 and always-expanded as 4, then the low byte of
// expandChildType at bits 8 to 15, expandType at 16 to 23 and allowedExpandType at 24 to 31. For
// example, expandChildType 3 adds 0x300. Only a value's low eight bits count, so 0x105 packs as
// 0x05.
std::uint32_t CNOLGViewCell::watchedLayoutState() const {
    const auto bits = [](std::int32_t value, int at) { return (static_cast<std::uint32_t>(value) & 0xFFu) << at; };
    return CNOLViewItem::watchedLayoutState() | (m_impl->m_abandoned ? 2u : 0u) | (m_impl->m_alwaysExpanded ? 4u : 0u) |
           bits(m_impl->m_expandChildType, 8) | bits(m_impl->m_expandType, 16) | bits(m_impl->m_allowedExpandType, 24);
}

// Sorts only when the children are out of order, so a list that is already sorted does not trigger
// touchLayout. The stable sort keeps equal children in their current order, and with m_recursive
// set every child's list is visited either way.
void CNOLGViewCell::sortChilds(const CCellSortType& sorter) {
    ChildList& children = m_impl->m_children;
    const CCompareTypeRef<const CNOLGViewCell*> less(&sorter);
    const auto before = [&less](const CNOLGViewCell* a, const CNOLGViewCell* b) { return less(a, b); };
    if (!std::is_sorted(children.begin(), children.end(), before)) {
        touchLayout();
        std::stable_sort(children.begin(), children.end(), before);
    }
    if (sorter.m_recursive)
        for (CNOLGViewCell* child : children)
            child->sortChilds(sorter);
}

// Depth first: each child's own subtree is renumbered before the child itself receives its 1-based
// position, so three children get orders 1, 2 and 3.
void CNOLGViewCell::resetChildsOrder() {
    std::int32_t order = 0;
    for (CNOLGViewCell* child : m_impl->m_children) {
        child->resetChildsOrder();
        child->m_impl->m_order = ++order;
    }
}

// The direct children receive create orders 1, 2, 3 and so on in their current list order.
void CNOLGViewCell::resetChildsCreateOrder() {
    std::int32_t order = 0;
    for (CNOLGViewCell* child : m_impl->m_children) {
        child->resetChildsOrder();
        child->m_impl->m_createOrder = ++order;
    }
}

void CNOLGViewCell::setOrder(int order) {
    m_impl->m_order = order;
}

int CNOLGViewCell::getOrder() const {
    return m_impl->m_order;
}

void CNOLGViewCell::setCreateOrder(int order) {
    m_impl->m_createOrder = order;
}

int CNOLGViewCell::getCreateOrder() const {
    return m_impl->m_createOrder;
}

int CNOLGViewCell::getSpecialStatus() const {
    return m_impl->m_specialStatus;
}

void CNOLGViewCell::setSpecialStatus(int status) {
    m_impl->m_specialStatus = status;
}

void CNOLGViewCell::setCoords(const CNOLGViewCellID& coords) {
    m_impl->m_coords = coords;
}

const CNOLGViewCellID& CNOLGViewCell::getCoords() const {
    return m_impl->m_coords;
}

} // namespace NOL::NOLVIEWS
