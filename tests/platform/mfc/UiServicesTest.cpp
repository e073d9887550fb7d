// The UI services: scripted answers taken in order and failing fast, the file-dialog filter list, the wait-cursor
// scope, and the command a popup posts to the main window.

#include "platform/mfc/ScriptedUi.h"
#include "tests/platform/mfc/Captured.h"
#include "tests/platform/mfc/TestMenus.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace NOL::TEST::UiServicesTest {

using namespace NOL::TEST;
using namespace Mfc;

namespace {

// Installs the scripted services for the test's lifetime, with listeners that keep what they are told.
class ScriptedUi : public ::testing::Test {
protected:
    // SetUp installs the scripted services in place of whatever was installed and keeps the old
    // pointer for TearDown. Both listeners only append, so `failures` holds each fast failure and
    // `log` holds one record per modal, failed or not.
    void SetUp() override {
        m_previous = setUiServices(&ui);
        ui.setFailureListener([this](const ModalRecord& record) { failures.push_back(record); });
        ui.setLogListener([this](const ModalRecord& record) { log.push_back(record); });
    }
    void TearDown() override { setUiServices(m_previous); }

    // This uses EXPECT_TRUE rather than ASSERT_TRUE because a gtest ASSERT can only return from a
    // void function. The test menus are registered before loading, because LoadMenu looks up
    // kTestMenuId.
    CMenu popup() {
        registerTestMenus();
        CMenu menu;
        EXPECT_TRUE(menu.LoadMenu(kTestMenuId));
        return *menu.GetSubMenu(0);
    }

    CScriptedUiServices ui;
    std::vector<ModalRecord> failures;
    std::vector<ModalRecord> log;

private:
    // TearDown puts this back, so a later test sees the services that were installed before this
    // one.
    IUiServices* m_previous = nullptr;
};

} // namespace

