#pragma once

#include "platform/ngrid/core/Interfaces.h"
#include "platform/ngrid/core/Types.h"
#include "views/NOLGViewCell.h"

#include <map>
#include <memory>
#include <string>
#include <tuple>

namespace NOL::GRIDCTRL {

class CNOLGridAdapter;

// The cached data of the one cell the engine is painting, filled by CNOLGridAdapter::getCellInfo, and the engine
// fonts made for the cells so far. A head cell has exactly one of the two header flags, a matrix cell neither, the
// corner both.
class CNOLGridCellInfo {
public:
    // The font cache's key: face, bold, italic, point size, compared in that order.
    using FontKey = std::tuple<std::string, bool, bool, int>;

    explicit CNOLGridCellInfo(CNOLGridAdapter* adapter);
    CNOLGridCellInfo(const CNOLGridCellInfo&) = delete;
    CNOLGridCellInfo& operator=(const CNOLGridCellInfo&) = delete;

    CNOLGridAdapter* getAdapter() const { return m_adapter; }
    const NGrid::SCellId& getCellId() const { return m_cell; }
    bool isInHeaderColumn() const { return m_inHeaderColumn; }
    bool isInHeaderRow() const { return m_inHeaderRow; }
    bool isHeadCell() const { return m_inHeaderColumn != m_inHeaderRow; }
    bool isMatrixCell() const { return !m_inHeaderColumn && !m_inHeaderRow; }
    bool isCorner() const { return m_inHeaderColumn && m_inHeaderRow; }
    const NOLVIEWS::SNOLGGraphCell& getGraphAttr() const { return m_graph; }
    // The view item's editor is the drawn-block editor.
    bool isEditorFlag() const { return m_editor; }
    int getSpecialStatus() const { return m_specialStatus; }
    // The symbol instance is out of date with its symbol.
    bool isOutOfDate() const { return (m_specialStatus & NOLVIEWS::CNOLGViewCell::STATUS_OUT_OF_DATE) != 0; }
    int getLockState() const { return m_lockState; }
    const std::string& getText() const { return m_text; }
    const std::string& getPureName() const { return m_pureName; }

    // The engine font of the graph attributes' font, made once per description and kept until the adapter dies.
    std::shared_ptr<NGrid::IFont> getFont();
    std::size_t getFontCount() const { return m_fonts.size(); }

private:
    friend class CNOLGridAdapter;

    std::map<FontKey, std::shared_ptr<NGrid::IFont>> m_fonts;
    NGrid::SCellId m_cell;
    NOLVIEWS::SNOLGGraphCell m_graph;
    bool m_inHeaderColumn = false;
    bool m_inHeaderRow = false;
    bool m_editor = false;
    int m_specialStatus = 0;
    int m_lockState = 0;
    CNOLGridAdapter* m_adapter;
    std::string m_text;
    std::string m_pureName;
};

} // namespace NOL::GRIDCTRL
