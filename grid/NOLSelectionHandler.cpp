/*
 * Keeps a grid's selection as three sets: selected column heads, selected row heads, and single
 * matrix cells. The selection state sits behind an Impl, and engine handles are translated to view
 * ids, with the header handle standing for id 0. Local select, add and remove calls go through
 * changeSelection to applyChange. That path hands each element to the project's selection channel
 * through publishElement, then updates the sets and the view items through addId and removeId.
 * Selections coming from the channel enter through selectObjects, which maps index paths to heads
 * and adds them without publishing. publish and onSelectionTimer defer broadcasting to the
 * listener's timer, and pending makes the next tick re-publish the whole local selection.
 */
#include "grid/NOLSelectionHandler.h"

#include "app/NOLApp.h"
#include "app/NOLHeadBlock.h"
#include "app/NOLProject.h"
#include "app/NOLSelectionSync.h"
#include "datastore/NOLData.h"
#include "grid/NOLGridAdapter.h"
#include "grid/NOLSelectionListener.h"
#include "grid/SheetInfo.h"
#include "grid/SimpleSelectionSet.h"
#include "model/NOLDsgnBlock.h"
#include "model/NOLDsgnCollObj.h"
#include "model/NOLDsgnGroup.h"
#include "model/NOLDsgnNet.h"
#include "model/NOLQueryVisitors.h"
#include "model/NOLTypePredicates.h"
#include "platform/ngrid/core/Controller.h"
#include "platform/ngrid/core/PropertyCodes.h"
#include "views/NOLGView.h"

#include <algorithm>

namespace NOL::GRIDCTRL {

using NGrid::SCellId;
using NOLDATALAYER::CNOLObjectUID;
using NOLVIEWS::CNOLGView;
using NOLVIEWS::CNOLGViewCell;
using CellID = CNOLSelectionHandler::CellID;
using CellList = CNOLSelectionHandler::CellList;
using IndexList = Quarry::ListT<Quarry::Index>;

namespace {

// These are the tags passed to broadcast. A viewer broadcasts under kViewerTag, so its
// selectObjects can recognise its own echo through isLastSource.
constexpr const char* kEditorTag = "NOL";
constexpr const char* kViewerTag = "NOLVIEWER";
// A default CellID, compared against anchor to mean that no anchor is set.
const CellID kNone;

// The header handle becomes id 0 and every other handle passes through unchanged. handleOf inverts
// this, so 0 and kHeaderHandle map to each other both ways.
int idOf(int handle) {
    return handle == NGrid::kHeaderHandle ? 0 : handle;
}

int handleOf(int id) {
    return id == 0 ? NGrid::kHeaderHandle : id;
}

// CellID takes the column first and the row second, so column 5 becomes (5, 0) and a header column
// becomes (0, 0).
CellList columnsToCells(const std::vector<int>& columns) {
    CellList out;
    out.reserve(columns.size());
    for (int column : columns)
        out.emplace_back(idOf(column), 0);
    return out;
}

// Row 9 becomes (0, 9): a zero column marks a row element.
CellList rowsToCells(const std::vector<int>& rows) {
    CellList out;
    out.reserve(rows.size());
    for (int row : rows)
        out.emplace_back(0, idOf(row));
    return out;
}

// Each engine cell is translated with toViewCellId, so header handles on either axis become 0.
CellList cellsToCells(const std::vector<SCellId>& cells) {
    CellList out;
    out.reserve(cells.size());
    for (const SCellId& cell : cells)
        out.push_back(CNOLSelectionHandler::toViewCellId(cell));
    return out;
}

// The parent shows no child of the head's kind: the head is collapsed away even when its own item is visible.
bool hiddenByAncestor(const CNOLGViewCell* head) {
    // Both head and parent climb one level on each pass, so every level's child-type mask is
    // tested against its own child's expand type. For example, a parent mask of 0b01 against a
    // child type of 0b10 gives 0, so the head counts as hidden.
    for (const CNOLGViewCell* parent = head->getParent(); parent; head = parent, parent = parent->getParent()) {
        if ((parent->getExpandChildType() & head->getExpandType()) == 0)
            return true;
    }
    return false;
}

} // namespace

// minOrder == -1 marks an empty range, so the first add sets both ends. After adds (5,a), (3,b),
// (8,c), min is 3/b and max is 8/c. On equal orders the earlier id stays. The range only ever
// widens; removals do not shrink it.
void CNOLSelectionRange::add(int order, int id) {
    if (minOrder == -1 || order < minOrder) {
        minOrder = order;
        minId = id;
    }
    if (order > maxOrder) {
        maxOrder = order;
        maxId = id;
    }
}

void CNOLSelectionRange::reset() {
    minOrder = -1;
    maxOrder = -1;
    minId = 0;
    maxId = 0;
}

// All view, sheet and adapter accessors walk listener, then sheet, then view on every call, so a
// null at any link yields null or a default instead of a cached pointer.
class CNOLSelectionHandler::Impl {
public:
    Impl(CNOLSelectionListener* listener, bool viewer) : viewer(viewer), listener(listener) {}

