/*
 * Tests KController, which keeps a list of property sources for each code. By default it asks them
 * newest registered first; moveSourceToFront changes the order for one code only. A get stops at
 * the first correctly typed answer, falling back to values the engine holds and then to typed
 * defaults. A set stops at the first source that consumes it, after any engine action for the
 * code. CRecorder sources add their names to a shared TLog when asked, so each test compares who
 * was asked and in what order. The tests cover real table setups, type faults, source and
 * controller lifetimes, and reentrant sets up to a nesting limit.
 */
#include "Recorder.h"

#include "platform/ngrid/core/Controller.h"
#include "platform/ngrid/core/Order.h"
#include "platform/ngrid/core/Sizes.h"
#include "platform/ngrid/core/StandardLayers.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace NOL::TEST::ControllerTest {

using namespace NGrid;
using NGridTest::CRecorder;
using NGridTest::TLog;

namespace {

// Collects protocol faults instead of asserting, for the duration of a test.
class FaultLog {
public:
    // Swaps in record and keeps the old handler for the destructor to restore; the static list is
    // cleared because it outlives each test.
    FaultLog() : m_previous(KController::setProtocolFaultHandler(&FaultLog::record)) { codes().clear(); }
    ~FaultLog() { KController::setProtocolFaultHandler(m_previous); }
    // A function-local static, so the plain function pointer record can reach it without any
    // object.
    static std::vector<int>& codes() {
        static std::vector<int> faults;
        return faults;
    }

private:
    static void record(const char*, int code) { codes().push_back(code); }
    TProtocolFaultHandler m_previous;
};

// The registrations and moves of a table, with a recording source in the place of each source.
struct SSetup {
    const char* name;
    std::vector<std::string> registrations;
    std::vector<std::pair<int, std::string>> moves; // in the order they are made
    std::vector<std::pair<int, TLog>> expected;     // code -> who is asked, in order
};

// Each expected order follows from reversing the registrations, then putting moved sources in
// front, the latest move first. For example, in the generic table, code 128 moves TableHandler,
// TreeHeader, then AutoFillMarker, giving AutoFillMarker, TreeHeader, TableHandler, then
// SimpleSelection and the rest newest first.
const std::vector<SSetup>& setups() {
    static const std::vector<SSetup> all = {
        {"generic table",
         {"AutoFillMarker", "StandardLayers", "RowOrder", "ColOrder", "Sizes", "StandardRenderers", "TreeHeader",
          "SystemColors", "GridLines", "HeaderProvider", "SelectionProvider", "TableBaseHandler", "TableHandler",
          "SimpleSelection"},
         {{128, "TableHandler"},
          {128, "TreeHeader"},
          {79, "SelectionProvider"},
          {82, "SelectionProvider"},
          {140, "StandardRenderers"},
          {140, "HeaderProvider"},
          {140, "TreeHeader"},
          {128, "AutoFillMarker"}},
         {{128,
           {"AutoFillMarker", "TreeHeader", "TableHandler", "SimpleSelection", "TableBaseHandler", "SelectionProvider",
            "HeaderProvider", "GridLines", "SystemColors", "StandardRenderers", "Sizes", "ColOrder", "RowOrder",
            "StandardLayers"}},
          {131,
           {"SimpleSelection", "TableHandler", "TableBaseHandler", "SelectionProvider", "HeaderProvider", "GridLines",
            "SystemColors", "TreeHeader", "StandardRenderers", "Sizes", "ColOrder", "RowOrder", "StandardLayers",
            "AutoFillMarker"}},
          {140,
           {"TreeHeader", "HeaderProvider", "StandardRenderers", "SimpleSelection", "TableHandler", "TableBaseHandler",
            "SelectionProvider", "GridLines", "SystemColors", "Sizes", "ColOrder", "RowOrder", "StandardLayers",
            "AutoFillMarker"}},
          {79,
           {"SelectionProvider", "SimpleSelection", "TableHandler", "TableBaseHandler", "HeaderProvider", "GridLines",
            "SystemColors", "TreeHeader", "StandardRenderers", "Sizes", "ColOrder", "RowOrder", "StandardLayers",
            "AutoFillMarker"}},
          {25,
           {"SimpleSelection", "TableHandler", "TableBaseHandler", "SelectionProvider", "HeaderProvider", "GridLines",
            "SystemColors", "TreeHeader", "StandardRenderers", "Sizes", "ColOrder", "RowOrder", "StandardLayers",
            "AutoFillMarker"}}}},
        {"grid control",
         {"AutoFillMarker", "StandardLayers", "RowOrder", "ColOrder", "Sizes", "StandardRenderers", "ColumnHeader",
          "TreeHeader", "GridLines", "SelectionProvider", "TableBaseHandler", "Layout", "DataCmd", "SelectionHandler",
          "Markers", "UpdateMarker"},
         {{128, "DataCmd"},
          {128, "TreeHeader"},
          {128, "ColumnHeader"},
          {128, "Markers"},
          {79, "SelectionProvider"},
          {82, "SelectionProvider"},
          {140, "Markers"},
          {140, "Layout"},
          {140, "UpdateMarker"},
          {140, "ColumnHeader"},
          {140, "TreeHeader"},
          {140, "StandardRenderers"},
          {140, "DataCmd"},
          {25, "Sizes"},
          {26, "Sizes"},
          {128, "AutoFillMarker"}},
         {{128,
           {"AutoFillMarker", "Markers", "ColumnHeader", "TreeHeader", "DataCmd", "UpdateMarker", "SelectionHandler",
            "Layout", "TableBaseHandler", "SelectionProvider", "GridLines", "StandardRenderers", "Sizes", "ColOrder",
            "RowOrder", "StandardLayers"}},
          {131,
           {"UpdateMarker", "Markers", "SelectionHandler", "DataCmd", "Layout", "TableBaseHandler", "SelectionProvider",
            "GridLines", "TreeHeader", "ColumnHeader", "StandardRenderers", "Sizes", "ColOrder", "RowOrder",
            "StandardLayers", "AutoFillMarker"}},
          {140,
           {"DataCmd", "StandardRenderers", "TreeHeader", "ColumnHeader", "UpdateMarker", "Layout", "Markers",
            "SelectionHandler", "TableBaseHandler", "SelectionProvider", "GridLines", "Sizes", "ColOrder", "RowOrder",
            "StandardLayers", "AutoFillMarker"}},
          {79,
           {"SelectionProvider", "UpdateMarker", "Markers", "SelectionHandler", "DataCmd", "Layout", "TableBaseHandler",
            "GridLines", "TreeHeader", "ColumnHeader", "StandardRenderers", "Sizes", "ColOrder", "RowOrder",
            "StandardLayers", "AutoFillMarker"}},
          {25,
           {"Sizes", "UpdateMarker", "Markers", "SelectionHandler", "DataCmd", "Layout", "TableBaseHandler",
            "SelectionProvider", "GridLines", "TreeHeader", "ColumnHeader", "StandardRenderers", "ColOrder", "RowOrder",
            "StandardLayers", "AutoFillMarker"}}}},
        {"printing control",
         {"PrintHandler", "StandardLayers", "RowOrder", "ColOrder", "StandardRenderers", "ColumnHeader", "TreeHeader",
          "GridLines", "Layout"},
         {{140, "StandardRenderers"},
          {140, "PrintHandler"},
          {140, "ColumnHeader"},
          {140, "TreeHeader"},
          {26, "PrintHandler"},
          {25, "PrintHandler"}},
         {{128,
           {"Layout", "GridLines", "TreeHeader", "ColumnHeader", "StandardRenderers", "ColOrder", "RowOrder",
            "StandardLayers", "PrintHandler"}},
          {131,
           {"Layout", "GridLines", "TreeHeader", "ColumnHeader", "StandardRenderers", "ColOrder", "RowOrder",
            "StandardLayers", "PrintHandler"}},
          {140,
           {"TreeHeader", "ColumnHeader", "PrintHandler", "StandardRenderers", "Layout", "GridLines", "ColOrder",
            "RowOrder", "StandardLayers"}},
          {79,
           {"Layout", "GridLines", "TreeHeader", "ColumnHeader", "StandardRenderers", "ColOrder", "RowOrder",
            "StandardLayers", "PrintHandler"}},
          {25,
           {"PrintHandler", "Layout", "GridLines", "TreeHeader", "ColumnHeader", "StandardRenderers", "ColOrder",
            "RowOrder", "StandardLayers"}}}},
    };
    return all;
}

TEST(AskingOrder, TablesAskTheirSourcesInTheOrderTheirHandlersNeed) {
    // No recorder has an answer, so every source is asked and the log records the whole order;
    // askingOrder must report the same sources.
    for (const SSetup& setup : setups()) {
        SCOPED_TRACE(setup.name);
        TLog log;
        KController engine;
        std::map<std::string, std::unique_ptr<CRecorder>> sources;
        for (const std::string& name : setup.registrations) {
            sources[name] = std::make_unique<CRecorder>(name, log);
            engine.registerSource(sources[name].get());
        }
        for (const auto& [code, name] : setup.moves)
            engine.moveSourceToFront(code, sources.at(name).get());
        for (const auto& [code, expected] : setup.expected) {
            SCOPED_TRACE(code);
            log.clear();
            TVariant result;
            EXPECT_FALSE(engine.getProperty(code, TVariant(), result));
            EXPECT_EQ(log, expected);
            std::vector<IPropertySource*> order;
            for (const std::string& name : expected)
                order.push_back(sources.at(name).get());
            EXPECT_EQ(engine.askingOrder(code), order);
        }
    }
}

// Three sources registered a, b, c: asked c, b, a.
class ThreeSources : public ::testing::Test {
protected:
    // Registered a, b, c, so c is asked first.
    ThreeSources() {
        for (CRecorder* source : {&a, &b, &c})
            engine.registerSource(source);
    }
    TLog log;
    CRecorder a{"a", log};
    CRecorder b{"b", log};
    CRecorder c{"c", log};
    KController engine;
};

TEST_F(ThreeSources, TheFirstAnswerWinsAndNoLaterSourceIsAsked) {
    // b comes before a in the asking order, so a's answer is never reached.
    b.answers[94] = std::string("from b");
    a.answers[94] = std::string("from a");
    EXPECT_EQ(engine.property(94), TVariant("from b"));
    EXPECT_EQ(log, (TLog{"c", "b"}));
}

TEST_F(ThreeSources, AConsumedSetStopsThere) {
    // Only c consumes 131, so b and a never hear it; 130 is consumed by none, so all three hear it
    // and the set returns false.
    c.consumes.insert(131);
    EXPECT_TRUE(engine.setProperty(131, TVariant(), SKeyEventData{}));
    EXPECT_EQ(log, (TLog{"c"}));
    log.clear();
    EXPECT_FALSE(engine.setProperty(130, TVariant(), 9));
    EXPECT_EQ(log, (TLog{"c", "b", "a"}));
}

TEST_F(ThreeSources, OnlySourcesThatProvideACodeHearIt) {
    b.ignores.insert(94);
    TVariant result;
    EXPECT_FALSE(engine.getProperty(94, TVariant(), result));
    EXPECT_EQ(log, (TLog{"c", "a"}));
}

TEST_F(ThreeSources, TheEngineActsOnItsOwnCodesBeforeAnySourceHearsThem) {
    // Only these seven codes accept an engine action; 94 is refused. The action runs first and
    // does not stop the set, so a consuming source still hears it.
    for (int code : {123, 124, 126, 32, 65, 108, 146})
        EXPECT_TRUE(engine.setEngineAction(
            code, [this](KController&, const TVariant&, const TVariant&) { log.push_back("engine"); }));
    EXPECT_FALSE(engine.setEngineAction(94, [](KController&, const TVariant&, const TVariant&) {}));
    c.consumes.insert(123);
    EXPECT_TRUE(engine.setProperty(123, 0, SCellId(100, 1)));
    EXPECT_EQ(log, (TLog{"engine", "c"}));
    log.clear();
    engine.setProperty(32, TVariant(), true);
    EXPECT_EQ(log, (TLog{"engine", "c", "b", "a"}));
    log.clear();
    engine.setProperty(94, SCellId(100, 1), std::string("x"));
    EXPECT_EQ(log, (TLog{"c", "b", "a"}));
}

TEST_F(ThreeSources, TheEngineAnswersWhatItHoldsWhenNoSourceDoes) {
    // With no source answering, 32 and 65 start as false and an empty SCellId, and the engine
    // keeps and returns whatever is set for them.
    EXPECT_EQ(engine.property(32), TVariant(false));
    EXPECT_EQ(engine.property(65), TVariant(SCellId()));
    engine.setProperty(32, TVariant(), true);
    engine.setProperty(65, TVariant(), SCellId(100, 2));
    EXPECT_EQ(engine.property(32), TVariant(true));
    EXPECT_EQ(engine.property(65), TVariant(SCellId(100, 2)));
    b.answers[65] = SCellId(-1, -1); // a source's answer shadows the held value
    EXPECT_EQ(engine.property(65), TVariant(SCellId(-1, -1)));
}

TEST_F(ThreeSources, UnansweredCodesGetTheEnginesDefaults) {
    // Each default has its code's type, for example 9 gives 0u and 40 gives -1. getProperty still
    // returns false because no source answered.
    const std::vector<std::pair<int, TVariant>> defaults = {{6, true},
                                                            {7, false},
                                                            {9, 0u},
                                                            {40, -1},
                                                            {46, 2u},
                                                            {48, 0u},
                                                            {94, ""},
                                                            {73, 1},
                                                            {108, 17},
                                                            {62, SCompactSelectionInfo{}},
                                                            {61, static_cast<ISelection*>(nullptr)},
                                                            {79, TBrush()}};
    for (const auto& [code, value] : defaults) {
        SCOPED_TRACE(code);
        TVariant result = 12345; // replaced by the default
        EXPECT_FALSE(engine.getProperty(code, TVariant(), result));
        EXPECT_EQ(result, value);
    }
    TVariant untyped = 7; // a code of no fixed type keeps what the caller passed
    EXPECT_FALSE(engine.getProperty(200, TVariant(), untyped));
    EXPECT_EQ(untyped, TVariant(7));
}

TEST_F(ThreeSources, AWronglyTypedAnswerCountsAsNone) {
    const FaultLog faults;
    c.answers[25] = 40;  // int where a height is unsigned
    b.answers[25] = 30u; // the first right answer
    // c's int answer is dropped with one fault for 25 and asking goes on to b. b's unsigned answer
    // wins, so a is never asked.
    EXPECT_EQ(engine.property(25, 100), TVariant(30u));
    EXPECT_EQ(log, (TLog{"c", "b"}));
    EXPECT_EQ(FaultLog::codes(), std::vector<int>{25});

    b.answers[94] = 5; // no right answer at all: the default
    TVariant result;
    EXPECT_FALSE(engine.getProperty(94, SCellId(1, 1), result));
    EXPECT_EQ(result, TVariant(""));

    log.clear();
    EXPECT_FALSE(engine.setProperty(124, TVariant(), true)); // a wrongly typed value is refused
    // The refused set reaches no source at all.
    EXPECT_TRUE(log.empty());
}

TEST(SourceLifetime, ASourceDestroyedWhileRegisteredIsNeverCalledAgain) {
    TLog log;
    KController first;
    KController second;
    CRecorder stays("stays", log);
    auto goes = std::make_unique<CRecorder>("goes", log);
    // goes is in both controllers' lists and at the front for 131 in each, so destroying it must
    // take it out of both.
    for (KController* engine : {&first, &second}) {
        engine->registerSource(goes.get());
        engine->registerSource(&stays);
        engine->moveSourceToFront(131, goes.get());
    }
    goes.reset();
    // No null entry is left where the destroyed source was.
    EXPECT_FALSE(first.isRegistered(nullptr));
    EXPECT_EQ(first.askingOrder(131), std::vector<IPropertySource*>{&stays});
    for (KController* engine : {&first, &second})
        engine->setProperty(131, TVariant(), SKeyEventData{});
    EXPECT_EQ(log, (TLog{"stays", "stays"}));
}

TEST(SourceLifetime, ASourceDestroyedDuringACallIsNotCalledByIt) {
    TLog log;
    KController engine;
    auto victim = std::make_unique<CRecorder>("victim", log);
    CRecorder killer("killer", log);
    CRecorder late("late", log);
    engine.registerSource(victim.get());
    engine.registerSource(&killer);
    // victim, registered first, would be asked after killer, but killer destroys it first. late,
    // registered during the call, is the newest and is asked first from the next call on.
    killer.onSet[128] = [&](KController& e, const TVariant&) {
        victim.reset();
        e.registerSource(&late); // registered during the call: heard from the next call on
    };
    engine.setProperty(128, TVariant(SCellEventId{2, {100, 1}}), SCellEventData{});
    EXPECT_EQ(log, (TLog{"killer"}));
    log.clear();
    engine.setProperty(128, TVariant(SCellEventId{2, {100, 1}}), SCellEventData{});
    EXPECT_EQ(log, (TLog{"late", "killer"}));
}

TEST(SourceLifetime, AControllerDestroyedBeforeItsSourcesLeavesThemClean) {
    TLog log;
    CRecorder source("source", log);
    {
        KController engine;
        engine.registerSource(&source);
        engine.registerSource(&source); // twice: once
        EXPECT_EQ(engine.askingOrder(1).size(), 1u);
        // The source tracks which controllers hold it; the controller's destruction empties that
        // list.
        EXPECT_EQ(source.controllers().size(), 1u);
    }
    EXPECT_TRUE(source.controllers().empty());
}

TEST(SourceLifetime, UnregisteringAndMovingAnUnknownSource) {
    const FaultLog faults;
    TLog log;
    KController engine;
    CRecorder source("source", log);
    // Moving a source the controller doesn't hold is a fault for 131 and adds nothing to the
    // order.
    engine.moveSourceToFront(131, &source);
    EXPECT_EQ(FaultLog::codes(), std::vector<int>{131});
    EXPECT_TRUE(engine.askingOrder(131).empty());
    engine.registerSource(&source);
    engine.unregisterSource(&source);
    // A second unregister finds nothing; afterwards the source belongs to no controller and hears
    // nothing.
    engine.unregisterSource(&source);
    EXPECT_TRUE(source.controllers().empty());
    EXPECT_FALSE(engine.setProperty(131, TVariant(), SKeyEventData{}));
    EXPECT_TRUE(log.empty());
}

// A controller that is also its own standard sources, registered with itself, as a printing controller is.
class CSelfFedController : public KController,
                           public CRecorder,
                           public KStandardLayers,
                           public KRowOrder,
                           public KColOrder,
                           public KSizes {
public:
    // The CRecorder base is registered first, so it would be asked last; moving it to the front
    // for 25 puts its height before KSizes.
    explicit CSelfFedController(TLog& log) : CRecorder("handler", log), KRowOrder(this), KColOrder(this) {
        registerSource(static_cast<CRecorder*>(this));
        registerSource(static_cast<KStandardLayers*>(this));
        registerSource(static_cast<KRowOrder*>(this));
        registerSource(static_cast<KColOrder*>(this));
        registerSource(static_cast<KSizes*>(this));
        moveSourceToFront(25, static_cast<CRecorder*>(this));
        answers[9] = 3u; // three top-level rows, handles from code 10
        answers[10] = 7; // every child is 7: the order keeps one
        answers[25] = 100u;
        // Runs only once 9 and 10 have answers, so the row order it builds holds the header and
        // row 7.
        recalcRowOrder();
    }
};

TEST(SourceLifetime, AControllerThatIsItsOwnSourcesIsBuiltUsedAndDestroyedCleanly) {
    TLog log;
    auto control = std::make_unique<CSelfFedController>(log);
    EXPECT_EQ(control->property(48), TVariant(2u)); // the header and row 7
    EXPECT_EQ(control->property(40, 1), TVariant(7));
    EXPECT_EQ(control->property(25, 7), TVariant(100u)); // the handler is asked before the sizes
    // The recorder has no answer for 26, so the width comes from KSizes.
    EXPECT_EQ(control->property(26, 7), TVariant(KSizes::kInitialColWidth));
    EXPECT_EQ(control->property(79, SCellId(7, 1)), TVariant(TBrush(NCol::white)));
    // Destroys the controller while its own bases are still registered with it.
    control.reset();
}

// A source that turns Return into Down by injecting a key of its own, as the table handlers do.
TEST(Nesting, ASourceMayInjectTheCodeItIsHandling) {
    TLog log;
    KController engine;
    CRecorder below("below", log);
    CRecorder handler("handler", log);
    engine.registerSource(&below);
    engine.registerSource(&handler);
    std::vector<int> keysBelow;
    below.onSet[131] = [&](KController&, const TVariant& value) {
        keysBelow.push_back(value.get<SKeyEventData>().key);
    };
    handler.consumes.insert(131);
    // The handler normally consumes 131, so Enter stops with it. While it injects Down it stops
    // consuming, so the nested set reaches below and returns false; then it consumes again. below
    // hears only Down.
    handler.onSet[131] = [&](KController& e, const TVariant& value) {
        if (value.get<SKeyEventData>().key == NKey::enter) {
            handler.consumes.erase(131); // the injected key passes on
            SKeyEventData down;
            down.key = NKey::down;
            EXPECT_FALSE(e.setProperty(131, TVariant(), down));
            handler.consumes.insert(131);
        }
    };
    SKeyEventData enter;
    enter.key = NKey::enter;
    EXPECT_TRUE(engine.setProperty(131, TVariant(), enter));
    EXPECT_EQ(keysBelow, std::vector<int>{NKey::down});
}

TEST(Nesting, AnEndlessInjectionStopsAtTheGuard) {
    const FaultLog faults;
    TLog log;
    KController engine;
    CRecorder looping("looping", log);
    engine.registerSource(&looping);
    // Each level adds one log entry before setting again. The guard stops at kMaxNesting with a
    // single fault, and the outermost set returns false.
    looping.onSet[131] = [](KController& e, const TVariant& value) { e.setProperty(131, TVariant(), value); };
    looping.answers[94] = std::string("x");
    EXPECT_FALSE(engine.setProperty(131, TVariant(), SKeyEventData{}));
    EXPECT_EQ(log.size(), static_cast<std::size_t>(KController::kMaxNesting));
    EXPECT_EQ(FaultLog::codes(), std::vector<int>{131});
    // The engine works normally afterwards.
    EXPECT_EQ(engine.property(94, SCellId(1, 1)), TVariant("x"));
}

} // namespace

} // namespace NOL::TEST::ControllerTest
