#include "controller/NOLCtrlConfig.h"
#include "datastore/NOLCopyPasteInfo.h"
#include "datastore/NOLData.h"
#include "model/NOLDsgnFub.h"
#include "model/NOLDsgnPin.h"
#include "model/NOLDsgnSymbol.h"
#include "model/NOLFindConnected.h"
#include "model/NOLQueryVisitors.h"
#include "tests/controller/SignalTestSupport.h"
#include "tests/support/MemorySettings.h"
#include "tests/support/OperationHarness.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace NOL::TEST {
namespace {

using namespace NOLDATALAYER;
using NOLCTRL::UIDList;

class CopyPasteTest : public ::testing::Test, public OperationHarness {
public:
    CopyPasteTest() {
        settings.values["Sketchor/SETTINGS/UNIQUE_LABEL"] = {"1"};
        unique.onApplySettings();
    }

    std::vector<CNOLCopyPasteInfo> clipboard() {
        CNOLCopyPasteIters range;
        data.getDefClipboard(range);
        return std::vector<CNOLCopyPasteInfo>(range.first, range.last);
    }
    void setClipboard(const std::vector<CNOLCopyPasteInfo>& records) {
        data.clearDefClipboard();
        for (const CNOLCopyPasteInfo& record : records)
            data.addToDefClipboard(record);
    }
    // The copy of U1, changed by edit.
    CNOLCopyPasteInfo copyOfU1(const std::function<void(CNOLCopyPasteInfo&)>& edit = {}) {
        EXPECT_TRUE(controller.copyObjects({uid("U1")}));
        std::vector<CNOLCopyPasteInfo> records = clipboard();
        EXPECT_EQ(records.size(), 1u);
        if (edit)
            edit(records.front());
        return records.front();
    }
    CNOLDsgnObj* pasted(std::size_t at = 0) { return at < out.size() ? data.getObject(out[at]) : nullptr; }
    std::string definitionOf(const CNOLDsgnObj* instance) {
        const CNOLDsgnObj* definition = data.getObject(CNOLComponentDefUID(instance).getUID());
        return definition ? definition->getName() : "";
    }
    std::string attribute(const CNOLDsgnObj* object, const std::string& name, bool onPath) {
        std::map<std::string, std::string> values;
        if (onPath)
            data.getAttrsOnPath(object->getUID(), name, controller.getImpl()->getLocationPath().first, values, false);
        else
            data.getAttrsOnBlock(object->getUID(), name, values, false);
        return values.empty() ? "<none>" : values.begin()->second;
    }

    MemorySettings settings;
    NOLCTRL::CNOLController unique{&data, &settings, &output, &history};
    UIDList out;
};

TEST_F(CopyPasteTest, OnlyFunctionalBlocksCannotBeCopied) {
    const struct {
        const char* name;
        bool copied;
    } cases[] = {{"FU1", false}, {"A", true}, {"IN", true}, {"G1", true}, {"U1", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(controller.canBeCopied(uid(c.name)), c.copied);
    }
    EXPECT_EQ(takeOutput(), std::vector<std::string>());
}

TEST_F(CopyPasteTest, CopyKeepsInstancesOnlyAndForgetsGeneratedNames) {
    EXPECT_TRUE(controller.copyObjects({uid("A"), uid("U1"), uid("FB1")}));
    std::vector<CNOLCopyPasteInfo> records = clipboard();
    ASSERT_EQ(records.size(), 2u);
    const CNOLCopyPasteInfo& u1 = records[0];
    EXPECT_EQ(u1.name, "U1");
    EXPECT_EQ(u1.definition, idx.at("R"));
    ASSERT_EQ(u1.path.GetCount(), 1u);
    EXPECT_EQ(u1.path.GetHead(), idx.at("U1"));
    ASSERT_EQ(u1.pins.size(), 2u);
    EXPECT_EQ(u1.pins[0].name, "A");
    EXPECT_EQ(u1.pins[1].direction, CNOLDsgnSlot::SLOT_OUTPUT);
    EXPECT_EQ(u1.fub.definitionKind, noneObjectType);
    // A functional block brings its definition's name, pins and block.
    const CNOLCopyPasteInfo& fb1 = records[1];
    EXPECT_EQ(fb1.fub.definitionKind, CNOLDsgnFubDef::isType);
    EXPECT_EQ(fb1.fub.name, "FB");
    ASSERT_EQ(fb1.fub.ports.size(), 1u);
    EXPECT_EQ(fb1.fub.ports[0].name, "Y");
    EXPECT_EQ(fb1.fub.block, uid("FBBLK"));

    // A name the database generated is not copied.
    CNOLDsgnObj* u1Object = loaded("U1");
    u1Object->setName("$4I9");
    EXPECT_TRUE(controller.copyObjects({uid("U1")}));
    u1Object->setName("U1");
    records = clipboard();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].name, "");

    EXPECT_EQ(takeOutput(), std::vector<std::string>());
}

