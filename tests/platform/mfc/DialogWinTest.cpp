// Modal dialogs under Wine: the tests' own template run by its modal loop and played by the driver, its controls,
// key routing before the dialog manager, the owner's state, and what a failed run tells.

#include "platform/mfc/ScriptedUi.h"
#include "platform/mfc/win/Dialog.h"
#include "tests/platform/mfc/Captured.h"
#include "tests/platform/mfc/TestDialog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

namespace NOL::TEST::DialogWinTest {

using namespace NOL::TEST;

namespace {

// A child of ours that takes the focus: it records the keys it gets and swallows Escape while asked to, as the
// table control does while a cell is edited.
class KeyChild : public CWnd {
public:
    // Each WM_KEYDOWN that reaches this window appends its virtual key to keys and is answered
    // with 0. The dialog's PreTranslateMessage sends the navigation keys here by SendMessage, so
    // keys lists, in order, what reached the focused child.
    KeyChild() {
        OnMessage(WM_KEYDOWN, [this](WPARAM key, LPARAM) {
            keys.push_back(static_cast<UINT>(key));
            return LRESULT(0);
        });
    }
    // Only an Escape WM_KEYDOWN is claimed, and only while swallowEscape is set; every other
    // message returns FALSE and goes on to the dialog. With the flag set, the Escape row stays
    // open until its own "end 2" cancels it, so no failure is heard.
    BOOL PreTranslateMessage(MSG* message) override {
        return swallowEscape && message->message == WM_KEYDOWN && message->wParam == VK_ESCAPE;
    }

    std::vector<UINT> keys;
    // Set by each row before DoModal, since OnInitDialog creates the child but never touches this
    // flag.
    bool swallowEscape = false;
};

// What the 1710 handler does.
enum class AskBehaviour { box, fail, quit };

// A dialog shaped as the expose-pins dialog: it ticks 1707, fills 1709, takes 1706's place and hides it, gives the
// focus to a child of its own and sends the navigation keys straight to the focused window; its handlers record.
class TestDialog : public CDialog {
public:
    // Each handler records into a public field that the tests read after DoModal has returned and
    // the window is gone.
    explicit TestDialog(CWnd* parent = nullptr) : CDialog(TEST_DIALOG_ID, parent) {
        // The state is read after the click has toggled it, so a click on the box that
        // OnInitDialog ticked records BST_UNCHECKED.
        OnCommand(1707, BN_CLICKED, [this] { checkClicks.push_back(checkBox()->GetCheck()); });
        // The edit's whole text is copied on every EN_CHANGE, so edited ends as the last text set;
        // "text 1708 \"a b\"" leaves "a b".
        OnCommand(1708, EN_CHANGE, [this] { GetDlgItem(1708)->GetWindowText(edited); });
        OnCommand(1709, CBN_SELCHANGE, [this] {
            CComboBox* combo = static_cast<CComboBox*>(GetDlgItem(1709));
            combo->GetLBText(combo->GetCurSel(), chosen);
        });
        // fail throws out of the handler, which NothingEscapesTheDialog expects to be reported
        // while the dialog runs on. quit posts WM_QUIT with code 7, which must end the dialog with
        // IDCANCEL. box asks the installed UI services, whose queued answer lands in boxAnswer.
        OnCommand(1710, BN_CLICKED, [this] {
            if (ask == AskBehaviour::fail)
                throw std::runtime_error("the handler failed");
            if (ask == AskBehaviour::quit)
                PostQuitMessage(7);
            else
                boxAnswer = Mfc::uiServices().messageBox("Go on?", "Test dialog", MB_YESNO);
        });
        OnCommand(57670, BN_CLICKED, [this] { ++help; });
        // Only ids 50000 to 50030 are recorded: the script row sending 50003 and 50031 expects
        // {50003} and no failure for the id outside the range.
        OnCommandRange(50000, 50030, [this](UINT id) { commands.push_back(id); });
        // This records keys that reach the dialog window itself; the key row expects none, because
        // PreTranslateMessage hands the navigation keys to the focused child.
        OnMessage(WM_KEYDOWN, [this](WPARAM key, LPARAM) {
            dialogKeys.push_back(static_cast<UINT>(key));
            return LRESULT(0);
        });
    }

