// The status items of the connectivity grid and the two marker sources that paint them and pass mouse events to
// them, on an editing sheet of TOP in the open project, with the engine bound to the host model (its command table
// and icons): where each item lies, which icon it shows on which cell, what the mouse does over it, what its click
// does, and the frame of a flagged head.

#include "tests/gridcmd/EditFixture.h"

#include "app/NOLEntry.h"
#include "grid/NOLGridIcons.h"
#include "grid/NOLGridMarkersHandler.h"
#include "grid/NOLGridUpdateMarkerHandler.h"
#include "grid/SheetInfo.h"
#include "gui/Painter.h"
#include "gui/RecordingPaintEngine.h"
#include "platform/mfc/ScriptedUi.h"
#include "platform/mfc/UiServices.h"
#include "platform/ngrid/core/Painter.h"
#include "tests/app/EngineHost.h"
#include "tests/support/EngineMenus.h"
#include "views/NOLGViewFilter.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <set>
#include <typeinfo>

namespace NOL::TEST {
namespace {

using GRIDCTRL::CStatusContainer;
using GRIDCTRL::CStatusItem;
using lt::gui::CPoint;
using lt::gui::CRect;
using NGrid::SCellId;
using NGrid::TVariant;

constexpr int kColumnHeader = NGrid::NViewport::columnHeader;

// ---- Layout ----

// Each item's rectangle, from the docking rules, in the two cell rectangles of the table.
TEST(StatusItems, ItemsLieWhereTheirDockingPlacesThem) {
    GRIDCTRL::CCellStatusContainer cell(nullptr);
    GRIDCTRL::CCornerStatusContainer corner(nullptr);
    struct Row {
        CStatusContainer* container;
        CRect cellRect;
        std::size_t index;
        const char* item;
        CRect expected;
    };
    const CRect cellRect(0, 0, 100, 22);
    const CRect cornerRect(0, 0, 135, 60);
    const Row rows[] = {
        {&cell, cellRect, 0, "filter glyph", CRect(88, 12, 100, 22)},
        {&cell, cellRect, 1, "on-path glyph", CRect(91, 0, 99, 8)},
        {&cell, cellRect, 2, "sort 0 horizontal", CRect(77, 13, 89, 23)},
        {&cell, cellRect, 3, "sort 1 horizontal", CRect(88, 13, 100, 23)},
        {&corner, cornerRect, 0, "icon 34214", CRect(0, 40, 20, 60)},
        {&corner, cornerRect, 1, "checked icon 34200", CRect(22, 40, 42, 60)},
        {&corner, cornerRect, 2, "icon 34195", CRect(108, 33, 135, 60)},
        {&corner, cornerRect, 3, "sort 0 vertical", CRect(125, 21, 135, 33)},
        {&corner, cornerRect, 4, "sort 1 vertical", CRect(125, 10, 135, 22)},
        {&corner, cornerRect, 5, "sort 0 horizontal", CRect(85, 50, 97, 60)},
        {&corner, cornerRect, 6, "sort 1 horizontal", CRect(96, 50, 108, 60)},
    };
    EXPECT_EQ(cell.items().size(), 4u);
    EXPECT_EQ(corner.items().size(), 7u);
    for (const Row& row : rows) {
        ASSERT_LT(row.index, row.container->items().size()) << row.item;
        EXPECT_EQ(row.container->items()[row.index]->rectIn(row.cellRect), row.expected) << row.item;
    }
    // The same layout moves with the cell.
    EXPECT_EQ(cell.items()[0]->rectIn(CRect(200, 40, 300, 62)), CRect(288, 52, 300, 62));
}

// What the grid's engine is told of cursors, repaints and edits, in order.
class CRecorder : public NGrid::IPropertySource {
public:
    struct Entry {
        int code;
        TVariant argument;
        TVariant value;
    };
    bool provides(NGrid::KController&, int code) override { return codes.count(code) != 0; }
    bool setProperty(NGrid::KController&, int code, const TVariant& argument, const TVariant& value) override {
        entries.push_back({code, argument, value});
        return false;
    }
    std::vector<int> codesSeen() const {
        std::vector<int> seen;
        for (const Entry& entry : entries)
            seen.push_back(entry.code);
        return seen;
    }
    // The last cursor set, 0 when none.
    int cursor() const {
        for (auto it = entries.rbegin(); it != entries.rend(); ++it)
            if (it->code == 108)
                return it->value.get<int>();
        return 0;
    }

