// The host's database-update requests over the project's request: each slot's change in the model, the refreshes
// it makes, its answers, and the data-busy lock it holds.

#include "app/NOLQRYUpdateRequest.h"
#include "controller/NOLController.h"
#include "datastore/NOLData.h"
#include "datastore/NOLDataView.h"
#include "model/NOLDsgnDiffPair.h"
#include "model/NOLDsgnPort.h"
#include "model/NOLDsgnSymbol.h"
#include "platform/host/PropertyMangler.h"
#include "platform/quarry/QuarryFaults.h"
#include "tests/app/ProjectHost.h"

#include <gtest/gtest.h>

#include <future>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace NOL::TEST::UpdateRequestTest {

using namespace NOL::NOLAPP;
using NOL::NOLDATALAYER::CNOLData;
using NOL::NOLDATALAYER::CNOLDataBusyGuard;
using NOL::NOLDATALAYER::CNOLDsgnObj;
using NOL::NOLDATALAYER::CNOLObjectUID;
using NOL::TEST::freeForOtherThreads;

namespace {

// Counts the refreshes of the provider's views, and whether another thread could take the data-busy lock at any.
class CCountingView : public NOL::NOLDATALAYER::CNOLDataView {
public:
    // The data pointer is kept beside the base view so that Refresh can reach the data's busy
    // lock.
    explicit CCountingView(CNOLData* data) : CNOLDataView(data), m_data(data) {}
    void Refresh() override {
        ++refreshes;
        // The flag is sticky. Once any refresh finds the lock free for other threads, it stays
        // false. So a final true means every counted refresh ran while the request still held the
        // data-busy lock.
        lockedThroughout = lockedThroughout && !freeForOtherThreads(m_data->getDataBusy());
    }
    // Nothing is built. The view exists only to count refreshes and inspect the lock.
    bool createView() override { return true; }

