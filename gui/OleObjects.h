#pragma once

#include "gui/GuiExport.h"
// The layer's OLE objects: a read-only data object over a fixed list of formats and media, its format enumerator,
// the drop source and the drop target that hands every call to an executor. Windows only; the boundary's Win32 body
// uses them, and the tests call their interfaces directly. Each starts with one reference, its creator's, and
// deletes itself at the last Release; nothing escapes a method.

#include "gui/DragDrop.h"

#include <ole2.h>

namespace lt::gui {

// The reference count every object of the layer's shares: one reference after creation, the object deleted at the
// last Release.
template <class Interface>
class CUnknownImpl : public Interface {
public:
    CUnknownImpl() = default;
    CUnknownImpl(const CUnknownImpl&) = delete;
    CUnknownImpl& operator=(const CUnknownImpl&) = delete;

    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&m_references)); }
    ULONG STDMETHODCALLTYPE Release() override {
        const LONG left = InterlockedDecrement(&m_references);
        if (left == 0)
            delete this;
        return static_cast<ULONG>(left);
    }

protected:
    virtual ~CUnknownImpl() = default;

private:
    LONG m_references = 1;
};

// The FORMATETC of the layer's text entry: CF_TEXT, no target device, the content, every index, a global block.
NOL_GUI_API FORMATETC textFormat();

class NOL_GUI_API COleDataObject final : public CUnknownImpl<IDataObject> {
public:
    COleDataObject(const FORMATETC* formats, const STGMEDIUM* media, int count);

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override;
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC* format, STGMEDIUM* medium) override;
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override;
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC* in, FORMATETC* out) override;
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) override;
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) override;
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC* format, DWORD flags, IAdviseSink* sink, DWORD* connection) override;
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD connection) override;
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA** out) override;

private:
    // The media's blocks were taken over at creation; they go with the object.
    ~COleDataObject() override;
    // The first entry whose medium type shares a bit with the request's and whose format and aspect equal it.
    int match(const FORMATETC* format) const;

    FORMATETC* m_formats;
    STGMEDIUM* m_media;
    int m_count;
};

class NOL_GUI_API CEnumFormatEtc final : public CUnknownImpl<IEnumFORMATETC> {
public:
    CEnumFormatEtc(const FORMATETC* formats, UINT count);

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    HRESULT STDMETHODCALLTYPE Next(ULONG count, FORMATETC* out, ULONG* fetched) override;
    HRESULT STDMETHODCALLTYPE Skip(ULONG count) override;
    HRESULT STDMETHODCALLTYPE Reset() override;
    HRESULT STDMETHODCALLTYPE Clone(IEnumFORMATETC** out) override;

private:
    ~CEnumFormatEtc() override;

    ULONG m_position = 0;
    UINT m_count;
    FORMATETC* m_formats;
};

class NOL_GUI_API CDropSource final : public CUnknownImpl<IDropSource> {
public:
    CDropSource() = default;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL escapePressed, DWORD keyState) override;
    HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD effect) override;

private:
    ~CDropSource() override = default;
};

class NOL_GUI_API CDropTarget final : public CUnknownImpl<IDropTarget> {
public:
    explicit CDropTarget(HWND window);

    void setWindow(HWND window);
    void setExecutor(CDropTargetExecutor* executor);
    static bool hasText(IDataObject* data);

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) override;
    HRESULT STDMETHODCALLTYPE DragOver(DWORD keyState, POINTL point, DWORD* effect) override;
    HRESULT STDMETHODCALLTYPE DragLeave() override;
    HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) override;

private:
    ~CDropTarget() override = default;

    HWND m_window;
    CDropTargetExecutor* m_executor;
    CDropTargetExecutor m_ownExecutor;
};

// E_INVALIDARG for a null out pointer (or, for the enumerator, no formats); E_OUTOFMEMORY with null when the object
// cannot be had.
NOL_GUI_API HRESULT createOleDataObject(const FORMATETC* formats, const STGMEDIUM* media, int count, IDataObject** out);
NOL_GUI_API HRESULT createEnumFormatEtc(UINT count, const FORMATETC* formats, IEnumFORMATETC** out);

// A drop target for a window that is not a widget: locked, registered and handed out; revoking unlocks and releases
// it and answers what Release answered.
NOL_GUI_API void registerDropTarget(HWND window, CDropTarget** out);
NOL_GUI_API ULONG revokeDropTarget(HWND window, CDropTarget* target);

} // namespace lt::gui
