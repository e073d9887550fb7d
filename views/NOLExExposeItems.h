#pragma once

#include "model/NOLDsgnObj.h"
#include "model/NOLDsgnSlot.h"
#include "model/NOLObjectUID.h"
#include "views/NOLViewItem.h"

#include <string>
#include <vector>

namespace NOL::NOLVIEWS {

class CNOLViewBase;
class PrimaryItemsSortType;
class FrozenItemsSortType;
class DynamicItemsSortType;

// A range over a group's item IDs (or the expose view's lists of them); it refers into the list it covers.
using ExposeIDIters = ContainerItersT<std::vector<int>::const_iterator, std::vector<int>>;

// One pin of the primary component as the design has it: direction, and the name of its first net (its own name
// when it has none). The items of the expose view refer to each other by item ID; 0 means none.
class CNOLExExposePin : public CNOLViewItem {
public:
    struct SInit {
        std::string m_name;
        NOLDATALAYER::CNOLDsgnSlot::enumSlotType m_type = NOLDATALAYER::CNOLDsgnSlot::SLOT_ANY;
        NOLDATALAYER::CNOLObjectUID m_uid;
        bool m_hasNet = false;
        std::string m_netName;
    };

    CNOLExExposePin(CNOLViewBase* view, const SInit& init);
    CNOLExExposePin(const CNOLExExposePin&) = delete;
    CNOLExExposePin& operator=(const CNOLExExposePin&) = delete;
    ~CNOLExExposePin() override;

    void getDirection(NOLDATALAYER::CNOLDsgnSlot::enumSlotType& out) const;
    bool hasNet() const;
    void getNetName(std::string& out) const;

private:
    class Impl;
    Impl* m_impl;
};

// The global net symbol chosen for a primary pin; the dialog fills it from the provider's list of global nets.
struct SGlobalPinSymbol {
    bool m_found = false;
    std::string m_partition;
    std::string m_symbol;
    NOLDATALAYER::CNOLObjectUID m_definition;
};

// The user's choices for one pin of the primary component (one row of the dialog): the net to connect it to, the
// block port to make for it (none while the port name is empty) and the global net symbol. The item has the pin's
// object and name. A net name is only a proposal, and can be changed, while the pin has no net.
class CNOLExExposedPrimaryItem : public CNOLViewItem {
public:
    CNOLExExposedPrimaryItem(CNOLViewBase* view, const CNOLExExposePin& pin);
    CNOLExExposedPrimaryItem(const CNOLExExposedPrimaryItem&) = delete;
    CNOLExExposedPrimaryItem& operator=(const CNOLExExposedPrimaryItem&) = delete;
    ~CNOLExExposedPrimaryItem() override;

    // Stored only while the item is new net; a pin's existing net keeps its name.
    void setNetName(const std::string& name);
    void getNetName(std::string& out) const;
    // Always stored; the empty name clears the port.
    void setPortName(const std::string& name);
    void getPortName(std::string& out) const;
    bool hasPortName() const;
    // The item ID of the pin item this row stands for.
    void getPinID(int& out) const;
    bool isNewNet() const;
    void setSameDirection(bool same);
    bool isSameDirection() const;
    void setGlobalPinSymbol(const SGlobalPinSymbol& symbol);
    void getGlobalPinSymbol(SGlobalPinSymbol& out) const;

private:
    class Impl;
    Impl* m_impl;
};

// One pin of an existing auxiliary symbol, FPGA or component, with its direction and the primary pin item it is
// matched to (0: none).
class CNOLExExposedAuxFrozenItem : public CNOLViewItem {
public:
    CNOLExExposedAuxFrozenItem(CNOLViewBase* view, const NOLDATALAYER::CNOLObjectUID& pin,
                               NOLDATALAYER::CNOLDsgnSlot::enumSlotType type);
    CNOLExExposedAuxFrozenItem(const CNOLExExposedAuxFrozenItem&) = delete;
    CNOLExExposedAuxFrozenItem& operator=(const CNOLExExposedAuxFrozenItem&) = delete;
    ~CNOLExExposedAuxFrozenItem() override;

