/*
 * Answers modal UI requests from a queue of scripted answers instead of showing anything. Each
 * request builds a ModalRecord and takes the front answer through take. It checks that answer
 * against the request, blanking the record's results through fail on a mismatch, then hands the
 * record to finish, which reports failures and informs the log listener. The queue, the listeners
 * and the wait-cursor flag share one mutex. Listeners are copied out under it and called without
 * it. An answer of the wrong kind is never consumed, so it stays at the front for the next
 * requests to meet.
 */
#include "platform/mfc/ScriptedUi.h"

#include "platform/mfc/Failure.h"
#include "platform/mfc/Menu.h"

#include <algorithm>
#include <utility>

namespace Mfc {
namespace {

const char noAnswer[] = "no answer queued";

// The buttons a box of the style offers.
bool offers(UINT style, int button) {
    // Any other type under MB_TYPEMASK offers no button, so every scripted answer to such a box
    // fails.
    switch (style & MB_TYPEMASK) {
    case MB_OK:
        return button == IDOK;
    case MB_OKCANCEL:
        return button == IDOK || button == IDCANCEL;
    case MB_ABORTRETRYIGNORE:
        return button == IDABORT || button == IDRETRY || button == IDIGNORE;
    case MB_YESNOCANCEL:
        return button == IDYES || button == IDNO || button == IDCANCEL;
    case MB_YESNO:
        return button == IDYES || button == IDNO;
    case MB_RETRYCANCEL:
        return button == IDRETRY || button == IDCANCEL;
    default:
        return false;
    }
}

const char* buttonName(int button) {
    switch (button) {
    case IDOK:
        return "ok";
    case IDCANCEL:
        return "cancel";
    case IDABORT:
        return "abort";
    case IDRETRY:
        return "retry";
    case IDIGNORE:
        return "ignore";
    case IDYES:
        return "yes";
    case IDNO:
        return "no";
    default:
        return "?";
    }
}

} // namespace

const char* modalKindName(ModalKind kind) {
    switch (kind) {
    case ModalKind::box:
        return "box";
    case ModalKind::file:
        return "file dialog";
    case ModalKind::popup:
        return "popup";
    case ModalKind::dialog:
        return "dialog";
    case ModalKind::choice:
        return "list choice";
    case ModalKind::text:
        return "text edit";
    }
    return "?";
}

ScriptedAnswer ScriptedAnswer::box(int button) {
    ScriptedAnswer answer;
    answer.kind = ModalKind::box;
    answer.button = button;
    return answer;
}

ScriptedAnswer ScriptedAnswer::file(std::string path) {
    ScriptedAnswer answer;
    answer.kind = ModalKind::file;
    answer.path = std::move(path);
    return answer;
}

// A file answer without a path stands for a cancelled dialog; choice and edit answers without
// their value work the same way.
ScriptedAnswer ScriptedAnswer::fileCancel() {
    ScriptedAnswer answer;
    answer.kind = ModalKind::file;
    return answer;
}

ScriptedAnswer ScriptedAnswer::popup(UINT command) {
    ScriptedAnswer answer;
    answer.kind = ModalKind::popup;
    answer.command = command;
    return answer;
}

ScriptedAnswer ScriptedAnswer::dialog(UINT templateId, DialogScript script) {
    ScriptedAnswer answer;
    answer.kind = ModalKind::dialog;
    answer.templateId = templateId;
    answer.script = std::move(script);
    return answer;
}

ScriptedAnswer ScriptedAnswer::choice(std::vector<int> indexes) {
    ScriptedAnswer answer;
    answer.kind = ModalKind::choice;
    answer.chosen = std::move(indexes);
    return answer;
}

ScriptedAnswer ScriptedAnswer::choiceCancel() {
    ScriptedAnswer answer;
    answer.kind = ModalKind::choice;
    return answer;
}

ScriptedAnswer ScriptedAnswer::edit(std::string text) {
    ScriptedAnswer answer;
    answer.kind = ModalKind::text;
    answer.text = std::move(text);
    return answer;
}

ScriptedAnswer ScriptedAnswer::editCancel() {
    ScriptedAnswer answer;
    answer.kind = ModalKind::text;
    return answer;
}

// Builds one line per request, for example box "Save" "Keep changes?" answered yes, with any
// failure added in parentheses. Dialogs return early because their failures read as sentences
// after the caption.
std::string ModalRecord::describe() const {
    std::string line = modalKindName(kind);
    switch (kind) {
    case ModalKind::box:
        line += " \"" + caption + "\" \"" + text + "\" answered " + buttonName(button);
        break;
    case ModalKind::file:
        line += " \"" + caption + "\" \"" + text + "\" answered " + (path ? "\"" + *path + "\"" : "cancel");
        break;
    case ModalKind::choice:
        line += " \"" + caption + "\" [";
        for (std::size_t i = 0; i < items.size(); ++i)
            line += (i ? ", \"" : "\"") + items[i] + "\"";
        line += "] answered ";
        if (!chosen) {
            line += "cancel";
        } else {
            line += "[";
            for (std::size_t i = 0; i < chosen->size(); ++i)
                line += (i ? ", " : "") + std::to_string((*chosen)[i]);
            line += "]";
        }
        break;
    case ModalKind::text:
        line += " \"" + caption + "\" \"" + text + "\" answered " + (edited ? "\"" + *edited + "\"" : "cancel");
        break;
    case ModalKind::popup:
        line += " [";
        for (std::size_t i = 0; i < items.size(); ++i)
            line += (i ? ", \"" : "\"") + items[i] + "\"";
        line += "] answered " + std::to_string(command);
        break;
    case ModalKind::dialog:
        // The dialog's failures are sentences about the dialog: "dialog 664 "caption" has no answer".
        line += " " + std::to_string(templateId) + " \"" + caption + "\"";
        if (!failure.empty())
            return line + " " + failure;
        // A dialog record that carries a played action describes that action instead of its
        // result, which is how each action appears in the log.
        return line + (action.empty() ? " answered " + std::to_string(result) : " " + action);
    }
    if (!failure.empty())
        line += " (" + failure + ")";
    return line;
}

void CScriptedUiServices::queue(ScriptedAnswer answer) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_answers.push_back(std::move(answer));
}