    const std::set<int> codes{108, 123, 124, 126};
    std::vector<Entry> entries;
};

// The commands that reach the application's dispatcher tree.
class CCommandRecorder : public NOLAPP::CCmdDispatcher {
public:
    void handle(NOLAPP::CNOLCommand& command) override {
        std::string name;
        command.getClassName(name);
        run.push_back(name);
    }
    std::vector<std::string> run;
};

// An executor that answers every status disabled and unchecked.
class CDisablingExecutor : public GRIDCTRL::CNOLGridExecutor {
public:
    void handleUpdate(NOLAPP::CNOLCommand& command, NOLAPP::IActionUpdate* target) override {
        target->enable(false);
        target->setCheck(false);
        command.setHandled();
    }
};

class CSheet : public ISheetInfo {
public:
    GRIDCTRL::CNOLGridAdapter* getGridAdapter() override { return adapter; }
    NOLVIEWS::CNOLGView* getView() override { return view; }
    GRIDCTRL::CNOLGridExecutor* getExecutor() override { return executor; }
    NOLAPP::CNOLHeadBlock* getOwner() override { return nullptr; }

    GRIDCTRL::CNOLGridAdapter* adapter = nullptr;
    NOLVIEWS::CNOLGView* view = nullptr;
    GRIDCTRL::CNOLGridExecutor* executor = nullptr;
};

class CRecordingDevice : public lt::gui::IPaintDevice {
public:
    const lt::gui::IPaintEngine* paintEngine() const override { return &engine; }
    lt::gui::IPaintEngine* paintEngine() override { return &engine; }

    lt::gui::CRecordingPaintEngine engine;
};

class Markers : public EditFixture {
protected:
    Markers() {
        nol_create_instance(host.face.get());
        engine().registerSource(&recorder);
        for (int code : recorder.codes)
            engine().moveSourceToFront(code, &recorder);
        previousUi = Mfc::setUiServices(&ui);
        ui.setFailureListener([this](const Mfc::ModalRecord& record) { failures.push_back(record.describe()); });
        ui.setLogListener([this](const Mfc::ModalRecord& record) { popups.push_back(record); });
        registerEngineMenus();
        commands.activate();
        NOLAPP::CNOLApp::instance()->addChild(&commands);
        if (view().getCurrView() != NOLVIEWS::CNOLGView::INSTANCES_IN_COLUMNS) {
            view().setViewInstances();
            grid->refresh();
        }
    }
    ~Markers() override {
        NOLAPP::CNOLApp::instance()->removeChild(&commands);
        Mfc::setUiServices(previousUi);
        engine().unregisterSource(&recorder);
        EXPECT_TRUE(failures.empty()) << failures.front();
    }

    GRIDCTRL::CNOLGridMarkersHandler& markers() { return *grid->getMarkersHandler(); }
    GRIDCTRL::CNOLGridUpdateMarkerHandler& updateMarker() { return *grid; }

