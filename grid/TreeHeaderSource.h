#pragma once

// The property-source face both tree headers share: the column header row and the row header column are one
// implementation (TreeHeader.h) set up for their axis.

#include "platform/ngrid/core/PropertySource.h"
#include "platform/ngrid/core/Types.h"

#include <memory>

namespace NGridUi {
class KGridWidget;
}

namespace NOL::NOLNGrid {

class CTreeHeader;
struct STreeHeaderAxis;

class CTreeHeaderSource : public NGrid::IPropertySource {
public:
    ~CTreeHeaderSource() override;

    // The item's expanded flag (11 / 1), false while resizing (31), a header cell's preferred size (99).
    bool getProperty(NGrid::KController& engine, int code, const NGrid::TVariant& argument,
                     NGrid::TVariant& result) override;
    // The expanded set (11 and 12 / 1), pointer events (128), keys (131), painting a header cell (140).
    bool setProperty(NGrid::KController& engine, int code, const NGrid::TVariant& argument,
                     const NGrid::TVariant& value) override;
    bool provides(NGrid::KController& engine, int code) override;
    bool isConstant(NGrid::KController& engine, int code) override;

    // The header row (column) it serves; invalid (the default) serves no cell.
    void setHeaderHandle(int handle);
    int headerHandle() const;
    // Puts an item with children (19 / 9) into the expanded set; recursive: its descendants (20 / 10) too.
    void expand(int handle, bool recursive);
    // Every item with children, from the header (-2) down.
    void expandAll();
    bool isResizing() const;

protected:
    // Neither the engine nor the widget is owned; the widget may be null (a printed table).
    CTreeHeaderSource(const STreeHeaderAxis& axis, NGrid::KController* engine, NGridUi::KGridWidget* widget);

private:
    std::unique_ptr<CTreeHeader> m_impl;
};

} // namespace NOL::NOLNGrid
