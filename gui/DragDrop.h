#pragma once

#include "gui/Geometry.h"
#include "gui/GuiExport.h"
#include "platform/WinTypes.h"

#include <vector>

struct IDataObject;

namespace lt::gui {

// Drop effects (DROPEFFECT_ values) and the results of a drag (DRAGDROP_S_ values).
constexpr DWORD dropEffectNone = 0;
constexpr DWORD dropEffectCopy = 1;
constexpr DWORD dropEffectMove = 2;
constexpr long dragDropped = 0x00040100;
constexpr long dragCancelled = 0x00040101;

// The effect a drop gets from the keys held (MK_ flags) and the effects the source allows: Control asks for a copy
// and Shift for a move; without keys, or when the asked-for effect is not allowed, a move is preferred to a copy.
NOL_GUI_API DWORD defaultDropEffect(DWORD keyState, DWORD allowed);

// What the drag source decides at each step of a drag: Escape cancels, a held left button goes on, its release
// drops.
enum class DragDecision { Continue, Drop, Cancel };
NOL_GUI_API DragDecision continueDrag(bool escapePressed, DWORD keyState);

// The receiver of a drop target's calls, with the OLE arguments: the data object, the MK_ key state, the mouse's
// screen position and the effects the source allows. Each answers the chosen effect; the base answers the default
// effect, and its drop reads the dragged text first.
class NOL_GUI_API CDropTargetExecutor {
public:
    virtual ~CDropTargetExecutor() = default;
    virtual DWORD dragEnter(IDataObject* data, DWORD keyState, int x, int y, DWORD allowed);
    virtual DWORD dragOver(DWORD keyState, int x, int y, DWORD allowed);
    virtual void dragLeave();
    virtual DWORD drop(HWND window, IDataObject* data, DWORD keyState, int x, int y, DWORD allowed);
};

} // namespace lt::gui

// The drag-and-drop half of the layer's boundary. The Windows build runs OLE: the layer's drop target and drop
// source objects, RegisterDragDrop and DoDragDrop, and its own data object offering CF_TEXT. The headless build keeps
// the registered windows in a table and runs a drag from a script the test gives (moves with their key states, then
// a release or Escape): the target of each step is the window under the point, or the nearest ancestor of it that
// accepts drops, and it is called through the same executor.
namespace lt::gui::native {

struct SDropTarget;
struct SDropSource;

// A drop target handing its calls to the executor, locked until released.
NOL_GUI_API SDropTarget* createDropTarget(CDropTargetExecutor* executor);
NOL_GUI_API void releaseDropTarget(SDropTarget* target);
NOL_GUI_API bool registerDragDrop(HWND window, SDropTarget* target);
NOL_GUI_API bool revokeDragDrop(HWND window);
NOL_GUI_API SDropSource* createDropSource();
NOL_GUI_API void releaseDropSource(SDropSource* source);
// Runs a drag of the data to its end; answers DoDragDrop's result and stores the effect of the drop.
NOL_GUI_API long doDragDrop(IDataObject* data, SDropSource* source, DWORD allowed, DWORD& effect);

// A data object offering CF_TEXT with an empty block, with one reference for the caller.
NOL_GUI_API IDataObject* createTextDataObject();
NOL_GUI_API unsigned long releaseDataObject(IDataObject* data);
// Asks the data object for its CF_TEXT block and lets it go again; true when it gave one.
NOL_GUI_API bool readDroppedText(IDataObject* data);

} // namespace lt::gui::native

#ifndef _WIN32
namespace lt::gui::native::headless {

// One step of a scripted drag: where the mouse is (screen coordinates), the MK_ key state and whether Escape is
// down.
struct NOL_GUI_API SDragStep {
    CPoint point;
    DWORD keyState = 0;
    bool escape = false;
};

// The steps the next drag runs; a drag without steps, or whose steps end with the button held, is cancelled.
NOL_GUI_API void scriptDrag(const std::vector<SDragStep>& steps);
// Whether a drop target is registered for the window, and how many data objects are alive.
NOL_GUI_API bool isDropTargetRegistered(HWND window);
NOL_GUI_API int liveDataObjects();

} // namespace lt::gui::native::headless
#endif
