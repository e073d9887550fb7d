#pragma once

// The one translator between the grid engine's cells and the view: which head, cell or design object lies at an
// engine cell, and what text a cell shows.
//
// Engine cells are (row handle, column handle): -1 invalid, -2 the header row or header column (both -2: the
// corner), any other handle the ID of a view head. With the view's orientation 1 (instances in columns) the column
// heads are instance heads and the row heads signal heads; with 0 the reverse. The view's own cell operations take
// the instance head ID first, so the adapter swaps row and column by the orientation.
//
// Every lookup tolerates missing heads, cells and objects: the answer is null, 0, false or the null UID.

#include "grid/NOLGridCellInfo.h"
#include "interpreter/NOLInterpreterContext.h"
#include "model/NOLObjectUID.h"
#include "platform/ngrid/core/Types.h"
#include "platform/quarry/QuarryValues.h"
#include "views/NOLGViewCell.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace NOL::NOLVIEWS {
class CNOLGView;
}

namespace NOL::GRIDCTRL {

class CNOLGridIcons;

class CNOLGridAdapter {
public:
    enum enumTableKind { TABLE_MATRIX = 0, TABLE_SYMBOL_ATTRIBUTES = 1, TABLE_NET_ATTRIBUTES = 2 };

    using HeadIds = std::vector<int>;
    using UIDList = std::vector<NOLDATALAYER::CNOLObjectUID>;
    using UIDSet = std::set<NOLDATALAYER::CNOLObjectUID>;

    // The icons are not owned and may be null (a printing adapter gets its table later).
    CNOLGridAdapter(NOLVIEWS::CNOLGView* view, CNOLGridIcons* icons, int tableKind, bool viewer);
    ~CNOLGridAdapter();
    CNOLGridAdapter(const CNOLGridAdapter&) = delete;
    CNOLGridAdapter& operator=(const CNOLGridAdapter&) = delete;

    NOLVIEWS::CNOLGView* getView() const { return m_view; }
    bool isViewer() const { return m_viewer; }
    int getTableKind() const { return m_tableKind; }
    CNOLGridIcons* getGridIcons() const { return m_icons; }
    void setGridIcons(CNOLGridIcons* icons) { m_icons = icons; }
    // Instance heads are the columns.
    bool isInstancesView() const;

    // Cells and heads.
    // Row handle to the row head ID, column handle to the column head ID; a -2 part stays as the output had it,
    // an invalid cell leaves the output unchanged.
    void toViewCellID(NOLVIEWS::CNOLGViewCellID& out, const NGrid::SCellId& cell) const;
    // True for a valid cell; false when both handles are invalid; otherwise the invalid handle becomes -2.
    bool completeCellId(NGrid::SCellId& cell) const;
    // The head of a header cell (the row handle unless it is -2, so the corner gives -2); 0 otherwise.
    int getHeadIdAt(const NGrid::SCellId& cell) const;
    const NOLVIEWS::CNOLGViewCell* getHead(int headId) const;
    int getParentId(int headId) const;
    // False for an empty list; out is the first head's parent; true when every head has that parent.
    bool getCommonParent(const HeadIds& heads, int& out) const;
    // The head or one of its ancestors is in the list.
    bool isInsideAny(const HeadIds& heads, int headId) const;
    const NOLVIEWS::CNOLGViewCell* getInstanceHeadAt(const NGrid::SCellId& cell) const;
    const NOLVIEWS::CNOLGViewCell* getSignalHeadAt(const NGrid::SCellId& cell) const;
    // A head for a header cell; for a matrix cell this adapter's cell buffer, valid until its next lookup. Null for
    // an invalid cell, the corner, a missing head, or when the data-busy lock is refused.
    const NOLVIEWS::CNOLGViewCell* getCellAt(const NGrid::SCellId& cell);
    void sortCell(NOLVIEWS::CNOLGViewCell& item, const NGrid::SCellId& cell) const;
    bool isConnectPinCell(const NGrid::SCellId& cell);
    // False only for a valid cell whose view cell or head exists with cell kind 1 or 2.
    bool isReadOnlyCell(const NGrid::SCellId& cell);
    bool getCellText(const NGrid::SCellId& cell, std::string& out) const;
    // (-2, head) when the instance flag matches the orientation (instances in columns), else (head, -2).
    void headToCellId(NGrid::SCellId& out, int headId, bool instance) const;

