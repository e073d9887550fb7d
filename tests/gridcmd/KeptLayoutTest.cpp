// The grid keeps its row and column order and its geometry between refreshes while the view's layout stamp stays,
// and measures again only the heads resized since: after every step that may change what the table lays out, the
// kept order and geometry must be what a whole recalculation makes of the same state.

#include "tests/gridcmd/EditFixture.h"

#include "gui/HeadlessSystem.h"
#include "gui/WidgetImpl.h"
#include "platform/ngrid/core/Geometry.h"
#include "platform/ngrid/core/GridCore.h"
#include "tests/app/ProjectHost.h"
#include "views/NOLGViewFilter.h"

#include <algorithm>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace NOL::TEST::KeptLayoutTest {

namespace {

constexpr int kColumnWidth = 26;
constexpr int kColumnResizeStart = 120;
constexpr int kColumnResized = 122;

// An axis as the grid lays it out: the handle, level and leading edge of each position, and the axis's end.
struct SAxis {
    std::vector<int> handles;
    std::vector<unsigned> levels;
    std::vector<int> edges;

    friend bool operator==(const SAxis& a, const SAxis& b) {
        return a.handles == b.handles && a.levels == b.levels && a.edges == b.edges;
    }
};

std::ostream& operator<<(std::ostream& out, const SAxis& axis) {
    out << axis.handles.size() << " positions:";
    for (std::size_t p = 0; p < axis.handles.size(); ++p)
        out << ' ' << axis.handles[p] << '/' << axis.levels[p] << '@' << axis.edges[p];
    return out << " end " << (axis.edges.empty() ? 0 : axis.edges.back());
}

class KeptLayout : public EditFixture {
protected:
    static constexpr int kRowHeader = NGrid::NViewport::rowHeader;
    static constexpr int kColumnHeader = NGrid::NViewport::columnHeader;
    static constexpr int kCellText = 94;
    // What the grid lays out now.
    std::pair<SAxis, SAxis> laidOut() {
        NGrid::KGridGeometry& g = engine().geometry();
        SAxis rows;
        for (int p = 0; p < g.rowCount(); ++p) {
            rows.handles.push_back(g.rowHandle(p));
            rows.levels.push_back(grid->rowLevel(p));
            rows.edges.push_back(g.rowTop(p));
        }
        rows.edges.push_back(g.totalHeight());
        SAxis columns;
        for (int p = 0; p < g.colCount(); ++p) {
            columns.handles.push_back(g.colHandle(p));
            columns.levels.push_back(grid->colLevel(p));
            columns.edges.push_back(g.colLeft(p));
        }
        columns.edges.push_back(g.totalWidth());
        return {rows, columns};
    }
    // The layout after the window's messages, as painting leaves it: the order recalculated if it is stale, the
    // views updated.
    std::pair<SAxis, SAxis> kept() {
        lt::gui::native::pumpMessages();
        const NOLDATALAYER::CNOLDataBusyGuard busy(&data());
        grid->recalcOrderIfDirty();
        grid->updateViews();
        return laidOut();
    }
    // The layout made afresh: the whole order walked and every size asked.
    std::pair<SAxis, SAxis> recalculated() {
        const NOLDATALAYER::CNOLDataBusyGuard busy(&data());
        grid->recalcOrder();
        engine().invalidateLayout();
        return laidOut();
    }
    int firstColumn() {
        unsigned count = 0;
        NGrid::askAs(engine(), 49, 0, count);
        for (int position = 1; position < static_cast<int>(count); ++position) {
            int handle = NGrid::kInvalidHandle;
            NGrid::askAs(engine(), 41, position, handle);
            if (handle != H && handle != NGrid::kInvalidHandle)
                return handle;
        }
        return NGrid::kInvalidHandle;
    }
    void typeAndReturn(const NGrid::SCellId& at, const std::string& text) {
        selectCells({at});
        typeKey(text[0], text[0], text.substr(0, 1));
        ASSERT_TRUE(session().isActive());
        grid->setLineEditText(text);
        endEdit(true, true);
    }
    // The user expands or collapses an instance head in its header, as the engine hands the click on.
    void expand(const std::string& name, bool expanded) {
        const bool columns = view().getCurrView() == NOLVIEWS::CNOLGView::INSTANCES_IN_COLUMNS;
        engine().setProperty(columns ? 11 : 1, head(name), expanded);
    }
    void undo() {
        NOLAPP::CNOLCmdEditUndo command;
        sheet->execute(command);
    }
    // With the notifications on (stopping them lets go of the design), another client adds a net and the view
    // shows it.
    void anotherClientAddsNet(const std::string& name) {
        ASSERT_TRUE(project->startNotifications());
        hostAddsNet(name);
        EXPECT_TRUE(eventually([&] {
            const NOLDATALAYER::CNOLDataBusyGuard busy(&data());
            return view().getHeadByUID(uid(name)) != nullptr;
        }));
    }
    void redo() {
        NOLAPP::CNOLCmdEditRedo command;
        sheet->execute(command);
    }
    // Between what a cell shows and the choices it offers, in the descriptions of cells().
    static constexpr const char* kChoices = " offering";
    // What a cell's description says of its look: all but its choices, which are not painted.
    static std::string lookOf(const std::string& described) { return described.substr(0, described.find(kChoices)); }
    // Every cell of every pair of heads, as the view answers for it now (from its cell cache where it holds one):
    // what the cell shows, offers and how it is drawn, with the text the view gives for it.
    std::map<std::pair<int, int>, std::string> cells() {
        lt::gui::native::pumpMessages();
        const NOLDATALAYER::CNOLDataBusyGuard busy(&data());
        std::vector<int> heads;
        for (const auto& [id, item] : view().getItems())
            heads.push_back(id);
        std::map<std::pair<int, int>, std::string> out;
        for (const int column : heads)
            for (const int row : heads) {
                if (column == row)
                    continue;
                NOLVIEWS::CNOLGViewCell cell(&view(), NOLDATALAYER::CNOLObjectUID(), false);
                view().getCellAt(column, row, cell);
                std::string text;
                view().getValueCellAt(column, row, text);
                NOLVIEWS::SNOLGGraphCell graph;
                cell.getGraphAttr(graph);
                std::ostringstream described;
                described << cell.isValid() << cell.isReadOnly() << cell.isLocked() << ' ' << cell.getSpecialStatus()
                          << ' ' << graph.m_backColor << ' ' << graph.m_font.m_color << ' ' << graph.m_cellKind << ' '
                          << graph.m_iconType << " [" << text << "]";
                std::string current;
                cell.getCurrValue(current);
                described << " = " << current << kChoices;
                for (unsigned v = 0; v < cell.getNumValues(); ++v) {
                    std::string value;
                    cell.getValue(value, v);
                    described << " {" << value << '}';
                }
                out[{column, row}] = described.str();
            }
        return out;
    }
    // The body's cells in sight, each with its place in the body's window.
    std::vector<std::pair<NGrid::SCellId, lt::gui::CRect>> bodyCellsInSight() {
        NGrid::KGridGeometry& g = engine().geometry();
        NGrid::KGridCore& core = grid->core();
        const lt::gui::CSize room = core.viewportRect(kBody).size();
        const lt::gui::CPoint origin = core.getOrigin(kBody);
        std::vector<std::pair<NGrid::SCellId, lt::gui::CRect>> out;
        for (int r = 0; r < g.rowCount(); ++r)
            for (int c = 0; c < g.colCount(); ++c) {
                const NGrid::SCellId at(g.rowHandle(r), g.colHandle(c));
                lt::gui::CRect place = g.cellRect(at);
                place = place.translate(-origin.x(), -origin.y());
                if (place.right() > 0 && place.bottom() > 0 && place.left() < room.width() &&
                    place.top() < room.height())
                    out.emplace_back(at, place);
            }
        return out;
    }
    // The header cells of one strip (row or column header) in sight, each with its place in the strip's window.
    std::vector<std::pair<NGrid::SCellId, lt::gui::CRect>> headerCellsInSight(int strip) {
        NGrid::KGridGeometry& g = engine().geometry();
        NGrid::KGridCore& core = grid->core();
        const lt::gui::CSize room = core.viewportRect(strip).size();
        const lt::gui::CPoint origin = core.getOrigin(strip);
        const bool rows = strip == kRowHeader;
        std::vector<std::pair<NGrid::SCellId, lt::gui::CRect>> out;
        for (int p = 0; p < (rows ? g.rowCount() : g.colCount()); ++p) {
            const int handle = rows ? g.rowHandle(p) : g.colHandle(p);
            if (handle == H)
                continue;
            const NGrid::SCellId at = rows ? NGrid::SCellId(handle, H) : NGrid::SCellId(H, handle);
            lt::gui::CRect place = g.cellRect(at);
            place = place.translate(-origin.x(), -origin.y());
            if (place.right() > 0 && place.bottom() > 0 && place.left() < room.width() && place.top() < room.height())
                out.emplace_back(at, place);
        }
        return out;
    }
    // What a header cell shows: the engine's text, and its head's look, status, lock, editor, icon and expansion.
    std::string headerLook(const NGrid::SCellId& at) {
        std::ostringstream described;
        const NGrid::TVariant text = engine().property(kCellText, at);
        if (const std::string* shown = text.getIf<std::string>())
            described << '[' << *shown << "] ";
        const NOLDATALAYER::CNOLDataBusyGuard busy(&data());
        const NOLVIEWS::CNOLGViewCell* head = view().getHeadId(at.row == H ? at.col : at.row);
        if (!head)
            return described.str() + "no head";
        NOLVIEWS::SNOLGGraphCell graph;
        head->getGraphAttr(graph);
        described << graph.m_font.m_bold << graph.m_font.m_italic << ' ' << graph.m_font.m_color << ' '
                  << graph.m_backColor << ' ' << graph.m_iconType << ' ' << head->getSpecialStatus() << ' '
                  << head->isLocked() << ' ' << head->getEditor() << ' ' << head->getExpandChildType()
                  << head->isExpanded() << head->canExpand();
        return described.str();
    }
    std::map<NGrid::SCellId, std::string> headerLooks(int strip) {
        std::map<NGrid::SCellId, std::string> out;
        for (const auto& [at, place] : headerCellsInSight(strip))
            out[at] = headerLook(at);
        return out;
    }
    HWND stripWindow(int strip) { return grid->getViewPort(strip)->impl()->hwnd(); }
    // The key of a body cell among cells().
    std::pair<int, int> keyOf(const NGrid::SCellId& at) {
        return adapter().isInstancesView() ? std::pair(at.col, at.row) : std::pair(at.row, at.col);
    }
    HWND bodyWindow() { return grid->getViewPort(kBody)->impl()->hwnd(); }
    std::string headName(int id) {
        const NOLDATALAYER::CNOLDataBusyGuard busy(&data());
        const NOLVIEWS::CNOLGViewCell* head = view().getHeadId(id);
        return head ? head->getPureName() + " (" + std::to_string(id) + ")" : std::to_string(id);
    }
    // The same, every cell built afresh: dropping the head filters (the steps set none) clears the cell cache.
    std::map<std::pair<int, int>, std::string> freshCells() {
        {
            const NOLDATALAYER::CNOLDataBusyGuard busy(&data());
            view().clearAllFilters();
        }
        return cells();
    }
};

struct SStep {
    const char* what;
    std::function<void()> run;
};

TEST_F(KeptLayout, AfterEveryStepTheKeptOrderAndGeometryAreAWholeRecalculations) {
    const std::vector<SStep> steps = {
        {"a typed connection", [this] { typeAndReturn(cell("A", "U1"), "B"); }},
        {"its undo", [this] { undo(); }},
        {"a column resized and the resize undone",
         [this] {
             const int column = firstColumn();
             const unsigned width = columnWidth(column);
             engine().setProperty(kColumnResizeStart, column, width);
             engine().setProperty(kColumnWidth, column, width + 40);
             engine().setProperty(kColumnResized, column, width + 40);
             EXPECT_EQ(kept(), recalculated());
             undo();
         }},
        {"a line editor that widens a narrow column and gives its width back",
         [this] {
             const NGrid::SCellId at = cell("A", "U1");
             setColumnWidth(at.col, 10);
             EXPECT_EQ(kept(), recalculated());
             typeAndReturn(at, "B");
             undo();
         }},
        {"a collapsed group", [this] { expand("GI", false); }},
        {"the group expanded again", [this] { expand("GI", true); }},
        {"a head filter",
         [this] {
             const NOLVIEWS::CNOLGViewCellID coords(head("U1"), 0);
             view().setFilter(NOLVIEWS::CNOLGViewFilter(&view(), "A", 1, coords));
             view().setFiltersOn();
             grid->refresh();
         }},
        {"a refresh under the filter", [this] { executor().refreshData(); }},
        {"the filters cleared",
         [this] {
             view().clearAllFilters();
             view().setFiltersOff();
             grid->refresh();
         }},
        {"a net added by another client",
         [this] {
             anotherClientAddsNet("FRESH");
             EXPECT_TRUE(project->stopNotifications());
         }},
    };
    // Laid out once, so that each step starts from a kept layout.
    recalculated();
    for (const SStep& step : steps) {
        SCOPED_TRACE(step.what);
        step.run();
        const std::pair<SAxis, SAxis> kept = this->kept();
        const std::pair<SAxis, SAxis> whole = recalculated();
        EXPECT_EQ(kept.first, whole.first) << "rows";
        EXPECT_EQ(kept.second, whole.second) << "columns";
    }
}

// A refresh evicts only the cells its changed objects may show in and keeps the rest of the cell cache: after every
// step, each cell the view answers from its cache must be the cell built afresh.
TEST_F(KeptLayout, AfterEveryStepTheCachedCellsAreFreshlyBuiltOnes) {
    const auto refreshed = [this](bool done) {
        EXPECT_TRUE(done);
        executor().refreshData();
    };
    const std::vector<SStep> steps = {
        {"a typed connection", [this] { typeAndReturn(cell("A", "U1"), "B"); }},
        {"its undo", [this] { undo(); }},
        {"its redo", [this] { redo(); }},
        {"a pin connected to a net of a bus",
         [&] { refreshed(controller().connectSignalToSlot(uid("DATA[0]"), uid("X1"), "CLK")); }},
        {"a net of a bus disconnected",
         [&] { refreshed(controller().disconnectSignalFromSlot(uid("DATA[0]"), uid("X1"), "CLK")); }},
        {"a net of a differential pair renamed", [&] { refreshed(controller().renameObject(uid("CLK_N"), "CLK_M")); }},
        {"an instance let go of its nets", [&] { refreshed(controller().disconnectNetsFromInstance(uid("U1"))); }},
        {"an instance locked and unlocked",
         [&] {
             refreshed(controller().lockObject(uid("X2")));
             EXPECT_EQ(cells(), freshCells());
             refreshed(controller().unlockObject(uid("X2")));
         }},
        {"an attribute set",
         [&] { refreshed(controller().setObjectAttributeOnBlock(uid("U1"), "VALUE", "10k", true)); }},
        {"a net removed", [&] { refreshed(controller().removeObject(uid("B"))); }},
        {"a collapsed group", [this] { expand("GI", false); }},
        {"the group expanded again", [this] { expand("GI", true); }},
        // Last, as the notifications stay on.
        {"a net added by another client", [this] { anotherClientAddsNet("FRESH"); }},
    };
    for (const SStep& step : steps) {
        SCOPED_TRACE(step.what);
        // Every cell cached and painted before the step; the cache cleared by the last step's fresh cells tells the
        // repaint of this refresh that anything may have changed, so the step's own repaints are the first to rely
        // on what the cache dropped.
        {
            const NOLDATALAYER::CNOLDataBusyGuard busy(&data());
            grid->refresh();
        }
        const std::map<std::pair<int, int>, std::string> before = cells();
        std::map<int, std::map<NGrid::SCellId, std::string>> headersBefore;
        for (const int strip : {kRowHeader, kColumnHeader}) {
            headersBefore[strip] = headerLooks(strip);
            lt::gui::native::headless::recordInvalidations(stripWindow(strip), true);
        }
        lt::gui::native::headless::recordInvalidations(bodyWindow(), true);
        step.run();
        lt::gui::native::pumpMessages();
        const std::vector<lt::gui::CRect> repainted = lt::gui::native::headless::recordedInvalidations(bodyWindow());
        lt::gui::native::headless::recordInvalidations(bodyWindow(), false);
        // The header strips are repainted in the header cells whose look changed.
        for (const int strip : {kRowHeader, kColumnHeader}) {
            const std::vector<lt::gui::CRect> stripRepainted =
                lt::gui::native::headless::recordedInvalidations(stripWindow(strip));
            lt::gui::native::headless::recordInvalidations(stripWindow(strip), false);
            for (const auto& [at, place] : headerCellsInSight(strip)) {
                const auto was = headersBefore[strip].find(at);
                const std::string now = headerLook(at);
                if (was != headersBefore[strip].end() && was->second == now)
                    continue;
                const bool covered =
                    std::any_of(stripRepainted.begin(), stripRepainted.end(), [&](const lt::gui::CRect& area) {
                        return area.left() <= std::max(place.left(), 0) && area.top() <= std::max(place.top(), 0) &&
                               area.right() >= place.right() && area.bottom() >= place.bottom();
                    });
                EXPECT_TRUE(covered) << "the header of " << headName(at.row == H ? at.col : at.row) << " changed ("
                                     << (was != headersBefore[strip].end() ? was->second : "new") << " -> " << now
                                     << ") and was not repainted";
            }
        }
        const std::map<std::pair<int, int>, std::string> kept = cells();
        const std::map<std::pair<int, int>, std::string> fresh = freshCells();
        ASSERT_EQ(kept.size(), fresh.size());
        for (const auto& [at, described] : kept)
            EXPECT_EQ(described, fresh.at(at))
                << "the cell of heads " << headName(at.first) << " and " << headName(at.second);
        // A repaint after a refresh draws only the body's cells whose look changed: every cell in sight that
        // changed was repainted whole.
        for (const auto& [at, place] : bodyCellsInSight()) {
            const auto was = before.find(keyOf(at));
            if (was != before.end() && lookOf(was->second) == lookOf(fresh.at(keyOf(at))))
                continue;
            const bool covered = std::any_of(repainted.begin(), repainted.end(), [&](const lt::gui::CRect& area) {
                return area.left() <= std::max(place.left(), 0) && area.top() <= std::max(place.top(), 0) &&
                       area.right() >= place.right() && area.bottom() >= place.bottom();
            });
            EXPECT_TRUE(covered) << "the cell of heads " << headName(keyOf(at).first) << " and "
                                 << headName(keyOf(at).second) << " changed and was not repainted";
        }
    }
    EXPECT_TRUE(project->stopNotifications());
}

} // namespace

} // namespace NOL::TEST::KeptLayoutTest
