// The UI services' list choice and text edit under Wine: the system's dialogs shown for real and answered by keys that
// a thread timer posts once the dialog is up, the same dialogs played by a driver script, and the scripted services
// answering the same queries without a window.

#include "platform/mfc/ScriptedUi.h"
#include "platform/mfc/win/QueryDialogs.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace NOL::TEST::QueryDialogsWinTest {

namespace {

// The keys the timer types into the focused control of the dialog of that caption, once it is up.
struct SKeys {
    std::string caption;
    std::string typed;      // characters
    std::vector<UINT> keys; // virtual keys pressed after the characters
    bool shown = false;
};

SKeys* g_keys = nullptr;

BOOL CALLBACK findCaption(HWND window, LPARAM found) {
    char text[256] = {};
    GetWindowTextA(window, text, sizeof text);
    if (IsWindowVisible(window) && g_keys && g_keys->caption == text) {
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    return TRUE;
}

HWND windowOfCaption() {
    HWND found = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), findCaption, reinterpret_cast<LPARAM>(&found));
    return found;
}

void CALLBACK typeKeys(HWND, UINT, UINT_PTR timer, DWORD) {
    const HWND dialog = windowOfCaption();
    const HWND focus = GetFocus();
    if (!dialog || !focus || GetParent(focus) != dialog)
        return;
    KillTimer(nullptr, timer);
    g_keys->shown = true;
    for (const char c : g_keys->typed)
        PostMessageW(focus, WM_CHAR, static_cast<unsigned char>(c), 1);
    for (const UINT key : g_keys->keys)
        PostMessageW(focus, WM_KEYDOWN, key, 1);
}

// Runs the query while a thread timer waits for its dialog and types the keys into it.
template <class Query>
void answerByKeys(SKeys& keys, Query query) {
    g_keys = &keys;
    const UINT_PTR timer = SetTimer(nullptr, 0, 20, typeKeys);
    ASSERT_NE(timer, 0u);
    query();
    KillTimer(nullptr, timer);
    g_keys = nullptr;
    EXPECT_TRUE(keys.shown) << keys.caption << " was never shown";
}

// No services installed: the system's dialogs answer.
class QueryDialogs : public ::testing::Test {
protected:
    void SetUp() override { m_previous = Mfc::setUiServices(nullptr); }
    void TearDown() override { Mfc::setUiServices(m_previous); }

private:
    Mfc::IUiServices* m_previous = nullptr;
};

} // namespace

TEST_F(QueryDialogs, TheListIsChosenFromByKeys) {
    const std::vector<std::string> items{"std:R", "std:C", "std:U"};
    struct Row {
        bool multiple;
        std::vector<UINT> keys;
        std::optional<std::vector<int>> chosen;
    };
    const Row rows[] = {
        {true, {VK_END, VK_RETURN}, std::vector<int>{2}},
        {false, {VK_HOME, VK_DOWN, VK_RETURN}, std::vector<int>{1}},
        {true, {VK_RETURN}, std::vector<int>{}},
        {false, {VK_END, VK_ESCAPE}, std::nullopt},
    };
    for (const Row& row : rows) {
        SKeys keys{"Update Symbols", "", row.keys};
        std::optional<std::vector<int>> chosen;
        answerByKeys(keys, [&] { chosen = Mfc::uiServices().chooseItems(keys.caption, items, row.multiple); });
        EXPECT_EQ(chosen, row.chosen) << row.keys.size() << " keys, multiple " << row.multiple;
    }
}

TEST_F(QueryDialogs, TheTextIsTypedOverAndConfirmedOrCancelled) {
    SKeys typed{"HDL Model Options", "VHDL=a.vhd", {VK_RETURN}};
    std::optional<std::string> edited;
    answerByKeys(typed, [&] { edited = Mfc::uiServices().editText(typed.caption, "A=1\nB=2"); });
    EXPECT_EQ(edited, std::optional<std::string>("VHDL=a.vhd")) << "the given text starts selected";

    SKeys kept{"HDL Model Options", "", {VK_END, VK_RETURN}};
    answerByKeys(kept, [&] { edited = Mfc::uiServices().editText(kept.caption, "A=1\nB=2"); });
    EXPECT_EQ(edited, std::optional<std::string>("A=1\nB=2")) << "lines come back with plain line breaks";

    SKeys cancelled{"HDL Model Options", "X", {VK_ESCAPE}};
    answerByKeys(cancelled, [&] { edited = Mfc::uiServices().editText(cancelled.caption, "A=1"); });
    EXPECT_EQ(edited, std::nullopt);
}

