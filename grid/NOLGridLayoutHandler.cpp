#include "grid/NOLGridLayoutHandler.h"

// The data layer before the window system's headers, whose SEVERITY_ERROR macro its error header would meet.
#include "datastore/NOLDataLayerError.h"

#include "grid/NOLGridAdapter.h"
#include "grid/NOLGridIcons.h"
#include "grid/NOLTableBaseHandler.h"
#include "gui/Pixmap.h"
#include "model/NOLDsgnCollObj.h"
#include "platform/ngrid/core/Controller.h"
#include "platform/ngrid/core/Convert.h"
#include "platform/ngrid/core/Painter.h"
#include "views/NOLGView.h"

#include <algorithm>
#include <cassert>
#include <string>
#include <vector>

namespace NOL::GRIDCTRL {

using NGrid::KController;
using NGrid::SCellId;
using NGrid::TVariant;
using NOLVIEWS::CNOLGViewCell;

namespace {

namespace code {
constexpr int rowExpanded = 1;
constexpr int rowChecked = 2;
constexpr int rowExpandable = 3;
constexpr int rowHasCheckBox = 4;
constexpr int rowExpansionFixed = 5;
constexpr int rowHidden = 7;
constexpr int rowChildCount = 9;
constexpr int rowChild = 10;
constexpr int columnExpanded = 11;
constexpr int columnExpansionFixed = 15;
constexpr int columnHidden = 17;
constexpr int columnChildCount = 19;
constexpr int columnChild = 20;
constexpr int columnWidth = 26;
constexpr int currentCell = 65;
constexpr int background = 79;
constexpr int textColour = 82;
constexpr int selectedBackground = 83;
constexpr int textColourAlt = 84;
constexpr int font = 85;
constexpr int picture = 86;
constexpr int standardPicture = 92;
constexpr int alignment = 93;
constexpr int cellText = 94;
constexpr int tooltip = 95;
constexpr int textExtent = 98;
constexpr int render = 140;
} // namespace code

// Body text: centred vertically, clipped, with a margin; the header row's text centred both ways on several lines.
constexpr int kBodyAlignment = 0x0D;
constexpr int kHeaderRowAlignment = kBodyAlignment | 0x23;
// A picture centred and clipped in its cell.
constexpr int kPictureAlignment = 15;
// The grid icons' kind of the "+" of a matrix cell that can take one more connection.
constexpr int kPlusPicture = 10;
// The view icon type of a head whose editor flag draws no schematic overlay.
constexpr int kIconTypeWithoutSchematic = 17;
constexpr int kLockedByOther = 2;

NGrid::TBrush solidBrush(std::uint32_t colour) {
    return NGrid::TBrush(NGrid::TRgbColor::fromBgr(colour));
}

bool answer(TVariant& result, bool value) {
    result = value;
    return true;
}

// Whether a head shows its children (1 / 11).
bool isExpanded(const CNOLGViewCell& head) {
    return (head.getExpandChildType() & CNOLGViewCell::EXPAND_CHILDREN) != 0;
}

// Whether a head's expansion is fixed (5 / 15): always expanded, or it can show only its slots.
bool isExpansionFixed(const CNOLGViewCell& head) {
    const int allowed = head.getAllowedExpandType();
    return head.isAlwaysExpanded() ||
           ((allowed & CNOLGViewCell::EXPAND_SLOTS) != 0 && (allowed & CNOLGViewCell::EXPAND_CHILDREN) == 0);
}

// Whether the head's children follow it (1 or else 5), and whether all of them are hidden. A child is visible only
// under a parent that shows the child's expand type; a parent that shows none hides every child, which then need
// not be read one by one.
void readOpen(const CNOLGViewCell& head, NGrid::IAxisTree::SNode& node) {
    const int shown = head.getExpandChildType();
    node.open = (shown & CNOLGViewCell::EXPAND_CHILDREN) != 0 || isExpansionFixed(head);
    node.childrenHidden = node.children != 0 && shown == 0;
#ifndef NDEBUG
    // Each child's visibility is read under its own parent: the head's children have it as their parent.
    for (unsigned i = 0; node.childrenHidden && i < node.children; ++i)
        assert(head.getChild(i)->getParent() == &head && !head.getChild(i)->isVisible());
#endif
}

} // namespace

CNOLGridLayoutHandler::CNOLGridLayoutHandler(CNOLGridAdapter* adapter) {
    setAdapter(adapter);
}

CNOLGridLayoutHandler::~CNOLGridLayoutHandler() = default;

void CNOLGridLayoutHandler::setAdapter(CNOLGridAdapter* adapter) {
    m_adapter = adapter;
    m_view = adapter ? adapter->getView() : nullptr;
}

bool CNOLGridLayoutHandler::provides(KController&, int c) {
    switch (c) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 7:
    case 9:
    case 10:
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
    case 17:
    case 19:
    case 20:
    case 27:
    case 60:
    case 79:
    case 82:
    case 83:
    case 84:
    case 85:
    case 86:
    case 92:
    case 93:
    case 94:
    case 95:
    case 140:
        return true;
    default:
        return false;
    }
}

