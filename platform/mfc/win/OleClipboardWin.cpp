#include "platform/mfc/OleClipboard.h"

#include "gui/NativeClipboard.h"
#include "gui/OleObjects.h"
#include "platform/mfc/OleClipboardShared.h"

#include <cstdio>
#include <string>
#include <vector>

// The OLE clipboard keeps a reference to the data object it was given until another writer replaces it or OLE stops
// on the thread; the object's code lives in the GUI layer's DLL, which stays loaded to the end of the process.

namespace {

// A thread that never started OLE fails every call the same way: it is told once on that thread, not at every
// copy and paste. Any other failure is told each time.
void reportOle(const char* call, HRESULT result) noexcept {
    static thread_local bool toldNotStarted = false;
    if (result == CO_E_NOTINITIALIZED) {
        if (!toldNotStarted) {
            toldNotStarted = true;
            Mfc::clipboard::report("OLE is not started on this thread (OleInitialize), so the clipboard cannot be "
                                   "reached");
        }
        return;
    }
    char text[96];
    std::snprintf(text, sizeof text, "%s failed (0x%08lX)", call, static_cast<unsigned long>(result));
    Mfc::clipboard::report(text);
}

// OLE runs in a single-threaded apartment, which OleInitialize enters. Some OLE calls do not check it themselves
// (Wine's OleGetClipboard answers a thread that never started OLE), so the operations ask first.
bool oleStarted() noexcept {
    APTTYPE type{};
    APTTYPEQUALIFIER qualifier{};
    if (FAILED(CoGetApartmentType(&type, &qualifier)) || (type != APTTYPE_STA && type != APTTYPE_MAINSTA)) {
        reportOle("", CO_E_NOTINITIALIZED);
        return false;
    }
    return true;
}

FORMATETC globalFormat(CLIPFORMAT format) {
    return FORMATETC{format, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
}

} // namespace

BOOL COleDataSource::SetClipboard() noexcept {
    if (m_cache.empty()) {
        Mfc::clipboard::report("nothing was offered to set on the clipboard");
        return FALSE;
    }
    if (!oleStarted()) {
        freeCache();
        return FALSE;
    }
    IDataObject* object = nullptr;
    try {
        std::vector<FORMATETC> formats;
        std::vector<STGMEDIUM> media;
        for (const auto& entry : m_cache) {
            formats.push_back(globalFormat(entry.first));
            STGMEDIUM medium{};
            medium.tymed = TYMED_HGLOBAL;
            medium.hGlobal = entry.second;
            media.push_back(medium);
        }
        if (FAILED(
                lt::gui::createOleDataObject(formats.data(), media.data(), static_cast<int>(formats.size()), &object)))
            object = nullptr;
    } catch (...) {
        object = nullptr;
    }
    if (object == nullptr) {
        freeCache();
        Mfc::clipboard::report("no memory for the clipboard's data object");
        return FALSE;
    }
    // The data object owns the blocks now and frees them when it goes, whether or not the clipboard takes it.
    m_cache.clear();
    const HRESULT result = OleSetClipboard(object);
    object->Release();
    if (FAILED(result)) {
        reportOle("OleSetClipboard", result);
        return FALSE;
    }
    return TRUE;
}

BOOL COleDataObject::AttachClipboard() noexcept {
    Release();
    if (!oleStarted())
        return FALSE;
    IDataObject* object = nullptr;
    const HRESULT result = OleGetClipboard(&object);
    if (FAILED(result) || object == nullptr) {
        reportOle("OleGetClipboard", result);
        return FALSE;
    }
    m_attached = object;
    return TRUE;
}

BOOL COleDataObject::IsDataAvailable(CLIPFORMAT format) noexcept {
    auto* object = static_cast<IDataObject*>(m_attached);
    if (object == nullptr)
        return FALSE;
    FORMATETC wanted = globalFormat(format);
    return object->QueryGetData(&wanted) == S_OK ? TRUE : FALSE;
}

HGLOBAL COleDataObject::GetGlobalData(CLIPFORMAT format) noexcept {
    auto* object = static_cast<IDataObject*>(m_attached);
    if (object == nullptr)
        return nullptr;
    FORMATETC wanted = globalFormat(format);
    STGMEDIUM medium{};
    const HRESULT result = object->GetData(&wanted, &medium);
    if (FAILED(result)) {
        // A format the clipboard does not hold is no failure.
        if (result != DV_E_FORMATETC && result != DV_E_TYMED && result != DV_E_CLIPFORMAT)
            reportOle("IDataObject::GetData", result);
        return nullptr;
    }
    const HGLOBAL copy = medium.tymed == TYMED_HGLOBAL && medium.hGlobal != nullptr
                             ? Mfc::clipboard::copyBlock(medium.hGlobal)
                             : nullptr;
    ReleaseStgMedium(&medium);
    return copy;
}

void COleDataObject::Release() noexcept {
    if (auto* object = static_cast<IDataObject*>(m_attached))
        object->Release();
    m_attached = nullptr;
}