    // The count comes first, so a throwing initialization still shows one run. Controls are
    // seeded, the placeholder is measured and hidden, the owner's state is read while the dialog
    // is up, and a child takes the focus. FALSE is returned because the focus was set here and
    // must not be moved to the first tab stop.
    BOOL OnInitDialog() override {
        ++initialized;
        if (failInit)
            throw std::runtime_error("no data for the dialog");
        // Ticked here, so "click 1707" ends unchecked and "expect-check 1707 off" without a click
        // fails with "is on".
        checkBox()->SetCheck(BST_CHECKED);
        CComboBox* combo = static_cast<CComboBox*>(GetDlgItem(1709));
        // Selection 0 is the empty entry, so chosen stays "" unless a choose succeeds; "choose
        // 1709 out" finds no entry, since "OUT" does not match it.
        for (const char* entry : {"", "IN", "OUT"})
            combo->AddString(entry);
        combo->SetCurSel(0);

        // The placeholder's screen rectangle becomes client pixels, and it is hidden; OnOK later
        // records that it stayed hidden.
        CWnd* placeholder = GetDlgItem(1706);
        placeholder->GetWindowRect(&place);
        ScreenToClient(&place);
        placeholder->ShowWindow(SW_HIDE);
        // The template rectangle in dialog units, turned into pixels by MapDialogRect;
        // ThePlaceholdersPlaceIsItsTemplatePlace allows one pixel of rounding on each edge.
        templatePlace = RECT{TEST_PLACEHOLDER_X, TEST_PLACEHOLDER_Y, TEST_PLACEHOLDER_X + TEST_PLACEHOLDER_WIDTH,
                             TEST_PLACEHOLDER_Y + TEST_PLACEHOLDER_HEIGHT};
        MapDialogRect(m_hWnd, &templatePlace);

        // The first row expects GetDlgItem to hand back a CButton wrapper for 1707 and no wrapper
        // for id 9.
        buttonWrapped = dynamic_cast<CButton*>(GetDlgItem(1707)) != nullptr;
        unknownIdAnswered = GetDlgItem(9) != nullptr;
        // The owner is read while the modal loop runs; TheOwnerIsDisabledWhileTheDialogRuns
        // expects the frame and expects it disabled here.
        owner = GetWindow(m_hWnd, GW_OWNER);
        ownerEnabledWhileOpen = owner && IsWindowEnabled(owner);

        // Visible, a tab stop, id 1720; SetFocus then puts the keyboard focus on it, so forwarded
        // keys land in child.keys.
        EXPECT_TRUE(child.Create(nullptr, "", WS_VISIBLE | WS_TABSTOP, RECT{150, 40, 200, 60}, this, 1720));
        child.SetFocus();
        // Runs after every control has been set up, so a test can act on live controls before the
        // script plays.
        if (onInit)
            onInit(*this);
        return FALSE;
    }
    // The state is taken before CDialog::OnOK closes the dialog and destroys the controls.
    void OnOK() override {
        ++oks;
        checkedAtOk = checkBox()->GetCheck() == BST_CHECKED;
        placeholderShownAtOk = GetDlgItem(1706)->IsWindowVisible() != FALSE;
        CDialog::OnOK();
    }
    void OnCancel() override {
        ++cancels;
        CDialog::OnCancel();
    }
    // Navigation keys, Delete and Return are sent to the focused window and claimed, so the dialog
    // manager never treats Return as a press of the default button. The key row expects oks to be
    // 1, coming only from "end 1". Escape is not listed, so it goes on and cancels.
    BOOL PreTranslateMessage(MSG* message) override {
        if (message->message != WM_KEYDOWN)
            return FALSE;
        switch (message->wParam) {
        case VK_PRIOR:
        case VK_NEXT:
        case VK_END:
        case VK_HOME:
        case VK_LEFT:
        case VK_RIGHT:
        case VK_UP:
        case VK_DOWN:
        case VK_DELETE:
        case VK_RETURN:
            // With no focus the key is dropped, yet it is still claimed.
            if (const HWND focus = GetFocus())
                ::SendMessageA(focus, message->message, message->wParam, message->lParam);
            return TRUE;
        default:
            return FALSE;
        }
    }

    CButton* checkBox() const { return static_cast<CButton*>(GetDlgItem(1707)); }

    KeyChild child;
    std::function<void(TestDialog&)> onInit; // runs at the end of OnInitDialog
    AskBehaviour ask = AskBehaviour::box;
    bool failInit = false;

