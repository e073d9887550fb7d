// Dialogs through the scripted services with a stand-in for the modal loop, and the driver script's parser.

#include "platform/mfc/DialogScript.h"
#include "platform/mfc/ScriptedUi.h"

#include <gtest/gtest.h>

#include <optional>

namespace NOL::TEST::DialogScriptTest {

using namespace Mfc;

namespace {

class ScriptedDialog : public testing::Test {
protected:
    // The scripted services replace the current ones for this test and are restored in TearDown.
    // Failures and log entries are collected as described records.
    void SetUp() override {
        m_previous = setUiServices(&ui);
        ui.setFailureListener([this](const ModalRecord& record) { failures.push_back(record.describe()); });
        ui.setLogListener([this](const ModalRecord& record) { log.push_back(record.describe()); });
    }
    void TearDown() override { setUiServices(m_previous); }

    // A runner that plays nothing: it tells each action, keeps the script it got, and answers IDOK.
    INT_PTR run(UINT templateId, const char* caption) {
        // ran is filled only when the runner is invoked, so a dialog that never runs leaves it
        // empty.
        return uiServices().runDialog(DialogRequest{templateId, caption}, [this](DialogRun& run) -> INT_PTR {
            ran = run.script ? std::optional<DialogScript>(*run.script) : std::optional<DialogScript>(DialogScript{});
            for (const DialogAction& action : *run.script)
                run.onAction(action);
            return IDOK;
        });
    }