    // The count is cumulative across a test. Each test reads running totals, such as 3 and then 4
    // in the first test.
    int refreshes = 0;
    // This starts true, so a view that never refreshed also passes the lock check.
    bool lockedThroughout = true;

private:
    CNOLData* m_data;
};

// Tests compare against the stored name the property mangler derives from name and type, rather
// than a literal. A change in the mangling scheme then moves both sides together.
std::string mangled(const std::string& name, int type) {
    std::string stored;
    SkR::Utils::CPropertyMangler::Mangle(name, type, stored);
    return stored;
}

class UpdateRequests : public NOL::TEST::ProjectHostTest {
protected:
    UpdateRequests() {
        // TOP holds besides N1, N2 and IN: nets N3, A, B, P1 and P2, instances U1 and U2 of the symbol R and X1 of
        // the functional block CPU (pins P1 and P2), whose block CHILD holds the net CN and the ports P1 and P2,
        // and M1 of the component MOD, whose block SUB holds the instance U3 of R. The drawn block DRAWN holds the
        // net DN and the instance UD of R.
        Quarry::MutableContainerT<Quarry::ISnapshot> snapshot;
        // A failure here is an EXPECT, so the constructor carries on and the tests fail on later
        // lookups rather than aborting setup.
        EXPECT_TRUE(Quarry::LockerT<Quarry::ISnapshot>::Lock(design.hostSnapshot(), snapshot).IsOk());
        // Occurrences are found through the top block's default configuration.
        Quarry::MutableContainerT<Quarry::IConfig> config;
        EXPECT_TRUE(snapshot->AddDefaultConfig(config, "TOP").IsOk());
        Quarry::MutableContainerT<Quarry::IBlock> child;
        EXPECT_TRUE(snapshot->AddBlock(child, "CHILD", false).IsOk());
        Quarry::MutableContainerT<Quarry::INet> net;
        EXPECT_TRUE(child->AddNet(net, "CN", Quarry::eNetSignal).IsOk());
        // Every object's Quarry index goes into the map under the name the tests use. The ports'
        // loop below reuses the same port container and records each index right after adding it.
        net->GetIndex(index["CN"]);
        Quarry::MutableContainerT<Quarry::IPort> port;
        for (const char* name : {"P1", "P2"}) {
            EXPECT_TRUE(child->AddPort(port, name, Quarry::ePinInput).IsOk());
            port->GetIndex(index[name]);
        }
        Quarry::MutableContainerT<Quarry::IComp> symbol, cpu, instance;
        Quarry::MutableContainerT<Quarry::IPin> pin;
        EXPECT_TRUE(snapshot->AddCompDefinition(symbol, "lib", "R", Quarry::eCompSymbol).IsOk());
        EXPECT_TRUE(symbol->AddPin(pin, "P", Quarry::ePinInput).IsOk());
        EXPECT_TRUE(snapshot->AddCompDefinition(cpu, "lib", "CPU", Quarry::eCompHierarchical).IsOk());
        for (const char* name : {"P1", "P2"})
            EXPECT_TRUE(cpu->AddPin(pin, name, Quarry::ePinInput).IsOk());
        // CPU's child block is CHILD, so the instance X1 made from it further down carries pins P1
        // and P2 matching CHILD's ports.
        EXPECT_TRUE(cpu->SetChildBlock(child.AsConst()).IsOk());
        Quarry::MutableContainerT<Quarry::IBlock> top = design.hostBlock(design.top);
        for (const char* name : {"N3", "A", "B", "P1", "P2"}) {
            EXPECT_TRUE(top->AddNet(net, name, Quarry::eNetSignal).IsOk());
            net->GetIndex(index[std::string("TOP.") + name]);
        }
        // Only N3, A and B get bare keys. The bare keys "P1" and "P2" keep naming CHILD's ports,
        // so direction("P1") casts a port, while TOP's nets of those names are reached only as
        // "TOP.P1" and "TOP.P2".
        for (const char* name : {"N3", "A", "B"})
            index[name] = index.at(std::string("TOP.") + name);
        for (const char* name : {"U1", "U2"}) {
            EXPECT_TRUE(top->AddComp(instance, symbol.AsConst(), name).IsOk());
            instance->GetIndex(index[name]);
        }
        Quarry::MutableContainerT<Quarry::IBlock> sub;
        Quarry::MutableContainerT<Quarry::IComp> module;
        EXPECT_TRUE(snapshot->AddBlock(sub, "SUB", false).IsOk());
        EXPECT_TRUE(sub->AddComp(instance, symbol.AsConst(), "U3").IsOk());
        instance->GetIndex(index["U3"]);
        // MOD is both hierarchical and physical, with SUB as its child block. U3 inside SUB
        // therefore has an occurrence under the path through M1, which the path-property test
        // writes to.
        EXPECT_TRUE(
            snapshot->AddCompDefinition(module, "lib", "MOD", {Quarry::eCompHierarchical, Quarry::eCompPhysical})
                .IsOk());
        EXPECT_TRUE(module->SetChildBlock(sub.AsConst()).IsOk());
        EXPECT_TRUE(top->AddComp(instance, module.AsConst(), "M1").IsOk());
        instance->GetIndex(index["M1"]);
        Quarry::MutableContainerT<Quarry::IBlock> drawn;
        EXPECT_TRUE(snapshot->AddBlock(drawn, "DRAWN", true).IsOk());
        // DRAWN is typed logical and drawn. The drawn-block test shows that on such a block, net
        // renames and net properties are refused, while instance properties and the forward state
        // are taken.
        EXPECT_TRUE(drawn->SetType({Quarry::eBlockLogical, Quarry::eBlockDrawn}).IsOk());
        EXPECT_TRUE(drawn->AddNet(net, "DN", Quarry::eNetSignal).IsOk());
        net->GetIndex(index["DN"]);
        EXPECT_TRUE(drawn->AddComp(instance, symbol.AsConst(), "UD").IsOk());
        instance->GetIndex(index["UD"]);
        EXPECT_TRUE(top->AddComp(instance, cpu.AsConst(), "X1").IsOk());
        instance->GetIndex(index["X1"]);
        // These three objects come from the shared fixture design, not from this constructor.
        index["N1"] = design.n1;
        index["N2"] = design.n2;
        index["IN"] = design.in;

        bind();
        // The host defines the properties the requests set, under their stored names.
        project = open(describe("NETLIST", "  <propertyDefinitions source=\"primary\">\n"
                                           "    <property name=\"X\"/><property name=\"~2~X\"/>\n"
                                           "    <property name=\"W\"/><property name=\"~2~V\"/>\n"
                                           "  </propertyDefinitions>\n"));
        EXPECT_TRUE(project && project->isOpen());
        // One request serves every known block. The drawn-block test expects the same pointer for
        // DRAWN, and the block test expects the project's own request for TOP.
        request = getUpdateRequest4Block("TOP");
        EXPECT_NE(request, nullptr);
        data = project->getData();
        // The view is made only after the project is open. Its counts therefore start at 0 in each
        // test and include only the requests that test makes.
        view = std::make_unique<CCountingView>(data);
    }
    // The view points into the project's data, so it goes before the base fixture tears the
    // project down. Tests that shut the host down themselves reset it first for the same reason.
    ~UpdateRequests() override { view.reset(); }

