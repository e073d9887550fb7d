#pragma once

#include "views/NOLCompareType.h"
#include "views/NOLViewFilter.h"

#include <optional>
#include <string>

namespace NOL::NOLVIEWS {

class CNOLViewItem;
class CNOLExExposePin;
class CNOLExExposedPrimary;
class CNOLExExposedPrimaryItem;
class CNOLExExposedAuxFrozen;
class CNOLExExposedAuxFrozenItem;
class CNOLExExposedAuxDynamic;
class CNOLExExposedAuxDynamicItem;

// Passes the primary items whose pin (not the item's same-direction mark) has the wanted direction; Any (11) by
// default, which passes only pins of direction Any. An item whose pin item cannot be found does not pass.
class CNOLViewFilterPrimaryPinType : public CNOLViewFilter<CNOLExExposedPrimaryItem> {
public:
    explicit CNOLViewFilterPrimaryPinType(const NOLDATALAYER::CNOLDataView* view);
    CNOLViewFilterPrimaryPinType(const CNOLViewFilterPrimaryPinType& other);
    ~CNOLViewFilterPrimaryPinType() override;

    CNOLViewFilterPrimaryPinType* copy() const override;
    bool setOnItem(const CNOLExExposedPrimaryItem& item) const override;
    void setPinType(NOLDATALAYER::CNOLDsgnSlot::enumSlotType type);

private:
    struct Criteria;
    Criteria* m_criteria;
};

// Passes the primary items whose pin has no net yet.
class CNOLViewFilterAlreadyConnected : public CNOLViewFilter<CNOLExExposedPrimaryItem> {
public:
    explicit CNOLViewFilterAlreadyConnected(const NOLDATALAYER::CNOLDataView* view);
    CNOLViewFilterAlreadyConnected(const CNOLViewFilterAlreadyConnected& other);
    ~CNOLViewFilterAlreadyConnected() override;

    CNOLViewFilterAlreadyConnected* copy() const override;
    bool setOnItem(const CNOLExExposedPrimaryItem& item) const override;

private:
    struct Criteria;
    Criteria* m_criteria;
};

// The sorters of the expose groups' item IDs. Each looks the items up through the view of the group it was made
// for. Every sorter is a strict weak order in both directions: descending compares the keys the other way round,
// and an ID whose key cannot be had (no such item, or no matched pin) goes last in both directions.
class CExposeItemsSortType : public CSortTypeByString<int> {
public:
    explicit CExposeItemsSortType(const CNOLViewItem* group);
    ~CExposeItemsSortType() override;

protected:
    // Null when the group's view has no item of that ID and class.
    template <class T>
    const T* itemOf(int id) const {
        return dynamic_cast<const T*>(lookUp(id));
    }
    // The name of the primary pin item of that ID; false when there is none (ID 0 included).
    bool pinName(int pinID, std::string& out) const;
    // The name of the primary pin an auxiliary item of class T is matched to; none without item or match.
    template <class T>
    std::optional<std::string> matchedPinName(int id) const {
        const T* item = itemOf<T>(id);
        int matched = 0;
        std::string name;
        if (item)
            item->getMatchedItemID(matched);
        if (!item || !pinName(matched, name))
            return std::nullopt;
        return name;
    }
    // a before b by their keys, a missing key last in both directions: texts in the natural order; flags true
    // first (false first when reversed); numbers larger first (smaller first when reversed).
    bool byText(const std::optional<std::string>& a, const std::optional<std::string>& b) const;
    bool byFlag(const std::optional<bool>& a, const std::optional<bool>& b) const;
    bool byNumber(const std::optional<int>& a, const std::optional<int>& b) const;

private:
    const CNOLViewItem* lookUp(int id) const;

    const CNOLViewItem* m_group;
};

class PrimaryItemsSortType : public CExposeItemsSortType {
public:
    explicit PrimaryItemsSortType(const CNOLExExposedPrimary* group);
    ~PrimaryItemsSortType() override;
};

class FrozenItemsSortType : public CExposeItemsSortType {
public:
    explicit FrozenItemsSortType(const CNOLExExposedAuxFrozen* group);
    ~FrozenItemsSortType() override;
};

class DynamicItemsSortType : public CExposeItemsSortType {
public:
    explicit DynamicItemsSortType(const CNOLExExposedAuxDynamic* group);
    ~DynamicItemsSortType() override;
};

// Pin names, naturally.
class PrimaryItemsSortByPinName : public PrimaryItemsSortType {
public:
    using PrimaryItemsSortType::PrimaryItemsSortType;
    bool compare(const int& a, const int& b) const override;
};

// Net names, naturally.
class PrimaryItemsSortByNetName : public PrimaryItemsSortType {
public:
    using PrimaryItemsSortType::PrimaryItemsSortType;
    bool compare(const int& a, const int& b) const override;
};

// The short name of the pin's direction, or "<Multiple Values>" once the item is not same-direction; naturally.
class PrimaryItemsSortByDirection : public PrimaryItemsSortType {
public:
    using PrimaryItemsSortType::PrimaryItemsSortType;
    bool compare(const int& a, const int& b) const override;
};

// New-net items first; last when reversed.
class PrimaryItemsSortByAlreadyConnect : public PrimaryItemsSortType {
public:
    using PrimaryItemsSortType::PrimaryItemsSortType;
    bool compare(const int& a, const int& b) const override;
};

// Items with a port name first; last when reversed.
class PrimaryItemsSortByWithPort : public PrimaryItemsSortType {
public:
    using PrimaryItemsSortType::PrimaryItemsSortType;
    bool compare(const int& a, const int& b) const override;
};

// The name of the matched primary pin, naturally.
class FrozenItemsSortByPrimPinName : public FrozenItemsSortType {
public:
    using FrozenItemsSortType::FrozenItemsSortType;
    bool compare(const int& a, const int& b) const override;
};

// The auxiliary pin's own name, naturally.
class FrozenItemsSortByPinName : public FrozenItemsSortType {
public:
    using FrozenItemsSortType::FrozenItemsSortType;
    bool compare(const int& a, const int& b) const override;
};

// The direction as a number, larger first; smaller first when reversed.
class FrozenItemsSortByPinDirection : public FrozenItemsSortType {
public:
    using FrozenItemsSortType::FrozenItemsSortType;
    bool compare(const int& a, const int& b) const override;
};

// The name of the matched primary pin, naturally.
class DynamicItemsSortByPinName : public DynamicItemsSortType {
public:
    using DynamicItemsSortType::DynamicItemsSortType;
    bool compare(const int& a, const int& b) const override;
};

// The direction as a number, larger first; smaller first when reversed.
class DynamicItemsSortByPinDirection : public DynamicItemsSortType {
public:
    using DynamicItemsSortType::DynamicItemsSortType;
    bool compare(const int& a, const int& b) const override;
};

} // namespace NOL::NOLVIEWS
