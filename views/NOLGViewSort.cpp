// Sorting the axes of the matrix, by head or by the values of one column, and slice-and-dice: narrowing the
// matrix to what the selected heads connect.

#include "views/NOLGViewSort.h"

#include "datastore/NOLData.h"
#include "model/NOLDsgnCollObj.h"
#include "model/NOLDsgnNet.h"
#include "model/NOLDsgnPin.h"
#include "model/NOLDsgnPort.h"
#include "model/NOLTypePredicates.h"
#include "views/NOLGView.h"
#include "views/NOLGViewCell.h"
#include "views/NOLGViewSettings.h"

#include <algorithm>
#include <typeinfo>

namespace NOL::NOLVIEWS {

using namespace NOLDATALAYER;

namespace {

// Both sort marks together, so one mask clears either direction from a head's status.
constexpr int sortedMarks = CNOLGViewCell::STATUS_SORTED_DESCENDING | CNOLGViewCell::STATUS_SORTED_ASCENDING;

// Filter heads are the placeholder rows added by checkRowsForFilterRow; the slice functions skip
// them.
bool isFilterHead(const CNOLGViewCell* head) {
    return (head->getSpecialStatus() & CNOLGViewCell::STATUS_FILTER_HEAD) != 0;
}

} // namespace

const std::string& CNOLGViewSortByCellValue::textOf(const CNOLGViewCell* head) const {
    // The row head's ID goes in the high 32 bits and the column in the low 32. Each is cast to
    // uint32 first so a negative value cannot sign-extend into the other half. Example: ID 5,
    // column 3 gives 0x0000000500000003.
    const std::uint64_t key = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(head->getID())) << 32) |
                              static_cast<std::uint32_t>(m_column);
    // A cached text is returned without building the cell again.
    const auto found = m_texts.find(key);
    if (found != m_texts.end())
        return found->second;
    // A fresh cell for each: one reused would keep the text of the last head for a pair that builds nothing.
    CNOLGViewCell cell(const_cast<CNOLGView*>(m_view), nullObjectUID, false);
    // getCellAt fills the cell for this column and row; a pair with no cell leaves it invalid, and
    // the text stays empty.
    m_view->getCellAt(m_column, head->getID(), cell);
    std::string text;
    if (cell.isValid())
        cell.getCurrValue(text);
    // emplace runs only on a miss, so it always inserts; the returned reference stays valid
    // because unordered_map does not move its elements on rehash.
    return m_texts.emplace(key, std::move(text)).first->second;
}

bool CNOLGViewSortByCellValue::compare(const CNOLGViewCell* const& a, const CNOLGViewCell* const& b) const {
    // Both keys come from the cache, so each head's cell is built at most once per sorter.
    return compareStrings(textOf(a), textOf(b));
}

namespace {

// By name or by a column's values, a sort reads each head's key (its slot class and name, or its cell's text) once
// rather than in every comparison: the heads lie apart in memory, and reaching them dominated a sort of tens of
// thousands. The order is the sorter's own. False for other sorters, which compare head by head.
using HeadIter = std::vector<CNOLGViewCell*>::iterator;

bool sortDecorated(HeadIter first, HeadIter last, const CCellSortType& sorter) {
    // Only the classes themselves: a derived sorter may order otherwise.
    const bool byName = typeid(sorter) == typeid(CCellSortByName);
    const bool byValue = typeid(sorter) == typeid(CNOLGViewSortByCellValue);
    if (!byName && !byValue)
        return false;
    // Each key and its head are held together in one contiguous vector, so comparisons read only
    // this vector.
    struct Keyed {
        int slotClass;
        const std::string* key;
        CNOLGViewCell* head;
    };
    std::vector<Keyed> keyed;
    // Reserving once avoids regrowth for the number of heads in the range.
    keyed.reserve(static_cast<std::size_t>(last - first));
    for (HeadIter it = first; it != last; ++it) {
        CNOLGViewCell* head = *it;
        if (byValue) {
            // The texts stay in the sorter's cache, whose entries do not move.
            keyed.push_back({0, &static_cast<const CNOLGViewSortByCellValue&>(sorter).textOf(head), head});
            continue;
        }
        const CNOLObjectUID uid = head->getDsgnObjUID();
        // Ports rank before pins, and both rank before every other head; a value sort puts every
        // head in class 0, so only the text decides.
        const int slotClass = CNOLDsgnPort::isType.isUIDOfType(uid) ? 0 : CNOLDsgnPin::isType.isUIDOfType(uid) ? 1 : 2;
        keyed.push_back({slotClass, &head->getPureName(), head});
    }
    // stable_sort keeps heads with equal keys in their current order, as the fallback sort in
    // sortAxis does.
    std::stable_sort(keyed.begin(), keyed.end(), [&sorter](const Keyed& a, const Keyed& b) {
        if (a.slotClass != b.slotClass)
            return a.slotClass < b.slotClass;
        // Within one class, the sorter's compareStrings decides between the two keys.
        return sorter.compareStrings(*a.key, *b.key);
    });
    // Writes the heads back into the same range in the sorted order.
    for (const Keyed& k : keyed)
        *first++ = k.head;
    // True tells the caller that the range is sorted and the generic sort must be skipped.
    return true;
}

} // namespace