    ISheetInfo* sheet() const { return listener ? listener->getSheet() : nullptr; }
    CNOLGView* view() const {
        ISheetInfo* info = sheet();
        return info ? info->getView() : nullptr;
    }
    CNOLGridAdapter* adapter() const {
        ISheetInfo* info = sheet();
        return info ? info->getGridAdapter() : nullptr;
    }
    int tableKind() const {
        const CNOLGridAdapter* grid = adapter();
        // Without an adapter, the table is treated as a matrix.
        return grid ? grid->getTableKind() : CNOLGridAdapter::TABLE_MATRIX;
    }
    // The sheet's own hierarchy path; empty without a head block.
    IndexList sheetPath() const {
        ISheetInfo* info = sheet();
        NOLAPP::CNOLHeadBlock* owner = info ? info->getOwner() : nullptr;
        return owner ? owner->getPath() : IndexList();
    }
    const NOLDATALAYER::CNOLData* data() const {
        const CNOLGView* shown = view();
        return shown ? shown->getDataProvider() : nullptr;
    }
    // True only when the view shows instances in columns; in every other case, instances are on
    // the rows.
    bool instanceColumns() const {
        const CNOLGView* shown = view();
        return shown && shown->getCurrView() == CNOLGView::INSTANCES_IN_COLUMNS;
    }
    int filterHead() const {
        const CNOLGView* shown = view();
        return shown ? shown->getFilterHead() : 0;
    }
    // The open project's selection channel; none without a project.
    static NOLAPP::CNOLSelectionSync* sync() {
        if (!NOLAPP::CNOLApp::exists())
            return nullptr;
        NOLAPP::CNOLProject* project = NOLAPP::CNOLApp::instance()->getProject();
        return project ? project->getSelectionSync() : nullptr;
    }
    static bool crossProbing() {
        NOLAPP::CNOLSelectionSync* channel = sync();
        return channel && channel->isCrossProbing();
    }

    // Mirrors head selection onto the view item's own selected flag. A head id with no item is
    // ignored.
    void setItemSelected(int id, bool selected) {
        CNOLGView* shown = view();
        NOLVIEWS::CNOLViewItem* item = shown ? shown->getItemByID(id) : nullptr;
        if (!item)
            return;
        if (selected)
            item->Select();
        else
            item->Deselect();
    }

    // The first element added since the anchor was cleared becomes the anchor, even if its head is
    // not found below. Matrix cells only enter the cell set. A head element such as (7, 0) is a
    // column because its column is non-zero. It is dropped when id 0 or its head is missing, and
    // otherwise it selects the item and widens that axis's range.
    void addId(const CellID& element) {
        if (anchor == kNone)
            anchor = element;
        if (element.isMatrixCell()) {
            cells.insert(element);
            return;
        }
        CNOLGView* shown = view();
        const bool column = element.getColumn() != 0;
        const int id = column ? element.getColumn() : element.getRow();
        const CNOLGViewCell* head = shown && id != 0 ? shown->getHeadId(id) : nullptr;
        if (!head)
            return;
        const int order = head->getOrder();
        setItemSelected(id, true);
        (column ? columnRange : rowRange).add(order, id);
        (column ? columns : rows).insert(id);
    }

    // Removal leaves the anchor and the ranges untouched. A head element is ignored when its head
    // no longer exists in the view.
    void removeId(const CellID& element) {
        if (element.isMatrixCell()) {
            cells.erase(element);
            return;
        }
        CNOLGView* shown = view();
        const bool column = element.getColumn() != 0;
        const int id = column ? element.getColumn() : element.getRow();
        if (!shown || id == 0 || !shown->getHeadId(id))
            return;
        setItemSelected(id, false);
        (column ? columns : rows).erase(id);
    }

    // An element with both ids at zero is never contained.
    bool contains(const CellID& element) const {
        if (element.isMatrixCell())
            return cells.count(element) != 0;
        if (element.getColumn() != 0)
            return columns.count(element.getColumn()) != 0;
        if (element.getRow() != 0)
            return rows.count(element.getRow()) != 0;
        return false;
    }

    // Used as an erase predicate. It returns true when the head is gone, is invisible, or is
    // collapsed under an ancestor. In the two hidden cases it also deselects the view item; a head
    // that is gone has no item to deselect.
    bool dropIfHidden(int id) {
        CNOLGView* shown = view();
        const CNOLGViewCell* head = shown ? shown->getHeadId(id) : nullptr;
        if (!head)
            return true;
        if (head->isVisible() && !hiddenByAncestor(head))
            return false;
        setItemSelected(id, false);
        return true;
    }

    // Returns whether anything was selected beforehand. Only head ids have view items to deselect.
    // The anchor is kept.
    bool clear() {
        const bool any = !rows.empty() || !columns.empty() || !cells.empty();
        for (int id : rows)
            setItemSelected(id, false);
        for (int id : columns)
            setItemSelected(id, false);
        rows.clear();
        columns.clear();
        cells.clear();
        columnRange.reset();
        rowRange.reset();
        return any;
    }

    void changed() {
        if (listener)
            listener->onSelectionChanged(false);
    }

    // With now set, the channel broadcasts immediately under this handler's tag. Otherwise a
    // broadcast is scheduled, and only while cross-probing, by restarting the listener's timer;
    // the tick then calls onSelectionTimer.
    void scheduleBroadcast(bool now) {
        if (now) {
            if (NOLAPP::CNOLSelectionSync* channel = sync())
                channel->broadcast(viewer ? kViewerTag : kEditorTag);
        } else if (crossProbing() && listener) {
            listener->restartSelectionTimer();
        }
    }

