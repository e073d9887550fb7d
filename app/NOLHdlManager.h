#pragma once

// The HDL commands of one grid window, carried out entirely by the host: the project data's HDL options source and
// push service, the HDL project and simulator link, and the host application's documents object. The engine gives
// only the component's database record and the project's texts. One per grid command executor, built with it.
//
// Host refusals show only as false tests or as no effect; nothing is written to the output channel. A failed
// automation call of the host application throws its automation error to the caller.

#include "app/NOLExport.h"
#include "model/NOLObjectUID.h"

#include <memory>

namespace NOL::NOLDATALAYER {
class CNOLDataView;
}

namespace NOL {

class NOL_ENGINE_API CHdlManager {
public:
    // Builds over the view's data store and the open project, and makes the host's interfaces in this order: the
    // project data, the HDL project, the simulator link, then the options source and the push service of the
    // project data's flow.
    explicit CHdlManager(NOLDATALAYER::CNOLDataView* view);
    ~CHdlManager();
    CHdlManager(const CHdlManager&) = delete;
    CHdlManager& operator=(const CHdlManager&) = delete;

    // Runs the HDL model options dialog for the component; its options change only when the dialog answers OK
    // (12325). 0.
    int addHdlModel(const NOLDATALAYER::CNOLObjectUID& component);
    // Opens the component's description in the language through the host's documents (its member 4), only when the
    // push service accepts the component. 0.
    int pushToVHDL(const NOLDATALAYER::CNOLObjectUID& component);
    int pushToVerilog(const NOLDATALAYER::CNOLObjectUID& component);
    bool canPushToVHDL(const NOLDATALAYER::CNOLObjectUID& component) const;
    bool canPushToVerilog(const NOLDATALAYER::CNOLObjectUID& component) const;
    // True when the component's database record is valid.
    bool canGotoHdlDesign(const NOLDATALAYER::CNOLObjectUID& component) const;
    // Hands the HDL project's current design to the simulator link, whatever the component. True.
    bool gotoHdlDesign(const NOLDATALAYER::CNOLObjectUID& component);

    class Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

} // namespace NOL
