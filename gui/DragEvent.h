#pragma once

#include "gui/Event.h"
#include "gui/GuiExport.h"

namespace lt::gui {

class CDataObject;

// A drop on the widget, and the base of the drag events that carry a position. It has an accepted flag of its
// own, separate from the base's (which the drag handling never reads): a drag-move handler sets it to say that it
// would take the data where the drag is now. The data object is the dragger's (not owned) and lives only as long
// as the event. Copies carry every field, the data pointer as a pointer.
class NOL_GUI_API CDropEvent : public CEvent {
public:
    CDropEvent();
    CDropEvent(const CDropEvent& other);
    CDropEvent& operator=(const CDropEvent& other);
    ~CDropEvent() override;

    void setPos(const CPoint& pos);
    CPoint pos() const;
    void accept(bool accepted);
    bool isAccepted() const;
    // A value for the event's handlers; the layer neither sets nor reads it.
    void setValue(int value);
    int value() const;
    void setData(CDataObject* data);
    CDataObject* data() const;

private:
    struct Impl;
    CImplPtr<Impl> m_impl;
};

// The drag moves over the widget; it carries no data.
class NOL_GUI_API CDragMoveEvent : public CDropEvent {
public:
    CDragMoveEvent() = default;
};

// The drag enters the widget's window.
class NOL_GUI_API CDragEnterEvent : public CDragMoveEvent {
public:
    CDragEnterEvent() = default;
};

// The drag leaves the window without a drop; it carries neither position nor data.
class NOL_GUI_API CDragLeaveEvent : public CEvent {
public:
    CDragLeaveEvent() = default;
};

} // namespace lt::gui