    int initialized = 0;
    int oks = 0;
    int cancels = 0;
    int help = 0;
    std::vector<int> checkClicks; // the check box's state at each of its BN_CLICKED
    std::string edited;
    std::string chosen;
    std::vector<UINT> commands;
    std::vector<UINT> dialogKeys;
    int boxAnswer = 0;
    bool checkedAtOk = false;
    // Each of these flags starts at the opposite of what the tests expect, so a hook that never
    // ran fails the check instead of passing it.
    bool placeholderShownAtOk = true;
    RECT place{};
    RECT templatePlace{};
    bool buttonWrapped = false;
    bool unknownIdAnswered = true;
    HWND owner = nullptr;
    bool ownerEnabledWhileOpen = true;
};

// This fixture installs ui as the UI services for one test and puts the previous ones back. Every
// failure record's description is gathered in failures.
class DrivenDialog : public ::testing::Test {
protected:
    void SetUp() override {
        m_previous = Mfc::setUiServices(&ui);
        ui.setFailureListener([this](const Mfc::ModalRecord& record) { failures.push_back(record.describe()); });
    }
    void TearDown() override {
        Mfc::setUiServices(m_previous);
        // Every queued answer must have been used, so a script whose dialog never opened fails the
        // test.
        EXPECT_TRUE(ui.pending().empty());
    }

    // Queues the script for the test dialog.
    void script(const std::vector<std::string>& words) {
        Mfc::DialogScript parsed;
        std::string error;
        // An ASSERT inside a helper only returns from the helper; on a parse error nothing is
        // queued, and the missing answer then shows up in the run.
        ASSERT_TRUE(Mfc::parseDialogScript(words, parsed, error)) << error;
        // The script is bound to TEST_DIALOG_ID, so only a DoModal of that template plays it.
        ui.queue(Mfc::ScriptedAnswer::dialog(TEST_DIALOG_ID, std::move(parsed)));
    }

