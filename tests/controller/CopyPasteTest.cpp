/*
 * Tests of the controller's copy, cut and paste against the harness design, read back from the
 * data's default clipboard and from the model. The fixture is both a gtest fixture and an
 * OperationHarness. It adds a second controller, `unique`, that shares the harness's data, output
 * and history but is set up for unique labels, plus helpers that snapshot or replace the clipboard
 * and build clipboard records. Most tests hold CNOLDataBusyGuard while they read or undo the
 * model. The echo and undo test instead hands OperationRows (setup, operation, expected answer and
 * output, check) to the harness's run, and the rows' helpers reach the fixture by a downcast.
 */
#include "controller/NOLCtrlConfig.h"
#include "datastore/NOLCopyPasteInfo.h"
#include "datastore/NOLData.h"
#include "model/NOLDsgnFub.h"
#include "model/NOLDsgnPin.h"
#include "model/NOLDsgnSrcObj.h"
#include "model/NOLDsgnSymbol.h"
#include "model/NOLFindConnected.h"
#include "model/NOLQueryVisitors.h"
#include "platform/quarry/QuarryFaults.h"
#include "tests/controller/SignalTestSupport.h"
#include "tests/support/MemorySettings.h"
#include "tests/support/OperationHarness.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace NOL::TEST::CopyPasteTest {

namespace {

using namespace NOLDATALAYER;
using NOLCTRL::UIDList;

// Deriving from OperationHarness gives the tests its data, host, controller, history and output
// directly, and lets the row lambdas cast the harness back to this fixture.
class CopyPasteTest : public ::testing::Test, public OperationHarness {
public:
    // The setting must be written before onApplySettings, because that call is what makes `unique`
    // read it. The harness's own `controller` is given none of these settings.
    CopyPasteTest() {
        settings.values["Sketchor/SETTINGS/UNIQUE_LABEL"] = {"1"};
        unique.onApplySettings();
    }

    // A copy taken when called: later copies or pastes that rewrite the clipboard do not change a
    // vector already returned.
    std::vector<CNOLCopyPasteInfo> clipboard() {
        CNOLCopyPasteIters range;
        data.getDefClipboard(range);
        return std::vector<CNOLCopyPasteInfo>(range.first, range.last);
    }
    // Clears first, so an empty vector leaves the clipboard empty, as the last part of the echo
    // test needs.
    void setClipboard(const std::vector<CNOLCopyPasteInfo>& records) {
        data.clearDefClipboard();
        for (const CNOLCopyPasteInfo& record : records)
            data.addToDefClipboard(record);
    }
    // The copy of U1, changed by edit.
    CNOLCopyPasteInfo copyOfU1(const std::function<void(CNOLCopyPasteInfo&)>& edit = {}) {
        // Copying replaces the clipboard with U1's one record, so the returned record is the
        // unedited copy changed only by edit. The clipboard itself still holds the unedited copy
        // until a caller passes the result to setClipboard.
        EXPECT_TRUE(controller.copyObjects({uid("U1")}));
        std::vector<CNOLCopyPasteInfo> records = clipboard();
        EXPECT_EQ(records.size(), 1u);
        // The default edit is an empty std::function, so this test skips the call and the record
        // comes back as copied.
        if (edit)
            edit(records.front());
        return records.front();
    }
    // A copy of a functional block whose definition NEWF (pin Y) the design lacks.
    CNOLCopyPasteInfo missingFub(const std::string& name) {
        // A record built by hand rather than copied, with fub.definitionKind set, so the paste
        // treats it as a functional block whose definition has to be made.
        CNOLCopyPasteInfo record;
        record.definition = Quarry::Index::FromValue(0xFFFFF0);
        record.name = name;
        record.fub.definitionKind = CNOLDsgnFubDef::isType;
        record.fub.name = "NEWF";
        CNOLCopyPasteInfo::SPin pin;
        pin.name = "Y";
        // The same pin goes to the definition's ports and to the instance's pins, so the new
        // definition and the pasted instance both get Y.
        pin.direction = CNOLDsgnSlot::SLOT_BIDIRECTIONAL;
        record.fub.ports.push_back(pin);
        record.pins.push_back(pin);
        return record;
    }
    // Returns null when the instance's definition UID names no loaded object.
    const CNOLDsgnObj* definitionObject(const CNOLDsgnObj* instance) {
        return data.getObject(CNOLComponentDefUID(instance).getUID());
    }
    // Gives null past the end of out, so a check after a short paste fails on the pointer instead
    // of reading out of range.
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

