/*
 * Tests the controller's block-making operations: making the block that implements a functional
 * block's definition, making a functional block with or without its block, and adding the ports a
 * block owes to its definitions' pins. Most cases are OperationRow tables given to run, each with
 * a set-up, an operation whose boolean answer is compared with the expected one, and a check of
 * the model afterwards. The helpers compare output texts, find live objects by kind and name, and
 * list a block's users. BlockTest::addDefinitionPin commits its pins in a transaction and history
 * group of their own, so the rows that follow start from a finished edit.
 */
#include "datastore/NOLData.h"
#include "datastore/NOLDataHelpers.h"
#include "model/NOLDsgnBlock.h"
#include "model/NOLDsgnDiffPair.h"
#include "model/NOLDsgnFub.h"
#include "model/NOLDsgnPin.h"
#include "model/NOLDsgnPort.h"
#include "model/NOLFindConnected.h"
#include "platform/quarry/QuarryFaults.h"
#include "tests/controller/PortTestSupport.h"
#include "tests/controller/SignalTestSupport.h"
#include "tests/support/ModelState.h"
#include "tests/support/OperationHarness.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace NOL::TEST::BlockTest {

namespace {

using namespace NOLDATALAYER;
using H = OperationHarness;
using Slot = CNOLDsgnSlot;

// Compares the texts taken from the output since the last take with the expected list, then hands
// back the operation's answer unchanged, so a row's operation can return it as its result.
bool telling(H& h, bool answer, const std::vector<std::string>& texts) {
    EXPECT_EQ(textsOf(h.takeOutput()), texts);
    return answer;
}

// A null object is not live; an object marked EDIT_DELETED is still reached by the iterators but
// does not count.
bool live(const CNOLDsgnObj* object) {
    return object && object->getStateEdit() != CNOLDsgnObj::EDIT_DELETED;
}

// The design's live object of that kind and name, or null.
CNOLDsgnObj* named(H& h, const CNOLObjectType& kind, const std::string& name) {
    CNOLDsgnObjIters range;
    h.data.getObjectIter(kind, range);
    // Deleted objects of the same name are passed over, so a name reused after a delete finds the
    // newer object; among live ones the first in iteration order wins.
    for (auto it = range.first; it != range.last; ++it)
        if ((*it)->getName() == name && live(*it))
            return *it;
    return nullptr;
}

// The instances using the block as their child block.
std::vector<std::string> usersOf(const CNOLDsgnObj* block) {
    std::vector<std::string> names;
    CNOLDsgnObjIters range;
    if (const auto* object = CNOLDsgnBlock::isType.cast(block))
        object->getInstanceObj(range);
    for (auto it = range.first; it != range.last; ++it)
        names.push_back((*it)->getName());
    // Sorted so the expectations do not depend on the order in which the model keeps its
    // instances.
    std::sort(names.begin(), names.end());
    return names;
}

// Port fixture with one extra step that builds definition pins the way an earlier, committed edit
// would have.
class BlockTest : public ports::PortFixture {
public:
    // A pin of the functional-block definition, and one of its name on each listed instance, as an earlier edit
    // made them; the instance pin is joined to the net when one is named.
    void addDefinitionPin(const std::string& definition, const std::string& pin,
                          const std::vector<std::pair<std::string, std::string>>& onInstances) {
        // Holds off the database echo while the pin is made and read back.
        const NOLDATALAYER::CNOLDataBusyGuard busy(&data);
        // The transaction is opened before the history group and closed after it ends, so the
        // definition pin and all its instance pins undo as one step.
        ASSERT_TRUE(controller.beginTransaction());
        history.beginGroup();
        const CNOLObjectUID owner = uid(definition);
        ASSERT_TRUE(impl().addDefinitionPin(owner, pin, Slot::SLOT_INPUT));
        // The made pin is found again by name because addDefinitionPin answers only true or false.
        const CNOLDsgnObj* made = findPinByName(&data, loaded(definition), pin);
        ASSERT_NE(made, nullptr);
        for (const auto& [instance, net] : onInstances) {
            EXPECT_TRUE(impl().createInstancePin(made->getUID(), uid(instance)));
            // An empty net name leaves that instance pin unconnected, as for FB2 in the
            // missing-ports rows.
            if (!net.empty()) {
                EXPECT_TRUE(controller.connectSignalToSlot(connectedNamed(*this, net, CNOLDsgnNet::isType)->getUID(),
                                                           uid(instance), pin));
            }
        }
        history.endGroup();
        EXPECT_TRUE(controller.commitTransaction());
        // The output of this set-up is discarded, so the row's operation sees only its own texts.
        takeOutput();
    }
};

// The block that implements a functional block's definition: made, or refused as a whole.
TEST_F(BlockTest, ABlockIsMadeForADefinitionThatHasNone) {
    // Static so the captureless row lambdas can reach it; the last run's check reads the UID its
    // operation wrote.
    static CNOLObjectUID out;
    const std::vector<OperationRow> rows = {
        {"a functional block whose definition has a block",
         {},
         [](H& h) {
             // FB1's definition already has a block, so the call is refused and FB1's users stay
             // as they were.
             return telling(h, h.controller.createBlock(h.uid("FB1"), out, CNOLDsgnObj::EDITOR_TABLE),
                            {"Error: (505) [Block FB1] Object cannot be created. "});
         },
         false,
         {},
         [](H& h) { EXPECT_EQ(usersOf(named(h, CNOLDsgnBlock::isType, "FB1")), std::vector<std::string>()); }},
        {"a symbol instance",
         {},
         [](H& h) {
             // A symbol instance is not a functional block: refused, and no block named U1
             // appears.
             return telling(h, h.controller.createBlock(h.uid("U1"), out, CNOLDsgnObj::EDITOR_TABLE),
                            {"Error: (505) [Block U1] Object cannot be created. "});
         },
         false,
         {},
         [](H& h) { EXPECT_EQ(named(h, CNOLDsgnBlock::isType, "U1"), nullptr); }},
        {"a net",
         {},
         [](H& h) {
             return telling(h, h.controller.createBlock(h.uid("N1"), out, CNOLDsgnObj::EDITOR_TABLE),
                            {"Error: (505) [Block N1] Object cannot be created. "});
         },
         false,
         {},
         {}},
        {"a block of the instance's name that holds the instance",
         [](H& h) { ASSERT_TRUE(h.controller.renameObject(h.uid("FU1"), "TOP")); },
         [](H& h) {
             // With FU1 renamed TOP, the block would take the name of the block that holds FU1
             // itself, so it is refused as a recurrence.
             return telling(h, h.controller.createBlock(h.uid("FU1"), out, CNOLDsgnObj::EDITOR_TABLE),
                            {"Error: (209) [Block ] Cannot set block for component it would be recurrence."});
         },
         false,
         {},
         [](H& h) { EXPECT_EQ(usersOf(h.loaded("TOP")), std::vector<std::string>()); }},
    };
    // Each row is handed to the harness in table order; the state a row leaves is what the next
    // row starts from.
    for (const OperationRow& row : rows)
        run(row);
    run({"a second instance, and the block made under the instance's name",
         [](H& h) {
             // Gives FU1 its own name back after the recurrence row, then places FU2 as a second
             // instance of definition F on TOP.
             ASSERT_TRUE(h.controller.renameObject(h.uid("FU1"), "FU1"));
             CNOLObjectUID placed;
             ASSERT_TRUE(h.controller.putComponentOnBlock("FU2", h.uid("TOP"), h.uid("F"), placed, false, false));
         },
         [](H& h) { return telling(h, h.controller.createBlock(h.uid("FU1"), out, CNOLDsgnObj::EDITOR_TABLE), {}); },
         true,
         {},
         [](H& h) {
             // The new block takes the name of the instance it was made for.
             const CNOLDsgnObj* block = named(h, CNOLDsgnBlock::isType, "FU1");
             ASSERT_NE(block, nullptr);
             // The UID written to out is that of the block just made.
             EXPECT_EQ(out, block->getUID());
             // The definition takes the block's name; every instance of it uses the block.
             EXPECT_EQ(h.loaded("F")->getName(), "FU1");
             EXPECT_EQ(liveNamesOf(h.loaded("F"), CNOLDsgnBlock::isType), std::vector<std::string>{"FU1"});
             EXPECT_EQ(usersOf(block), (std::vector<std::string>{"FU1", "FU2"}));
             // One port per pin of the definition, of the pin's direction, on the signal of its name.
             EXPECT_EQ(liveNamesOf(block, CNOLDsgnPort::isType), std::vector<std::string>{"X"});
             const CNOLDsgnObj* port = findConnectedPort(&h.data, block, "X");
             // The definition's pin X is bidirectional, so port X is too.
             EXPECT_EQ(ports::directionOf(port), Slot::SLOT_BIDIRECTIONAL);
             EXPECT_EQ(liveNamesOf(port, CNOLDsgnNet::isType), std::vector<std::string>{"X"});
             // Once the definition has a block, the instance can no longer be given one.
             EXPECT_FALSE(h.controller.canCreateBlock(h.uid("FU1")));
         }});
}

// Made with EDITOR_DRAWN, the block is still named after the instance and used by it, but gets no
// ports, unlike the EDITOR_TABLE case above that added port X.
TEST_F(BlockTest, ABlockDrawnElsewhereGetsNoPorts) {
    // The model is read as the call leaves it, before the notification thread applies the echo.
    const CNOLDataBusyGuard busy(&data);
    CNOLObjectUID out;
    EXPECT_TRUE(controller.canCreateBlock(uid("FU1")));
    EXPECT_TRUE(controller.createBlock(uid("FU1"), out, CNOLDsgnObj::EDITOR_DRAWN));
    EXPECT_EQ(takeOutput(), std::vector<std::string>());
    const CNOLDsgnObj* block = data.getObject(out);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->getName(), "FU1");
    // The block is alterable only by the editor passed to createBlock.
    EXPECT_EQ(block->isAlterableBy(), CNOLDsgnObj::EDITOR_DRAWN);
    EXPECT_EQ(usersOf(block), std::vector<std::string>{"FU1"});
    EXPECT_EQ(liveNamesOf(block, CNOLDsgnPort::isType), std::vector<std::string>());
}

