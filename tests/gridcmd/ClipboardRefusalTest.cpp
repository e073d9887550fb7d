#include "gridcmd/ClipboardStream.h"
#include "gridcmd/NOLConnectivityStream.h"
#include "gui/NativeClipboard.h"
#include "tests/gridcmd/ClipboardSupport.h"

#include <gtest/gtest.h>

#include <string>

// A clipboard that another program holds, which the headless clipboard plays on request: the text helpers and the
// clipboard writer answer false and the clipboard keeps its text. Native only.

namespace NOL::TEST::ClipboardRefusalTest {

using NOL::CNOLConnectivityClipWriter;
using NOL::CNOLConnectivityTable;
using NOL::NOLClipboard::getClipboardText;
using NOL::NOLClipboard::putClipboardText;
using NOL::TEST::CClipboardTest;

namespace {

namespace headless = lt::gui::native::headless;

// The refusals on for one scope.
class CRefusingClipboard {
public:
    CRefusingClipboard(bool open, bool data) {
        headless::refuseClipboardOpen(open);
        headless::refuseClipboardData(data);
    }
    ~CRefusingClipboard() {
        headless::refuseClipboardOpen(false);
        headless::refuseClipboardData(false);
    }
    CRefusingClipboard(const CRefusingClipboard&) = delete;
    CRefusingClipboard& operator=(const CRefusingClipboard&) = delete;
};

TEST_F(CClipboardTest, RefusedClipboardIsAFailureAndKeepsItsText) {
    CNOLConnectivityTable table;
    table.addRecord();
    table.addEntry(1, {"netA", "pin1", 1});
    for (const bool refuseOpen : {true, false}) {
        ASSERT_TRUE(putClipboardText("kept"));
        const int blocks = headless::liveBlocks();
        {
            CRefusingClipboard refusing(refuseOpen, !refuseOpen);
            EXPECT_FALSE(putClipboardText("lost")) << refuseOpen;
            CNOLConnectivityClipWriter writer;
            ASSERT_TRUE(writer.write(table));
            EXPECT_FALSE(writer.publish()) << refuseOpen;
        }
        EXPECT_EQ(headless::liveBlocks(), blocks) << "a refused block is freed";
        std::string text;
        ASSERT_TRUE(getClipboardText(text));
        EXPECT_EQ(text, "kept");
    }
}

} // namespace

} // namespace NOL::TEST::ClipboardRefusalTest
