#pragma once

// The auto-fill options marker of a table: after a fill it will offer the other fill modes from a small marker by
// the filled block. It also runs the fill itself and follows in-cell editing (hidden while a cell is edited).

#include "platform/ngrid/core/PropertySource.h"

namespace NOL::GRIDCTRL {

class ITableBase;

class CNOLGridAutoFillMarker : public NGrid::IPropertySource {
public:
    explicit CNOLGridAutoFillMarker(ITableBase& table);

    // The marker's pointer handling joins later: it takes part in no code yet.
    bool provides(NGrid::KController& engine, int code) override;

    // An edit begins: a shown marker hides for it.
    void hideForEditing(NGrid::KController& engine);
    // An edit ended cancelled: a marker hidden for it shows again.
    void returnFromHiding(NGrid::KController& engine);
    // An edit ended accepted: the marker goes.
    void remove(NGrid::KController& engine);
    // The fill drag was released: fills the target cells from the source block.
    void runAutoFill(NGrid::KController& engine);

private:
    ITableBase& m_table;
    bool m_menuJustClosed = false;
};

} // namespace NOL::GRIDCTRL