// The name of the definition record's child block in the database; "" for none.
std::string childBlockInDatabase(H& h, const std::string& definition) {
    // Reads the definition record from the database snapshot, not from the model, so it shows what
    // the database has stored.
    Quarry::ContainerT<const Quarry::IComp> record;
    EXPECT_TRUE(h.data.getSnapshot()->GetCompDefinition(record, h.idx.at(definition)));
    Quarry::ContainerT<const Quarry::IBlock> child;
    Quarry::String name;
    // Every failed step gives the same answer as a definition without a child block.
    if (!record.IsValid() || !record->GetChildBlock(child) || !child.IsValid() || !child->GetName(name))
        return "";
    return name.str();
}

// The adopted block was opened on its own before, which loaded its group GX: a fresh load of the top reaches it as a
// child block only, without its groups, so the row is checked against the model; what the database holds for the
// definition's child block is checked on its own. Undone, the definition lets go of the block in the database too.
TEST_F(BlockTest, AnExistingBlockOfTheNameIsAdopted) {
    // Static so the captureless row lambdas can reach it.
    static CNOLObjectUID out;
    // Before the row, the database holds no child block for definition F.
    EXPECT_EQ(childBlockInDatabase(*this, "F"), "");
    compareWithDatabase = false;
    run({"an existing block that does not hold the instance",
         [](H& h) {
             CNOLObjectUID opened;
             Quarry::Index index;
             // OTHER is opened on its own, which loads it with its group; the answer of openBlock
             // is not checked.
             h.data.openBlock("OTHER", index, opened);
             // Renaming FU1 to OTHER makes createBlock find an existing block of that name instead
             // of making one.
             ASSERT_TRUE(h.controller.renameObject(h.uid("FU1"), "OTHER"));
         },
         [](H& h) { return telling(h, h.controller.createBlock(h.uid("FU1"), out, CNOLDsgnObj::EDITOR_TABLE), {}); },
         true,
         {},
         [](H& h) {
             // The answer is the UID of the existing block; no new block is made.
             EXPECT_EQ(out, h.uid("OTHER"));
             // An adopted block keeps its contents; the definition keeps its name.
             EXPECT_EQ(h.loaded("F")->getName(), "F");
             EXPECT_EQ(usersOf(h.loaded("OTHER")), std::vector<std::string>{"OTHER"});
             EXPECT_EQ(liveNamesOf(h.loaded("OTHER"), CNOLDsgnPort::isType), std::vector<std::string>{"X"});
         }});
    // The row ends redone.
    const CNOLDataBusyGuard busy(&data);
    // After the row, definition F's child block in the database is the adopted one.
    EXPECT_EQ(childBlockInDatabase(*this, "F"), "OTHER");
    EXPECT_TRUE(controller.beginTransaction());
    // One undo inside a transaction of its own takes back the adoption.
    history.undo();
    EXPECT_TRUE(controller.commitTransaction());
    EXPECT_EQ(childBlockInDatabase(*this, "F"), "");
    // In the model, too, the definition holds no block after the undo.
    EXPECT_EQ(liveNamesOf(loaded("F"), CNOLDsgnBlock::isType), std::vector<std::string>());
}

