/*
 * Writes extra blocks straight into the host database behind the open design, then opens them
 * through the data layer. It checks how the controller switches a block to the table editor, and
 * also tests component import and the forward state of instances. The fixture constructor makes
 * all the host writes and records each new block and component in idx by name, so that open, uid
 * and path can find them later. must turns any failed host call into an exception that ends the
 * test. Checks read the model through editorKinds and instancesOf, and the host through
 * hostBlockType; undo goes through history inside a transaction.
 */
#include "datastore/NOLCopyPasteInfo.h"
#include "datastore/NOLData.h"
#include "model/NOLDsgnBlock.h"
#include "model/NOLDsgnNet.h"
#include "model/NOLDsgnPin.h"
#include "model/NOLDsgnSymbol.h"
#include "model/NOLFindConnected.h"
#include "model/NOLQueryVisitors.h"
#include "platform/host/PropertyMangler.h"
#include "tests/controller/SignalTestSupport.h"
#include "tests/support/ControllerFixture.h"

#include <gtest/gtest.h>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace NOL::TEST::EditorTest {

namespace {

using namespace NOLDATALAYER;

// Throws with the host's message, so a failed setup step stops the constructor instead of leaving
// a half-written design.
void must(const Quarry::Result& result, const std::string& what) {
    if (!result)
        throw std::runtime_error(what + ": " + result.GetMessage());
}

// Reads the host index of any container whose target offers GetIndex; used to record new blocks
// and components in idx.
template <class C>
Quarry::Index indexOf(const C& container) {
    Quarry::Index index;
    container->GetIndex(index);
    return index;
}

// Blocks written by the host after the engine opened the design:
// - DRW: a drawn top block with the net DN and UA of R, its pin A on DN;
// - SHEETY: a drawn top block with a read-only sheet;
// - ATOP: a top block with H1 and H2 of HA, whose child block ARRB (drawn) holds the array RA of R over the
//   elements RA0 and RA1 (RA0.A on the net AN), RA1 with the property P = 2 on the path H2;
// - ARR2: a drawn top block with the array RB over the element RB0, which it lacks.
class EditorTest : public ::testing::Test, public ControllerFixture {
public:
    // Locks the main snapshot for writing and fetches the record of the fixture's component R,
    // from which UA, RA, RA0, RA1 and RB are placed.
    EditorTest() {
        Quarry::ContainerT<const Quarry::ISnapshot> snapshot;
        must(host.GetSnapshotByName(snapshot, "main"), "snapshot");
        Quarry::MutableContainerT<Quarry::ISnapshot> s;
        must(Quarry::LockerT<Quarry::ISnapshot>::Lock(snapshot, s), "lock snapshot");
        Quarry::IUIDManager manager;
        s->GetUIDManager(manager);
        Quarry::ContainerT<const Quarry::IComp> rRecord;
        must(manager.GetComp(rRecord, idx.at("R")), "R");
        // Adds a block and marks it logical and drawn when asked. It then gives the block a
        // default configuration and records its index under its name.
        const auto block = [&](const std::string& name, bool top, bool drawn) {
            Quarry::MutableContainerT<Quarry::IBlock> out;
            must(s->AddBlock(out, name, top), name);
            if (drawn)
                must(out->SetType({Quarry::eBlockLogical, Quarry::eBlockDrawn}), name + " type");
            Quarry::MutableContainerT<Quarry::IConfig> config;
            must(s->AddDefaultConfig(config, name), name + " configuration");
            idx[name] = indexOf(out);
            return out;
        };
        // Places a component of the given definition on a block under a label, and records its
        // index under that label.
        const auto place = [&](Quarry::MutableContainerT<Quarry::IBlock>& on,
                               const Quarry::ContainerT<const Quarry::IComp>& definition, const std::string& label) {
            Quarry::MutableContainerT<Quarry::IComp> out;
            must(on->AddComp(out, definition, label), label);
            idx[label] = indexOf(out);
            return out;
        };
        // Connects every pin of the component whose name matches to the net; the loop does not
        // stop at the first match.
        const auto connect = [&](Quarry::MutableContainerT<Quarry::IComp>& comp, const std::string& pin,
                                 Quarry::MutableContainerT<Quarry::INet>& net) {
            Quarry::IteratorT<const Quarry::IPin> pins;
            comp->GetIterPins(pins);
            for (std::size_t i = 0; i < pins.GetCount(); ++i) {
                Quarry::String name;
                pins.GetAt(i)->GetName(name);
                if (name.str() != pin)
                    continue;
                Quarry::MutableContainerT<Quarry::IPin> locked;
                must(Quarry::LockerT<Quarry::IPin>::Lock(pins.GetAt(i), locked), "lock pin");
                must(net->Connect(*locked, -2), "connect " + pin);
            }
        };

        Quarry::MutableContainerT<Quarry::IBlock> drw = block("DRW", true, true);
        Quarry::MutableContainerT<Quarry::INet> dn;
        must(drw->AddNet(dn, "DN", {Quarry::eNetSignal, Quarry::eNetConnectivity}), "DN");
        Quarry::MutableContainerT<Quarry::IComp> ua = place(drw, rRecord, "UA");
        connect(ua, "A", dn);

        Quarry::MutableContainerT<Quarry::IBlock> sheety = block("SHEETY", true, true);
        Quarry::MutableContainerT<Quarry::IGroup> sheet;
        // The sheet is owned by SHEETY and carries the mangled read-only property. It is the only
        // content of SHEETY, whose refusal is tested below.
        must(s->AddGroup(sheet, "SHEET1", Quarry::eGroupSheet), "sheet");
        must(sheet->SetOwner(idx.at("SHEETY")), "sheet owner");
        std::string readOnly;
        SkR::Utils::CPropertyMangler::Mangle("__ReadOnlySheet", 4, readOnly);
        must(sheet->SetAttribute(readOnly, "1"), "read-only sheet");

        Quarry::MutableContainerT<Quarry::IBlock> atop = block("ATOP", true, false);
        Quarry::MutableContainerT<Quarry::IBlock> arrb = block("ARRB", false, true);
        Quarry::MutableContainerT<Quarry::IComp> ha;
        // HA is a hierarchical definition with ARRB as its child block. Placing HA twice in ATOP
        // puts ARRB on the two paths H1 and H2.
        must(s->AddCompDefinition(ha, "lib", "HA", Quarry::eCompHierarchical), "HA");
        must(ha->SetChildBlock(arrb.AsConst()), "child block of HA");
        place(atop, ha.AsConst(), "H1");
        place(atop, ha.AsConst(), "H2");
        Quarry::MutableContainerT<Quarry::INet> an;
        must(arrb->AddNet(an, "AN", {Quarry::eNetSignal, Quarry::eNetConnectivity}), "AN");
        Quarry::MutableContainerT<Quarry::IComp> ra = place(arrb, rRecord, "RA");
        // RA is an array over RA0 and RA1, and both elements are also placed as components of
        // their own. Only RA0.A is wired, to AN.
        must(ra->SetArray({"RA0", "RA1"}), "array RA");
        Quarry::MutableContainerT<Quarry::IComp> ra0 = place(arrb, rRecord, "RA0");
        connect(ra0, "A", an);
        place(arrb, rRecord, "RA1");

        Quarry::MutableContainerT<Quarry::IBlock> arr2 = block("ARR2", true, true);
        Quarry::MutableContainerT<Quarry::IComp> rb = place(arr2, rRecord, "RB");
        // RB names the element RB0, but no RB0 is placed, so ARR2 holds an array whose element
        // cannot be found.
        must(rb->SetArray({"RB0"}), "array RB");
    }

