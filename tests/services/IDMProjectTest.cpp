// The data-access API over the engine's open project: the hand-over by the exported entry point, the changes of a
// second client (the host) told to observers on the notification thread, reads while that client changes the
// design, and the detach when the project goes.

#include "app/NOLEntry.h"
#include "app/NOLProject.h"
#include "datastore/NOLData.h"
#include "services/IDMDataProv.h"
#include "services/IDMObjects.h"
#include "tests/app/ProjectHost.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace NOL::TEST::IDMProjectTest {

using namespace NOL::IDM_API;
using NOL::NOLAPP::CNOLProject;

namespace {

// Bounds both the polling in eventually and the read loop in
// ReadsWhileASecondClientChangesTheDesign.
constexpr auto timeLimit = std::chrono::seconds(30);

// Polls the condition every 2 ms until it holds, returning false once the time limit has passed.
// The condition is always tried at least once.
template <class Condition>
bool eventually(Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + timeLimit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Keeps what it was told, under its own lock (it is told on the notification thread).
class Recorder : public CIDMDataObserver {
public:
    void OnObjectCreated(const unsigned& uid) override { add(created, uid); }
    void OnObjectErased(const unsigned& uid) override { add(erased, uid); }
    void OnObjectModified(const unsigned& uid) override { add(modified, uid); }
    // Takes the lock before copying, so the copy cannot interleave with an insert made on the
    // notification thread. The argument must be one of this recorder's own sets.
    std::set<unsigned> get(const std::set<unsigned>& which) {
        const std::lock_guard<std::mutex> lock(m_lock);
        return which;
    }
    std::set<unsigned> created, erased, modified;
    // Atomic and counted outside the lock, so tests can read it without calling get.
    std::atomic<int> calls{0};

protected:
    // Virtual, so a subclass can act on every notification at one point.
    virtual void add(std::set<unsigned>& into, unsigned uid) {
        ++calls;
        const std::lock_guard<std::mutex> lock(m_lock);
        into.insert(uid);
    }

private:
    std::mutex m_lock;
};

class IDMProject : public NOL::TEST::ProjectHostTest {
protected:
    // Binds the engine, then opens the described project. Every test starts with a project open
    // but with TOP not yet loaded.
    IDMProject() {
        bind();
        project = open(describe());
        EXPECT_NE(project, nullptr);
    }
    ~IDMProject() override { handOverData(nullptr); }

    // TOP loaded, notifications running, and a provider handed the project's data store by the entry point.
    void start(CIDMDataProv& prov) {
        ASSERT_NE(project, nullptr);
        NOL::NOLDATALAYER::CNOLObjectUID top;
        ASSERT_TRUE(project->getData()->openTopBlock(design.top, top));
        ASSERT_TRUE(project->startNotifications());
        nolInitIDMApi();
        ASSERT_EQ(getHandedOverData(), project->getData());
        ASSERT_TRUE(prov.Init());
        EXPECT_EQ(getHandedOverData(), nullptr) << "each hand-over serves one provider";
    }
    // Converts a host-side index to the provider's UID, or to 0 if no object has that index yet.
    unsigned uidOf(CIDMDataProv& prov, const Quarry::Index& index) {
        unsigned uid = 0;
        EXPECT_TRUE(prov.GetObjectUID(index, uid));
        return uid;
    }
    // Adds the net through the host's block, as a second client, and returns the host's index for
    // it.
    Quarry::Index addNet(const std::string& name) {
        Quarry::MutableContainerT<Quarry::INet> net;
        EXPECT_TRUE(design.hostBlock(design.top)->AddNet(net, name, Quarry::eNetSignal).IsOk());
        Quarry::Index index;
        net->GetIndex(index);
        return index;
    }

    CNOLProject* project = nullptr;
};

// With the application destroyed and bound again, there is no project, so the entry point leaves
// the slot empty and Init fails.
TEST_F(IDMProject, EntryPointHandsOverNothingWithoutAProject) {
    NOL::NOLAPP::CNOLApp::destroy();
    bind();
    nolInitIDMApi();
    EXPECT_EQ(getHandedOverData(), nullptr);
    CIDMDataProv prov;
    EXPECT_FALSE(prov.Init());
}

TEST_F(IDMProject, ObserversHearTheChangesOfASecondClient) {
    CIDMDataProv prov;
    start(prov);
    const unsigned n1 = uidOf(prov, design.n1), n2 = uidOf(prov, design.n2);
    Recorder first, second;
    // Removes itself at its first call: it is never called again.
    struct Leaving : Recorder {
        CIDMDataProv* prov = nullptr;
        // Removes itself from inside its first callback, on the notification thread. Later events
        // must reach the other observers but not this one.
        void add(std::set<unsigned>& into, unsigned uid) override {
            Recorder::add(into, uid);
            prov->RemObserver(this);
        }
    } leaving;
    leaving.prov = &prov;
    // Reads the name of what changed from inside its callback.
    struct Reading : CIDMDataObserver {
        CIDMDataProv* prov = nullptr;
        unsigned watched = 0;
        std::mutex lock;
        std::string name;
        void OnObjectCreated(const unsigned&) override {}
        void OnObjectErased(const unsigned&) override {}
        // Reads through the provider from inside the callback. The name is stored under the lock
        // because the test thread reads it.
        void OnObjectModified(const unsigned& uid) override {
            if (uid != watched)
                return;
            std::unique_ptr<CIDMObject> object;
            std::string read;
            if (prov->GetIDMObject(uid, object) && object->GetName(read)) {
                const std::lock_guard<std::mutex> hold(lock);
                name = read;
            }
        }
    } reading;
    reading.prov = &prov;
    reading.watched = n2;
    for (CIDMDataObserver* observer : std::vector<CIDMDataObserver*>{&first, &second, &leaving, &reading})
        EXPECT_TRUE(prov.AddObserver(observer));
    EXPECT_TRUE(prov.AddObserver(&first)) << "twice is once";

    // Three changes made by the host: N1 removed, NEW added, and N2 relabelled to N2X through a
    // lock on its record.
    EXPECT_TRUE(design.hostBlock(design.top)->RemoveNet(design.n1).IsOk());
    const Quarry::Index added = addNet("NEW");
    {
        Quarry::ContainerT<const Quarry::INet> record;
        Quarry::IUIDManager records;
        design.hostSnapshot()->GetUIDManager(records);
        ASSERT_TRUE(records.GetNet(record, design.n2).IsOk());
        Quarry::MutableContainerT<Quarry::INet> net;
        ASSERT_TRUE(Quarry::LockerT<Quarry::INet>::Lock(record, net));
        ASSERT_TRUE(net->SetLabel("N2X").IsOk());
    }
    unsigned created = 0;
    // Waits until the new net has a provider UID and both recorders have heard N1's erasure and
    // N2's change.
    ASSERT_TRUE(eventually([&] {
        created = uidOf(prov, added);
        return created != 0 && first.get(first.erased).count(n1) && first.get(first.modified).count(n2) &&
               second.get(second.modified).count(n2);
    }));
    for (Recorder* recorder : {&first, &second}) {
        EXPECT_EQ(recorder->get(recorder->erased), std::set<unsigned>{n1});
        EXPECT_EQ(recorder->get(recorder->created), std::set<unsigned>{created});
        // The new net may be modified by a later batch of its own events; the erased one never is.
        EXPECT_EQ(recorder->get(recorder->modified).count(n1), 0u);
    }
    EXPECT_EQ(leaving.calls, 1);
    {
        const std::lock_guard<std::mutex> hold(reading.lock);
        EXPECT_EQ(reading.name, "N2X");
    }
    // Any later change. Once first hears it, events are known to have flowed after leaving removed
    // itself.
    addNet("LATER");
    const int before = first.calls;
    ASSERT_TRUE(eventually([&] { return first.calls > before; }));
    EXPECT_EQ(leaving.calls, 1) << "a removed observer is not called again";
    EXPECT_TRUE(prov.RemObserver(&first));
    EXPECT_TRUE(prov.RemObserver(&first)) << "removing twice is harmless";
}

TEST_F(IDMProject, ReadsWhileASecondClientChangesTheDesign) {
    CIDMDataProv prov;
    start(prov);
    std::atomic<bool> done{false};
    // 2,000 nets created and deleted in bursts of 100 by the host while the notification thread applies them.
    auto writer = std::async(std::launch::async, [&] {
        for (int burst = 0; burst < 20; ++burst) {
            std::vector<Quarry::Index> made;
            for (int i = 0; i < 100; ++i)
                made.push_back(addNet("C" + std::to_string(burst * 100 + i)));
            for (const Quarry::Index& index : made)
                design.hostBlock(design.top)->RemoveNet(index);
        }
        done = true;
    });
    unsigned top = 0;
    ASSERT_TRUE(prov.OpenBlockByName("TOP", top));
    std::unique_ptr<CIDMObject> block;
    ASSERT_TRUE(prov.GetIDMObject(top, block));
    std::size_t reads = 0, gone = 0;
    const auto deadline = std::chrono::steady_clock::now() + timeLimit;
    // Keeps reading until the writer has finished and at least one read has succeeded. The
    // deadline assertion turns a hang into a failure.
    while (!done || reads == 0) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "no deadlock";
        std::set<unsigned> nets;
        ASSERT_TRUE(block->GetAllLinkedType(nets, CIDMNet::isType));
        for (unsigned uid : nets) {
            std::unique_ptr<CIDMObject> net;
            std::string name;
            std::set<unsigned> pins;
            const bool read =
                prov.GetIDMObject(uid, net) && net->GetName(name) && net->GetAllLinkedType(pins, CIDMPin::isType);
            // A complete read must find N1, N2 or one of the writer's C-numbered nets.
            if (read) {
                EXPECT_TRUE(name == "N1" || name == "N2" || (name.size() > 1 && name[0] == 'C')) << name;
                ++reads;
                continue;
            }
            CIDMResult result;
            // The error comes from the wrapper if one was made, and from the provider if the
            // object could not even be wrapped. Either way a net removed since the listing gives
            // code 4.
            if (net)
                net->GetLastResult(result);
            else
                prov.GetLastResult(result);
            EXPECT_EQ(result.getCode(), 4) << result.getMessage();
            ++gone;
        }
    }
    EXPECT_EQ(writer.wait_for(timeLimit), std::future_status::ready);
    EXPECT_GT(reads, 0u);
}

TEST_F(IDMProject, ClosingTheProjectDetachesItsProviders) {
    auto prov = std::make_unique<CIDMDataProv>();
    start(*prov);
    unsigned top = 0;
    ASSERT_TRUE(prov->OpenBlockByName("TOP", top));
    std::unique_ptr<CIDMObject> block;
    ASSERT_TRUE(prov->GetIDMObject(top, block));
    // A second hand-over waits in the slot when the project goes.
    nolInitIDMApi();
    EXPECT_TRUE(hasDataProviders(project->getData()));

    EXPECT_TRUE(host().closeProject().empty());
    EXPECT_TRUE(host().fireShutdown().empty());
    EXPECT_EQ(engine->getProject(), nullptr);
    EXPECT_EQ(getHandedOverData(), nullptr) << "the slot never holds a dead data store";

    CIDMResult result;
    unsigned uid = 0;
    // After the close, the provider and its wrappers fail with code 2 rather than touching the
    // closed project's data store.
    EXPECT_FALSE(prov->OpenBlockByName("TOP", uid));
    prov->GetLastResult(result);
    EXPECT_EQ(result.getCode(), 2);
    EXPECT_EQ(result.getMessage(), "the project of this provider was closed");
    std::string name;
    EXPECT_FALSE(block->GetName(name));
    block->GetLastResult(result);
    EXPECT_EQ(result.getCode(), 2);
    EXPECT_TRUE(prov->Init()) << "still initialised, in shared mode";
    // The wrapper is released before the provider it came from.
    block.reset();
    prov.reset();
}

} // namespace

} // namespace NOL::TEST::IDMProjectTest