TEST_F(BlockTest, AFunctionalBlockComesWithItsDefinitionAndBlock) {
    static CNOLObjectUID out;
    const std::vector<OperationRow> rows = {
        {"an empty name",
         {},
         [](H& h) {
             // An empty name is refused before anything is made, and out keeps its default value.
             return telling(h, h.controller.createFub("", h.uid("TOP"), true, out),
                            {"Error: (505) [Component ] Invalid name convention.Object cannot be created. "});
         },
         false,
         {},
         [](H&) { EXPECT_EQ(out, CNOLObjectUID()); }},
        {"a block the database will not make",
         [](H&) { Quarry::Faults::FailAlways("ISnapshot::AddBlock"); },
         [](H& h) {
             const bool answer = h.controller.createFub("ALU", h.uid("TOP"), true, out);
             // Faults are cleared right after the call, so the harness's own database reads and
             // writes that follow are not affected.
             Quarry::Faults::ClearAll();
             h.takeOutput();
             return answer;
         },
         false,
         {},
         [](H& h) {
             // Neither the functional block nor its definition is left behind when the block
             // cannot be made.
             EXPECT_EQ(out, CNOLObjectUID());
             EXPECT_EQ(named(h, CNOLDsgnFub::isType, "ALU"), nullptr);
             EXPECT_EQ(named(h, CNOLDsgnFubDef::isType, "ALU"), nullptr);
         }},
        {"with its block",
         {},
         [](H& h) { return telling(h, h.controller.createFub("ALU", h.uid("TOP"), true, out), {}); },
         true,
         {},
         [](H& h) {
             const CNOLDsgnObj* fub = named(h, CNOLDsgnFub::isType, "ALU");
             ASSERT_NE(fub, nullptr);
             EXPECT_EQ(out, fub->getUID());
             EXPECT_EQ(fub->getParent(), h.loaded("TOP"));
             const CNOLDsgnObj* definition = named(h, CNOLDsgnFubDef::isType, "ALU");
             ASSERT_NE(definition, nullptr);
             // The definition holds a block of the functional block's name, and that block is used
             // by the new instance.
             EXPECT_EQ(liveNamesOf(definition, CNOLDsgnBlock::isType), std::vector<std::string>{"ALU"});
             EXPECT_EQ(usersOf(named(h, CNOLDsgnBlock::isType, "ALU")), std::vector<std::string>{"ALU"});
         }},
        {"without a block",
         {},
         [](H& h) { return telling(h, h.controller.createFub("ALU2", h.uid("TOP"), false, out), {}); },
         true,
         {},
         [](H& h) {
             EXPECT_NE(named(h, CNOLDsgnFub::isType, "ALU2"), nullptr);
             EXPECT_EQ(named(h, CNOLDsgnBlock::isType, "ALU2"), nullptr);
             // Made without a block, the functional block can still be given one later.
             EXPECT_TRUE(h.controller.canCreateBlock(out));
         }},
    };
    for (const OperationRow& row : rows)
        run(row);
}

