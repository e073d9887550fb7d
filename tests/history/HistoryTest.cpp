#include "ToyFunctions.h"

#include "history/NOLFunctionDispatcher.h"
#include "history/NOLHistory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <stdexcept>

namespace NOL::TEST::HistoryTest {

using namespace historytest;
using NOL::NOLHISTORY::CNOLFunctionCollector;
using NOL::NOLHISTORY::CNOLFunctionDispatcher;
using NOL::NOLHISTORY::CNOLHistory;
using NOL::NOLHISTORY::CNOLHistoryRecorder;

namespace {

// A history fed the way a controller feeds it: every function runs through a dispatcher with the recorder
// registered. Scripts are words separated by blanks:
//   [  beginGroup        ]  endGroup        <  undo        >  redo
//   a  run function a; a suffix ":how" changes how it behaves:
//      fail          sends its before-notice, then answers false without changing anything
//      throws        sends its before-notice, then throws
//      skip          is marked not to be recorded
//      undo-invalid, undo-false, undo-throws, undo-valid-throws, no-undo    its inverse is no longer valid /
//                    answers false / throws / throws when asked whether it is valid / is not built at all
//      redo-invalid, redo-false, redo-throws, no-redo    the same for its replay
struct ScriptedHistory {
    ScriptedHistory() { dispatcher.addCollector(&recorder); }
    ~ScriptedHistory() { dispatcher.removeCollector(&recorder); }

    void run(const std::string& script) {
        std::istringstream words(script);
        std::string word;
        while (words >> word) {
            if (word == "[") {
                history.beginGroup();
            } else if (word == "]") {
                history.endGroup();
            } else if (word == "<") {
                history.undo();
            } else if (word == ">") {
                history.redo();
            } else {
                runFunction(word);
            }
        }
    }

    void runFunction(const std::string& word) {
        const std::size_t colon = word.find(':');
        const std::string how = colon == std::string::npos ? "" : word.substr(colon + 1);
        auto function = std::make_unique<ToyFunc>(&log, "do", word.substr(0, colon));
        static const std::map<std::string, std::function<void(ToyFunc&)>> changes = {
            {"", [](ToyFunc&) {}},
            {"fail", [](ToyFunc& f) { f.outcome = Outcome::Fail; }},
            {"throws", [](ToyFunc& f) { f.outcome = Outcome::Throw; }},
            {"skip", [](ToyFunc& f) { f.setDoNotRecord(true); }},
            {"undo-invalid", [](ToyFunc& f) { f.undoOutcome = Outcome::Invalid; }},
            {"undo-false", [](ToyFunc& f) { f.undoOutcome = Outcome::Fail; }},
            {"undo-throws", [](ToyFunc& f) { f.undoOutcome = Outcome::Throw; }},
            {"undo-valid-throws", [](ToyFunc& f) { f.undoOutcome = Outcome::ThrowOnValid; }},
            {"no-undo", [](ToyFunc& f) { f.undoOutcome.reset(); }},
            {"redo-invalid", [](ToyFunc& f) { f.redoOutcome = Outcome::Invalid; }},
            {"redo-false", [](ToyFunc& f) { f.redoOutcome = Outcome::Fail; }},
            {"redo-throws", [](ToyFunc& f) { f.redoOutcome = Outcome::Throw; }},
            {"no-redo", [](ToyFunc& f) { f.redoOutcome.reset(); }},
        };
        changes.at(how)(*function);
        function->gone = gone;
        function->setCollector(&dispatcher);
        try {
            function->execute();
        } catch (const std::runtime_error&) {
            // A function that throws is the controller's to report; the history must stay usable.
        }
        functions.push_back(std::move(function));
    }

