// The part library, the push targets and the slot table's symbol conversion, called through automation as the
// engine calls them.

#include "platform/hostapp/PartLibrary.h"
#include "platform/hostapp/HostApplication.h"
#include "platform/hostapp/HostIds.h"
#include "tests/platform/host/TempDir.h"

#include <gtest/gtest.h>

namespace NOL::TEST::PartLibraryTest {

using namespace Automation;
using namespace Kestrel;
using NOL::TEST::TempDir;

namespace {

// Forwards to invokeByName so a test names members as the engine's late-bound calls do; the kind
// defaults to a method call, so every property read must pass InvokeKind::PropertyGet.
Result<Value> call(IObject& object, const char* name, std::vector<Value> args = {},
                   InvokeKind kind = InvokeKind::Method) {
    return invokeByName(object, name, kind, args);
}

// The pins of a collection as "name=number", read through Count and Item.
std::vector<std::string> pinsOf(IObject& collection) {
    // Count and every Item must report the pin interfaces, so a collection that only looks right
    // by its values still fails here.
    EXPECT_TRUE(collection.supports(Ids::kPinCollection));
    std::vector<std::string> pins;
    const std::int32_t count = call(collection, "Count", {}, InvokeKind::PropertyGet).value().asInt();
    // Item takes 1-based indices from 1 to Count; with Count 2 the loop asks for Item 1 and Item
    // 2.
    for (std::int32_t i = 1; i <= count; ++i) {
        const ObjectPtr item = call(collection, "Item", {i}).value().asObject();
        EXPECT_TRUE(item->supports(Ids::kPinItem));
        pins.push_back(call(*item, "PinName", {}, InvokeKind::PropertyGet).value().asString() + "=" +
                       call(*item, "PinNumber", {}, InvokeKind::PropertyGet).value().asString());
    }
    // One past Count must fail the call rather than hand back an object, so the valid range ends
    // exactly at Count.
    EXPECT_FALSE(call(collection, "Item", {count + 1}));
    return pins;
}

// The part list holds one part, RN-2 with symbol demo:RN and two slots, and the project names the
// list; the library starts with no part found.
class PartLibrary : public testing::Test {
protected:
    PartLibrary() {
        dir.write("project/parts.xml",
                  "<parts>\n"
                  "  <part number=\"RN-2\" symbol=\"demo:RN\" slots=\"2\">\n"
                  "    <slot index=\"0\"><pin name=\"A\" number=\"1\"/><pin name=\"B\" number=\"8\"/>"
                  "</slot>\n"
                  "    <slot index=\"1\"><pin name=\"A\" number=\"2\"/><pin name=\"B\" number=\"7\"/>"
                  "</slot>\n"
                  "  </part>\n"
                  "</parts>\n");
        // The partLibrary path "parts.xml" is relative, and it resolves because both files are
        // written to the same project directory.
        project = dir.write("project/demo.prj", "<project><file><partLibrary path=\"parts.xml\"/></file></project>\n");
    }

