#pragma once

#include "gui/CountedHandle.h"
#include "gui/Geometry.h"
#include "gui/GuiExport.h"
#include "gui/StringEnum.h"
#include "platform/WinTypes.h"

#include <memory>

namespace lt::gui {

// The named cursor shapes. Each reads its constant through a function, built on first use, so a shape is safe to
// read from another static initialiser.
class NOL_GUI_API CCursorShape : public CStringEnum<CCursorShape> {
public:
    using CStringEnum::CStringEnum;
    // The arrow: every widget's default and what shows when no override cursor is left.
    static const CCursorShape& arrow();
    static const CCursorShape& upArrow();
    static const CCursorShape& cross();
    static const CCursorShape& wait();
    static const CCursorShape& busy();
    static const CCursorShape& ibeam();
    static const CCursorShape& sizeVer();
    static const CCursorShape& sizeHor();
    static const CCursorShape& sizeFDiag();
    static const CCursorShape& sizeBDiag();
    static const CCursorShape& sizeAll();
    // The one shape without a pointer.
    static const CCursorShape& blank();
    static const CCursorShape& splitV();
    static const CCursorShape& splitH();
    static const CCursorShape& pointingHand();
    static const CCursorShape& forbidden();
    static const CCursorShape& whatsThis();
    // Cursors loaded from a resource and default-made ones.
    static const CCursorShape& bitmap();

    // The system cursor (IDC_ number) a shape shows; 0 for the blank and the bitmap shape.
    static int systemCursorId(const CCursorShape& shape);
};

// The native side of a cursor: a share of its handle.
class NOL_GUI_API CCursorImpl {
public:
    virtual ~CCursorImpl();
    // What SetCursor is given; null for a cursor without one, which hides the pointer.
    HCURSOR handle() const { return m_handle.get(); }

protected:
    CCountedHandle<HCURSOR> m_handle;
};

// A mouse cursor: a shape and, for every shape but the blank one, the system cursor it shows; or a cursor loaded from
// the resources of the application's resource module. Copies share the handle. System and resource cursors are
// shared by the system and never destroyed.
class NOL_GUI_API CCursor {
public:
    // The bitmap shape without a handle.
    CCursor();
    explicit CCursor(const CCursorShape& shape);
    // The cursor resource of that id, from the application's resource module; no handle when there is none.
    explicit CCursor(int resourceId);
    CCursor(const CCursor& other);
    CCursor& operator=(const CCursor& other);
    ~CCursor();

    const CCursorShape& shape() const;
    const CCursorImpl* impl() const;

    // Equal when one cursor or when the shapes agree; the handles are not compared.
    friend NOL_GUI_API bool operator==(const CCursor& a, const CCursor& b);

    // The pointer in screen coordinates.
    static CPoint pos();
    static void setPos(int x, int y);
    static void setPos(const CPoint& point);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace lt::gui