    // A mouse event of a kind at a point inside the cell, as the markers answer it.
    bool mouse(int kind, const SCellId& at, CPoint inCell, int viewport = kColumnHeader, int state = 0,
               int buttons = 0) {
        return markers().setProperty(engine(), 128, TVariant(NGrid::SCellEventId{kind, at}),
                                     TVariant(NGrid::SCellEventData{viewport, inCell, inCell, {}, state, buttons}));
    }
    bool press(const SCellId& at, CPoint inCell, int viewport = kColumnHeader) {
        return mouse(NGrid::eCellPress, at, inCell, viewport, NGrid::NMouse::left, NGrid::NMouse::left);
    }
    // The cell's own rectangle, as the markers test it.
    CRect cellRect(const SCellId& at) {
        unsigned width = 0;
        unsigned height = 0;
        NGrid::askAs(engine(), 26, at.col, width);
        NGrid::askAs(engine(), 25, at.row, height);
        return CRect(0, 0, static_cast<int>(width), static_cast<int>(height));
    }
    // The centre of an item (by its index in the cell's container) inside the cell.
    CPoint centreOf(const SCellId& at, std::size_t item) {
        return markers().containerFor(at).items()[item]->rectIn(cellRect(at)).center();
    }
    // The icon of an item (by its index) on the cell, its information read afresh.
    int iconOf(const SCellId& at, std::size_t item) {
        adapter().getCellInfo(at.isCorner() ? SCellId(H, columnHead(1).col) : SCellId::corner());
        adapter().getCellInfo(at);
        return markers().containerFor(at).items()[item]->iconFor(at);
    }
    // The first column head and the first column head after it.
    SCellId columnHead(int position) {
        SCellId at;
        NGrid::askAs(engine(), 41, position, at.col);
        at.row = H;
        return at;
    }
    // The row handle at a position.
    int rowAt(int position) {
        int row = NGrid::kInvalidHandle;
        NGrid::askAs(engine(), 40, position, row);
        return row;
    }
    void hover(const SCellId& at) { mouse(NGrid::eCellEnter, at, CPoint(0, 0)); }
    // The names of the children of each head of an axis, by the head's ID, the top heads under 0; slots (pins and
    // ports) are left out, as they go before the other heads in either direction. Only lists of two or more.
    std::map<int, std::vector<std::string>> siblingNames(bool columns) {
        std::map<int, std::vector<std::string>> lists;
        NOLVIEWS::CNOLGView::HeadIters heads;
        if (columns)
            view().getHeadsCol(heads);
        else
            view().getHeadsRow(heads);
        std::function<void(const NOLVIEWS::CNOLGViewCell&)> walk = [&](const NOLVIEWS::CNOLGViewCell& head) {
            std::vector<std::string> children;
            for (unsigned i = 0; i < head.getNumChilds(); ++i)
                if (const NOLVIEWS::CNOLGViewCell* child = head.getChild(i)) {
                    if ((child->getExpandType() & NOLVIEWS::CNOLGViewCell::EXPAND_SLOTS) == 0)
                        children.push_back(child->getPureName());
                    walk(*child);
                }
            if (children.size() > 1)
                lists[head.getID()] = children;
        };
        for (; heads.current != heads.last; ++heads.current) {
            lists[0].push_back((*heads.current)->getPureName());
            walk(**heads.current);
        }
        if (lists[0].size() < 2)
            lists.erase(0);
        return lists;
    }

