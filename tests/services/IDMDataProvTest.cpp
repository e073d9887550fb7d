// The data-access API over the fixture design: descriptors, wrapping by kind, the queries with their results, and
// the rules of the two Init modes. The provider borrows the fixture's open data store through the hand-over slot.

#include "services/IDMDataProv.h"
#include "model/NOLDsgnBlock.h"
#include "model/NOLDsgnCollObj.h"
#include "model/NOLDsgnComp.h"
#include "model/NOLDsgnDesign.h"
#include "model/NOLDsgnDiffPair.h"
#include "model/NOLDsgnNet.h"
#include "model/NOLDsgnPin.h"
#include "services/IDMObjects.h"
#include "tests/support/LoadFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace NOL::TEST::IDMDataProvTest {

using namespace NOL::IDM_API;
using namespace NOL::NOLDATALAYER;
using NOL::TEST::LoadFixture;

namespace {

class IDMProvider : public LoadFixture, public testing::Test {
protected:
    IDMProvider() {
        // The order matters: the top design is opened first, then its data store is put in the
        // hand-over slot, and only then does the shared-mode Init run. That Init takes whatever
        // the slot holds.
        openTop();
        handOverData(&data);
        EXPECT_TRUE(prov.Init());
    }
    // Empties the slot, so no later test can find this fixture's data store there after the
    // fixture is gone.
    ~IDMProvider() override { handOverData(nullptr); }

    // Looks the name up among the fixture's loaded objects and returns its UID key. A name that is
    // not loaded fails the test and gives 0, which the provider treats as the null UID (code 3
    // below).
    unsigned uidOf(const std::string& name) {
        const CNOLDsgnObj* object = loaded(name);
        EXPECT_NE(object, nullptr) << name;
        return object ? object->getUID().getKey() : 0;
    }
    // Copies out the provider's last result, which each provider call in these tests sets, success
    // included.
    CIDMResult last() const {
        CIDMResult result;
        prov.GetLastResult(result);
        return result;
    }
    // Returns null when the provider refuses to wrap the object, after failing the test with the
    // name.
    std::unique_ptr<CIDMObject> wrap(const std::string& name) {
        std::unique_ptr<CIDMObject> out;
        EXPECT_TRUE(prov.GetIDMObject(uidOf(name), out)) << name;
        return out;
    }

