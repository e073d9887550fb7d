/*
 * Drives the text commands that add nets and buses to TOP. A table gives each text, whether it is
 * a bus command, the expected answer, the names that must and must not exist afterwards, and the
 * output. Every case that makes something is then undone in a single step back to the starting
 * model. Random texts, plus the lines of an on-disk corpus, check that the model and database
 * always agree. They also check that a command that changed anything is taken back by one undo,
 * leaving the history as it was.
 */
#include "interpreter/NOLInterpreter.h"
#include "interpreter/NOLInterpreterContexts.h"
#include "model/NOLBusContents.h"
#include "tests/controller/SignalTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace NOL::TEST::TextCommandTest {

namespace {

using namespace NOLDATALAYER;

const std::string sep = "<!#!>";
const std::string errorEnd = sep + "<severity>3</severity>";

class TextCommandTest : public ::testing::Test, public ControllerFixture {
public:
    TextCommandTest() {
        // The test project's table, plus Q[1:0] listed as Q1,Q0; takeOutput then discards what
        // construction wrote, so each test starts with an empty pane.
        data.getBusContents().load(contentsWith({{"Q[1:0]", "Q1,Q0"}}));
        takeOutput();
    }
    CNOLDsgnObj* net(const std::string& name) { return connectedNamed(*this, name, CNOLDsgnNet::isType); }
    CNOLDsgnObj* bus(const std::string& name) { return connectedNamed(*this, name, CNOLDsgnBus::isType); }
    // Undoes the command's group as the application's Undo does, in the controller's transaction.
    void undo() {
        ASSERT_TRUE(controller.beginTransaction());
        history.undo();
        ASSERT_TRUE(controller.commitTransaction());
        // The model is refreshed after the commit, so lookups see the undone state.
        controller.RefreshData();
    }
};

struct CommandCase {
    const char* text;
    bool bus;
    bool answer;
    std::vector<std::string> made; // nets, or the one bus
    std::vector<std::string> notMade;
    std::vector<std::string> output; // path fields left out
};

// Each command is one history group: one undo takes back everything it made, and the database agrees throughout.
TEST_F(TextCommandTest, CommandsCreateWhatTheirTextsName) {
    // A net command creates one net per name or range element, such as W3 down to W0 for "W[3:0]",
    // while a bus command makes one bus whose name joins its parts with a comma, such as
    // "DATA[7:0],CLK".
    const std::vector<CommandCase> cases = {
        {"A2, B2", false, true, {"A2", "B2"}, {"A2, B2", "A2,B2"}, {}},
        {"W[3:0]", false, true, {"W3", "W2", "W1", "W0"}, {"W[3]", "W[3:0]"}, {}},
        {"A[3]", false, true, {"A[3]"}, {"A3"}, {}},
        {"CLK_[1:0]_EN", false, true, {"CLK_1_EN", "CLK_0_EN"}, {"CLK_", "_EN"}, {}},
        {"X=",
         false,
         false,
         {},
         {"X", "X="},
         {"Error: (505) [Net X=] Invalid name convention.Object cannot be created. "}},
        {"P1, X= P2",
         false,
         false,
         {"P1"},
         {"P2"},
         {"Error: (505) [Net P1, X= P2] Invalid name convention.Object cannot be created. "}},
        {"B7[0:99999]",
         false,
         false,
         {},
         {"B70"},
         {"Error: (505) [Net B7[0:99999]] Invalid name convention.Object cannot be created. "}},
        {"DATA[7:0];CLK", true, true, {"DATA[7:0],CLK"}, {}, {}},
        {"G[1:0] H", true, true, {"G[1:0],H"}, {"G[1:0]"}, {}},
        {"X[3:0",
         true,
         false,
         {},
         {"X[3:0"},
         {"Error: (505) [Bus X[3:0] Invalid name convention.Object cannot be created. "}},
        // createBus refuses it and reports why: the command adds no 505 of its own.
        {"R[0:99999]",
         true,
         false,
         {},
         {"R[0:99999]"},
         {"Warning: (505) [Bus R[0:99999]] Invalid name convention.Object cannot be created. "}},
    };
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(c.text);
        const ModelState start = modelOf(data);
        const bool answer = c.bus ? controller.executeAddBusCommand(c.text, uid("TOP"))
                                  : controller.executeAddNetCommand(c.text, uid("TOP"));
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(textsOf(takeOutput()), c.output);
        // The refresh comes before any lookup, so the names are searched in the model as the
        // command left it.
        controller.RefreshData();
        for (const std::string& name : c.made)
            EXPECT_NE(c.bus ? bus(name) : net(name), nullptr) << name;
        for (const std::string& name : c.notMade)
            EXPECT_EQ(c.bus ? bus(name) : net(name), nullptr) << name;
        expectDatabaseAgrees(*this, "after the command");
        // Cases that make nothing have nothing to undo, and one undo here could take back a
        // previous case's work.
        if (c.made.empty())
            continue;
        undo();
        EXPECT_EQ(differences(modelOf(data), start), "") << "one undo takes the whole command back";
        expectDatabaseAgrees(*this, "undone");
    }
}

