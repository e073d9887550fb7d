/*
 * Implements the OLE objects behind drag and drop on Windows and the native functions that drive
 * them. COleDataObject holds fixed formats with their storage media and hands out copies of
 * HGLOBAL data, while CEnumFormatEtc lists formats from its own deep copies. CDropSource turns
 * continueDrag's decision into OLE codes, and CDropTarget forwards OLE's callbacks to an executor
 * without letting an exception out. The native functions wrap these in SDropTarget and SDropSource
 * records and lock targets with CoLockObjectExternal while they live. They also build one-entry
 * CF_TEXT data objects for doDragDrop and readDroppedText.
 */
#include "gui/OleObjects.h"

#include <cstring>
#include <new>

namespace lt::gui {
namespace {

// A deep copy of a format: its target device, when there is one, goes into memory of its own from CoTaskMemAlloc,
// copied whole (its size field says how long it is) so that the copy's offsets never point past its end.
bool copyFormat(const FORMATETC& from, FORMATETC& to) {
    // Starts from a shallow copy; only the target-device pointer needs memory of its own.
    to = from;
    if (from.ptd == nullptr)
        return true;
    // At least a whole DVTARGETDEVICE is allocated, even when tdSize is smaller.
    const DWORD size = from.ptd->tdSize > sizeof(DVTARGETDEVICE) ? from.ptd->tdSize : sizeof(DVTARGETDEVICE);
    to.ptd = static_cast<DVTARGETDEVICE*>(CoTaskMemAlloc(size));
    // On failure to.ptd is null and the other fields are already copied; the caller decides what
    // to do.
    if (to.ptd == nullptr)
        return false;
    std::memcpy(to.ptd, from.ptd, from.ptd->tdSize > sizeof(DVTARGETDEVICE) ? size : sizeof(DVTARGETDEVICE));
    return true;
}

template <class Interface>
HRESULT answerInterface(Interface* self, REFIID asked, REFIID own, void** out) {
    if (out == nullptr)
        return E_POINTER;
    // Both the class's own interface and IUnknown answer with the same pointer plus one reference,
    // which the caller must release.
    if (IsEqualIID(asked, own) || IsEqualIID(asked, IID_IUnknown)) {
        *out = self;
        self->AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

} // namespace

FORMATETC textFormat() {
    FORMATETC format{};
    format.cfFormat = CF_TEXT;
    format.ptd = nullptr;
    format.dwAspect = DVASPECT_CONTENT;
    // lindex -1 asks for all of the data; the medium is a global memory block.
    format.lindex = -1;
    format.tymed = TYMED_HGLOBAL;
    return format;
}

// The arrays hold at least one element, so new and delete[] stay well formed for a count of 0 or
// less, and such an object has no entries.
COleDataObject::COleDataObject(const FORMATETC* formats, const STGMEDIUM* media, int count)
    : m_formats(new FORMATETC[count > 0 ? count : 1]), m_media(new STGMEDIUM[count > 0 ? count : 1]),
      m_count(count > 0 ? count : 0) {
    for (int i = 0; i < m_count; ++i) {
        m_formats[i] = formats[i];
        // The object takes the media over and releases them in its destructor; formats are copied
        // as structs, so a target-device pointer is shared, not duplicated.
        m_media[i] = media[i];
    }
}

COleDataObject::~COleDataObject() {
    for (int i = 0; i < m_count; ++i)
        ReleaseStgMedium(&m_media[i]);
    delete[] m_formats;
    delete[] m_media;
}

HRESULT COleDataObject::QueryInterface(REFIID iid, void** out) {
    return answerInterface(this, iid, IID_IDataObject, out);
}

int COleDataObject::match(const FORMATETC* format) const {
    if (format == nullptr)
        return -1;
    for (int i = 0; i < m_count; ++i) {
        // Returns the first entry whose media types overlap and whose format and aspect are equal;
        // lindex and target device are not compared, so e.g. an HGLOBAL entry answers a request
        // for HGLOBAL or ISTREAM.
        if ((m_formats[i].tymed & format->tymed) != 0 && m_formats[i].cfFormat == format->cfFormat &&
            m_formats[i].dwAspect == format->dwAspect)
            return i;
    }
    return -1;
}

// The caller gets a fixed copy of the entry's block and owns it; the entry keeps its own.
HRESULT COleDataObject::GetData(FORMATETC* format, STGMEDIUM* medium) {
    const int i = match(format);
    if (i < 0 || medium == nullptr)
        return DV_E_FORMATETC;
    // tymed and pUnkForRelease are written before the type check, so even a refused request leaves
    // them set.
    medium->tymed = m_formats[i].tymed;
    medium->pUnkForRelease = nullptr;
    if (m_formats[i].tymed != TYMED_HGLOBAL)
        return DV_E_FORMATETC;
    const HGLOBAL source = m_media[i].hGlobal;
    const SIZE_T size = source != nullptr ? GlobalSize(source) : 0;
    const void* bytes = source != nullptr ? GlobalLock(source) : nullptr;
    // GMEM_FIXED makes the handle the pointer itself, which is why the bytes are copied straight
    // into it; with a null source nothing is copied.
    const HGLOBAL copy = GlobalAlloc(GMEM_FIXED, size);
    if (copy != nullptr && bytes != nullptr)
        std::memcpy(copy, bytes, size);
    if (bytes != nullptr)
        GlobalUnlock(source);
    if (copy == nullptr)
        return E_OUTOFMEMORY;
    // With pUnkForRelease null the receiver frees the copy, e.g. through ReleaseStgMedium.
    medium->hGlobal = copy;
    return S_OK;
}

HRESULT COleDataObject::GetDataHere(FORMATETC*, STGMEDIUM*) {
    return DV_E_FORMATETC;
}

HRESULT COleDataObject::QueryGetData(FORMATETC* format) {
    return match(format) >= 0 ? S_OK : DV_E_FORMATETC;
}

HRESULT COleDataObject::GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) {
    if (out != nullptr)
        out->ptd = nullptr;
    return E_NOTIMPL;
}

HRESULT COleDataObject::SetData(FORMATETC*, STGMEDIUM*, BOOL) {
    return E_NOTIMPL;
}

HRESULT COleDataObject::EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) {
    if (direction != DATADIR_GET)
        return E_NOTIMPL;
    // An object with no entries gets E_INVALIDARG here, since createEnumFormatEtc refuses a count
    // of 0.
    return createEnumFormatEtc(static_cast<UINT>(m_count), m_formats, out);
}

HRESULT COleDataObject::DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) {
    return OLE_E_ADVISENOTSUPPORTED;
}

