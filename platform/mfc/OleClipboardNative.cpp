#include "platform/mfc/OleClipboard.h"

#include "gui/NativeClipboard.h"
#include "platform/mfc/OleClipboardShared.h"

// The headless clipboard has no owner: every open of this process succeeds unless it was told to refuse. An
// operation opens it for itself and closes it afterwards only when it was not open before, so a caller of the GUI
// layer's clipboard that holds it open keeps it open.

namespace native = lt::gui::native;

namespace {

class COpenClipboard {
public:
    COpenClipboard() : m_wasOpen(native::headless::isClipboardOpen()), m_open(native::openClipboard()) {}
    ~COpenClipboard() {
        if (m_open && !m_wasOpen)
            native::closeClipboard();
    }
    COpenClipboard(const COpenClipboard&) = delete;
    COpenClipboard& operator=(const COpenClipboard&) = delete;

    bool isOpen() const { return m_open; }

private:
    bool m_wasOpen;
    bool m_open;
};

// What an attached data object holds: nothing but the mark that it is attached, since reads go to the clipboard as
// it is when they are made.
char attachedMark;

} // namespace

BOOL COleDataSource::SetClipboard() noexcept {
    if (m_cache.empty()) {
        Mfc::clipboard::report("nothing was offered to set on the clipboard");
        return FALSE;
    }
    bool placed = false;
    {
        COpenClipboard clipboard;
        if (!clipboard.isOpen()) {
            Mfc::clipboard::report("the clipboard cannot be opened");
        } else {
            // The clipboard takes data or refuses it whatever the block; it is asked with a probe before the
            // earlier contents are emptied, so that a refusal leaves them as they were.
            const HGLOBAL probe = native::globalAlloc(native::memoryMoveable | native::memoryShare, 1);
            if (probe != nullptr && native::setClipboardData(m_cache.front().first, probe)) {
                native::emptyClipboard();
                placed = true;
                for (auto& entry : m_cache) {
                    if (native::setClipboardData(entry.first, entry.second))
                        entry.second = nullptr;
                    else
                        placed = false;
                }
            } else {
                native::globalFree(probe);
            }
            if (!placed)
                Mfc::clipboard::report("the clipboard refused the data");
        }
    }
    // The blocks the clipboard did not take.
    for (const auto& entry : m_cache)
        native::globalFree(entry.second);
    m_cache.clear();
    return placed ? TRUE : FALSE;
}

BOOL COleDataObject::AttachClipboard() noexcept {
    Release();
    COpenClipboard clipboard;
    if (!clipboard.isOpen()) {
        Mfc::clipboard::report("the clipboard cannot be opened");
        return FALSE;
    }
    m_attached = &attachedMark;
    return TRUE;
}

BOOL COleDataObject::IsDataAvailable(CLIPFORMAT format) noexcept {
    return m_attached != nullptr && native::isClipboardFormatAvailable(format) ? TRUE : FALSE;
}

HGLOBAL COleDataObject::GetGlobalData(CLIPFORMAT format) noexcept {
    if (m_attached == nullptr)
        return nullptr;
    COpenClipboard clipboard;
    if (!clipboard.isOpen()) {
        Mfc::clipboard::report("the clipboard cannot be opened");
        return nullptr;
    }
    const HGLOBAL held = native::getClipboardData(format);
    return held != nullptr ? Mfc::clipboard::copyBlock(held) : nullptr;
}

void COleDataObject::Release() noexcept {
    m_attached = nullptr;
}