    TempDir dir;
    std::string project;
    CPartLibrary library;
};

TEST_F(PartLibrary, FindsPartsAndGivesTheirSlotsPins) {
    EXPECT_TRUE(library.supports(Ids::kPartLibrary));
    // A number the list lacks answers false, not an error; errors are kept for unreadable projects
    // and lists.
    EXPECT_EQ(call(library, "FindPart", {project, "NONE"}).value().asBool(), false);
    // The part found here is remembered by the library, and GetSymbolPins below reads its slots
    // without naming the project again.
    ASSERT_EQ(call(library, "FindPart", {project, "RN-2"}).value().asBool(), true);
    // "RN" and "demo:RN" both match the part's symbol, and an empty symbol matches as well;
    // another symbol, or slot 5 of a two-slot part, gives an empty collection rather than a failed
    // call.
    const struct {
        const char* symbol;
        std::int32_t slot;
        std::vector<std::string> pins;
    } cases[] = {
        {"RN", 0, {"A=1", "B=8"}},
        {"demo:RN", 1, {"A=2", "B=7"}},
        {"", 1, {"A=2", "B=7"}},
        {"OTHER", 0, {}},
        {"RN", 5, {}},
    };
    for (const auto& c : cases) {
        const Result<Value> pins = call(library, "GetSymbolPins", {c.symbol, c.slot});
        // Even a mismatch returns a collection, so the call must succeed for every case.
        ASSERT_TRUE(pins) << pins.error().text;
        EXPECT_EQ(pinsOf(*pins.value().asObject()), c.pins) << c.symbol << " slot " << c.slot;
    }
    // A part not found forgets the one found before.
    EXPECT_EQ(call(library, "FindPart", {project, "RN-3"}).value().asBool(), false);
    // Before RN-3 was looked up, the empty symbol with slot 0 would have given A=1 and B=8; now it
    // gives no pins.
    EXPECT_TRUE(pinsOf(*call(library, "GetSymbolPins", {"", 0}).value().asObject()).empty());
}

TEST_F(PartLibrary, UnreadableProjectsAndListsFailTheCall) {
    // This project has a file element but no partLibrary element.
    const std::string noList = dir.write("other/plain.prj", "<project><file/></project>\n");
    const std::string broken = dir.write("broken/demo.prj", "<project><file><partLibrary path=\"p.xml\"/></file>"
                                                            "</project>\n");
    // The part lacks its number attribute; the whole list sits on one line, so the reported
    // position is ":1:".
    dir.write("broken/p.xml", "<parts><part/></parts>");
    const struct {
        std::string project;
        std::string reason;
    } cases[] = {
        {(dir.path() / "none.prj").string(), "no such file"},
        {noList, "the project names no part list"},
        {broken, ":1: <part> needs the attribute \"number\""},
    };
    for (const auto& c : cases) {
        // Each case fails the call with readable text instead of answering false, so a caller can
        // tell an absent part from a list that cannot be read.
        const Result<Value> found = call(library, "FindPart", {c.project, "RN-2"});
        ASSERT_FALSE(found) << c.project;
        EXPECT_NE(found.error().text.find(c.reason), std::string::npos) << found.error().text;
    }
}

TEST(PushTargets, CurrentObjectAndDocumentsRecordTheirCalls) {
    TempDir dir;
    CHostApplication application(dir.path().string());
    // With no current object set, the property read still succeeds and gives an empty value.
    const Result<Value> none = call(application, "CurrentObject", {}, InvokeKind::PropertyGet);
    ASSERT_TRUE(none);
    EXPECT_TRUE(none.value().isEmpty());

    const auto current = std::make_shared<CCurrentObject>();
    application.setCurrentObject(current);
    const ObjectPtr given = call(application, "CurrentObject", {}, InvokeKind::PropertyGet).value().asObject();
    // The application hands out the very object it was given, so the pointers compare equal.
    ASSERT_EQ(given, current);
    EXPECT_TRUE(given->supports(Ids::kCurrentObject));
    EXPECT_TRUE(call(*given, "CompletePush"));
    // Member names resolve without regard to case, so "completepush" reaches the same member and
    // the count reaches 2.
    EXPECT_TRUE(call(*given, "completepush"));
    EXPECT_EQ(current->completedPushes(), 2);
    // CompletePush takes no arguments, so passing one fails the call.
    EXPECT_FALSE(call(*given, "CompletePush", {1}));

    const ObjectPtr documents = call(application, "Documents", {}, InvokeKind::PropertyGet).value().asObject();
    const Value file("C:/work/hdl/top.vhd");
    // Open is invoked by its DispId with a span of one argument, as the engine calls it, rather
    // than by name.
    const Result<Value> opened = documents->invoke(DispIds::kOpen, InvokeKind::Method, std::span(&file, 1));
    ASSERT_TRUE(opened);
    EXPECT_EQ(call(*opened.value().asObject(), "FullName", {}, InvokeKind::PropertyGet).value().asString(),
              "C:/work/hdl/top.vhd");
    // The document list records each path in the order it was opened.
    EXPECT_EQ(application.documents().opened(), std::vector<std::string>{"C:/work/hdl/top.vhd"});
}

TEST(SlotTable, SlotOneThirtySixIsTheSymbolConversion) {
    // The table's slot 136 and the application's name lookup must agree: the slot names
    // ConvertSymbol, and resolving that name gives the slot's id.
    const SSlotMember* member = memberAtSlot(Ids::kApplication, 136);
    ASSERT_NE(member, nullptr);
    EXPECT_STREQ(member->name, "ConvertSymbol");
    TempDir dir;
    CHostApplication application(dir.path().string());
    EXPECT_EQ(application.idOfName(member->name).value(), member->id);
}

} // namespace

} // namespace NOL::TEST::PartLibraryTest