bool CNOLGridLayoutHandler::getProperty(KController& engine, int c, const TVariant& argument, TVariant& result) {
    switch (c) {
    case code::rowChildCount:
    case code::columnChildCount:
        return childCount(c == code::rowChildCount, argument, result);
    case code::rowChild:
    case code::columnChild:
        return childHandle(c == code::rowChild, argument, result);
    case code::standardPicture: {
        int number = -1;
        CNOLGridIcons* icons = m_adapter ? m_adapter->getGridIcons() : nullptr;
        NGrid::TPixmapPtr picture = icons && argument.toInt(number) ? icons->getStandardPixmap(number) : nullptr;
        if (!picture)
            return false;
        result = std::move(picture);
        return true;
    }
    default:
        break;
    }
    if ((c >= code::rowExpanded && c <= code::rowHidden) || (c >= code::columnExpanded && c <= code::columnHidden))
        return headProperty(c, argument, result);
    const SCellId* cell = argument.getIf<SCellId>();
    return cell && m_adapter && cellProperty(engine, c, *cell, result);
}

bool CNOLGridLayoutHandler::headProperty(int c, const TVariant& argument, TVariant& result) const {
    int handle = NGrid::kInvalidHandle;
    if (!argument.toInt(handle))
        return false;
    const bool invalid = handle == NGrid::kInvalidHandle;
    const bool header = handle == NGrid::kHeaderHandle;
    const CNOLGViewCell* head = !invalid && !header && m_view ? m_view->getHeadId(handle) : nullptr;
    // The row and column codes differ by 10 and are answered alike.
    const int rowCode = c > code::rowHidden ? c - 10 : c;
    switch (rowCode) {
    case code::rowExpanded:
        return head && answer(result, isExpanded(*head));
    case code::rowChecked:
        if (invalid || header)
            return answer(result, false);
        return head && answer(result, (head->getExpandChildType() & CNOLGViewCell::EXPAND_SLOTS) != 0);
    case code::rowExpandable:
        if (invalid || header)
            return answer(result, false);
        return head && answer(result, head->canExpand());
    case code::rowHasCheckBox:
        if (invalid || header)
            return answer(result, false);
        return head && answer(result, (head->getAllowedExpandType() & CNOLGViewCell::EXPAND_SLOTS) != 0 &&
                                          head->hasExpandableChildren(CNOLGViewCell::EXPAND_SLOTS) != 0);
    case code::rowExpansionFixed:
        return head && answer(result, isExpansionFixed(*head));
    case code::rowHidden:
        if (header)
            return answer(result, false);
        return head && answer(result, !head->isVisible());
    default:
        return false;
    }
}

bool CNOLGridLayoutHandler::childCount(bool rows, const TVariant& argument, TVariant& result) const {
    if (!m_view) {
        result = 0u;
        return true;
    }
    int handle = NGrid::kInvalidHandle;
    if (!argument.toInt(handle) || handle == NGrid::kInvalidHandle)
        return false;
    if (handle == NGrid::kHeaderHandle) {
        if (rows) {
            m_view->checkRowsForFilterRow();
            result = m_view->getNumRow();
        } else {
            result = m_view->getNumCol();
        }
        return true;
    }
    const CNOLGViewCell* head = rows ? m_view->getHeadRowId(handle, false) : m_view->getHeadColId(handle, false);
    if (!head)
        return false;
    result = head->getNumChilds();
    return true;
}

bool CNOLGridLayoutHandler::childHandle(bool rows, const TVariant& argument, TVariant& result) const {
    const NGrid::SChildRef* child = argument.getIf<NGrid::SChildRef>();
    if (!m_view || !child || child->parent == NGrid::kInvalidHandle)
        return false;
    const CNOLGViewCell* found = nullptr;
    if (child->parent == NGrid::kHeaderHandle) {
        found = rows ? m_view->getHeadRowAt(child->index) : m_view->getHeadColAt(child->index);
    } else {
        const CNOLGViewCell* parent =
            rows ? m_view->getHeadRowId(child->parent, false) : m_view->getHeadColId(child->parent, false);
        found = parent ? parent->getChild(child->index) : nullptr;
    }
    if (!found)
        return false;
    result = found->getID();
    return true;
}

