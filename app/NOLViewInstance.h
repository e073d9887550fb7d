#pragma once

// The host's view window as the engine's viewer: the host constructs the wrapper over its window, which binds the
// engine to the host (building the engine on first use) and fills the window with the viewer's tabs. The host's
// callbacks on that window reach the viewer document through the engine. Deleting the wrapper ends the engine.

#include "app/NOLExport.h"
#include "app/NOLHostLink.h"

#include <string>

class CWnd;

class NOL_ENGINE_API CViewInstance {
public:
    // The name is not used.
    CViewInstance(IDispatch* host, CWnd* window, const std::string& name);
    // Deletes the engine singleton.
    virtual ~CViewInstance();
    CViewInstance(const CViewInstance&) = delete;
    CViewInstance& operator=(const CViewInstance&) = delete;

    virtual void onSetFocus(bool focus);
    virtual void onActivate(bool active);
    // Hidden, the viewer shows nothing; shown again, it repeats the last selection.
    virtual void onShowWindow(bool shown);
    virtual void onSize(int width, int height);
    virtual void onUpdateTabs();

    CWnd* getWindow() const;
    // The size last given to onSize; 0 x 0 before.
    void getSize(int& width, int& height) const;
    bool isVisible() const;

private:
    struct SRecord;
    SRecord* m_record;
};