void CNOLGView::sortAxis(enumHeadType type, const CCellSortType& sorter) {
    // A reference, so the axis's top-level list is reordered in place.
    HeadList& heads = getTopHeads(type);
    // Wraps the sorter so the fallback sort can call it as a plain less-than.
    const CCompareTypeRef<const CNOLGViewCell*> less(&sorter);
    if (!sortDecorated(heads.begin(), heads.end(), sorter))
        std::stable_sort(heads.begin(), heads.end(),
                         [&less](const CNOLGViewCell* a, const CNOLGViewCell* b) { return less(a, b); });
    // One pass: each head's subtree is sorted and renumbered while the head is at hand.
    int order = 0;
    for (CNOLGViewCell* head : heads) {
        // Children are sorted before resetChildsOrder, so their new orders follow the sorted
        // sequence.
        head->sortChilds(sorter);
        head->resetChildsOrder();
        // Orders start at 1: the first top head gets 1, and the third gets 3.
        head->setOrder(++order);
    }
    // Every axis sort drops the sort-by-value mark, since the value order no longer holds;
    // sortSignalsByCellValue sets it again afterwards.
    clearSortByValueMark();
}

void CNOLGView::clearSortByValueMark() {
    // When no head is found for the stored field, only the field is reset.
    if (CNOLGViewCell* head = findHead(sortedByValueField()))
        head->setSpecialStatus(head->getSpecialStatus() & ~sortedMarks);
    sortedByValueField() = 0;
}

void CNOLGView::sortSignals(const CCellSortType& sorter) {
    sortAxis(HEAD_SIGNAL, sorter);
}

void CNOLGView::sortInstances(const CCellSortType& sorter) {
    sortAxis(HEAD_INSTANCE, sorter);
}

void CNOLGView::sortSignalsByCellValue(const CCellSortType& sorter, const int& column) {
    // The axis sort first clears any earlier value mark, so the mark set below is the only one.
    sortAxis(HEAD_SIGNAL, sorter);
    CNOLGViewCell* head = findHead(column);
    if (!head)
        return;
    // The reverse flag gives the descending mark; otherwise the mark is ascending.
    const int mark =
        sorter.m_reverse ? CNOLGViewCell::STATUS_SORTED_DESCENDING : CNOLGViewCell::STATUS_SORTED_ASCENDING;
    // Both marks are cleared before one is set, so a head never carries both.
    head->setSpecialStatus((head->getSpecialStatus() & ~sortedMarks) | mark);
    // Stored so that the next clearSortByValueMark can find this head and clear its mark.
    sortedByValueField() = column;
}

