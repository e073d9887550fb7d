#pragma once

// UI services that answer from a queue: each answer is for one kind of modal (a message box, a file dialog, a popup,
// a dialog with its driver script, an item choice, a text edit) and they are taken in order. A modal that finds no
// answer, an answer of another kind, or an answer it cannot give (yes to a box that offers only OK, a command its menu
// does not hold) fails at once: it answers cancel (IDCANCEL, no file, id 0, no choice, no text) and tells the failure
// listener what it was. Every modal, answered or not, is told to the log listener with its answer. Answers left in the
// queue are the owner's to check.

#include "platform/mfc/MfcExport.h"
#include "platform/mfc/UiServices.h"

#include <deque>
#include <mutex>
#include <vector>

namespace Mfc {

enum class ModalKind { box, file, popup, dialog, choice, text };

NOL_MFC_API const char* modalKindName(ModalKind kind);

struct NOL_MFC_API ScriptedAnswer {
    ModalKind kind = ModalKind::box;
    int button = IDCANCEL;                  // a box's answer
    std::optional<std::string> path;        // a file dialog's answer; none cancels
    UINT command = 0;                       // a popup's answer; 0 dismisses it
    UINT templateId = 0;                    // a dialog's template
    DialogScript script;                    // what the dialog's driver plays
    std::optional<std::vector<int>> chosen; // an item choice's indexes; none cancels
    std::optional<std::string> text;        // a text edit's text; none cancels

    static ScriptedAnswer box(int button);
    static ScriptedAnswer file(std::string path);
    static ScriptedAnswer fileCancel();
    static ScriptedAnswer popup(UINT command);
    static ScriptedAnswer dialog(UINT templateId, DialogScript script);
    static ScriptedAnswer choice(std::vector<int> indexes);
    static ScriptedAnswer choiceCancel();
    static ScriptedAnswer edit(std::string text);
    static ScriptedAnswer editCancel();
};

// One modal as it was met and answered.
struct NOL_MFC_API ModalRecord {
    ModalKind kind = ModalKind::box;
    std::string caption;            // a box's caption, a file dialog's title, a dialog's caption, a query's title
    std::string text;               // a box's text, a file dialog's filter, a text edit's text as it was given
    UINT style = 0;                 // a box's style, a popup's flags
    std::vector<std::string> items; // a popup's item texts, an item choice's items
    bool multiple = false;          // an item choice of any number of items
    std::optional<std::vector<int>> chosen; // an item choice's answer
    std::optional<std::string> edited;      // a text edit's answer
    int button = 0;
    std::optional<std::string> path;
    UINT command = 0;
    UINT templateId = 0;            // a dialog's
    std::string action;             // a dialog's action as it is played; empty for the dialog's end
    INT_PTR result = 0;             // a dialog's
    std::string failure;            // empty when answered from the script
    bool scripted = false;          // a dialog's: it took its answer, and its script was played
    bool expectationFailed = false; // a dialog's: its script ran, and an expect action saw another state

    // One line: kind, caption and text or items, and the answer.
    std::string describe() const;
};

class NOL_MFC_API CScriptedUiServices final : public IUiServices {
public:
    using Listener = std::function<void(const ModalRecord& record)>;

    void queue(ScriptedAnswer answer);
    // The answers no modal has taken yet.
    std::vector<ScriptedAnswer> pending() const;
    void clear();

    // Without a failure listener, failures go to the framework's failure reporter.
    void setFailureListener(Listener listener);
    void setLogListener(Listener listener);

    int messageBox(const std::string& text, const std::string& caption, UINT style) noexcept override;
    std::optional<std::string> fileDialog(const FileDialogRequest& request) noexcept override;
    UINT trackPopup(const CMenu& menu, UINT flags, int x, int y, HWND owner) noexcept override;
    // Takes the next answer: it must be a dialog answer for the request's template. The runner then plays its
    // script inside the real dialog; each action is told to the log listener, and a failed run to the failure
    // listener. Without a fitting answer the dialog never shows and answers IDCANCEL.
    INT_PTR runDialog(const DialogRequest& request, const DialogRunner& run) noexcept override;
    // Each takes the next answer, which must be of its kind; a choice must name items of the query, in range, at
    // most one unless `multiple`, each once (answered in ascending order).
    std::optional<std::vector<int>> chooseItems(const std::string& title, const std::vector<std::string>& items,
                                                bool multiple) noexcept override;
    std::optional<std::string> editText(const std::string& title, const std::string& text) noexcept override;
    void showWaitCursor() noexcept override;
    void showArrowCursor() noexcept override;

    bool waitCursorShown() const;

private:
    // Takes the next answer when it is of the kind, else fails the record; false when it failed.
    bool take(ModalRecord& record, ScriptedAnswer& answer);
    void fail(ModalRecord& record, std::string why);
    void finish(const ModalRecord& record) noexcept;

    mutable std::mutex m_lock;
    std::deque<ScriptedAnswer> m_answers;
    Listener m_failureListener;
    Listener m_logListener;
    bool m_wait = false;
};

} // namespace Mfc