    // Declared before `unique`, so it exists when `unique` is built with its address.
    MemorySettings settings;
    // Pastes by `unique` land in the same model, output pane and undo history as those of
    // `controller`.
    NOLCTRL::CNOLController unique{&data, &settings, &output, &history};
    // UIDs of the objects the last paste made. Checks read it through pasted().
    UIDList out;
};

// Of these five objects, only FU1 is refused for copying, and asking writes nothing to the output
// pane.
TEST_F(CopyPasteTest, OnlyFunctionalBlocksCannotBeCopied) {
    // The notification thread applies the database's echo meanwhile: the model is read and undone under the lock.
    const CNOLDataBusyGuard busy(&data);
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
    // The notification thread applies the database's echo meanwhile: the model is read and undone under the lock.
    const CNOLDataBusyGuard busy(&data);
    // A gives no record. U1 and FB1 do, in the order they were given.
    EXPECT_TRUE(controller.copyObjects({uid("A"), uid("U1"), uid("FB1")}));
    std::vector<CNOLCopyPasteInfo> records = clipboard();
    ASSERT_EQ(records.size(), 2u);
    const CNOLCopyPasteInfo& u1 = records[0];
    EXPECT_EQ(u1.name, "U1");
    EXPECT_EQ(u1.definition, idx.at("R"));
    // The path holds the single index of U1 itself.
    ASSERT_EQ(u1.path.GetCount(), 1u);
    EXPECT_EQ(u1.path.GetHead(), idx.at("U1"));
    ASSERT_EQ(u1.pins.size(), 2u);
    EXPECT_EQ(u1.pins[0].name, "A");
    EXPECT_EQ(u1.pins[1].direction, CNOLDsgnSlot::SLOT_OUTPUT);
    // noneObjectType marks a record that carries no functional-block definition.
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
    // A name starting with "$" stands for a generated one. The real name is put back right after
    // the copy, so the rest of the design is unchanged.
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
    // Each row callback receives the harness as H&. The object is this fixture, so a static_cast
    // reaches out, clipboard and the other helpers.
    const auto self = [](H& h) -> CopyPasteTest& { return static_cast<CopyPasteTest&>(h); };
    // A row with an empty setup pastes whatever clipboard the row before it left.
    const std::vector<OperationRow> rows = {
        {"a copy of U1 named U5, without unique labels",
         [&](H& h) { self(h).setClipboard({self(h).copyOfU1([](CNOLCopyPasteInfo& r) { r.name = "U5"; })}); },
         [&](H& h) { return h.controller.pasteObjects(h.uid("TOP"), false, false, self(h).out); },
         true,
         {},
         [&](H& h) {
             CopyPasteTest& t = self(h);
             ASSERT_EQ(t.out.size(), 1u);
             // The name edited into the record is used as it stands when unique labels are off.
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
             // With unique labels, the name starts with "_" and holds no "$".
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
             // A cleared name makes the paste generate one, again starting with "$".
             EXPECT_EQ(t.pasted()->getName().rfind("$", 0), 0u) << t.pasted()->getName();
         }},
        // The design has nets A and B already: the exposing says so and takes them.
        {"a copy of U1 named U7, pasted with its pins exposed by their names",
         [&](H& h) { self(h).setClipboard({self(h).copyOfU1([](CNOLCopyPasteInfo& r) { r.name = "U7"; })}); },
         [&](H& h) {
             // Both flags true expose the pins to nets named after them. The output is taken
             // inside the operation, so the row's expected output list stays empty.
             const bool answer = h.controller.pasteObjects(h.uid("TOP"), true, true, self(h).out);
             EXPECT_EQ(textsOf(h.takeOutput()),
                       (std::vector<std::string>{"Warning: (335) [Object already exists. ] Net A",
                                                 "(0) [Pin A Symbol U7] Pin exposed to Net A",
                                                 "Warning: (335) [Object already exists. ] Net B",
                                                 "(0) [Pin B Symbol U7] Pin exposed to Net B"}));
             return answer;
         },
         true,
         {},
         [&](H& h) {
             CopyPasteTest& t = self(h);
             ASSERT_EQ(t.out.size(), 1u);
             EXPECT_EQ(t.pasted()->getName(), "U7");
             // Each pin ends up on exactly one live net, the one that bears its own name.
             for (const char* pin : {"A", "B"})
                 EXPECT_EQ(liveNamesOf(findPinByName(&h.data, t.pasted(), pin), CNOLDsgnNet::isType),
                           std::vector<std::string>{pin});
         }},
        {"properties of the instance and of its pins, on the block and on the path",
         [&](H& h) {
             // The model keeps a property's collection once made: made before, so that the undo comes back to it.
             for (const char* name : {"VALUE", "SPEED"})
                 EXPECT_TRUE(h.controller.setObjectAttributeOnBlock(h.uid("DATA[0]"), name, "x", true));
             // The instance gets VALUE=1k, pin A gets VALUE=10k on the block, and pin B gets
             // SPEED=fast as a second attribute, read back on the path.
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
        {"two copies of a functional block whose definition the design lacks: one new definition",
         [&](H& h) {
             // Both records point at the same missing definition index. The first has an empty
             // name, so it is pasted with a generated one.
             self(h).setClipboard({self(h).missingFub(""), self(h).missingFub("FN1")});
         },
         [&](H& h) { return h.controller.pasteObjects(h.uid("TOP"), false, false, self(h).out); },
         true,
         {},
         [&](H& h) {
             CopyPasteTest& t = self(h);
             ASSERT_EQ(t.out.size(), 2u);
             // A generated name stays generated, also for the copy that makes the definition.
             EXPECT_EQ(t.pasted(0)->getName().rfind("$", 0), 0u) << t.pasted(0)->getName();
             EXPECT_EQ(t.pasted(1)->getName(), "FN1");
             const CNOLDsgnObj* definition = t.definitionObject(t.pasted(0));
             ASSERT_NE(definition, nullptr);
             EXPECT_EQ(definition->getName(), "NEWF");
             // The second copy reuses the definition the first copy made, rather than making
             // another.
             EXPECT_EQ(t.definitionObject(t.pasted(1)), definition);
             for (std::size_t i = 0; i < 2; ++i)
                 EXPECT_NE(findPinByName(&h.data, t.pasted(i), "Y"), nullptr);
             // The clipboard now names the new definition.
             const auto* source = dynamic_cast<const CNOLDsgnSrcObj*>(definition);
             ASSERT_NE(source, nullptr);
             for (const CNOLCopyPasteInfo& record : t.clipboard())
                 EXPECT_EQ(record.definition, source->getUIDSrc());
         }},
        {"the same clipboard again: instances of that definition",
         {},
         [&](H& h) { return h.controller.pasteObjects(h.uid("TOP"), false, false, self(h).out); },
         true,
         {},
         [&](H& h) {
             CopyPasteTest& t = self(h);
             ASSERT_EQ(t.out.size(), 2u);
             // With the rewritten clipboard, no new definition is made: both instances share NEWF.
             EXPECT_EQ(t.definitionObject(t.pasted(0))->getName(), "NEWF");
             EXPECT_EQ(t.definitionObject(t.pasted(0)), t.definitionObject(t.pasted(1)));
             EXPECT_EQ(t.pasted(1)->getName(), "FN1");
         }},
    };
    // Rows run in order, and each depends on the clipboard and model the earlier rows left.
    for (const OperationRow& row : rows)
        run(row);

    // An empty clipboard: true, and nothing is made.
    const CNOLDataBusyGuard busy(&data);
    setClipboard({});
    // The object count is compared across the call to show that the paste made nothing at all.
    const std::size_t objects = objectCount();
    EXPECT_TRUE(controller.pasteObjects(uid("TOP"), false, false, out));
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(objectCount(), objects);
    EXPECT_EQ(takeOutput(), std::vector<std::string>());
}

TEST_F(CopyPasteTest, AnUndonePasteLeavesNoDefinitionToTheNext) {
    // The notification thread applies the database's echo meanwhile: the model is read and undone under the lock.
    const CNOLDataBusyGuard busy(&data);
    setClipboard({missingFub("FN1")});
    // The output is printed on failure to show why the paste was refused.
    ASSERT_TRUE(controller.pasteObjects(uid("TOP"), false, false, out)) << testing::PrintToString(takeOutput());
    ASSERT_EQ(out.size(), 1u);
    // Only the UID is kept, since the definition object is undone below.
    const CNOLObjectUID first = CNOLComponentDefUID(pasted()).getUID();
    // The undo is wrapped in a transaction, and RefreshData then brings the model up to the
    // database.
    ASSERT_TRUE(controller.beginTransaction());
    history.undo();
    ASSERT_TRUE(controller.commitTransaction());
    controller.RefreshData();
    // The clipboard names the undone definition's index, so this paste must make a new definition,
    // with a UID different from the first.
    ASSERT_TRUE(controller.pasteObjects(uid("TOP"), false, false, out)) << testing::PrintToString(takeOutput());
    ASSERT_EQ(out.size(), 1u);
    const CNOLDsgnObj* second = definitionObject(pasted());
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second->getUID(), first);
    EXPECT_NE(findPinByName(&data, pasted(), "Y"), nullptr);
    EXPECT_EQ(takeOutput(), std::vector<std::string>());
}

TEST_F(CopyPasteTest, RecordsHeldByAnotherSessionStopThePasteBeforeAnythingIsWritten) {
    // The notification thread applies the database's echo meanwhile: the model is read and undone under the lock.
    const CNOLDataBusyGuard busy(&data);
    setClipboard({copyOfU1(), missingFub("FN1")});
    const std::vector<CNOLCopyPasteInfo> before = clipboard();
    // Output from the refresh is discarded so that only the paste's lines are checked.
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
        // TOP's record stays locked by the host until the end of this block, so the paste runs
        // while the record is held.
        ASSERT_TRUE(Quarry::LockerT<Quarry::IBlock>::Lock(top, held));
        EXPECT_FALSE(controller.pasteObjects(uid("TOP"), false, false, out));
    }
    const std::vector<std::string> output = textsOf(takeOutput());
    ASSERT_EQ(output.size(), 1u);
    // The line's first parenthesized code must be 351.
    EXPECT_EQ(output[0].find("(351)"), output[0].find('(')) << output[0];
    EXPECT_TRUE(out.empty());
    // The refused paste must leave the clipboard's definition indexes as they were, including the
    // missing-fub record's.
    ASSERT_EQ(clipboard().size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(clipboard()[i].definition, before[i].definition);
    // The refused paste leaves nothing on the undo stack.
    EXPECT_FALSE(history.canUndo());
}

// A placed instance whose index the database refuses, again when its record is to be taken back: the record goes by
// its lock, and the instance is passed over; when the lock cannot be read either, the record stays and the paste is
// refused and rolled back. Never a pasted record that no model and no undo holds, with the paste answering true.
TEST_F(CopyPasteTest, APastedRecordThatCannotBeTakenBackStopsThePaste) {
    // In the first case the paste still answers true after reporting 209. In the second it also
    // reports 352 and answers false.
    const struct {
        const char* what;
        std::vector<const char*> refused; // every call of these names
        bool answer;
        std::vector<std::string> said; // the codes of the lines, in order
    } cases[] = {
        {"the index refused, the lock read", {"IComp::GetIndex"}, true, {"(209)"}},
        {"the index and the lock refused", {"IComp::GetIndex", "IComp::IsLocked"}, false, {"(209)", "(352)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        {
            const CNOLDataBusyGuard busy(&data);
            // The copy is made under the lock, then RefreshData runs, before the baseline below is
            // taken.
            ASSERT_TRUE(controller.copyObjects({uid("U1")}));
            controller.RefreshData();
        }
        sync();
        takeOutput();
        // The model as a fresh load sees it before the paste, compared afterward to show that
        // nothing pasted remains.
        const ModelState before = freshLoadOf(*this);
        const std::size_t undoSize = history.getUndoSize();
        // Cleared so the emptiness check concerns only this case's paste.
        out.clear();
        {
            const CNOLDataBusyGuard busy(&data);
            const Quarry::ScopedFaults faults;
            // Every call of each listed name fails while this block runs.
            for (const char* call : c.refused)
                Quarry::Faults::FailAlways(call);
            EXPECT_EQ(controller.pasteObjects(uid("TOP"), false, false, out), c.answer);
        }
        const std::vector<std::string> said = textsOf(takeOutput());
        ASSERT_EQ(said.size(), c.said.size()) << testing::PrintToString(said);
        // Lines must match in count and order, each containing its expected code.
        for (std::size_t i = 0; i < said.size(); ++i)
            EXPECT_NE(said[i].find(c.said[i]), std::string::npos) << said[i];
        EXPECT_TRUE(out.empty());
        {
            const CNOLDataBusyGuard busy(&data);
            controller.RefreshData();
        }
        sync();
        // After a refresh, the model must equal a fresh load of the pre-paste state in both cases.
        EXPECT_EQ(differences(freshLoadOf(*this), before), "");
        expectDatabaseAgrees(*this, "after the paste");
        // Only the refused paste is checked for leaving the undo stack as it was.
        if (!c.answer) {
            EXPECT_EQ(history.getUndoSize(), undoSize);
        }
    }
}

TEST_F(CopyPasteTest, CutDeletesOnlyWhatWasCopied) {
    // The notification thread applies the database's echo meanwhile: the model is read and undone under the lock.
    const CNOLDataBusyGuard busy(&data);
    // A net is not copied but goes; a component is copied and goes.
    EXPECT_TRUE(controller.cutObjects({uid("N1"), uid("X2")}));
    // RefreshData runs before the lookups, which then must find neither N1 nor X2.
    controller.RefreshData();
    EXPECT_EQ(loaded("N1"), nullptr);
    EXPECT_EQ(loaded("X2"), nullptr);
    ASSERT_EQ(clipboard().size(), 1u);
    // Only X2 was copied: the cut net is deleted without a clipboard record.
    EXPECT_EQ(clipboard()[0].name, "X2");
    EXPECT_EQ(takeOutput(), std::vector<std::string>());
}

} // namespace

} // namespace NOL::TEST::CopyPasteTest
