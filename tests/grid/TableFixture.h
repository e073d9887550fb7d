#pragma once

// A table over a headless grid: the table widget's operations that its sources call, done the way the widget does
// them (the cell and text operations of NOLTableText.h, the edit arm flag, the editors handed to the engine), with a
// start-edit timer the test fires by hand, and the sources registered and moved as the self-contained table does.
// The mouse hooks log their names and answer as the table does, or what the test sets.

#include "grid/ITableBase.h"
#include "grid/NOLGridAutoFillMarker.h"
#include "grid/NOLTableBaseHandler.h"
#include "grid/NOLTableEditStart.h"
#include "grid/NOLTableStyles.h"
#include "grid/NOLTableText.h"
#include "grid/SelectionProvider.h"
#include "grid/SimpleSelectionSet.h"
#include "grid/TreeVerticalHeader.h"
#include "platform/ngrid/core/GridLines.h"
#include "platform/ngrid/core/HeaderProvider.h"
#include "platform/ngrid/core/HeadlessGrid.h"
#include "platform/ngrid/core/Order.h"
#include "platform/ngrid/core/Renderers.h"
#include "platform/ngrid/core/Sizes.h"
#include "platform/ngrid/core/StandardLayers.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace NOLGridTest {

using NOL::GRIDCTRL::SEditPosition;
using NOL::GRIDCTRL::TMouseResult;

// A one-line editor with no control: its text, selection and caret. Return ends the edit through the engine's sink.
class CTestLineEditor : public NGrid::ICellEditor {
public:
    void showEditor(const lt::gui::CRect&) override { shown = true; }
    void hideEditor() override { shown = false; }
    void setEditorText(const std::string& value) override {
        text = value;
        selectionLength = 0;
        caret = 0;
    }
    std::string editorText() const override { return text; }
    void focusEditor() override {}
    bool hasFocus() const override { return shown; }
    void setKeySink(NGrid::IEditorKeySink* keySink) override { sink = keySink; }

    void selectAll() {
        selectionLength = static_cast<int>(text.size());
        caret = selectionLength;
    }
    void moveCursorToEnd() {
        selectionLength = 0;
        caret = static_cast<int>(text.size());
    }
    void pressReturn() {
        if (sink)
            sink->editorKey(NGrid::NKey::enter, 0);
    }

    std::string text;
    int selectionLength = 0; // selected from the start
    int caret = 0;
    bool shown = false;
    NGrid::IEditorKeySink* sink = nullptr;
};

// Logs the sets of one code it hears, consuming none. Registered last, it is asked first.
class CSetLog : public NGrid::IPropertySource {
public:
    explicit CSetLog(int code) : m_code(code) {}
    bool setProperty(NGrid::KController&, int, const NGrid::TVariant& argument, const NGrid::TVariant& value) override {
        sets.emplace_back(argument, value);
        return false;
    }
    bool provides(NGrid::KController&, int code) override { return code == m_code; }

    std::vector<std::pair<NGrid::TVariant, NGrid::TVariant>> sets;

private:
    int m_code;
};

struct SWrite {
    NGrid::SCellId cell;
    std::string text;

    friend bool operator==(const SWrite&, const SWrite&) = default;
};

class CHeadlessTable : public NOL::GRIDCTRL::ITableBase {
public:
    using THandlerFactory = std::function<std::unique_ptr<NOL::GRIDCTRL::CNOLTableHandler>(ITableBase&)>;

    // With a handler factory: the self-contained table. Without: the bare table base, whose sources are the
    // engine's standard ones and the base handler, clipboard keys off.
    explicit CHeadlessTable(const THandlerFactory& makeHandler = nullptr) {
        NGrid::KController& e = engine();
        e.registerSource(&marker);
        lines.defineBorderStyle(NOL::GRIDCTRL::kDarkBorderHandle, NOL::GRIDCTRL::darkBorderStyle());
        if (makeHandler)
            handler = makeHandler(*this);
        for (NGrid::IPropertySource* source :
             std::initializer_list<NGrid::IPropertySource*>{&layers, &rowOrder, &colOrder, &sizes, &renderers, &tree,
                                                            &lines, &header, &selectionProvider, &baseHandler})
            e.registerSource(source);
        if (handler) {
            e.registerSource(handler.get());
            e.registerSource(&selection);
            e.moveSourceToFront(128, handler.get());
            e.moveSourceToFront(128, &tree);
            e.moveSourceToFront(79, &selectionProvider);
            e.moveSourceToFront(82, &selectionProvider);
            e.moveSourceToFront(140, &renderers);
            e.moveSourceToFront(140, &header);
            e.moveSourceToFront(140, &tree);
            grid.core().setMaxRows(1);
            grid.core().setMaxColumns(1);
            sizes.setRowHeight(NGrid::kHeaderHandle, 20);
            sizes.setColWidth(NGrid::kHeaderHandle, 40);
            sizes.setDefaultRowHeight(20);
            sizes.setDefaultColWidth(40);
            lines.defineBorderStyle(
                2, NGrid::SBorderStyle(NGrid::SBorderLine{NGrid::NCol::lightGray, 1, {1, 0, 0, true}}));
            baseHandler.enableClipboardKeys(true);
            e.moveSourceToFront(128, &marker);
        }
        recalc();
    }

