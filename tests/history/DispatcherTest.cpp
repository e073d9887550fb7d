#include "ToyFunctions.h"

#include "history/NOLFunctionDispatcher.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace NOL::TEST::DispatcherTest {

using namespace historytest;
using NOL::NOLHISTORY::CNOLFunctionCollector;
using NOL::NOLHISTORY::CNOLFunctionDispatcher;

namespace {

// Writes "<id> before" / "<id> after" to a shared log; can be given something to do on its next notice.
class Listener : public CNOLFunctionCollector {
public:
    void onAfterExecute(CNOLFunction*) override { hear("after"); }
    void onBeforeExecute(CNOLFunction*) override { hear("before"); }

    Log* log = nullptr;
    std::string id;
    std::function<void()> onNextNotice;

private:
    void hear(const char* notice) {
        log->push_back(id + " " + notice);
        if (onNextNotice) {
            auto action = std::move(onNextNotice);
            onNextNotice = nullptr;
            action();
        }
    }
};

// Three listeners in one array, so that their address order is their index order.
struct DispatcherFixture : ::testing::Test {
    DispatcherFixture() {
        for (std::size_t i = 0; i < listeners.size(); ++i) {
            listeners[i].log = &log;
            listeners[i].id = std::string(1, static_cast<char>('0' + i));
        }
    }
    void before() { dispatcher.onBeforeExecute(&function); }
    std::string take() {
        std::string text = joined(log);
        log.clear();
        return text;
    }

    Log log;
    Log functionLog;
    ToyFunc function{&functionLog, "do", "f"};
    std::array<Listener, 3> listeners;
    CNOLFunctionDispatcher dispatcher;
};

} // namespace

TEST_F(DispatcherFixture, WithoutCollectorsAFunctionStillRuns) {
    function.setCollector(&dispatcher);
    EXPECT_TRUE(function.execute());
    EXPECT_TRUE(function.isExecuted());
    EXPECT_TRUE(log.empty());
}

TEST_F(DispatcherFixture, ForwardsEachNoticeOfAFunctionToEveryCollector) {
    dispatcher.addCollector(&listeners[0]);
    dispatcher.addCollector(&listeners[1]);
    function.setCollector(&dispatcher);
    function.execute();
    EXPECT_EQ(take(), "0 before, 1 before, 0 after, 1 after");
}

TEST_F(DispatcherFixture, CollectorAddedTwiceIsRegisteredOnceAndOneRemovalRemovesIt) {
    dispatcher.addCollector(&listeners[0]);
    dispatcher.addCollector(&listeners[0]);
    dispatcher.addCollector(nullptr);
    before();
    EXPECT_EQ(take(), "0 before");

    dispatcher.removeCollector(&listeners[0]);
    dispatcher.removeCollector(&listeners[1]); // never registered: nothing happens
    before();
    EXPECT_EQ(take(), "");
}

TEST_F(DispatcherFixture, CollectorsAreToldInAddressOrderWhateverTheRegistrationOrder) {
    for (int i : {2, 0, 1}) {
        dispatcher.addCollector(&listeners[i]);
    }
    before();
    EXPECT_EQ(take(), "0 before, 1 before, 2 before");
}

// A collector that throws must not cost the others this notice or the next one.
TEST_F(DispatcherFixture, ThrowingCollectorSkipsNoOtherCollectorNowOrLater) {
    for (Listener& listener : listeners) {
        dispatcher.addCollector(&listener);
    }
    listeners[1].onNextNotice = [] { throw std::runtime_error("collector failed"); };
    EXPECT_THROW(before(), std::runtime_error);
    EXPECT_EQ(take(), "0 before, 1 before, 2 before");

    before();
    EXPECT_EQ(take(), "0 before, 1 before, 2 before");
    dispatcher.onAfterExecute(&function);
    EXPECT_EQ(take(), "0 after, 1 after, 2 after");
}

TEST_F(DispatcherFixture, FirstOfSeveralExceptionsReachesTheCaller) {
    for (Listener& listener : listeners) {
        dispatcher.addCollector(&listener);
    }
    listeners[0].onNextNotice = [] { throw std::runtime_error("first"); };
    listeners[2].onNextNotice = [] { throw std::logic_error("second"); };
    EXPECT_THROW(before(), std::runtime_error);
    EXPECT_EQ(take(), "0 before, 1 before, 2 before");
}

// Registrations changed by a collector during a notice: nobody hears the notice twice, a collector removed
// before its turn is not told (it may be gone already), and one added first hears the next notice.
TEST_F(DispatcherFixture, RegistrationsChangedDuringANoticeTakeEffectWithTheNextNotice) {
    dispatcher.addCollector(&listeners[0]);
    dispatcher.addCollector(&listeners[2]);
    listeners[0].onNextNotice = [this] {
        dispatcher.removeCollector(&listeners[2]);
        dispatcher.addCollector(&listeners[1]);
    };
    before();
    EXPECT_EQ(take(), "0 before");
    before();
    EXPECT_EQ(take(), "0 before, 1 before");
}

TEST_F(DispatcherFixture, CollectorMayRemoveItselfDuringANotice) {
    dispatcher.addCollector(&listeners[0]);
    dispatcher.addCollector(&listeners[1]);
    listeners[0].onNextNotice = [this] { dispatcher.removeCollector(&listeners[0]); };
    before();
    EXPECT_EQ(take(), "0 before, 1 before");
    before();
    EXPECT_EQ(take(), "1 before");
}

// However many collectors there are, each hears a notice once, in address order, and one removed during the notice
// before its turn is not told.
TEST(DispatcherCollectorsTest, EveryCollectorIsToldOnceWhateverTheirNumber) {
    for (const std::size_t count : {std::size_t{1}, std::size_t{8}, std::size_t{9}, std::size_t{20}}) {
        SCOPED_TRACE(count);
        Log log;
        Log functionLog;
        ToyFunc function{&functionLog, "do", "f"};
        std::vector<Listener> listeners(count);
        CNOLFunctionDispatcher dispatcher;
        std::string all;
        std::string allButLast;
        for (std::size_t i = 0; i < count; ++i) {
            listeners[i].log = &log;
            listeners[i].id = std::to_string(i);
            dispatcher.addCollector(&listeners[count - 1 - i]);
            const std::string heard = (i ? ", " : "") + std::to_string(i) + " before";
            all += heard;
            if (i + 1 < count)
                allButLast += heard;
        }
        dispatcher.onBeforeExecute(&function);
        EXPECT_EQ(joined(log), all);

        log.clear();
        listeners[0].onNextNotice = [&] { dispatcher.removeCollector(&listeners[count - 1]); };
        dispatcher.onBeforeExecute(&function);
        EXPECT_EQ(joined(log), count == 1 ? all : allButLast);
    }
}

} // namespace NOL::TEST::DispatcherTest
