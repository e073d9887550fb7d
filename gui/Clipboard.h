#pragma once

#include "gui/GuiExport.h"
#include <memory>
#include <string>

namespace lt::gui {

class CDataObject;

// The process's clipboard. Text travels as CF_TEXT, a narrow string; the wide forms convert through the ANSI code
// page on the way in and out (a character it cannot hold becomes "?").
//
// The open flag records what this object did, not what the system holds: an operation that touches the contents
// opens the clipboard whatever the flag says and closes it afterwards only if the flag was clear when it began. So
// a caller that opens the clipboard itself runs several operations inside its one open and close; one that does
// not gets an open and a close per operation.
class NOL_GUI_API CClipboard {
public:
    virtual ~CClipboard();
    CClipboard(const CClipboard&) = delete;
    CClipboard& operator=(const CClipboard&) = delete;

    static CClipboard* instance();

    bool open();
    void close();
    bool isOpen() const;
    // Needs the clipboard open; does not open it.
    bool empty();
    // False when the clipboard could not be opened or refused the text; the text's block is then freed.
    bool setText(const std::string& text);
    bool setText(const std::wstring& text);
    // False, with the string unchanged, when there is no text or the clipboard could not be opened. Reads up to the
    // first NUL and never past the end of the block, which another program may have left unterminated.
    bool text(std::string& out);
    bool text(std::wstring& out);
    // Puts the data object's block on the clipboard under its format; false when refused (the block stays the data
    // object's then). Only for a data object whose block and format were set.
    bool setData(const CDataObject& data);
    // Does not open the clipboard.
    bool hasFormat(const CDataObject& data) const;
    bool hasText();

private:
    CClipboard();

    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace lt::gui