    // Names resolve in the order given, and the order of objects in a request follows it. Because
    // at() throws on an unknown name, a misspelt name fails the test instead of sending an empty
    // index.
    SkR::IndexVector indices(std::initializer_list<const char*> names) {
        SkR::IndexVector out;
        for (const char* name : names)
            out.push_back(index.at(name));
        return out;
    }
    // The source index is translated to the data layer's UID and then to the object while the busy
    // guard is held.
    const CNOLDsgnObj* object(const char* name) {
        const CNOLDataBusyGuard busy(data);
        return data->getObject(data->getObjectBySourceUID(index.at(name)));
    }
    // The object's value of the stored property name ("(none)" when it has none), on the block or on the path.
    std::string property(const char* name, const std::string& stored, const SkR::IndexPath* path = nullptr) {
        const CNOLDataBusyGuard busy(data);
        const CNOLObjectUID uid = data->getObjectBySourceUID(index.at(name));
        std::map<std::string, std::string> values;
        // With a path, the value is read from the occurrence under that path. Without one, it is
        // read from the block. This is how the path test shows a value set on M1's U3 is not on
        // SUB's U3.
        if (path)
            data->getAttrsOnPath(uid, stored, *path, values, false);
        else
            data->getAttrsOnBlock(uid, stored, values, false);
        // Only the exact stored name counts. "(none)" marks its absence, so a value stored under
        // another mangled name reads as "(none)" here.
        return values.count(stored) ? values.at(stored) : "(none)";
    }
    std::vector<std::string> pairsOf(const char* name) {
        // object() takes the busy guard again inside this one, so the guard is taken twice on one
        // thread.
        const CNOLDataBusyGuard busy(data);
        NOL::NOLDATALAYER::CNOLDsgnObjIters range;
        object(name)->getConnect(range, NOL::NOLDATALAYER::CNOLDsgnDiffPair::isType);
        std::vector<std::string> names;
        // Pairs in the deleted edit state are skipped. After the partner is removed with an empty
        // name, both nets therefore read as having no pair.
        for (auto it = range.first; it != range.last; ++it)
            if ((*it)->getStateEdit() != CNOLDsgnObj::EDIT_DELETED)
                names.push_back((*it)->getName());
        return names;
    }
    int direction(const char* name) {
        NOL::NOLDATALAYER::CNOLDsgnSlot::enumSlotType type{};
        // The reference dynamic_cast throws std::bad_cast for an object that is not a port. Only
        // CHILD's P1 and P2 are passed here.
        dynamic_cast<const NOL::NOLDATALAYER::CNOLDsgnPort&>(*object(name)).getTypeSlot(type);
        return type;
    }

