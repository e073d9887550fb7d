#pragma once

// The clipboard through OLE data objects: a data source offers global blocks under formats and makes them the
// clipboard's contents; a data object attached to the clipboard reads them. The Windows body runs on the OLE
// clipboard (OLE must be started on the thread); natively both run on the GUI layer's headless clipboard, the one
// the layer's own clipboard uses, so a process has one clipboard in both builds. Nothing here throws: a failure is
// answered FALSE or null and reported through the framework's failure reporter.
//
// Blocks are the movable global memory of the GUI layer's boundary (lt::gui::native::globalAlloc and friends).

#include "platform/WinTypes.h"
#include "platform/mfc/MfcExport.h"

#include <utility>
#include <vector>

class NOL_MFC_API COleDataSource {
public:
    COleDataSource() = default;
    // Frees the blocks that were offered and never set on the clipboard.
    ~COleDataSource();
    COleDataSource(const COleDataSource&) = delete;
    COleDataSource& operator=(const COleDataSource&) = delete;

    // Offers the block under the format; from then on the source owns it. A second block under the same format
    // replaces the first, which is freed. FALSE for a null block, or when there is no memory to note the block: then
    // nothing changes and the block stays the caller's.
    BOOL CacheGlobalData(CLIPFORMAT format, HGLOBAL block) noexcept;
    // Makes the offered blocks the clipboard's whole contents and hands them to it. FALSE when nothing was offered
    // or the clipboard refused: the blocks are freed then and the clipboard keeps what it had. The source may be
    // destroyed afterwards; the clipboard holds what it needs.
    BOOL SetClipboard() noexcept;

private:
    void freeCache() noexcept;

    std::vector<std::pair<CLIPFORMAT, HGLOBAL>> m_cache;
};

class NOL_MFC_API COleDataObject {
public:
    COleDataObject() = default;
    ~COleDataObject();
    COleDataObject(const COleDataObject&) = delete;
    COleDataObject& operator=(const COleDataObject&) = delete;

    // Attaches to the clipboard as it is now (a data object already attached is released first); FALSE when the
    // clipboard cannot be reached.
    BOOL AttachClipboard() noexcept;
    // Whether the attached clipboard offers the format; FALSE when not attached.
    BOOL IsDataAvailable(CLIPFORMAT format) noexcept;
    // A new block holding a copy of the format's data, which the caller frees; null when the format is absent or
    // nothing is attached. The copy never reaches past the size of the block it was read from.
    HGLOBAL GetGlobalData(CLIPFORMAT format) noexcept;
    void Release() noexcept;

private:
    // The OLE data object on Windows; natively a mark that the headless clipboard is attached.
    void* m_attached = nullptr;
};