void CNOLGView::sortBelowHead(const int& id, const CCellSortType& sorter) {
    CNOLGViewCell* head = findHead(id);
    if (!head)
        return;
    CNOLGViewCell::ChildIters children;
    head->getChilds(children);
    // When the decorated sort handles the direct children, their subtrees are sorted only for a
    // recursive sorter; otherwise sortChilds does the whole job.
    if (sortDecorated(children.first, children.last, sorter)) {
        if (sorter.m_recursive)
            for (unsigned i = 0; i < head->getNumChilds(); ++i)
                head->getChild(i)->sortChilds(sorter);
    } else {
        head->sortChilds(sorter);
    }
    // The refresh sorts by order: without new orders the next change would undo this sort.
    head->resetChildsOrder();
}

int CNOLGView::getSortedByValueHead() const {
    return sortedByValueField();
}

void CNOLGView::selectWithAncestors(CNOLGViewCell* head, HeadList& touched) const {
    // Walks up to the root. Each head newly selected here is recorded so that createSliceDice can
    // deselect it at the end; heads that were already selected are left alone.
    for (; head; head = head->getParent())
        if (!head->isSelected()) {
            head->Select();
            touched.push_back(head);
        }
}

void CNOLGView::selectConnectedSlots(CNOLGViewCell* head, HeadList& touched, bool inner) {
    // A filter head stands for no design object and connects nothing.
    if (isFilterHead(head))
        return;
    const CNOLDsgnObj* object = getDataProvider()->getObject(head->getDsgnObjUID());
    if (!object)
        return;
    std::vector<const CNOLDsgnObj*> owners;
    // A global-net collection stands for its member nets, whose connections are gathered; any
    // other object is its own single owner.
    if (CNOLDsgnNets::isType.cast(object)) {
        CNOLDsgnObjIters nets;
        object->getConnect(nets, CNOLDsgnNet::isType);
        for (; nets.current != nets.last; ++nets.current)
            owners.push_back(*nets.current);
    } else {
        owners.push_back(object);
    }
    bool found = false;
    for (const CNOLDsgnObj* owner : owners) {
        CNOLDsgnObjIters connected;
        // noneObjectType takes every connected object; CNOLIsSlot then keeps only the slots.
        owner->getConnect(connected, noneObjectType);
        // isViewElement may touch what the walk reads: take the slots first.
        std::vector<const CNOLDsgnObj*> slots;
        for (; connected.current != connected.last; ++connected.current)
            if (CNOLIsSlot(*connected.current).getResult())
                slots.push_back(*connected.current);
        for (const CNOLDsgnObj* slot : slots) {
            if (!isViewElement(slot))
                continue;
            auto* slotHead = const_cast<CNOLGViewCell*>(getHeadByUID(slot->getUID()));
            // A slot counts only if its head exists, has a visible parent and is not hidden.
            if (!slotHead || !slotHead->getParent() || !slotHead->getParent()->isVisible() || slotHead->isHide())
                continue;
            selectWithAncestors(slotHead, touched);
            found = true;
        }
    }
    // Outer calls always select the head; inner calls, made for member nets, select it only when
    // some slot was selected, so a net with no shown slot stays unselected.
    if (!inner || found)
        selectWithAncestors(head, touched);
}

bool CNOLGView::countSliceNets(const CNOLDsgnObj* slot, std::map<CNOLObjectUID, int>& counts) const {
    // Returns whether any net was counted; createSliceDice uses this to decide whether to select a
    // pin's heads.
    bool counted = false;
    CNOLDsgnObjIters nets;
    slot->getConnect(nets, CNOLDsgnNet::isType);
    for (; nets.current != nets.last; ++nets.current) {
        const auto* net = static_cast<const CNOLDsgnNet*>(*nets.current);
        CNOLObjectUID key = net->getUID();
        // Global nets of one name share the key of their collection, so their connections add up;
        // a global net with no matching collection is skipped.
        if (net->isGlobal()) {
            // A global net counts under the global-net collection of its name.
            key = nullObjectUID;
            CNOLDsgnObjIters collections;
            getDataProvider()->getObjectIter(CNOLDsgnNets::isType, collections);
            for (; collections.current != collections.last; ++collections.current)
                if ((*collections.current)->getName() == net->getName()) {
                    key = (*collections.current)->getUID();
                    break;
                }
        }
        if (key == nullObjectUID)
            continue;
        // Example: two selected pins on the same net give that net a count of 2.
        ++counts[key];
        counted = true;
    }
    return counted;
}