    void recalc() {
        rowOrder.recalcRowOrder();
        colOrder.recalcColOrder();
        grid.core().contentsChanged();
    }
    NGrid::KController& engine() { return grid.engine(); }
    // Runs the start-edit timer as the widget's timer event does.
    bool fireTimer() {
        if (!timer)
            return false;
        engine().setProperty(32, NGrid::TVariant(), false);
        engine().setProperty(135, NGrid::TVariant(), 1u);
        return true;
    }

    // The table's operations.
    bool setCellText(const NGrid::SCellId& cell, const std::string& text) override {
        written.push_back({cell, text});
        return true;
    }
    std::string getCellText(int row, int column) override { return NOL::GRIDCTRL::cellTextAt(engine(), row, column); }
    // The self-contained table consumes right clicks and starts edits with left clicks; the bare base passes
    // everything on. An answer the test sets wins.
    TMouseResult onRightButtonPress(NGrid::KController&, const NGrid::SCellEventId&,
                                    const NGrid::SCellEventData&) override {
        return hook("onRightButtonPress", [&] { return TMouseResult(true, handler != nullptr); });
    }
    TMouseResult onRightButtonRelease(NGrid::KController&, const NGrid::SCellEventId&,
                                      const NGrid::SCellEventData&) override {
        return hook("onRightButtonRelease", [&] { return TMouseResult(true, handler != nullptr); });
    }
    TMouseResult onLeftButtonPress(NGrid::KController&, const NGrid::SCellEventId&,
                                   const NGrid::SCellEventData&) override {
        return hook("onLeftButtonPress", [] { return TMouseResult(true, false); });
    }
    TMouseResult onLeftButtonRelease(NGrid::KController&, const NGrid::SCellEventId& event,
                                     const NGrid::SCellEventData& data) override {
        return hook("onLeftButtonRelease", [&] {
            return handler ? NOL::GRIDCTRL::slowEditStart(*this, event, data) : TMouseResult(true, false);
        });
    }
    TMouseResult onDoubleClick(NGrid::KController&, const NGrid::SCellEventId& event,
                               const NGrid::SCellEventData& data) override {
        return hook("onDoubleClick", [&] {
            return handler ? NOL::GRIDCTRL::immediateEditStart(*this, *handler, event, data)
                           : TMouseResult(true, false);
        });
    }
    bool setEditContext(int handle, int value) override {
        editContexts.emplace_back(handle, value);
        return true;
    }
    NGrid::SCellId getCurrentCell() override { return NOL::GRIDCTRL::currentCellOf(engine()); }
    bool getSelectionBlockText(std::string& text) override {
        return NOL::GRIDCTRL::selectionBlockText(engine(), *this, text);
    }
    bool pasteText(const std::string& text) override { return NOL::GRIDCTRL::pasteText(engine(), *this, text); }
    bool clearSelectedCells() override { return NOL::GRIDCTRL::clearSelectedCells(engine(), *this); }
    bool isEditing() override { return editing; }
    void setEditing(bool on) override { editing = on; }
    bool acceptEdit() override {
        if (!editing)
            return false;
        engine().setProperty(124, NGrid::TVariant(), NGrid::SEditEndInfo{true, false});
        return true;
    }
    void armEditStart() override { engine().setProperty(32, NGrid::TVariant(), true); }
    bool startEditTimer(bool immediate, const SEditPosition& position) override {
        if (!engine().property(32).get<bool>())
            return false;
        engine().setProperty(32, NGrid::TVariant(), false);
        timer = immediate ? 1 : 600;
        editPosition = position;
        return true;
    }
    void stopEditTimer() override { timer.reset(); }
    void setEditPosition(const SEditPosition& position) override { editPosition = position; }
    SEditPosition getEditPosition() override { return editPosition; }
    void getCellEditor(NGrid::TVariant& result, bool combo) override {
        result = NGrid::TCellEditorPtr(combo ? comboEditor : lineEditor);
    }
    void selectAllInLineEdit() override { lineEditor->selectAll(); }
    std::string getLineEditText() override { return lineEditor->text; }
    void setLineEditText(const std::string& text) override { lineEditor->text = text; }
    void moveLineEditCaretToEnd() override { lineEditor->moveCursorToEnd(); }
    void focusViewport(int viewport) override { focused = viewport; }
    // The screen lies 1000 pixels right of and below the grid.
    lt::gui::CPoint mapToScreen(int, const lt::gui::CPoint& point) override {
        return lt::gui::CPoint(point.x() + 1000, point.y() + 1000);
    }
    bool canAutoFill() override {
        hooks.emplace_back("canAutoFill");
        return autoFillAllowed;
    }
    bool onAutoFillDone() override {
        hooks.emplace_back("onAutoFillDone");
        return true;
    }
    std::string incrementName(const std::string& text, int delta) override {
        return NOL::GRIDCTRL::incrementNumberedText(text, delta);
    }
    bool splitNumberedName(const std::string& text, std::string& prefix, std::string& suffix, int& number) override {
        return NOL::GRIDCTRL::splitNumberedText(text, prefix, suffix, number);
    }
    void updateViews() override {
        ++viewUpdates;
        grid.core().updateViews();
    }
    NOL::GRIDCTRL::CNOLGridAutoFillMarker& getAutoFillMarker() override { return marker; }