    // Stores the item's ID (0 for null).
    void setMatchedItem(const CNOLViewItem* item);
    void clearMatchedItem();
    void getMatchedItemID(int& out) const;
    void getDirection(NOLDATALAYER::CNOLDsgnSlot::enumSlotType& out) const;

private:
    class Impl;
    Impl* m_impl;
};

// One pin planned for an auxiliary FUB: no design object yet, direction Input until the user changes it.
class CNOLExExposedAuxDynamicItem : public CNOLViewItem {
public:
    explicit CNOLExExposedAuxDynamicItem(CNOLViewBase* view);
    CNOLExExposedAuxDynamicItem(const CNOLExExposedAuxDynamicItem&) = delete;
    CNOLExExposedAuxDynamicItem& operator=(const CNOLExExposedAuxDynamicItem&) = delete;
    ~CNOLExExposedAuxDynamicItem() override;

    void setMatchedItem(const CNOLViewItem* item);
    void clearMatchedItem();
    void getMatchedItemID(int& out) const;
    void setDirection(NOLDATALAYER::CNOLDsgnSlot::enumSlotType type);
    void getDirection(NOLDATALAYER::CNOLDsgnSlot::enumSlotType& out) const;

private:
    class Impl;
    Impl* m_impl;
};

// The primary component's group: the IDs of its primary items, in table order.
class CNOLExExposedPrimary : public CNOLViewItem {
public:
    CNOLExExposedPrimary(CNOLViewBase* view, const NOLDATALAYER::CNOLObjectUID& uid);
    CNOLExExposedPrimary(const CNOLExExposedPrimary&) = delete;
    CNOLExExposedPrimary& operator=(const CNOLExExposedPrimary&) = delete;
    ~CNOLExExposedPrimary() override;

    void getItems(ExposeIDIters& out) const;
    void addItem(const CNOLExExposedPrimaryItem& item);
    int getItemsCount() const;
    // The ID at the index; 0 (no item) outside the list.
    const int& getItem(int index) const;
    // Stable: items the sorter finds equal keep their order.
    void sortItems(const PrimaryItemsSortType* sorter);

private:
    class Impl;
    Impl* m_impl;
};

// The group of an existing auxiliary symbol, FPGA or component: the IDs of its pin items.
class CNOLExExposedAuxFrozen : public CNOLViewItem {
public:
    CNOLExExposedAuxFrozen(CNOLViewBase* view, const NOLDATALAYER::CNOLObjectUID& uid);
    CNOLExExposedAuxFrozen(const CNOLExExposedAuxFrozen&) = delete;
    CNOLExExposedAuxFrozen& operator=(const CNOLExExposedAuxFrozen&) = delete;
    ~CNOLExExposedAuxFrozen() override;

    void getItems(ExposeIDIters& out) const;
    void addItem(const CNOLExExposedAuxFrozenItem& item);
    void sortItems(const FrozenItemsSortType* sorter);

private:
    class Impl;
    Impl* m_impl;
};

// The group of an auxiliary FUB: the IDs of the pins planned for it.
class CNOLExExposedAuxDynamic : public CNOLViewItem {
public:
    CNOLExExposedAuxDynamic(CNOLViewBase* view, const NOLDATALAYER::CNOLObjectUID& uid);
    CNOLExExposedAuxDynamic(const CNOLExExposedAuxDynamic&) = delete;
    CNOLExExposedAuxDynamic& operator=(const CNOLExExposedAuxDynamic&) = delete;
    ~CNOLExExposedAuxDynamic() override;

    void getItems(ExposeIDIters& out) const;
    void addItem(const CNOLExExposedAuxDynamicItem& item);
    // Removes the first occurrence of the ID; nothing when it is absent.
    void remItem(const int& id);
    void sortItems(const DynamicItemsSortType* sorter);

private:
    class Impl;
    Impl* m_impl;
};

} // namespace NOL::NOLVIEWS