// Each row queues at most one answer, opens one modal, and checks three things: the modal's
// result, the record the log listener got, and either no failure or exactly one whose description
// contains the row's fragment.
TEST_F(ScriptedUi, AnswersInOrderAndFailsFast) {
    enum Modal { boxYesNo, boxOk, openFile, saveFile, track, boxReadOnly };
    struct Row {
        std::optional<ScriptedAnswer> queued;
        Modal modal;
        int button;                      // a box's answer
        std::optional<std::string> path; // a file dialog's answer
        UINT command;                    // a popup's answer
        const char* failure;             // a part of what the failure listener is told, or null
    };
    const std::string readOnly = "Cannot convert!\nThe block is in the ReadOnly mode.";
    // Rows where the script does not fit still answer. A yes on an MB_OK box gives IDCANCEL, a
    // popup command the menu lacks (99) gives 0, and an empty queue gives IDCANCEL. A box answer
    // met by a file dialog gives cancel with no path.
    const Row rows[] = {
        {ScriptedAnswer::box(IDYES), boxYesNo, IDYES, {}, 0, nullptr},
        {ScriptedAnswer::box(IDOK), boxOk, IDOK, {}, 0, nullptr},
        {ScriptedAnswer::box(IDYES), boxOk, IDCANCEL, {}, 0, "style has no yes"},
        {ScriptedAnswer::file("C:\\d\\a.nfs"), openFile, 0, std::string("C:\\d\\a.nfs"), 0, nullptr},
        {ScriptedAnswer::fileCancel(), saveFile, 0, {}, 0, nullptr},
        {ScriptedAnswer::popup(34309), track, 0, {}, 34309, nullptr},
        {ScriptedAnswer::popup(99), track, 0, {}, 0, "holds no command 99"},
        {std::nullopt, boxReadOnly, IDCANCEL, {}, 0, "no answer queued"},
        {ScriptedAnswer::box(IDYES), openFile, 0, {}, 0, "a file dialog met a box answer"},
    };
    // The menu is loaded once; every `track` row shows the same popup.
    const CMenu menu = popup();
    std::size_t row = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(row++);
        // Clearing before queueing drops an answer left by an earlier row. The last row's leftover
        // survives, because nothing clears after it, and the check after the loop looks at it.
        ui.clear();
        failures.clear();
        if (r.queued)
            ui.queue(*r.queued);
        switch (r.modal) {
        case boxYesNo:
            EXPECT_EQ(uiServices().messageBox("Continue?", "Dissolve RB", MB_YESNO | MB_ICONQUESTION), r.button);
            break;
        case boxOk:
            EXPECT_EQ(uiServices().messageBox("Done.", "Import", MB_OK), r.button);
            break;
        case boxReadOnly:
            EXPECT_EQ(uiServices().messageBox(readOnly, "", MB_OK), r.button);
            break;
        case openFile:
        case saveFile: {
            // The first argument is true for an open dialog and false for a save dialog. The
            // filter uses '|' separators, which are turned into the NUL-separated list tested
            // further down.
            CFileDialog dialog(r.modal == openFile, "nfs", nullptr, "Connectivity files (*.nfs)|*.nfs||");
            // The dialog reports IDOK only when a path was answered. A cancel answer and a failure
            // both give IDCANCEL and an empty path name.
            EXPECT_EQ(dialog.DoModal(), r.path ? IDOK : IDCANCEL);
            EXPECT_EQ(dialog.GetPathName(), r.path.value_or(""));
            break;
        }
        case track:
            // With TPM_RETURNCMD the chosen command is returned rather than posted; the next test
            // covers the posting case.
            EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD | TPM_NONOTIFY, 10, 20), r.command);
            break;
        }
        ASSERT_EQ(log.size(), row);
        const ModalRecord& logged = log.back();
        // Only message boxes log a button; file dialogs and popups log 0 there and record their
        // answer in `path` or `command` instead.
        EXPECT_EQ(logged.button, r.modal == openFile || r.modal == saveFile || r.modal == track ? 0 : r.button);
        EXPECT_EQ(logged.path, r.path);
        EXPECT_EQ(logged.command, r.command);
        // A successful row must also have used up its answer, so the pending queue is empty.
        if (!r.failure) {
            EXPECT_TRUE(failures.empty());
            EXPECT_TRUE(ui.pending().empty());
            EXPECT_TRUE(logged.failure.empty());
            continue;
        }
        // The failure describes the modal it happened on, so a script owner can find the step. A
        // box quotes its text, and a popup lists its captions in menu order with their '&' marks.
        ASSERT_EQ(failures.size(), 1u);
        const std::string told = failures[0].describe();
        EXPECT_NE(told.find(r.failure), std::string::npos) << told;
        EXPECT_EQ(logged.failure, failures[0].failure);
        if (r.modal == boxOk) {
            EXPECT_NE(told.find("\"Done.\""), std::string::npos) << told;
        }
        if (r.modal == boxReadOnly) {
            EXPECT_NE(told.find(readOnly), std::string::npos) << told;
        }
        if (r.modal == track) {
            EXPECT_NE(told.find("\"&Copy\", \"&Paste\", \"&Order\", \"By &Row\", \"By &Column\", \"&Import...\""),
                      std::string::npos)
                << told;
        }
    }
    // The answer of the wrong kind stays queued, for the owner to see where the script went out of step.
    ASSERT_EQ(ui.pending().size(), 1u);
    // This is the IDYES box answer the last row queued for a file dialog.
    EXPECT_EQ(ui.pending()[0].kind, ModalKind::box);
}