HRESULT COleDataObject::DUnadvise(DWORD) {
    return OLE_E_ADVISENOTSUPPORTED;
}

HRESULT COleDataObject::EnumDAdvise(IEnumSTATDATA**) {
    return OLE_E_ADVISENOTSUPPORTED;
}

CEnumFormatEtc::CEnumFormatEtc(const FORMATETC* formats, UINT count) : m_count(count), m_formats(new FORMATETC[count]) {
    for (UINT i = 0; i < count; ++i) {
        // A target device that cannot be copied is dropped, and the rest of the format is kept.
        if (!copyFormat(formats[i], m_formats[i]))
            m_formats[i].ptd = nullptr;
    }
}

CEnumFormatEtc::~CEnumFormatEtc() {
    // Each ptd here is this object's own CoTaskMemAlloc copy, or null.
    for (UINT i = 0; i < m_count; ++i)
        CoTaskMemFree(m_formats[i].ptd);
    delete[] m_formats;
}

HRESULT CEnumFormatEtc::QueryInterface(REFIID iid, void** out) {
    return answerInterface(this, iid, IID_IEnumFORMATETC, out);
}

HRESULT CEnumFormatEtc::Next(ULONG count, FORMATETC* out, ULONG* fetched) {
    if (count == 0 || out == nullptr)
        return E_INVALIDARG;
    ULONG copied = 0;
    // Each format handed out is a deep copy that the caller owns; a failed copy stops the loop
    // early.
    while (copied < count && m_position < m_count) {
        if (!copyFormat(m_formats[m_position], out[copied]))
            break;
        ++copied;
        ++m_position;
    }
    if (fetched != nullptr)
        *fetched = copied;
    // A short read answers S_FALSE: with 3 formats at position 2, Next(2) copies one.
    return copied == count ? S_OK : S_FALSE;
}

