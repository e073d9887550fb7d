// Symbol files, the part list and where a symbol's file lies.

#include "platform/host/SymbolFile.h"
#include "platform/host/PartList.h"
#include "platform/host/ProjectDescription.h"
#include "tests/platform/host/TempDir.h"

#include <gtest/gtest.h>

namespace NOL::TEST::SymbolFileTest {
namespace {

using namespace NProjectTools;

// The first file uses a CRLF ending on its stamp line and has a comment line and a blank line. The
// second read reuses the same SSymbolFile, so its fields must be replaced rather than merged.
TEST(SymbolFile, ReadsStampTypesPinsInOrderAndSignal) {
    TempDir dir;
    // The stamp is expected without the trailing carriage return. The "#" line and the empty line
    // are passed over without error.
    const std::string path = dir.write("MCU", "|R 2026-12-01 10:00 rev A\r\n"
                                              "# the microcontroller\n"
                                              "\n"
                                              "|T symbol global placeable\n"
                                              "|P VCC POWER\n"
                                              "|P D0 BI\n"
                                              "|P X NC\n"
                                              "|G VCC\n");
    SSymbolFile symbol;
    std::string error;
    ASSERT_TRUE(readSymbolFile(path, symbol, error)) << error;
    EXPECT_EQ(symbol.stamp, "2026-12-01 10:00 rev A");
    // The three words after |T map to three types in the order they are written.
    EXPECT_EQ(symbol.types,
              (std::vector<Quarry::ECompType>{Quarry::eCompSymbol, Quarry::eCompGlobalSignal, Quarry::eCompPlaceable}));
    // Pins keep file order, and each direction keyword maps to its own pin type (POWER, BI, NC).
    ASSERT_EQ(symbol.pins.size(), 3u);
    EXPECT_EQ(symbol.pins[0].name, "VCC");
    EXPECT_EQ(symbol.pins[0].direction, Quarry::ePinPower);
    EXPECT_EQ(symbol.pins[1].direction, Quarry::ePinBidirectional);
    EXPECT_EQ(symbol.pins[2].direction, Quarry::ePinNoConnect);
    // The |G line names the global signal, which here is also a pin name.
    EXPECT_EQ(symbol.globalSignal, "VCC");

    // This file has no |T line, yet its types come back as symbol and placeable. The global signal
    // from the previous read must be cleared, not left over.
    ASSERT_TRUE(readSymbolFile(dir.write("RES", "|R 1\n|P 1 ANALOG\n"), symbol, error)) << error;
    EXPECT_EQ(symbol.types, (std::vector<Quarry::ECompType>{Quarry::eCompSymbol, Quarry::eCompPlaceable}));
    EXPECT_TRUE(symbol.globalSignal.empty());
}

TEST(SymbolFile, MalformedFilesNameTheFileAndTheLine) {
    TempDir dir;
    // Each case pairs a text with the exact suffix after the path: the line number and the reason,
    // as in ":3: unknown tag".
    const struct {
        std::string text;
        std::string reason;
    } cases[] = {
        {"|P A IN\n", ":1: the file must start with the revision stamp \"|R <stamp>\""},
        {"", ":1: the file is empty"},
        {"|R 1\n|P A IN\n|X what\n", ":3: unknown tag \"|X\""},
        {"|R 1\n|T symbol wire\n", ":2: unknown type \"wire\""},
        {"|R 1\n|P A\n", ":2: a pin needs a name and a direction"},
        {"|R 1\n|P A in\n", ":2: unknown direction \"in\""},
        {"|R 1\n|P A IN\n# note\n|P A OUT\n", ":4: the pin \"A\" is given twice"},
        {"|R 1\n|R 2\n", ":2: the revision stamp is given twice"},
        {"|R 1\n|G A\n|G B\n", ":3: the global signal is given twice"},
        {"|R 1\nplain text\n", ":2: not a tag line: \"plain text\""},
        {"|R 1\n|P " + std::string(1100, 'A') + " IN\n", ":2: the line is longer than 1023 bytes"},
    };
    // The same file name is rewritten for every case, so each case is read on its own.
    for (const auto& c : cases) {
        const std::string path = dir.write("SYM", c.text);
        SSymbolFile symbol;
        // The stamp is preset so the test sees that a failed read leaves the output untouched.
        // That holds even when the failure comes after a valid |R line, as in the duplicate-stamp
        // case.
        symbol.stamp = "untouched";
        std::string error;
        EXPECT_FALSE(readSymbolFile(path, symbol, error)) << c.reason;
        EXPECT_EQ(error, path + c.reason);
        EXPECT_EQ(symbol.stamp, "untouched");
    }
    std::string error;
    SSymbolFile symbol;
    // A path that does not exist gives the path followed by ": no such file", with no line number.
    EXPECT_FALSE(readSymbolFile((dir.path() / "NONE").string(), symbol, error));
    EXPECT_EQ(error, (dir.path() / "NONE").string() + ": no such file");
}

// When the first argument is true, the location is the library folder plus "SYM/<symbol>", and an
// empty library folder yields "". When it is false, the library folder is not used: the location
// is built from the project file's folder, "SymbolLibs", the library name, "sym" and the symbol. A
// project file without a folder gives a relative result.
TEST(SymbolFile, LocationFollowsTheFlow) {
    EXPECT_EQ(symbolFileLocation(true, "/libs/demo", "/p/demo.prj", "demo", "MCU"), "/libs/demo/SYM/MCU");
    EXPECT_EQ(symbolFileLocation(true, "", "/p/demo.prj", "demo", "MCU"), "");
    EXPECT_EQ(symbolFileLocation(false, "/libs/demo", "/p/demo.prj", "demo", "MCU"), "/p/SymbolLibs/demo/sym/MCU");
    EXPECT_EQ(symbolFileLocation(false, "", "demo.prj", "demo", "MCU"), "SymbolLibs/demo/sym/MCU");
}

TEST(SymbolFile, DirectionKeywordsRoundTrip) {
    // Each pin type from 1 to 13 must turn into a keyword and back to itself. ePinNone is outside
    // the loop: its keyword is "", and an unrecognised keyword such as "Max" maps to it.
    for (int value = 1; value <= 13; ++value) {
        const auto direction = static_cast<Quarry::EPinType>(value);
        EXPECT_EQ(pinDirectionOfKeyword(keywordOfPinDirection(direction)), direction);
    }
    EXPECT_EQ(keywordOfPinDirection(Quarry::ePinGround), "GROUND");
    EXPECT_EQ(pinDirectionOfKeyword("Max"), Quarry::ePinNone);
    EXPECT_EQ(keywordOfPinDirection(Quarry::ePinNone), "");
}

TEST(PartList, ReadsPartsWithTheirSlots) {
    TempDir dir;
    // The slot for index 1 is written before index 0, so the slots are stored by their index
    // attribute, not by their order in the file.
    const std::string path = dir.write("parts.xml", "<parts>\n"
                                                    "  <part number=\"RN-2\" symbol=\"demo:RN\" slots=\"2\">\n"
                                                    "    <slot index=\"1\"><pin name=\"A\" number=\"2\"/></slot>\n"
                                                    "    <slot index=\"0\"><pin name=\"A\" number=\"1\"/>"
                                                    "<pin name=\"B\" number=\"8\"/></slot>\n"
                                                    "  </part>\n"
                                                    "  <part number=\"R-1\" symbol=\"RES\"/>\n"
                                                    "</parts>\n");
    std::string error;
    const auto list = CPartList::read(path, error);
    ASSERT_TRUE(list) << error;
    const SPart* part = list->find("RN-2");
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->symbol, "demo:RN");
    EXPECT_EQ(part->slots, 2);
    // pins.at(0) holds the pins of the slot whose index is 0, in file order, as name and number
    // pairs.
    EXPECT_EQ(part->pins.at(0), (std::vector<SPartPin>{{"A", "1"}, {"B", "8"}}));
    EXPECT_EQ(part->pins.at(1), (std::vector<SPartPin>{{"A", "2"}}));
    ASSERT_NE(list->find("R-1"), nullptr);
    // A part without a slots attribute counts as one slot.
    EXPECT_EQ(list->find("R-1")->slots, 1);
    // Part numbers are matched exactly, so a lookup with different case finds nothing.
    EXPECT_EQ(list->find("rn-2"), nullptr);
}

TEST(PartList, MalformedListsAreRefusedWithTheLine) {
    TempDir dir;
    // Slot indexes must lie from 0 to slots minus 1, so index 2 on a part with slots="2" is
    // refused. The newlines in each text put the offending element on the line named in the
    // reason.
    const struct {
        const char* text;
        const char* reason;
    } cases[] = {
        {"<part/>", ":1: the root element must be <parts>, not <part>"},
        {"<parts>\n<part number=\"A\"/>\n</parts>", ":2: <part> needs the attribute \"symbol\""},
        {"<parts>\n<part number=\"A\" symbol=\"S\"/>\n<part number=\"A\" symbol=\"T\"/>\n</parts>",
         ":3: the part \"A\" is listed twice"},
        {"<parts>\n<part number=\"A\" symbol=\"S\" slots=\"2\">\n<slot index=\"2\"/>\n</part>\n</parts>",
         ":3: the attribute \"index\" of <slot> must be a whole number from 0 to 1, not \"2\""},
        {"<parts>\n<part number=\"A\" symbol=\"S\">\n<slot index=\"0\"><pin name=\"P\" number=\"1\"/>"
         "<pin name=\"P\" number=\"2\"/></slot>\n</part>\n</parts>",
         ":3: the pin \"P\" is given twice"},
        {"<parts>\n<part number=\"A\" symbol=\"S\" colour=\"red\"/>\n</parts>",
         ":2: <part> has no attribute \"colour\""},
    };
    // Each case rewrites parts.xml and expects the error to be exactly the path followed by the
    // reason.
    for (const auto& c : cases) {
        const std::string path = dir.write("parts.xml", c.text);
        std::string error;
        EXPECT_FALSE(CPartList::read(path, error)) << c.reason;
        EXPECT_EQ(error, path + c.reason);
    }
}

TEST(PartList, DescriptionNamesItOnceInsideFile) {
    std::string error;
    const auto description = CProjectDescription::parse(
        "<project><file><partLibrary path=\"parts.xml\"/><symbolLibrary name=\"a\" path=\"a\"/></file></project>",
        "p.prj", "/project", error);
    ASSERT_TRUE(description) << error;
    // The path comes back as written, not joined to the "/project" folder passed to parse.
    EXPECT_EQ(description->getPartLibraryPath(), "parts.xml");

    EXPECT_FALSE(CProjectDescription::parse(
        "<project><file>\n<partLibrary path=\"a\"/>\n<partLibrary path=\"b\"/></file></project>", "p.prj", "", error));
    EXPECT_EQ(error, "p.prj:3: <partLibrary> is given twice");
    EXPECT_FALSE(CProjectDescription::parse("<project><file><partLibrary/></file></project>", "p.prj", "", error));
    EXPECT_EQ(error, "p.prj:1: <partLibrary> needs the attribute \"path\"");
    EXPECT_FALSE(CProjectDescription::parse("<project><partLibrary path=\"a\"/></project>", "p.prj", "", error));
    EXPECT_EQ(error, "p.prj:1: <partLibrary> is not allowed in <project>");
}

} // namespace
} // namespace NOL::TEST::SymbolFileTest
