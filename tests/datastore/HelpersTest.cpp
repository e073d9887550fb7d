/*
 * Tests the data-layer helpers: what disconnectAll erases or only cuts for each object kind,
 * findConnectedPort's lookup by name, compTypeMask's bit mask of a component-type set, and the
 * isParentOf predicate. Objects come from DataFixture's make. The Taking wrapper keeps connections
 * by kind in memory so the helpers run without each class's own connection rules. link makes every
 * connection two-way, so disconnectAll has both sides to cut.
 */
#include "datastore/NOLDataHelpers.h"
#include "model/NOLDsgnAttr.h"
#include "model/NOLDsgnBlock.h"
#include "model/NOLDsgnCollObj.h"
#include "model/NOLDsgnNet.h"
#include "model/NOLDsgnPin.h"
#include "model/NOLDsgnPort.h"
#include "tests/support/DataFixture.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace NOL::TEST::HelpersTest {

using namespace NOL::NOLDATALAYER;
using NOL::TEST::DataFixture;

namespace {

struct OpenProvider : DataFixture {
    // Marks the fixture's data as open before any test object is made.
    OpenProvider() { CNOLDataTestAccess::setOpen(data, true); }
};

// Objects of a real class (so that the helpers tell attributes and collections apart) that keep their connections
// by kind in memory, without the class's own rules.
template <class Base>
class Taking : public Base {
public:
    void setParent(CNOLDsgnObj* parent) override { this->reparentInMemory(parent); }
    void connectObj(CNOLDsgnObj* object) override { this->connectByKind(object); }
    void disconnectObj(CNOLDsgnObj* object) override { this->disconnectByKind(object); }
    void setName(const std::string& name) override { this->renameInMemory(name); }

    // Gives each of the five listed kinds its own in-memory set in the object map, so
    // connectByKind can file a net, pin, port, attribute or attribute collection.
    explicit Taking(CNOLData* data) : Base(data) {
        for (const CNOLObjectType* kind : {static_cast<const CNOLObjectType*>(&CNOLDsgnNet::isType),
                                           static_cast<const CNOLObjectType*>(&CNOLDsgnPin::isType),
                                           static_cast<const CNOLObjectType*>(&CNOLDsgnPort::isType),
                                           static_cast<const CNOLObjectType*>(&CNOLDsgnAttr::isType),
                                           static_cast<const CNOLObjectType*>(&CNOLDsgnAttrs::isType)}) {
            m_sets.push_back(std::make_unique<CNOLDsgnObjSet>());
            this->getObjectsMap().addList(*kind, m_sets.back().get());
        }
    }

private:
    // Owns the sets registered in the object map, so they live exactly as long as the object whose
    // map points at them.
    std::vector<std::unique_ptr<CNOLDsgnObjSet>> m_sets;
};

// Connects both ways because disconnectAll must also remove the far object's link back, as the
// otherPin and attrs checks show.
void link(CNOLDsgnObj* a, CNOLDsgnObj* b) {
    a->connectObj(b);
    b->connectObj(a);
}

} // namespace

TEST(DataHelpers, DisconnectAllErasesConnectedObjectsButKeepsCollections) {
    OpenProvider f;
    auto* pin = f.make<Taking<CNOLDsgnPin>>();
    auto* net = f.make<Taking<CNOLDsgnNet>>();
    auto* otherPin = f.make<Taking<CNOLDsgnPin>>();
    auto* attr = f.make<Taking<CNOLDsgnAttr>>();
    auto* attrs = f.make<Taking<CNOLDsgnAttrs>>();
    link(pin, net);
    link(net, otherPin);
    link(pin, attr);
    link(pin, attrs);

    // noneObjectType covers every kind. With true, each connected object is erased except
    // collections, which are only cut off; the erased net is also cut from otherPin.
    disconnectAll(&f.data, pin, noneObjectType, true);
    EXPECT_EQ(pin->getCountConnect(noneObjectType), 0u);
    EXPECT_EQ(net->getStateEdit(), CNOLDsgnObj::EDIT_DELETED);
    EXPECT_EQ(otherPin->getCountConnect(noneObjectType), 0u); // cut from the erased net
    EXPECT_EQ(attr->getStateEdit(), CNOLDsgnObj::EDIT_DELETED);
    EXPECT_NE(attrs->getStateEdit(), CNOLDsgnObj::EDIT_DELETED); // a collection is only cut off
    EXPECT_FALSE(attrs->isConnect(pin->getUID()));
}

TEST(DataHelpers, DisconnectAllOfOneKindLeavesTheOthers) {
    OpenProvider f;
    auto* net = f.make<Taking<CNOLDsgnNet>>();
    auto* pin = f.make<Taking<CNOLDsgnPin>>();
    auto* port = f.make<Taking<CNOLDsgnPort>>();
    link(net, pin);
    link(net, port);
    // With false nothing is erased: only the pin kind's links are cut, so the port link stays and
    // the pin is not deleted.
    disconnectAll(&f.data, net, CNOLDsgnPin::isType, false);
    EXPECT_EQ(net->getCountConnect(CNOLDsgnPin::isType), 0u);
    EXPECT_EQ(net->getCountConnect(CNOLDsgnPort::isType), 1u);
    EXPECT_NE(pin->getStateEdit(), CNOLDsgnObj::EDIT_DELETED);
}

TEST(DataHelpers, FindConnectedPortByName) {
    OpenProvider f;
    auto* block = f.make<Taking<CNOLDsgnBlock>>();
    auto* port = f.make<CNOLDsgnPort>();
    auto* net = f.make<CNOLDsgnNet>();
    port->setName("P");
    net->setName("P");
    port->setParent(block); // a block takes only what it owns
    net->setParent(block);
    block->connectObj(port);
    block->connectObj(net);
    // A port and a net share the name P and only the port is returned; an unknown name, or a net
    // as the owner, gives nullptr.
    EXPECT_EQ(findConnectedPort(&f.data, block, "P"), port);
    EXPECT_EQ(findConnectedPort(&f.data, block, "Q"), nullptr);
    EXPECT_EQ(findConnectedPort(&f.data, net, "P"), nullptr);
}

TEST(DataHelpers, CompTypeMask) {
    using Quarry::ECompType;
    struct Case {
        Quarry::BitContainerT<ECompType> types;
        int mask;
    };
    // Each mask is the OR of 1 << type: {0, 3} gives 1 + 8 = 9, {14} gives 0x4000, {2, 10} gives 4
    // + 0x400 = 0x404, and an empty set gives 0.
    const Case cases[] = {{{}, 0},
                          {{static_cast<ECompType>(0), static_cast<ECompType>(3)}, 9},
                          {{static_cast<ECompType>(14)}, 0x4000},
                          {{static_cast<ECompType>(2), static_cast<ECompType>(10)}, 0x404}};
    for (const Case& c : cases)
        EXPECT_EQ(compTypeMask(c.types), c.mask);
}

TEST(DataHelpers, IsParentOfPicksChildren) {
    OpenProvider f;
    auto* block = f.make<CNOLDsgnBlock>();
    auto* a = f.make<CNOLDsgnNet>();
    auto* b = f.make<CNOLDsgnNet>();
    a->setParent(block);
    std::vector<CNOLDsgnObj*> objects{a, b, nullptr};
    // isParentOf(block) yields a predicate; only a, parented to block, counts, and the null entry
    // is passed over without being counted.
    EXPECT_EQ(std::count_if(objects.begin(), objects.end(), isParentOf(block)), 1);
}

} // namespace NOL::TEST::HelpersTest