    SEngineHost host;
    CRecorder recorder;
    CCommandRecorder commands;
    Mfc::CScriptedUiServices ui;
    Mfc::IUiServices* previousUi = nullptr;
    std::vector<std::string> failures;
    std::vector<Mfc::ModalRecord> popups;
};

// Indexes of the items in their containers.
enum { kFilterGlyph = 0, kOnPath = 1, kSortDown = 2, kSortUp = 3 };
enum {
    kHiddenIcon = 0,
    kFiltersIcon = 1,
    kViewIcon = 2,
    kSortRight = 3,
    kSortLeft = 4,
    kCornerDown = 5,
    kCornerUp = 6
};

// ---- Icon kinds ----

TEST_F(Markers, EachItemShowsItsIconOnlyOnTheCellsItBelongsTo) {
    const SCellId head = columnHead(1);
    const SCellId firstRow(rowAt(1), head.col);
    const SCellId secondRow(rowAt(2), head.col);
    const SCellId rowHead(rowAt(1), H);
    ASSERT_TRUE(firstRow.isValid() && secondRow.isValid());

    // The filter row is the row at position 1, its header cell included; 12 once its column is filtered.
    EXPECT_EQ(iconOf(firstRow, kFilterGlyph), 11);
    EXPECT_EQ(iconOf(rowHead, kFilterGlyph), 11);
    EXPECT_EQ(iconOf(secondRow, kFilterGlyph), 0);
    EXPECT_EQ(iconOf(head, kFilterGlyph), 0) << "not in the header row";
    view().setFilter(NOLVIEWS::CNOLGViewFilter(&view(), "N*", 1, NOLVIEWS::CNOLGViewCellID(head.col, 0)));
    EXPECT_EQ(iconOf(firstRow, kFilterGlyph), 12);
    EXPECT_EQ(iconOf(rowHead, kFilterGlyph), 11) << "the row heads' filter is another";

    // On-path: special-status bit 32 of the head.
    auto* flagged = const_cast<NOLVIEWS::CNOLGViewCell*>(view().getHeadId(head.col));
    EXPECT_EQ(iconOf(head, kOnPath), 0);
    flagged->setSpecialStatus(flagged->getSpecialStatus() | NOLVIEWS::CNOLGViewCell::STATUS_FOUND_ON_PATH);
    EXPECT_EQ(iconOf(head, kOnPath), 13);

    // Sort arrows: only on the hover cell, and only a column head or the corner.
    EXPECT_EQ(iconOf(head, kSortDown), 0) << "not hovered";
    struct Row {
        SCellId at;
        std::size_t item;
        int icon;
    };
    const Row rows[] = {
        {head, kSortDown, 17},
        {head, kSortUp, 16},
        {SCellId::corner(), kSortRight, 15},
        {SCellId::corner(), kSortLeft, 14},
        {SCellId::corner(), kCornerDown, 17},
        {SCellId::corner(), kCornerUp, 16},
        {rowHead, kSortUp, 0},
        {firstRow, kSortUp, 0},
    };
    for (const Row& row : rows) {
        hover(row.at);
        EXPECT_EQ(iconOf(row.at, row.item), row.icon) << row.at.row << "," << row.at.col << " item " << row.item;
    }
    hover(head);
    EXPECT_EQ(iconOf(columnHead(2), kSortUp), 0) << "another head than the hovered one";

    // Status icons: shown while the executor enables (or checks) their commands.
    EXPECT_EQ(iconOf(SCellId::corner(), kViewIcon), 7);
    EXPECT_EQ(iconOf(SCellId::corner(), kFiltersIcon), 2) << "filters are prepared";
    EXPECT_EQ(iconOf(SCellId::corner(), kHiddenIcon), 0) << "nothing hidden";
    view().clearAllFilters();
    EXPECT_EQ(iconOf(SCellId::corner(), kFiltersIcon), 0);
}

// With the orientation switch disabled no icon shows and a click on its place only answers true.
TEST_F(Markers, ADisabledSwitchShowsNothingAndItsClickRunsNothing) {
    CDisablingExecutor disabling;
    CSheet other;
    other.adapter = &adapter();
    other.view = &view();
    other.executor = &disabling;
    grid->setSheet(&other);
    const SCellId corner = SCellId::corner();
    EXPECT_EQ(iconOf(corner, kViewIcon), 0);
    const CPoint centre = centreOf(corner, kViewIcon);
    hover(corner);
    EXPECT_EQ(markers().hovered, nullptr);
    EXPECT_FALSE(press(corner, centre, NGrid::NViewport::corner)) << "nothing under the mouse";
    auto& icon = static_cast<GRIDCTRL::CStatusIcon&>(*markers().cornerItems.items()[kViewIcon]);
    EXPECT_TRUE(
        icon.onClick(engine(), {NGrid::eCellPress, corner}, {NGrid::NViewport::corner, centre, centre, {}, 0, 0}));
    EXPECT_TRUE(commands.run.empty());
    grid->setSheet(sheet.get());
}

// ---- Mouse ----

TEST_F(Markers, TheMouseMovesTheHoverCellAndTheCursorFollowsTheSortArrows) {
    const SCellId first = columnHead(1);
    const SCellId second = columnHead(2);
    auto repaints = [&] {
        std::vector<std::pair<int, std::vector<SCellId>>> seen;
        for (const CRecorder::Entry& entry : recorder.entries)
            if (entry.code == 126) {
                const auto& cells = entry.value.get<NGrid::TCellsPtr>();
                seen.push_back({entry.argument.get<int>(), {cells->begin(), cells->end()}});
            }
        recorder.entries.clear();
        return seen;
    };
    using Repaints = std::vector<std::pair<int, std::vector<SCellId>>>;

    mouse(NGrid::eCellEnter, first, CPoint(1, 1));
    EXPECT_EQ(grid->getHoverCell().cell, first);
    EXPECT_EQ(grid->getHoverCell().viewport, kColumnHeader);
    EXPECT_EQ(repaints(), (Repaints{{kColumnHeader, {first}}}));

    struct Row {
        CPoint at;
        bool consumed;
        int cursor;
    };
    // Edges count; where the two arrows overlap, the first in order (descending) is found.
    const CRect up = markers().cellItems.items()[kSortUp]->rectIn(cellRect(first));
    const Row rows[] = {
        {centreOf(first, kSortUp), true, NGrid::eCursorSortAscending},
        {centreOf(first, kSortDown), true, NGrid::eCursorSortDescending},
        {up.bottomRight(), true, NGrid::eCursorSortAscending},
        {up.topLeft(), true, NGrid::eCursorSortDescending},
        {CPoint(1, 1), false, NGrid::eCursorDefault},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(mouse(NGrid::eCellMove, first, row.at), row.consumed) << row.at.x() << "," << row.at.y();
        EXPECT_EQ(recorder.cursor(), row.cursor);
    }
    EXPECT_FALSE(press(first, CPoint(1, 1))) << "a press beside every item";
    // A double click, a release with the left button held and any other event answer whether an item is there.
    const CPoint arrow = centreOf(first, kSortUp);
    EXPECT_TRUE(mouse(NGrid::eCellDoubleClick, first, arrow));
    EXPECT_TRUE(mouse(NGrid::eCellRelease, first, arrow, kColumnHeader, NGrid::NMouse::left, NGrid::NMouse::left));
    EXPECT_FALSE(mouse(NGrid::eCellRelease, first, arrow, kColumnHeader, NGrid::NMouse::right, NGrid::NMouse::right));
    EXPECT_TRUE(mouse(NGrid::eCellOther, first, arrow));
    EXPECT_FALSE(mouse(NGrid::eCellOther, first, CPoint(1, 1)));
    EXPECT_FALSE(mouse(NGrid::eCellMove, second, centreOf(second, kSortUp))) << "not the hover cell yet";

    recorder.entries.clear();
    mouse(NGrid::eCellEnter, second, CPoint(1, 1));
    EXPECT_EQ(repaints(), (Repaints{{kColumnHeader, {second}}}));
    EXPECT_TRUE(mouse(NGrid::eCellMove, second, centreOf(second, kSortUp)));

    mouse(NGrid::eCellLeaveGrid, SCellId(), CPoint());
    EXPECT_EQ(repaints(), (Repaints{{kColumnHeader, {second}}}));
    EXPECT_FALSE(grid->getHoverCell().cell.isValid());
    mouse(NGrid::eCellLeaveGrid, SCellId(), CPoint());
    EXPECT_TRUE(repaints().empty()) << "nothing left to repaint";
}

// A press on an item while a cell is edited ends the edit (124) before the item's click opens the filter list (123).
TEST_F(Markers, APressOnAnItemAcceptsTheOpenEditFirst) {
    const SCellId edited = cell("A", "U1");
    // A cell of the filter row other than the edited one.
    const SCellId filtered(rowAt(1), edited.row == rowAt(1) && edited.col == columnHead(1).col ? columnHead(2).col
                                                                                               : columnHead(1).col);
    ASSERT_TRUE(session().startLine({kBody, edited}, GRIDCTRL::CNOLGridEditSession::kindPlain, true, ""));
    ASSERT_TRUE(grid->isEditing());
    const CPoint glyph = centreOf(filtered, kFilterGlyph);
    EXPECT_FALSE(mouse(NGrid::eCellMove, filtered, glyph, kBody)) << "over an item while an editor is open";
    recorder.entries.clear();
    EXPECT_TRUE(press(filtered, glyph, kBody));
    const std::vector<int> seen = recorder.codesSeen();
    const auto accepted = std::find(seen.begin(), seen.end(), 124);
    ASSERT_NE(accepted, seen.end()) << "the edit was ended";
    EXPECT_TRUE(
        recorder.entries[static_cast<std::size_t>(accepted - seen.begin())].value.get<NGrid::SEditEndInfo>().accept);
    EXPECT_NE(std::find(accepted, seen.end(), 123), seen.end()) << "then the filter list opened";
    ASSERT_TRUE(session().isActive());
    EXPECT_EQ(session().getEditKind(), GRIDCTRL::CNOLGridEditSession::kindFilterList);
    EXPECT_EQ(session().getCellRef().cell, filtered);
    endEdit(false);
}

// ---- Clicks ----

TEST_F(Markers, CornerArrowsSortAnAxisByNameAndAHeadsArrowsSortTheRowsByItsValues) {
    const SCellId corner = SCellId::corner();
    hover(corner);
    auto lower = [](std::string text) {
        std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
        return text;
    };
    // Direction 1 (the up arrow of the vertical pair) sorts the instance heads, the columns, ascending.
    EXPECT_TRUE(press(corner, centreOf(corner, kSortLeft), NGrid::NViewport::corner));
    const auto ascending = siblingNames(true);
    ASSERT_FALSE(ascending.empty());
    for (const auto& [parent, names] : ascending)
        EXPECT_TRUE(std::is_sorted(names.begin(), names.end(), [&](const std::string& a, const std::string& b) {
            return lower(a) < lower(b);
        })) << testing::PrintToString(names);
    EXPECT_TRUE(press(corner, centreOf(corner, kSortRight), NGrid::NViewport::corner));
    auto descending = siblingNames(true);
    for (auto& [parent, names] : descending)
        std::reverse(names.begin(), names.end());
    EXPECT_EQ(descending, ascending);

    // The horizontal pair sorts the rows: the signal heads.
    const auto columnsBefore = siblingNames(true);
    EXPECT_TRUE(press(corner, centreOf(corner, kCornerDown), NGrid::NViewport::corner));
    auto rowsDown = siblingNames(false);
    EXPECT_TRUE(press(corner, centreOf(corner, kCornerUp), NGrid::NViewport::corner));
    for (auto& [parent, names] : rowsDown)
        std::reverse(names.begin(), names.end());
    EXPECT_EQ(rowsDown, siblingNames(false));
    EXPECT_EQ(siblingNames(true), columnsBefore) << "the columns stay";

    // A column head's arrows sort the rows by its values and mark the head.
    const SCellId head = columnHead(2);
    hover(head);
    struct Row {
        std::size_t item;
        int mark;
    };
    for (const Row& row : {Row{kSortUp, NOLVIEWS::CNOLGViewCell::STATUS_SORTED_ASCENDING},
                           Row{kSortDown, NOLVIEWS::CNOLGViewCell::STATUS_SORTED_DESCENDING}}) {
        EXPECT_TRUE(press(head, centreOf(head, row.item)));
        EXPECT_EQ(view().getSortedByValueHead(), head.col);
        EXPECT_NE(view().getHeadId(head.col)->getSpecialStatus() & row.mark, 0) << row.mark;
    }
}

TEST_F(Markers, TheOrientationIconRunsItsCommandAndTheHiddenIconOpensItsMenu) {
    const SCellId corner = SCellId::corner();
    EXPECT_TRUE(press(corner, centreOf(corner, kViewIcon), NGrid::NViewport::corner));
    EXPECT_EQ(commands.run, std::vector<std::string>{"CNOLCmdToggleView"});
    EXPECT_TRUE(popups.empty());

    // Something hidden shows the hidden-objects icon; its menu's choice reaches the main window as a command.
    std::vector<std::pair<HWND, WPARAM>> posted;
    const Mfc::MessagePoster previousPoster = Mfc::setMessagePoster([&](HWND window, UINT message, WPARAM w, LPARAM) {
        if (message == WM_COMMAND)
            posted.push_back({window, w});
        return true;
    });
    const HWND previousMain = Mfc::setMainWindow(parent);
    const_cast<NOLVIEWS::CNOLGViewCell*>(view().getHeadId(columnHead(2).col))->Hide();
    ASSERT_TRUE(view().isHiddenItems());
    EXPECT_EQ(iconOf(corner, kHiddenIcon), 4);
    ui.queue(Mfc::ScriptedAnswer::popup(34215));
    EXPECT_TRUE(press(corner, centreOf(corner, kHiddenIcon), NGrid::NViewport::corner));
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].items, (std::vector<std::string>{"Show Hidden", "Unhide All"}));
    EXPECT_EQ(popups[0].style, 0u);
    EXPECT_EQ(posted, (std::vector<std::pair<HWND, WPARAM>>{{parent, 34215}}));
    EXPECT_EQ(commands.run, std::vector<std::string>{"CNOLCmdToggleView"}) << "the menu runs nothing itself";
    Mfc::setMainWindow(previousMain);
    Mfc::setMessagePoster(previousPoster);
}

