#pragma once

// A 640 x 480 top-level widget holding a grid widget aligned to fill it, with the sources of a plain table: 60 rows
// (handles 100 to 159) and 30 columns (1 to 30), rows 20 high and columns 40 wide, a header row 20 high and a header
// column 40 wide, so that both scroll bars show. Body cells read "row,column" of their handles, except (102, 5),
// which has no text; the background is white, the header row's 0xD0D0D0; border styles 3 (black) and 2 (light
// grey). The table's source logs the sets of the events it hears, answers 106 with the editor a test chooses and
// 136 with a test's value, consumes and stores sets of 94, and runs a test's hook per code.

#include "gui/Application.h"
#include "gui/NativeWindow.h"
#include "gui/Widget.h"
#include "gui/WidgetImpl.h"
#include "gui/WindowMessages.h"
#include "platform/ngrid/core/GridLines.h"
#include "platform/ngrid/core/Order.h"
#include "platform/ngrid/core/Renderers.h"
#include "platform/ngrid/core/Sizes.h"
#include "platform/ngrid/core/StandardLayers.h"
#include "platform/ngrid/ui/CellEditors.h"
#include "platform/ngrid/ui/GridWidget.h"
#include "tests/platform/ngrid/core/GridFixture.h"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace NGridUiTest {

constexpr int kBody = NGrid::NViewport::body;
constexpr std::uint32_t kHeaderRow = 0xD0D0D0;
const NGrid::SCellId kNoText(102, 5);

// Counts each viewport's paints and refuses the one a test names.
class CCountingGrid : public NGridUi::KGridWidget {
public:
    using KGridWidget::KGridWidget;

    std::array<int, NGrid::NViewport::count> before{};
    std::array<int, NGrid::NViewport::count> after{};
    int refuse = -1;

    bool onBeforeViewportPaint(int viewport) override {
        ++before[static_cast<std::size_t>(viewport)];
        return viewport != refuse;
    }
    void onAfterViewportPaint(int viewport) override { ++after[static_cast<std::size_t>(viewport)]; }
};

struct SHeard {
    int code;
    NGrid::TVariant argument;
    NGrid::TVariant value;
};

class CTable : public NGridTest::CTableSource {
public:
    std::vector<SHeard> heard;
    std::map<int, std::function<bool(NGrid::KController&, const NGrid::TVariant&, const NGrid::TVariant&)>> onSet;
    std::map<NGrid::SCellId, std::string> stored;
    NGrid::TCellEditorPtr editor;
    NGrid::TVariant userAnswer;

    bool getProperty(NGrid::KController& engine, int code, const NGrid::TVariant& argument,
                     NGrid::TVariant& result) override {
        const NGrid::SCellId* cell = argument.getIf<NGrid::SCellId>();
        if (code == 94 && cell && !cell->isHeader() && *cell != kNoText) {
            result = std::to_string(cell->row) + "," + std::to_string(cell->col);
            return true;
        }
        if (code == 106 && editor) {
            result = editor;
            return true;
        }
        if (code == 136 && !userAnswer.isEmpty()) {
            result = userAnswer;
            return true;
        }
        return CTableSource::getProperty(engine, code, argument, result);
    }
    bool setProperty(NGrid::KController& engine, int code, const NGrid::TVariant& argument,
                     const NGrid::TVariant& value) override {
        if (code == 140)
            return CTableSource::setProperty(engine, code, argument, value);
        heard.push_back({code, argument, value});
        if (code == 94) {
            stored[argument.get<NGrid::SCellId>()] = value.get<std::string>();
            return true;
        }
        const auto hook = onSet.find(code);
        return hook != onSet.end() && hook->second(engine, argument, value);
    }
    // The heard sets of one code.
    std::vector<SHeard> of(int code) const {
        std::vector<SHeard> out;
        for (const SHeard& h : heard)
            if (h.code == code)
                out.push_back(h);
        return out;
    }
};

// The widgets first, so that the sources (declared after them) go before the grid widget.
class CGridWindow {
public:
    CGridWindow() {
        lt::gui::CApplication::getApplication()->initialize();
        grid = std::make_unique<CCountingGrid>(&top);
        grid->setAlign(lt::gui::CAlign::All);
        top.resize(640, 480);
        sources = std::make_unique<SSources>(*grid);
    }
    ~CGridWindow() {
        sources.reset();
        grid.reset();
    }