TEST_F(CopyPasteTest, PastedInstancesSurviveEchoUndoAndRedo) {
    using H = OperationHarness;
    const auto self = [](H& h) -> CopyPasteTest& { return static_cast<CopyPasteTest&>(h); };
    const std::vector<OperationRow> rows = {
        {"a copy of U1 named U5, without unique labels",
         [&](H& h) { self(h).setClipboard({self(h).copyOfU1([](CNOLCopyPasteInfo& r) { r.name = "U5"; })}); },
         [&](H& h) { return h.controller.pasteObjects(h.uid("TOP"), false, false, self(h).out); },
         true,
         {},
         [&](H& h) {
             CopyPasteTest& t = self(h);
             ASSERT_EQ(t.out.size(), 1u);
             EXPECT_EQ(t.pasted()->getName(), "U5");
             EXPECT_EQ(t.definitionOf(t.pasted()), "R");
             EXPECT_NE(findPinByName(&h.data, t.pasted(), "B"), nullptr);
         }},
        {"the same with unique labels: the generated name, its \"$\" made \"_\"",
         {},
         [&](H& h) { return self(h).unique.pasteObjects(h.uid("TOP"), false, false, self(h).out); },
         true,
         {},
         [&](H& h) {
             CopyPasteTest& t = self(h);
             ASSERT_EQ(t.out.size(), 1u);
             const std::string name = t.pasted()->getName();
             EXPECT_EQ(name.rfind("_", 0), 0u) << name;
             EXPECT_EQ(name.find('$'), std::string::npos) << name;
         }},
        {"a copy whose name was generated keeps the new generated name",
         [&](H& h) { self(h).setClipboard({self(h).copyOfU1([](CNOLCopyPasteInfo& r) { r.name.clear(); })}); },
         [&](H& h) { return h.controller.pasteObjects(h.uid("TOP"), false, false, self(h).out); },
         true,
         {},
         [&](H& h) {
             CopyPasteTest& t = self(h);
             ASSERT_EQ(t.out.size(), 1u);
             EXPECT_EQ(t.pasted()->getName().rfind("$", 0), 0u) << t.pasted()->getName();
         }},
        {"properties of the instance and of its pins, on the block and on the path",
         [&](H& h) {
             // The model keeps a property's collection once made: made before, so that the undo comes back to it.
             for (const char* name : {"VALUE", "SPEED"})
                 EXPECT_TRUE(h.controller.setObjectAttributeOnBlock(h.uid("DATA[0]"), name, "x", true));
             self(h).setClipboard({self(h).copyOfU1([](CNOLCopyPasteInfo& r) {
                 r.name = "U6";
                 r.attributes = {{"VALUE", "1k"}};
                 r.pins[0].attributes = {{"VALUE", "10k"}};
                 r.pins[1].secondAttributes = {{"SPEED", "fast"}};
             })});
         },
         [&](H& h) { return h.controller.pasteObjects(h.uid("TOP"), false, false, self(h).out); },
         true,
         {},
         [&](H& h) {
             CopyPasteTest& t = self(h);
             ASSERT_EQ(t.out.size(), 1u);
             EXPECT_EQ(t.attribute(t.pasted(), "VALUE", false), "1k");
             EXPECT_EQ(t.attribute(findPinByName(&h.data, t.pasted(), "A"), "VALUE", false), "10k");
             EXPECT_EQ(t.attribute(findPinByName(&h.data, t.pasted(), "B"), "SPEED", true), "fast");
         }},
    };
    for (const OperationRow& row : rows)
        run(row);

    // An empty clipboard: true, and nothing is made.
    setClipboard({});
    const std::size_t objects = objectCount();
    EXPECT_TRUE(controller.pasteObjects(uid("TOP"), false, false, out));
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(objectCount(), objects);
    EXPECT_EQ(takeOutput(), std::vector<std::string>());
}

TEST_F(CopyPasteTest, RecordsHeldByAnotherSessionStopThePasteBeforeAnythingIsWritten) {
    setClipboard({copyOfU1()});
    const std::vector<CNOLCopyPasteInfo> before = clipboard();
    controller.RefreshData();
    takeOutput();
    {
        Quarry::ContainerT<const Quarry::ISnapshot> snapshot;
        ASSERT_TRUE(host.GetSnapshotByName(snapshot, "main"));
        Quarry::IUIDManager manager;
        snapshot->GetUIDManager(manager);
        Quarry::ContainerT<const Quarry::IBlock> top;
        ASSERT_TRUE(manager.GetBlock(top, idx.at("TOP")));
        Quarry::MutableContainerT<Quarry::IBlock> held;
        ASSERT_TRUE(Quarry::LockerT<Quarry::IBlock>::Lock(top, held));
        EXPECT_FALSE(controller.pasteObjects(uid("TOP"), false, false, out));
    }
    const std::vector<std::string> output = textsOf(takeOutput());
    ASSERT_EQ(output.size(), 1u);
    EXPECT_EQ(output[0].find("(351)"), output[0].find('(')) << output[0];
    EXPECT_TRUE(out.empty());
    ASSERT_EQ(clipboard().size(), before.size());
    EXPECT_EQ(clipboard()[0].definition, before[0].definition);
    EXPECT_FALSE(history.canUndo());
}

TEST_F(CopyPasteTest, CutDeletesOnlyWhatWasCopied) {
    // A net is not copied but goes; a component is copied and goes.
    EXPECT_TRUE(controller.cutObjects({uid("N1"), uid("X2")}));
    controller.RefreshData();
    EXPECT_EQ(loaded("N1"), nullptr);
    EXPECT_EQ(loaded("X2"), nullptr);
    ASSERT_EQ(clipboard().size(), 1u);
    EXPECT_EQ(clipboard()[0].name, "X2");
    EXPECT_EQ(takeOutput(), std::vector<std::string>());
}

} // namespace
} // namespace NOL::TEST