    // Shared by every test; by the time the body runs, the constructor has already initialised it
    // in shared mode.
    CIDMDataProv prov;
};

// Each descriptor draws its number from a global counter in declaration order, 1 to 4. The counter
// is read before and after copying a descriptor to show that a copy keeps the original's number
// and draws no new one.
TEST(IDMTypes, DescriptorsAreNumberedInOrderAndCopiesKeepTheNumber) {
    EXPECT_EQ(CIDMBlock::isType.getType(), 1);
    EXPECT_EQ(CIDMNet::isType.getType(), 2);
    EXPECT_EQ(CIDMSymbol::isType.getType(), 3);
    EXPECT_EQ(CIDMPin::isType.getType(), 4);
    EXPECT_EQ(CIDMBlock::isType.getName(), "Block");
    EXPECT_EQ(CIDMNet::isType.getName(), "Net");
    EXPECT_EQ(CIDMSymbol::isType.getName(), "Symbol");
    EXPECT_EQ(CIDMPin::isType.getName(), "Symbol");
    const int counter = CIDMTypeCounter::getTypeNumber();
    const CIDMIsType<CIDMNet> copy(CIDMNet::isType);
    EXPECT_EQ(copy.getType(), 2);
    EXPECT_EQ(CIDMTypeCounter::getTypeNumber(), counter);
    EXPECT_TRUE(copy == CIDMNet::isType);
    EXPECT_TRUE(copy != CIDMPin::isType);
}

// A descriptor works both as a predicate on a wrapper and, given an out-pointer, as a cast. A null
// wrapper is never of any kind.
TEST_F(IDMProvider, DescriptorsTestTheClassAndCast) {
    const std::unique_ptr<CIDMObject> net = wrap("N1");
    const std::unique_ptr<CIDMObject> pin = wrap("U1.A");
    EXPECT_TRUE(CIDMNet::isType(net.get()));
    EXPECT_FALSE(CIDMNet::isType(pin.get()));
    EXPECT_FALSE(CIDMNet::isType(nullptr));
    EXPECT_TRUE(CIDMPin::isType(pin.get()));
    CIDMNet* asNet = nullptr;
    CIDMNet::isType(net.get(), asNet);
    EXPECT_EQ(asNet, net.get());
    // asPin starts non-null, as the net's own address, so the check shows that the failed cast
    // writes nullptr rather than leaving its argument alone.
    const CIDMPin* asPin = reinterpret_cast<const CIDMPin*>(net.get());
    CIDMPin::isType(net.get(), asPin);
    EXPECT_EQ(asPin, nullptr);
    CIDMPin::isType(nullptr, asPin);
    EXPECT_EQ(asPin, nullptr);
}

TEST_F(IDMProvider, WrappersByKind) {
    struct Case {
        std::string name;
        // The expected descriptor number, 1 to 4, as checked in
        // DescriptorsAreNumberedInOrderAndCopiesKeepTheNumber.
        int type; // 0: no wrapper
    } cases[] = {
        {"U1.A", 4}, {"N1", 2},  {"TOP", 1}, {"U1", 3}, {"R", 3},  {"X1", 3},
        {"CPU", 3},  {"FU1", 3}, {"F", 3},   {"IN", 0}, {"G1", 0}, {"DATA[1:0]", 0},
    };
    for (const Case& c : cases) {
        // Prefilled with a net wrapper, so a refusal is seen to reset it to nullptr and a success
        // to replace it.
        std::unique_ptr<CIDMObject> out = std::make_unique<CIDMNet>();
        const bool made = prov.GetIDMObject(uidOf(c.name), out);
        EXPECT_EQ(made, c.type != 0) << c.name;
        if (c.type == 0) {
            EXPECT_EQ(out, nullptr) << c.name;
            continue;
        }
        ASSERT_NE(out, nullptr) << c.name;
        // Maps the wrapper back to its descriptor number by trying the four predicates in turn; it
        // gives 0 if none matches.
        const int type = CIDMBlock::isType(out.get())    ? 1
                         : CIDMNet::isType(out.get())    ? 2
                         : CIDMSymbol::isType(out.get()) ? 3
                         : CIDMPin::isType(out.get())    ? 4
                                                         : 0;
        EXPECT_EQ(type, c.type) << c.name;
        // The wrapper must answer the same UID it was built from.
        unsigned uid = 0;
        EXPECT_TRUE(out->GetUID(uid));
        EXPECT_EQ(uid, uidOf(c.name));
    }
    // Nor the design, a differential pair, an FPGA or an attribute collection.
    unsigned kinds = 0;
    // Opening KINDS loads its objects, so its FPGA is in the data store for the getObjectIter
    // calls below.
    ASSERT_TRUE(prov.OpenBlockByName("KINDS", kinds));
    // Attribute collections and differential pairs are made by edits and flows; ones made in memory stand for them.
    registerNewObject(new CNOLDsgnAttrs(&data), &data);
    registerNewObject(new CNOLDsgnDiffPair(&data), &data);
    // The design's own UID comes first, followed by the first object of each of the three kinds.
    std::vector<unsigned> unwrapped{data.getDesign()->getUID().getKey()};
    for (const CNOLObjectType& kind : {CNOLObjectType(CNOLDsgnDiffPair::isType), CNOLObjectType(CNOLDsgnFPGA::isType),
                                       CNOLObjectType(CNOLDsgnAttrs::isType)}) {
        CNOLDsgnObjIters range;
        data.getObjectIter(kind, range);
        ASSERT_NE(range.first, range.last) << int(kind.getId());
        unwrapped.push_back((*range.first)->getUID().getKey());
    }
    std::unique_ptr<CIDMObject> out;
    for (unsigned uid : unwrapped) {
        // Refilled on each pass, so every refusal is seen to delete what out held and leave it
        // null.
        out = std::make_unique<CIDMBlock>();
        EXPECT_FALSE(prov.GetIDMObject(uid, out)) << uid;
        EXPECT_EQ(out, nullptr) << "what it held is deleted";
    }
    // The index form gives what the UID form gives.
    EXPECT_TRUE(prov.GetIDMObject(idx.at("N1"), out));
    EXPECT_TRUE(CIDMNet::isType(out.get()));
}

// A zero UID and a default index both give code 3. An index or UID that no object has gives code
// 4, and the message shows the UID in hex. A later success sets the code back to 0.
TEST_F(IDMProvider, NullAndUnknownNamesAreClearErrors) {
    std::unique_ptr<CIDMObject> out;
    EXPECT_FALSE(prov.GetIDMObject(0u, out));
    EXPECT_EQ(last().getCode(), 3);
    EXPECT_FALSE(prov.GetIDMObject(Quarry::Index(), out));
    EXPECT_EQ(last().getCode(), 3);
    EXPECT_FALSE(prov.GetIDMObject(Quarry::Index(77, 0x05000001), out));
    EXPECT_EQ(last().getCode(), 4);
    EXPECT_FALSE(prov.GetIDMObject(0x2A05u, out));
    EXPECT_EQ(last().getCode(), 4);
    EXPECT_EQ(last().getMessage(), "no object has UID 0x2A05");
    EXPECT_TRUE(prov.GetIDMObject(uidOf("N1"), out));
    EXPECT_TRUE(last().isSuccess());
    EXPECT_EQ(last().getCode(), 0);
}

TEST_F(IDMProvider, ProviderQueries) {
    // Starts at 99 so that the write of 0 is seen. An unknown index is a success with UID 0 here,
    // unlike GetIDMObject, which fails with code 4.
    unsigned uid = 99;
    EXPECT_TRUE(prov.GetObjectUID(Quarry::Index(77, 0x05000001), uid));
    EXPECT_EQ(uid, 0u) << "an index no loaded object has";
    EXPECT_TRUE(prov.GetObjectUID(idx.at("N1"), uid));
    EXPECT_EQ(uid, uidOf("N1"));

    Quarry::Index index;
    EXPECT_TRUE(prov.GetObjectDBIDX(uidOf("U1"), index));
    EXPECT_EQ(index, idx.at("U1"));
    EXPECT_FALSE(prov.GetObjectDBIDX(0x2A05u, index));
    EXPECT_EQ(last().getCode(), 4);

    // Seeded with 1 to show that GetAllObjects adds to the set rather than replacing it. The size
    // check holds only while no loaded object has UID key 1.
    std::set<unsigned> all{1u};
    EXPECT_TRUE(prov.GetAllObjects(all));
    EXPECT_EQ(all.count(1u), 1u) << "the set is not emptied";
    EXPECT_EQ(all.size(), objectCount() + 1);

    // An empty name fails with code 3 and sets uid to 0. A name no block has fails with code 6.
    EXPECT_FALSE(prov.OpenBlockByName("", uid));
    EXPECT_EQ(uid, 0u);
    EXPECT_EQ(last().getCode(), 3);
    EXPECT_FALSE(prov.OpenBlockByName("TOP2", uid));
    EXPECT_EQ(last().getCode(), 6);
    EXPECT_EQ(last().getMessage(), "no block is named \"TOP2\"");
    EXPECT_TRUE(prov.OpenBlockByName("TOP", uid));
    EXPECT_EQ(uid, uidOf("TOP"));

    const unsigned top = uidOf("TOP");
    // The last argument limits the search to TOP's direct children. CN lies deeper inside TOP, so
    // it is found only when that argument is false.
    EXPECT_TRUE(prov.IsUnderBlock(top, uidOf("N1"), true));
    EXPECT_TRUE(prov.IsUnderBlock(top, uidOf("CN"), false)) << "at any depth";
    EXPECT_FALSE(prov.IsUnderBlock(top, uidOf("CN"), true)) << "not directly";
    // A zero UID is refused with code 3, as in GetIDMObject.
    EXPECT_FALSE(prov.IsUnderBlock(top, 0, true));
    EXPECT_EQ(last().getCode(), 3);
}

TEST_F(IDMProvider, WrapperQueries) {
    // Starts at 7 so that GetParent's write is seen.
    unsigned uid = 7;
    std::unique_ptr<CIDMObject> design;
    // The design has no wrapper; a wrapper of it would answer no parent. A net's parent is its block.
    const std::unique_ptr<CIDMObject> net = wrap("N1");
    EXPECT_TRUE(net->GetParent(uid));
    EXPECT_EQ(uid, uidOf("TOP"));
    const std::unique_ptr<CIDMObject> top = wrap("TOP");
    std::string name;
    EXPECT_TRUE(top->GetName(name));
    EXPECT_EQ(name, "TOP");

    // U1.A is on N1: the net links the pin, the pin the net.
    std::set<unsigned> linked;
    // GetAllLinkedType keeps only the linked objects of the given kind, while GetAllLinked keeps
    // all of them. Both should find the pin-net link from either end.
    EXPECT_TRUE(net->GetAllLinkedType(linked, CIDMPin::isType));
    EXPECT_EQ(linked.count(uidOf("U1.A")), 1u);
    std::set<unsigned> any;
    EXPECT_TRUE(wrap("U1.A")->GetAllLinked(any));
    EXPECT_EQ(any.count(uidOf("N1")), 1u);

    bool global = false;
    // The static_cast relies on wrap("N1") having made a CIDMNet, which WrappersByKind checks.
    EXPECT_TRUE(static_cast<CIDMNet*>(net.get())->IsGlobal(global));
    EXPECT_TRUE(global);

    const std::unique_ptr<CIDMObject> pin = wrap("U1.A");
    // Starts at eSlotMax, just past the accepted range, so the range check proves that a slot type
    // was written.
    ESlotType slot = eSlotMax;
    EXPECT_TRUE(static_cast<CIDMPin*>(pin.get())->GetSlotType(slot));
    EXPECT_GE(slot, eSlotInput);
    EXPECT_LT(slot, eSlotMax);
    unsigned definitionPin = 0;
    // The pin's definition is a pin named A whose parent is R, the definition of U1.
    EXPECT_TRUE(static_cast<CIDMPin*>(pin.get())->GetDefinition(definitionPin));
    const CNOLDsgnObj* found = data.getObject(CNOLObjectUID(definitionPin));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->getName(), "A");
    EXPECT_EQ(found->getParent(), loaded("R"));