    // TOP's nets are under both "TOP." keys and bare keys, except P1 and P2 as noted above. The
    // ports, instances and other blocks' objects are under bare keys only.
    std::map<std::string, Quarry::Index> index;
    CNOLProject* project = nullptr;
    SkR::IUpdateRequest* request = nullptr;
    CNOLData* data = nullptr;
    std::unique_ptr<CCountingView> view;
};

TEST_F(UpdateRequests, PropertiesOnTheBlockAreMangledAndRefreshedAsTheSlotSays) {
    // Slot 5: type 0, a refresh after each object.
    EXPECT_TRUE(request->setAttribute(indices({"N1", "N2", "N3"}), "X", "1"));
    for (const char* net : {"N1", "N2", "N3"})
        EXPECT_EQ(property(net, mangled("X", 0)), "1") << net;
    // One refresh for each of the three nets.
    EXPECT_EQ(view->refreshes, 3);
    // Slot 8: the type given, one refresh.
    EXPECT_TRUE(request->setTypedAttribute(indices({"N1", "N2", "N3"}), "X", 0, "2", 2));
    for (const char* net : {"N1", "N2", "N3"})
        EXPECT_EQ(property(net, mangled("X", 2)), "2") << net;
    // The running total is 3 from slot 5 plus the single refresh of slot 8, which gives 4.
    EXPECT_EQ(view->refreshes, 4);
    EXPECT_TRUE(view->lockedThroughout);

    // Slot 26 removes under the name as passed, slot 28 under the name mangled with the type.
    EXPECT_TRUE(request->removeAttribute(indices({"N1"}), "X"));
    EXPECT_EQ(property("N1", "X"), "(none)");
    // The type-2 value written by slot 8 survives, because slot 26 removed only the name "X".
    EXPECT_EQ(property("N1", mangled("X", 2)), "2");
    EXPECT_TRUE(request->removeTypedAttribute(indices({"N2"}), "X", 0, 2));
    EXPECT_EQ(property("N2", mangled("X", 2)), "(none)");
    // Only N2's type-2 name went. "X" still reads the "1" that slot 5 wrote.
    EXPECT_EQ(property("N2", "X"), "1");
    // pane() gives the lines reported to the host's output. Empty means none of these requests
    // reported anything.
    EXPECT_TRUE(pane().empty()) << testing::PrintToString(pane());
}

TEST_F(UpdateRequests, PropertiesOnAPathGoToTheOccurrence) {
    // A path of M1 alone reaches U3 inside MOD's child block SUB.
    SkR::IndexPath path;
    path.Add(index.at("M1"));
    EXPECT_TRUE(request->setTypedAttributeOnPath(indices({"U3"}), path, "V", 0, "7", 2)); // slot 7
    EXPECT_TRUE(request->setAttributeOnPath(indices({"U3"}), path, "W", 0, "8"));         // slot 9
    EXPECT_EQ(property("U3", mangled("V", 2), &path), "7");
    EXPECT_EQ(property("U3", mangled("W", 0), &path), "8");
    EXPECT_EQ(property("U3", mangled("W", 0)), "(none)") << "not on the block";
    // Each of the two requests covers one object and refreshes once.
    EXPECT_EQ(view->refreshes, 2);

    // The name is passed already mangled, because slot 29 removes under the name exactly as given.
    EXPECT_TRUE(request->removeAttributeOnPath(indices({"U3"}), path, mangled("W", 0), 0)); // slot 29: as passed
    EXPECT_TRUE(request->removeTypedAttributeOnPath(indices({"U3"}), path, "V", 0, 2));     // slot 30: mangled
    EXPECT_EQ(property("U3", mangled("W", 0), &path), "(none)");
    EXPECT_EQ(property("U3", mangled("V", 2), &path), "(none)");
    EXPECT_TRUE(pane().empty()) << testing::PrintToString(pane());
}

TEST_F(UpdateRequests, RenamesAndLabelInversion) {
    EXPECT_TRUE(request->renameObjects(indices({"N1"}), "N9"));
    EXPECT_EQ(object("N1")->getName(), "N9");
    EXPECT_TRUE(pane().empty()) << testing::PrintToString(pane());
    // The refused rename leaves N2 unchanged and reports one line naming the clashing name.
    EXPECT_FALSE(request->renameObjects39(indices({"N2"}), "N9")) << "the name is in use";
    EXPECT_EQ(object("N2")->getName(), "N2");
    const std::vector<std::string> lines = pane();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("N9"), std::string::npos) << lines[0];

    // Inversion prefixes the name with "~", and inverting back removes the prefix.
    EXPECT_TRUE(request->setLabelInversion(indices({"N2", "N3"}), true));
    EXPECT_EQ(object("N2")->getName(), "~N2");
    EXPECT_EQ(object("N3")->getName(), "~N3");
    EXPECT_TRUE(request->setLabelInversion(indices({"N2", "N3"}), false));
    EXPECT_EQ(object("N2")->getName(), "N2");
    EXPECT_EQ(object("N3")->getName(), "N3");
    // One refresh for N1's rename, none for the refused rename, and two objects for each
    // inversion: 1 + 0 + 2 + 2 = 5.
    EXPECT_EQ(view->refreshes, 5) << "after each object";
    EXPECT_TRUE(view->lockedThroughout) << "renames hold the lock too";
}