// Without TPM_RETURNCMD, a chosen command is returned and also posted as WM_COMMAND to the main
// window, or to the owner window when one is passed. A dismissed popup (0) posts nothing.
TEST_F(ScriptedUi, APopupWithoutReturnCommandPostsTheCommandToTheMainWindow) {
    struct Posted {
        HWND window;
        UINT message;
        WPARAM wParam;
    };
    std::vector<Posted> posted;
    const MessagePoster previousPoster = setMessagePoster([&](HWND window, UINT message, WPARAM wParam, LPARAM) {
        posted.push_back({window, message, wParam});
        return true;
    });
    // The recording poster only stores these handles, so no window is created for either of them.
    HWND frame = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x1000));
    HWND owner = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x2000));
    const HWND previousMain = setMainWindow(frame);

    const CMenu menu = popup();
    ui.queue(ScriptedAnswer::popup(34201));
    ui.queue(ScriptedAnswer::popup(34206));
    ui.queue(ScriptedAnswer::popup(34202));
    ui.queue(ScriptedAnswer::popup(0));
    // Answers are taken first in, first out. 34201 is posted to `frame`, 34206 is only returned
    // because of TPM_RETURNCMD, 34202 is posted to `owner`, and 0 posts nothing, which accounts
    // for the two posts checked below.
    EXPECT_EQ(menu.TrackPopupMenu(0, 1, 1), 34201u);
    EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD | TPM_NONOTIFY, 1, 1), 34206u);
    EXPECT_EQ(menu.TrackPopupMenu(0, 1, 1, owner), 34202u);
    EXPECT_EQ(menu.TrackPopupMenu(0, 1, 1), 0u) << "dismissed: nothing posted";
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0].window, frame);
    EXPECT_EQ(posted[0].message, WM_COMMAND);
    EXPECT_EQ(posted[0].wParam, 34201u);
    EXPECT_EQ(posted[1].window, owner);
    EXPECT_EQ(posted[1].wParam, 34202u);
    EXPECT_TRUE(failures.empty());

    setMainWindow(previousMain);
    setMessagePoster(previousPoster);
}

// An exception from a listener is passed to the failure report rather than propagated. The modal
// still returns the queued IDNO.
TEST_F(ScriptedUi, AThrowingListenerIsReportedAndTheModalStillAnswers) {
    CapturedFailures reported;
    ui.setLogListener([](const ModalRecord&) { throw std::runtime_error("transcript full"); });
    ui.queue(ScriptedAnswer::box(IDNO));
    EXPECT_EQ(uiServices().messageBox("Continue?", "Dissolve RB", MB_YESNO), IDNO);
    ASSERT_EQ(reported.texts.size(), 1u);
    EXPECT_NE(reported.texts[0].find("transcript full"), std::string::npos);
}

// With no failure listener set, a fast failure goes to the general failure report. Here no answer
// is queued, so the box answers IDCANCEL and the report quotes the box's text.
TEST(ScriptedUiDefault, WithoutAFailureListenerTheFailureIsReported) {
    CapturedFailures reported;
    CScriptedUiServices ui;
    EXPECT_EQ(ui.messageBox("Cannot convert!", "", MB_OK), IDCANCEL);
    ASSERT_EQ(reported.texts.size(), 1u);
    EXPECT_NE(reported.texts[0].find("\"Cannot convert!\""), std::string::npos) << reported.texts[0];
}

TEST(FileDialogFilter, ConvertsToTheNulSeparatedList) {
    using namespace std::string_literals;
    // The `s` literals keep the embedded NULs; a plain `const char*` would end the string at the
    // first one.
    const struct {
        const char* filter;
        std::string list;
    } cases[] = {
        {"Connectivity files (*.nfs)|*.nfs|All Files (*.*)|*.*||",
         "Connectivity files (*.nfs)\0*.nfs\0All Files (*.*)\0*.*\0\0"s},
        {"", ""s},
        {"Connectivity files (*.nfs)|*.nfs|All Files (*.*)|*.*",
         "Connectivity files (*.nfs)\0*.nfs\0All Files (*.*)\0*.*\0\0"s},
        {"Text (*.txt)|*.txt|", "Text (*.txt)\0*.txt\0\0"s},
        {"Text (*.txt)|*.txt||", "Text (*.txt)\0*.txt\0\0"s},
    };
    // Each list ends in exactly two NULs. A closing "||", no closing bar, and a single closing '|'
    // all give the same ending, and an empty filter gives an empty list.
    for (const auto& c : cases)
        EXPECT_EQ(fileDialogFilterList(c.filter), c.list) << c.filter;
}

namespace {

// Records the cursors shown, in order; it has no modal to answer.
class RecordingCursors final : public IUiServices {
public:
    // Every modal answers as cancelled or empty; only the two cursor calls are recorded.
    int messageBox(const std::string&, const std::string&, UINT) noexcept override { return IDCANCEL; }
    std::optional<std::string> fileDialog(const FileDialogRequest&) noexcept override { return std::nullopt; }
    UINT trackPopup(const CMenu&, UINT, int, int, HWND) noexcept override { return 0; }
    void showWaitCursor() noexcept override { shown.push_back("wait"); }
    void showArrowCursor() noexcept override { shown.push_back("arrow"); }

