#pragma once

#include "platform/ngrid/core/NGridExport.h"
#include "platform/ngrid/core/PropertySource.h"

namespace NGrid {

// The engine's bottom layer of looks. Every table registers it first, so every other source is asked before it and
// shadows it. It answers, for any cell: 79 a white background, 82 black text, 83 a navy background for selected
// cells and 84 white text on it. It hears no sets.
class NOL_NGRID_API KStandardLayers : public IPropertySource {
public:
    bool getProperty(KController& engine, int code, const TVariant& argument, TVariant& result) override;
    bool provides(KController& engine, int code) override;
};

// Keeps nothing in step: the tables build one and never register it, and no code asks for it. It provides no code,
// so registering it changes nothing.
class NOL_NGRID_API KColumnWidthSynchronizer : public IPropertySource {
public:
    bool provides(KController&, int) override { return false; }
};

} // namespace NGrid
