#pragma once

// A table widget over texts it keeps, for the auto-fill: every write recorded, the fill's two hooks logged, and a
// source that counts the fill's end notices (148).

#include "TableWindow.h"

#include "platform/ngrid/core/PropertySource.h"

#include <map>
#include <string>
#include <vector>

namespace NOLGridTest {

// A 6 x 6 table over texts it keeps: rows 100.., columns 1.., every write recorded.
class CFillTable : public NOL::GRIDCTRL::CNOLTable {
public:
    using CNOLTable::CNOLTable;
    unsigned getRowCount() override { return 6; }
    unsigned getColumnCount() override { return 6; }
    std::string getCellText(const NGrid::SCellId& cell) override {
        const auto found = texts.find(cell);
        return found == texts.end() ? std::string() : found->second;
    }
    bool setCellText(const NGrid::SCellId& cell, const std::string& text) override {
        written.emplace_back(cell, text);
        if (cell == refused)
            return false;
        texts[cell] = text;
        return true;
    }
    bool canAutoFill() override {
        calls.push_back("canAutoFill");
        return allowed;
    }
    bool onAutoFillDone() override {
        calls.push_back("onAutoFillDone");
        return true;
    }

    std::map<NGrid::SCellId, std::string> texts;
    std::vector<std::pair<NGrid::SCellId, std::string>> written;
    std::vector<std::string> calls;
    bool allowed = true;
    NGrid::SCellId refused; // a cell whose texts are refused
};

// Hears the end of a fill (148).
class CFillDoneLog : public NGrid::IPropertySource {
public:
    bool provides(NGrid::KController&, int code) override { return code == 148; }
    bool setProperty(NGrid::KController&, int, const NGrid::TVariant&, const NGrid::TVariant&) override {
        ++count;
        return false;
    }
    int count = 0;
};

// The cell at an index along a fill in the first line: column 1 down from row 100, or row 100 across from column 1.
inline NGrid::SCellId fillCell(bool vertical, int index) {
    return vertical ? NGrid::SCellId(100 + index, 1) : NGrid::SCellId(100, 1 + index);
}

// Sources at indexes 0.., targets right after them; the drag released in the mode as the selection mode releases
// it: the record (71), the mode (73), then 125.
inline void releaseFill(CFillTable& table, bool vertical, const std::vector<std::string>& sources, int targets,
                        int mode) {
    for (std::size_t i = 0; i < sources.size(); ++i)
        table.texts[fillCell(vertical, static_cast<int>(i))] = sources[i];
    const int n = static_cast<int>(sources.size());
    // Positions count the header row and column as 0.
    const auto point = [vertical](int index) {
        return vertical ? lt::gui::CPoint(1, index + 1) : lt::gui::CPoint(index + 1, 1);
    };
    NGrid::SCompactSelectionExecuteInfo record;
    record.sourceTopLeft = point(0);
    record.sourceBottomRight = point(n - 1);
    record.targetTopLeft = point(n);
    record.targetBottomRight = point(n + targets - 1);
    record.current = fillCell(vertical, 0);
    record.anchor = fillCell(vertical, n + targets - 1);
    record.vertical = vertical;
    NGrid::KController& engine = table.getEngine();
    engine.setProperty(71, NGrid::TVariant(), record);
    engine.setProperty(73, NGrid::TVariant(), mode);
    engine.setProperty(125, false, false);
}

} // namespace NOLGridTest