TEST(ScriptedQueries, AnswerWithoutAWindow) {
    Mfc::CScriptedUiServices ui;
    Mfc::IUiServices* previous = Mfc::setUiServices(&ui);
    ui.queue(Mfc::ScriptedAnswer::choice({0, 2}));
    ui.queue(Mfc::ScriptedAnswer::edit("VERILOG=a.v"));
    SKeys watch{"Scripted", "", {}};
    g_keys = &watch;
    EXPECT_EQ(Mfc::uiServices().chooseItems("Scripted", {"a", "b", "c"}, true), (std::vector<int>{0, 2}));
    EXPECT_EQ(windowOfCaption(), nullptr);
    EXPECT_EQ(Mfc::uiServices().editText("Scripted", "A=1"), std::optional<std::string>("VERILOG=a.v"));
    EXPECT_EQ(windowOfCaption(), nullptr);
    g_keys = nullptr;
    EXPECT_TRUE(ui.pending().empty());
    Mfc::setUiServices(previous);
}

// The dialogs' templates are no resources: the scripted services know them by their ids, and a driver script plays
// them as it plays a resource's dialog.
TEST(QueryDialogsDriven, TheDriverPlaysBothDialogs) {
    Mfc::CScriptedUiServices ui;
    std::vector<std::string> failures;
    std::vector<std::string> ended;
    ui.setFailureListener([&](const Mfc::ModalRecord& record) { failures.push_back(record.describe()); });
    ui.setLogListener([&](const Mfc::ModalRecord& record) {
        if (record.action.empty())
            ended.push_back(std::to_string(record.templateId) + " " + record.caption);
    });
    Mfc::IUiServices* previous = Mfc::setUiServices(&ui);
    const auto play = [&](UINT dialog, const std::vector<std::string>& words) {
        Mfc::DialogScript script;
        std::string error;
        ASSERT_TRUE(Mfc::parseDialogScript(words, script, error)) << error;
        ui.queue(Mfc::ScriptedAnswer::dialog(dialog, std::move(script)));
    };
    const std::vector<std::string> items{"std:R", "std:C", "std:U"};
    const UINT list = Mfc::Defaults::kChooseItemsDialogId;
    const UINT edit = Mfc::Defaults::kEditTextDialogId;
    const std::string control = std::to_string(Mfc::Defaults::kQueryControlId);

    play(list, {"key", "End", "end", "1"});
    EXPECT_EQ(Mfc::Defaults::chooseItemsDialog("Update Symbols", items, true), (std::vector<int>{2}));
    play(list, {"key", "Home", "key", "Return"});
    EXPECT_EQ(Mfc::Defaults::chooseItemsDialog("Replace Symbol", items, false), (std::vector<int>{0}));
    play(list, {"key", "End", "end", "2"});
    EXPECT_EQ(Mfc::Defaults::chooseItemsDialog("Replace Symbol", items, false), std::nullopt);

    play(edit, {"expect-text", control, "A=1", "text", control, "VHDL=a.vhd", "end", "1"});
    EXPECT_EQ(Mfc::Defaults::editTextDialog("HDL Model Options", "A=1"), std::optional<std::string>("VHDL=a.vhd"));
    play(edit, {"key", "Escape"});
    EXPECT_EQ(Mfc::Defaults::editTextDialog("HDL Model Options", "A=1"), std::nullopt);
    EXPECT_TRUE(failures.empty()) << failures.front();

    // An answer for the other dialog is out of step: the query cancels and the answer stays queued.
    play(edit, {"end", "1"});
    EXPECT_EQ(Mfc::Defaults::chooseItemsDialog("Update Symbols", items, true), std::nullopt);
    EXPECT_EQ(failures,
              std::vector<std::string>{"dialog " + std::to_string(list) +
                                       " \"Update Symbols\" met the answer for dialog " + std::to_string(edit)});
    EXPECT_EQ(ui.pending().size(), 1u);
    ui.clear();
    Mfc::setUiServices(previous);

    const std::string listId = std::to_string(list);
    const std::string editId = std::to_string(edit);
    EXPECT_EQ(ended, (std::vector<std::string>{listId + " Update Symbols", listId + " Replace Symbol",
                                               listId + " Replace Symbol", editId + " HDL Model Options",
                                               editId + " HDL Model Options", listId + " Update Symbols"}));
}

} // namespace NOL::TEST::QueryDialogsWinTest
