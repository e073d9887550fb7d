#pragma once

#include "datastore/NOLDataView.h"
#include "model/NOLDsgnSlot.h"
#include "model/NOLObjectUID.h"

#include <string>
#include <vector>

namespace NOL::NOLDATALAYER {
class CNOLData;
}

namespace NOL::NOLVIEWS {

class CNOLViewItem;

// An item filter over the items (of class T) of one view. The view's owner asks it about each item (setOnItem) and
// marks the item filtered out or not. A filter is a value: the owner keeps its own copy (copy) and deletes it.
// While frozen, a filter that honours the flag lets every item through.
template <class T>
class CNOLViewFilter {
public:
    explicit CNOLViewFilter(const NOLDATALAYER::CNOLDataView* view) : m_view(view) {}
    CNOLViewFilter(const CNOLViewFilter&) = default;
    CNOLViewFilter& operator=(const CNOLViewFilter&) = delete;
    virtual ~CNOLViewFilter() = default;

    // A new filter of the same class with its own criteria; the caller owns it.
    virtual CNOLViewFilter* copy() const = 0;
    // The filter's test of the item (see each filter for the sense of the answer).
    virtual bool setOnItem(const T& item) const = 0;
    virtual void restore() { defreeze(); }

    bool isActive() const { return m_active; }
    void setActive(bool active) { m_active = active; }
    bool isFrozen() const { return m_frozen; }
    // Lets items through until the filter is restored or, for a head filter, meets its own head again.
    void freeze() { m_frozen = true; }
    void defreeze() { m_frozen = false; }

protected:
    const NOLDATALAYER::CNOLDataView* getView() const { return m_view; }
    // For a test that thaws the filter as it goes (a head filter meeting its own head).
    void defreezeDuringTest() const { m_frozen = false; }

private:
    mutable bool m_frozen = false;
    bool m_active = true;
    const NOLDATALAYER::CNOLDataView* m_view;
};

// The base of the filters that compare an item's text with a filter text.
class CNOLViewFilterText : public CNOLViewFilter<CNOLViewItem> {
public:
    // 1: the whole text equals the filter text; 2: the text contains it.
    enum enumTxtCmpType { TXT_CMP_EQUAL = 1, TXT_CMP_CONTAINS = 2 };

    using CNOLViewFilter<CNOLViewItem>::CNOLViewFilter;

protected:
    // Case-sensitive; any other compare type never matches.
    static bool matchText(const std::string& text, const std::string& filterText, int compareType);
};

// Passes the items whose name equals (1) or contains (2) the text, case-sensitively.
class CNOLViewFilterValue : public CNOLViewFilterText {
public:
    CNOLViewFilterValue(const NOLDATALAYER::CNOLDataView* view, const std::string& text, enumTxtCmpType compareType);
    CNOLViewFilterValue(const CNOLViewFilterValue& other);
    ~CNOLViewFilterValue() override;

    CNOLViewFilterValue* copy() const override;
    bool setOnItem(const CNOLViewItem& item) const override;

private:
    struct Criteria;
    Criteria* m_criteria;
};

// Passes the items whose object is of the type (CMP_OF_TYPE) or of another type (CMP_OTHER_TYPE).
class CNOLViewFilterType : public CNOLViewFilter<CNOLViewItem> {
public:
    enum enumCmpType { CMP_OF_TYPE = 0, CMP_OTHER_TYPE = 1 };

    CNOLViewFilterType(const NOLDATALAYER::CNOLDataView* view, const NOLDATALAYER::CNOLObjectType& type,
                       enumCmpType compareType);
    CNOLViewFilterType(const CNOLViewFilterType& other);
    ~CNOLViewFilterType() override;

    CNOLViewFilterType* copy() const override;
    bool setOnItem(const CNOLViewItem& item) const override;

private:
    struct Criteria;
    Criteria* m_criteria;
};

// Passes the items whose object is of the type (any type for type 0) and whose name matches the text under the
// first or the second compare type.
class CNOLViewFilterTandV : public CNOLViewFilterText {
public:
    CNOLViewFilterTandV(const NOLDATALAYER::CNOLDataView* view, const std::string& text,
                        const NOLDATALAYER::CNOLObjectType& type, enumTxtCmpType firstCompare,
                        enumTxtCmpType secondCompare);
    CNOLViewFilterTandV(const CNOLViewFilterTandV& other);
    ~CNOLViewFilterTandV() override;

    CNOLViewFilterTandV* copy() const override;
    bool setOnItem(const CNOLViewItem& item) const override;

private:
    struct Criteria;
    Criteria* m_criteria;
};

// The search of the find command: the text in the item's name (only the part before the last " / ", which starts
// the owner path), as a whole word or anywhere, with or without case; then the object's type, where type 0 takes
// every kind but attribute collections.
class CNOLViewFilterSearch : public CNOLViewFilterText {
public:
    CNOLViewFilterSearch(const NOLDATALAYER::CNOLDataView* view, const std::string& text, bool matchCase,
                         bool wholeWord, const NOLDATALAYER::CNOLObjectType& type);
    CNOLViewFilterSearch(const CNOLViewFilterSearch& other);
    ~CNOLViewFilterSearch() override;

    CNOLViewFilterSearch* copy() const override;
    bool setOnItem(const CNOLViewItem& item) const override;
    void setTextValue(const std::string& text);

private:
    struct Criteria;
    Criteria* m_criteria;
};

// Passes the items whose object, looked up in the view's data provider, is a pin or port of the slot type. 11
// (any) is a slot type like the others here.
class CNOLViewFilterSlotType : public CNOLViewFilter<CNOLViewItem> {
public:
    explicit CNOLViewFilterSlotType(const NOLDATALAYER::CNOLDataView* view);
    CNOLViewFilterSlotType(const CNOLViewFilterSlotType& other);
    ~CNOLViewFilterSlotType() override;

    CNOLViewFilterSlotType* copy() const override;
    bool setOnItem(const CNOLViewItem& item) const override;
    void setSlotType(NOLDATALAYER::CNOLDsgnSlot::enumSlotType type);

private:
    struct Criteria;
    Criteria* m_criteria;
};

// Collects the objects of items whose objects are deleted in the data provider (edit state 3), passing over one
// item; answers true for those items.
class CNOLDeletedHeadCollector {
public:
    CNOLDeletedHeadCollector(const NOLDATALAYER::CNOLData* data, int skipID,
                             std::vector<const NOLDATALAYER::CNOLDsgnObj*>& out)
        : m_data(data), m_skipID(skipID), m_out(&out) {}

    bool operator()(const CNOLViewItem* item) const;

private:
    const NOLDATALAYER::CNOLData* m_data;
    int m_skipID;
    std::vector<const NOLDATALAYER::CNOLDsgnObj*>* m_out;
};

} // namespace NOL::NOLVIEWS
