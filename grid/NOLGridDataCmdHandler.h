#pragma once

// The source through which the grid engine will hand the connectivity grid's data events (edits, resizes, expand
// and collapse, drags, keys, the test tool's messages) to the grid command executor.

#include "platform/ngrid/core/PropertySource.h"

namespace NOL::GRIDCTRL {

class CNOLGridCtrl;

class CNOLGridDataCmdHandler : public NGrid::IPropertySource {
public:
    // The widget is not owned.
    explicit CNOLGridDataCmdHandler(CNOLGridCtrl* widget) : m_widget(widget) {}

    // The data events join later: the source takes part in no code yet.
    bool provides(NGrid::KController& engine, int code) override;

protected:
    CNOLGridCtrl* widget() const { return m_widget; }

private:
    CNOLGridCtrl* m_widget;
};

} // namespace NOL::GRIDCTRL