    CScriptedUiServices ui;
    std::vector<std::string> failures;
    std::vector<std::string> log;
    std::optional<DialogScript> ran;

private:
    IUiServices* m_previous = nullptr;
};

// Parsing must succeed here; the words the parser refuses are tested separately below.
DialogScript parsed(const std::vector<std::string>& words) {
    DialogScript script;
    std::string error;
    EXPECT_TRUE(parseDialogScript(words, script, error)) << error;
    return script;
}

TEST_F(ScriptedDialog, AQueuedDialogRunsItsScriptAndAnswersItsResult) {
    // "click 1707 end 1" parses into two actions. The log gets one line per action plus one for
    // the answer, three in all, with the end action at log[1].
    ui.queue(ScriptedAnswer::dialog(664, parsed({"click", "1707", "end", "1"})));
    EXPECT_EQ(IDOK, run(664, "Add nets with ports ..."));
    ASSERT_TRUE(ran);
    ASSERT_EQ(2u, ran->size());
    EXPECT_EQ(DialogActionKind::end, (*ran)[1].kind);
    EXPECT_TRUE(failures.empty());
    ASSERT_EQ(3u, log.size());
    EXPECT_EQ("dialog 664 \"Add nets with ports ...\" action 1: click 1707", log[0]);
    EXPECT_EQ("dialog 664 \"Add nets with ports ...\" answered 1", log[2]);
    // The queued answer is consumed by the dialog that matched it.
    EXPECT_TRUE(ui.pending().empty());
}

TEST_F(ScriptedDialog, ADialogWithoutItsAnswerNeverShowsAndCancels) {
    struct Row {
        std::optional<ScriptedAnswer> queued;
        const char* failure;
    };
    // No answer, an answer for a box, and an answer for template 665 each make the dialog cancel
    // without calling the runner.
    const Row rows[] = {
        {std::nullopt, "dialog 664 \"Add nets with ports ...\" has no answer"},
        {ScriptedAnswer::box(IDYES), "dialog 664 \"Add nets with ports ...\" a dialog met a box answer"},
        {ScriptedAnswer::dialog(665, {}), "dialog 664 \"Add nets with ports ...\" met the answer for dialog 665"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.failure);
        // State is reset for each row, since the services and the lists outlive a single row.
        ui.clear();
        failures.clear();
        ran.reset();
        if (row.queued)
            ui.queue(*row.queued);
        EXPECT_EQ(IDCANCEL, run(664, "Add nets with ports ..."));
        EXPECT_FALSE(ran);
        ASSERT_EQ(1u, failures.size());
        EXPECT_EQ(row.failure, failures[0]);
        // An answer out of step stays queued.
        EXPECT_EQ(row.queued ? 1u : 0u, ui.pending().size());
    }
}

TEST_F(ScriptedDialog, AFailedRunIsToldWithTheRunnersAccount) {
    ui.queue(ScriptedAnswer::dialog(664, parsed({"click", "1799"})));
    const INT_PTR result = uiServices().runDialog(DialogRequest{664, "Test dialog"}, [](DialogRun& run) -> INT_PTR {
        // The runner records its own failure, and the services report it after the dialog's id and
        // caption.
        run.failure = "failed at " + run.script->front().describe() + ": the dialog has no control 1799";
        return IDCANCEL;
    });
    EXPECT_EQ(IDCANCEL, result);
    ASSERT_EQ(1u, failures.size());
    EXPECT_EQ("dialog 664 \"Test dialog\" failed at action 1: click 1799: the dialog has no control 1799", failures[0]);
}

TEST(DialogScriptParser, ReadsEveryActionForm) {
    // The quoted text "a and b" spans two words and is rejoined with a blank; these 22 words yield
    // 8 actions.
    const DialogScript script = parsed({"text",  "1708", "\"a",          "b\"",   "choose", "1709",     "OUT",
                                        "click", "1707", "command",      "50003", "key",    "PageDown", "expect-text",
                                        "1709",  "\"\"", "expect-check", "1707",  "off",    "end",      "1"});
    ASSERT_EQ(8u, script.size());
    const struct {
        DialogActionKind kind;
        int control;
        const char* text;
    } expected[] = {
        {DialogActionKind::text, 1708, "a b"},
        {DialogActionKind::choose, 1709, "OUT"},
        {DialogActionKind::click, 1707, ""},
        {DialogActionKind::command, 50003, ""},
        {DialogActionKind::key, 0, ""},
        {DialogActionKind::expectText, 1709, ""},
        {DialogActionKind::expectCheck, 1707, ""},
        {DialogActionKind::end, 1, ""},
    };
    for (std::size_t i = 0; i < script.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(expected[i].kind, script[i].kind);
        EXPECT_EQ(expected[i].control, script[i].control);
        EXPECT_EQ(expected[i].text, script[i].text);
        // position is the 1-based index of the action in the script.
        EXPECT_EQ(static_cast<int>(i) + 1, script[i].position);
    }
    // A key action carries its key code in key and leaves control at 0; PageDown is read as 0x22.
    EXPECT_EQ(0x22u, script[4].key);
    // "off" after expect-check is read as checked false.
    EXPECT_FALSE(script[6].checked);
    EXPECT_EQ("action 1: text 1708 \"a b\"", script[0].describe());
    // A quoted text given as one word, blanks and all.
    EXPECT_EQ("x y", parsed({"text", "1708", "\"x y\""})[0].text);
}

TEST(DialogScriptParser, NamesTheWordItCannotRead) {
    const struct {
        std::vector<std::string> words;
        const char* error;
    } rows[] = {
        {{"check", "1707", "maybe"}, "word 1 \"check\" is not an action"},
        {{"expect-check", "1707", "maybe"}, "word 3 \"maybe\" is neither on nor off"},
        {{"end", "1", "frobnicate"}, "word 3 \"frobnicate\" is not an action"},
        {{"click", "x12"}, "word 2 \"x12\" is not a control id"},
        {{"key", "Space"}, "word 2 \"Space\" is not a key the driver presses"},
        {{"text", "1708", "\"a", "b"}, "word 3 \"\"a\" opens a quote that is never closed"},
        {{"click", "1707", "text", "1708"}, "word 3 \"text\" lacks an argument at the end of the script"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.error);
        // The script starts with one action, so a failed parse is shown to leave the script
        // untouched.
        DialogScript script{DialogAction{}};
        std::string error;
        EXPECT_FALSE(parseDialogScript(row.words, script, error));
        EXPECT_EQ(row.error, error);
        EXPECT_EQ(1u, script.size());
    }
}

} // namespace

} // namespace NOL::TEST::DialogScriptTest
