/*
 * Filters and sorters for the expose dialog's tables. A sorter compares item IDs: it looks up the
 * item for each ID through its group's view and reads an optional key from it, which is empty when
 * the ID names no item of the expected class. It hands both keys to byText, byFlag or byNumber,
 * which put a missing key last and apply the reverse flag. Text keys go through the case-sensitive
 * natural compare, so names sort with D2 before D10. The filters test one primary item, either by
 * its pin item's direction or by whether it is a new net.
 */
#include "views/NOLExExposeSortType.h"

#include "views/NOLExExposeItems.h"
#include "views/NOLObjType2IconType.h"
#include "views/NOLViewBase.h"

#include <optional>

namespace NOL::NOLVIEWS {

using NOLDATALAYER::CNOLDsgnSlot;

namespace {

// The texts of the expose dialog's table.
const char* const textMultipleDirections = "<Multiple Values>";

// a before b by their keys, where a missing key goes last in both directions and before(x, y) orders two keys
// (the sorter's direction included).
template <class Key, class Before>
bool keyedBefore(const std::optional<Key>& a, const std::optional<Key>& b, Before before) {
    // Two missing keys give false both ways, so those items are equivalent and keep their order
    // under stable_sort. With one key missing, the present key goes first in either direction:
    // (some, none) gives true and (none, some) gives false.
    if (!a || !b)
        return a && !b;
    return before(*a, *b);
}

// The primary pin item behind a primary item, through the item's view.
const CNOLExExposePin* pinItemOf(const CNOLExExposedPrimaryItem& item) {
    int pinID = 0;
    item.getPinID(pinID);
    const CNOLViewBase* view = item.getView();
    // dynamic_cast turns an item of another class into null, so a row whose pin ID is 0 or names
    // no pin item has no pin.
    return view ? dynamic_cast<const CNOLExExposePin*>(view->getItemByID(pinID)) : nullptr;
}

} // namespace

// ---- filters ------------------------------------------------------------------------------------------------------

struct CNOLViewFilterPrimaryPinType::Criteria {
    const CNOLViewFilterPrimaryPinType* m_owner;
    // SLOT_ANY until setPinType is called.
    CNOLDsgnSlot::enumSlotType m_wanted = CNOLDsgnSlot::SLOT_ANY;
};

CNOLViewFilterPrimaryPinType::CNOLViewFilterPrimaryPinType(const NOLDATALAYER::CNOLDataView* view)
    : CNOLViewFilter<CNOLExExposedPrimaryItem>(view), m_criteria(new Criteria{this}) {}

CNOLViewFilterPrimaryPinType::CNOLViewFilterPrimaryPinType(const CNOLViewFilterPrimaryPinType& other)
    : CNOLViewFilter<CNOLExExposedPrimaryItem>(other), m_criteria(new Criteria{this, other.m_criteria->m_wanted}) {}

CNOLViewFilterPrimaryPinType::~CNOLViewFilterPrimaryPinType() {
    delete m_criteria;
}

CNOLViewFilterPrimaryPinType* CNOLViewFilterPrimaryPinType::copy() const {
    return new CNOLViewFilterPrimaryPinType(*this);
}

bool CNOLViewFilterPrimaryPinType::setOnItem(const CNOLExExposedPrimaryItem& item) const {
    const CNOLExExposePin* pin = pinItemOf(item);
    // A primary item whose pin item cannot be found does not pass the filter.
    if (!pin)
        return false;
    CNOLDsgnSlot::enumSlotType direction = CNOLDsgnSlot::SLOT_ANY;
    pin->getDirection(direction);
    // Only an exact match passes: a wanted value of SLOT_ANY lets through only pins whose
    // direction is SLOT_ANY.
    return direction == m_criteria->m_wanted;
}

void CNOLViewFilterPrimaryPinType::setPinType(CNOLDsgnSlot::enumSlotType type) {
    m_criteria->m_wanted = type;
}

struct CNOLViewFilterAlreadyConnected::Criteria {
    const CNOLViewFilterAlreadyConnected* m_owner;
};

CNOLViewFilterAlreadyConnected::CNOLViewFilterAlreadyConnected(const NOLDATALAYER::CNOLDataView* view)
    : CNOLViewFilter<CNOLExExposedPrimaryItem>(view), m_criteria(new Criteria{this}) {}

CNOLViewFilterAlreadyConnected::CNOLViewFilterAlreadyConnected(const CNOLViewFilterAlreadyConnected& other)
    : CNOLViewFilter<CNOLExExposedPrimaryItem>(other), m_criteria(new Criteria{this}) {}

CNOLViewFilterAlreadyConnected::~CNOLViewFilterAlreadyConnected() {
    delete m_criteria;
}

CNOLViewFilterAlreadyConnected* CNOLViewFilterAlreadyConnected::copy() const {
    return new CNOLViewFilterAlreadyConnected(*this);
}

bool CNOLViewFilterAlreadyConnected::setOnItem(const CNOLExExposedPrimaryItem& item) const {
    // The item passes while it is a new net, that is, while its pin had no net when the row was
    // made.
    return item.isNewNet();
}

// ---- sorter bases -------------------------------------------------------------------------------------------------

CExposeItemsSortType::CExposeItemsSortType(const CNOLViewItem* group) : CSortTypeByString<int>(false), m_group(group) {}

CExposeItemsSortType::~CExposeItemsSortType() = default;

const CNOLViewItem* CExposeItemsSortType::lookUp(int id) const {
    // A sorter without a group, or a group without a view, finds no item, so every key is missing
    // and all items compare equal.
    const CNOLViewBase* view = m_group ? m_group->getView() : nullptr;
    return view ? view->getItemByID(id) : nullptr;
}

bool CExposeItemsSortType::pinName(int pinID, std::string& out) const {
    const CNOLExExposePin* pin = itemOf<CNOLExExposePin>(pinID);
    // false leaves out unchanged.
    if (!pin)
        return false;
    pin->getName(out);
    return true;
}

PrimaryItemsSortType::PrimaryItemsSortType(const CNOLExExposedPrimary* group) : CExposeItemsSortType(group) {}
PrimaryItemsSortType::~PrimaryItemsSortType() = default;
FrozenItemsSortType::FrozenItemsSortType(const CNOLExExposedAuxFrozen* group) : CExposeItemsSortType(group) {}
FrozenItemsSortType::~FrozenItemsSortType() = default;
DynamicItemsSortType::DynamicItemsSortType(const CNOLExExposedAuxDynamic* group) : CExposeItemsSortType(group) {}
DynamicItemsSortType::~DynamicItemsSortType() = default;

// ---- the sorters --------------------------------------------------------------------------------------------------

bool CExposeItemsSortType::byText(const std::optional<std::string>& a, const std::optional<std::string>& b) const {
    // compareStrings applies the reverse flag inside the natural compare, so only the missing-key
    // rule sits outside it.
    return keyedBefore(a, b, [this](const std::string& x, const std::string& y) { return compareStrings(x, y); });
}

bool CExposeItemsSortType::byFlag(const std::optional<bool>& a, const std::optional<bool>& b) const {
    // Unreversed, true goes before false; reversed, false goes before true. Equal flags give false
    // both ways.
    return keyedBefore(a, b, [this](bool x, bool y) { return m_reverse ? !x && y : x && !y; });
}

bool CExposeItemsSortType::byNumber(const std::optional<int>& a, const std::optional<int>& b) const {
    // Unreversed, the larger number goes first, so (3, 1) gives true; reversed, the smaller goes
    // first.
    return keyedBefore(a, b, [this](int x, int y) { return m_reverse ? x < y : x > y; });
}

// ---- the sorters --------------------------------------------------------------------------------------------------

namespace {

// The key read from the item of that ID when the sorter finds one of class T; none otherwise.
template <class T, class Read>
auto keyOf(const T* item, Read read) -> std::optional<decltype(read(*item))> {
    // A null item becomes an empty optional, which keyedBefore puts last.
    if (!item)
        return std::nullopt;
    // The optional's type follows the return type of read: std::string for names, bool for flags
    // and int for directions.
    return read(*item);
}

std::string nameOf(const CNOLViewItem& item) {
    std::string name;
    item.getName(name);
    return name;
}

// The slot type as an int, so byNumber orders directions by their enum values.
template <class T>
int directionOf(const T& item) {
    CNOLDsgnSlot::enumSlotType direction = CNOLDsgnSlot::SLOT_ANY;
    item.getDirection(direction);
    return direction;
}

} // namespace

bool PrimaryItemsSortByPinName::compare(const int& a, const int& b) const {
    // nameOf reads the primary item's own name, which its constructor took from the pin.
    const auto key = [this](int id) { return keyOf(itemOf<CNOLExExposedPrimaryItem>(id), nameOf); };
    return byText(key(a), key(b));
}

bool PrimaryItemsSortByNetName::compare(const int& a, const int& b) const {
    const auto key = [this](int id) {
        // The key is the pin's existing net name or, for a new net, the proposed name.
        return keyOf(itemOf<CNOLExExposedPrimaryItem>(id), [](const CNOLExExposedPrimaryItem& item) {
            std::string name;
            item.getNetName(name);
            return name;
        });
    };
    return byText(key(a), key(b));
}

bool PrimaryItemsSortByDirection::compare(const int& a, const int& b) const {
    // The map of short names is built once and then shared by every call.
    static const SlotType2ShortName shortNames;
    const auto key = [this](int id) -> std::optional<std::string> {
        const CNOLExExposedPrimaryItem* item = itemOf<CNOLExExposedPrimaryItem>(id);
        const CNOLExExposePin* pin = item ? pinItemOf(*item) : nullptr;
        if (!pin)
            return std::nullopt;
        // Every row not marked as having the same direction sorts under the single text "<Multiple
        // Values>", compared naturally against the short names.
        if (!item->isSameDirection())
            return std::string(textMultipleDirections);
        const auto found = shortNames.find(static_cast<CNOLDsgnSlot::enumSlotType>(directionOf(*pin)));
        // A direction with no short name sorts as the empty string, which goes before every
        // non-empty text when not reversed.
        return found == shortNames.end() ? std::string() : found->second;
    };
    return byText(key(a), key(b));
}

bool PrimaryItemsSortByAlreadyConnect::compare(const int& a, const int& b) const {
    const auto key = [this](int id) {
        return keyOf(itemOf<CNOLExExposedPrimaryItem>(id),
                     [](const CNOLExExposedPrimaryItem& item) { return item.isNewNet(); });
    };
    // With byFlag, new-net rows come first when not reversed.
    return byFlag(key(a), key(b));
}

bool PrimaryItemsSortByWithPort::compare(const int& a, const int& b) const {
    const auto key = [this](int id) {
        return keyOf(itemOf<CNOLExExposedPrimaryItem>(id),
                     [](const CNOLExExposedPrimaryItem& item) { return item.hasPortName(); });
    };
    // With byFlag, rows that have a port come first when not reversed.
    return byFlag(key(a), key(b));
}

bool FrozenItemsSortByPrimPinName::compare(const int& a, const int& b) const {
    // Both keys come from matchedPinName and compare as text, with a missing key last.
    return byText(matchedPinName<CNOLExExposedAuxFrozenItem>(a), matchedPinName<CNOLExExposedAuxFrozenItem>(b));
}

bool FrozenItemsSortByPinName::compare(const int& a, const int& b) const {
    const auto key = [this](int id) { return keyOf(itemOf<CNOLExExposedAuxFrozenItem>(id), nameOf); };
    return byText(key(a), key(b));
}

bool FrozenItemsSortByPinDirection::compare(const int& a, const int& b) const {
    const auto key = [this](int id) {
        // Directions compare as numbers, with the larger enum value first when not reversed.
        return keyOf(itemOf<CNOLExExposedAuxFrozenItem>(id), directionOf<CNOLExExposedAuxFrozenItem>);
    };
    return byNumber(key(a), key(b));
}

bool DynamicItemsSortByPinName::compare(const int& a, const int& b) const {
    // The keys come from matchedPinName, as in the frozen sorter by primary pin name.
    return byText(matchedPinName<CNOLExExposedAuxDynamicItem>(a), matchedPinName<CNOLExExposedAuxDynamicItem>(b));
}

bool DynamicItemsSortByPinDirection::compare(const int& a, const int& b) const {
    const auto key = [this](int id) {
        return keyOf(itemOf<CNOLExExposedAuxDynamicItem>(id), directionOf<CNOLExExposedAuxDynamicItem>);
    };
    // The same numeric order as the frozen direction sorter, with a missing item last.
    return byNumber(key(a), key(b));
}

} // namespace NOL::NOLVIEWS
