#pragma once

#include "gui/Clipboard.h"
#include "gui/NativeClipboard.h"
#include "gui/NativeSystem.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

namespace NOL::TEST {

// OLE started on the test's thread, as the host starts it, and the system clipboard emptied before and after each
// test (a block left on the headless clipboard would outlive the program).
class CClipboardTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(lt::gui::native::startControlsAndOle());
        clearClipboard();
    }
    void TearDown() override {
        clearClipboard();
        lt::gui::native::stopOle();
    }

    // Makes one block of the bytes the clipboard's whole contents under the format, as another program would.
    static bool putBlock(UINT format, const void* bytes, std::size_t size) {
        namespace native = lt::gui::native;
        native::MemoryHandle block = native::globalAlloc(native::memoryMoveable | native::memoryZeroInit, size);
        if (block == nullptr)
            return false;
        std::memcpy(native::globalLock(block), bytes, size);
        native::globalUnlock(block);
        bool placed = native::openClipboard();
        if (placed) {
            native::emptyClipboard();
            placed = native::setClipboardData(format, block);
            native::closeClipboard();
        }
        if (!placed)
            native::globalFree(block);
        return placed;
    }

    static void clearClipboard() {
        lt::gui::CClipboard& clipboard = *lt::gui::CClipboard::instance();
        ASSERT_TRUE(clipboard.open());
        clipboard.empty();
        clipboard.close();
    }
};

} // namespace NOL::TEST