    // Opens a block written above; its identity.
    CNOLObjectUID open(const std::string& name) {
        CNOLObjectUID uid;
        // A failed open is reported together with the messages it produced.
        EXPECT_TRUE(data.openTopBlock(idx.at(name), uid)) << testing::PrintToString(takeOutput());
        return uid;
    }
    // The path of that top block's instances, by names.
    Quarry::ListT<Quarry::Index> path(std::initializer_list<const char*> names) {
        Quarry::ListT<Quarry::Index> out;
        for (const char* name : names)
            out.Add(idx.at(name));
        return out;
    }
    // Sets an occurrence property on a component as seen along one path. The path is resolved in
    // ATOP's default configuration, so this works only for paths under that block.
    void setOnPath(const Quarry::ListT<Quarry::Index>& where, const std::string& comp, const std::string& name,
                   const std::string& value) {
        Quarry::ContainerT<const Quarry::ISnapshot> snapshot;
        host.GetSnapshotByName(snapshot, "main");
        Quarry::ContainerT<const Quarry::IConfig> config;
        must(snapshot->GetDefaultConfig(config, "ATOP"), "configuration of ATOP");
        Quarry::ContainerT<const Quarry::IPath> found;
        must(config->GetPathByHierarchyIndexes(found, where), "path");
        Quarry::ContainerT<const Quarry::IComp> occurrence;
        must(found->GetCompInPath(occurrence, idx.at(comp)), "occurrence");
        Quarry::MutableContainerT<Quarry::IComp> locked;
        must(Quarry::LockerT<Quarry::IComp>::Lock(occurrence, locked), "lock occurrence");
        must(locked->SetAttribute(name, value, Quarry::eAttrOccurrence), "occurrence property");
    }
    // The instances of the block, by identity.
    std::set<CNOLObjectUID> instancesOf(const CNOLObjectUID& block) {
        std::set<CNOLObjectUID> out;
        CNOLDsgnObjIters range;
        // Keeps only the connected objects that are instances and not marked deleted, so instances
        // removed by an edit no longer count.
        data.getObject(block)->getConnect(range, noneObjectType);
        for (auto it = range.first; it != range.last; ++it)
            if (NOLCTRL::CNOLController::Impl::isInstance(*it) && (*it)->getStateEdit() != CNOLDsgnObj::EDIT_DELETED)
                out.insert((*it)->getUID());
        return out;
    }
    // The editor kinds of the block, its objects and its instances' pins, as "name=kind".
    std::vector<std::string> editorKinds(const CNOLObjectUID& block) {
        const CNOLDsgnObj* object = data.getObject(block);
        // The block comes first, then each connected object in connection order followed by its
        // pins; for example UA=1 is followed by UA.A=1 and UA.B=1.
        std::vector<std::string> out{object->getName() + "=" + std::to_string(object->isAlterableBy())};
        CNOLDsgnObjIters range;
        object->getConnect(range, noneObjectType);
        for (auto it = range.first; it != range.last; ++it) {
            out.push_back((*it)->getName() + "=" + std::to_string((*it)->isAlterableBy()));
            CNOLDsgnObjIters pins;
            (*it)->getConnect(pins, CNOLDsgnPin::isType);
            for (auto pin = pins.first; pin != pins.last; ++pin)
                out.push_back((*it)->getName() + "." + (*pin)->getName() + "=" +
                              std::to_string((*pin)->isAlterableBy()));
        }
        return out;
    }
    Quarry::BitContainerT<Quarry::EBlockType> hostBlockType(const std::string& name) {
        Quarry::ContainerT<const Quarry::ISnapshot> snapshot;
        host.GetSnapshotByName(snapshot, "main");
        Quarry::IUIDManager manager;
        snapshot->GetUIDManager(manager);
        Quarry::ContainerT<const Quarry::IBlock> record;
        Quarry::BitContainerT<Quarry::EBlockType> types;
        // A block the host does not know leaves the type set empty, so Contains answers false.
        if (manager.GetBlock(record, idx.at(name)))
            record->GetType(types);
        return types;
    }
};

TEST_F(EditorTest, ABlockWithoutArraysChangesEditorInOneGroup) {
    // Every object of DRW starts at kind 1. After the switch every one is at 0, and the host block
    // has lost its drawn type.
    const CNOLObjectUID drw = open("DRW");
    takeOutput();
    const std::vector<std::string> before = editorKinds(drw);
    EXPECT_EQ(before, (std::vector<std::string>{"DRW=1", "DN=1", "DN.A=1", "UA=1", "UA.A=1", "UA.B=1"}));
    ASSERT_TRUE(controller.setEditor(drw, CNOLDsgnObj::EDITOR_TABLE)) << testing::PrintToString(takeOutput());
    EXPECT_EQ(editorKinds(drw), (std::vector<std::string>{"DRW=0", "DN=0", "DN.A=0", "UA=0", "UA.A=0", "UA.B=0"}));
    EXPECT_FALSE(hostBlockType("DRW").Contains(Quarry::eBlockDrawn));
    EXPECT_EQ(takeOutput(), std::vector<std::string>());
    // One group: one undo gives everything back.
    ASSERT_TRUE(controller.beginTransaction());
    history.undo();
    ASSERT_TRUE(controller.commitTransaction());
    EXPECT_EQ(editorKinds(drw), before);
    EXPECT_FALSE(history.canUndo());
}

TEST_F(EditorTest, ABlockTheDataProviderRefusesIsLeftAsItWas) {
    const CNOLObjectUID sheety = open("SHEETY");
    takeOutput();
    // The read-only sheet makes the switch fail with 519. The block keeps the drawn editor and no
    // lock, and there is nothing to undo.
    EXPECT_FALSE(controller.setEditor(sheety, CNOLDsgnObj::EDITOR_TABLE));
    EXPECT_EQ(textsOf(takeOutput()), std::vector<std::string>{"(519) [Block SHEETY] Cannot convert to ZEL."});
    EXPECT_EQ(data.getObject(sheety)->isAlterableBy(), CNOLDsgnObj::EDITOR_DRAWN);
    EXPECT_EQ(data.getObject(sheety)->isLocked(), CNOLDsgnObj::LOCK_NONE);
    EXPECT_FALSE(history.canUndo());
}

TEST_F(EditorTest, AnArrayOnTwoPathsIsExpandedOnce) {
    // The property is written before the block is opened, so the load reads it; only RA1 on the
    // path H2 gets P = 2.
    setOnPath(path({"H2"}), "RA1", "P", "2");
    open("ATOP");
    const CNOLObjectUID arrb = uid("ARRB");
    const std::set<CNOLObjectUID> before = instancesOf(arrb);
    const CNOLObjectUID ra = uid("RA");
    takeOutput();
    ASSERT_TRUE(controller.setEditor(arrb, CNOLDsgnObj::EDITOR_TABLE)) << testing::PrintToString(takeOutput());
    // The model is reread before the instances are compared.
    controller.RefreshData();
    std::set<CNOLObjectUID> after = instancesOf(arrb);
    EXPECT_EQ(after.count(ra), 0u);
    // Only identities that were absent before the switch count as made. Exactly two, named RA0 and
    // RA1, means each element is made once, although ARRB sits on both H1 and H2.
    std::map<std::string, CNOLObjectUID> made;
    for (const CNOLObjectUID& each : after)
        if (!before.count(each))
            made.emplace(data.getObject(each)->getName(), each);
    ASSERT_EQ(made.size(), 2u);
    ASSERT_TRUE(made.count("RA0") && made.count("RA1"));
    // The element's pin is on the net its record names.
    const CNOLDsgnObj* pin = findPinByName(&data, data.getObject(made["RA0"]), "A");
    ASSERT_NE(pin, nullptr);
    CNOLDsgnObjIters nets;
    pin->getConnect(nets, CNOLDsgnNet::isType);
    ASSERT_EQ(std::distance(nets.first, nets.last), 1);
    EXPECT_EQ((*nets.first)->getName(), "AN");
    // The second path gives its own property.
    std::map<std::string, std::string> onPath;
    data.getAttrsOnPath(made["RA1"], "P", path({"H2"}), onPath, false);
    EXPECT_EQ(onPath, (std::map<std::string, std::string>{{"P", "2"}}));
    EXPECT_EQ(takeOutput(), std::vector<std::string>());
}

TEST_F(EditorTest, AnArrayWithoutElementsIsKept) {
    const CNOLObjectUID arr2 = open("ARR2");
    const CNOLObjectUID rb = uid("RB");
    takeOutput();
    // The missing element RB0 makes the switch fail, with 328 about RB as its first message.
    EXPECT_FALSE(controller.setEditor(arr2, CNOLDsgnObj::EDITOR_TABLE));
    const std::vector<std::string> output = textsOf(takeOutput());
    ASSERT_FALSE(output.empty());
    EXPECT_EQ(output.front(), "Error: (328) [Component RB] Cannot read objects on path. ");
    // After rereading, RB still exists and the block stays drawn both in the model and in the
    // host.
    controller.RefreshData();
    ASSERT_NE(data.getObject(rb), nullptr);
    EXPECT_EQ(data.getObject(arr2)->isAlterableBy(), CNOLDsgnObj::EDITOR_DRAWN);
    EXPECT_TRUE(hostBlockType("ARR2").Contains(Quarry::eBlockDrawn));
}

TEST_F(EditorTest, ImportOfAMissingNameIsReported) {
    CNOLObjectUID definition;
    // X is not in the design, so the import fails with 101 and the identity it returns stays null.
    EXPECT_FALSE(controller.importComponent("lib", "X", "", definition));
    EXPECT_EQ(textsOf(takeOutput()), std::vector<std::string>{"Error: (101) [Block X] Object cannot be created. "});
    EXPECT_TRUE(definition.isNull());
    // A name the design holds is found.
    EXPECT_TRUE(controller.importComponent("lib", "R", "", definition));
    EXPECT_EQ(definition, uid("R"));
    // Neither import left an undo step.
    EXPECT_FALSE(history.canUndo());
}

TEST_F(EditorTest, ForwardState) {
    // An empty list changes nothing and succeeds.
    EXPECT_TRUE(controller.setInstanceForwardPCBState({}, 1));
    // A net is not an instance: nothing changes.
    EXPECT_FALSE(controller.setInstanceForwardPCBState({uid("U1"), uid("N1")}, 1));
    EXPECT_EQ(textsOf(takeOutput()), std::vector<std::string>{"Warning: (343) [Net N1] Bad object type "});
    // before is read after the refused call, so the undo below is compared with the state U1 had
    // at that point.
    int flag = -1;
    static_cast<const CNOLDsgnSymbol*>(loaded("U1"))->getFwdByPCB(flag);
    const int before = flag;
    // Both U1 and X1 take the state 2.
    EXPECT_TRUE(controller.setInstanceForwardPCBState({uid("U1"), uid("X1")}, 2));
    static_cast<const CNOLDsgnSymbol*>(loaded("U1"))->getFwdByPCB(flag);
    EXPECT_EQ(flag, 2);
    static_cast<const CNOLDsgnSymbol*>(loaded("X1"))->getFwdByPCB(flag);
    EXPECT_EQ(flag, 2);
    // The undo inside a transaction brings U1 back to the value read before.
    ASSERT_TRUE(controller.beginTransaction());
    history.undo();
    ASSERT_TRUE(controller.commitTransaction());
    static_cast<const CNOLDsgnSymbol*>(loaded("U1"))->getFwdByPCB(flag);
    EXPECT_EQ(flag, before);
}

} // namespace

} // namespace NOL::TEST::EditorTest
