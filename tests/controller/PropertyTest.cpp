/*
 * Checks the controller's property operations on a block and on a hierarchy path: each row's
 * answer and messages are compared, then the model is read back through the database. The fixture
 * adds readers of one property's value on the block or on the current path, a setter of the
 * location path from instance names, and preparers that make property collections and global
 * signals before a row. Rows share fixture state: the path set by at stays for later rows, and
 * power, made in one row's preparation, is read by the two rows after it, so row order matters. A
 * second test copies a definition block's path properties to every occurrence, then makes the
 * hierarchy hold itself and expects 328 with the model unchanged.
 */
#include "datastore/NOLDataConfig.h"
#include "history/NOLDataFuncRun.h"
#include "tests/controller/ConnectTestSupport.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace NOL::TEST::PropertyTest {

namespace {

using namespace NOLDATALAYER;
using namespace connect;

class PropertyTest : public ::testing::Test, public OperationHarness {
public:
    std::string onBlock(const CNOLObjectUID& object, const std::string& name) {
        std::map<std::string, std::string> values;
        data.getAttrsOnBlock(object, name, values, false);
        // "(none)" marks an absent value so that a check can tell it apart from an empty stored
        // value.
        return values.count(name) ? values.at(name) : "(none)";
    }
    std::string onPath(const CNOLObjectUID& object, const std::string& name) {
        std::map<std::string, std::string> values;
        // Reads through path.first, the path the last call to at built, so onPath depends on which
        // at ran before it.
        data.getAttrsOnPath(object, name, path.first, values, false);
        return values.count(name) ? values.at(name) : "(none)";
    }
    // The hierarchy path of the next operations, by the names of its instances.
    void at(std::initializer_list<const char*> instances) {
        const CNOLDataBusyGuard busy(&data);
        // Reset before adding, so at({}) yields the empty path, which the "@PATH on the block" row
        // uses for the top block.
        path = SrcUIDPath();
        for (const char* name : instances)
            path.first.Add(idx.at(name));
        controller.setLocationPath(path);
    }
    const std::string& globalName() { return data.getDataConfig().getGlobalSignalAttrName(); }
    // The model keeps the collection of a property or global signal once made: made before a row, so that its undo
    // comes back to where it started.
    void collections(std::initializer_list<const char*> properties) {
        const CNOLDataBusyGuard busy(&data);
        for (const char* name : properties)
            EXPECT_TRUE(controller.setObjectAttributeOnBlock(uid("DATA[0]"), name, "x", true));
    }
    void globalSignals(std::initializer_list<const char*> names) {
        const CNOLDataBusyGuard busy(&data);
        for (const char* name : names) {
            CNOLObjectUID made;
            EXPECT_TRUE(controller.createNet(uid("CHILD"), name, made));
            // The net is made on CHILD and then made global by its UID inside publicCall, under
            // the busy guard taken above.
            EXPECT_TRUE(impl().publicCall([&] { return impl().makeNetsGlobalByName(made); }));
        }
    }

