#pragma once

// A table widget in a 400 x 300 top-level window of the system (headless natively, Win32 under Wine), the way a host
// places one: the window is made first, the table over its handle, and the table goes before the window.

#include "grid/NOLTable.h"
#include "gui/Application.h"
#include "gui/NativeWindow.h"
#include "gui/WidgetImpl.h"
#include "platform/ngrid/core/Controller.h"
#include "platform/ngrid/ui/CellEditors.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace NOLGridTest {

// A self-contained table that keeps what is written to it and has a black body cell at (101, 2).
class CRecordingTable : public NOL::GRIDCTRL::CNOLTable {
public:
    using CNOLTable::CNOLTable;
    bool setCellText(const NGrid::SCellId& cell, const std::string& text) override {
        written.emplace_back(cell, text);
        return true;
    }
    std::uint32_t getCellColour(const NGrid::SCellId& cell) override {
        return cell == NGrid::SCellId(101, 2) ? 0 : CNOLTable::getCellColour(cell);
    }

    std::vector<std::pair<NGrid::SCellId, std::string>> written;
};

template <class Table = CRecordingTable>
class CTableWindow {
public:
    CTableWindow() {
        lt::gui::CApplication::getApplication()->initialize();
        parent = lt::gui::native::createWindow("STATIC", WS_POPUP, nullptr, 0);
        lt::gui::native::moveWindow(parent, 0, 0, 400, 300);
        table = std::make_unique<Table>(parent);
        table->refresh();
    }
    ~CTableWindow() {
        table.reset();
        lt::gui::native::destroyWindow(parent);
    }
    CTableWindow(const CTableWindow&) = delete;
    CTableWindow& operator=(const CTableWindow&) = delete;

    void showAndPump() {
        lt::gui::native::showWindow(parent, true);
        table->show();
        lt::gui::native::pumpMessages();
    }
    NGrid::KController& engine() { return table->getEngine(); }
    HWND viewport(int v) { return table->getViewPort(v)->impl()->hwnd(); }
    lt::gui::CLineEdit& lineEdit() { return table->lineEditor().lineEdit(); }

    HWND parent = nullptr;
    std::unique_ptr<Table> table;
};

// A message's point parameter.
inline LPARAM pointParam(int x, int y) {
    return static_cast<LPARAM>((static_cast<std::uint32_t>(y & 0xFFFF) << 16) | static_cast<std::uint32_t>(x & 0xFFFF));
}

} // namespace NOLGridTest
