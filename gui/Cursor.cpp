/*
 * Supplies the fixed set of cursor shapes, and cursors that hold native cursor handles. Each shape
 * function returns one function-local static, built on first use, and systemCursorId maps a shape
 * to a system cursor id through a fixed table. A CCursor keeps its shape in an Impl together with
 * a shared handle. System shapes load the system cursor, a resource id loads from the
 * application's resource instance, and copies share the handle instead of loading it again.
 */
#include "gui/Cursor.h"

#include "gui/Application.h"
#include "gui/NativeSystem.h"

namespace lt::gui {

// Each generated function returns the same object on every call.
#define NOL_CURSOR_SHAPE(function, name)                                                                               \
    const CCursorShape& CCursorShape::function() {                                                                     \
        static const CCursorShape shape{name};                                                                         \
        return shape;                                                                                                  \
    }
NOL_CURSOR_SHAPE(arrow, "rrowCursor")
NOL_CURSOR_SHAPE(upArrow, "UpArrowCursor")
NOL_CURSOR_SHAPE(cross, "CrossCursor")
NOL_CURSOR_SHAPE(wait, "WaitCursor")
NOL_CURSOR_SHAPE(busy, "BusyCursor")
NOL_CURSOR_SHAPE(ibeam, "IbeamCursor")
NOL_CURSOR_SHAPE(sizeVer, "SizeVerCursor")
NOL_CURSOR_SHAPE(sizeHor, "SizeHorCursor")
NOL_CURSOR_SHAPE(sizeFDiag, "SizeFDiagCursor")
NOL_CURSOR_SHAPE(sizeBDiag, "SizeBDiagCursor")
NOL_CURSOR_SHAPE(sizeAll, "SizeAllCursor")
NOL_CURSOR_SHAPE(blank, "BlankCursor")
NOL_CURSOR_SHAPE(splitV, "SplitVCursor")
NOL_CURSOR_SHAPE(splitH, "SplitHCursor")
NOL_CURSOR_SHAPE(pointingHand, "PointingHandCursor")
NOL_CURSOR_SHAPE(forbidden, "ForbiddenCursor")
NOL_CURSOR_SHAPE(whatsThis, "WhatsThisCursor")
NOL_CURSOR_SHAPE(bitmap, "BitmapCursor")
#undef NOL_CURSOR_SHAPE

int CCursorShape::systemCursorId(const CCursorShape& shape) {
    struct SRow {
        const CCursorShape& (*shape)();
        int id;
    };
    // IDC_ARROW, UPARROW, CROSS, WAIT, APPSTARTING, IBEAM, SIZENS, SIZEWE, SIZENWSE, SIZENESW, SIZEALL, SIZENS,
    // SIZEWE, HAND, NO, HELP.
    static const SRow rows[] = {
        {&arrow, 32512},     {&upArrow, 32516},      {&cross, 32515},     {&wait, 32514},
        {&busy, 32650},      {&ibeam, 32513},        {&sizeVer, 32645},   {&sizeHor, 32644},
        {&sizeFDiag, 32642}, {&sizeBDiag, 32643},    {&sizeAll, 32646},   {&splitV, 32645},
        {&splitH, 32644},    {&pointingHand, 32649}, {&forbidden, 32648}, {&whatsThis, 32651},
    };
    // Rows are checked in order using CCursorShape's equality; splitV and splitH reuse the ids of
    // sizeVer and sizeHor.
    for (const SRow& row : rows) {
        if (row.shape() == shape)
            return row.id;
    }
    // blank and bitmap have no row, so they get 0, meaning no system cursor.
    return 0;
}

CCursorImpl::~CCursorImpl() = default;

struct CCursor::Impl : CCursorImpl {
    Impl(CCursor* owner, const CCursorShape& shape) : owner(owner), shape(shape) {}
    // The handle is held with a null deleter, so no share of it destroys the native cursor.
    void hold(HCURSOR cursor) { m_handle.reset(cursor, nullptr); }
    void share(const Impl& other) { m_handle = other.m_handle; }

    CCursor* owner;
    CCursorShape shape;
};

// The bitmap shape has no system id, so a default cursor holds no handle.
CCursor::CCursor() : m_impl(std::make_unique<Impl>(this, CCursorShape::bitmap())) {}

CCursor::CCursor(const CCursorShape& shape) : m_impl(std::make_unique<Impl>(this, shape)) {
    if (const int id = CCursorShape::systemCursorId(shape))
        m_impl->hold(native::loadSystemCursor(id));
}

// Because this delegates to the default constructor, resource cursors also report the bitmap
// shape.
CCursor::CCursor(int resourceId) : CCursor() {
    m_impl->hold(native::loadCursor(CApplication::getResourceInstance(), resourceId));
}

CCursor::CCursor(const CCursor& other) : m_impl(std::make_unique<Impl>(this, other.m_impl->shape)) {
    m_impl->share(*other.m_impl);
}

// Both shape and handle are replaced; assigning a cursor to itself reshares the same handle and
// changes nothing.
CCursor& CCursor::operator=(const CCursor& other) {
    m_impl->shape = other.m_impl->shape;
    m_impl->share(*other.m_impl);
    return *this;
}

CCursor::~CCursor() = default;

const CCursorShape& CCursor::shape() const {
    return m_impl->shape;
}

const CCursorImpl* CCursor::impl() const {
    return m_impl.get();
}

bool operator==(const CCursor& a, const CCursor& b) {
    // Two cursors are equal when they are the same object or have the same shape; their handles
    // are not compared.
    return a.m_impl == b.m_impl || a.m_impl->shape == b.m_impl->shape;
}

CPoint CCursor::pos() {
    int x = 0, y = 0;
    native::cursorPos(x, y);
    return {x, y};
}

void CCursor::setPos(int x, int y) {
    native::setCursorPos(x, y);
}

void CCursor::setPos(const CPoint& point) {
    setPos(point.x(), point.y());
}

} // namespace lt::gui
