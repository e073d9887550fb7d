// The context menus of a grid's cells over the view of TOP of the shared design: the menu each head and cell kind
// gets, the items a read-only view and the viewer take away (with the separators and sub-menus left bare), and the
// chosen item reaching the main window as a command. The menus come from the engine's menu tables.

#include "datastore/NOLData.h"
#include "grid/NOLGridAdapter.h"
#include "grid/NOLGridContextMenu.h"
#include "model/NOLDsgnBlock.h"
#include "model/NOLDsgnBus.h"
#include "model/NOLDsgnCollObj.h"
#include "model/NOLDsgnComp.h"
#include "model/NOLDsgnDiffPair.h"
#include "model/NOLDsgnFub.h"
#include "model/NOLDsgnGroup.h"
#include "model/NOLDsgnNet.h"
#include "model/NOLDsgnPin.h"
#include "model/NOLDsgnPort.h"
#include "model/NOLDsgnSymbol.h"
#include "platform/mfc/ScriptedUi.h"
#include "platform/mfc/UiServices.h"
#include "tests/support/EngineMenus.h"
#include "tests/support/InstanceFixture.h"
#include "tests/support/LoadFixture.h"
#include "tests/support/MemorySettings.h"
#include "views/NOLGView.h"
#include "views/NOLGViewCell.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace NOL::TEST::GridContextMenuTest {

using NGrid::SCellId;
using NOL::GRIDCTRL::CNOLGridAdapter;
using NOL::GRIDCTRL::CNOLGridContextMenu;
using NOL::NOLVIEWS::CNOLGView;
using namespace NOL::NOLDATALAYER;

namespace {

// The same header marker as in the adapter tests: H in the row is a header-row cell, H in the
// column a header-column cell.
constexpr int H = NGrid::kHeaderHandle;

// Records the popups tracked and answers them from the script.
class CPopupRecorder : public Mfc::IUiServices {
public:
    int messageBox(const std::string& text, const std::string& caption, UINT style) noexcept override {
        return script.messageBox(text, caption, style);
    }
    std::optional<std::string> fileDialog(const Mfc::FileDialogRequest& request) noexcept override {
        return script.fileDialog(request);
    }
    // Each popup's table, flags and owner are stored before the script answers, so the tests can
    // check what was offered and to which window.
    UINT trackPopup(const CMenu& menu, UINT flags, int x, int y, HWND owner) noexcept override {
        tables.push_back(menu.toTable());
        this->flags.push_back(flags);
        owners.push_back(owner);
        return script.trackPopup(menu, flags, x, y, owner);
    }
    // Cursor changes are ignored.
    void showWaitCursor() noexcept override {}
    void showArrowCursor() noexcept override {}

    // Answers every call. Tests queue answers on it, as the last test does with a popup choice.
    Mfc::CScriptedUiServices script;
    std::vector<MenuTable> tables;
    std::vector<UINT> flags;
    std::vector<HWND> owners;
};

class GridContextMenu : public testing::Test {
protected:
    GridContextMenu() {
        // The engine's menu tables must be registered before any LoadMenu. The recorder stands in
        // for the UI services for the fixture's life, and the previous ones come back in the
        // destructor.
        NOL::TEST::registerEngineMenus();
        previous = Mfc::setUiServices(&ui);
        top = f.openTop();
        view = std::make_unique<CNOLGView>(&f.data, &settings, top->getUID(), Quarry::ListT<Quarry::Index>(), false);
        EXPECT_TRUE(view->createView());
        editor = std::make_unique<CNOLGridAdapter>(view.get(), nullptr, 0, false);
        // The editor and the viewer share one view and differ only in the last flag, so a test can
        // compare what each one gets.
        viewer = std::make_unique<CNOLGridAdapter>(view.get(), nullptr, 0, true);
    }
    ~GridContextMenu() override { Mfc::setUiServices(previous); }

