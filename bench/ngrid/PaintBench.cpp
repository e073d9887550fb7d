// A full repaint of the four viewports of a 2,535 x 720 headless grid showing 40 columns by 30 rows of 60 x 22
// cells (standard layers, orders, sizes, standard renderers, grid lines of styles 3 and 2, and a source answering
// the texts and the focus style), scrolled to the middle row, onto a recording engine cleared each round, with the
// geometry cache warm:
//   Repaint   a table of 50,000 rows against one of 1,000 rows, in the same run       limit 2 x
// Also shown, not limited: the repaint against issuing the same draw operations straight to the recording engine,
// and the first repaint after updateViews at 50,000 rows.
// Run it from a Release build without sanitizers: bench_ngrid_paint.

#include "gui/Painter.h"
#include "gui/RecordingPaintEngine.h"
#include "platform/ngrid/core/GridLines.h"
#include "platform/ngrid/core/HeadlessGrid.h"
#include "platform/ngrid/core/Order.h"
#include "platform/ngrid/core/Renderers.h"
#include "platform/ngrid/core/Sizes.h"
#include "platform/ngrid/core/StandardLayers.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

using namespace NGrid;
using lt::gui::CPoint;
using lt::gui::CSize;

namespace {

constexpr int kSmallRows = 1000;
constexpr int kLargeRows = 50000;
constexpr int kCols = 40;
constexpr int kRounds = 41;

class CDevice : public lt::gui::IPaintDevice {
public:
    const lt::gui::IPaintEngine* paintEngine() const override { return &engine; }
    lt::gui::IPaintEngine* paintEngine() override { return &engine; }
    lt::gui::CRecordingPaintEngine engine;
};

// Rows and columns by consecutive handles; a text in every cell, a focus region of one cell.
class CTable : public IPropertySource {
public:
    explicit CTable(int rows) : m_rows(rows) {}
    bool getProperty(KController&, int code, const TVariant& argument, TVariant& result) override {
        switch (code) {
        case 9:
        case 19: {
            const int* handle = argument.getIf<int>();
            result = handle && *handle == kHeaderHandle ? static_cast<unsigned>(code == 9 ? m_rows : kCols) : 0u;
            return true;
        }
        case 10:
        case 20:
            result = static_cast<int>(argument.get<SChildRef>().index) + (code == 10 ? 100 : 1);
            return true;
        case 27: {
            const SCellId& cell = argument.get<SCellId>();
            result = cell.row == 100 + m_rows / 2 && cell.col == 3 ? 3 : 2;
            return true;
        }
        case 94: {
            const SCellId& cell = argument.get<SCellId>();
            m_text = "R" + std::to_string(cell.row) + "C" + std::to_string(cell.col);
            result = m_text;
            return true;
        }
        default:
            return false;
        }
    }
    bool provides(KController&, int code) override {
        return code == 9 || code == 10 || code == 19 || code == 20 || code == 27 || code == 94;
    }

private:
    int m_rows;
    std::string m_text;
};

struct SBenchGrid {
    explicit SBenchGrid(int rows)
        : grid(CSize(2535, 720)), rowOrder(&grid.engine()), colOrder(&grid.engine()), table(rows) {
        KController& e = grid.engine();
        for (IPropertySource* s :
             std::initializer_list<IPropertySource*>{&layers, &rowOrder, &colOrder, &sizes, &renderers, &lines, &table})
            e.registerSource(s);
        lines.defineBorderStyle(3, SBorderStyle(SBorderLine{NCol::black, 0, TPen()}));
        lines.defineBorderStyle(2, SBorderStyle(SBorderLine{NCol::lightGray, 1, TPen()}));
        sizes.setRowHeight(kHeaderHandle, 60);
        sizes.setColWidth(kHeaderHandle, 135);
        sizes.setDefaultRowHeight(22);
        sizes.setDefaultColWidth(60);
        rowOrder.recalcRowOrder();
        colOrder.recalcColOrder();
        grid.core().contentsChanged();
        grid.core().scrollTo(CPoint(0, (rows / 2) * 22));
    }

    double repaint(CDevice& device) {
        device.engine.clearOps();
        lt::gui::CPainter painter(&device);
        const auto start = std::chrono::steady_clock::now();
        grid.paintAll(painter);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    KHeadlessGrid grid;
    KStandardLayers layers;
    KRowOrder rowOrder;
    KColOrder colOrder;
    KSizes sizes;
    KStandardRenderers renderers;
    KGridLineProvider lines;
    CTable table;
};

double median(std::vector<double> v) {
    if (v.empty())
        return 0;
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

std::vector<double> smallTimes, largeTimes, directTimes, coldTimes;
std::size_t smallOps = 0, largeOps = 0;

// The draw operations of a repaint issued straight to a recording engine through a painter: what any painting of
// the same picture pays the engine.
double replay(const std::vector<lt::gui::SPaintOp>& ops, CDevice& device) {
    device.engine.clearOps();
    lt::gui::CPainter painter(&device);
    const auto start = std::chrono::steady_clock::now();
    for (const lt::gui::SPaintOp& op : ops) {
        switch (op.kind) {
        case lt::gui::EPaintOp::FillRect:
            painter.fillRect(op.rect, op.brush);
            break;
        case lt::gui::EPaintOp::DrawTextInRect:
            painter.setFont(op.state.font);
            painter.setTextColor(op.state.textColor);
            painter.drawText(op.rect, *op.horizontal, *op.vertical, op.flags, op.narrowText);
            break;
        case lt::gui::EPaintOp::DrawPolygon:
            painter.setPen(op.state.pen);
            painter.drawPolygon(op.points);
            break;
        default:
            break;
        }
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void Repaint(benchmark::State& state) {
    SBenchGrid small(kSmallRows);
    SBenchGrid large(kLargeRows);
    CDevice device;
    CDevice direct;
    // Warm: the layout cached, the renderer made.
    small.repaint(device);
    large.repaint(device);
    for (auto _ : state) {
        smallTimes.push_back(small.repaint(device));
        smallOps = device.engine.ops().size();
        const double t = large.repaint(device);
        largeTimes.push_back(t);
        largeOps = device.engine.ops().size();
        directTimes.push_back(replay(device.engine.ops(), direct));
        state.SetIterationTime(t);
    }
    for (int i = 0; i < 5; ++i) {
        large.grid.core().updateViews();
        coldTimes.push_back(large.repaint(device));
    }
    state.counters["ratio"] = median(largeTimes) / median(smallTimes);
}

} // namespace

BENCHMARK(Repaint)->UseManualTime()->Iterations(kRounds)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (largeTimes.empty())
        return 0;
    const double ratio = median(largeTimes) / median(smallTimes);
    const bool ok = ratio <= 2 && smallOps == largeOps;
    std::printf("\nSummary (medians of %zu rounds, same run):\n", largeTimes.size());
    std::printf("  %-10s %8.3f ms at %d rows vs %8.3f ms at %d rows  ratio %.2f  (limit 2)%s %s\n", "Repaint",
                median(largeTimes) * 1000, kLargeRows, median(smallTimes) * 1000, kSmallRows, ratio,
                smallOps == largeOps ? "" : "  draw lists differ", ok ? "ok" : "OVER");
    std::printf("  %-10s %8.3f ms issuing the same %zu draw operations straight to the engine (ratio %.2f, not "
                "limited)\n",
                "", median(directTimes) * 1000, largeOps, median(largeTimes) / median(directTimes));
    std::printf("  %-10s %8.3f ms the first repaint after updateViews at %d rows (not limited)\n", "",
                median(coldTimes) * 1000, kLargeRows);
    return ok ? 0 : 1;
}