TEST_F(UpdateRequests, DifferentialPairPartner) {
    // An empty partner name asks for removal. With no pair yet, the answer is false.
    EXPECT_FALSE(request->setDiffPairPartner(index.at("A"), "")) << "no pair to remove";
    EXPECT_TRUE(pairsOf("A").empty());
    EXPECT_TRUE(request->setDiffPairPartner(index.at("A"), "b"));
    // The partner "b" found net B. The pair's name keeps the spelling that was passed, and both
    // nets connect to the same pair.
    EXPECT_EQ(pairsOf("A"), std::vector<std::string>{"A,b"});
    EXPECT_EQ(pairsOf("B"), std::vector<std::string>{"A,b"});
    EXPECT_TRUE(request->setDiffPairPartner(index.at("A"), ""));
    EXPECT_TRUE(pairsOf("A").empty());
    EXPECT_TRUE(pairsOf("B").empty());

    // Like the other refusals in this test, this one leaves the pane empty, unlike the refused
    // rename.
    EXPECT_FALSE(request->setDiffPairPartner(index.at("IN"), "P1")) << "a port";
    EXPECT_FALSE(request->setDiffPairPartner(index.at("A"), "MISSING"));
    EXPECT_TRUE(pairsOf("A").empty());
    EXPECT_TRUE(pane().empty()) << testing::PrintToString(pane());
}

TEST_F(UpdateRequests, PortDirectionsAndForwardState) {
    // 14 is a direction value the request does not accept, and it is refused whole: P2 is not
    // changed either.
    const int outside = 14, output = NOL::NOLDATALAYER::CNOLDsgnSlot::SLOT_OUTPUT;
    EXPECT_FALSE(request->setPortDirection(indices({"P1", "P2"}), &outside));
    EXPECT_FALSE(request->setPortDirection(indices({"P1"}), nullptr));
    EXPECT_EQ(direction("P1"), NOL::NOLDATALAYER::CNOLDsgnSlot::SLOT_INPUT);
    // Refused directions change nothing, so no refresh happens.
    EXPECT_EQ(view->refreshes, 0);
    EXPECT_TRUE(request->setPortDirection(indices({"P1", "P2"}), &output));
    EXPECT_EQ(direction("P1"), output);
    EXPECT_EQ(direction("P2"), output);
    // An empty list of objects is accepted.
    EXPECT_TRUE(request->setPortDirection({}, &output));

    EXPECT_TRUE(request->setForwardToPCB(indices({"U1", "U2"}), Quarry::eForwardNo));
    for (const char* name : {"U1", "U2"}) {
        int flag = -1;
        // The forward-state flag starts at -1 so that a getter that sets nothing cannot pass.
        dynamic_cast<const NOL::NOLDATALAYER::CNOLDsgnSymbol&>(*object(name)).getFwdByPCB(flag);
        EXPECT_EQ(flag, Quarry::eForwardNo) << name;
    }
    // The controller tells how the block's pins followed; nothing failed.
    for (const std::string& line : pane())
        EXPECT_NE(line.rfind("Error: ", 0), 0u) << line;
}

TEST_F(UpdateRequests, FixedAnswers) {
    const SkR::IndexVector some = indices({"N1"});
    // These requests answer true without changing anything.
    for (bool answer : {request->request12(some, "a", "b"), request->request15(some, "a", "b"),
                        request->request45(some, "a"), request->request52(some, "a")})
        EXPECT_TRUE(answer);
    for (bool answer :
         {request->request02(some, {}, "a", "b", 0), request->request53(some, "a"), request->request63(some, 1)})
        EXPECT_FALSE(answer);
    EXPECT_EQ(request->request60(), nullptr);
    EXPECT_EQ(request->request64(), nullptr);
    EXPECT_EQ(request->getInterfaceName(), "");
    // Not one of the fixed answers touched the data, so nothing refreshed.
    EXPECT_EQ(view->refreshes, 0);
}

TEST_F(UpdateRequests, UnknownIndexIsRefusedAndTheOthersChange) {
    SkR::IndexVector three = indices({"N1", "N2"});
    // An index that is not in the design is placed between the two nets. This shows that the
    // objects after it are still written.
    three.insert(three.begin() + 1, Quarry::Index(0x7FFF, 0x7FFF));
    EXPECT_FALSE(request->setAttribute(three, "X", "1"));
    EXPECT_EQ(property("N1", mangled("X", 0)), "1");
    EXPECT_EQ(property("N2", mangled("X", 0)), "1");
    const std::vector<std::string> lines = pane();
    ASSERT_EQ(lines.size(), 1u);
    // The unknown index gives exactly one warning line, starting with the code shown.
    EXPECT_EQ(lines[0].rfind("Warning: (202) ", 0), 0u) << lines[0];
}