// ---- Painting ----

// A flagged head gets four 2-pixel lines in the highlight colour inside its rectangle, one pixel narrower for the
// header row's cells; the items are painted after them; the corner and unflagged heads get no frame.
TEST_F(Markers, AFlaggedHeadIsFramedAndItsItemsArePaintedOverTheFrame) {
    const SCellId head = columnHead(1);
    const SCellId rowHead(rowAt(1), H);
    for (const SCellId& at : {head, rowHead}) {
        auto* flagged = const_cast<NOLVIEWS::CNOLGViewCell*>(view().getHeadId(at.col == H ? at.row : at.col));
        flagged->setSpecialStatus(flagged->getSpecialStatus() | NOLVIEWS::CNOLGViewCell::STATUS_OUT_OF_DATE);
    }
    hover(head);
    const unsigned rgb = view().getHighlightCellColor();
    const lt::gui::CColor highlight(static_cast<int>(rgb >> 16 & 0xFF), static_cast<int>(rgb >> 8 & 0xFF),
                                    static_cast<int>(rgb & 0xFF));
    CRecordingDevice device;
    lt::gui::CPainter painter(&device);
    NGrid::KPainter enginePainter(painter);
    auto paint = [&](const SCellId& at, const CRect& rect) {
        device.engine.clearOps();
        engine().setProperty(140, TVariant(), NGrid::SRenderData{at, rect, &enginePainter, &engine()});
        return device.engine.ops();
    };
    auto frameOf = [&](const std::vector<lt::gui::SPaintOp>& ops) {
        std::vector<std::vector<CPoint>> lines;
        for (const lt::gui::SPaintOp& op : ops)
            if (op.kind == lt::gui::EPaintOp::DrawPolygon && op.points.size() == 2 &&
                op.state.pen.color() == highlight && op.state.pen.width() == 2)
                lines.push_back(op.points);
        return lines;
    };
    using Lines = std::vector<std::vector<CPoint>>;
    const CRect rect(10, 20, 110, 80);
    // x + 1, y + 1, w - 2 (w - 1 in the header column), h - 1 in the header row (h - 2 elsewhere).
    const auto headOps = paint(head, rect);
    EXPECT_EQ(frameOf(headOps),
              (Lines{{{11, 21}, {109, 21}}, {{109, 21}, {109, 80}}, {{109, 80}, {11, 80}}, {{11, 80}, {11, 21}}}));
    const auto lastLine = std::find_if(headOps.rbegin(), headOps.rend(), [](const lt::gui::SPaintOp& op) {
        return op.kind == lt::gui::EPaintOp::DrawPolygon;
    });
    const auto lastPicture = std::find_if(headOps.rbegin(), headOps.rend(), [](const lt::gui::SPaintOp& op) {
        return op.kind == lt::gui::EPaintOp::DrawPixmap;
    });
    ASSERT_NE(lastPicture, headOps.rend()) << "the hovered head's sort arrows";
    EXPECT_LT(lastPicture - headOps.rbegin(), lastLine - headOps.rbegin()) << "pictures over the frame";
    lt::gui::CPixmap arrow;
    ASSERT_TRUE(NOLAPP::CNOLApp::instance()->getGridIcons()->getPixmap(arrow, 16, 0));
    EXPECT_EQ(lastPicture->rect.size(), arrow.size());
    EXPECT_EQ(NGrid::intersected(lastPicture->rect, markers().cellItems.items()[kSortUp]->rectIn(rect)),
              lastPicture->rect);

    EXPECT_EQ(frameOf(paint(rowHead, rect)),
              (Lines{{{11, 21}, {110, 21}}, {{110, 21}, {110, 79}}, {{110, 79}, {11, 79}}, {{11, 79}, {11, 21}}}));
    EXPECT_TRUE(frameOf(paint(SCellId::corner(), rect)).empty());
    EXPECT_TRUE(frameOf(paint(columnHead(2), rect)).empty());
    EXPECT_FALSE(updateMarker().setProperty(engine(), 140, TVariant(),
                                            TVariant(NGrid::SRenderData{head, rect, &enginePainter, &engine()})))
        << "the cell is painted further";
}

} // namespace
} // namespace NOL::TEST