    // The header cells of the heads of every object of the design that TOP's view shows, and of its visible heads.
    std::vector<SCellId> headerCells() {
        std::vector<SCellId> cells;
        // Each head loop stops at the first index with no head. Objects without a head in TOP's
        // view are skipped, and the others add their header cell again by type, instance heads as
        // instances and the rest as signals, so a cell can appear twice.
        for (unsigned i = 0; const NOL::NOLVIEWS::CNOLGViewCell* head = view->getHeadColAt(i); ++i)
            cells.emplace_back(H, head->getID());
        for (unsigned i = 0; const NOL::NOLVIEWS::CNOLGViewCell* head = view->getHeadRowAt(i); ++i)
            cells.emplace_back(head->getID(), H);
        for (const auto& [name, index] : f.idx) {
            const CNOLDsgnObj* object = f.loaded(name);
            const NOL::NOLVIEWS::CNOLGViewCell* head = object ? view->getHeadByUID(object->getUID()) : nullptr;
            if (!head)
                continue;
            CNOLGView::enumHeadType type = CNOLGView::HEAD_NONE;
            view->getTypeHead(object->getUID(), type);
            SCellId cell;
            editor->headToCellId(cell, head->getID(), type == CNOLGView::HEAD_INSTANCE);
            cells.push_back(cell);
        }
        return cells;
    }
    // The loaded pop-up of a menu, trimmed for the cell as the adapter's grid asks.
    MenuTable trimmed(UINT id, const CNOLGridAdapter& adapter, const SCellId& cell) {
        // LoadMenu must succeed. Its first sub-menu is the popup that trimMenu edits in place, and
        // no sub-menu gives an empty table. const_cast is needed because the menu class takes a
        // non-const adapter.
        CMenu menu;
        EXPECT_TRUE(menu.LoadMenu(id)) << id;
        CMenu* popup = menu.GetSubMenu(0);
        if (!popup)
            return {};
        CNOLGridContextMenu(const_cast<CNOLGridAdapter*>(&adapter)).trimMenu(*popup, cell);
        return popup->toTable();
    }