    Log log;
    ToyUndoCreator undoCreator;
    ToyRedoCreator redoCreator;
    CNOLHistory history{nullptr};
    CNOLHistoryRecorder recorder{&history, &undoCreator, &redoCreator};
    CNOLFunctionDispatcher dispatcher;
    std::vector<std::unique_ptr<ToyFunc>> functions;
    // Where the functions run from now on, and those the history makes from them, write their destruction.
    Log* gone = nullptr;
};

struct Scenario {
    const char* name;
    const char* script;
    const char* log; // every function run, in order
    bool canUndo;
    bool canRedo;
};

std::ostream& operator<<(std::ostream& out, const Scenario& scenario) {
    return out << scenario.script;
}

// Groups, nesting and the limits of undo and redo.
const Scenario groupScenarios[] = {
    {"FirstFunctionStartsAGroupWithoutBeginGroup", "a b <", "do a, do b, undo b, undo a", false, true},
    {"GroupIsUndoneNewestFirstAndRedoneOldestFirst", "[ a b ] < >", "do a, do b, undo b, undo a, redo a, redo b", true,
     false},
    {"OlderGroupIsRedoneFirst", "[ a ] [ b ] < < >", "do a, do b, undo b, undo a, redo a", true, true},
    {"SecondRedoRepeatsTheNewerGroup", "[ a ] [ b ] < < > >", "do a, do b, undo b, undo a, redo a, redo b", true,
     false},
    {"RecordingAfterUndoDropsTheRedoStack", "[ a ] < [ b ] >", "do a, undo a, do b", true, false},
    {"UngroupedFunctionJoinsTheGroupBeforeIt", "[ a ] b <", "do a, do b, undo b, undo a", false, true},
    {"NestedGroupsUndoAsOne", "[ a [ b ] c ] <", "do a, do b, do c, undo c, undo b, undo a", false, true},
    {"UndoInsideOpenGroupDropsWhatItUndid", "[ a b < ]", "do a, do b, undo b, undo a", false, false},
    {"UndoInsideInnerGroupStopsAtItsFirstStep", "[ a [ b c < ] ]", "do a, do b, do c, undo c, undo b", true, false},
    {"UndoInOuterGroupAfterInnerUndoReachesOuterFirstStep", "[ a [ b < ] < ]", "do a, do b, undo b, undo a", false,
     false},
    // The outer group recorded nothing before the inner one opened: its first step is the inner group's.
    {"OuterGroupOpenedBeforeAnyStepUndoesAllItRecorded", "[ [ a ] b < ]", "do a, do b, undo b, undo a", false, false},
    // A failed operation undoes its own open group only: the finished operation before it stays done.
    {"UndoInGroupThatRecordedNothingLeavesEarlierOperation", "[ x ] [ < ]", "do x", true, false},
    {"SecondUndoInsideGroupLeavesEarlierOperation", "[ x ] [ a < < ]", "do x, do a, undo a", true, false},
    {"StepsAfterUndoInsideGroupStillFormTheirOwnGroup", "[ x ] [ a < b ] <", "do x, do a, undo a, do b, undo b", true,
     true},
    {"RedoWithTwoGroupsOpenDoesNothing", "[ a ] < [ [ > ] ]", "do a, undo a", false, true},
    {"RedoWithOneGroupOpenWorks", "[ a ] < [ > ]", "do a, undo a, redo a", true, false},
    {"EndGroupWithoutBeginIsIgnored", "[ x ] ] [ a ] <", "do x, do a, undo a", true, true},
    {"UndoAndRedoOnEmptyHistoryDoNothing", "< >", "", false, false},
    {"RepeatedUndoAndRedoRunCleanFunctions", "[ a ] < > < >", "do a, undo a, redo a, undo a, redo a", true, false},
};

// Steps that are gone, refuse, or were never recorded.
const Scenario droppedStepScenarios[] = {
    {"InvalidUndoStepIsDroppedAndTheRestUndone", "[ a b:undo-invalid c ] < >",
     "do a, do b, do c, undo c, undo a, redo a, redo c", true, false},
    {"UndoStepAnsweringFalseIsDropped", "[ a b:undo-false ] < >", "do a, do b, undo a, redo a", true, false},
    {"MissingInverseIsDropped", "[ a b:no-undo ] < >", "do a, do b, undo a, redo a", true, false},
    {"InvalidRedoStepIsDropped", "[ a b:redo-invalid ] < >", "do a, do b, undo b, undo a, redo a", true, false},
    {"RedoStepAnsweringFalseIsDropped", "[ a:redo-false b ] < >", "do a, do b, undo b, undo a, redo b", true, false},
    {"MissingReplayIsDropped", "[ a:no-redo b ] < >", "do a, do b, undo b, undo a, redo b", true, false},
    // Dropping the step that started a group must not merge the rest of it into the group before.
    {"DroppedFirstUndoStepKeepsTheGroupBoundary", "[ x ] [ a:undo-invalid b ] < > <",
     "do x, do a, do b, undo b, redo b, undo b", true, true},
    {"DroppedFirstUndoStepKeepsTheGroupBoundaryForRedo", "[ x ] [ a:undo-invalid b ] < < >",
     "do x, do a, do b, undo b, undo x, redo x", true, true},
    {"DroppedFirstRedoStepKeepsTheGroupBoundary", "[ x ] [ a:redo-invalid b ] < > <",
     "do x, do a, do b, undo b, undo a, redo b, undo b", true, true},
    {"FunctionFailingBeforeItsChangeKeepsTheGroupStart", "[ x ] [ a:fail b ] <", "do x, do b, undo b", true, true},
    {"ThrowingFunctionKeepsTheGroupStart", "[ x ] [ a:throws b ] <", "do x, do b, undo b", true, true},
    {"UnrecordedFunctionIsNotUndone", "[ a b:skip ] <", "do a, do b, undo a", false, true},
    {"UnrecordedFirstFunctionKeepsTheGroupStart", "[ x ] [ a:skip b ] <", "do x, do a, do b, undo b", true, true},
};

// A step that throws (the database refused it): what the walk already did is taken back and the history stays as it
// was; inside a group the rest of the group is still undone; a take-back that throws again costs its group only.
const Scenario exceptionScenarios[] = {
    {"ThrowingUndoStepPutsBackWhatThisUndoReversed", "[ a b:undo-throws c ] <", "do a, do b, do c, undo c, redo c",
     true, false},
    {"ThrowingFirstUndoStepKeepsTheEarlierUndo", "[ a:undo-throws ] [ b ] < <", "do a, do b, undo b", true, true},
    {"ThrowingRedoStepTakesBackWhatThisRedoRepeated", "[ a b c:redo-throws ] < >",
     "do a, do b, do c, undo c, undo b, undo a, redo a, redo b, undo b, undo a", false, true},
    {"ThrowingFirstRedoStepKeepsTheEarlierGroup", "[ a ] [ b:redo-throws ] < >", "do a, do b, undo b", true, true},
    {"ThrowingValidityCheckKeepsTheHistory", "[ a b:undo-valid-throws ] <", "do a, do b", true, false},
    {"ThrowingUndoInsideGroupUndoesTheRestOfTheGroup", "[ x ] [ a b:undo-throws c < ]",
     "do x, do a, do b, do c, undo c, undo a", true, false},
    {"OpenGroupKeepsRecordingAfterThrowingUndo", "[ a b:undo-throws < c < ]", "do a, do b, undo a, do c, undo c", false,
     false},
    {"HistoryWorksAgainAfterThrowingUndo", "[ a:undo-throws ] < [ b ] < >", "do a, do b, undo b, redo b", true, false},
    {"HistoryWorksAgainAfterThrowingRedo", "[ a:redo-throws ] < > [ b ] < >", "do a, undo a, do b, undo b, redo b",
     true, false},
    {"ThrowingTakeBackDropsItsGroupOnly", "[ x ] [ a:undo-throws b:redo-throws ] < <",
     "do x, do a, do b, undo b, undo x", false, true},
    {"ThrowingRedoTakeBackDropsItsGroupOnly", "[ x ] [ a:undo-throws b:redo-throws ] < [ y ] < >",
     "do x, do a, do b, undo b, do y, undo y, redo y", true, false},
};

class HistoryScript : public ::testing::TestWithParam<Scenario> {};

TEST_P(HistoryScript, RunsTheExpectedStepsAndLeavesTheExpectedStacks) {
    const Scenario& scenario = GetParam();
    ScriptedHistory scripted;
    scripted.run(scenario.script);
    EXPECT_EQ(joined(scripted.log), scenario.log);
    EXPECT_EQ(scripted.history.canUndo(), scenario.canUndo);
    EXPECT_EQ(scripted.history.canRedo(), scenario.canRedo);
}

std::string scenarioName(const ::testing::TestParamInfo<Scenario>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Groups, HistoryScript, ::testing::ValuesIn(groupScenarios), scenarioName);
INSTANTIATE_TEST_SUITE_P(DroppedSteps, HistoryScript, ::testing::ValuesIn(droppedStepScenarios), scenarioName);
INSTANTIATE_TEST_SUITE_P(Exceptions, HistoryScript, ::testing::ValuesIn(exceptionScenarios), scenarioName);

// Operations of many steps each, dropped in every way the history drops steps (an undo inside an open group, new
// steps after an undo), so that later operations record into room the earlier ones gave back: every step is
// undone and redone once, in order.
TEST(HistoryWalk, LongOperationsRecordedIntoRoomGivenBackReplayInOrder) {
    const auto steps = [](const std::string& prefix, int count, const char* verb, bool newestFirst) {
        std::string script;
        std::string log;
        for (int i = 0; i < count; ++i) {
            const int n = newestFirst ? count - 1 - i : i;
            script += prefix + std::to_string(n) + " ";
            log += std::string(log.empty() ? "" : ", ") + verb + " " + prefix + std::to_string(n);
        }
        return std::pair(script, log);
    };
    ScriptedHistory scripted;
    std::vector<std::string> expected;
    const auto expect = [&expected](const std::string& log) { expected.push_back(log); };

    // A failed operation: its open group undoes and drops its 150 steps.
    scripted.run("[ " + steps("f", 150, "do", false).first + "< ]");
    expect(steps("f", 150, "do", false).second);
    expect(steps("f", 150, "undo", true).second);
    // Two operations, the second undone, then a third recorded over its redo steps.
    scripted.run("[ " + steps("a", 90, "do", false).first + "] [ " + steps("b", 120, "do", false).first + "] <");
    expect(steps("a", 90, "do", false).second);
    expect(steps("b", 120, "do", false).second);
    expect(steps("b", 120, "undo", true).second);
    scripted.run("[ " + steps("c", 200, "do", false).first + "] < < > >");
    expect(steps("c", 200, "do", false).second);
    expect(steps("c", 200, "undo", true).second);
    expect(steps("a", 90, "undo", true).second);
    expect(steps("a", 90, "redo", false).second);
    expect(steps("c", 200, "redo", false).second);

    std::string all;
    for (const std::string& log : expected)
        all += (all.empty() ? "" : ", ") + log;
    EXPECT_EQ(joined(scripted.log), all);
    EXPECT_TRUE(scripted.history.canUndo());
    EXPECT_FALSE(scripted.history.canRedo());
}

// The answer of a walk: false when there was nothing to walk or a step threw, and then what it threw, once.
TEST(HistoryWalk, AWalkWhoseStepThrowsAnswersFalseWithWhatItThrew) {
    ScriptedHistory scripted;
    EXPECT_FALSE(scripted.history.undo());
    EXPECT_FALSE(scripted.history.redo());
    scripted.run("[ a:undo-throws ] [ b:redo-throws ]");
    EXPECT_TRUE(scripted.history.undo());
    EXPECT_FALSE(scripted.history.takeFailure());
    EXPECT_FALSE(scripted.history.redo());
    const std::exception_ptr failure = scripted.history.takeFailure();
    ASSERT_TRUE(failure);
    EXPECT_THROW(std::rethrow_exception(failure), std::exception);
    EXPECT_FALSE(scripted.history.takeFailure()) << "told once";
    EXPECT_FALSE(scripted.history.undo());
    EXPECT_TRUE(scripted.history.takeFailure());
    EXPECT_TRUE(scripted.history.canUndo());
    EXPECT_TRUE(scripted.history.canRedo());
}

// Stacks of every length around the distance the history fetches ahead when it drops a stack whole, dropped in
// each way it drops them: every function of the dropped steps is destroyed once, no other, and what stays still
// undoes.
TEST(HistoryWalk, StacksDroppedWholeDestroyEachOfTheirFunctionsOnce) {
    enum class Drop { NewStepAfterUndo, UndoThatThrows, RedoThatThrows, HistoryGone };
    const std::pair<const char*, Drop> cases[] = {
        {"a step recorded after an undo drops the redo stack", Drop::NewStepAfterUndo},
        {"an undo that throws and cannot be taken back drops its group", Drop::UndoThatThrows},
        {"a redo that throws keeps both stacks", Drop::RedoThatThrows},
        {"the history goes with both stacks", Drop::HistoryGone},
    };
    const auto sorted = [](Log log) {
        std::sort(log.begin(), log.end());
        return log;
    };
    for (const auto& [name, drop] : cases) {
        for (const int count : {1, 2, 7, 8, 9, 16, 17, 33, 300}) {
            SCOPED_TRACE(std::string(name) + ", " + std::to_string(count) + " steps");
            Log gone;
            Log expected;
            const auto dropped = [&expected](const std::string& label) {
                expected.push_back("redo " + label);
                expected.push_back("undo " + label);
            };
            std::string steps;
            for (int i = 0; i < count; ++i) {
                steps += "b" + std::to_string(i) + " ";
                dropped("b" + std::to_string(i));
            }
            {
                ScriptedHistory scripted;
                scripted.gone = &gone;
                scripted.run("[ a0 a1 ]");
                switch (drop) {
                case Drop::NewStepAfterUndo:
                    scripted.run("[ " + steps + "] <");
                    scripted.gone = nullptr;
                    scripted.run("[ c ]");
                    EXPECT_EQ(sorted(gone), sorted(expected));
                    EXPECT_FALSE(scripted.history.canRedo());
                    scripted.log.clear();
                    scripted.run("< <");
                    EXPECT_EQ(joined(scripted.log), "undo c, undo a1, undo a0");
                    expected.clear();
                    break;
                case Drop::UndoThatThrows:
                    // The walk fails on the group's first step, and taking back the step after it fails too.
                    scripted.run("[ u:undo-throws " + steps + "v:redo-throws ] <");
                    dropped("u");
                    dropped("v");
                    EXPECT_EQ(sorted(gone), sorted(expected));
                    EXPECT_TRUE(scripted.history.canUndo()) << "the first operation stays";
                    EXPECT_FALSE(scripted.history.canRedo());
                    break;
                case Drop::RedoThatThrows:
                    // The walk fails on its first step: it has nothing to take back, and the history keeps it all.
                    scripted.run("[ t:redo-throws " + steps + "] < >");
                    dropped("t");
                    EXPECT_TRUE(gone.empty());
                    EXPECT_TRUE(scripted.history.canUndo());
                    EXPECT_TRUE(scripted.history.canRedo());
                    break;
                case Drop::HistoryGone:
                    scripted.run("[ " + steps + "] <");
                    EXPECT_TRUE(gone.empty());
                    break;
                }
                // The functions run by the script are not the history's.
                scripted.functions.clear();
                gone.clear();
                if (drop != Drop::HistoryGone && drop != Drop::RedoThatThrows)
                    expected.clear();
            }
            // What the history still held goes with it: the first operation.
            dropped("a0");
            dropped("a1");
            EXPECT_EQ(sorted(gone), sorted(expected));
        }
    }
}

// Throws on its first after-notice; declared before the recorder in one object, so that it has the lower
// address and is told first.
class ThrowOnceOnAfter : public CNOLFunctionCollector {
public:
    void onAfterExecute(CNOLFunction*) override {
        if (armed) {
            armed = false;
            throw std::runtime_error("collector failed");
        }
    }
    void onBeforeExecute(CNOLFunction*) override {}
    bool armed = true;
};

} // namespace

TEST(HistoryRecorder, CollectorThrowingBeforeTheRecorderCostsTheHistoryNoStep) {
    ScriptedHistory scripted;
    struct {
        ThrowOnceOnAfter thrower;
        CNOLHistoryRecorder recorder;
    } collectors{{}, {&scripted.history, &scripted.undoCreator, &scripted.redoCreator}};
    ASSERT_LT(static_cast<void*>(&collectors.thrower), static_cast<void*>(&collectors.recorder));

    CNOLFunctionDispatcher dispatcher;
    dispatcher.addCollector(&collectors.thrower);
    dispatcher.addCollector(&collectors.recorder);
    ToyFunc a(&scripted.log, "do", "a");
    ToyFunc b(&scripted.log, "do", "b");
    a.setCollector(&dispatcher);
    b.setCollector(&dispatcher);

    scripted.history.beginGroup();
    EXPECT_THROW(a.execute(), std::runtime_error);
    scripted.history.endGroup();
    scripted.history.beginGroup();
    b.execute();
    scripted.history.endGroup();
    scripted.history.undo();
    scripted.history.undo();
    EXPECT_EQ(joined(scripted.log), "do a, do b, undo b, undo a");
    EXPECT_FALSE(scripted.history.canUndo());
}

TEST(HistoryRecorder, AfterNoticeWithoutBeforeNoticeRecordsNothing) {
    ScriptedHistory scripted;
    ToyFunc a(&scripted.log, "do", "a");
    scripted.recorder.onAfterExecute(&a);
    scripted.recorder.onBeforeExecute(nullptr);
    scripted.recorder.onAfterExecute(nullptr);
    EXPECT_FALSE(scripted.history.canUndo());
}

TEST(HistoryRecorder, RecorderWithoutCreatorsRecordsStepsThatAreDroppedWhenReached) {
    Log log;
    CNOLHistory history(nullptr);
    CNOLHistoryRecorder recorder(&history, nullptr, nullptr);
    ToyFunc a(&log, "do", "a");
    a.setCollector(&recorder);
    a.execute();
    EXPECT_TRUE(history.canUndo());
    history.undo();
    EXPECT_FALSE(history.canUndo());
    EXPECT_FALSE(history.canRedo());
    EXPECT_EQ(joined(log), "do a");
}

// While an undo or redo walks the stacks, a stored function that reaches back into the history (an undo of its
// own, a function run through the controller's dispatcher) changes nothing there.
TEST(HistoryWalk, StoredFunctionReachingBackIntoTheHistoryChangesNothing) {
    ScriptedHistory scripted;
    ToyFunc extra(&scripted.log, "do", "extra");
    scripted.run("[ b ]");
    // The inverse is built when the function runs, so the hook goes in first.
    ToyFunc a(&scripted.log, "do", "a");
    a.undoOnRun = [&] {
        extra.setCollector(&scripted.dispatcher);
        extra.execute();
        scripted.history.undo();
        scripted.history.redo();
    };
    a.setCollector(&scripted.dispatcher);
    scripted.history.beginGroup();
    a.execute();
    scripted.history.endGroup();

    scripted.history.undo();
    EXPECT_EQ(joined(scripted.log), "do b, do a, do extra, undo a");
    EXPECT_TRUE(scripted.history.canRedo());
    scripted.history.undo();
    EXPECT_EQ(joined(scripted.log), "do b, do a, do extra, undo a, undo b");
    EXPECT_FALSE(scripted.history.canUndo());
}

TEST(HistoryWalk, StoredFunctionsTellNoCollectorEvenWhenTheCreatorGaveThemOne) {
    class Counter : public CNOLFunctionCollector {
    public:
        void onAfterExecute(CNOLFunction*) override { ++notices; }
        void onBeforeExecute(CNOLFunction*) override { ++notices; }
        int notices = 0;
    };
    class LeakyRedoCreator : public CNOLFunctionCreator, public ToyVoyager {
    public:
        explicit LeakyRedoCreator(NOL::NOLHISTORY::CNOLFunctionCollector* collector) : m_collector(collector) {}
        void visitToy(ToyFunc& function) override {
            auto replay = std::make_unique<ToyFunc>(function);
            replay->verb = "redo";
            replay->setCollector(m_collector);
            setFunction(std::move(replay));
        }

    private:
        NOL::NOLHISTORY::CNOLFunctionCollector* m_collector;
    };

    Log log;
    Counter counter;
    CNOLFunctionDispatcher dispatcher;
    CNOLHistory history(nullptr);
    ToyUndoCreator undoCreator;
    LeakyRedoCreator redoCreator(&dispatcher);
    CNOLHistoryRecorder recorder(&history, &undoCreator, &redoCreator);
    dispatcher.addCollector(&counter);
    dispatcher.addCollector(&recorder);

    ToyFunc a(&log, "do", "a");
    a.setCollector(&dispatcher);
    a.execute();
    history.undo();
    history.redo();
    history.undo();
    EXPECT_EQ(joined(log), "do a, undo a, redo a, undo a");
    EXPECT_EQ(counter.notices, 2) << "only the function the controller ran is heard of";
    EXPECT_TRUE(history.canRedo());
}

TEST(HistoryGroups, EndGroupReturnsTheGroupsStillOpen) {
    CNOLHistory history(nullptr);
    history.beginGroup();
    history.beginGroup();
    EXPECT_EQ(history.endGroup(), 1);
    EXPECT_EQ(history.endGroup(), 0);
    EXPECT_EQ(history.endGroup(), 0);
}

} // namespace NOL::TEST::HistoryTest