    unsigned definition = 0;
    EXPECT_TRUE(static_cast<CIDMSymbol*>(wrap("U1").get())->GetDefinition(definition));
    EXPECT_EQ(definition, uidOf("R"));
    // R is itself a definition. Its call succeeds but writes nothing, so the preset 5 survives.
    definition = 5;
    EXPECT_TRUE(static_cast<CIDMSymbol*>(wrap("R").get())->GetDefinition(definition));
    EXPECT_EQ(definition, 5u) << "a definition leaves the argument unchanged";
}

TEST_F(IDMProvider, WrongKindAndGoneObjectsAreClearErrors) {
    // A pin wrapper over a net's UID stands for what a caller may build from a stale UID.
    struct PinOverNet : CIDMPin {
        PinOverNet(const CIDMDataProv::CImpl* prov, unsigned uid) { Init(prov, uid); }
    } wrongKind(&prov.GetImpl(), uidOf("N1"));
    ESlotType slot;
    EXPECT_FALSE(wrongKind.GetSlotType(slot));
    CIDMResult result;
    wrongKind.GetLastResult(result);
    EXPECT_EQ(result.getCode(), 5);
    EXPECT_EQ(
        result.getMessage(), "UID 0x" + [&] {
            char text[16];
            std::snprintf(text, sizeof text, "%X", uidOf("N1"));
            return std::string(text);
        }() + " is not a pin");

    struct NetOverPin : CIDMNet {
        NetOverPin(const CIDMDataProv::CImpl* prov, unsigned uid) { Init(prov, uid); }
    } pinAsNet(&prov.GetImpl(), uidOf("U1.A"));
    bool global;
    EXPECT_FALSE(pinAsNet.IsGlobal(global));
    pinAsNet.GetLastResult(result);
    EXPECT_EQ(result.getCode(), 5);

    // The wrapper is made before the object is deleted. Afterwards, reads through it fail with
    // code 4, as for a UID that never existed.
    const std::unique_ptr<CIDMObject> net = wrap("B");
    loaded("B")->deleteObj();
    std::string name;
    EXPECT_FALSE(net->GetName(name));
    net->GetLastResult(result);
    EXPECT_EQ(result.getCode(), 4);
}

