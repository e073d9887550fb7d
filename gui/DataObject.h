#pragma once

#include "gui/GuiExport.h"
#include "gui/NativeClipboard.h"

#include <memory>

struct IDataObject;

namespace lt::gui {

class CDataObjectImpl;

// The data a drag carries or a drop hands over, through its active implementation: its own, or one given to it
// (the wrapper of an incoming OLE data object, which lives for one call of the drop target).
class NOL_GUI_API CDataObject {
public:
    class IDataObjectImpl {
    public:
        virtual ~IDataObjectImpl() = default;
    };

    CDataObject();
    // The given implementation becomes the active one; the data object does not own it.
    explicit CDataObject(CDataObjectImpl* impl);
    // Deletes the own implementation, and lets go of the OLE data object it created.
    virtual ~CDataObject();
    CDataObject(const CDataObject&) = delete;
    CDataObject& operator=(const CDataObject&) = delete;

    virtual CDataObjectImpl* impl() const;
    // Gives the active implementation an OLE data object offering CF_TEXT (with no text), which a drag carries. The
    // data object keeps the reference and lets it go when it goes.
    void createOleObject();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// The OLE data object behind the data, and the block and format under which the clipboard takes it. Block and
// format are null and 0 until set.
class NOL_GUI_API CDataObjectImpl : public CDataObject::IDataObjectImpl {
public:
    explicit CDataObjectImpl(CDataObject* owner);
    // Wraps an OLE data object without taking a reference.
    explicit CDataObjectImpl(IDataObject* object);
    ~CDataObjectImpl() override;
    CDataObjectImpl(const CDataObjectImpl&) = delete;
    CDataObjectImpl& operator=(const CDataObjectImpl&) = delete;

    virtual void setFormat(int format);
    virtual int format() const;
    virtual native::MemoryHandle dataHandle() const;
    virtual void setDataHandle(native::MemoryHandle block);

    IDataObject* oleObject() const;
    void setOleObject(IDataObject* object);
    CDataObject* owner() const;

private:
    CDataObject* m_owner = nullptr;
    IDataObject* m_oleObject = nullptr;
    native::MemoryHandle m_dataHandle = nullptr;
    int m_format = 0;
};

} // namespace lt::gui
