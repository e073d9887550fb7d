/*
 * Tests the process-wide interface registry. Factories are registered by name through the scoped
 * CInterfaceRegistration guard and looked up with InterfaceManager::instance().getFactory.
 * createInterface<T> turns them into typed interfaces. Two local doubles let each test see what
 * reaches the host's object: a constraint-reuse implementation that records its calls, and a
 * factory that hands back one fixed object and counts its calls. The tests rely on the registry
 * holding nothing for these names outside a guard's scope. Every guard puts back the entry it
 * replaced, so no registration leaks from one test into the next.
 */
#include "platform/host/InterfaceManager.h"
#include "platform/host/ConsReuseQuery.h"
#include "platform/host/ProjectData.h"

#include <gtest/gtest.h>

namespace NOL::TEST::InterfaceManagerTest {

using namespace SkR;

namespace {

// A constraint-reuse interface that records what the engine asked of it.
class RecordingConsReuse : public IConsReuseQuery {
public:
    // Counts calls to refresh; each call also reports success.
    int refreshes = 0;
    std::vector<std::string> configurations;

    bool refresh() override {
        ++refreshes;
        return true;
    }
    // The snapshot is ignored; only the configuration names are kept, in call order, so a test can
    // compare the exact sequence it asked for.
    bool initConstraintConfig(Quarry::MutableContainerT<Quarry::ISnapshot>&, const std::string& name) override {
        configurations.push_back(name);
        return true;
    }
};

// Hands out one interface and counts how often it was asked.
class OneInterfaceFactory : public IInterfaceFactory {
public:
    explicit OneInterfaceFactory(std::shared_ptr<IInterface> made) : m_made(std::move(made)) {}
    std::shared_ptr<IInterface> createInterface() override {
        ++created;
        return m_made;
    }
    // Counts every call, including the ones that hand out a null pointer, so a test can tell
    // whether a lookup went on to ask the factory.
    int created = 0;

private:
    // May be null. The same pointer is returned on every call, so all callers share one object.
    std::shared_ptr<IInterface> m_made;
};

} // namespace

// The empty name is included on purpose: an empty name finds no factory either.
TEST(InterfaceManager, WithoutAHostEveryInterfaceIsAbsent) {
    for (const char* name : {IProjectData::interfaceName, IConsReuseQuery::interfaceName, "IHdlProject", ""}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(InterfaceManager::instance().getFactory(name), nullptr);
    }
    // With no factory registered, the typed helper yields null instead of failing.
    EXPECT_EQ(createInterface<IProjectData>(), nullptr);
    EXPECT_EQ(createInterface<IConsReuseQuery>(), nullptr);
}

TEST(InterfaceManager, FactoriesAreFoundByTheirExactName) {
    auto reuse = std::make_shared<RecordingConsReuse>();
    auto factory = std::make_shared<OneInterfaceFactory>(reuse);
    // The registration lasts only until this guard is destroyed at the end of the test.
    const CInterfaceRegistration registration(IConsReuseQuery::interfaceName, factory);

    EXPECT_EQ(InterfaceManager::instance().getFactory("IConsReuseQuery"), factory);
    // Lookup is by exact, case-sensitive name.
    EXPECT_EQ(InterfaceManager::instance().getFactory("iconsreusequery"), nullptr);
    EXPECT_EQ(InterfaceManager::instance().getFactory("IProjectData"), nullptr);

    // What both callers of the interface use reaches the host's object.
    const std::shared_ptr<IConsReuseQuery> made = createInterface<IConsReuseQuery>();
    // Same object as the factory holds, so the calls below update reuse's counters.
    ASSERT_EQ(made, reuse);
    made->refresh();
    Quarry::MutableContainerT<Quarry::ISnapshot> snapshot;
    EXPECT_TRUE(made->initConstraintConfig(snapshot, "BLOCK_A"));
    EXPECT_EQ(reuse->refreshes, 1);
    EXPECT_EQ(reuse->configurations, std::vector<std::string>{"BLOCK_A"});
    // Only createInterface asked the factory; the three getFactory lookups above did not.
    EXPECT_EQ(factory->created, 1);
}

TEST(InterfaceManager, AnInterfaceOfTheWrongKindCountsAsAbsent) {
    // A factory is found under IProjectData's name, but the object it makes is not an
    // IProjectData, so the typed request yields null.
    const CInterfaceRegistration registration(
        IProjectData::interfaceName, std::make_shared<OneInterfaceFactory>(std::make_shared<RecordingConsReuse>()));
    EXPECT_NE(InterfaceManager::instance().getFactory(IProjectData::interfaceName), nullptr);
    EXPECT_EQ(createInterface<IProjectData>(), nullptr);

    // A factory that hands out null also gives a null interface.
    const CInterfaceRegistration nothing(IConsReuseQuery::interfaceName,
                                         std::make_shared<OneInterfaceFactory>(nullptr));
    EXPECT_EQ(createInterface<IConsReuseQuery>(), nullptr);
}

// Guards nest. Each puts back exactly what was registered when it was made, and a guard given
// nullptr hides the earlier factory until it goes away.
TEST(InterfaceManager, RegistrationGuardPutsBackWhatWasThere) {
    auto outer = std::make_shared<OneInterfaceFactory>(nullptr);
    {
        const CInterfaceRegistration first(IConsReuseQuery::interfaceName, outer);
        {
            const CInterfaceRegistration second(IConsReuseQuery::interfaceName,
                                                std::make_shared<OneInterfaceFactory>(nullptr));
            EXPECT_NE(InterfaceManager::instance().getFactory(IConsReuseQuery::interfaceName), outer);
            const CInterfaceRegistration removed(IConsReuseQuery::interfaceName, nullptr);
            EXPECT_EQ(InterfaceManager::instance().getFactory(IConsReuseQuery::interfaceName), nullptr);
        }
        EXPECT_EQ(InterfaceManager::instance().getFactory(IConsReuseQuery::interfaceName), outer);
    }
    // Once the outer guard is gone, the name has no factory again.
    EXPECT_EQ(InterfaceManager::instance().getFactory(IConsReuseQuery::interfaceName), nullptr);
}

// The interface is shared, so it stays usable after its factory and registration are gone.
TEST(InterfaceManager, InterfaceOutlivesItsFactory) {
    std::shared_ptr<IConsReuseQuery> kept;
    {
        const CInterfaceRegistration registration(
            IConsReuseQuery::interfaceName,
            std::make_shared<OneInterfaceFactory>(std::make_shared<RecordingConsReuse>()));
        kept = createInterface<IConsReuseQuery>();
    }
    ASSERT_TRUE(kept);
    EXPECT_EQ(InterfaceManager::instance().getFactory(IConsReuseQuery::interfaceName), nullptr);
    EXPECT_TRUE(kept->refresh());
}

} // namespace NOL::TEST::InterfaceManagerTest