    // What the table did.
    std::vector<SWrite> written;
    std::vector<std::string> hooks;
    std::map<std::string, TMouseResult> hookAnswers;
    std::vector<std::pair<int, int>> editContexts;
    std::optional<int> timer; // the running start-edit timer's interval
    SEditPosition editPosition;
    bool editing = false;
    bool autoFillAllowed = true;
    int focused = NGrid::kInvalidHandle;
    int viewUpdates = 0;
    std::shared_ptr<CTestLineEditor> lineEditor = std::make_shared<CTestLineEditor>();
    std::shared_ptr<CTestLineEditor> comboEditor = std::make_shared<CTestLineEditor>();

    // The grid outlives its sources, as the widget outlives the sources built after it.
    NGrid::KHeadlessGrid grid{lt::gui::CSize(400, 300)};
    NGrid::KStandardLayers layers;
    NGrid::KRowOrder rowOrder{&grid.engine()};
    NGrid::KColOrder colOrder{&grid.engine()};
    NGrid::KSizes sizes;
    NGrid::KStandardRenderers renderers;
    NOL::NOLNGrid::KTreeVerticalHeader tree{&grid.engine(), nullptr};
    NGrid::KGridLineProvider lines;
    NOL::NOLNGrid::KSelectionProvider selectionProvider;
    NOL::GRIDCTRL::CNOLGridAutoFillMarker marker{*this};
    NOL::GRIDCTRL::CNOLTableBaseHandler baseHandler{*this};
    std::unique_ptr<NOL::GRIDCTRL::CNOLTableHandler> handler;
    NGrid::KHeaderProvider header{NGrid::kHeaderHandle};
    NOL::NOLNGrid::KSimpleSelectionSet selection;

private:
    TMouseResult hook(const std::string& name, const std::function<TMouseResult()>& own) {
        hooks.push_back(name);
        const auto it = hookAnswers.find(name);
        return it != hookAnswers.end() ? it->second : own();
    }
};

// What a default self-contained table answers the engine, with a black body cell at (101, 2): one question a line,
// an empty answer for none. 107 assumes the test set 107 of handle 5 to 42.
struct SQuestion {
    const char* question;
    int code;
    NGrid::TVariant argument;
    NGrid::TVariant answer;
};

inline std::vector<SQuestion> defaultTableQuestions() {
    const auto brush = [](std::uint32_t colour) { return NGrid::TBrush(NGrid::TRgbColor::fromBgr(colour)); };
    using NGrid::SCellId;
    return {
        {"rows, header included", 48, {}, 11u},
        {"columns, header included", 49, {}, 3u},
        {"first row", 40, 1, 100},
        {"first column", 41, 1, 1},
        {"a body cell's text", 94, SCellId(105, 2), std::string("empty")},
        {"a header cell's text", 94, SCellId(-2, 1), std::string("empty")},
        {"header row background", 79, SCellId(-2, 1), brush(0xD0D0D0)},
        {"header column background", 79, SCellId(100, -2), brush(0xFFFFFF)},
        {"body background", 79, SCellId(100, 1), brush(0xFFFFFF)},
        {"text colour", 82, SCellId(100, 1), NGrid::TRgbColor(0, 0, 0)},
        {"selected white cell", 83, SCellId(100, 1), brush(0x8E8E8E)},
        {"selected header grey", 83, SCellId(-2, 1), brush(0x777777)},
        {"selected black cell", 83, SCellId(101, 2), brush(0x7F7F7F)},
        {"picture", 86, SCellId(100, 1), {}},
        {"column child of an invalid parent", 20, NGrid::SChildRef{-1, 0}, {}},
        {"row child of the header", 10, NGrid::SChildRef{-2, 3}, 103},
        {"children of a body row", 9, 100, 0u},
        {"hidden row", 7, 100, false},
        {"hidden invalid row", 7, -1, {}},
        {"edit context of the remembered handle", 107, 5, 42},
        {"edit context of another handle", 107, 6, 0},
        {"a header cell's lines", 80, SCellId(-2, 1), NOL::GRIDCTRL::darkBorderStyle()},
        {"a body cell's lines", 80, SCellId(100, 1), NOL::GRIDCTRL::lightBorderStyle()},
    };
}

// The self-contained table with the default handler, or with a handler of the test's class.
template <class Handler = NOL::GRIDCTRL::CNOLTableHandler>
std::unique_ptr<CHeadlessTable> makeTable() {
    return std::make_unique<CHeadlessTable>(
        [](NOL::GRIDCTRL::ITableBase& table) { return std::make_unique<Handler>(table); });
}

} // namespace NOLGridTest