// The block's symbol-kind links must include every FPGA in KINDS. Asking for type number 99
// succeeds but yields an empty set.
TEST_F(IDMProvider, SymbolDescriptorCollectsConnectedFPGAs) {
    unsigned kinds = 0;
    ASSERT_TRUE(prov.OpenBlockByName("KINDS", kinds));
    std::set<unsigned> fpgas;
    CNOLDsgnObjIters range;
    data.getObjectIter(CNOLDsgnFPGA::isType, range);
    for (auto it = range.first; it != range.last; ++it)
        fpgas.insert((*it)->getUID().getKey());
    ASSERT_FALSE(fpgas.empty()) << "the fixture places an FPGA in KINDS";
    std::unique_ptr<CIDMObject> block;
    ASSERT_TRUE(prov.GetIDMObject(kinds, block));
    std::set<unsigned> symbols;
    EXPECT_TRUE(block->GetAllLinkedType(symbols, CIDMSymbol::isType));
    for (unsigned fpga : fpgas)
        EXPECT_EQ(symbols.count(fpga), 1u);
    std::set<unsigned> nets;
    EXPECT_TRUE(block->GetAllLinkedType(nets, CIDMType(99)));
    EXPECT_TRUE(nets.empty()) << "a type number outside the table stands for no kind";
}