bool CNOLGridLayoutHandler::axisChildCount(bool rows, int handle, unsigned& count) {
    // The answers of childCount, without the wrapping.
    if (!m_view) {
        count = 0;
        return true;
    }
    if (handle == NGrid::kInvalidHandle)
        return false;
    if (handle == NGrid::kHeaderHandle) {
        if (rows) {
            m_checkedRows = &m_view->checkedHeadsRow();
            count = m_view->getNumRow();
        } else {
            count = m_view->getNumCol();
        }
        return true;
    }
    const CNOLGViewCell* head = m_view->getHeadId(handle);
    if (!head)
        return false;
    count = head->getNumChilds();
    return true;
}

bool CNOLGridLayoutHandler::axisChild(bool rows, int parent, unsigned index, NGrid::IAxisTree::SNode& node) {
    if (!m_view || parent == NGrid::kInvalidHandle)
        return false;
    const CNOLGViewCell* found = nullptr;
    if (parent == NGrid::kHeaderHandle) {
        if (rows && m_checkedRows)
            found = index < m_checkedRows->size() ? (*m_checkedRows)[index] : nullptr;
        else if (rows)
            found = m_view->getHeadRowAt(index);
        else
            found = m_view->getHeadColAt(index);
    } else {
        const CNOLGViewCell* up = m_view->getHeadId(parent);
        found = up ? up->getChild(index) : nullptr;
    }
    // The questions about a head go by its ID, which finds the head itself; a head without one (0) is found by none
    // of them, and is left to the engine with a missing head.
    if (!found || found->getID() == 0)
        return false;
    assert(m_view->getHeadId(found->getID()) == found);
    node.handle = found->getID();
    node.hidden = !found->isVisible();
    node.children = found->getNumChilds();
    readOpen(*found, node);
    return true;
}

bool CNOLGridLayoutHandler::axisChildren(bool rows, int parent, unsigned count,
                                         std::vector<NGrid::IAxisTree::SNode>& nodes) {
    if (!m_view || parent == NGrid::kInvalidHandle)
        return false;
    // Top-level heads are validated as each is read, which may change other heads: read one by one, unless the
    // walk's row count validated the rows already.
    const bool top = parent == NGrid::kHeaderHandle;
    const std::vector<CNOLGViewCell*>* topRows = top && rows ? m_checkedRows : nullptr;
    if (top && (!topRows || count > topRows->size()))
        return false;
    const CNOLGViewCell* up = top ? nullptr : m_view->getHeadId(parent);
    if (!top && !up)
        return false;
    // The heads first: a parent's children come one call each, the top-level rows as they stand.
    const CNOLGViewCell* const* heads = nullptr;
    if (topRows) {
        heads = topRows->data();
    } else {
        m_heads.resize(count);
        for (unsigned i = 0; i < count; ++i)
            m_heads[i] = up->getChild(i);
        heads = m_heads.data();
    }
    const std::size_t base = nodes.size();
    nodes.resize(base + count);
    // In runs, each question asked of the whole run before the next, and the next run's heads fetched meanwhile:
    // the heads and their parts lie scattered in memory, and a run's reads are independent of each other, so they
    // wait for memory together instead of one after the other.
    constexpr unsigned kRun = 32;
    for (unsigned i = 0; i < std::min(count, kRun); ++i)
        __builtin_prefetch(heads[i]);
    for (unsigned from = 0; from < count; from += kRun) {
        const unsigned length = std::min(kRun, count - from);
        for (unsigned i = from + kRun; i < std::min(count, from + 2 * kRun); ++i)
            __builtin_prefetch(heads[i]);
        const CNOLGViewCell* const* run = heads + from;
        NGrid::IAxisTree::SNode* out = &nodes[base + from];
        for (unsigned i = 0; i < length; ++i) {
            // As in axisChild: a head without an ID is left to the engine.
            if (!run[i] || run[i]->getID() == 0) {
                nodes.resize(base);
                return false;
            }
            out[i].handle = run[i]->getID();
        }
        for (unsigned i = 0; i < length; ++i)
            out[i].children = run[i]->getNumChilds();
        for (unsigned i = 0; i < length; ++i)
            out[i].hidden = !run[i]->isVisible();
        for (unsigned i = 0; i < length; ++i) {
            assert(m_view->getHeadId(out[i].handle) == run[i]);
            readOpen(*run[i], out[i]);
        }
    }
    return true;
}

void CNOLGridLayoutHandler::axisWalkEnded(bool rows) {
    if (rows)
        m_checkedRows = nullptr;
}

