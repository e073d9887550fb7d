/*
 * Maps the grid engine's cell handles onto the connectivity view. A cell is a column and row
 * handle pair, where kHeaderHandle marks the header line and the other handle is a head ID. The
 * view's orientation decides whether the column or the row carries the instance. Matrix lookups
 * fill a buffer owned by the adapter, and getCellInfo fills a single cache entry, so both results
 * hold only until the next call. Every cell lookup is bracketed by a data-busy request that is
 * released before returning. Parent walks stop after kMaxParentDepth steps, and pin text is cut
 * into items and rebuilt or parsed for names.
 */
#include "grid/NOLGridAdapter.h"

#include "datastore/NOLData.h"
#include "interpreter/NOLInterpreter.h"
#include "model/NOLDsgnBlock.h"
#include "model/NOLDsgnComp.h"
#include "model/NOLDsgnFub.h"
#include "model/NOLDsgnGroup.h"
#include "model/NOLDsgnSrcObj.h"
#include "model/NOLDsgnSymbol.h"
#include "model/NOLQueryVisitors.h"
#include "model/NOLTypePredicates.h"
#include "views/NOLGView.h"

#include <algorithm>
#include <sstream>

namespace NOL::GRIDCTRL {

using NGrid::kHeaderHandle;
using NGrid::SCellId;
using NOLDATALAYER::CNOLDsgnBlock;
using NOLDATALAYER::CNOLDsgnObj;
using NOLDATALAYER::CNOLObjectUID;
using NOLDATALAYER::nullObjectUID;
using NOLVIEWS::CNOLGView;
using NOLVIEWS::CNOLGViewCell;
using NOLVIEWS::SNOLGGraphCell;

namespace {

// The data-busy reason of a cell lookup.
constexpr int kCellLookupReason = 54;
// Parent chains longer than this are taken as loops.
constexpr int kMaxParentDepth = 1024;

// A matrix cell is a valid cell that is not a header cell; only such cells are routed by
// orientation into instance and signal handles below.
bool isMatrix(const SCellId& cell) {
    return cell.isValid() && !cell.isHeader();
}

} // namespace

// The cell-info cache is given this adapter, and the lookup buffer starts over the view with a
// null UID.
CNOLGridAdapter::CNOLGridAdapter(CNOLGView* view, CNOLGridIcons* icons, int tableKind, bool viewer)
    : m_cache(std::make_unique<CNOLGridCellInfo>(this)), m_icons(icons), m_tableKind(tableKind), m_viewer(viewer),
      m_view(view), m_buffer(std::make_unique<CNOLGViewCell>(view, nullObjectUID, false)) {}

CNOLGridAdapter::~CNOLGridAdapter() = default;

bool CNOLGridAdapter::isInstancesView() const {
    return m_view && m_view->getCurrView() == CNOLGView::INSTANCES_IN_COLUMNS;
}

// A handle equal to kHeaderHandle keeps out's current column or row, so a header cell replaces
// only its other coordinate. For out (5,7) and a cell with col kHeaderHandle and row 9, the result
// is (5,9). An invalid cell leaves out as it is.
void CNOLGridAdapter::toViewCellID(NOLVIEWS::CNOLGViewCellID& out, const SCellId& cell) const {
    if (!cell.isValid())
        return;
    const int column = cell.col != kHeaderHandle ? cell.col : out.getColumn();
    const int row = cell.row != kHeaderHandle ? cell.row : out.getRow();
    out = NOLVIEWS::CNOLGViewCellID(column, row);
}

// Valid cells pass unchanged. Otherwise, when both handles are invalid the call fails. An invalid
// row becomes the header row; in any other case the column becomes the header column.
bool CNOLGridAdapter::completeCellId(SCellId& cell) const {
    if (cell.isValid())
        return true;
    if (cell.row == NGrid::kInvalidHandle && cell.col == NGrid::kInvalidHandle)
        return false;
    if (cell.row == NGrid::kInvalidHandle)
        cell.row = kHeaderHandle;
    else
        cell.col = kHeaderHandle;
    return true;
}

// For a header cell the head ID is its real handle: the row when the row is not the header line,
// else the column. Any other cell gives 0.
int CNOLGridAdapter::getHeadIdAt(const SCellId& cell) const {
    if (!cell.isValid() || !cell.isHeader())
        return 0;
    return cell.row != kHeaderHandle ? cell.row : cell.col;
}

// Head ID 0 stands for no head and never reaches the view.
const CNOLGViewCell* CNOLGridAdapter::getHead(int headId) const {
    return m_view && headId != 0 ? m_view->getHeadId(headId) : nullptr;
}

const CNOLGViewCell* CNOLGridAdapter::headOf(int handle) const {
    return getHead(handle);
}

int CNOLGridAdapter::getParentId(int headId) const {
    const CNOLGViewCell* head = getHead(headId);
    const CNOLGViewCell* parent = head ? head->getParent() : nullptr;
    return parent ? parent->getID() : 0;
}

// True only when every head has the same parent ID as the first. Out keeps that first parent ID
// even when the answer is false. Top-level heads all have parent 0, so a list of them shares
// parent 0.
bool CNOLGridAdapter::getCommonParent(const HeadIds& heads, int& out) const {
    if (heads.empty())
        return false;
    out = getParentId(heads.front());
    return std::all_of(heads.begin(), heads.end(), [&](int id) { return getParentId(id) == out; });
}

// Compares headId and each of its ancestors with the list. An ID the view cannot resolve is only
// matched directly.
bool CNOLGridAdapter::isInsideAny(const HeadIds& heads, int headId) const {
    const CNOLGViewCell* head = getHead(headId);
    if (!head)
        return std::find(heads.begin(), heads.end(), headId) != heads.end();
    for (int depth = 0; head && depth < kMaxParentDepth; head = head->getParent(), ++depth) {
        if (std::find(heads.begin(), heads.end(), head->getID()) != heads.end())
            return true;
    }
    return false;
}

// In the instances-in-columns view the column handle is the instance; in any other view it is the
// row handle.
int CNOLGridAdapter::instanceHandle(const SCellId& cell) const {
    return isInstancesView() ? cell.col : cell.row;
}

int CNOLGridAdapter::signalHandle(const SCellId& cell) const {
    return isInstancesView() ? cell.row : cell.col;
}

// A header cell gives the head of its one real handle, whether that head is an instance or a
// signal. Only matrix cells go through the orientation.
const CNOLGViewCell* CNOLGridAdapter::getInstanceHeadAt(const SCellId& cell) const {
    if (!cell.isValid() || cell.isCorner())
        return nullptr;
    if (cell.row == kHeaderHandle)
        return headOf(cell.col);
    if (cell.col == kHeaderHandle)
        return headOf(cell.row);
    return headOf(instanceHandle(cell));
}

const CNOLGViewCell* CNOLGridAdapter::getSignalHeadAt(const SCellId& cell) const {
    return isMatrix(cell) ? headOf(signalHandle(cell)) : nullptr;
}

// The reset comes before the checks, so a failed or refused lookup also leaves the buffer empty.
// Header cells return the view's own head cells, while matrix cells return the buffer. The busy
// request is released on the one path that obtained it.
const CNOLGViewCell* CNOLGridAdapter::getCellAt(const SCellId& cell) {
    if (!m_view)
        return nullptr;
    // The buffer starts each lookup empty over this adapter's view.
    *m_buffer = CNOLGViewCell(m_view, nullObjectUID, false);
    if (!cell.isValid() || cell.isCorner())
        return nullptr;
    const NOLDATALAYER::CNOLData* data = m_view->getDataProvider();
    if (!data || !data->dataBusyRequest(kCellLookupReason))
        return nullptr;
    const CNOLGViewCell* found = nullptr;
    if (cell.row == kHeaderHandle) {
        found = m_view->getHeadColId(cell.col, false);
    } else if (cell.col == kHeaderHandle) {
        found = m_view->getHeadRowId(cell.row, false);
    } else {
        m_view->getCellAt(instanceHandle(cell), signalHandle(cell), *m_buffer);
        found = m_buffer.get();
    }
    data->dataBusyRelease();
    return found;
}

// Only matrix cells are sorted; header, corner and invalid cells are ignored, as is a missing
// view.
void CNOLGridAdapter::sortCell(CNOLGViewCell& item, const SCellId& cell) const {
    if (m_view && isMatrix(cell))
        m_view->sortCell(instanceHandle(cell), signalHandle(cell), item);
}

bool CNOLGridAdapter::cellKindAt(const SCellId& cell, int& kind) {
    const CNOLGViewCell* found = getCellAt(cell);
    if (!found)
        return false;
    SNOLGGraphCell graph;
    found->getGraphAttr(graph);
    kind = graph.m_cellKind;
    return true;
}

bool CNOLGridAdapter::isConnectPinCell(const SCellId& cell) {
    int kind = 0;
    return isMatrix(cell) && cellKindAt(cell, kind) && kind == SNOLGGraphCell::CELL_PIN_CONNECTION;
}

// Anything whose kind cannot be read counts as read-only, including invalid cells and lookups
// refused by a busy data provider. Otherwise only attribute and connection cells are editable.
bool CNOLGridAdapter::isReadOnlyCell(const SCellId& cell) {
    int kind = 0;
    if (!cell.isValid() || !cellKindAt(cell, kind))
        return true;
    return kind != SNOLGGraphCell::CELL_ATTRIBUTE && kind != SNOLGGraphCell::CELL_CONNECTION;
}

// A header cell's text is its head's name, and it fails when the head does not resolve. A matrix
// cell always succeeds with the view's value text.
bool CNOLGridAdapter::getCellText(const SCellId& cell, std::string& out) const {
    if (!m_view || !cell.isValid() || cell.isCorner())
        return false;
    if (cell.isHeader()) {
        const CNOLGViewCell* head = headOf(cell.row == kHeaderHandle ? cell.col : cell.row);
        if (!head)
            return false;
        head->getName(out);
        return true;
    }
    m_view->getValueCellAt(instanceHandle(cell), signalHandle(cell), out);
    return true;
}

// When the head's kind matches the orientation, the head ID goes into the constructor's second
// slot and kHeaderHandle into its first; otherwise the slots swap. A match is an instance head in
// the instances view, or a signal head in the other view.
void CNOLGridAdapter::headToCellId(SCellId& out, int headId, bool instance) const {
    out = instance == isInstancesView() ? SCellId(kHeaderHandle, headId) : SCellId(headId, kHeaderHandle);
}

void CNOLGridAdapter::getHeadUID(CNOLObjectUID& out, int headId) const {
    const CNOLGViewCell* head = getHead(headId);
    out = head ? head->getDsgnObjUID() : nullObjectUID;
}

void CNOLGridAdapter::getHeadObjectUID(CNOLObjectUID& out, int headId) const {
    getHeadUID(out, headId);
}

// When both handles are real IDs the column wins, but such cells are rejected above as non-header
// cells.
void CNOLGridAdapter::getHeaderUIDAt(CNOLObjectUID& out, const SCellId& cell) const {
    out = nullObjectUID;
    if (!cell.isValid() || !cell.isHeader())
        return;
    getHeadUID(out, cell.col != kHeaderHandle ? cell.col : cell.row);
}

void CNOLGridAdapter::getSignalUIDAt(CNOLObjectUID& out, const SCellId& cell) const {
    out = nullObjectUID;
    if (isMatrix(cell))
        getHeadUID(out, signalHandle(cell));
}

// Fills whichever UIDs the real handles provide, so a header cell leaves one of them null. The
// result is true for any valid non-corner cell, even when no head resolves.
bool CNOLGridAdapter::getCellUIDs(const SCellId& cell, CNOLObjectUID& instance, CNOLObjectUID& signal) const {
    instance = nullObjectUID;
    signal = nullObjectUID;
    if (!cell.isValid() || cell.isCorner())
        return false;
    // The column holds instances in orientation 1; a header cell has only one of its two handles.
    const bool columnIsInstance = isInstancesView();
    if (cell.col != kHeaderHandle)
        getHeadUID(columnIsInstance ? instance : signal, cell.col);
    if (cell.row != kHeaderHandle)
        getHeadUID(columnIsInstance ? signal : instance, cell.row);
    return true;
}

const CNOLDsgnObj* CNOLGridAdapter::objectOf(const CNOLObjectUID& uid) const {
    if (!m_view || uid.isNull())
        return nullptr;
    const NOLDATALAYER::CNOLData* data = m_view->getDataProvider();
    return data ? data->getObject(uid) : nullptr;
}

// A head's block is the enclosing block of its design object; a head without an object gives null.
void CNOLGridAdapter::getBlockUID(CNOLObjectUID& out, int headId) const {
    out = nullObjectUID;
    CNOLObjectUID object;
    getHeadUID(object, headId);
    if (!object.isNull())
        getEnclosingBlockUID(out, object);
}

// A block UID is its own block. Otherwise the walk climbs the object's parents until one is a
// block, for at most kMaxParentDepth steps. An unresolved object or a chain with no block leaves
// the result null.
void CNOLGridAdapter::getEnclosingBlockUID(CNOLObjectUID& out, const CNOLObjectUID& uid) const {
    out = nullObjectUID;
    if (CNOLDsgnBlock::isType.isUIDOfType(uid)) {
        out = uid;
        return;
    }
    const CNOLDsgnObj* object = objectOf(uid);
    for (int depth = 0; object && depth < kMaxParentDepth; ++depth) {
        object = object->getParent();
        if (object && CNOLDsgnBlock::isType.isUIDOfType(object->getUID())) {
            out = object->getUID();
            return;
        }
    }
}

// The result is the head's parent UID only when that parent is a group. A top-level head asks for
// head 0, resolves to nothing and gives null.
void CNOLGridAdapter::getGroupUID(CNOLObjectUID& out, int headId) const {
    out = nullObjectUID;
    CNOLObjectUID parent;
    getHeadUID(parent, getParentId(headId));
    if (NOLDATALAYER::CNOLDsgnGroup::isType.isUIDOfType(parent))
        out = parent;
}

// Every head must map to the same block as the first. Blocks B, B, B give B, and B, null give
// null. Heads without a block map to null, so a list of only such heads also gives null.
void CNOLGridAdapter::getCommonBlockUID(CNOLObjectUID& out, const HeadIds& heads) const {
    out = nullObjectUID;
    if (heads.empty())
        return;
    CNOLObjectUID first;
    getBlockUID(first, heads.front());
    for (std::size_t i = 1; i < heads.size(); ++i) {
        CNOLObjectUID block;
        getBlockUID(block, heads[i]);
        if (block != first)
            return;
    }
    out = first;
}

// The head itself is checked first, then its ancestors; the first head whose object is a block
// wins, and 0 means none within the depth limit.
int CNOLGridAdapter::getBlockHeadId(int headId) const {
    const CNOLGViewCell* head = getHead(headId);
    for (int depth = 0; head && depth < kMaxParentDepth; head = head->getParent(), ++depth) {
        if (CNOLDsgnBlock::isType.isUIDOfType(head->getDsgnObjUID()))
            return head->getID();
    }
    return 0;
}

// Prefers the parent head shown in the view. It falls back to the enclosing design block when the
// UID has no head or its head is top-level.
void CNOLGridAdapter::getParentUID(CNOLObjectUID& out, const CNOLObjectUID& uid) const {
    getParentHeadUID(out, uid);
    if (out.isNull())
        getEnclosingBlockUID(out, uid);
}

void CNOLGridAdapter::getParentHeadUID(CNOLObjectUID& out, const CNOLObjectUID& uid) const {
    out = nullObjectUID;
    const CNOLGViewCell* head = m_view ? m_view->getHeadByUID(uid) : nullptr;
    if (head && head->getParent())
        out = head->getParent()->getDsgnObjUID();
}

void CNOLGridAdapter::getHeadUIDs(UIDList& out, const HeadIds& heads) const {
    out.clear();
    for (int id : heads) {
        if (const CNOLGViewCell* head = getHead(id))
            out.push_back(head->getDsgnObjUID());
    }
}

// Keeps the first occurrence of each UID in list order and drops later duplicates; unresolved IDs
// are skipped.
void CNOLGridAdapter::getUniqueHeadUIDs(UIDList& out, const HeadIds& heads) const {
    out.clear();
    UIDSet seen;
    for (int id : heads) {
        const CNOLGViewCell* head = getHead(id);
        if (head && seen.insert(head->getDsgnObjUID()).second)
            out.push_back(head->getDsgnObjUID());
    }
}

void CNOLGridAdapter::getHeadUIDSet(UIDSet& out, const HeadIds& heads) const {
    out.clear();
    for (int id : heads) {
        if (const CNOLGViewCell* head = getHead(id))
            out.insert(head->getDsgnObjUID());
    }
}

// Out may be null to test only for a top block. The view's top block must resolve to a live
// object, or nothing is written.
bool CNOLGridAdapter::getTopBlockUID(CNOLObjectUID* out) const {
    if (!m_view)
        return false;
    const CNOLObjectUID top = m_view->getTopBlockUID();
    if (!objectOf(top))
        return false;
    if (out)
        *out = top;
    return true;
}

bool CNOLGridAdapter::objectExists(const CNOLObjectUID& uid) const {
    return objectOf(uid) != nullptr;
}

// Without a resolvable source object the index stays default-constructed.
void CNOLGridAdapter::getSourceIndex(Quarry::Index& out, const CNOLObjectUID& uid) const {
    out = Quarry::Index();
    const CNOLDsgnObj* object = objectOf(uid);
    if (!object)
        return;
    const NOLDATALAYER::CNOLIsSourceObject source(object);
    if (source && source.getObject())
        out = source.getObject()->getUIDSrc();
}

// An unknown head gives icon type 0.
int CNOLGridAdapter::getHeadGraphType(int headId) const {
    const CNOLGViewCell* head = getHead(headId);
    if (!head)
        return 0;
    SNOLGGraphCell graph;
    head->getGraphAttr(graph);
    return graph.m_iconType;
}

// Only a Fub or a Comp instance has a definition here. The result is the first block connected to
// that definition, or null when there is none.
void CNOLGridAdapter::getDefinitionBlockUID(CNOLObjectUID& out, const CNOLObjectUID& uid) const {
    out = nullObjectUID;
    const CNOLDsgnObj* object = objectOf(uid);
    if (!object)
        return;
    const NOLDATALAYER::CNOLDsgnSymbol* instance = NOLDATALAYER::CNOLDsgnFub::isType.cast(object);
    if (!instance)
        instance = NOLDATALAYER::CNOLDsgnComp::isType.cast(object);
    if (!instance)
        return;
    NOLDATALAYER::CNOLDsgnSymbol* definition = nullptr;
    instance->getDefinition(definition);
    if (!definition)
        return;
    NOLDATALAYER::CNOLDsgnObjIters blocks;
    definition->getConnect(blocks, CNOLDsgnBlock::isType);
    if (blocks.current != blocks.last)
        out = (*blocks.current)->getUID();
}

// Recurses over the head's children. Each head adds itself if it is a block, or else the first
// block the visitor found. A head whose object does not resolve returns before the loop, so its
// whole subtree adds nothing.
void CNOLGridAdapter::collectBlockUIDs(UIDSet& out, const CNOLGViewCell* head) const {
    if (!head)
        return;
    const CNOLDsgnObj* object = objectOf(head->getDsgnObjUID());
    if (!object)
        return;
    if (CNOLDsgnBlock::isType.isUIDOfType(object->getUID())) {
        out.insert(object->getUID());
    } else {
        NOLDATALAYER::CNOLBlockForObject blocks;
        object->acceptVoyager(&blocks);
        if (!blocks.getBlocks().empty())
            out.insert((*blocks.getBlocks().begin())->getUID());
    }
    for (unsigned i = 0; i < head->getNumChilds(); ++i)
        collectBlockUIDs(out, head->getChild(i));
}

// The cache holds a single entry, and asking again for the same cell returns it untouched. The
// cell is stored before the lookup, so a failed lookup is cached too. In that case the graph,
// editor, lock and status fields keep the previous cell's values, while text and name are cleared.
CNOLGridCellInfo* CNOLGridAdapter::getCellInfo(const SCellId& cell) {
    if (!cell.isValid())
        return nullptr;
    CNOLGridCellInfo& cache = *m_cache;
    if (cell == cache.m_cell)
        return &cache;
    cache.m_inHeaderColumn = cell.col == kHeaderHandle;
    cache.m_inHeaderRow = cell.row == kHeaderHandle;
    cache.m_text.clear();
    cache.m_pureName.clear();
    cache.m_cell = cell;
    const auto take = [&cache, &cell](const CNOLGViewCell& found) {
        found.getGraphAttr(cache.m_graph);
        cache.m_editor = found.getEditor() == NOLVIEWS::CNOLViewItem::EDITOR_DRAWN;
        cache.m_lockState = static_cast<int>(found.isLocked());
        cache.m_specialStatus = found.getSpecialStatus();
        if (cell.isHeader())
            found.getName(cache.m_text);
        else
            found.getCurrValue(cache.m_text);
        cache.m_pureName = found.getPureName();
    };
    // Painting asks for every shown cell: one the view's cell cache holds is read in place, not copied with all
    // its choices.
    const NOLDATALAYER::CNOLData* data = m_view && isMatrix(cell) ? m_view->getDataProvider() : nullptr;
    // A refused busy request falls through to getCellAt, which asks for its own request.
    if (data && data->dataBusyRequest(kCellLookupReason)) {
        const CNOLGViewCell* cached = m_view->getCachedCellAt(instanceHandle(cell), signalHandle(cell));
        if (cached)
            take(*cached);
        // The request is released before the cache hit returns, so take runs while it is held.
        data->dataBusyRelease();
        if (cached)
            return &cache;
    }
    // Header cells, cache misses and refused requests read the cell through the lookup buffer.
    if (const CNOLGViewCell* found = getCellAt(cell))
        take(*found);
    return &cache;
}

// Parses the text with a collecting context and returns the names it gathered.
std::string CNOLGridAdapter::extractPinNames(const std::string& text) {
    NOLINTERPRETER::CNOLInterpreter interpreter;
    CNOLExtractPinNamesCtx context;
    interpreter.setContext(&context);
    interpreter.parse(text);
    return context.getNames();
}

namespace {

// Cuts at blanks, keeping " : " inside its item.
std::vector<std::string> cutItems(const std::string& text) {
    // Blanks split items, except inside a " : " that follows text. "clk : in#2 rst" gives "clk :
    // in#2" and "rst". A leading " : " is split at its blanks, so " : x" gives ":" and "x".
    static const std::string spacedColon = " : ";
    std::vector<std::string> items;
    std::string item;
    for (std::size_t i = 0; i < text.size();) {
        if (text.compare(i, spacedColon.size(), spacedColon) == 0 && !item.empty()) {
            item += spacedColon;
            i += spacedColon.size();
            continue;
        }
        if (text[i] == ' ') {
            if (!item.empty())
                items.push_back(std::move(item));
            item.clear();
        } else {
            item += text[i];
        }
        ++i;
    }
    if (!item.empty())
        items.push_back(std::move(item));
    return items;
}

// An item without " : " passes unchanged. The direction runs from after " : " to the first '#'.
// With all parts shown and a spaced colon, "clk : in#2" becomes "clk : in #2". The colon is kept
// even when name and direction are both hidden, giving ":".
std::string rebuildItem(const std::string& item, bool showName, bool showDirection, bool showPinNumber,
                        bool spacedColon) {
    const std::size_t colon = item.find(" : ");
    if (colon == std::string::npos)
        return item;
    const std::size_t hash = item.find('#', colon + 3);
    const std::string name = item.substr(0, colon);
    const std::string direction =
        item.substr(colon + 3, hash == std::string::npos ? std::string::npos : hash - colon - 3);
    std::string out;
    if (showName)
        out += name;
    out += spacedColon ? " : " : ":";
    if (showDirection)
        out += direction;
    if (showPinNumber && hash != std::string::npos)
        out += " #" + item.substr(hash + 1);
    return out;
}

} // namespace

std::string CNOLGridAdapter::formatCellValue(const std::string& text, bool showName, bool showDirection,
                                             bool showPinNumber, bool spacedColon) {
    if (text.empty())
        return text;
    const std::vector<std::string> items = cutItems(text);
    // Any item that is exactly "+" turns the whole value into "+".
    if (std::find(items.begin(), items.end(), "+") != items.end())
        return "+";
    std::string out;
    for (const std::string& item : items) {
        // Items are rejoined with single blanks, so runs of blanks in the input collapse to one.
        if (!out.empty())
            out += ' ';
        out += rebuildItem(item, showName, showDirection, showPinNumber, spacedColon);
    }
    return out;
}

// ---- pin-name context ----------------------------------------------------------------------------------------

void CNOLExtractPinNamesCtx::append(const std::string& item) {
    // Names are joined with single blanks and no leading blank.
    if (!m_names.empty())
        m_names += ' ';
    m_names += item;
}

// Directions add nothing and answer true.
bool CNOLExtractPinNamesCtx::acceptParserObject(const NOLINTERPRETER::CNOLParser_Direction&) {
    return true;
}

bool CNOLExtractPinNamesCtx::acceptParserObject(const NOLINTERPRETER::CNOLParser_Name& name) {
    append(name.getName());
    return true;
}

bool CNOLExtractPinNamesCtx::acceptParserObject(const NOLINTERPRETER::CNOLParser_NameWithBrackets& name) {
    // Written as name, open bracket, number and close bracket, with no blanks between them.
    append(name.getName() + name.getOpenBracket() + std::to_string(name.getNumber()) + name.getCloseBracket());
    return true;
}

bool CNOLExtractPinNamesCtx::acceptParserObject(const NOLINTERPRETER::CNOLParser_Bus& bus) {
    // A reversed bus swaps its ends before printing: a bus from 0 to 7 prints 0:7 between its
    // brackets, and reversed it prints 7:0.
    const int first = bus.isReversed() ? bus.getTo() : bus.getFrom();
    const int second = bus.isReversed() ? bus.getFrom() : bus.getTo();
    append(bus.getName() + bus.getOpenBracket() + std::to_string(first) + ":" + std::to_string(second) +
           bus.getCloseBracket());
    return true;
}

// Assignments and ranges answer false, while every other parser object answers true.
bool CNOLExtractPinNamesCtx::acceptParserObject(const NOLINTERPRETER::CNOLParser_Assign&) {
    return false;
}

bool CNOLExtractPinNamesCtx::acceptParserObject(const NOLINTERPRETER::CNOLParser_AdditionAssign&) {
    return false;
}

bool CNOLExtractPinNamesCtx::acceptParserObject(const NOLINTERPRETER::CNOLParser_SubtractAssign&) {
    return false;
}

bool CNOLExtractPinNamesCtx::acceptParserObject(const NOLINTERPRETER::CNOLParser_Marker&) {
    return true;
}

bool CNOLExtractPinNamesCtx::acceptParserObject(const NOLINTERPRETER::CNOLParser_Number&) {
    return true;
}

bool CNOLExtractPinNamesCtx::acceptParserObject(const NOLINTERPRETER::CNOLParser_Range&) {
    return false;
}

} // namespace NOL::GRIDCTRL