    NGrid::KController& engine() { return grid->getEngine(); }
    CTable& table() { return sources->table; }
    lt::gui::CWidget& viewport(int v) { return *grid->getViewPort(v); }
    HWND window(int v) { return viewport(v).impl()->hwnd(); }

    void showAndPump() {
        top.show();
        grid->show();
        lt::gui::native::pumpMessages();
    }

    struct SSources {
        explicit SSources(CCountingGrid& grid)
            : rowOrder(&grid.getEngine()), colOrder(&grid.getEngine()),
              lineEditor(NGridUi::KLineCellEditor::create(&grid)),
              comboEditor(NGridUi::KComboCellEditor::create(&grid)) {
            NGrid::KController& e = grid.getEngine();
            lines.defineBorderStyle(3, NGrid::SBorderStyle(NGrid::SBorderLine{NGrid::NCol::black, 0, NGrid::TPen()}));
            lines.defineBorderStyle(2,
                                    NGrid::SBorderStyle(NGrid::SBorderLine{NGrid::NCol::lightGray, 1, NGrid::TPen()}));
            for (NGrid::IPropertySource* s : std::initializer_list<NGrid::IPropertySource*>{
                     &layers, &rowOrder, &colOrder, &sizes, &renderers, &lines, &table})
                e.registerSource(s);
            sizes.setRowHeight(NGrid::kHeaderHandle, 20);
            sizes.setColWidth(NGrid::kHeaderHandle, 40);
            sizes.setDefaultRowHeight(20);
            sizes.setDefaultColWidth(40);
            table.rows = 60;
            table.cols = 30;
            table.everywhere[79] = NGrid::TBrush(NGrid::NCol::white);
            for (int c = NGrid::kHeaderHandle; c <= 30; ++c)
                table.cells[79][NGrid::SCellId(NGrid::kHeaderHandle, c)] =
                    NGrid::TBrush(NGrid::TRgbColor::fromBgr(kHeaderRow));
            table.editor = lineEditor;
            rowOrder.recalcRowOrder();
            colOrder.recalcColOrder();
            grid.updateViews();
        }

        NGrid::KStandardLayers layers;
        NGrid::KRowOrder rowOrder;
        NGrid::KColOrder colOrder;
        NGrid::KSizes sizes;
        NGrid::KStandardRenderers renderers;
        NGrid::KGridLineProvider lines;
        CTable table;
        std::shared_ptr<NGridUi::KLineCellEditor> lineEditor;
        std::shared_ptr<NGridUi::KComboCellEditor> comboEditor;
    };

    lt::gui::CWidget top{nullptr, 0};
    std::unique_ptr<CCountingGrid> grid;
    std::unique_ptr<SSources> sources;
};

// Has the table accept a drag over one cell (129 kind 21) and take drops (kind 23).
inline void acceptDragsOn(CTable& table, const NGrid::SCellId& accepting) {
    table.onSet[129] = [accepting](NGrid::KController&, const NGrid::TVariant& argument, const NGrid::TVariant& value) {
        const auto& id = argument.get<NGrid::SCellEventId>();
        if (id.kind == 21 && id.cell == accepting)
            value.get<NGrid::SDragFeedback>().answer->accept = true;
        return id.kind == 23;
    };
}

// The drag events (129) the table heard, as kind and cell.
inline std::vector<std::pair<int, NGrid::SCellId>> dragOffers(const CTable& table) {
    std::vector<std::pair<int, NGrid::SCellId>> offers;
    for (const SHeard& h : table.of(129)) {
        const auto& id = h.argument.get<NGrid::SCellEventId>();
        offers.emplace_back(id.kind, id.cell);
    }
    return offers;
}

// A message's point parameter.
inline LPARAM pointParam(int x, int y) {
    return static_cast<LPARAM>((static_cast<std::uint32_t>(y & 0xFFFF) << 16) | static_cast<std::uint32_t>(x & 0xFFFF));
}

} // namespace NGridUiTest
