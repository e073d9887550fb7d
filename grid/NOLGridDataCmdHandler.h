#pragma once

// The source through which the grid engine hands the connectivity grid's data events to the grid command executor:
// the end of an in-cell edit, row and column resizes and fitting, expand and collapse requests, drags of heads,
// keys typed on cells, the start of an edit, and the messages the host's test tool sends to a viewport. It also
// answers what depends on an open edit: the editor to open and the text it opens with. While the grid is
// data-locked (a commit runs) it answers nothing.

#include "app/NOLExport.h"
#include "platform/ngrid/core/PropertySource.h"

#include <memory>

namespace NOL::GRIDCTRL {

class CNOLGridCtrl;

class NOL_ENGINE_API CNOLGridDataCmdHandler : public NGrid::IPropertySource {
public:
    // The widget is not owned.
    explicit CNOLGridDataCmdHandler(CNOLGridCtrl* widget);
    ~CNOLGridDataCmdHandler() override;

    bool getProperty(NGrid::KController& engine, int code, const NGrid::TVariant& argument,
                     NGrid::TVariant& result) override;
    bool setProperty(NGrid::KController& engine, int code, const NGrid::TVariant& argument,
                     const NGrid::TVariant& value) override;
    bool provides(NGrid::KController& engine, int code) override;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace NOL::GRIDCTRL
