/*
 * Wraps the system clipboard in a process-wide singleton whose Impl records only whether this
 * object opened it. Each content operation runs inside a COperation, which opens the clipboard
 * when built and, when destroyed, closes it unless the caller had opened it before. Writers empty
 * the clipboard only when they opened it themselves, so a caller holding it open can place several
 * formats in one session. Text goes in and out as the clipboard text format in a movable global
 * block, and the wide overloads convert through toNarrow and toWide.
 */
#include "gui/Clipboard.h"

#include "gui/DataObject.h"
#include "gui/NativeClipboard.h"
#include "gui/StringUtils.h"

#include <cstring>

namespace lt::gui {

struct CClipboard::Impl {
    CClipboard* owner;
    bool open = false;
};

namespace {

// Opens the clipboard for one operation and closes it at the end unless the caller had opened it.
class COperation {
public:
    explicit COperation(CClipboard& clipboard) : m_clipboard(clipboard), m_wasOpen(clipboard.isOpen()) {
        m_open = clipboard.open();
    }
    ~COperation() {
        if (!m_wasOpen)
            m_clipboard.close();
    }
    COperation(const COperation&) = delete;
    COperation& operator=(const COperation&) = delete;

    bool isOpen() const { return m_open; }
    bool wasOpen() const { return m_wasOpen; }

private:
    CClipboard& m_clipboard;
    bool m_wasOpen;
    bool m_open;
};

} // namespace

CClipboard::CClipboard() : m_impl(std::make_unique<Impl>(Impl{this})) {}

CClipboard::~CClipboard() = default;

CClipboard* CClipboard::instance() {
    static CClipboard clipboard;
    return &clipboard;
}

bool CClipboard::open() {
    m_impl->open = native::openClipboard();
    return m_impl->open;
}

void CClipboard::close() {
    native::closeClipboard();
    m_impl->open = false;
}

bool CClipboard::isOpen() const {
    return m_impl->open;
}

bool CClipboard::empty() {
    return native::emptyClipboard();
}

bool CClipboard::setText(const std::string& text) {
    const native::MemoryHandle block =
        native::globalAlloc(native::memoryMoveable | native::memoryZeroInit | native::memoryShare, text.size() + 1);
    if (block == nullptr)
        return false;
    void* bytes = native::globalLock(block);
    if (bytes == nullptr) {
        native::globalFree(block);
        return false;
    }
    std::memcpy(bytes, text.c_str(), text.size() + 1);
    native::globalUnlock(block);
    bool placed = false;
    {
        COperation operation(*this);
        if (operation.isOpen()) {
            if (!operation.wasOpen())
                native::emptyClipboard();
            placed = native::setClipboardData(native::clipboardText, block);
        }
    }
    // On success the system owns the block and it must not be freed; on any failure it is still
    // this call's, so it is freed here.
    if (!placed)
        native::globalFree(block);
    return placed;
}

bool CClipboard::setText(const std::wstring& text) {
    return setText(toNarrow(text));
}

bool CClipboard::text(std::string& out) {
    std::string read;
    {
        COperation operation(*this);
        const native::MemoryHandle block =
            operation.isOpen() ? native::getClipboardData(native::clipboardText) : nullptr;
        // Returning here runs the operation's destructor, so the clipboard is still closed
        // whenever this call opened it.
        if (block == nullptr)
            return false;
        const auto* bytes = static_cast<const char*>(native::globalLock(block));
        if (bytes == nullptr)
            return false;
        const std::size_t size = native::globalSize(block);
        // Example: a 16-byte block holding "abc" and then a NUL reads three characters; a 16-byte
        // block with no NUL reads all 16.
        const void* end = std::memchr(bytes, '\0', size);
        read.assign(bytes, end != nullptr ? static_cast<const char*>(end) - bytes : size);
        native::globalUnlock(block);
    }
    // Assigned only after a full read, so out keeps its old value on every false return.
    out = read;
    return true;
}

bool CClipboard::text(std::wstring& out) {
    std::string narrow;
    if (!text(narrow))
        return false;
    out = toWide(narrow);
    return true;
}

bool CClipboard::setData(const CDataObject& data) {
    const CDataObjectImpl* impl = data.impl();
    if (impl == nullptr || impl->dataHandle() == nullptr)
        return false;
    COperation operation(*this);
    if (!operation.isOpen())
        return false;
    // Emptied only when this call opened the clipboard, so a caller who opened it can add this
    // format beside text placed earlier.
    if (!operation.wasOpen())
        native::emptyClipboard();
    return native::setClipboardData(static_cast<UINT>(impl->format()), impl->dataHandle());
}

bool CClipboard::hasFormat(const CDataObject& data) const {
    const CDataObjectImpl* impl = data.impl();
    return impl != nullptr && native::isClipboardFormatAvailable(static_cast<UINT>(impl->format()));
}

bool CClipboard::hasText() {
    COperation operation(*this);
    if (!operation.isOpen())
        return false;
    // Enumeration needs the clipboard open, hence the operation. Format 0 both starts the walk
    // and, when returned, ends it.
    for (UINT format = native::enumClipboardFormats(0); format != 0; format = native::enumClipboardFormats(format)) {
        if (format == native::clipboardText)
            return true;
    }
    return false;
}

} // namespace lt::gui