HRESULT CEnumFormatEtc::Skip(ULONG count) {
    // The position may run past the end, and Next then copies nothing; with 3 formats, Skip(3)
    // from 0 answers S_OK and Skip(4) answers S_FALSE.
    m_position += count;
    return m_position > m_count ? S_FALSE : S_OK;
}

HRESULT CEnumFormatEtc::Reset() {
    m_position = 0;
    return S_OK;
}

HRESULT CEnumFormatEtc::Clone(IEnumFORMATETC** out) {
    const HRESULT result = createEnumFormatEtc(m_count, m_formats, out);
    if (result == S_OK)
        static_cast<CEnumFormatEtc*>(*out)->m_position = m_position;
    return result;
}

HRESULT CDropSource::QueryInterface(REFIID iid, void** out) {
    return answerInterface(this, iid, IID_IDropSource, out);
}

HRESULT CDropSource::QueryContinueDrag(BOOL escapePressed, DWORD keyState) {
    switch (continueDrag(escapePressed == TRUE, keyState)) {
    case DragDecision::Cancel:
        return DRAGDROP_S_CANCEL;
    case DragDecision::Continue:
        return S_OK;
    case DragDecision::Drop:
        break;
    }
    // Drop, and any value outside the three cases, answers DRAGDROP_S_DROP.
    return DRAGDROP_S_DROP;
}

HRESULT CDropSource::GiveFeedback(DWORD) {
    // OLE draws its standard cursors for each effect.
    return DRAGDROP_S_USEDEFAULTCURSORS;
}

// Until setExecutor is called, the target uses its own member executor.
CDropTarget::CDropTarget(HWND window) : m_window(window), m_executor(&m_ownExecutor) {}

void CDropTarget::setWindow(HWND window) {
    m_window = window;
}

void CDropTarget::setExecutor(CDropTargetExecutor* executor) {
    m_executor = executor;
}

bool CDropTarget::hasText(IDataObject* data) {
    FORMATETC format = textFormat();
    return data != nullptr && data->QueryGetData(&format) == S_OK;
}

HRESULT CDropTarget::QueryInterface(REFIID iid, void** out) {
    return answerInterface(this, iid, IID_IDropTarget, out);
}

// A handler that throws answers no effect; nothing crosses back into OLE.
HRESULT CDropTarget::DragEnter(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) {
    if (effect == nullptr)
        return E_INVALIDARG;
    // On entry *effect holds the effects the source allows; the executor's answer replaces it.
    try {
        *effect = m_executor->dragEnter(data, keyState, point.x, point.y, *effect);
    } catch (...) {
        *effect = DROPEFFECT_NONE;
    }
    return S_OK;
}

HRESULT CDropTarget::DragOver(DWORD keyState, POINTL point, DWORD* effect) {
    if (effect == nullptr)
        return E_INVALIDARG;
    try {
        *effect = m_executor->dragOver(keyState, point.x, point.y, *effect);
    } catch (...) {
        *effect = DROPEFFECT_NONE;
    }
    return S_OK;
}

HRESULT CDropTarget::DragLeave() {
    try {
        // An exception from dragLeave is swallowed, and OLE gets S_OK either way.
        m_executor->dragLeave();
    } catch (...) {
    }
    return S_OK;
}

HRESULT CDropTarget::Drop(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) {
    if (effect == nullptr)
        return E_INVALIDARG;
    // Drop is the only callback given the window, which is set at construction or by setWindow.
    try {
        *effect = m_executor->drop(m_window, data, keyState, point.x, point.y, *effect);
    } catch (...) {
        *effect = DROPEFFECT_NONE;
    }
    return S_OK;
}

HRESULT createOleDataObject(const FORMATETC* formats, const STGMEDIUM* media, int count, IDataObject** out) {
    if (out == nullptr)
        return E_INVALIDARG;
    *out = new (std::nothrow) COleDataObject(formats, media, count);
    // std::nothrow turns a failed allocation into E_OUTOFMEMORY instead of an exception.
    return *out != nullptr ? S_OK : E_OUTOFMEMORY;
}