    CPopupRecorder ui;
    Mfc::IUiServices* previous = nullptr;
    NOL::TEST::ProjectFlow flow{"SK"};
    NOL::TEST::MemorySettings settings;
    NOL::TEST::LoadFixture f;
    CNOLDsgnObj* top = nullptr;
    std::unique_ptr<NOL::NOLVIEWS::CNOLGView> view;
    std::unique_ptr<CNOLGridAdapter> editor;
    std::unique_ptr<CNOLGridAdapter> viewer;
};

TEST_F(GridContextMenu, EachHeadGetsTheMenuOfItsObjectsClass) {
    // Component and FPGA share one menu. A class missing from the map expects no menu at all.
    const std::map<std::uint8_t, UINT> byClass = {
        {CNOLDsgnBlock::isType.getId(), 34001},    {CNOLDsgnSymbol::isType.getId(), 34002},
        {CNOLDsgnFub::isType.getId(), 34003},      {CNOLDsgnNet::isType.getId(), 34004},
        {CNOLDsgnNets::isType.getId(), 34005},     {CNOLDsgnBus::isType.getId(), 34006},
        {CNOLDsgnDiffPair::isType.getId(), 34007}, {CNOLDsgnPort::isType.getId(), 34008},
        {CNOLDsgnPin::isType.getId(), 34009},      {CNOLDsgnGroup::isType.getId(), 34010},
        {CNOLDsgnAttrs::isType.getId(), 34011},    {CNOLDsgnComp::isType.getId(), 34012},
        {CNOLDsgnFPGA::isType.getId(), 34012}};
    CNOLGridContextMenu menus(editor.get());
    std::set<UINT> seen;
    for (const SCellId& cell : headerCells()) {
        CNOLObjectUID uid;
        editor->getHeaderUIDAt(uid, cell);
        const auto found = byClass.find(uid.getType().getId());
        const UINT expected = found == byClass.end() ? 0 : found->second;
        EXPECT_EQ(menus.chooseMenu(cell), expected) << cell.row << "," << cell.col;
        // queryMenu gives 0 where a menu exists and -1 where none does.
        EXPECT_EQ(menus.queryMenu(cell, {}), expected ? 0 : -1);
        seen.insert(expected);
    }
    // The design has objects of every class with a menu but the property collection and the FPGA in TOP's view.
    for (const UINT id : {34001u, 34002u, 34003u, 34004u, 34005u, 34006u, 34007u, 34008u, 34009u, 34010u, 34012u})
        EXPECT_TRUE(seen.count(id)) << id;
}

TEST_F(GridContextMenu, MatrixCellsGetTheCellOrConnectionPointMenuTheCornerAndInvalidCellsNone) {
    CNOLGridContextMenu menus(editor.get());
    std::set<UINT> seen;
    // Every row head against every column head.
    std::vector<int> rows;
    std::vector<int> columns;
    for (const SCellId& cell : headerCells())
        (cell.col == H ? rows : columns).push_back(cell.col == H ? cell.row : cell.col);
    for (const int row : rows)
        for (const int column : columns) {
            const SCellId cell(row, column);
            // A pin-connection cell gets one menu and every other pairing gets the other. The set
            // check then shows the design has both kinds.
            const UINT expected = editor->isConnectPinCell(cell) ? 34105 : 34104;
            EXPECT_EQ(menus.chooseMenu(cell), expected);
            EXPECT_EQ(menus.queryMenu(cell, {}), 0);
            seen.insert(expected);
        }
    EXPECT_EQ(seen, (std::set<UINT>{34104, 34105}));
    // The corner, an invalid cell and a cell with -1 against H get no menu, and show returns -1
    // for each. The empty record afterwards shows that no popup was tracked for any of them.
    for (const SCellId& cell : {SCellId::corner(), SCellId(), SCellId(-1, H), SCellId(H, -1)}) {
        EXPECT_EQ(menus.chooseMenu(cell), 0u);
        EXPECT_EQ(menus.queryMenu(cell, {}), -1);
        EXPECT_EQ(menus.show(cell, {}), -1);
    }
    EXPECT_TRUE(ui.tables.empty());
}

// A separator is an item with ID 0 and no text. A sub-menu has ID 0 and text, like Sort.
const MenuTableItem kSeparator{};
const MenuTableItem kSort{
    0,
    "&Sort",
    {{34206, "By &Hierarchy", {}}, {34204, "By &Name", {}}, {34205, "By &Type", {}}, {34207, "By &Column", {}}}};

TEST_F(GridContextMenu, AReadOnlyViewAndTheViewerTrimTheirMenus) {
    const SCellId columnHead(H, 1);
    const SCellId rowHead(1, H);
    // Row heads get Sort without its last item, By Column.
    MenuTableItem rowSort = kSort;
    rowSort.items.pop_back();
    // With the view read-only, a block's column-head and row-head menus differ only in that Sort
    // sub-menu. The pin's trimmed menu equals the engine's English table untouched.
    view->setReadOnly(true);
    const MenuTable blockColumn = {{34203, "AutoFit Selection", {}},
                                   {57634, "Copy", {}},
                                   kSeparator,
                                   {34212, "Hide", {}},
                                   {34213, "Unhide", {}},
                                   kSeparator,
                                   kSort};
    EXPECT_EQ(trimmed(34001, *editor, columnHead), blockColumn);
    MenuTable blockRow = blockColumn;
    blockRow.back() = rowSort;
    EXPECT_EQ(trimmed(34001, *editor, rowHead), blockRow);
    MenuTable pin = NOL::TEST::engineMenuTable(34009, NOL::TEST::kMenuEnglish)[0].items;
    EXPECT_EQ(trimmed(34009, *editor, columnHead), pin) << "a pin's menu holds no editing item";

    // With editing allowed again, the two adapters are told apart. The viewer keeps 34324, ends
    // with 34209 and loses Copy. The editor keeps Copy, has neither of the other two and ends with
    // Properties.
    view->setReadOnly(false);
    const MenuTable component = trimmed(34012, *viewer, columnHead);
    const CMenu viewerMenu = CMenu::fromTable(component);
    EXPECT_TRUE(viewerMenu.holdsCommand(34324));
    EXPECT_FALSE(viewerMenu.holdsCommand(57634));
    EXPECT_EQ(component.back(), (MenuTableItem{34209, "Load into SkCatalogix", {}}));
    const MenuTable editorComponent = trimmed(34012, *editor, columnHead);
    const CMenu editorMenu = CMenu::fromTable(editorComponent);
    EXPECT_TRUE(editorMenu.holdsCommand(57634));
    EXPECT_FALSE(editorMenu.holdsCommand(34324));
    EXPECT_FALSE(editorMenu.holdsCommand(34209));
    EXPECT_EQ(editorComponent.back(), (MenuTableItem{34305, "&Properties", {}}));
}

// No separator first, last or beside another, and no empty sub-menu.
std::string bareSpots(const MenuTable& menu, const std::string& path = "") {
    // Returns one note per bare spot and an empty string when there are none. A separator is
    // flagged at either end or right after another separator, so in {a, separator, separator} only
    // index 2 is reported. Each sub-menu is walked with its name added to the path, as in "Sort/".
    std::string spots;
    const auto separator = [](const MenuTableItem& item) { return item.id == 0 && item.text.empty(); };
    for (std::size_t i = 0; i < menu.size(); ++i) {
        const MenuTableItem& item = menu[i];
        if (separator(item) && (i == 0 || i + 1 == menu.size() || separator(menu[i - 1])))
            spots += " separator " + path + std::to_string(i);
        if (item.id == 0 && !item.text.empty()) {
            if (item.items.empty())
                spots += " empty " + path + item.text;
            spots += bareSpots(item.items, path + item.text + "/");
        }
    }
    return spots;
}

TEST_F(GridContextMenu, TrimmingLeavesNoBareSeparatorOrEmptySubMenu) {
    for (const UINT id : {34001u, 34002u, 34003u, 34004u, 34005u, 34006u, 34007u, 34008u, 34009u, 34010u, 34011u,
                          34012u, 34104u, 34105u})
        for (const bool readOnly : {false, true})
            for (const CNOLGridAdapter* adapter : {editor.get(), viewer.get()})
                for (const SCellId& cell : {SCellId(H, 1), SCellId(1, H)}) {
                    // Every menu is trimmed in both view modes, for both adapters and for a row
                    // and a column head. setReadOnly sits in the innermost loop so each trim sees
                    // the mode that the failure message names.
                    view->setReadOnly(readOnly);
                    const MenuTable menu = trimmed(id, *adapter, cell);
                    EXPECT_EQ(bareSpots(menu), "")
                        << id << (readOnly ? " read-only" : "") << (adapter == viewer.get() ? " viewer" : " editor")
                        << (cell.col == H ? " row head" : " column head");
                }
}

// A menu before removal, the ID to remove, the expected result, and the menu expected after.
struct SRemoveCase {
    const char* name;
    MenuTable before;
    UINT id;
    bool removed;
    MenuTable after;
};

TEST(MenuCommandRemoval, TakesStrandedSeparatorsAndEmptiedSubMenusWithIt) {
    const MenuTableItem a{1, "a", {}}, b{2, "b", {}}, c{3, "c", {}};
    const MenuTableItem sub{0, "sub", {{4, "d", {}}}};
    const SRemoveCase cases[] = {
        {"between items", {a, b, c}, 2, true, {a, c}},
        {"separator before goes", {a, kSeparator, b}, 2, true, {a}},
        {"separator after goes when none before", {b, kSeparator, a}, 2, true, {a}},
        {"between separators, the one before goes", {a, kSeparator, b, kSeparator, c}, 2, true, {a, kSeparator, c}},
        {"a real neighbour keeps the separator", {a, kSeparator, b, c}, 2, true, {a, kSeparator, c}},
        {"emptied sub-menu goes with its separator", {a, kSeparator, sub}, 4, true, {a}},
        {"a sub-menu left with items stays",
         {a, {0, "sub", {{4, "d", {}}, {5, "e", {}}}}},
         4,
         true,
         {a, {0, "sub", {{5, "e", {}}}}}},
        {"nowhere", {a, kSeparator, b}, 9, false, {a, kSeparator, b}},
    };
    // Each case builds a fresh menu from its table. Removal reaches into sub-menus, and an emptied
    // sub-menu goes along with its stranded separator. An ID found nowhere returns false and
    // leaves the menu as it was.
    for (const SRemoveCase& c : cases) {
        CMenu menu = CMenu::fromTable(c.before);
        EXPECT_EQ(NOL::GRIDCTRL::removeMenuCommand(menu, c.id), c.removed) << c.name;
        EXPECT_EQ(menu.toTable(), c.after) << c.name;
    }
}

TEST_F(GridContextMenu, TheChosenItemReachesTheMainWindowAsACommand) {
    struct SPosted {
        HWND window;
        UINT message;
        WPARAM wParam;
    };
    std::vector<SPosted> posted;
    // The poster and the main window are swapped for this test and restored before the first
    // ASSERT, since a failing ASSERT returns from the test and would leave them swapped.
    const Mfc::MessagePoster previousPoster =
        Mfc::setMessagePoster([&](HWND window, UINT message, WPARAM wParam, LPARAM) {
            posted.push_back({window, message, wParam});
            return true;
        });
    // A handle value that the test only compares against what the popup and the poster receive.
    HWND frame = reinterpret_cast<HWND>(0x1234);
    const HWND previousMain = Mfc::setMainWindow(frame);
    // A column head of a net: its menu offers "Hide".
    SCellId net;
    editor->headToCellId(net, view->getHeadByUID(f.loaded("A")->getUID())->getID(), false);
    // The script picks 34212, the Hide item, when the popup is tracked.
    ui.script.queue(Mfc::ScriptedAnswer::popup(34212));
    // show returns -1 even though an item was chosen, and the choice travels as a posted message
    // instead.
    EXPECT_EQ(CNOLGridContextMenu(editor.get()).show(net, lt::gui::CPoint(10, 20)), -1);
    Mfc::setMainWindow(previousMain);
    Mfc::setMessagePoster(previousPoster);
    ASSERT_EQ(ui.tables.size(), 1u);
    // One popup was tracked with flags 0 and owned by the main window, and the chosen ID reaches
    // that window as the wParam of a WM_COMMAND.
    EXPECT_EQ(ui.flags[0], 0u);
    EXPECT_EQ(ui.owners[0], frame);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].window, frame);
    EXPECT_EQ(posted[0].message, static_cast<UINT>(WM_COMMAND));
    EXPECT_EQ(posted[0].wParam, static_cast<WPARAM>(34212));
}

} // namespace

} // namespace NOL::TEST::GridContextMenuTest
