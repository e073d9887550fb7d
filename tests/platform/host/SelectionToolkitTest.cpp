/*
 * Checks the selection bus between a SelectionBroadcaster and the SelectionListeners of the same
 * design. A broadcaster collects elements through its Add calls. Select then hands them, with a
 * tag, to each sink of each listener on that design, including listeners of a sub-client attached
 * to it, and starts over empty. The tests cover delivery order, separate designs, clients with no
 * design, and listeners added or destroyed during a delivery. They also cover a throwing sink,
 * destruction from another thread mid-delivery, and GetTopLevelIndex choosing the top block for a
 * path and its objects.
 */
#include "platform/host/SelectionToolkit.h"
#include "tests/platform/quarry/QuarryFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <future>
#include <thread>

namespace NOL::TEST::SelectionToolkitTest {

using namespace Quarry;
using QuarrieToolkit::SelectionBroadcaster;
using QuarrieToolkit::SelectionListener;
using QuarrieToolkit::SelectionT;
using QuarryTest::Fixture;

namespace {

using Path = ListT<Index>;

// What one sink heard, and an action to run while it is told.
struct RecordingSink : SelectionListener::sink_i {
    // order, when given, is a log shared by several sinks, which records the order in which they
    // were called.
    RecordingSink(std::string name, std::vector<std::string>* order = nullptr) : name(std::move(name)), order(order) {}

    void OnSelect(const SelectionT& selection, const std::string& tag) override {
        // Records before running onSelect, so a sink whose action throws or destroys its own
        // listener still counts as having heard.
        heard.push_back({selection, tag});
        if (order)
            order->push_back(name);
        if (onSelect)
            onSelect();
    }