bool CNOLGridLayoutHandler::cellProperty(KController& engine, int c, const SCellId& cell, TVariant& result) {
    if (c == code::tooltip)
        return tooltip(engine, cell, result);
    CNOLGridCellInfo* info = m_adapter->getCellInfo(cell);
    if (!info)
        return false;
    const NOLVIEWS::SNOLGGraphCell& graph = info->getGraphAttr();
    switch (c) {
    case code::background:
        if (info->isCorner())
            return false;
        result = solidBrush(graph.m_backColor);
        return true;
    case code::textColour:
    case code::textColourAlt:
        result = NGrid::TRgbColor::fromBgr(graph.m_font.m_color);
        return true;
    case code::selectedBackground: {
        const TVariant current = engine.property(code::currentCell);
        const SCellId* currentCell = current.getIf<SCellId>();
        const bool plain = info->isMatrixCell() && currentCell && *currentCell == cell;
        result = solidBrush(plain ? graph.m_backColor : CNOLTableHandler::selectedColour(graph.m_backColor));
        return true;
    }
    case code::font:
        result = static_cast<const NGrid::IFont*>(info->getFont().get());
        return true;
    case code::picture: {
        const int iconType = graph.m_iconType;
        CNOLGridIcons* icons = m_adapter->getGridIcons();
        if (!info->isHeadCell() || iconType == 0 || !icons)
            return false;
        int flags = 0;
        if (info->isEditorFlag() && iconType != kIconTypeWithoutSchematic)
            flags |= CNOLGridIcons::OVERLAY_SCHEMATIC;
        if ((info->getSpecialStatus() & CNOLGViewCell::STATUS_WIDE_SLOT) != 0)
            flags |= CNOLGridIcons::OVERLAY_NOT_CONNECTED;
        if (info->getLockState() == kLockedByOther)
            flags |= CNOLGridIcons::OVERLAY_LOCKED;
        lt::gui::CPixmap pixmap;
        NGrid::TPixmapPtr converted =
            icons->getObjectPixmap(pixmap, iconType, flags) ? NGridUi::convertPixmap(pixmap) : nullptr;
        if (!converted)
            return false;
        result = std::move(converted);
        return true;
    }
    case code::alignment:
        result = cell.row == NGrid::kHeaderHandle ? kHeaderRowAlignment : kBodyAlignment;
        return true;
    case code::cellText:
        result = info->getText();
        return true;
    default:
        return false;
    }
}

bool CNOLGridLayoutHandler::tooltip(KController& engine, const SCellId& cell, TVariant& result) {
    if (!cell.isValid())
        return false;
    const TVariant extent = engine.property(code::textExtent, cell);
    const lt::gui::CSize* needed = extent.getIf<lt::gui::CSize>();
    const int wanted = needed ? needed->width() : 0;
    int width = 0;
    engine.property(code::columnWidth, cell.col).toInt(width);
    std::string text;
    const CNOLGViewCell* found = m_adapter->getCellAt(cell);
    if (found && NOLDATALAYER::CNOLDsgnNets::isType.isUIDOfType(found->getDsgnObjUID())) {
        for (unsigned i = 0; i < found->getNumValues(); ++i) {
            std::string value;
            found->getValue(value, i);
            if (i != 0)
                text += '\n';
            text += value;
        }
    } else if (width < wanted) {
        const TVariant shown = engine.property(code::cellText, cell);
        if (const std::string* value = shown.getIf<std::string>())
            text = *value;
        if (const std::size_t at = text.find(" / "); at != std::string::npos)
            text.replace(at, 3, "\n");
    }
    result = std::move(text);
    return true;
}

bool CNOLGridLayoutHandler::setProperty(KController& engine, int c, const TVariant&, const TVariant& value) {
    if (c == code::render && m_adapter) {
        if (const NGrid::SRenderData* render = value.getIf<NGrid::SRenderData>())
            paintPlus(engine, *render);
    }
    return false;
}

void CNOLGridLayoutHandler::paintPlus(KController& engine, const NGrid::SRenderData& render) {
    CNOLGridCellInfo* info = m_adapter->getCellInfo(render.cell);
    CNOLGridIcons* icons = m_adapter->getGridIcons();
    // Without icons (a printing adapter before its paint engine is bound) the cell draws nothing.
    if (!info || !info->isMatrixCell() || info->getText() != "+" || !icons || !render.painter)
        return;
    lt::gui::CPixmap plus;
    if (!icons->getPixmap(plus, kPlusPicture, 0))
        return;
    NGrid::TPixmapPtr converted = NGridUi::convertPixmap(plus);
    if (!converted)
        return;
    // The engine asks a cell's background with the cell; the selection colours it through the same code.
    const TVariant background = engine.property(code::background, render.cell);
    if (const NGrid::TBrush* brush = background.getIf<NGrid::TBrush>())
        render.painter->fillRect(render.rect, *brush);
    render.painter->drawPixmap(render.rect, *converted, kPictureAlignment);
}

} // namespace NOL::GRIDCTRL