TEST_F(TextCommandTest, ABusNamedByTheContentsIsCreatedWithItsMembers) {
    // Q2 exists but is not in Q[1:0]'s list, so the bus must leave it out.
    ASSERT_TRUE(controller.executeAddNetCommand("Q0 Q1 Q2", uid("TOP")));
    ASSERT_TRUE(controller.executeAddBusCommand("Q[1:0]", uid("TOP")));
    EXPECT_EQ(memberNetsOf(bus("Q[1:0]")), (std::vector<std::string>{"Q0", "Q1"}));
    EXPECT_EQ(takeOutput(), std::vector<std::string>());
    expectDatabaseAgrees(*this, "after the bus");
}

// ---- Random texts under the sanitizers ---------------------------------------------------------------------------

std::vector<std::string> corpusTexts() {
    std::vector<std::string> texts;
    // Without NOL_TEST_DATA, the list is empty, and the random test stops at its first assertion.
    const char* root = std::getenv("NOL_TEST_DATA");
    if (!root)
        return texts;
    // Every line of every file in the corpus directory becomes one text, read in binary mode.
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(root) / "interpreter/corpus")) {
        std::ifstream file(entry.path(), std::ios::binary);
        std::string line;
        while (std::getline(file, line))
            texts.push_back(line);
    }
    return texts;
}

std::string randomText(std::mt19937& random) {
    static const std::string alphabet = "AB_nD0123[](){}:,; \t=+-.$IN";
    // Texts are 0 to 11 characters long; about one character in 20 is an arbitrary byte value, and
    // the rest come from the alphabet.
    std::string text(random() % 12, ' ');
    for (char& c : text)
        c = random() % 20 == 0 ? static_cast<char>(random() % 256) : alphabet[random() % alphabet.size()];
    return text;
}

// Texts that would stand for thousands of nets make the loop slow, not the check stronger.
bool small(const std::string& text) {
    NOLINTERPRETER::CNOLInterpreter interpreter;
    NOLINTERPRETER::CNOLInterpreterContextRecognizeBusType recognize;
    interpreter.setContext(&recognize);
    // A text that does not parse counts as small, because the commands only need to refuse it; a
    // parsed text counts only if its width is 16 or less.
    return !interpreter.parse(text) || recognize.getWidth() <= 16;
}

TEST_F(TextCommandTest, RandomTextsNeverBreakTheModelAndUndoInOneStep) {
    std::vector<std::string> texts = corpusTexts();
    ASSERT_FALSE(texts.empty()) << "NOL_TEST_DATA names no corpus";
    // The fixed seed makes both the random texts and the shuffle the same on every run.
    std::mt19937 random(25);
    for (int i = 0; i < 40; ++i)
        texts.push_back(randomText(random));
    std::shuffle(texts.begin(), texts.end(), random);
    int run = 0;
    for (const std::string& text : texts) {
        // Only small texts advance the counter, so at most 80 small texts are run, in shuffled
        // order.
        if (!small(text) || run++ >= 80)
            continue;
        SCOPED_TRACE(testing::PrintToString(text));
        for (const bool asBus : {false, true}) {
            const ModelState start = modelOf(data);
            // Records whether undo was possible before the command, so the test can confirm the
            // undo removed exactly the command's own group.
            const bool undoable = history.canUndo();
            asBus ? controller.executeAddBusCommand(text, uid("TOP"))
                  : controller.executeAddNetCommand(text, uid("TOP"));
            takeOutput();
            controller.RefreshData();
            expectDatabaseAgrees(*this, asBus ? "after the bus command" : "after the net command");
            // A command that changed nothing has no group of its own, and undoing here could take
            // back an earlier text's work.
            if (differences(modelOf(data), start).empty())
                continue;
            ASSERT_TRUE(history.canUndo());
            undo();
            EXPECT_EQ(differences(modelOf(data), start), "");
            expectDatabaseAgrees(*this, "undone");
            // After the single undo, the history is back where it started, so the command added
            // exactly one group.
            EXPECT_EQ(history.canUndo(), undoable);
        }
    }
}

} // namespace

} // namespace NOL::TEST::TextCommandTest
