#pragma once

#include "app/NOLExport.h"

namespace NOL {
class CHdlManager;
}

namespace NOL::GRIDCTRL {

// The command status's probe of the host's project data: one integer read when it is made (the number of the
// project's attribute definitions, 0 without project data), which no rule reads, and the HDL manager the status
// sets and uses itself.
class NOL_ENGINE_API CProjectDataInfo {
public:
    CProjectDataInfo();
    // True for every code.
    bool check(int code) const;
    int getValue() const { return m_value; }
    void setHdlManager(NOL::CHdlManager* manager) { m_hdlManager = manager; }
    NOL::CHdlManager* getHdlManager() const { return m_hdlManager; }

private:
    int m_value = 0;
    NOL::CHdlManager* m_hdlManager = nullptr;
};

} // namespace NOL::GRIDCTRL