std::vector<ScriptedAnswer> CScriptedUiServices::pending() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return {m_answers.begin(), m_answers.end()};
}

void CScriptedUiServices::clear() {
    std::lock_guard<std::mutex> guard(m_lock);
    m_answers.clear();
}

void CScriptedUiServices::setFailureListener(Listener listener) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_failureListener = std::move(listener);
}

void CScriptedUiServices::setLogListener(Listener listener) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_logListener = std::move(listener);
}

// Only an answer of the record's kind is consumed. An empty queue fails with noAnswer. An answer
// of another kind stays at the front and the record fails, for example "a box met a popup answer".
bool CScriptedUiServices::take(ModalRecord& record, ScriptedAnswer& answer) {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (!m_answers.empty() && m_answers.front().kind == record.kind) {
            answer = std::move(m_answers.front());
            m_answers.pop_front();
            return true;
        }
        if (!m_answers.empty()) {
            // The mismatched answer stays queued: the script is out of step, and its owner sees where.
            fail(record, std::string("a ") + modalKindName(record.kind) + " met a " +
                             modalKindName(m_answers.front().kind) + " answer");
            return false;
        }
    }
    fail(record, noAnswer);
    return false;
}

void CScriptedUiServices::fail(ModalRecord& record, std::string why) {
    record.failure = std::move(why);
    // Blanks every result, so a failed request answers as cancelled: IDCANCEL for a box, and 0 or
    // empty for the other kinds.
    record.button = record.kind == ModalKind::box ? IDCANCEL : 0;
    record.path.reset();
    record.command = 0;
    record.chosen.reset();
    record.edited.reset();
}