// A block owes a port to each pin of the definitions it implements; the pairs on those pins pair its signals.
TEST_F(BlockTest, MissingPortsAreAddedAndPairedOnce) {
    const std::vector<OperationRow> rows = {
        {"the block of a definition whose pin has no port",
         {},
         [](H& h) { return telling(h, h.controller.addMissingPorts(h.uid("FBBLK")), {}); },
         true,
         {},
         [](H& h) { EXPECT_EQ(liveNamesOf(h.loaded("FBBLK"), CNOLDsgnPort::isType), std::vector<std::string>{"Y"}); }},
        {"pins added since, on the two halves of a pair",
         [](H& h) {
             // Both pins go on FB; FB1's instance pins are joined to nets of the pins' names,
             // FB2's are left unconnected.
             static_cast<BlockTest&>(h).addDefinitionPin("FB", "CLK_P", {{"FB1", "CLK_P"}, {"FB2", ""}});
             static_cast<BlockTest&>(h).addDefinitionPin("FB", "CLK_N", {{"FB1", "CLK_N"}, {"FB2", ""}});
         },
         [](H& h) { return telling(h, h.controller.addMissingPorts(h.uid("FBBLK")), {}); },
         true,
         {},
         [](H& h) {
             const CNOLDsgnObj* block = h.loaded("FBBLK");
             EXPECT_EQ(liveNamesOf(block, CNOLDsgnPort::isType), (std::vector<std::string>{"CLK_N", "CLK_P", "Y"}));
             // The port takes the direction the definition pin was made with, SLOT_INPUT.
             EXPECT_EQ(ports::directionOf(findConnectedPort(&h.data, block, "CLK_P")), Slot::SLOT_INPUT);
             // The pair named CLK in FBBLK holds the nets of both new ports.
             const CNOLDsgnObj* pair = connectedNamed(h, "CLK", CNOLDsgnDiffPair::isType, "FBBLK");
             ASSERT_NE(pair, nullptr);
             EXPECT_EQ(liveNamesOf(pair, CNOLDsgnNet::isType), (std::vector<std::string>{"CLK_N", "CLK_P"}));
         }},
    };
    for (const OperationRow& row : rows)
        run(row);
    // Nothing missing: nothing changes; not a block: a warning.
    const ModelState before = modelOf(data);
    // With every port already present, the call still answers true.
    EXPECT_TRUE(controller.addMissingPorts(uid("FBBLK")));
    // A net is not a block: the answer is false, with one warning.
    EXPECT_FALSE(controller.addMissingPorts(uid("N1")));
    EXPECT_EQ(textsOf(takeOutput()), std::vector<std::string>{"Warning: (343) [Net N1] Bad object type "});
    EXPECT_EQ(differences(modelOf(data), before), "");
}

} // namespace

} // namespace NOL::TEST::BlockTest
