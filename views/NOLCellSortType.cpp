/*
 * Ranks the heads (cells) of a view for stable sorts by display order, bare name, the decoration
 * after the name, or object type, and ranks connection-cell values by slot name. Each sorter first
 * asks slotsFirst, which splits heads into ports, pins and the rest using slotClass. It returns
 * that verdict before it looks at its own key or at m_reverse, so the slot grouping holds in both
 * directions. Only when two heads share a class does the sorter's own key decide. The type sorter
 * uses getObjectTypeOrder, and the impure-name sorter uses decoration.
 */
#include "views/NOLCellSortType.h"

#include "model/NOLDsgnPin.h"
#include "model/NOLDsgnPort.h"
#include "views/NOLGViewCell.h"

namespace NOL::NOLVIEWS {
namespace {

// Ports, then pins, then everything else.
int slotClass(const CNOLGViewCell& cell) {
    const NOLDATALAYER::CNOLObjectUID uid = cell.getDsgnObjUID();
    // Ports are tested before pins, and a UID of neither type falls through to class 2.
    if (NOLDATALAYER::CNOLDsgnPort::isType.isUIDOfType(uid))
        return 0;
    if (NOLDATALAYER::CNOLDsgnPin::isType.isUIDOfType(uid))
        return 1;
    return 2;
}

// Whether a display name decorates its bare name; then where the decoration starts.
bool decoration(const CNOLGViewCell& cell, std::string& out) {
    // The decoration begins after the bare name plus a three-character joint. For "R1 : 10k" with
    // bare name "R1", start is 2 + 3 = 5 and the decoration is "10k". A name of exactly five
    // characters, "R1 : ", has nothing after the joint and counts as undecorated.
    const std::size_t start = cell.getPureName().size() + 3;
    std::string name;
    cell.getName(name);
    if (name.size() <= start)
        return false;
    out = name.substr(start);
    return true;
}

} // namespace

int getObjectTypeOrder(const NOLDATALAYER::CNOLObjectTypeOrder& order, const NOLDATALAYER::CNOLObjectType& type) {
    const auto it = order.find(type.getId());
    // A type missing from the order ranks by its own type id, so an empty order ranks every type
    // by id.
    return it != order.end() ? it->second : type.getId();
}

bool CCellSortType::slotsFirst(const CNOLGViewCell& a, const CNOLGViewCell& b, bool& less) {
    const int classA = slotClass(a);
    const int classB = slotClass(b);
    // less is written in every case, even when the classes are equal and the caller will ignore
    // it.
    less = classA < classB;
    return classA != classB;
}

bool CCellSortByOrder::compare(const CNOLGViewCell* const& pa, const CNOLGViewCell* const& pb) const {
    const CNOLGViewCell& a = *pa;
    const CNOLGViewCell& b = *pb;
    // The slot class is settled before m_reverse is read, so a reversed sort still puts ports
    // before pins before the rest.
    if (bool less = false; slotsFirst(a, b, less))
        return less;
    // Reversing by swapping the operands keeps a strict weak order: heads with equal order and
    // creation order compare false both ways.
    const CNOLGViewCell& first = m_reverse ? b : a;
    const CNOLGViewCell& second = m_reverse ? a : b;
    if (first.getOrder() != second.getOrder())
        return first.getOrder() < second.getOrder();
    return first.getCreateOrder() < second.getCreateOrder();
}

bool CCellSortByName::compare(const CNOLGViewCell* const& pa, const CNOLGViewCell* const& pb) const {
    const CNOLGViewCell& a = *pa;
    const CNOLGViewCell& b = *pb;
    if (bool less = false; slotsFirst(a, b, less))
        return less;
    return compareStrings(a.getPureName(), b.getPureName());
}

bool CCellSortByImpureName::compare(const CNOLGViewCell* const& pa, const CNOLGViewCell* const& pb) const {
    const CNOLGViewCell& a = *pa;
    const CNOLGViewCell& b = *pb;
    if (bool less = false; slotsFirst(a, b, less))
        return less;
    std::string decorationA, decorationB;
    const bool decoratedA = decoration(a, decorationA);
    const bool decoratedB = decoration(b, decorationB);
    // If either head is undecorated, the result is true only when a is undecorated and b is
    // decorated. Two undecorated heads compare false both ways, and m_reverse is not consulted.
    if (!decoratedA || !decoratedB)
        return !decoratedA && decoratedB;
    return compareStrings(decorationA, decorationB);
}

bool CCellSortByType::compare(const CNOLGViewCell* const& pa, const CNOLGViewCell* const& pb) const {
    const CNOLGViewCell& a = *pa;
    const CNOLGViewCell& b = *pb;
    if (bool less = false; slotsFirst(a, b, less))
        return less;
    const int rankA = getObjectTypeOrder(m_order, a.getDsgnObjUID().getType());
    const int rankB = getObjectTypeOrder(m_order, b.getDsgnObjUID().getType());
    // Descending swaps the comparison rather than negating it, so equal ranks stay false in both
    // directions.
    return m_reverse ? rankB < rankA : rankA < rankB;
}

bool CSortValuesBySlotsNames::compare(const std::string& a, const std::string& b) const {
    // With no blank or colon, find_first_of gives npos and substr keeps the whole value. "A2: IN"
    // yields "A2" and "A10 OUT" yields "A10".
    const auto slotName = [](const std::string& value) { return value.substr(0, value.find_first_of(" :")); };
    return compareStrings(slotName(a), slotName(b));
}

} // namespace NOL::NOLVIEWS