    struct Heard {
        SelectionT selection;
        std::string tag;
    };
    std::string name;
    std::vector<std::string>* order;
    std::vector<Heard> heard;
    std::function<void()> onSelect;
};

struct Design {
    explicit Design(const std::string& name) {
        EXPECT_TRUE(host.CreateQRY(QuarryTest::inMemory(name)));
        fixture = QuarryTest::buildFixture(host);
    }
    QRYPI host;
    Fixture fixture;
};

// The elements of a selection as (path, objects, flags), to compare whole selections.
std::vector<std::tuple<Path, Path, std::set<std::string>>> contents(const SelectionT& selection) {
    std::vector<std::tuple<Path, Path, std::set<std::string>>> out;
    for (const auto& element : selection)
        out.emplace_back(element.GetHierarchicalPath(), element.GetSelection(), element.GetFlags());
    return out;
}

} // namespace

TEST(SelectionToolkit, EveryListenerOfTheDesignHearsABroadcastBeforeSelectReturns) {
    Design design("xprobe");
    const Fixture& f = design.fixture;
    QRYPI tool;
    // The sub-client attaches to the design by name and shares its bus, so its listener hears the
    // host's broadcasts.
    ASSERT_TRUE(tool.AttachSubClient("xprobe", "tool"));

    std::vector<std::string> order;
    SelectionBroadcaster broadcaster(design.host);
    SelectionListener own(design.host);
    SelectionListener first(tool);
    SelectionListener second(design.host);
    RecordingSink ownSink("own", &order), firstSink("first", &order), secondSink("second", &order),
        secondSink2("second2", &order);
    ASSERT_TRUE(own.AddSink(&ownSink));
    ASSERT_TRUE(first.AddSink(&firstSink));
    ASSERT_TRUE(second.AddSink(&secondSink));
    ASSERT_TRUE(second.AddSink(&secondSink2));
    // The same sink added twice is refused, and so is a null sink.
    EXPECT_FALSE(second.AddSink(&secondSink2));
    EXPECT_FALSE(second.AddSink(nullptr));

    // Consecutive path calls build one path, and a path call that follows selection entries starts
    // a new element. Selection entries and flags join the current element. This gives N1 with an
    // empty path, then L1 and L2 under M1 with the flag, then R9 under M1/L1.
    broadcaster.AddSelectionElement(f["TOP/N1"]);
    broadcaster.AddHierarchicalPathElement(f["TOP/M1"]);
    broadcaster.AddSelectionElement(f["MIDBLK/L1"]);
    broadcaster.AddSelectionElement(f["MIDBLK/L2"]);
    broadcaster.AddElementFlag(QuarrieToolkit::notOpenDocumentFlag);
    broadcaster.AddHierarchicalPathElement(f["TOP/M1"]);
    broadcaster.AddHierarchicalPathElement(f["MIDBLK/L1"]);
    broadcaster.AddSelectionElement(f["LEAFBLK/R9"]);
    EXPECT_TRUE(broadcaster.Select("SkR"));

    const decltype(contents({})) expected = {
        {Path{}, Path{f["TOP/N1"]}, {}},
        {Path{f["TOP/M1"]}, Path{f["MIDBLK/L1"], f["MIDBLK/L2"]}, {"NotOpenDocument"}},
        {Path{f["TOP/M1"], f["MIDBLK/L1"]}, Path{f["LEAFBLK/R9"]}, {}},
    };
    // Listeners are called in the order they were created, and within a listener the sinks are
    // called in the order they were added.
    EXPECT_EQ(order, (std::vector<std::string>{"own", "first", "second", "second2"}));
    for (const RecordingSink* sink : {&ownSink, &firstSink, &secondSink, &secondSink2}) {
        SCOPED_TRACE(sink->name);
        ASSERT_EQ(sink->heard.size(), 1u);
        EXPECT_EQ(sink->heard[0].tag, "SkR");
        EXPECT_EQ(contents(sink->heard[0].selection), expected);
    }
    EXPECT_TRUE(ownSink.heard[0].selection[1].HasFlag("NotOpenDocument"));
    EXPECT_FALSE(ownSink.heard[0].selection[0].HasFlag("NotOpenDocument"));

    // Select starts afresh: the next broadcast carries nothing but its tag.
    EXPECT_TRUE(broadcaster.Select("NOLPUSH"));
    // Only firstSink is checked for the second delivery.
    ASSERT_EQ(firstSink.heard.size(), 2u);
    EXPECT_TRUE(firstSink.heard[1].selection.empty());
    EXPECT_EQ(firstSink.heard[1].tag, "NOLPUSH");
}

TEST(SelectionToolkit, TwoDesignsKeepTheirBusesApart) {
    Design a("design_a");
    Design b("design_b");
    SelectionListener listenerA(a.host), listenerB(b.host);
    RecordingSink sinkA("a"), sinkB("b");
    listenerA.AddSink(&sinkA);
    listenerB.AddSink(&sinkB);

    SelectionBroadcaster toA(a.host);
    toA.AddSelectionElement(a.fixture["TOP"]);
    EXPECT_TRUE(toA.Select("NOL"));
    EXPECT_EQ(sinkA.heard.size(), 1u);
    EXPECT_TRUE(sinkB.heard.empty());

    // A client without a design has no bus at all.
    QRYPI detached;
    SelectionBroadcaster nowhere(detached);
    SelectionListener deaf(detached);
    RecordingSink unused("unused");
    EXPECT_FALSE(nowhere.IsAttached());
    EXPECT_FALSE(deaf.AddSink(&unused));
    nowhere.AddSelectionElement(a.fixture["TOP"]);
    EXPECT_FALSE(nowhere.Select("NOL"));
    EXPECT_EQ(sinkA.heard.size(), 1u);
}

TEST(SelectionToolkit, ChangesMadeWhileADeliveryRunsCountFromTheNextOne) {
    Design design("changes");
    const Fixture& f = design.fixture;
    SelectionBroadcaster broadcaster(design.host);
    SelectionListener first(design.host);
    auto victim = std::make_unique<SelectionListener>(design.host);
    RecordingSink firstSink("first"), doomedSink("doomed"), doomedSink2("doomed2"), victimSink("victim"),
        lateSink("late");
    first.AddSink(&firstSink);
    auto doomedOwned = std::make_unique<SelectionListener>(design.host);
    doomedOwned->AddSink(&doomedSink);
    doomedOwned->AddSink(&doomedSink2);
    victim->AddSink(&victimSink);
    std::unique_ptr<SelectionListener> late;

    // The first listener adds a listener, destroys another and fills the broadcaster again; the doomed
    // listener destroys itself in its first sink.
    firstSink.onSelect = [&] {
        // The guard makes the action run on the first delivery only; without it, the second Select
        // would create yet another listener.
        if (late)
            return;
        late = std::make_unique<SelectionListener>(design.host);
        late->AddSink(&lateSink);
        victim.reset();
        broadcaster.AddSelectionElement(f["TOP/U1"]);
    };
    doomedSink.onSelect = [&] { doomedOwned.reset(); };

    broadcaster.AddSelectionElement(f["TOP/R1"]);
    EXPECT_TRUE(broadcaster.Select("NOL"));
    // The victim was destroyed before its turn and hears nothing. The late listener was created
    // during the delivery and hears nothing. doomedSink2 is skipped once its listener is gone. U1,
    // added mid-delivery, is not part of this selection.
    EXPECT_TRUE(victimSink.heard.empty());
    EXPECT_TRUE(lateSink.heard.empty());
    EXPECT_EQ(doomedSink.heard.size(), 1u);
    EXPECT_TRUE(doomedSink2.heard.empty());
    ASSERT_EQ(doomedSink.heard[0].selection.size(), 1u);
    EXPECT_EQ(doomedSink.heard[0].selection[0].GetSelection(), Path{f["TOP/R1"]});

    // The next Select carries U1 and reaches the late listener, while the destroyed doomed
    // listener hears nothing more.
    EXPECT_TRUE(broadcaster.Select("NOL"));
    ASSERT_EQ(lateSink.heard.size(), 1u);
    EXPECT_EQ(lateSink.heard[0].selection[0].GetSelection(), Path{f["TOP/U1"]});
    EXPECT_EQ(firstSink.heard.size(), 2u);
    EXPECT_EQ(doomedSink.heard.size(), 1u);
}

TEST(SelectionToolkit, ASinkThatThrowsDoesNotStopTheOthers) {
    Design design("throws");
    SelectionBroadcaster broadcaster(design.host);
    SelectionListener first(design.host), second(design.host);
    RecordingSink thrower("thrower"), after("after");
    thrower.onSelect = [] { throw std::runtime_error("sink failed"); };
    first.AddSink(&thrower);
    second.AddSink(&after);
    // Select reports false when a sink throws, yet the sink of the later listener is still called.
    EXPECT_FALSE(broadcaster.Select("NOL"));
    EXPECT_EQ(after.heard.size(), 1u);
}

TEST(SelectionToolkit, AListenerDestroyedOnAnotherThreadWaitsForItsDelivery) {
    Design design("threads");
    SelectionBroadcaster broadcaster(design.host);
    auto listener = std::make_unique<SelectionListener>(design.host);
    RecordingSink sink("sink");
    std::promise<void> entered;
    std::promise<void> release;
    std::atomic<bool> returned{false};
    // Signals that the delivery has started, then blocks until released; returned is set only as
    // the sink is about to return.
    sink.onSelect = [&] {
        entered.set_value();
        release.get_future().wait();
        returned = true;
    };
    listener->AddSink(&sink);
    std::thread sender([&] { broadcaster.Select("NOL"); });
    entered.get_future().wait();
    std::atomic<bool> destroyedEarly{false};
    std::thread destroyer([&] {
        listener.reset();
        // Records whether reset returned before the sink did.
        destroyedEarly = !returned;
    });
    // Whenever the destroyer gets there, its destructor may only return after the sink has.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    release.set_value();
    sender.join();
    destroyer.join();
    EXPECT_FALSE(destroyedEarly);
}

TEST(SelectionToolkit, TopLevelIndexOfPathsAndObjects) {
    Design design("levels");
    const Fixture& f = design.fixture;
    // A second top block with a net of its own.
    Index top2, top2Net;
    {
        MutableContainerT<ISnapshot> snapshot = QuarryTest::lock(f.snap);
        MutableContainerT<IBlock> block;
        // TOP2 is added beside the fixture's blocks, in a scope that ends before the queries run.
        ASSERT_TRUE(snapshot->AddBlock(block, "TOP2", true));
        top2 = QuarryTest::indexOf(block);
        MutableContainerT<INet> net;
        ASSERT_TRUE(block->AddNet(net, "X", {eNetSignal}));
        top2Net = QuarryTest::indexOf(net);
    }
    const Index none;
    // An index that none of the fixture's objects has, used wherever a case is named unknown.
    const Index unknown = Index::Make(99, eObjectNet, 12345);
    struct Case {
        const char* name;
        Path path;
        Path objects;
        Index expected;
    };
    // When a path is given, its first entry decides and the objects are ignored: an instance on a
    // top gives that top, while one below the top or an unknown index gives none. With no path,
    // the first object that lies on a top block decides. That object can be the block, or its net,
    // bus, port, pin, instance pin or group. Objects below the top, definition pins and unknown
    // indices are skipped, and an empty list gives none.
    const Case cases[] = {
        {"instance on the top", {f["TOP/M1"]}, {f["MIDBLK/L1"]}, f["TOP"]},
        {"two levels down", {f["TOP/M1"], f["MIDBLK/L1"]}, {f["LEAFBLK/LN"]}, f["TOP"]},
        {"path decides, not objects", {f["TOP/M1"]}, {top2Net}, f["TOP"]},
        {"path below the top", {f["MIDBLK/L1"]}, {f["LEAFBLK/R9"]}, none},
        {"unknown path", {unknown}, {f["TOP/N1"]}, none},
        {"top block itself", {}, {f["TOP"]}, f["TOP"]},
        {"second top block", {}, {top2}, top2},
        {"net on a top", {}, {f["TOP/N1"]}, f["TOP"]},
        {"bus, port and pin", {}, {f["TOP/D"], f["TOP/IN"], f["TOP/R1.A"]}, f["TOP"]},
        {"pin of a top instance", {}, {f["TOP/U1.P2"]}, f["TOP"]},
        {"group owned by a top", {}, {f["G"]}, f["TOP"]},
        {"first object on a top wins", {}, {f["MIDBLK/MN"], unknown, top2Net, f["TOP/N1"]}, top2},
        {"objects below the top only", {}, {f["MIDBLK/MN"], f["LEAFBLK/R9.A"]}, none},
        {"definition pin", {}, {f["RES.A"]}, none},
        {"nothing", {}, {}, none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(QuarrieToolkit::GetTopLevelIndex(f.snap, c.path, c.objects), c.expected);
    }
    // A default-constructed snapshot container gives none, even for a top block.
    EXPECT_EQ(QuarrieToolkit::GetTopLevelIndex(ContainerT<const ISnapshot>(), {}, {f["TOP"]}), none);
}

} // namespace NOL::TEST::SelectionToolkitTest