void CScriptedUiServices::finish(const ModalRecord& record) noexcept {
    // Listeners are copied under the lock and called without it. std::mutex is not recursive, so a
    // listener that calls queue or pending would otherwise deadlock.
    Listener failureListener, logListener;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        failureListener = m_failureListener;
        logListener = m_logListener;
    }
    // A failure goes to the failure listener when one is set and otherwise to the framework's
    // reporter. The log listener hears every finished request, failed or not.
    if (!record.failure.empty()) {
        if (failureListener)
            runReported("scripted UI failure listener", [&] { failureListener(record); });
        else
            runReported("scripted UI", [&] { reportFailure("scripted UI", record.describe()); });
    }
    if (logListener)
        runReported("scripted UI log listener", [&] { logListener(record); });
}

int CScriptedUiServices::messageBox(const std::string& text, const std::string& caption, UINT style) noexcept {
    ModalRecord record;
    const bool built = runReported("scripted message box", [&] {
        record.kind = ModalKind::box;
        record.caption = caption;
        record.text = text;
        record.style = style;
        ScriptedAnswer answer;
        if (!take(record, answer))
            return;
        // A box styled MB_YESNO that is answered IDOK fails here, and fail turns its result into
        // IDCANCEL.
        if (!offers(style, answer.button))
            return fail(record, std::string("the box's style has no ") + buttonName(answer.button));
        record.button = answer.button;
    });
    // When runReported answers false for the building step, the request answers IDCANCEL without
    // reaching the listeners.
    if (!built)
        return IDCANCEL;
    finish(record);
    return record.button;
}

std::optional<std::string> CScriptedUiServices::fileDialog(const FileDialogRequest& request) noexcept {
    ModalRecord record;
    const bool built = runReported("scripted file dialog", [&] {
        record.kind = ModalKind::file;
        record.caption = request.title;
        record.text = request.filter;
        ScriptedAnswer answer;
        // A failed take leaves path empty, and so does a fileCancel answer, so both come back as a
        // cancelled dialog.
        if (take(record, answer))
            record.path = std::move(answer.path);
    });
    if (!built)
        return std::nullopt;
    finish(record);
    return record.path;
}

UINT CScriptedUiServices::trackPopup(const CMenu& menu, UINT flags, int, int, HWND owner) noexcept {
    ModalRecord record;
    const bool built = runReported("scripted popup", [&] {
        record.kind = ModalKind::popup;
        record.style = flags;
        record.items = menu.itemTexts();
        ScriptedAnswer answer;
        if (!take(record, answer))
            return;
        // Command 0 means nothing was chosen and is accepted for any menu. Any other command must
        // be held by the menu or one of its sub-menus.
        if (answer.command != 0 && !menu.holdsCommand(answer.command))
            return fail(record, "the menu holds no command " + std::to_string(answer.command));
        record.command = answer.command;
    });
    if (!built)
        return 0;
    finish(record);
    // After a failure the command is 0, so nothing is posted. With TPM_RETURNCMD the caller gets
    // the command and nothing is posted either.
    if (record.command != 0 && !(flags & TPM_RETURNCMD)) {
        const HWND target = owner ? owner : mainWindow();
        if (!postMessage(target, WM_COMMAND, record.command, 0))
            reportFailure("scripted popup", "command " + std::to_string(record.command) + " could not be posted");
    }
    return record.command;
}

