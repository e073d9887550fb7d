/*
 * Implements the item filters declared in the header. Each filter keeps its criteria in a private
 * Criteria record: the constructor allocates it, the copy constructor copies it and points its
 * owner back at the new filter, and the destructor deletes it, so copy() yields an independent
 * filter. setOnItem reads the item's name or object UID and answers from the criteria. The text
 * filters share matchText, and the search filter folds case and splits words with the local
 * helpers. The slot filter looks the object up through the view's data provider and asks a visitor
 * whether it is a pin or port, while CNOLDeletedHeadCollector appends deleted objects to a
 * caller's vector.
 */
#include "views/NOLViewFilter.h"

#include "datastore/NOLData.h"
#include "model/NOLDsgnCollObj.h"
#include "model/NOLDsgnPin.h"
#include "model/NOLDsgnPort.h"
#include "views/NOLViewItem.h"

#include <cctype>

namespace NOL::NOLVIEWS {

using NOLDATALAYER::CNOLDataView;
using NOLDATALAYER::CNOLDsgnObj;
using NOLDATALAYER::CNOLDsgnSlot;
using NOLDATALAYER::CNOLObjectType;

namespace {

// Returns the name by value so callers can use it in one expression, since getName writes into an
// out-parameter.
std::string itemName(const CNOLViewItem& item) {
    std::string name;
    item.getName(name);
    return name;
}

// Upper-cases a copy in place; each char goes through unsigned char because std::toupper is
// undefined for negative values other than EOF.
std::string upperCased(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The object as a slot when it is a pin or a port, else null.
class CNOLSlotOf final : public NOLDATALAYER::CNOLDsgnObjVoyagerConst {
public:
    // Visits at construction: the double dispatch calls one of the two overloads below for a port
    // or pin, and the inherited acceptObject for any other kind, which leaves m_slot null. object
    // must not be null; the caller checks it.
    explicit CNOLSlotOf(const CNOLDsgnObj* object) { object->acceptVoyager(this); }
    const CNOLDsgnSlot* get() const { return m_slot; }

    using CNOLDsgnObjVoyagerConst::acceptObject;
    void acceptObject(const NOLDATALAYER::CNOLDsgnPort* port) override { m_slot = port; }
    void acceptObject(const NOLDATALAYER::CNOLDsgnPin* pin) override { m_slot = pin; }

private:
    const CNOLDsgnSlot* m_slot = nullptr;
};

// Whether some blank-separated word of the text equals word.
bool hasWord(const std::string& text, const std::string& word) {
    std::size_t begin = 0;
    // The loop runs while begin is within the text, so the segment after the last blank is still
    // tested.
    while (begin <= text.size()) {
        std::size_t end = text.find(' ', begin);
        if (end == std::string::npos)
            end = text.size();
        // end > begin skips empty segments from doubled or edge blanks, so an empty word never
        // matches. Example: in "AB CD" with word "CD", segment [0,2) "AB" fails, begin becomes 3,
        // find returns npos so end is 5, and "CD" matches.
        if (end > begin && text.compare(begin, end - begin, word) == 0)
            return true;
        // After the last segment end is text.size(), so begin passes the size and the loop stops.
        begin = end + 1;
    }
    return false;
}

} // namespace

// compareType is an int so the stored int32 criteria pass straight through. By std::string::find,
// an empty filterText is contained in every text.
bool CNOLViewFilterText::matchText(const std::string& text, const std::string& filterText, int compareType) {
    switch (compareType) {
    case TXT_CMP_EQUAL:
        return text == filterText;
    case TXT_CMP_CONTAINS:
        return text.find(filterText) != std::string::npos;
    default:
        return false;
    }
}

// ---- Value -----------------------------------------------------------------------------------------------------

struct CNOLViewFilterValue::Criteria {
    // Back-pointer to the filter holding this record; each copy constructor resets it after
    // copying the record.
    CNOLViewFilterValue* owner;
    std::string text;
    std::int32_t compareType;
};

CNOLViewFilterValue::CNOLViewFilterValue(const CNOLDataView* view, const std::string& text, enumTxtCmpType compareType)
    : CNOLViewFilterText(view), m_criteria(new Criteria{this, text, compareType}) {}

CNOLViewFilterValue::CNOLViewFilterValue(const CNOLViewFilterValue& other)
    : CNOLViewFilterText(other), m_criteria(new Criteria(*other.m_criteria)) {
    // The member-wise copy leaves owner pointing at other, so it is set to this.
    m_criteria->owner = this;
}

CNOLViewFilterValue::~CNOLViewFilterValue() {
    delete m_criteria;
}

// A heap copy with its own Criteria; the caller deletes it.
CNOLViewFilterValue* CNOLViewFilterValue::copy() const {
    return new CNOLViewFilterValue(*this);
}

bool CNOLViewFilterValue::setOnItem(const CNOLViewItem& item) const {
    // Example: name "R12" with text "R1" fails under TXT_CMP_EQUAL and passes under
    // TXT_CMP_CONTAINS.
    return matchText(itemName(item), m_criteria->text, m_criteria->compareType);
}

// ---- Type ------------------------------------------------------------------------------------------------------

struct CNOLViewFilterType::Criteria {
    CNOLViewFilterType* owner;
    CNOLObjectType type;
    std::int32_t compareType;
};

CNOLViewFilterType::CNOLViewFilterType(const CNOLDataView* view, const CNOLObjectType& type, enumCmpType compareType)
    : CNOLViewFilter<CNOLViewItem>(view), m_criteria(new Criteria{this, type, compareType}) {}

CNOLViewFilterType::CNOLViewFilterType(const CNOLViewFilterType& other)
    : CNOLViewFilter<CNOLViewItem>(other), m_criteria(new Criteria(*other.m_criteria)) {
    m_criteria->owner = this;
}

CNOLViewFilterType::~CNOLViewFilterType() {
    delete m_criteria;
}

CNOLViewFilterType* CNOLViewFilterType::copy() const {
    return new CNOLViewFilterType(*this);
}

bool CNOLViewFilterType::setOnItem(const CNOLViewItem& item) const {
    // The item's object UID is compared with the criteria type; CMP_OTHER_TYPE inverts the answer,
    // and an unknown compare type passes nothing.
    const bool ofType = item.getDsgnObjUID() == m_criteria->type;
    switch (m_criteria->compareType) {
    case CMP_OF_TYPE:
        return ofType;
    case CMP_OTHER_TYPE:
        return !ofType;
    default:
        return false;
    }
}

// ---- Type and value --------------------------------------------------------------------------------------------

struct CNOLViewFilterTandV::Criteria {
    CNOLViewFilterTandV* owner;
    CNOLObjectType type;
    std::string text;
    std::int32_t secondCompare;
    // The struct holds secondCompare before firstCompare, and the constructor's brace list follows
    // the same order, so the two must change together.
    std::int32_t firstCompare;
};

CNOLViewFilterTandV::CNOLViewFilterTandV(const CNOLDataView* view, const std::string& text, const CNOLObjectType& type,
                                         enumTxtCmpType firstCompare, enumTxtCmpType secondCompare)
    : CNOLViewFilterText(view), m_criteria(new Criteria{this, type, text, secondCompare, firstCompare}) {}

CNOLViewFilterTandV::CNOLViewFilterTandV(const CNOLViewFilterTandV& other)
    : CNOLViewFilterText(other), m_criteria(new Criteria(*other.m_criteria)) {
    m_criteria->owner = this;
}

CNOLViewFilterTandV::~CNOLViewFilterTandV() {
    delete m_criteria;
}

CNOLViewFilterTandV* CNOLViewFilterTandV::copy() const {
    return new CNOLViewFilterTandV(*this);
}

bool CNOLViewFilterTandV::setOnItem(const CNOLViewItem& item) const {
    // A type of noneObjectType skips the type test; otherwise an item of another type fails before
    // its name is read.
    if (m_criteria->type != NOLDATALAYER::noneObjectType && item.getDsgnObjUID() != m_criteria->type)
        return false;
    const std::string name = itemName(item);
    // Either compare type may pass the name: with EQUAL first and CONTAINS second, text "R1"
    // passes "R1" by the first and "R10" by the second.
    return matchText(name, m_criteria->text, m_criteria->firstCompare) ||
           matchText(name, m_criteria->text, m_criteria->secondCompare);
}

// ---- Search ----------------------------------------------------------------------------------------------------

struct CNOLViewFilterSearch::Criteria {
    CNOLViewFilterSearch* owner;
    std::string text;
    bool matchCase;
    bool wholeWord;
    CNOLObjectType type;
};

CNOLViewFilterSearch::CNOLViewFilterSearch(const CNOLDataView* view, const std::string& text, bool matchCase,
                                           bool wholeWord, const CNOLObjectType& type)
    : CNOLViewFilterText(view), m_criteria(new Criteria{this, text, matchCase, wholeWord, type}) {}

CNOLViewFilterSearch::CNOLViewFilterSearch(const CNOLViewFilterSearch& other)
    : CNOLViewFilterText(other), m_criteria(new Criteria(*other.m_criteria)) {
    m_criteria->owner = this;
}

CNOLViewFilterSearch::~CNOLViewFilterSearch() {
    delete m_criteria;
}

CNOLViewFilterSearch* CNOLViewFilterSearch::copy() const {
    return new CNOLViewFilterSearch(*this);
}

void CNOLViewFilterSearch::setTextValue(const std::string& text) {
    // Only the text changes; case, whole-word and type criteria stay as constructed.
    m_criteria->text = text;
}

bool CNOLViewFilterSearch::setOnItem(const CNOLViewItem& item) const {
    std::string name = itemName(item);
    // Full paths read "name / owner / ...": only the object's own name is searched.
    const std::size_t path = name.rfind(" / ");
    // Everything from the last " / " on is erased, so "R1 / U2" becomes "R1"; a name without the
    // separator is searched whole.
    if (path != std::string::npos)
        name.erase(path);
    std::string text = m_criteria->text;
    // Without match case both sides are upper-cased, so text "r1" finds name "R1".
    if (!m_criteria->matchCase) {
        name = upperCased(name);
        text = upperCased(text);
    }
    // Whole-word mode needs a blank-separated word equal to the text; otherwise any substring
    // passes, and an empty text then matches every name.
    const bool found = m_criteria->wholeWord ? hasWord(name, text) : name.find(text) != std::string::npos;
    if (!found)
        return false;
    const NOLDATALAYER::CNOLObjectUID uid = item.getDsgnObjUID();
    // Only a name hit reaches the type test: noneObjectType admits every UID that
    // CNOLDsgnAttrs::isType does not claim, while any other type needs an exact match.
    if (m_criteria->type == NOLDATALAYER::noneObjectType)
        return !NOLDATALAYER::CNOLDsgnAttrs::isType.isUIDOfType(uid);
    return uid == m_criteria->type;
}

// ---- Slot type -------------------------------------------------------------------------------------------------

struct CNOLViewFilterSlotType::Criteria {
    CNOLViewFilterSlotType* owner;
    CNOLDsgnSlot::enumSlotType slotType;
};

CNOLViewFilterSlotType::CNOLViewFilterSlotType(const CNOLDataView* view)
    : CNOLViewFilter<CNOLViewItem>(view), m_criteria(new Criteria{this, CNOLDsgnSlot::SLOT_ANY}) {}

CNOLViewFilterSlotType::CNOLViewFilterSlotType(const CNOLViewFilterSlotType& other)
    : CNOLViewFilter<CNOLViewItem>(other), m_criteria(new Criteria(*other.m_criteria)) {
    m_criteria->owner = this;
}

CNOLViewFilterSlotType::~CNOLViewFilterSlotType() {
    delete m_criteria;
}

CNOLViewFilterSlotType* CNOLViewFilterSlotType::copy() const {
    return new CNOLViewFilterSlotType(*this);
}

void CNOLViewFilterSlotType::setSlotType(CNOLDsgnSlot::enumSlotType type) {
    m_criteria->slotType = type;
}

bool CNOLViewFilterSlotType::setOnItem(const CNOLViewItem& item) const {
    // An object missing from the data provider fails the filter.
    const CNOLDsgnObj* object = getView()->getDataProvider()->getObject(item.getDsgnObjUID());
    const CNOLDsgnSlot* slot = object ? CNOLSlotOf(object).get() : nullptr;
    if (!slot)
        return false;
    // Initialised before getTypeSlot fills it in; the item passes only on an exact match with the
    // criteria's slot type, SLOT_ANY included.
    CNOLDsgnSlot::enumSlotType type = CNOLDsgnSlot::SLOT_ANY;
    slot->getTypeSlot(type);
    return type == m_criteria->slotType;
}

// ---- Deleted heads ---------------------------------------------------------------------------------------------

bool CNOLDeletedHeadCollector::operator()(const CNOLViewItem* item) const {
    // The item with the skip ID is never collected, even when its object is deleted.
    if (item->getID() == m_skipID)
        return false;
    const CNOLDsgnObj* object = m_data->getObject(item->getDsgnObjUID());
    // Objects missing from the data, or in any other edit state, are left out and answer false.
    if (!object || object->getStateEdit() != CNOLDsgnObj::EDIT_DELETED)
        return false;
    // The vector belongs to the caller; one object pointer is appended per deleted item visited.
    m_out->push_back(object);
    return true;
}

} // namespace NOL::NOLVIEWS