// A request over several objects is one operation: a write refused for the second object takes back the first
// one's, and the answer is false with the refusal reported.
TEST_F(UpdateRequests, ARefusedWriteForOneObjectLeavesEveryObjectAsItWas) {
    {
        // The injected faults last only to the end of this block, so the second try below runs
        // without them.
        const Quarry::ScopedFaults faults;
        Quarry::Faults::FailAfter("INet::SetAttributes", 1);
        EXPECT_FALSE(request->setAttribute(indices({"N1", "N2"}), "X", "1"));
        // The fault fired once. That was on the second net, as the comment above the test says.
        EXPECT_EQ(Quarry::Faults::GetHits("INet::SetAttributes"), 1);
    }
    // N1's write was taken back along with the refused one.
    EXPECT_EQ(property("N1", mangled("X", 0)), "(none)");
    EXPECT_EQ(property("N2", mangled("X", 0)), "(none)");
    EXPECT_FALSE(pane().empty());
    // The same request succeeds once the fault is gone, so the failure left nothing behind in the
    // request.
    EXPECT_TRUE(request->setAttribute(indices({"N1", "N2"}), "X", "1"));
    EXPECT_EQ(property("N1", mangled("X", 0)), "1");
    EXPECT_EQ(property("N2", mangled("X", 0)), "1");
}

TEST_F(UpdateRequests, RequestWaitsForTheDataBusyLock) {
    std::promise<void> taken, letGo;
    // This thread takes the busy lock and keeps it until letGo is set.
    std::future<void> holder = std::async(std::launch::async, [&] {
        const std::lock_guard<NOL::NOLTHREAD::CNOLBusyLock> busy(data->getDataBusy());
        taken.set_value();
        letGo.get_future().wait();
    });
    // The request thread starts only after the lock is surely held by the other thread.
    taken.get_future().wait();
    std::future<bool> answer = std::async(std::launch::async, [&] {
        return request->setAttribute(indices({"N1", "N2"}), "X", "1");
    });
    // A 50 ms timeout shows the request is blocked on the lock rather than finished.
    EXPECT_EQ(answer.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    EXPECT_EQ(view->refreshes, 0) << "nothing ran while the other thread held the lock";
    letGo.set_value();
    // The holder thread has let go of the lock before the answer is awaited.
    holder.get();
    EXPECT_TRUE(answer.get());
    // Two nets give two refreshes, both taken while the request held the lock.
    EXPECT_EQ(view->refreshes, 2);
    EXPECT_TRUE(view->lockedThroughout);
}

TEST_F(UpdateRequests, BlockRequestNeedsAnOpenProjectAndAKnownBlock) {
    EXPECT_EQ(getUpdateRequest4Block("TOP"), project->getUpdateRequest());
    EXPECT_EQ(getUpdateRequest4Block("NOSUCH"), nullptr);
    // The view goes before the shutdown closes the project whose data it points to.
    view.reset();
    EXPECT_TRUE(host().fireShutdown().empty());
    // After shutdown there is no open project, so no request is handed out.
    EXPECT_EQ(getUpdateRequest4Block("TOP"), nullptr);
}

TEST_F(UpdateRequests, DrawnBlockTakesOnlyInstancePropertiesAndTheForwardState) {
    // DRAWN is a known block and gets the same request as TOP.
    ASSERT_EQ(getUpdateRequest4Block("DRAWN"), request);
    EXPECT_FALSE(request->renameObjects(indices({"DN"}), "DX"));
    EXPECT_EQ(object("DN")->getName(), "DN");
    EXPECT_FALSE(request->setAttribute(indices({"DN"}), "X", "1"));
    EXPECT_EQ(property("DN", "X"), "(none)");
    // Both refusals, the rename and the net property, left a line. The accepted calls below add
    // none.
    EXPECT_EQ(pane().size(), 2u) << "each refusal reported";
    EXPECT_TRUE(request->setAttribute(indices({"UD"}), "X", "1"));
    EXPECT_EQ(property("UD", "X"), "1");
    EXPECT_TRUE(request->setForwardToPCB(indices({"UD"}), Quarry::eForwardNo));
    EXPECT_EQ(pane().size(), 2u);
}

TEST_F(UpdateRequests, ClosedProjectTakesItsRequestOutOfTheDelegate) {
    // The request is made the delegate's active handler first. This lets the shutdown be seen to
    // take it out.
    EXPECT_TRUE(engine->setActiveUpdateRequest(request));
    view.reset();
    EXPECT_TRUE(host().fireShutdown().empty());
    EXPECT_EQ(SkR::QUARRYUpdateRequestDelegate::instance().getActiveHandler(), nullptr);
}

} // namespace

} // namespace NOL::TEST::UpdateRequestTest