    std::vector<std::string> shown;
};

} // namespace

// The scope shows the wait cursor when it is built and the arrow when it ends, whether it ends by
// leaving the block or by unwinding from a throw.
TEST(WaitCursor, TheScopeRestoresTheArrowOnEveryWayOut) {
    RecordingCursors cursors;
    IUiServices* previous = setUiServices(&cursors);
    {
        CWaitCursorScope wait;
        EXPECT_EQ(cursors.shown, std::vector<std::string>{"wait"});
    }
    EXPECT_EQ(cursors.shown, (std::vector<std::string>{"wait", "arrow"}));
    try {
        CWaitCursorScope wait;
        throw std::runtime_error("command failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(cursors.shown, (std::vector<std::string>{"wait", "arrow", "wait", "arrow"}));
    setUiServices(previous);
}

// chooseItems returns the chosen indices sorted, so {2, 0} becomes {0, 2}. An empty choice is
// allowed for a multiple query. Two items for a single query, an index past the items, and a
// repeated index each fail. A failure or an empty queue yields nullopt. editText returns the
// edited text, or nullopt on cancel or failure.
TEST_F(ScriptedUi, QueriesAnswerTheirChoiceOrTextAndFailFastNamingTheirTitle) {
    using Choice = std::optional<std::vector<int>>;
    struct Row {
        std::optional<ScriptedAnswer> queued;
        bool multiple; // an item choice of any number; unused by a text edit
        bool text;     // a text edit, else an item choice
        Choice chosen;
        std::optional<std::string> edited;
        const char* failure; // a part of what the failure listener is told, or null
    };
    const Row rows[] = {
        {ScriptedAnswer::choice({2, 0}), true, false, std::vector<int>{0, 2}, {}, nullptr},
        {ScriptedAnswer::choice({}), true, false, std::vector<int>{}, {}, nullptr},
        {ScriptedAnswer::choice({1}), false, false, std::vector<int>{1}, {}, nullptr},
        {ScriptedAnswer::choiceCancel(), false, false, std::nullopt, {}, nullptr},
        {ScriptedAnswer::choice({0, 1}), false, false, std::nullopt, {}, "a choice of one item met 2"},
        {ScriptedAnswer::choice({3}), true, false, std::nullopt, {}, "the query has no item 3"},
        {ScriptedAnswer::choice({1, 1}), true, false, std::nullopt, {}, "chosen twice"},
        {std::nullopt, true, false, std::nullopt, {}, "list choice \"Pick\" [\"a\", \"b\", \"c\"] answered cancel"},
        {ScriptedAnswer::edit("VHDL=b.vhd\nX=1"), false, true, {}, std::string("VHDL=b.vhd\nX=1"), nullptr},
        {ScriptedAnswer::editCancel(), false, true, {}, std::nullopt, nullptr},
        {std::nullopt, false, true, {}, std::nullopt, "text edit \"Options\" \"A=1\" answered cancel"},
        {ScriptedAnswer::choice({0}), false, true, {}, std::nullopt, "a text edit met a list choice answer"},
    };
    std::size_t row = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(row++);
        ui.clear();
        failures.clear();
        if (r.queued)
            ui.queue(*r.queued);
        if (r.text)
            EXPECT_EQ(uiServices().editText("Options", "A=1"), r.edited);
        else
            EXPECT_EQ(uiServices().chooseItems("Pick", {"a", "b", "c"}, r.multiple), r.chosen);
        // Every query is logged under its caption, including queries that failed.
        ASSERT_EQ(log.size(), row);
        EXPECT_EQ(log.back().caption, r.text ? "Options" : "Pick");
        if (!r.failure) {
            // gtest evaluates the streamed message only when the expectation fails, so
            // `failures[0]` is read only when that element exists.
            EXPECT_TRUE(failures.empty()) << failures[0].describe();
            EXPECT_TRUE(ui.pending().empty());
            continue;
        }
        ASSERT_EQ(failures.size(), 1u);
        const std::string told = failures[0].describe();
        EXPECT_NE(told.find(r.failure), std::string::npos) << told;
    }
}

} // namespace NOL::TEST::UiServicesTest