    // Set by at and read by onPath; it is not reset between rows.
    SrcUIDPath path;
    // Filled by createNet in the global-signal row's preparation and renamed by that row and the
    // two after it.
    CNOLObjectUID power; // the net on the power symbol's pin
};

// The property operations on the block and on the path, each checked against the database's echo, undone and redone.
TEST_F(PropertyTest, PropertiesAreWrittenWhereTheyAreAsked) {
    // Each row names its case, may prepare the model, runs one operation, states the answer it
    // expects and may check the model afterwards.
    const std::vector<OperationRow> rows = {
        {"the null identity, in both forms",
         {},
         [](H& h) {
             const bool block = h.controller.setObjectAttributeOnBlock(CNOLObjectUID(), "SPEED", "fast", false);
             // Both forms are called before the answer is formed, so both refusals appear in the
             // output; the row fails if either call answers true.
             const bool path = h.controller.setObjectAttributeOnPath(CNOLObjectUID(), "SPEED", "fast", false);
             const std::string refused = "Warning: (202) [0.0] Object cannot be find in Quarry by UID. " + warningEnd;
             return saying(h, block || path, {refused, refused});
         },
         false,
         {},
         {}},
        {"@PATH on the path of an instance three levels deep",
         [](H& h) {
             // With the path X1 then M1, U7.A is read back with @PATH equal to "X1\M1", the
             // instance names joined by a backslash.
             static_cast<PropertyTest&>(h).at({"X1", "M1"});
         },
         [](H& h) { return h.controller.setObjectAttributeOnPath(h.uid("U7.A"), "@PATH", "", false); },
         true,
         {},
         [](H& h) { EXPECT_EQ(static_cast<PropertyTest&>(h).onPath(h.uid("U7.A"), "@PATH"), "X1\\M1"); }},
        {"@PATH on a path that names the instance itself is stored nowhere: refused",
         [](H& h) { static_cast<PropertyTest&>(h).at({"X1"}); },
         [](H& h) {
             const bool answer = h.controller.setObjectAttributeOnPath(h.uid("X1"), "@PATH", "", false);
             // The same hex index appears in the message twice, once as the hierarchy path and
             // once as the object index.
             const std::string x1 = NOLOUTPUT::CNOLOutputFmt::hexForm(indexOf(h.loaded("X1")));
             return saying(h, answer,
                           {"Error: (328) [Attributes ] Cannot read objects on path. X1 Component<!#!><hierpath>" + x1 +
                            "</hierpath><!#!><objindex>" + x1 + "</objindex>" + errorEnd});
         },
         false,
         {},
         [](H& h) { EXPECT_EQ(static_cast<PropertyTest&>(h).onPath(h.uid("X1"), "@PATH"), "(none)"); }},
        {"@PATH on the block",
         [](H& h) {
             static_cast<PropertyTest&>(h).at({});
             // The empty path makes the following operations apply to the block; the three
             // collections exist before the row so that undo returns to the start.
             static_cast<PropertyTest&>(h).collections({"@PATH", "@NAME", "SPEED"});
         },
         [](H& h) { return h.controller.setObjectAttributeOnBlock(h.uid("U1"), "@PATH", "", false); },
         true,
         {},
         [](H& h) { EXPECT_EQ(static_cast<PropertyTest&>(h).onBlock(h.uid("U1"), "@PATH"), "_"); }},
        {"@NAME on a net",
         {},
         [](H& h) { return h.controller.setObjectAttributeOnBlock(h.uid("B"), "@NAME", "", false); },
         true,
         {},
         [](H& h) { EXPECT_EQ(static_cast<PropertyTest&>(h).onBlock(h.uid("B"), "@NAME"), "TOP"); }},
        {"a refused value",
         {},
         [](H& h) {
             // Without force the value "medium" is refused with 512; the next row sends the same
             // value with force true and it is stored.
             const bool answer = h.controller.setObjectAttributeOnBlock(h.uid("B"), "SPEED", "medium", false);
             return saying(h, answer, {"Error: (512) [Attribute  SPEED = medium] Bad value " + errorEnd});
         },
         false,
         {},
         [](H& h) { EXPECT_EQ(static_cast<PropertyTest&>(h).onBlock(h.uid("B"), "SPEED"), "(none)"); }},
        {"the same value forced",
         {},
         [](H& h) { return h.controller.setObjectAttributeOnBlock(h.uid("B"), "SPEED", "medium", true); },
         true,
         {},
         [](H& h) { EXPECT_EQ(static_cast<PropertyTest&>(h).onBlock(h.uid("B"), "SPEED"), "medium"); }},
        {"a global-signal symbol's path value names its net",
         [](H& h) {
             auto& t = static_cast<PropertyTest&>(h);
             const CNOLDataBusyGuard busy(&h.data);
             ASSERT_TRUE(h.controller.createNet(h.uid("TOP"), "LOC", t.power));
             // The power net is joined to PW1's pin V, so a global-signal value on PW1 can rename
             // that net.
             ASSERT_TRUE(h.controller.connectSignalToSlot(t.power, h.uid("PW1"), "V"));
             t.globalSignals({"VPATH", "VBLK"});
             t.collections({t.globalName().c_str()});
         },
         [](H& h) {
             auto& t = static_cast<PropertyTest&>(h);
             // The path value VPATH becomes the name of the power net, as the check below reads
             // it.
             return h.controller.setObjectAttributeOnPath(h.uid("PW1"), t.globalName(), "VPATH", true);
         },
         true,
         {},
         [](H& h) { EXPECT_EQ(h.data.getObject(static_cast<PropertyTest&>(h).power)->getName(), "VPATH"); }},
        {"a block value under a path value leaves the net's name",
         {},
         [](H& h) {
             auto& t = static_cast<PropertyTest&>(h);
             return h.controller.setObjectAttributeOnBlock(h.uid("PW1"), t.globalName(), "VBLK", true);
         },
         true,
         {},
         [](H& h) {
             auto& t = static_cast<PropertyTest&>(h);
             EXPECT_EQ(t.onBlock(h.uid("PW1"), t.globalName()), "VBLK");
             // A block value set under an existing path value is stored, but the net keeps the
             // path value's name.
             EXPECT_EQ(h.data.getObject(t.power)->getName(), "VPATH");
         }},
        {"removing the path value gives the net the block value's name",
         {},
         [](H& h) {
             auto& t = static_cast<PropertyTest&>(h);
             return h.controller.removeAttributeOnPath(h.uid("PW1"), t.globalName());
         },
         true,
         {},
         [](H& h) {
             auto& t = static_cast<PropertyTest&>(h);
             EXPECT_EQ(t.onPath(h.uid("PW1"), t.globalName()), "(none)");
             // Once the path value is gone, the block value VBLK names the net.
             EXPECT_EQ(h.data.getObject(t.power)->getName(), "VBLK");
         }},
        {"an empty property name",
         {},
         [](H& h) {
             // An empty property name is refused with 505 even when forced.
             const bool answer = h.controller.setObjectAttributeOnBlock(h.uid("B"), "", "x", true);
             return saying(h, answer,
                           {"Error: (505) [Attribute ] Invalid name convention.Object cannot be created. " + errorEnd});
         },
         false,
         {},
         {}},
    };
    // Rows run in order on one fixture, so each row starts from the state the previous rows left.
    for (const OperationRow& row : rows)
        run(row);
}

// The path properties of a definition block's instances go to every occurrence of the instance, the levels below
// included; a hierarchy that holds itself ends with 328.
TEST_F(PropertyTest, PathPropertiesOfADefinitionBlockGoToEveryOccurrence) {
    controller.RefreshData();
    sync();
    const CNOLDataBusyGuard busy(&data);
    controller.setLocationPath(SrcUIDPath());
    // VALUE on U9 at the top path, then VALUE on U7 under M1, so the copy must reach both the
    // first level and the one below it.
    ASSERT_TRUE(controller.setObjectAttributeOnPath(uid("U9"), "VALUE", "10k", true));
    SrcUIDPath inChild;
    inChild.first.Add(idx.at("M1"));
    controller.setLocationPath(inChild);
    ASSERT_TRUE(controller.setObjectAttributeOnPath(uid("U7"), "VALUE", "22k", true));
    controller.setLocationPath(SrcUIDPath());
    // Copying X1's definition block properties to the instance paths in TOP is expected to print
    // nothing.
    EXPECT_TRUE(controller.copyAttrsDefBlk2InstPaths(uid("X1"), "TOP"));
    EXPECT_EQ(takeOutput(), std::vector<std::string>());
    path = SrcUIDPath();
    path.first.Add(idx.at("X1"));
    EXPECT_EQ(onPath(uid("U9"), "VALUE"), "10k");
    path.first.Add(idx.at("M1"));
    // The second level is read through X1 then M1, which shows the copy went below the first
    // occurrence.
    EXPECT_EQ(onPath(uid("U7"), "VALUE"), "22k");

    // M1's definition made to be implemented by CHILD, the block M1 lies on, as a database written by others may
    // hold it (in memory only).
    ASSERT_TRUE(impl().publicCall([&] {
        return impl().runDirect([&] {
            // && stops at the first failed run, so the connect is only tried after the disconnect
            // succeeded.
            return runDisconnectFunc(&data, impl().getDispatcher(), false, uid("MID"), uid("LEAF")) &&
                   runConnectFunc(&data, impl().getDispatcher(), false, uid("MID"), uid("CHILD"));
        });
    }));
    // The snapshot is taken after the rewiring and before the failing copy, so the comparison
    // shows only what the copy changed.
    const ModelState start = modelOf(data);
    EXPECT_FALSE(controller.copyAttrsDefBlk2InstPaths(uid("X1"), "TOP"));
    EXPECT_EQ(textsOf(takeOutput()),
              std::vector<std::string>{"Error: (328) [Component M1] Cannot read objects on path. "});
    EXPECT_EQ(differences(modelOf(data), start), "");
}

} // namespace

} // namespace NOL::TEST::PropertyTest
