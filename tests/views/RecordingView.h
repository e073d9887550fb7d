#pragma once

#include "model/NOLDsgnObj.h"
#include "views/NOLViewBase.h"

#include <functional>
#include <string>
#include <vector>

namespace NOL::TEST {

// A concrete view for the tests of the view base: one item per object the predicate takes, named like the object;
// it records every call the base makes to it, as "created NAME", "modified NAME", "deleted NAME", and the objects
// of each AfterRefresh.
class RecordingView : public NOLVIEWS::CNOLViewBase {
public:
    using Predicate = std::function<bool(const NOLDATALAYER::CNOLDsgnObj*)>;

    RecordingView(const NOLDATALAYER::CNOLData* data, Predicate element)
        : CNOLViewBase(data), m_element(std::move(element)) {}
    ~RecordingView() override {
        const ItemMap items = getItems();
        for (const auto& [id, item] : items)
            drop(item);
    }

    // Makes an item of the object without a refresh, registered like the view's own.
    NOLVIEWS::CNOLViewItem* addItem(const NOLDATALAYER::CNOLObjectUID& uid, const std::string& name) {
        auto* item = new NOLVIEWS::CNOLViewItem(this, uid, true);
        item->setName(name);
        updateMaps(item, UPDATE_ADD);
        item->Init();
        return item;
    }
    void drop(NOLVIEWS::CNOLViewItem* item) {
        updateMaps(item, UPDATE_REMOVE);
        delete item;
    }
    // The object's item of the lowest ID, null when it has none.
    NOLVIEWS::CNOLViewItem* itemOf(const NOLDATALAYER::CNOLDsgnObj* object) {
        int id = 0;
        return findItemForObject(object->getUID(), id) ? getItemByID(id) : nullptr;
    }

    std::vector<std::string> calls;
    std::vector<std::string> asked;
    std::vector<std::vector<std::string>> refreshes;
    std::vector<bool> firsts;

protected:
    void AfterRefresh(const UIDSet& affected, bool first) override {
        std::vector<std::string> names;
        for (const NOLDATALAYER::CNOLObjectUID& uid : affected)
            names.push_back(getDataProvider()->getObject(uid)->getName());
        refreshes.push_back(names);
        firsts.push_back(first);
    }
    NOLVIEWS::CNOLViewItem* createItem(const NOLDATALAYER::CNOLDsgnObj* object) override {
        calls.push_back("created " + object->getName());
        return addItem(object->getUID(), object->getName());
    }
    void modifyItem(const NOLDATALAYER::CNOLDsgnObj* object) override {
        calls.push_back("modified " + object->getName());
    }
    void deleteItem(const NOLDATALAYER::CNOLDsgnObj* object) override {
        calls.push_back("deleted " + object->getName());
        while (NOLVIEWS::CNOLViewItem* item = itemOf(object))
            drop(item);
    }
    bool isViewElement(const NOLDATALAYER::CNOLDsgnObj* object) override {
        asked.push_back(object->getName());
        return m_element(object);
    }

private:
    Predicate m_element;
};

} // namespace NOL::TEST
