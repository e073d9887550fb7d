#include "gui/Signal.h"
#include "gui/Event.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace NOL::TEST::SignalTest {

using namespace lt;
using lt::gui::CKeyEvent;
using lt::gui::CResizeEvent;

namespace {

// A slot target that writes what it saw into a shared log.
struct SRecorder {
    std::string name;
    std::vector<std::string>* log;

    void onResize(CResizeEvent* event) {
        log->push_back(name + (event->isAccepted() ? "+" : "-"));
        event->accept();
    }
    void onInt(int value) { log->push_back(name + std::to_string(value)); }
    void onKey(CKeyEvent& event) { event.setText(event.text() + L"x"); }
};

// A slot that runs a function, for slots that change the signal while it is emitted.
template <class A>
class CActionSlot : public CSlot<void, A> {
public:
    explicit CActionSlot(std::function<void(A)> action) : m_action(std::move(action)) {}
    void invoke(A argument) override { m_action(argument); }

private:
    std::function<void(A)> m_action;
};

using CIntSignal = CSignal<void, int>;

std::shared_ptr<CSlot<void, int>> action(std::function<void(int)> f) {
    return std::make_shared<CActionSlot<int>>(std::move(f));
}

TEST(SignalTest, SlotsRunInConnectionOrderAndShareOneEvent) {
    std::vector<std::string> log;
    SRecorder first{"first", &log};
    SRecorder second{"second", &log};
    CSignal<void, CResizeEvent*> resized;
    CResizeEvent nobodyListens(1, 1);
    resized.emit(&nobodyListens);
    EXPECT_FALSE(nobodyListens.isAccepted());

    resized.connect(makeSlot(&first, &SRecorder::onResize));
    resized.connect(makeSlot(&second, &SRecorder::onResize));
    CResizeEvent event(10, 20);
    resized.emit(&event);
    EXPECT_EQ(log, (std::vector<std::string>{"first-", "second+"})); // the second sees what the first set
    EXPECT_TRUE(event.isAccepted());

    // By reference, too.
    SRecorder editor{"editor", &log};
    CSignal<void, CKeyEvent&> keyed;
    keyed.connect(makeSlot(&editor, &SRecorder::onKey));
    keyed.connect(makeSlot(&editor, &SRecorder::onKey));
    CKeyEvent key;
    keyed.emit(key);
    EXPECT_EQ(key.text(), L"xx");
}

TEST(SignalTest, ASlotConnectedTwiceRunsTwiceUntilDisconnected) {
    std::vector<std::string> log;
    SRecorder target{"t", &log};
    CIntSignal signal;
    const auto slot = makeSlot(&target, &SRecorder::onInt);
    signal.connect(slot);
    signal.connect(makeSlot(&target, &SRecorder::onInt));
    signal.connect(slot);
    signal.emit(1);
    EXPECT_EQ(log.size(), 3u);

    EXPECT_TRUE(signal.disconnect(slot)); // both of its connections go, the other slot stays
    EXPECT_FALSE(signal.disconnect(slot));
    signal.emit(2);
    EXPECT_EQ(log, (std::vector<std::string>{"t1", "t1", "t1", "t2"}));

    signal.clear();
    EXPECT_TRUE(signal.empty());
    signal.emit(3);
    EXPECT_EQ(log.size(), 4u);
}

// Slots that change the list while it is emitted. Run under the sanitizers, a read of a freed entry or slot fails.
TEST(SignalTest, SlotsMayChangeTheListDuringAnEmit) {
    struct SCase {
        const char* what;
        // Connects the slots; the slot made by the case may use the signal and the log.
        std::function<void(CIntSignal&, std::vector<std::string>&)> setUp;
        std::vector<std::string> firstEmit;
        std::vector<std::string> secondEmit;
    };
    const SCase cases[] = {
        {"a slot disconnects itself",
         [](CIntSignal& s, std::vector<std::string>& log) {
             auto self = std::make_shared<std::shared_ptr<CSlot<void, int>>>();
             *self = action([&s, &log, self](int v) {
                 log.push_back("once" + std::to_string(v));
                 s.disconnect(*self);
                 self->reset(); // breaks the cycle; the emit's copy keeps the slot alive
             });
             s.connect(*self);
             s.connect(action([&log](int v) { log.push_back("after" + std::to_string(v)); }));
         },
         {"once1", "after1"},
         {"after2"}},
        {"a slot disconnects a later one, which does not run",
         [](CIntSignal& s, std::vector<std::string>& log) {
             auto later = action([&log](int v) { log.push_back("later" + std::to_string(v)); });
             s.connect(action([&s, &log, later](int v) {
                 log.push_back("first" + std::to_string(v));
                 s.disconnect(later);
             }));
             s.connect(later);
         },
         {"first1"},
         {"first2"}},
        {"a slot connects a new one, which runs from the next emit",
         [](CIntSignal& s, std::vector<std::string>& log) {
             s.connect(action([&s, &log](int v) {
                 log.push_back("adder" + std::to_string(v));
                 s.connect(action([&log, v](int w) { log.push_back("new" + std::to_string(v) + std::to_string(w)); }));
             }));
         },
         {"adder1"},
         {"adder2", "new12"}},
        {"a slot clears the list in the middle",
         [](CIntSignal& s, std::vector<std::string>& log) {
             s.connect(action([&s, &log](int v) {
                 log.push_back("clearer" + std::to_string(v));
                 s.clear();
             }));
             s.connect(action([&log](int v) { log.push_back("dropped" + std::to_string(v)); }));
         },
         {"clearer1"},
         {}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> log;
        CIntSignal signal;
        c.setUp(signal, log);
        signal.emit(1);
        EXPECT_EQ(log, c.firstEmit);
        log.clear();
        signal.emit(2);
        EXPECT_EQ(log, c.secondEmit);
        signal.clear(); // slots holding themselves or the signal let go
    }
}

// A widget-like owner whose destructor takes its slot off the signal: deleting it from an earlier slot must not
// call into it, and its target must not be read after it is gone.
TEST(SignalTest, ASlotMayDeleteTheTargetOfALaterSlot) {
    struct SNeighbour {
        CIntSignal& signal;
        std::vector<std::string>& log;
        std::shared_ptr<CSlot<void, int>> slot;
        SNeighbour(CIntSignal& s, std::vector<std::string>& l) : signal(s), log(l) {
            slot = makeSlot(this, &SNeighbour::onValue);
            signal.connect(slot);
        }
        ~SNeighbour() { signal.disconnect(slot); }
        void onValue(int v) { log.push_back("neighbour" + std::to_string(v)); }
    };
    std::vector<std::string> log;
    CIntSignal signal;
    std::unique_ptr<SNeighbour> neighbour;
    signal.connect(action([&](int v) {
        log.push_back("killer" + std::to_string(v));
        neighbour.reset();
    }));
    neighbour = std::make_unique<SNeighbour>(signal, log);
    signal.emit(1);
    EXPECT_EQ(log, (std::vector<std::string>{"killer1"}));
}

// The owner of the signal may go during its emit: the slots after it do not run and nothing touches the signal.
TEST(SignalTest, TheSignalMayBeDestroyedByOneOfItsSlots) {
    std::vector<std::string> log;
    auto signal = std::make_unique<CIntSignal>();
    signal->connect(action([&](int v) {
        log.push_back("destroyer" + std::to_string(v));
        signal.reset();
    }));
    signal->connect(action([&](int v) { log.push_back("late" + std::to_string(v)); }));
    signal->emit(1);
    EXPECT_EQ(signal, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"destroyer1"}));
}

} // namespace

} // namespace NOL::TEST::SignalTest
