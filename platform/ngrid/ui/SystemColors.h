#pragma once

// A property source of the system's colours, for any cell: 79 the window background and 82 the window text, 83 the
// highlight and 84 the highlight text, read from the system when asked. It hears no sets. Made for a grid widget,
// registered by the table that wants it.

#include "platform/ngrid/core/PropertySource.h"
#include "platform/ngrid/ui/NGridUiExport.h"

namespace NGridUi {

class KGridWidget;

class NOL_NGRID_UI_API KSystemColors : public NGrid::IPropertySource {
public:
    explicit KSystemColors(KGridWidget* widget);
    ~KSystemColors() override;

    bool getProperty(NGrid::KController& engine, int code, const NGrid::TVariant& argument,
                     NGrid::TVariant& result) override;
    bool provides(NGrid::KController& engine, int code) override;
};

} // namespace NGridUi