INT_PTR CScriptedUiServices::runDialog(const DialogRequest& request, const DialogRunner& run) noexcept {
    ModalRecord record;
    ScriptedAnswer answer;
    bool taken = false;
    const bool built = runReported("scripted dialog", [&] {
        record.kind = ModalKind::dialog;
        record.templateId = request.templateId;
        record.caption = request.caption;
        record.result = IDCANCEL;
        if (!take(record, answer)) {
            // The generic message is reworded so that the describe line reads dialog 664 "caption"
            // has no answer. A kind mismatch keeps its own wording.
            if (record.failure == noAnswer)
                record.failure = "has no answer";
            return;
        }
        // A wrong template id is recorded without calling fail, and the answer is pushed back to
        // the front, so the queue is as it was before take.
        if (answer.templateId != request.templateId) {
            // Out of step, as an answer of another kind: the answer stays queued for its owner to see.
            record.failure = "met the answer for dialog " + std::to_string(answer.templateId);
            std::lock_guard<std::mutex> guard(m_lock);
            m_answers.push_front(std::move(answer));
            return;
        }
        taken = true;
    });
    if (!built)
        return IDCANCEL;
    if (taken) {
        record.scripted = true;
        DialogRun driven;
        // The script is read through a pointer to the local answer, which outlives the run.
        driven.script = &answer.script;
        // Each action the runner plays is sent to the log listener as a copy of the record
        // carrying the action's description. The failure listener does not hear of these actions.
        driven.onAction = [&](const DialogAction& action) {
            ModalRecord played = record;
            played.action = action.describe();
            Listener logListener;
            {
                std::lock_guard<std::mutex> guard(m_lock);
                logListener = m_logListener;
            }
            if (logListener)
                runReported("scripted UI log listener", [&] { logListener(played); });
        };
        // A runner that throws, or no runner at all, leaves the dialog answered IDCANCEL.
        if (!runReported("scripted dialog", [&] { record.result = run ? run(driven) : IDCANCEL; }))
            record.result = IDCANCEL;
        if (!driven.failure.empty())
            record.failure = driven.failure;
        record.expectationFailed = driven.expectationFailed;
    }
    // button mirrors the dialog's result, so the record reads alike for every kind.
    record.button = static_cast<int>(record.result);
    finish(record);
    return record.result;
}

std::optional<std::vector<int>> CScriptedUiServices::chooseItems(const std::string& title,
                                                                 const std::vector<std::string>& items,
                                                                 bool multiple) noexcept {
    ModalRecord record;
    const bool built = runReported("scripted item choice", [&] {
        record.kind = ModalKind::choice;
        record.caption = title;
        record.items = items;
        record.multiple = multiple;
        ScriptedAnswer answer;
        // A choiceCancel answer has no chosen list, so the record is left cancelled without a
        // failure. An empty list is a valid choice of nothing.
        if (!take(record, answer) || !answer.chosen)
            return;
        std::vector<int> chosen = *answer.chosen;
        // Sorting puts duplicates next to each other: [3, 1, 3] becomes [1, 3, 3] and fails as
        // item 3 chosen twice. The sorted list is what the caller receives.
        std::sort(chosen.begin(), chosen.end());
        if (!multiple && chosen.size() > 1)
            return fail(record, "a choice of one item met " + std::to_string(chosen.size()));
        for (std::size_t i = 0; i < chosen.size(); ++i) {
            // With three items, indexes 0 to 2 are valid; -1 or 3 fails the whole answer.
            if (chosen[i] < 0 || static_cast<std::size_t>(chosen[i]) >= items.size())
                return fail(record, "the query has no item " + std::to_string(chosen[i]));
            if (i > 0 && chosen[i] == chosen[i - 1])
                return fail(record, "the item " + std::to_string(chosen[i]) + " is chosen twice");
        }
        record.chosen = std::move(chosen);
    });
    if (!built)
        return std::nullopt;
    finish(record);
    return record.chosen;
}

std::optional<std::string> CScriptedUiServices::editText(const std::string& title, const std::string& text) noexcept {
    ModalRecord record;
    const bool built = runReported("scripted text edit", [&] {
        record.kind = ModalKind::text;
        record.caption = title;
        record.text = text;
        ScriptedAnswer answer;
        // As with file dialogs, a failed take and an editCancel answer both leave edited empty,
        // which answers as a cancel.
        if (take(record, answer))
            record.edited = std::move(answer.text);
    });
    if (!built)
        return std::nullopt;
    finish(record);
    return record.edited;
}

// The wait cursor is only recorded here, for waitCursorShown to report.
void CScriptedUiServices::showWaitCursor() noexcept {
    std::lock_guard<std::mutex> guard(m_lock);
    m_wait = true;
}

void CScriptedUiServices::showArrowCursor() noexcept {
    std::lock_guard<std::mutex> guard(m_lock);
    m_wait = false;
}

bool CScriptedUiServices::waitCursorShown() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_wait;
}

} // namespace Mfc
