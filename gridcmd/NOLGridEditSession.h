#pragma once

// The in-cell edit of one block window's grid: opens a line or a list editor on one cell, locks the objects edited,
// widens the cell's column while the editor is open and holds the data store's busy state for the whole edit; at the
// end it gives back the value to commit, restores the column, releases the locks and the busy state and puts the
// focus back. It applies nothing itself: the executor's commit does.
//
// Edit kinds: 0 rename or plain edit, 1 add net, 2 add bus, 3 add port (the prefix goes before the text), 4 nets
// ripped from a bus (line editors); 5 value list of a matrix cell (a chosen entry is added to the cell's text), 6 the
// same in a FUB's cell (a chosen entry replaces it), 7 a head filter list. Kinds 0, 5 and 6 lock their objects;
// kinds 0, 5, 6 and 7 get their column width back at the end.
//
// Busy state: requested through the grid control (refused while it closes) when the editor opens and released at
// the end of endEdit on every path. Only a granted request is ever released, so that a refused start never frees
// another holder's lock.

#include "app/NOLExport.h"
#include "grid/ITableBase.h"
#include "model/NOLObjectUID.h"
#include "platform/ngrid/core/Types.h"

#include <string>
#include <vector>

namespace NGrid {
class KController;
}
namespace NOL::NOLCTRL {
class CNOLController;
}

namespace NOL::GRIDCTRL {

class CNOLGridAdapter;
class CNOLGridCtrl;

class NOL_ENGINE_API CNOLGridEditSession {
public:
    enum {
        kindPlain = 0,
        kindAddNet = 1,
        kindAddBus = 2,
        kindAddPort = 3,
        kindRipNets = 4,
        kindValueList = 5,
        kindFubValueList = 6,
        kindFilterList = 7
    };
    static constexpr int kBusyEdit = 47;
    static constexpr int kLineEditorWidth = 60;

    // Nothing is owned; the controller may be null (a read-only sheet).
    CNOLGridEditSession(NGrid::KController* engine, NOLCTRL::CNOLController* controller, CNOLGridAdapter* adapter,
                        CNOLGridCtrl* gridCtrl);
    ~CNOLGridEditSession();
    CNOLGridEditSession(const CNOLGridEditSession&) = delete;
    CNOLGridEditSession& operator=(const CNOLGridEditSession&) = delete;

    // Opens a list editor (kinds 5, 6, 7) with the values; false, with nothing open or locked, when a lock failed.
    bool startList(const SEditPosition& cell, int kind, const std::vector<std::string>& values);
    // Opens a line editor (kinds 0 to 4) with the opening text.
    bool startLine(const SEditPosition& cell, int kind, bool wholeText, const std::string& text);

    std::string getEditedValue();
    void deactivate() { m_active = false; }
    // Releases the locks of an abandoned edit at once; false when an unlock failed (then nothing changed).
    bool cancel();
    // Closes the edit: always the last call of an edit.
    void endEdit();
    // During the commit of an accepted edit (deactivated, not yet ended): releases the edit's locks without a
    // refresh, so that the commit's own refresh shows the change and the unlock at once; endEdit then has nothing
    // left to unlock. Failures are ignored, as endEdit ignores them. Does nothing outside that window.
    void releaseLocksForCommit();

    bool isActive() const { return m_active; }
    bool isLineEditor() const { return !isListKind(m_kind); }
    int getEditKind() const { return m_kind; }
    bool isEditingCell(const NGrid::SCellId& cell) const { return m_active && m_cell.cell == cell; }
    const NGrid::SCellId& getCellId() const { return m_cell.cell; }
    const SEditPosition& getCellRef() const { return m_cell; }
    const std::string& getInitialText() const { return m_openingText; }
    void setPrefix(const std::string& prefix) { m_prefix = prefix; }
    const std::string& getPrefix() const { return m_prefix; }
    void setAddOwner(const NOLDATALAYER::CNOLObjectUID& owner) { m_addOwner = owner; }
    const NOLDATALAYER::CNOLObjectUID& getAddOwner() const { return m_addOwner; }
    void setPreviousFocus(const SEditPosition& focus) { m_previousFocus = focus; }
    // Whether the edit holds the data store's busy state now.
    bool holdsBusyState() const { return m_busyHeld; }

    // A line editor takes the text, caret at its end; a list editor refuses.
    bool setEditText(const std::string& text);

    // The cursors of the grid commands, through the framework's UI services.
    static void showWaitCursor();
    static void showArrowCursor();

    static bool isListKind(int kind) { return kind >= kindValueList && kind <= kindFilterList; }
    static bool locksObjects(int kind) {
        return kind == kindPlain || kind == kindValueList || kind == kindFubValueList;
    }
    static bool restoresWidth(int kind) { return kind == kindPlain || isListKind(kind); }

private:
    // Resets the edit for the cell and kind and takes the locks; false when a lock failed.
    bool begin(const SEditPosition& cell, int kind);
    bool lockObjects();
    bool unlockObjects();
    // Unlocks what lockObjects locked; false when an unlock failed (the rest is then left).
    bool releaseLocks();
    void fillList(const std::vector<std::string>& values);
    bool open(bool wholeText);
    void widenColumn();
    void releaseBusy();
    int columnWidth(int column) const;
    void setColumnWidth(int column, int width);

    NOLDATALAYER::CNOLObjectUID m_addOwner;
    NOLDATALAYER::CNOLObjectUID m_firstLocked;
    NOLDATALAYER::CNOLObjectUID m_secondLocked;
    int m_kind = 0;
    NGrid::KController* m_engine;
    NOLCTRL::CNOLController* m_controller;
    CNOLGridAdapter* m_adapter;
    CNOLGridCtrl* m_gridCtrl;
    std::string m_prefix;
    std::string m_openingText;
    bool m_columnWidened = false;
    bool m_active = false;
    bool m_finished = false;
    int m_savedWidth = 0;
    int m_widestEntry = 0;
    SEditPosition m_previousFocus;
    SEditPosition m_cell;
    bool m_busyHeld = false;
    // Whether lockObjects holds locks for this edit, and whether the commit released them already.
    bool m_locksHeld = false;
    bool m_releasedForCommit = false;
};

} // namespace NOL::GRIDCTRL
