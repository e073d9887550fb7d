// Observers come and go on several threads while two sessions keep changing the design: a removed observer is
// never called again, so it can be destroyed at once (the sanitizers watch for a call into a destroyed one).

#include "tests/platform/quarry/EventRecorder.h"
#include "tests/platform/quarry/QuarryFixture.h"

#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

namespace NOL::TEST::ObserverChurnTest {

using namespace Quarry;
using namespace QuarryTest;

namespace {

constexpr std::uint64_t kAlive = 0x0b5e7e7a11feULL;

// Counts calls made when it must not be called: after its removal returned, or once destroyed.
class ChurnObserver : public EventObserver, public BroadcastObserver {
public:
    explicit ChurnObserver(std::atomic<int>& violations, const IUIDManager* reader = nullptr)
        : m_violations(violations), m_reader(reader) {}
    ~ChurnObserver() override { m_magic = 0; }

    std::atomic<bool> removed{false};
    Signal heard;

    void OnBeforeTransaction(int, bool&) override { touch(); }
    void OnAfterTransaction() override { touch(); }
    void OnAfterChange(const Index& index, int, bool) override {
        touch();
        // Work through the design now and then, to keep the callback in flight a little longer.
        if (m_reader && index.GetType() == eObjectNet) {
            ContainerT<const INet> n;
            String label;
            if (m_reader->GetNet(n, index))
                n->GetLabel(label);
        }
    }
    void OnLock(const Index&, const String&, const String&) override { touch(); }
    void OnUnLock(const Index&, const String&, const String&) override { touch(); }
    void OnBroadcastMessage(const String&) override { touch(); }

private:
    void touch() {
        if (m_magic != kAlive || removed)
            ++m_violations;
        heard.raise();
    }

    std::atomic<int>& m_violations;
    const IUIDManager* m_reader;
    volatile std::uint64_t m_magic = kAlive;
};

void must(const Result& r, const char* what) {
    if (!r)
        throw std::runtime_error(std::string(what) + ": " + r.GetMessage());
}

} // namespace

TEST(ObserverChurn, ObserversAddedAndRemovedDuringABurstAreNeverCalledAfterTheirRemoval) {
    QRYPI host;
    QUARRY_OK(host.CreateQRY(inMemory("churn")));
    Fixture f = buildFixture(host);
    QRYPI engine;
    QUARRY_OK(engine.AttachSubClient("churn", "NOL"));
    ContainerT<const ISnapshot> engineSnap;
    QUARRY_OK(engine.GetSnapshotByName(engineSnap, "main"));
    IUIDManager engineUid;
    QUARRY_OK(engineSnap->GetUIDManager(engineUid));

    std::atomic<bool> stop{false};
    std::atomic<int> violations{0};
    std::atomic<int> failures{0};
    const auto guarded = [&](auto body) {
        return [&, body] {
            try {
                body();
            } catch (const std::exception&) {
                ++failures;
            }
        };
    };

    // The burst: single changes by the host, transactions by the engine, broadcasts by both.
    std::thread hostWriter(guarded([&] {
        for (int i = 0; !stop; ++i) {
            must(lock(f.net("TOP/N1"))->SetLabel("H" + std::to_string(i)), "host rename");
            must(host.SendBroadcast(1, "tick"), "broadcast");
        }
    }));
    std::thread engineWriter(guarded([&] {
        ContainerT<const INet> n2, n3;
        must(engineUid.GetNet(n2, f["TOP/N2"]), "GetNet");
        must(engineUid.GetNet(n3, f["TOP/N3"]), "GetNet");
        for (int i = 0; !stop; ++i) {
            must(engineSnap->BeginTransaction(), "begin");
            must(lock(n2)->SetLabel("E" + std::to_string(i)), "engine rename");
            must(lock(n3)->SetGlobal(i % 2 == 0), "engine global");
            must(engineSnap->CommitTransaction(), "commit");
        }
    }));

    // Observers come and go on three threads, through both sessions, as event and as broadcast observers.
    constexpr int kRounds = 60;
    std::vector<std::thread> churners;
    std::atomic<int> heardSomething{0};
    for (int t = 0; t < 3; ++t) {
        churners.emplace_back(guarded([&, t] {
            for (int i = 0; i < kRounds; ++i) {
                const bool viaEngine = (i + t) % 2 == 1;
                const ContainerT<const ISnapshot>& snap = viaEngine ? engineSnap : f.snap;
                QRYPI& client = viaEngine ? engine : host;
                auto observer = std::make_unique<ChurnObserver>(violations, &engineUid);
                must(snap->AddEventObserver(observer.get()), "AddEventObserver");
                must(client.AddBroadcastObserver(observer.get(), 1), "AddBroadcastObserver");
                if (observer->heard.wait())
                    ++heardSomething;
                must(client.RemoveBroadcastObserver(observer.get(), 1), "RemoveBroadcastObserver");
                must(snap->RemoveEventObserver(observer.get()), "RemoveEventObserver");
                observer->removed = true;
                observer.reset(); // at once: it is never called again
            }
        }));
    }
    for (std::thread& c : churners)
        c.join();
    stop = true;
    hostWriter.join();
    engineWriter.join();

    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(violations.load(), 0);
    EXPECT_EQ(heardSomething.load(), 3 * kRounds) << "every observer was called while the burst went on";
}

} // namespace NOL::TEST::ObserverChurnTest
