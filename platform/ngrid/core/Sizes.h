#pragma once

#include "platform/ngrid/core/NGridExport.h"
#include "platform/ngrid/core/PropertySource.h"

#include <unordered_map>

namespace NGrid {

// Row heights and column widths by handle (the header's under -2), with a default for every handle that has none.
// Answers 25 (row height) and 26 (column width) through getRowHeight and getColWidth, which a table may override;
// an invalid handle is not answered. A size set through 25 or 26 (argument the handle, value the size) is stored
// but the set is not consumed: later sources still hear it. A handle's size set measures that handle again in the
// cached layout of the controllers the sizes are registered with; a default set drops their layouts.
class NOL_NGRID_API KSizes : public IPropertySource {
public:
    static constexpr unsigned kInitialRowHeight = 20;
    static constexpr unsigned kInitialColWidth = 80;

    void setRowHeight(int row, unsigned height);
    void setColWidth(int column, unsigned width);
    void setDefaultRowHeight(unsigned height);
    void setDefaultColWidth(unsigned width);
    unsigned defaultRowHeight() const { return m_defaultRowHeight; }
    unsigned defaultColWidth() const { return m_defaultColWidth; }

    // The stored size of the handle, else the default.
    virtual unsigned getRowHeight(int row);
    virtual unsigned getColWidth(int column);

    bool getProperty(KController& engine, int code, const TVariant& argument, TVariant& result) override;
    bool setProperty(KController& engine, int code, const TVariant& argument, const TVariant& value) override;
    bool provides(KController& engine, int code) override;

private:
    void layoutChanged();

    std::unordered_map<int, unsigned> m_rowHeights;
    std::unordered_map<int, unsigned> m_colWidths;
    unsigned m_defaultRowHeight = kInitialRowHeight;
    unsigned m_defaultColWidth = kInitialColWidth;
};

} // namespace NGrid