void CNOLGView::hideUnselected(enumHeadType type) {
    const CNOLObjectUID top = getTopBlockUID();
    // The top block's instance head is never hidden, so the instance axis keeps its root.
    for (CNOLGViewCell* head : getAllHeads(type))
        if (!head->isSelected() && !(type == HEAD_INSTANCE && head->getDsgnObjUID() == top))
            head->Hide();
}

void CNOLGView::createSliceDice() {
    HeadList touched;
    HeadList signals;
    HeadList instances;
    // Only heads that are both selected and visible seed the slice.
    for (CNOLGViewCell* head : getAllHeads(HEAD_SIGNAL))
        if (head->isSelected() && head->isVisible())
            signals.push_back(head);
    for (CNOLGViewCell* head : getAllHeads(HEAD_INSTANCE))
        if (head->isSelected() && head->isVisible())
            instances.push_back(head);

    // A signal selection takes precedence: instances are used only when no visible signal head is
    // selected.
    if (!signals.empty()) {
        for (CNOLGViewCell* head : signals) {
            selectConnectedSlots(head, touched, false);
            const CNOLDsgnObj* object = getDataProvider()->getObject(head->getDsgnObjUID());
            // Collections were handled by the call above; for any other object, each connected net
            // with a head is sliced as an inner call, so it shows only when one of its slots
            // shows.
            if (!object || CNOLDsgnNets::isType.cast(object))
                continue;
            CNOLDsgnObjIters nets;
            object->getConnect(nets, CNOLDsgnNet::isType);
            // The members are copied out before selectConnectedSlots runs, since that call reads
            // the store again.
            std::vector<const CNOLDsgnObj*> members(nets.current, nets.last);
            for (const CNOLDsgnObj* net : members)
                if (const CNOLGViewCell* netHead = getHeadByUID(net->getUID()))
                    selectConnectedSlots(const_cast<CNOLGViewCell*>(netHead), touched, true);
        }
        hideUnselected(HEAD_SIGNAL);
    } else if (!instances.empty()) {
        std::map<CNOLObjectUID, int> counts;
        for (CNOLGViewCell* head : instances) {
            if (isFilterHead(head))
                continue;
            selectWithAncestors(head, touched);
            const CNOLDsgnObj* object = getDataProvider()->getObject(head->getDsgnObjUID());
            if (!object)
                continue;
            // A selected slot counts its own nets; any other instance counts the nets of each pin
            // and shows the pins that reach a net.
            if (CNOLIsSlot(object).getResult()) {
                countSliceNets(object, counts);
                continue;
            }
            CNOLDsgnObjIters pins;
            object->getConnect(pins, CNOLDsgnPin::isType);
            for (; pins.current != pins.last; ++pins.current) {
                if (!countSliceNets(*pins.current, counts))
                    continue;
                HeadMapIters pinHeads;
                getHeadsForObject(pinHeads, *pins.current);
                for (; pinHeads.current != pinHeads.last; ++pinHeads.current)
                    selectWithAncestors(pinHeads.current->second, touched);
            }
        }
        // Mode 0 keeps nets counted at least twice, and mode 1 keeps every counted net. Example: a
        // net reached by one pin shows in mode 1 but not in mode 0; any other mode leaves the
        // signal axis unhidden.
        const int mode = getSettings().getSliceAndDiceNetsShowMode();
        if (mode == 0 || mode == 1) {
            for (const auto& [uid, count] : counts)
                if (mode == 1 || count >= 2)
                    if (const CNOLGViewCell* netHead = getHeadByUID(uid))
                        selectWithAncestors(const_cast<CNOLGViewCell*>(netHead), touched);
            hideUnselected(HEAD_SIGNAL);
        }
    }
    // The instance axis is narrowed in every case.
    hideUnselected(HEAD_INSTANCE);
    // Only heads that this slice selected are deselected, so the user's own selection stays.
    for (CNOLGViewCell* head : touched)
        head->Deselect();
}

} // namespace NOL::NOLVIEWS