TEST_F(IDMProvider, AttributeReads) {
    std::map<std::string, std::string> mangled, unmangled;
    // Whichever value the last argument has, U1 yields the same number of attributes.
    EXPECT_TRUE(prov.GetAttrsOnBlock(uidOf("U1"), "", mangled, false));
    EXPECT_TRUE(prov.GetAttrsOnBlock(uidOf("U1"), "", unmangled, true));
    EXPECT_EQ(mangled.size(), unmangled.size());
    std::map<std::string, std::string> onDef;
    EXPECT_TRUE(prov.GetAttrsOnDef(uidOf("R"), "", onDef, true));
    // An unknown UID fails with code 4, as in the other queries.
    EXPECT_FALSE(prov.GetAttrsOnBlock(0x2A05u, "", mangled, false));
    EXPECT_EQ(last().getCode(), 4);
}

TEST_F(IDMProvider, InitRules) {
    // The hand-over served the fixture's provider: a second one finds the slot empty.
    CIDMDataProv second;
    // The fixture's prov already took the store, so this Init finds the slot empty and fails with
    // code 1. Later calls on the uninitialised provider fail with the same code.
    EXPECT_FALSE(second.Init());
    CIDMResult result;
    second.GetLastResult(result);
    EXPECT_EQ(result.getCode(), 1);
    unsigned uid;
    EXPECT_FALSE(second.OpenBlockByName("TOP", uid));
    second.GetLastResult(result);
    EXPECT_EQ(result.getCode(), 1);

    // A repeated shared Init on a shared provider succeeds. The three-argument, owned form is
    // refused on it with code 7.
    EXPECT_TRUE(prov.Init()) << "shared then shared";
    EXPECT_FALSE(prov.Init("x", "y", "z"));
    EXPECT_EQ(last().getCode(), 7);

    CIDMDataProv owned;
    // The owned form opens the design itself from the fixture file's folder, by design name and
    // snapshot, without using the slot.
    EXPECT_TRUE(owned.Init(file.parent_path().string(), designName, "main"));
    EXPECT_TRUE(owned.OpenBlockByName("TOP", uid));
    EXPECT_NE(uid, 0u);
    // Refills the slot. An owned provider refuses the shared Init with code 7 and leaves the slot
    // holding the store.
    handOverData(&data);
    EXPECT_FALSE(owned.Init());
    owned.GetLastResult(result);
    EXPECT_EQ(result.getCode(), 7);
    EXPECT_EQ(getHandedOverData(), &data) << "a refused Init leaves the slot";
    EXPECT_TRUE(owned.Init("a", "b", "c")) << "owned again";

    CIDMDataProv missing;
    // A design name that does not exist fails with code 6. Nothing stays open, so the next call
    // fails with code 1, the uninitialised code.
    EXPECT_FALSE(missing.Init(file.parent_path().string(), "no such design", "main"));
    missing.GetLastResult(result);
    EXPECT_EQ(result.getCode(), 6);
    EXPECT_FALSE(missing.OpenBlockByName("TOP", uid));
    missing.GetLastResult(result);
    EXPECT_EQ(result.getCode(), 1) << "nothing left open";
}

} // namespace

} // namespace NOL::TEST::IDMDataProvTest