    Mfc::CScriptedUiServices ui;
    std::vector<std::string> failures;

private:
    Mfc::IUiServices* m_previous = nullptr;
};

TEST_F(DrivenDialog, PlaysEachScriptAsAUserWould) {
    struct Row {
        std::vector<std::string> words;
        bool swallowEscape;
        INT_PTR result;
        const char* failure; // the failure heard, or null
        std::function<void(const TestDialog&)> check;
    };
    // Named so the key row's lambda, which captures by reference, can compare against an empty key
    // list.
    const std::vector<UINT> noKeys;
    const Row rows[] = {
        {{"end", "1"},
         false,
         IDOK,
         nullptr,
         [](const TestDialog& d) {
             // "end 1" closes through OnOK with IDOK; the checks read what OnInitDialog and OnOK
             // recorded.
             EXPECT_EQ(1, d.initialized);
             EXPECT_EQ(1, d.oks);
             EXPECT_TRUE(d.checkedAtOk);
             EXPECT_FALSE(d.placeholderShownAtOk);
             EXPECT_TRUE(d.buttonWrapped);
             EXPECT_FALSE(d.unknownIdAnswered);
         }},
        {{"text", "1708", "\"a", "b\"", "end", "2"},
         false,
         IDCANCEL,
         nullptr,
         [](const TestDialog& d) {
             EXPECT_EQ("a b", d.edited);
             EXPECT_EQ(1, d.cancels);
         }},
        {{"choose", "1709", "OUT", "expect-text", "1709", "OUT", "end", "1"},
         false,
         IDOK,
         nullptr,
         [](const TestDialog& d) { EXPECT_EQ("OUT", d.chosen); }},
        {{"click", "1707", "expect-check", "1707", "off", "end", "1"},
         false,
         IDOK,
         nullptr,
         [](const TestDialog& d) { EXPECT_EQ(std::vector<int>{BST_UNCHECKED}, d.checkClicks); }},
        {{"command", "50003", "command", "50031", "end", "1"},
         false,
         IDOK,
         nullptr,
         [](const TestDialog& d) { EXPECT_EQ(std::vector<UINT>{50003}, d.commands); }},
        {{"key", "Down", "key", "Return", "key", "Delete", "end", "1"},
         false,
         IDOK,
         nullptr,
         [&](const TestDialog& d) {
             // The three keys reach the child in script order, and none of them reaches the
             // dialog's own WM_KEYDOWN handler or a command.
             EXPECT_EQ((std::vector<UINT>{VK_DOWN, VK_RETURN, VK_DELETE}), d.child.keys);
             EXPECT_EQ(1, d.oks) << "Return pressed no button";
             EXPECT_EQ(noKeys, d.dialogKeys);
             EXPECT_TRUE(d.commands.empty());
         }},
        {{"key", "Escape", "end", "2"},
         true,
         IDCANCEL,
         nullptr,
         [](const TestDialog& d) { EXPECT_EQ(1, d.cancels) << "Escape did not reach the dialog"; }},
        {{"key", "Escape"}, false, IDCANCEL, nullptr, [](const TestDialog& d) { EXPECT_EQ(1, d.cancels); }},
        {{"click", "57670", "end", "1"}, false, IDOK, nullptr, [](const TestDialog& d) { EXPECT_EQ(1, d.help); }},
        {{"click", "1799"},
         false,
         IDCANCEL,
         "dialog 750 \"Test dialog\" failed at action 1: click 1799: the dialog has no control 1799",
         [](const TestDialog& d) { EXPECT_EQ(0, d.oks + d.cancels); }},
        {{"text", "1708", "x"},
         false,
         IDCANCEL,
         "dialog 750 \"Test dialog\" was left open after action 1: text 1708 x",
         [](const TestDialog& d) { EXPECT_EQ("x", d.edited); }},
        {{"expect-check", "1707", "off", "end", "1"},
         false,
         IDCANCEL,
         "dialog 750 \"Test dialog\" failed at action 1: expect-check 1707 off: control 1707 is on",
         [](const TestDialog& d) { EXPECT_EQ(0, d.oks); }},
        {{"choose", "1709", "out"},
         false,
         IDCANCEL,
         "dialog 750 \"Test dialog\" failed at action 1: choose 1709 out: control 1709 has no entry \"out\"",
         [](const TestDialog& d) { EXPECT_EQ("", d.chosen); }},
        {{"key", "Escape", "end", "1"},
         false,
         IDCANCEL,
         "dialog 750 \"Test dialog\" ended before action 2: end 1",
         [](const TestDialog& d) { EXPECT_EQ(1, d.cancels); }},
    };
    for (const Row& row : rows) {
        // The words are joined with spaces for SCOPED_TRACE, so a failing row names its script.
        std::string words;
        for (const std::string& word : row.words)
            words += word + " ";
        SCOPED_TRACE(words);
        // The fixture keeps collecting across rows, so each row starts from an empty list.
        failures.clear();
        script(row.words);
        TestDialog dialog;
        dialog.child.swallowEscape = row.swallowEscape;
        EXPECT_EQ(row.result, dialog.DoModal());
        if (row.failure)
            EXPECT_EQ(std::vector<std::string>{row.failure}, failures);
        else
            EXPECT_TRUE(failures.empty()) << failures.front();
        row.check(dialog);
        // After DoModal the window is destroyed, and GetDlgItem finds no wrappers left to answer
        // with.
        EXPECT_EQ(nullptr, dialog.GetSafeHwnd()) << "the dialog is destroyed";
        EXPECT_EQ(nullptr, dialog.GetDlgItem(1707)) << "the wrappers go with the dialog";
    }
}

// The log hears each action in order and then the dialog's answer: three entries for a two-action
// script.
TEST_F(DrivenDialog, EveryActionIsLogged) {
    std::vector<std::string> log;
    ui.setLogListener([&](const Mfc::ModalRecord& record) { log.push_back(record.describe()); });
    script({"click", "1707", "end", "1"});
    TestDialog dialog;
    EXPECT_EQ(IDOK, dialog.DoModal());
    EXPECT_EQ((std::vector<std::string>{"dialog 750 \"Test dialog\" action 1: click 1707",
                                        "dialog 750 \"Test dialog\" action 2: end 1",
                                        "dialog 750 \"Test dialog\" answered 1"}),
              log);
}

TEST_F(DrivenDialog, ThePlaceholdersPlaceIsItsTemplatePlace) {
    script({"end", "1"});
    TestDialog dialog;
    ASSERT_EQ(IDOK, dialog.DoModal());
    // The check of a nonzero width rules out an empty rectangle matching an empty one.
    EXPECT_NE(dialog.place.right, dialog.place.left);
    EXPECT_LE(std::abs(dialog.place.left - dialog.templatePlace.left), 1);
    EXPECT_LE(std::abs(dialog.place.top - dialog.templatePlace.top), 1);
    EXPECT_LE(std::abs(dialog.place.right - dialog.templatePlace.right), 1);
    EXPECT_LE(std::abs(dialog.place.bottom - dialog.templatePlace.bottom), 1);
}

// The owner is the parent's top-level window, the frame for the pane, or else the main window. It
// is disabled while the dialog runs and enabled again once DoModal returns.
TEST_F(DrivenDialog, TheOwnerIsDisabledWhileTheDialogRuns) {
    CWnd frame;
    ASSERT_TRUE(frame.CreateEx(0, nullptr, "frame", WS_OVERLAPPEDWINDOW, RECT{0, 0, 300, 200}, nullptr, 0));
    CWnd pane;
    ASSERT_TRUE(pane.Create(nullptr, "pane", WS_VISIBLE, RECT{0, 0, 100, 100}, &frame, 5));
    // setMainWindow returns the previous main window, which is put back below so later tests see
    // it unchanged.
    const HWND previousMain = Mfc::setMainWindow(frame.GetSafeHwnd());
    // The parent's top-level window, else the main window.
    for (CWnd* parent : {&pane, static_cast<CWnd*>(nullptr)}) {
        SCOPED_TRACE(parent ? "parent" : "main window");
        script({"end", "1"});
        TestDialog dialog(parent);
        EXPECT_EQ(IDOK, dialog.DoModal());
        EXPECT_EQ(frame.GetSafeHwnd(), dialog.owner);
        EXPECT_FALSE(dialog.ownerEnabledWhileOpen);
        EXPECT_TRUE(IsWindowEnabled(frame.GetSafeHwnd()));
    }
    Mfc::setMainWindow(previousMain);
    EXPECT_TRUE(failures.empty());
}

TEST_F(DrivenDialog, TheControlsWorkOverTheirHandles) {
    script({"expect-text", "1709", "IN", "expect-text", "1708", "typed", "end", "1"});
    TestDialog dialog;
    // This runs inside OnInitDialog on the real handles; the script then checks what it leaves
    // behind: IN selected in 1709 and "typed" in 1708.
    dialog.onInit = [](TestDialog& d) {
        auto* combo = dynamic_cast<CComboBox*>(d.GetDlgItem(1709));
        ASSERT_NE(nullptr, combo);
        combo->ResetContent();
        EXPECT_EQ(0, combo->GetCount());
        EXPECT_EQ(CB_ERR, combo->GetCurSel());
        // Into an empty list "OUT" goes at 0, and inserting "IN" at 0 moves it to 1, so the prefix
        // "ou" selects index 1.
        EXPECT_EQ(0, combo->AddString("OUT"));
        EXPECT_EQ(0, combo->InsertString(0, "IN"));
        EXPECT_EQ(2, combo->GetCount());
        EXPECT_EQ(1, combo->SelectString(-1, "ou")) << "a prefix, ignoring case";
        std::string entry;
        combo->GetLBText(combo->GetCurSel(), entry);
        EXPECT_EQ("OUT", entry);
        // An index past the end yields an empty string and SetCurSel fails with CB_ERR;
        // SetCurSel(0) then selects IN for the script's expect-text.
        combo->GetLBText(5, entry);
        EXPECT_EQ("", entry);
        EXPECT_EQ(CB_ERR, combo->SetCurSel(5));
        EXPECT_EQ(0, combo->SetCurSel(0));

        auto* edit = dynamic_cast<CEdit*>(d.GetDlgItem(1708));
        ASSERT_NE(nullptr, edit);
        edit->SetWindowText("typed");
        std::string text;
        edit->GetWindowText(text);
        EXPECT_EQ("typed", text);

        CButton* check = d.checkBox();
        check->SetCheck(BST_UNCHECKED);
        EXPECT_EQ(BST_UNCHECKED, check->GetCheck());
        // EnableWindow returns the previous disabled state, FALSE here because the control was
        // enabled.
        EXPECT_EQ(FALSE, d.GetDlgItem(57670)->EnableWindow(FALSE));
        EXPECT_FALSE(IsWindowEnabled(d.GetDlgItem(57670)->GetSafeHwnd()));
        CWnd& placeholder = *d.GetDlgItem(1706);
        // typeid compares the exact dynamic type, so a subclass wrapper would not match.
        EXPECT_EQ(typeid(CWnd), typeid(placeholder)) << "a list view has a plain wrapper";
    };
    EXPECT_EQ(IDOK, dialog.DoModal());
    EXPECT_TRUE(failures.empty()) << failures.front();
}

// A click on a disabled control fails the script before any handler runs, and the dialog answers
// IDCANCEL.
TEST_F(DrivenDialog, ADisabledControlCannotBeUsed) {
    script({"click", "57670"});
    TestDialog dialog;
    dialog.onInit = [](TestDialog& d) { d.GetDlgItem(57670)->EnableWindow(FALSE); };
    EXPECT_EQ(IDCANCEL, dialog.DoModal());
    EXPECT_EQ(0, dialog.help);
    EXPECT_EQ(
        std::vector<std::string>{
            "dialog 750 \"Test dialog\" failed at action 1: click 57670: control 57670 is disabled"},
        failures);
}

TEST_F(DrivenDialog, AHandlersMessageBoxIsAnsweredFromTheQueue) {
    script({"click", "1710", "end", "1"});
    // Answers are used in queue order: the dialog's script first, then the box that the 1710
    // handler opens.
    ui.queue(Mfc::ScriptedAnswer::box(IDNO));
    TestDialog dialog;
    EXPECT_EQ(IDOK, dialog.DoModal());
    EXPECT_EQ(IDNO, dialog.boxAnswer);
    EXPECT_TRUE(failures.empty());
}

TEST_F(DrivenDialog, NothingEscapesTheDialog) {
    // Reported texts build up over both blocks, so the second failure is found at index 1.
    CapturedFailures reported;
    {
        // A handler that throws is reported; the dialog runs on.
        script({"click", "1710", "end", "1"});
        TestDialog dialog;
        dialog.ask = AskBehaviour::fail;
        EXPECT_EQ(IDOK, dialog.DoModal());
        ASSERT_EQ(1u, reported.texts.size());
        EXPECT_NE(std::string::npos, reported.texts[0].find("the handler failed")) << reported.texts[0];
    }
    {
        // An initialization that throws ends the dialog.
        script({"end", "1"});
        TestDialog dialog;
        dialog.failInit = true;
        // The throw in OnInitDialog ends the dialog with IDCANCEL before the script's first action
        // can run.
        EXPECT_EQ(IDCANCEL, dialog.DoModal());
        EXPECT_EQ(1, dialog.initialized);
        ASSERT_EQ(2u, reported.texts.size());
        EXPECT_NE(std::string::npos, reported.texts[1].find("no data for the dialog")) << reported.texts[1];
        EXPECT_EQ(std::vector<std::string>{"dialog 750 \"Test dialog\" ended before action 1: end 1"}, failures);
    }
}

TEST_F(DrivenDialog, AQuitEndsTheDialogAndIsPostedAgain) {
    script({"click", "1710", "end", "1"});
    TestDialog dialog;
    dialog.ask = AskBehaviour::quit;
    EXPECT_EQ(IDCANCEL, dialog.DoModal());
    EXPECT_TRUE(failures.empty());
    MSG message;
    // The WM_QUIT posted again is removed here, so it cannot end a loop in a later test.
    ASSERT_TRUE(PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(7u, message.wParam);
}

// A missing template and an empty one both cancel without running; each gives its own failure
// text, with an empty caption.
TEST_F(DrivenDialog, ADialogWithoutTemplateCancels) {
    ui.queue(Mfc::ScriptedAnswer::dialog(751, {}));
    CDialog dialog(751);
    EXPECT_EQ(IDCANCEL, dialog.DoModal());
    EXPECT_EQ(std::vector<std::string>{"dialog 751 \"\" has no template in the current module"}, failures);

    failures.clear();
    ui.queue(Mfc::ScriptedAnswer::dialog(752, {}));
    CDialog empty(std::vector<BYTE>{}, 752);
    EXPECT_EQ(IDCANCEL, empty.DoModal());
    EXPECT_EQ(std::vector<std::string>{"dialog 752 \"\" has an empty template"}, failures);
}

} // namespace

} // namespace NOL::TEST::DialogWinTest
