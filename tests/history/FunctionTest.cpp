/*
 * Tests the undoable function base through the toy functions, which log "do a" when run. A
 * collector hears a before-notice and then an after-notice, and the executed flag is set between
 * them. A copy keeps its name and do-not-record flag but starts unexecuted and with no collector.
 * A creator visited by a function holds what it built until getFunction moves it out, and then
 * holds nothing.
 */
#include "ToyFunctions.h"

#include "history/NOLFunction.h"
#include "history/NOLFunctionVoyager.h"

#include <gtest/gtest.h>

namespace NOL::TEST::FunctionTest {

using namespace historytest;
using NOL::NOLHISTORY::CNOLFunctionCollector;

namespace {

// Records what each notice saw of the function's executed flag.
class FlagWatcher : public CNOLFunctionCollector {
public:
    // Reads the flag at the moment of each notice, so the log shows whether execute set it before
    // or after notifying.
    void onAfterExecute(CNOLFunction* function) override {
        log.push_back(std::string("after, executed=") + (function->isExecuted() ? "yes" : "no"));
    }
    void onBeforeExecute(CNOLFunction* function) override {
        log.push_back(std::string("before, executed=") + (function->isExecuted() ? "yes" : "no"));
    }
    Log log;
};

} // namespace

TEST(UndoableFunction, RunsWithoutCollectorAndIsMarkedExecuted) {
    Log log;
    ToyFunc function(&log, "do", "a");
    EXPECT_FALSE(function.isExecuted());
    EXPECT_TRUE(function.execute());
    EXPECT_TRUE(function.isExecuted());
    EXPECT_EQ(joined(log), "do a");
}

TEST(UndoableFunction, CollectorHearsBeforeThenAfterWithExecutedSetInBetween) {
    Log log;
    FlagWatcher watcher;
    ToyFunc function(&log, "do", "a");
    function.setCollector(&watcher);
    function.execute();
    EXPECT_EQ(joined(watcher.log), "before, executed=no, after, executed=yes");

    function.setCollector(nullptr);
    // Without this reset the toy function would also log a stale line, because its execute checks
    // the executed flag before running.
    function.resetFlags();
    function.execute();
    // Still only the two lines from the first run.
    EXPECT_EQ(watcher.log.size(), 2u) << "a cleared collector is told nothing";
}

TEST(UndoableFunction, CopyStartsUnexecutedWithoutCollectorButKeepsNameAndRecordFlag) {
    Log log;
    FlagWatcher watcher;
    ToyFunc original(&log, "do", "a");
    original.setDoNotRecord(true);
    original.setCollector(&watcher);
    original.execute();
    ASSERT_TRUE(original.isExecuted());

    // Copied after the original has run with a collector set, so the test shows which state a copy
    // leaves behind.
    ToyFunc copy(original);
    EXPECT_FALSE(copy.isExecuted());
    EXPECT_EQ(copy.getCollector(), nullptr);
    EXPECT_EQ(copy.getName(), "Toy");
    EXPECT_TRUE(copy.isNotRecorded());

    // Cleared so that only notices from the copy's own run could count.
    watcher.log.clear();
    copy.execute();
    EXPECT_TRUE(watcher.log.empty()) << "a copy notifies nobody until it is given a collector";
}

TEST(UndoableFunction, ResetFlagsClearsExecutedAndDoNotRecord) {
    Log log;
    ToyFunc function(&log, "do", "a");
    function.setDoNotRecord(true);
    function.execute();
    function.resetFlags();
    EXPECT_FALSE(function.isExecuted());
    EXPECT_FALSE(function.isNotRecorded());
}

TEST(FunctionCreator, HandsOverTheBuiltFunctionOnceAndNothingForAVisitThatBuildsNothing) {
    Log log;
    ToyUndoCreator creator;
    ToyFunc function(&log, "do", "a");
    EXPECT_EQ(creator.getFunction(), nullptr) << "a new creator holds nothing";

    // ToyUndoCreator answers the visit by building an inverse with verb "undo" and the same label.
    function.acceptVoyager(&creator);
    std::unique_ptr<CNOLFunction> built = creator.getFunction();
    ASSERT_NE(built, nullptr);
    built->execute();
    EXPECT_EQ(joined(log), "undo a");
    EXPECT_EQ(creator.getFunction(), nullptr) << "the function was handed over already";

    // With no undo outcome left, the creator is handed null, so this visit builds nothing.
    function.undoOutcome.reset();
    function.acceptVoyager(&creator);
    EXPECT_EQ(creator.getFunction(), nullptr);
}

TEST(FunctionVoyager, FunctionsOfOtherClassesLeaveACreatorEmpty) {
    // The plain voyager answers no slot: a toy function accepted by it builds nothing anywhere.
    class Silent : public CNOLFunctionCreator {};
    Log log;
    Silent creator;
    ToyFunc function(&log, "do", "a");
    // Silent is not a ToyVoyager, so the dynamic_cast in acceptVoyager fails and visitToy is never
    // reached.
    function.acceptVoyager(&creator);
    EXPECT_EQ(creator.getFunction(), nullptr);
}

} // namespace NOL::TEST::FunctionTest