    // SKIPPED: a head of the element is gone, nothing changes for it; LOCAL: it names no design object the channel
    // takes (or there is no channel); PUBLISHED: the channel has it.
    enum enumOutcome { SKIPPED, LOCAL, PUBLISHED };
    enumOutcome publishElement(int kind, const CellID& element, CNOLGView& shown, NOLAPP::CNOLSelectionSync* channel);
    bool applyChange(int kind, const CellList& list, bool local, bool now);
    void completePending();
    bool selectObjects(int kind, const std::vector<SelectionEntry>& entries);
    // The head that shows the object under the relative path; 0 when none.
    int headFor(const CNOLObjectUID& uid, const std::vector<CNOLObjectUID>& relativePath, CNOLObjectUID& shownUid);

    bool enabled = true;
    std::set<int> rows;
    std::set<int> columns;
    CellSet cells;
    CellID anchor;
    bool pending = false;
    bool viewer;
    CNOLSelectionListener* listener;
    CNOLSelectionRange columnRange;
    CNOLSelectionRange rowRange;
};

CNOLSelectionHandler::Impl::enumOutcome CNOLSelectionHandler::Impl::publishElement(int kind, const CellID& element,
                                                                                   CNOLGView& shown,
                                                                                   NOLAPP::CNOLSelectionSync* channel) {
    // The element's axes are read as instance and signal depending on the view's orientation. With
    // instances in columns, element (4, 9) gives instance 4 and signal 9. A symbol-attributes
    // table swaps the two roles.
    const bool inColumns = instanceColumns();
    int instanceId = inColumns ? element.getColumn() : element.getRow();
    int signalId = inColumns ? element.getRow() : element.getColumn();
    if (tableKind() == CNOLGridAdapter::TABLE_SYMBOL_ATTRIBUTES)
        std::swap(instanceId, signalId);
    const bool hasInstance = instanceId != 0;
    // The primary head is the instance head when there is one, and otherwise the signal head.
    const CNOLGViewCell* primary = shown.getHeadId(hasInstance ? instanceId : signalId);
    if (!primary)
        return SKIPPED;
    CNOLObjectUID uid = primary->getDsgnObjUID();
    // A default UID means the head shows no design object, so the element is skipped and the sets
    // do not change.
    if (uid == CNOLObjectUID())
        return SKIPPED;
    const NOLDATALAYER::CNOLData* provider = shown.getDataProvider();
    // An attribute collection is selected here but is nothing the host can show.
    if (NOLDATALAYER::CNOLDsgnAttrs::isType.isUIDOfType(uid))
        return LOCAL;
    std::vector<CNOLObjectUID> objects{uid};
    // With a signal, the signal must be a signal or a group, and any instance must be a component
    // or a slot; otherwise the change stays local. The list then holds the instance's object,
    // perhaps one net, and the signal last.
    if (signalId != 0) {
        const CNOLGViewCell* signalHead = shown.getHeadId(signalId);
        if (!signalHead)
            return SKIPPED;
        const CNOLObjectUID signal = signalHead->getDsgnObjUID();
        const NOLDATALAYER::CNOLDsgnObj* signalObject = provider->getObject(signal);
        if (!signalObject ||
            !(NOLDATALAYER::CNOLIsSignal(signalObject) || NOLDATALAYER::CNOLDsgnGroup::isType.isUIDOfType(signal)))
            return LOCAL;
        if (hasInstance) {
            const NOLDATALAYER::CNOLDsgnObj* instance = provider->getObject(uid);
            if (!instance || !(NOLDATALAYER::CNOLIsComponentObject(instance) || NOLDATALAYER::CNOLIsSlot(instance)))
                return LOCAL;
        }
        uid = signal;
        // The block visitor collects the blocks of the primary object, and only the first of them
        // is searched. The first connected net whose parent is that block is added.
        if (NOLDATALAYER::CNOLDsgnNets::isType.isUIDOfType(signal)) {
            // A nets collection stands for its nets: the one in the block the element is seen in goes along.
            NOLDATALAYER::CNOLBlockForObject blocks;
            if (const NOLDATALAYER::CNOLDsgnObj* primaryObject = provider->getObject(primary->getDsgnObjUID()))
                primaryObject->acceptVoyager(&blocks);
            if (!blocks.getBlocks().empty()) {
                const NOLDATALAYER::CNOLDsgnObj* block = *blocks.getBlocks().begin();
                NOLDATALAYER::CNOLDsgnObjIters nets;
                signalObject->getConnect(nets, NOLDATALAYER::CNOLDsgnNet::isType);
                for (; !nets.atEnd(); ++nets.current) {
                    if ((*nets.current)->getParent() == block) {
                        objects.push_back((*nets.current)->getUID());
                        break;
                    }
                }
            }
        }
    }
    objects.push_back(uid);
    // Without a channel the element is still valid, so applyChange applies it locally.
    if (!channel)
        return LOCAL;
    // Matrix tables address objects under the sheet's own hierarchy path; other tables start from
    // an empty path.
    IndexList path = tableKind() == CNOLGridAdapter::TABLE_MATRIX ? sheetPath() : IndexList();
    if (hasInstance) {
        // A path whose conversion fails adds nothing: the objects go out under the sheet's own path.
        std::vector<CNOLObjectUID> components;
        shown.getUIDsPathForComponent(primary, components);
        IndexList below;
        provider->convertUIDsToIndexes(components, below);
        for (const Quarry::Index& index : below)
            path.Add(index);
    }
    IndexList indexes;
    provider->convertUIDsToIndexes(objects, indexes);
    // This sends the change for this one element; the broadcast happens later, in
    // scheduleBroadcast.
    channel->changeSelection(kind, path, indexes);
    return PUBLISHED;
}

bool CNOLSelectionHandler::Impl::applyChange(int kind, const CellList& list, bool local, bool now) {
    NOLAPP::CNOLSelectionSync* channel = sync();
    // A clear always reports true, even without a channel, and reaches the channel with empty path
    // and index lists.
    if (kind == CHANGE_CLEAR) {
        if (local)
            clear();
        if (channel)
            channel->changeSelection(CHANGE_CLEAR, IndexList(), IndexList());
        return true;
    }
    CNOLGView* shown = view();
    // Kinds other than add and remove, an empty list, or a missing view change nothing and report
    // false.
    if ((kind != CHANGE_ADD && kind != CHANGE_REMOVE) || list.empty() || !shown)
        return false;
    bool result = false;
    for (const CellID& element : list) {
        const enumOutcome outcome = publishElement(kind, element, *shown, channel);
        // An element whose heads are gone is skipped entirely, locally too.
        if (outcome == SKIPPED)
            continue;
        // LOCAL elements still update the sets below, but only published ones make the result true
        // and trigger a broadcast.
        if (outcome == PUBLISHED)
            result = true;
        if (local) {
            if (kind == CHANGE_ADD)
                addId(element);
            else
                removeId(element);
        }
    }
    if (result)
        scheduleBroadcast(now);
    // The listener is told after every processed list, including one where nothing was published.
    changed();
    return result;
}

// Re-publishes the local selection: the channel is cleared without touching the sets, and then the
// current contents are sent with now set. Columns alone go out as column elements and rows alone
// as row elements. Both axes, or no heads at all, fall back to the cell set.
void CNOLSelectionHandler::Impl::completePending() {
    pending = false;
    applyChange(CHANGE_CLEAR, CellList(), false, true);
    CellList selection;
    if (!columns.empty() && rows.empty()) {
        for (int column : columns)
            selection.emplace_back(column, 0);
    } else if (!rows.empty() && columns.empty()) {
        for (int row : rows)
            selection.emplace_back(0, row);
    } else {
        selection.assign(cells.begin(), cells.end());
    }
    // When nothing is selected, the listener gets the empty list first. The add then runs with
    // local set, so whatever the list holds by then also enters the sets. A non-empty list is
    // already in the sets, so local stays false.
    if (selection.empty()) {
        if (listener)
            listener->addActivityCell(selection);
        applyChange(CHANGE_ADD, selection, true, true);
    } else {
        applyChange(CHANGE_ADD, selection, false, true);
    }
}

// Expects a view and data provider, which selectObjects checks before calling. Component objects
// are found through the relative path, and 0 is returned when that fails. Every other object is
// looked up by UID, and shownUid reports the UID actually used for the lookup.
int CNOLSelectionHandler::Impl::headFor(const CNOLObjectUID& uid, const std::vector<CNOLObjectUID>& relativePath,
                                        CNOLObjectUID& shownUid) {
    CNOLGView* shown = view();
    const NOLDATALAYER::CNOLData* provider = data();
    const NOLDATALAYER::CNOLDsgnObj* object = provider->getObject(uid);
    shownUid = uid;
    if (object && NOLDATALAYER::CNOLIsComponentObject(object)) {
        CNOLGViewCell cell(nullptr, CNOLObjectUID(), false);
        if (shown->getComponentFromUIDsPath(cell, relativePath, uid) && cell.isValid())
            return cell.getID();
        return 0;
    }
    if (tableKind() == CNOLGridAdapter::TABLE_MATRIX) {
        const NOLDATALAYER::CNOLDsgnNet* net = NOLDATALAYER::CNOLDsgnNet::isType.cast(object);
        // In matrix tables, the nets collection with the same name replaces the global net in
        // shownUid.
        if (net && net->isGlobal()) {
            // A global net is shown by the nets collection of its name.
            NOLDATALAYER::CNOLDsgnObjIters collections;
            provider->getObjectIter(NOLDATALAYER::CNOLDsgnNets::isType, collections);
            for (; !collections.atEnd(); ++collections.current) {
                if ((*collections.current)->getName() == net->getName()) {
                    shownUid = (*collections.current)->getUID();
                    break;
                }
            }
        }
    }
    const CNOLGViewCell* head = shown->getHeadByUID(shownUid);
    return head ? head->getID() : 0;
}

bool CNOLSelectionHandler::Impl::selectObjects(int kind, const std::vector<SelectionEntry>& entries) {
    // A viewer drops the channel's report of its own last broadcast, so that report does not
    // re-enter its own selection.
    if (viewer) {
        // The echo of this viewer's own broadcast.
        NOLAPP::CNOLSelectionSync* channel = sync();
        if (channel && channel->isLastSource(kViewerTag))
            return false;
    }
    anchor = kNone;
    // A clear also drops the listener's current cell and reports whether anything was selected.
    if (kind == CHANGE_CLEAR) {
        const bool cleared = clear();
        if (listener)
            listener->clearCurrentCell();
        return cleared;
    }
    bool result = false;
    CNOLGView* shown = view();
    const NOLDATALAYER::CNOLData* provider = data();
    if (shown && provider) {
        const IndexList ownPath = sheetPath();
        const bool matrix = tableKind() == CNOLGridAdapter::TABLE_MATRIX;
        for (const SelectionEntry& entry : entries) {
            std::vector<CNOLObjectUID> uids;
            if (!entry.objects.empty())
                provider->convertIndexesToUIDs(entry.objects, uids);
            std::size_t shared = 0;
            if (matrix) {
                // In matrix tables, the part of the entry's path shared with the sheet's path is
                // cut off. With entry [2,5,7] and own [2,5], shared is 2 and the remaining path is
                // [7]. Other tables keep the whole path as relative.
                while (shared < entry.path.size() && shared < ownPath.size() && entry.path[shared] == ownPath[shared])
                    ++shared;
            }
            IndexList remaining;
            for (std::size_t i = shared; i < entry.path.size(); ++i)
                remaining.Add(entry.path[i]);
            std::vector<CNOLObjectUID> relativePath;
            if (!remaining.empty())
                provider->convertIndexesToUIDs(remaining, relativePath);
            for (const CNOLObjectUID& uid : uids) {
                CNOLObjectUID shownUid;
                const int id = headFor(uid, relativePath, shownUid);
                if (id == 0)
                    continue;
                // The result reports only whether some node had to be expanded, not whether
                // anything was added.
                if (shown->expandNecessaryNodes(id))
                    result = true;
                CNOLGView::enumHeadType type = CNOLGView::HEAD_NONE;
                shown->getTypeHead(shownUid, type);
                const bool inColumns = instanceColumns();
                // An instance head goes to columns when instances are in columns, and a signal
                // head goes to columns when they are not. Everything else, HEAD_NONE included, is
                // treated as a row. addId does not publish, so a received selection is not sent
                // back to the channel.
                const bool column =
                    (type == CNOLGView::HEAD_INSTANCE && inColumns) || (type == CNOLGView::HEAD_SIGNAL && !inColumns);
                addId(column ? CellID(id, 0) : CellID(0, id));
            }
        }
    }
    changed();
    return result;
}

CNOLSelectionHandler::CNOLSelectionHandler(CNOLSelectionListener* listener, bool viewer)
    : m_impl(std::make_unique<Impl>(listener, viewer)) {}

CNOLSelectionHandler::~CNOLSelectionHandler() = default;

// SCellId is built row first. CellID (3, 0) becomes row kHeaderHandle, column 3.
SCellId CNOLSelectionHandler::toCellId(const CellID& id) {
    return SCellId(handleOf(id.getRow()), handleOf(id.getColumn()));
}

CellID CNOLSelectionHandler::toViewCellId(const SCellId& cell) {
    return CellID(idOf(cell.col), idOf(cell.row));
}

// Disabled or empty calls are no-ops. Otherwise the selection is always cleared, and an invalid
// first entry means clear only. The same holds for selectColumns and selectRows.
void CNOLSelectionHandler::selectCells(const std::vector<SCellId>& cells) {
    if (!m_impl->enabled || cells.empty())
        return;
    changeSelection(CHANGE_CLEAR, CellList());
    if (cells.front().isValid())
        changeSelection(CHANGE_ADD, cellsToCells(cells));
}

void CNOLSelectionHandler::selectColumns(const std::vector<int>& columns) {
    if (!m_impl->enabled || columns.empty())
        return;
    changeSelection(CHANGE_CLEAR, CellList());
    if (columns.front() != NGrid::kInvalidHandle)
        changeSelection(CHANGE_ADD, columnsToCells(columns));
}

void CNOLSelectionHandler::selectRows(const std::vector<int>& rows) {
    if (!m_impl->enabled || rows.empty())
        return;
    changeSelection(CHANGE_CLEAR, CellList());
    // An invalid row marker also asks the listener to move the current cell to the anchor.
    if (rows.front() != NGrid::kInvalidHandle)
        changeSelection(CHANGE_ADD, rowsToCells(rows));
    else if (m_impl->listener)
        m_impl->listener->moveCurrentCellToAnchor();
}

// Unlike the select calls, the add and remove calls do not check the enabled flag.
void CNOLSelectionHandler::addCells(const std::vector<SCellId>& cells) {
    changeSelection(CHANGE_ADD, cellsToCells(cells));
}

void CNOLSelectionHandler::addColumns(const std::vector<int>& columns) {
    changeSelection(CHANGE_ADD, columnsToCells(columns));
}

void CNOLSelectionHandler::addRows(const std::vector<int>& rows) {
    changeSelection(CHANGE_ADD, rowsToCells(rows));
}

void CNOLSelectionHandler::removeCells(const std::vector<SCellId>& cells) {
    changeSelection(CHANGE_REMOVE, cellsToCells(cells));
}

void CNOLSelectionHandler::removeColumns(const std::vector<int>& columns) {
    changeSelection(CHANGE_REMOVE, columnsToCells(columns));
}

void CNOLSelectionHandler::removeRows(const std::vector<int>& rows) {
    changeSelection(CHANGE_REMOVE, rowsToCells(rows));
}

// Only body cells are selectable as cells; any column or row may be selected as a head.
bool CNOLSelectionHandler::canSelectCell(const SCellId& cell) {
    return !cell.isHeader();
}

bool CNOLSelectionHandler::canSelectColumn(int) {
    return true;
}

bool CNOLSelectionHandler::canSelectRow(int) {
    return true;
}

bool CNOLSelectionHandler::isCellSelected(const SCellId& cell) {
    return m_impl->contains(toViewCellId(cell));
}

bool CNOLSelectionHandler::isColumnSelected(int column) {
    return m_impl->contains(CellID(idOf(column), 0));
}

bool CNOLSelectionHandler::isRowSelected(int row) {
    return m_impl->contains(CellID(0, idOf(row)));
}

// These counts are per set: heads count by axis, and cells are counted apart from heads.
unsigned CNOLSelectionHandler::getSelectedRowCount() {
    return static_cast<unsigned>(m_impl->rows.size());
}

unsigned CNOLSelectionHandler::getSelectedColumnCount() {
    return static_cast<unsigned>(m_impl->columns.size());
}

unsigned CNOLSelectionHandler::getSelectedCellCount() {
    return static_cast<unsigned>(m_impl->cells.size());
}

// Works only while cells are selected. Cells on the filter head are left out, and each remaining
// cell goes out as an engine handle.
bool CNOLSelectionHandler::getCompactSelection(NGrid::KController& engine, NGrid::TPositionSet& positions) {
    if (!isSelectionType(SEL_CELLS))
        return false;
    CellList body;
    getBodyCells(body);
    for (const CellID& id : body)
        NOLNGrid::addCompactPosition(engine, toCellId(id), positions);
    return true;
}

// The handler answers the selection code with itself, seen as ISelection.
bool CNOLSelectionHandler::getProperty(NGrid::KController&, int code, const NGrid::TVariant&, NGrid::TVariant& result) {
    if (code != NGrid::NCode::selection)
        return false;
    result = static_cast<NGrid::ISelection*>(this);
    return true;
}

bool CNOLSelectionHandler::provides(NGrid::KController&, int code) {
    return code == NGrid::NCode::selection;
}

void CNOLSelectionHandler::setEnabled(bool enabled) {
    m_impl->enabled = enabled;
}

bool CNOLSelectionHandler::isEnabled() const {
    return m_impl->enabled;
}

bool CNOLSelectionHandler::isViewer() const {
    return m_impl->viewer;
}

// Local changes always update the sets, with now false, so broadcasting waits for the selection
// timer.
bool CNOLSelectionHandler::changeSelection(int kind, const CellList& cells) {
    if (kind == CHANGE_CLEAR)
        m_impl->anchor = kNone;
    return m_impl->applyChange(kind, cells, true, false);
}

// The source name is ignored; echo detection relies only on the channel's last source.
bool CNOLSelectionHandler::selectObjects(const std::string&, int kind, const std::vector<SelectionEntry>& entries) {
    return m_impl->selectObjects(kind, entries);
}

// Does nothing unless cross-probing. It marks the selection for a full re-publish on the next
// timer tick.
void CNOLSelectionHandler::publish() {
    if (!Impl::crossProbing())
        return;
    m_impl->pending = true;
    if (m_impl->listener)
        m_impl->listener->restartSelectionTimer();
}

// A pending re-publish takes priority over a plain broadcast.
void CNOLSelectionHandler::onSelectionTimer() {
    if (m_impl->pending)
        m_impl->completePending();
    else
        m_impl->scheduleBroadcast(true);
}

bool CNOLSelectionHandler::clear() {
    return m_impl->clear();
}

void CNOLSelectionHandler::transpose() {
    Impl& impl = *m_impl;
    // A head selection just swaps the two axis sets; the ranges are not swapped.
    if (hasHeads()) {
        std::swap(impl.rows, impl.columns);
    } else {
        // Cells swap column and row, and the anchor becomes the first swapped cell in set order,
        // not the old anchor swapped.
        impl.anchor = kNone;
        CellSet turned;
        for (const CellID& cell : impl.cells) {
            const CellID swapped(cell.getRow(), cell.getColumn());
            if (impl.anchor == kNone)
                impl.anchor = swapped;
            turned.insert(swapped);
        }
        impl.cells.swap(turned);
    }
    // Drops whatever the new layout hides.
    removeInvalid();
}

void CNOLSelectionHandler::removeInvalid() {
    Impl& impl = *m_impl;
    std::erase_if(impl.columns, [&](int id) { return impl.dropIfHidden(id); });
    std::erase_if(impl.rows, [&](int id) { return impl.dropIfHidden(id); });
    // A cell goes when either of its heads is hidden or gone.
    std::erase_if(impl.cells, [&](const CellID& cell) {
        // Both heads are looked at, so that each hidden one gets its item deselected.
        const bool column = impl.dropIfHidden(cell.getColumn());
        const bool row = impl.dropIfHidden(cell.getRow());
        return column || row;
    });
    impl.changed();
}

// Leaves the sets unchanged, although dropIfHidden still deselects the view item of a hidden head.
bool CNOLSelectionHandler::isStale(const CellID& id) const {
    Impl& impl = *m_impl;
    if (impl.columns.count(id.getColumn()) != 0 && impl.dropIfHidden(id.getColumn()))
        return true;
    if (impl.rows.count(id.getRow()) != 0 && impl.dropIfHidden(id.getRow()))
        return true;
    return impl.cells.count(id) != 0 && (impl.dropIfHidden(id.getColumn()) || impl.dropIfHidden(id.getRow()));
}

// Rebuilds the head sets from the view items' own selected flags. The cell set is emptied and the
// anchor is kept.
void CNOLSelectionHandler::rebuildFromItems() {
    Impl& impl = *m_impl;
    impl.rows.clear();
    impl.columns.clear();
    impl.cells.clear();
    CNOLGView* shown = impl.view();
    if (!shown)
        return;
    // Walks each head tree depth-first with an explicit stack. The range is widened only on the
    // first insert of an id, so a head reached twice is counted once.
    const auto refill = [](CNOLGView::HeadIters& heads, std::set<int>& set, CNOLSelectionRange& range) {
        std::vector<CNOLGViewCell*> pending(heads.current, heads.last);
        while (!pending.empty()) {
            CNOLGViewCell* head = pending.back();
            pending.pop_back();
            if (head->isSelected() && set.insert(head->getID()).second)
                range.add(head->getOrder(), head->getID());
            CNOLGViewCell::ChildIters children;
            head->getChilds(children);
            pending.insert(pending.end(), children.current, children.last);
        }
    };
    CNOLGView::HeadIters columns;
    shown->getHeadsCol(columns);
    refill(columns, impl.columns, impl.columnRange);
    CNOLGView::HeadIters rows;
    shown->getHeadsRow(rows);
    refill(rows, impl.rows, impl.rowRange);
}

bool CNOLSelectionHandler::hasOnlyColumns() const {
    return !m_impl->columns.empty() && m_impl->rows.empty();
}

bool CNOLSelectionHandler::hasOnlyRows() const {
    return !m_impl->rows.empty() && m_impl->columns.empty();
}

bool CNOLSelectionHandler::hasBothAxes() const {
    return !m_impl->rows.empty() && !m_impl->columns.empty();
}

bool CNOLSelectionHandler::hasHeads() const {
    return !m_impl->rows.empty() || !m_impl->columns.empty();
}

bool CNOLSelectionHandler::hasCells() const {
    return !m_impl->cells.empty();
}

// An instance selection means only the instance axis has selected heads; isSignalSelection is the
// mirror case.
bool CNOLSelectionHandler::isInstanceSelection() const {
    return m_impl->instanceColumns() ? hasOnlyColumns() : hasOnlyRows();
}

bool CNOLSelectionHandler::isSignalSelection() const {
    return m_impl->instanceColumns() ? hasOnlyRows() : hasOnlyColumns();
}

bool CNOLSelectionHandler::isSelectionType(int type) const {
    int out = 0;
    return isSelectionType(type, out);
}

bool CNOLSelectionHandler::isSelectionType(int type, int& out) const {
    const bool columns = !m_impl->columns.empty();
    const bool rows = !m_impl->rows.empty();
    const bool oneAxis = columns != rows;
    const bool inColumns = m_impl->instanceColumns();
    // The selected heads of one axis are instance heads.
    const bool instances = columns ? inColumns : !inColumns;
    switch (type) {
    case SEL_CLASSIFY:
        // SEL_CLASSIFY codes are 3 for both axes, 6 for columns only, 7 for rows only, 8 for cells
        // only, and 0 for nothing. Columns {4} with no rows gives 6.
        out = columns && rows ? 3 : columns ? 6 : rows ? 7 : hasCells() ? 8 : 0;
        return true;
    case SEL_INSTANCES:
        out = 1;
        return oneAxis && instances;
    case SEL_SIGNALS:
        out = 2;
        return oneAxis && !instances;
    case SEL_ANY:
        out = 3;
        return true;
    case SEL_ONE_AXIS:
        if (oneAxis)
            out = instances ? 1 : 2;
        return oneAxis;
    case SEL_HEADS:
        // For heads, out is 3 for both axes, 1 or 2 for instances or signals on one axis, and 8
        // when there are no heads.
        if (columns && rows)
            out = 3;
        else if (oneAxis)
            out = instances ? 1 : 2;
        else
            out = 8;
        return columns || rows;
    case SEL_COLUMNS:
        out = inColumns ? 1 : 2;
        return columns && !rows;
    case SEL_ROWS:
        out = inColumns ? 2 : 1;
        return rows && !columns;
    case SEL_CELLS:
        out = 8;
        return hasCells();
    case SEL_AXIS:
        if (oneAxis)
            out = columns ? 6 : 7;
        return oneAxis;
    // Unknown types echo themselves into out and always match.
    default:
        out = type;
        return true;
    }
}

// Empty only when there are no heads on either axis and no cells.
bool CNOLSelectionHandler::isEmpty() const {
    int out = 0;
    isSelectionType(SEL_CLASSIFY, out);
    return out == 0;
}

// Ids come from ordered sets, so they are ascending per axis, with columns before rows for
// SEL_ANY. The view's filter head is never reported. Unhandled types give an empty list and false.
bool CNOLSelectionHandler::getSelectedHeads(int type, std::vector<int>& out) const {
    out.clear();
    const int filter = m_impl->filterHead();
    const auto append = [&](const std::set<int>& heads) {
        for (int id : heads) {
            if (id != filter)
                out.push_back(id);
        }
    };
    const bool inColumns = m_impl->instanceColumns();
    switch (type) {
    case SEL_INSTANCES:
        append(inColumns ? m_impl->columns : m_impl->rows);
        break;
    case SEL_SIGNALS:
        append(inColumns ? m_impl->rows : m_impl->columns);
        break;
    case SEL_ANY:
        append(m_impl->columns);
        append(m_impl->rows);
        break;
    case SEL_COLUMNS:
        append(m_impl->columns);
        break;
    case SEL_ROWS:
        append(m_impl->rows);
        break;
    default:
        break;
    }
    return !out.empty();
}

bool CNOLSelectionHandler::getFirstSelectedHead(int type, int& out) const {
    std::vector<int> heads;
    if (!getSelectedHeads(type, heads))
        return false;
    out = heads.front();
    return true;
}

// Returns 0 unless exactly one head is selected on a single axis. addId never stores id 0, so 0
// cannot be a real head here.
int CNOLSelectionHandler::getSingleHead() const {
    if (!isSelectionType(SEL_ONE_AXIS))
        return 0;
    const std::set<int>& axis = m_impl->columns.empty() ? m_impl->rows : m_impl->columns;
    return axis.size() == 1 ? *axis.begin() : 0;
}

bool CNOLSelectionHandler::hasSingleHead() const {
    return getSingleHead() != 0;
}

void CNOLSelectionHandler::getBodyCells(CellList& out) const {
    out.clear();
    const int filter = m_impl->filterHead();
    for (const CellID& cell : m_impl->cells) {
        if (cell.getColumn() != filter && cell.getRow() != filter)
            out.push_back(cell);
    }
}

bool CNOLSelectionHandler::isInOneBlock() const {
    const CNOLGridAdapter* adapter = m_impl->adapter();
    if (!adapter || !isSelectionType(SEL_ONE_AXIS))
        return false;
    const std::set<int>& axis = m_impl->columns.empty() ? m_impl->rows : m_impl->columns;
    CNOLObjectUID block;
    // The adapter fills block with the block common to the selected heads; a default UID means
    // they share none.
    adapter->getCommonBlockUID(block, CNOLGridAdapter::HeadIds(axis.begin(), axis.end()));
    return block != CNOLObjectUID();
}

bool CNOLSelectionHandler::isHeadSelected(int id) const {
    return m_impl->rows.count(id) != 0 || m_impl->columns.count(id) != 0;
}

// Rows are searched first. out receives the other selected heads of that same axis, without id.
bool CNOLSelectionHandler::getOtherHeadsOnAxis(int id, std::set<int>& out) const {
    const std::set<int>* axis = nullptr;
    if (m_impl->rows.count(id) != 0)
        axis = &m_impl->rows;
    else if (m_impl->columns.count(id) != 0)
        axis = &m_impl->columns;
    if (!axis)
        return false;
    out = *axis;
    out.erase(id);
    return true;
}

// The ids reported are those of the lowest and highest order heads added since the last reset, not
// the lowest and highest ids.
bool CNOLSelectionHandler::getColumnRange(int& first, int& last) const {
    if (!m_impl->columnRange.isSet())
        return false;
    first = m_impl->columnRange.minId;
    last = m_impl->columnRange.maxId;
    return true;
}

bool CNOLSelectionHandler::getRowRange(int& first, int& last) const {
    if (!m_impl->rowRange.isSet())
        return false;
    first = m_impl->rowRange.minId;
    last = m_impl->rowRange.maxId;
    return true;
}

// The lowest column id wins, then the lowest row id, and then the anchor.
bool CNOLSelectionHandler::getCurrentCellTarget(CellID& out) const {
    if (!m_impl->columns.empty()) {
        out = CellID(*m_impl->columns.begin(), 0);
        return true;
    }
    if (!m_impl->rows.empty()) {
        out = CellID(0, *m_impl->rows.begin());
        return true;
    }
    if (m_impl->anchor == kNone)
        return false;
    out = m_impl->anchor;
    return true;
}

// Without a project channel this does nothing.
void CNOLSelectionHandler::setSyncEnabled(bool enabled) {
    if (NOLAPP::CNOLSelectionSync* channel = Impl::sync())
        channel->setActive(enabled);
}

// These return references to the live sets, which later selection changes modify in place.
const std::set<int>& CNOLSelectionHandler::getRows() const {
    return m_impl->rows;
}

const std::set<int>& CNOLSelectionHandler::getColumns() const {
    return m_impl->columns;
}

const CNOLSelectionHandler::CellSet& CNOLSelectionHandler::getCells() const {
    return m_impl->cells;
}

const CellID& CNOLSelectionHandler::getAnchor() const {
    return m_impl->anchor;
}

bool CNOLSelectionHandler::isPending() const {
    return m_impl->pending;
}

} // namespace NOL::GRIDCTRL