    // Design objects behind heads.
    void getHeadUID(NOLDATALAYER::CNOLObjectUID& out, int headId) const;
    void getHeadObjectUID(NOLDATALAYER::CNOLObjectUID& out, int headId) const;
    void getHeaderUIDAt(NOLDATALAYER::CNOLObjectUID& out, const NGrid::SCellId& cell) const;
    void getSignalUIDAt(NOLDATALAYER::CNOLObjectUID& out, const NGrid::SCellId& cell) const;
    bool getCellUIDs(const NGrid::SCellId& cell, NOLDATALAYER::CNOLObjectUID& instance,
                     NOLDATALAYER::CNOLObjectUID& signal) const;
    void getBlockUID(NOLDATALAYER::CNOLObjectUID& out, int headId) const;
    // The UID itself for a block; else the first block among its object's parents.
    void getEnclosingBlockUID(NOLDATALAYER::CNOLObjectUID& out, const NOLDATALAYER::CNOLObjectUID& uid) const;
    void getGroupUID(NOLDATALAYER::CNOLObjectUID& out, int headId) const;
    void getCommonBlockUID(NOLDATALAYER::CNOLObjectUID& out, const HeadIds& heads) const;
    int getBlockHeadId(int headId) const;
    void getParentUID(NOLDATALAYER::CNOLObjectUID& out, const NOLDATALAYER::CNOLObjectUID& uid) const;
    void getParentHeadUID(NOLDATALAYER::CNOLObjectUID& out, const NOLDATALAYER::CNOLObjectUID& uid) const;
    void getHeadUIDs(UIDList& out, const HeadIds& heads) const;
    void getUniqueHeadUIDs(UIDList& out, const HeadIds& heads) const;
    void getHeadUIDSet(UIDSet& out, const HeadIds& heads) const;
    // True when the view's top block exists; out (may be null) receives it only then.
    bool getTopBlockUID(NOLDATALAYER::CNOLObjectUID* out) const;
    bool objectExists(const NOLDATALAYER::CNOLObjectUID& uid) const;
    // The database index of an object backed by a record; an empty index otherwise.
    void getSourceIndex(Quarry::Index& out, const NOLDATALAYER::CNOLObjectUID& uid) const;
    int getHeadGraphType(int headId) const;
    // The first block of the definition of a functional block or a component; null otherwise.
    void getDefinitionBlockUID(NOLDATALAYER::CNOLObjectUID& out, const NOLDATALAYER::CNOLObjectUID& uid) const;
    // The head's block (itself when it shows a block), then its children's, depth first. A head whose object is
    // gone adds nothing and its children are not visited.
    void collectBlockUIDs(UIDSet& out, const NOLVIEWS::CNOLGViewCell* head) const;

    // The cell cache: the same cell again gives the cache unchanged; a new cell refills it. Null for an invalid
    // cell.
    CNOLGridCellInfo* getCellInfo(const NGrid::SCellId& cell);

    // The plain, indexed and bus names of a text in order, joined by single blanks; directions and numbers are
    // dropped, and a text the name interpreter does not read gives what was read before it stopped.
    static std::string extractPinNames(const std::string& text);

    // A cell's text in the form the flags ask for. The text is cut into items at blanks, except the blanks of
    // " : " (the view writes a pin as name, " : ", direction, "#" and number), so that each pin is one item:
    //   "1 : IN#5 2 : OUT#6" has the items "1 : IN#5" and "2 : OUT#6".
    // An item that is exactly "+" makes the whole result "+". A pin item is rebuilt as the name (show name), then
    // " : " (spaced colon) or ":", then the direction (show direction), then " #" and the number (show pin number):
    //   (1, 0, 0, 0): "1: 2:"   (1, 1, 0, 0): "1:IN 2:OUT"   (1, 1, 1, 1): "1 : IN #5 2 : OUT #6"
    // A pin item without "#" ("1 : IN") has an empty number part and no " #" is written, so the name-only form of
    // "1 : IN" is "1:" as for "1 : IN#5". Every other item stays as it is; items are joined by single blanks.
    static std::string formatCellValue(const std::string& text, bool showName, bool showDirection, bool showPinNumber,
                                       bool spacedColon);

private:
    const NOLVIEWS::CNOLGViewCell* headOf(int handle) const;
    // The instance and signal head IDs of a matrix cell by the orientation.
    int instanceHandle(const NGrid::SCellId& cell) const;
    int signalHandle(const NGrid::SCellId& cell) const;
    const NOLDATALAYER::CNOLDsgnObj* objectOf(const NOLDATALAYER::CNOLObjectUID& uid) const;
    // The kind of the view cell or head at the cell; false when there is none.
    bool cellKindAt(const NGrid::SCellId& cell, int& kind);

    std::unique_ptr<CNOLGridCellInfo> m_cache;
    CNOLGridIcons* m_icons;
    int m_tableKind;
    bool m_viewer;
    NOLVIEWS::CNOLGView* m_view;
    // This adapter's matrix-cell buffer.
    std::unique_ptr<NOLVIEWS::CNOLGViewCell> m_buffer;
};

// Collects the names of a parsed text: plain, indexed and bus names are appended with a blank between items;
// directions, numbers and separators pass; assignments and bare ranges end the parse.
class CNOLExtractPinNamesCtx : public NOLINTERPRETER::CNOLInterpreterContext {
public:
    const std::string& getNames() const { return m_names; }

    using CNOLInterpreterContext::acceptParserObject;
    bool acceptParserObject(const NOLINTERPRETER::CNOLParser_Direction& direction) override;
    bool acceptParserObject(const NOLINTERPRETER::CNOLParser_Name& name) override;
    bool acceptParserObject(const NOLINTERPRETER::CNOLParser_NameWithBrackets& name) override;
    bool acceptParserObject(const NOLINTERPRETER::CNOLParser_Bus& bus) override;
    bool acceptParserObject(const NOLINTERPRETER::CNOLParser_Assign& assign) override;
    bool acceptParserObject(const NOLINTERPRETER::CNOLParser_AdditionAssign& assign) override;
    bool acceptParserObject(const NOLINTERPRETER::CNOLParser_SubtractAssign& assign) override;
    bool acceptParserObject(const NOLINTERPRETER::CNOLParser_Marker& marker) override;
    bool acceptParserObject(const NOLINTERPRETER::CNOLParser_Number& number) override;
    bool acceptParserObject(const NOLINTERPRETER::CNOLParser_Range& range) override;

private:
    void append(const std::string& item);
    std::string m_names;
};

} // namespace NOL::GRIDCTRL