HRESULT createEnumFormatEtc(UINT count, const FORMATETC* formats, IEnumFORMATETC** out) {
    // A count of 0 is refused, so an enumerator has at least one format.
    if (count == 0 || formats == nullptr || out == nullptr)
        return E_INVALIDARG;
    *out = new (std::nothrow) CEnumFormatEtc(formats, count);
    return *out != nullptr ? S_OK : E_OUTOFMEMORY;
}

void registerDropTarget(HWND window, CDropTarget** out) {
    auto* target = new CDropTarget(window);
    // The external lock keeps the target alive while it is registered; only the target is passed
    // back to the caller.
    CoLockObjectExternal(target, TRUE, FALSE);
    RegisterDragDrop(window, target);
    if (out != nullptr)
        *out = target;
}

ULONG revokeDropTarget(HWND window, CDropTarget* target) {
    RevokeDragDrop(window);
    if (target == nullptr)
        return 0;
    // fLastUnlockReleases is TRUE, so unlocking drops the lock's hold; the answer is the count
    // left after this function's own Release.
    CoLockObjectExternal(target, FALSE, TRUE);
    return target->Release();
}

namespace native {

// The widget's target and whether locking it worked (it needs OLE started on the thread), so that only a lock
// taken is given back.
struct SDropTarget {
    CDropTarget* target;
    bool locked;
};

struct SDropSource {
    CDropSource* source;
};

SDropTarget* createDropTarget(CDropTargetExecutor* executor) {
    // Made with no window; the given executor replaces the target's own one.
    auto* target = new CDropTarget(nullptr);
    target->setExecutor(executor);
    // Locking fails when OLE is not started on this thread; the target is still made, only without
    // the lock.
    const bool locked = SUCCEEDED(CoLockObjectExternal(target, TRUE, FALSE));
    return new SDropTarget{target, locked};
}

void releaseDropTarget(SDropTarget* target) {
    if (target == nullptr)
        return;
    // A lock is given back only if it was taken; then the creation reference is released.
    if (target->locked)
        CoLockObjectExternal(target->target, FALSE, TRUE);
    target->target->Release();
    delete target;
}

bool registerDragDrop(HWND window, SDropTarget* target) {
    // Only S_OK counts as success.
    return window != nullptr && target != nullptr && RegisterDragDrop(window, target->target) == S_OK;
}

bool revokeDragDrop(HWND window) {
    // Only S_OK counts, so revoking a window with no target answers false.
    return window != nullptr && RevokeDragDrop(window) == S_OK;
}

SDropSource* createDropSource() {
    return new SDropSource{new CDropSource};
}

void releaseDropSource(SDropSource* source) {
    if (source == nullptr)
        return;
    source->source->Release();
    delete source;
}

long doDragDrop(IDataObject* data, SDropSource* source, DWORD allowed, DWORD& effect) {
    // effect is cleared first so that it is defined on the invalid-argument path too; DoDragDrop's
    // result is passed back as is.
    effect = DROPEFFECT_NONE;
    if (data == nullptr || source == nullptr)
        return E_INVALIDARG;
    return DoDragDrop(data, source->source, allowed, &effect);
}

IDataObject* createTextDataObject() {
    FORMATETC format = textFormat();
    STGMEDIUM medium{};
    medium.tymed = TYMED_HGLOBAL;
    // One CF_TEXT entry with no memory block; the data object owns this medium.
    medium.hGlobal = nullptr;
    medium.pUnkForRelease = nullptr;
    IDataObject* object = nullptr;
    // Null when the object cannot be made.
    return createOleDataObject(&format, &medium, 1, &object) == S_OK ? object : nullptr;
}

unsigned long releaseDataObject(IDataObject* data) {
    return data != nullptr ? data->Release() : 0;
}

bool readDroppedText(IDataObject* data) {
    if (!CDropTarget::hasText(data))
        return false;
    FORMATETC format = textFormat();
    STGMEDIUM medium{};
    // GetData hands out a copy of the block, which this function must release.
    if (data->GetData(&format, &medium) != S_OK)
        return false;
    if (medium.tymed == TYMED_HGLOBAL && medium.hGlobal != nullptr) {
        // The block is only locked and unlocked, not read; success means the object offered text
        // and gave data.
        GlobalLock(medium.hGlobal);
        GlobalUnlock(medium.hGlobal);
    }
    ReleaseStgMedium(&medium);
    return true;
}

} // namespace native
} // namespace lt::gui
