// The connectivity matrix over the loaded fixture: the first build of TOP (heads, trees, names), orientation, the
// empty head, and refreshes driven by the host's session, each compared with a view built afresh over the same store.

#include "datastore/NOLData.h"
#include "model/NOLDsgnDiffPair.h"
#include "model/NOLDsgnNet.h"
#include "model/NOLDsgnObj.h"
#include "model/NOLDsgnSymbol.h"
#include "tests/support/HeldReports.h"
#include "tests/support/HostEvents.h"
#include "tests/support/InstanceFixture.h"
#include "tests/support/LoadFixture.h"
#include "tests/support/MemorySettings.h"
#include "views/NOLCellSortType.h"
#include "views/NOLGView.h"
#include "views/NOLGViewCell.h"
#include "views/NOLGViewSettings.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace NOL::TEST::GViewTest {

using namespace NOL::NOLDATALAYER;
using NOL::NOLVIEWS::CNOLGView;
using NOL::NOLVIEWS::CNOLGViewCell;
using NOL::NOLVIEWS::CNOLViewObserver;
using NOL::TEST::HostEvents;
using NOL::TEST::LoadFixture;
using NOL::TEST::MemorySettings;

namespace {

std::string displayName(const CNOLGViewCell* head) {
    std::string name;
    head->getName(name);
    for (char& c : name)
        if (c == '\n')
            c = '|';
    return name;
}

void dumpTree(std::ostream& out, const CNOLGViewCell* head, int depth) {
    out << std::string(2 * depth, ' ') << head->getPureName() << " [" << displayName(head) << "]\n";
    for (unsigned i = 0; i < head->getNumChilds(); ++i) {
        const CNOLGViewCell* child = head->getChild(i);
        EXPECT_EQ(child->getParent(), head);
        dumpTree(out, child, depth + 1);
    }
}

// Both axes as indented trees in display order: pure name, then display name.
std::string dump(const CNOLGView& view) {
    std::ostringstream out;
    out << "columns\n";
    for (unsigned i = 0; i < view.getNumCol(); ++i)
        dumpTree(out, view.getHeadColAt(i), 1);
    out << "rows\n";
    for (unsigned i = 0; i < view.getNumRow(); ++i)
        dumpTree(out, view.getHeadRowAt(i), 1);
    return out.str();
}

// Every head by its tree path with its display name, one line each, sorted: the heads, parents and names of a view,
// whatever order its axes were last sorted in.
void paths(std::vector<std::string>& out, const CNOLGViewCell* head, const std::string& path) {
    const std::string here = path + "/" + head->getPureName();
    out.push_back(here + " [" + displayName(head) + "]");
    for (unsigned i = 0; i < head->getNumChilds(); ++i)
        paths(out, head->getChild(i), here);
}

std::vector<std::string> paths(const CNOLGView& view) {
    std::vector<std::string> out;
    for (unsigned i = 0; i < view.getNumCol(); ++i)
        paths(out, view.getHeadColAt(i), "col");
    for (unsigned i = 0; i < view.getNumRow(); ++i)
        paths(out, view.getHeadRowAt(i), "row");
    std::sort(out.begin(), out.end());
    return out;
}

class GView : public testing::Test {
protected:
    GView() {
        settings.values["Sketchor/SETTINGS/NOL_SYMBOL_FORMAT"] = {"$(Name) $(Symbol)"};
        f.data.onApplySettings();
        top = f.openTop();
    }

    std::unique_ptr<CNOLGView> build() {
        auto view =
            std::make_unique<CNOLGView>(&f.data, &settings, top->getUID(), Quarry::ListT<Quarry::Index>(), false);
        EXPECT_TRUE(view->createView());
        return view;
    }

    NOL::TEST::ProjectFlow flow{"SK"};
    LoadFixture f;
    CNOLDsgnObj* top = nullptr;
    MemorySettings settings;
};

// Every list of the axes, the top ones and every head's children, in the order a sort by order gives. The refresh
// sorts only the lists it changed; as a stable sort leaves a sorted list as it is, the refreshed view is the one a
// sort of every list would give exactly when every list is sorted.
void expectSortedByOrder(const CNOLGView& view) {
    const NOL::NOLVIEWS::CCellSortByOrder byOrder;
    const auto unsortedAt = [&](const std::vector<const CNOLGViewCell*>& list) {
        for (std::size_t i = 1; i < list.size(); ++i)
            if (byOrder.compare(list[i], list[i - 1]))
                return displayName(list[i]);
        return std::string();
    };
    std::vector<std::vector<const CNOLGViewCell*>> lists(2);
    for (unsigned i = 0; i < view.getNumCol(); ++i)
        lists[0].push_back(view.getHeadColAt(i));
    for (unsigned i = 0; i < view.getNumRow(); ++i)
        lists[1].push_back(view.getHeadRowAt(i));
    for (std::size_t next = 0; next < lists.size(); ++next) {
        EXPECT_EQ(unsortedAt(lists[next]), "") << "out of order in list " << next << "\n" << dump(view);
        for (const CNOLGViewCell* head : std::vector<const CNOLGViewCell*>(lists[next])) {
            std::vector<const CNOLGViewCell*> children;
            for (unsigned i = 0; i < head->getNumChilds(); ++i)
                children.push_back(head->getChild(i));
            lists.push_back(children);
        }
    }
}

// A view built afresh over the same store shows the same heads under the same parents with the same names; the
// refreshed axes are in the order the refresh sorts them: ports, then pins, then the rest, each by display order.
void expectSameAsFresh(const CNOLGView& view, std::unique_ptr<CNOLGView> fresh) {
    expectSortedByOrder(view);
    const std::vector<std::string> refreshed = paths(view);
    const std::vector<std::string> built = paths(*fresh);
    std::vector<std::string> onlyRefreshed;
    std::vector<std::string> onlyBuilt;
    std::set_difference(refreshed.begin(), refreshed.end(), built.begin(), built.end(),
                        std::back_inserter(onlyRefreshed));
    std::set_difference(built.begin(), built.end(), refreshed.begin(), refreshed.end(), std::back_inserter(onlyBuilt));
    EXPECT_EQ(onlyRefreshed, std::vector<std::string>());
    EXPECT_EQ(onlyBuilt, std::vector<std::string>());
    EXPECT_EQ(refreshed.size(), built.size());
    EXPECT_EQ(view.getNumCol(), fresh->getNumCol());
    EXPECT_EQ(view.getNumRow(), fresh->getNumRow());
    EXPECT_EQ(view.getItems().size(), fresh->getItems().size());
}

const char* const topDump = R"(columns
  TOP [TOP]
    G1 [G1]
      CLK [CLK / TOP]
        CLK_P [CLK_P / TOP]
        CLK_N [CLK_N / TOP]
      G2 [G2]
    GI [GI]
      U1 [U1|R]
        A [A]
        B [B]
      X1 [X1|CPU]
        CHILD [CHILD]
          U9 [U9|R]
            A [A]
            B [B]
          M1 [M1|MID]
            LEAF [LEAF]
              U7 [U7|RL]
                A [A]
            M [M]
        CLK [CLK]
    X2 [X2|CPU]
      CHILD [CHILD]
        U9 [U9|R]
          A [A]
          B [B]
        M1 [M1|MID]
          LEAF [LEAF]
            U7 [U7|RL]
              A [A]
          M [M]
      CLK [CLK]
    FU1 [FU1|F]
      X [X]
    PW1 [PW1|PWR]
      V [V]
    FB1 [FB1|FB]
      FBBLK [FBBLK]
      Y [Y]
    FB2 [FB2|FB]
      FBBLK [FBBLK]
      Y [Y]
    IN [IN]
rows
  A;B [A;B / TOP]
    B [B / TOP]
    A [A / TOP]
  DATA[1:0] [DATA[1:0] / TOP]
    DATA[1] [DATA[1] / TOP]
    DATA[0] [DATA[0] / TOP]
    DATA[0:0] [DATA[0:0] / TOP]
      DATA[0] [DATA[0] / TOP]
  BN;BP [BN;BP / TOP]
    BP [BP / TOP]
      DP_P [DP_P / TOP]
    BN [BN / TOP]
      DP_N [DP_N / TOP]
  CN [CN / CHILD]
  FN [FN / FBBLK]
  N1 [N1]
)";

// Instances in columns (the default): the block's tree of groups, instances, pins and ports; signal rows with
// members under their pair, bus or sub-bus; the global net only through its collection; a pair of nets that sit in
// buses shows through the buses' pair.
TEST_F(GView, FirstBuildOfTopBuildsTheHeadTrees) {
    const std::unique_ptr<CNOLGView> view = build();
    EXPECT_EQ(view->getCurrView(), CNOLGView::INSTANCES_IN_COLUMNS);
    EXPECT_EQ(dump(*view), topDump);
    EXPECT_EQ(view->getHeadColAt(view->getNumCol()), nullptr);
    EXPECT_EQ(view->getHeadByUID(f.loaded("N1")->getUID()), nullptr);
    const CNOLGViewCell* x1 = view->getHeadByUID(f.loaded("X1")->getUID());
    ASSERT_NE(x1, nullptr);
    EXPECT_EQ(view->getHeadId(x1->getID()), x1);
    EXPECT_FALSE(view->getHeadByUIDPath({}, {}));

    // The two heads of CHILD: the second is a copy with its own subtree, and the path names the instance above.
    const CNOLGViewCell* child = x1->getChild(0);
    std::vector<CNOLObjectUID> path;
    view->getUIDsPathForComponent(child->getChild(0), path);
    EXPECT_EQ(path, std::vector<CNOLObjectUID>{f.loaded("X1")->getUID()});
    view->getUIDsPathForComponent(x1, path);
    EXPECT_TRUE(path.empty());
}

TEST_F(GView, HeadNamesFollowTheOrientationAndTheLabelFormat) {
    const std::unique_ptr<CNOLGView> view = build();
    const std::string before = dump(*view);
    struct Case {
        const char* object;
        const char* instancesInColumns;
        const char* signalsInColumns;
    };
    const Case cases[] = {
        {"CLK_P", "CLK_P / TOP", "CLK_P|TOP"},
        {"DATA[1:0]", "DATA[1:0] / TOP", "DATA[1:0]|TOP"},
        {"U1", "U1|R", "U1 / R"},
        {"X1", "X1|CPU", "X1 / CPU"},
        {"U1.A", "A", "A"},
        {"IN", "IN", "IN"},
        {"G1", "G1", "G1"},
        {"TOP", "TOP", "TOP"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(displayName(view->getHeadByUID(f.loaded(c.object)->getUID())), c.instancesInColumns) << c.object;
    view->setViewSignals();
    EXPECT_EQ(view->getCurrView(), CNOLGView::SIGNALS_IN_COLUMNS);
    for (const Case& c : cases)
        EXPECT_EQ(displayName(view->getHeadByUID(f.loaded(c.object)->getUID())), c.signalsInColumns) << c.object;
    EXPECT_EQ(view->getHeadColAt(0)->getPureName(), "A;B");
    view->setViewInstances();
    EXPECT_EQ(dump(*view), before);
}

TEST_F(GView, APathDependentLabelNamesEachHeadOfAnInstanceByItsPath) {
    settings.values["Sketchor/SETTINGS/NOL_SYMBOL_FORMAT"] = {"$(Ref Designator) $(Name)"};
    const std::unique_ptr<CNOLGView> view = build();
    std::string names;
    CNOLGView::HeadMapIters heads;
    const CNOLGViewCell* first = view->getHeadByUID(f.loaded("U9")->getUID());
    ASSERT_NE(first, nullptr);
    // Both heads of U9 carry its label; without designators on the paths the labels agree.
    int count = 0;
    for (const auto& [id, item] : view->getItems())
        if (item->getDsgnObjUID() == f.loaded("U9")->getUID()) {
            ++count;
            EXPECT_EQ(displayName(static_cast<const CNOLGViewCell*>(item)), displayName(first));
        }
    EXPECT_EQ(count, 2);
}

// The placeholder head: one at a time, placed under its parent with the order of its neighbour, and removed
// whatever head type it was given, so that a later one can be made.
TEST_F(GView, TheEmptyHeadComesAndGoesWhateverItsType) {
    const std::unique_ptr<CNOLGView> view = build();
    const CNOLGViewCell* u1 = view->getHeadByUID(f.loaded("U1")->getUID());
    const CNOLGViewCell* pin = u1->getChild(0);
    ASSERT_TRUE(view->createEmptyHead("NEW", pin->getID(), u1->getID(), CNOLGView::HEAD_INSTANCE));
    EXPECT_FALSE(view->createEmptyHead("AGAIN", 0, 0, CNOLGView::HEAD_SIGNAL));
    const CNOLGViewCell* empty = view->getHeadId(view->getEmptyHead());
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getParent(), u1);
    EXPECT_EQ(empty->getOrder(), pin->getOrder());
    EXPECT_EQ(u1->getNumChilds(), 3u);
    view->endEmptyHead();
    EXPECT_EQ(view->getEmptyHead(), 0);
    EXPECT_EQ(u1->getNumChilds(), 2u);

    for (const auto type : {CNOLGView::HEAD_NONE, CNOLGView::HEAD_SIGNAL}) {
        const std::size_t items = view->getItems().size();
        ASSERT_TRUE(view->createEmptyHead("NEW", 0, 0, type));
        const int id = view->getEmptyHead();
        view->endEmptyHead();
        EXPECT_EQ(view->getEmptyHead(), 0);
        EXPECT_EQ(view->getHeadId(id), nullptr);
        EXPECT_EQ(view->getItems().size(), items);
    }
    EXPECT_EQ(dump(*view), topDump);
}

TEST_F(GView, ReadOnlyActivityPlaceAndACopy) {
    const std::unique_ptr<CNOLGView> view = build();
    view->setReadOnly(true);
    EXPECT_TRUE(view->getHeadByUID(f.loaded("U1")->getUID())->isReadOnly());
    EXPECT_FALSE(view->getHeadByUID(top->getUID())->isReadOnly());
    view->setReadOnly(false);
    EXPECT_FALSE(view->getHeadByUID(f.loaded("U1")->getUID())->isReadOnly());

    const CNOLGView copy(*view);
    EXPECT_EQ(dump(copy), topDump);
    const std::uint8_t symbol = CNOLDsgnSymbol::isType.getId();
    const std::uint8_t net = CNOLDsgnNet::isType.getId();
    EXPECT_NE(view->getSortCellType(symbol, net), nullptr);
    EXPECT_EQ(copy.getSortCellType(symbol, net), nullptr);
}

// A group that leaves its block turns from an instance head into a signal head: the refresh that sees the change
// only takes the old heads away; the next change of the group brings its signal head.
TEST_F(GView, AHeadTypeChangeDropsTheOldHeadsFirst) {
    const std::unique_ptr<CNOLGView> view = build();
    CNOLDsgnObj* g2 = f.loaded("G2");
    ASSERT_NE(view->getHeadByUID(g2->getUID()), nullptr);
    const CNOLDataBusyGuard busy(&f.data);
    g2->setParent(nullptr);
    f.data.Refresh(false);
    EXPECT_EQ(view->getHeadByUID(g2->getUID()), nullptr);
    EXPECT_EQ(dump(*view).find("G2"), std::string::npos);

    g2->setName("G3");
    f.data.Refresh(false);
    const CNOLGViewCell* head = view->getHeadByUID(g2->getUID());
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->getParent(), nullptr);
    EXPECT_EQ(view->getHeadRowAt(view->getNumRow() - 1), head);
}

// Applied settings name every head again by the label format the settings hold now.
TEST_F(GView, AppliedSettingsRenameTheHeads) {
    const std::unique_ptr<CNOLGView> view = build();
    settings.values["Sketchor/SETTINGS/NOL_SYMBOL_FORMAT"] = {"$(Symbol)"};
    view->getSettings().load();
    view->onApplySettings();
    EXPECT_EQ(displayName(view->getHeadByUID(f.loaded("X1")->getUID())), "CPU");
    EXPECT_EQ(displayName(view->getHeadByUID(f.loaded("CLK_P")->getUID())), "CLK_P / TOP");
}

// Changes a silent refresh settled never reach the view: the provider counts such refreshes, and the view's next
// refresh then sweeps every head instead of those of the changed objects only.
TEST_F(GView, ARefreshAfterASilentOneStillMatchesAFreshBuild) {
    const std::unique_ptr<CNOLGView> view = build();
    const CNOLDataBusyGuard busy(&f.data);
    const std::uint64_t silent = f.data.getSilentRefreshCount();
    f.loaded("CN")->setName("CN7");
    f.data.Refresh(true);
    EXPECT_EQ(f.data.getSilentRefreshCount(), silent + 1);
    f.data.Refresh(true);
    EXPECT_EQ(f.data.getSilentRefreshCount(), silent + 2) << "the rename is kept for the next loud refresh";
    f.data.Refresh(false);
    EXPECT_EQ(f.data.getSilentRefreshCount(), silent + 2);
    EXPECT_EQ(displayName(view->getHeadByUID(f.loaded("CN")->getUID())), "CN7 / CHILD");
    expectSameAsFresh(*view, build());
}

// A renamed instance moves nothing, so the refresh looks only at the changed heads; one that leaves its block takes
// its definition's contents along, and the refresh must find them all.
TEST_F(GView, InstancesThatMoveTakeTheirDefinitionsContentsAlong) {
    const std::unique_ptr<CNOLGView> view = build();
    const CNOLDataBusyGuard busy(&f.data);
    view->Refresh();
    f.loaded("FB1")->setName("FB1R");
    f.data.Refresh(false);
    expectSameAsFresh(*view, build());
    ASSERT_NE(view->getHeadByUID(f.loaded("FN")->getUID()), nullptr);

    // Both occurrences of FBBLK leave TOP.
    for (const char* name : {"FB1", "FB2"}) {
        CNOLDsgnObj* fub = f.loaded(name);
        top->disconnectObj(fub);
        fub->setParent(nullptr);
    }
    f.data.Refresh(false);
    EXPECT_EQ(view->getHeadByUID(f.loaded("FN")->getUID()), nullptr);
    EXPECT_EQ(build()->getHeadByUID(f.loaded("FN")->getUID()), nullptr);
}

class RecordingObserver : public CNOLViewObserver {
public:
    void onViewRefreshed(CNOLGView*) override { ++calls; }
    std::atomic<int> calls{0};
};

class GViewRefresh : public GView {
protected:
    // The first refresh of a view sorts every list once; the one here leaves each scenario's refresh sorting only
    // the lists it changed.
    GViewRefresh() : view(build()), host(f) {
        const CNOLDataBusyGuard busy(&f.data);
        view->Refresh();
        view->assignObserver(&observer);
    }

    void expectFresh() { expectSameAsFresh(*view, build()); }

    // The host gives the bus these nets, queued as one batch.
    void replaceBusNets(const char* busName, std::initializer_list<const char*> netNames) {
        const CNOLDataBusyGuard busy(&f.data);
        Quarry::IUIDManager records;
        ASSERT_TRUE(host.snapshot()->GetUIDManager(records));
        Quarry::ListT<Quarry::ContainerT<const Quarry::INet>> nets;
        for (const char* name : netNames) {
            Quarry::ContainerT<const Quarry::INet> net;
            ASSERT_TRUE(records.GetNet(net, f.idx.at(name)));
            nets.Add(net);
        }
        Quarry::ContainerT<const Quarry::IBus> bus;
        ASSERT_TRUE(records.GetBus(bus, f.idx.at(busName)));
        Quarry::MutableContainerT<Quarry::IBus> locked;
        ASSERT_TRUE(Quarry::LockerT<Quarry::IBus>::Lock(bus, locked));
        ASSERT_TRUE(locked->ReplaceNets(nets));
        ASSERT_TRUE(host.queued());
    }

    std::unique_ptr<CNOLGView> view;
    RecordingObserver observer;
    HostEvents host;
};

TEST_F(GViewRefresh, ARenamedNetKeepsItsPlaceAndTheObserverIsToldOnce) {
    {
        // One batch, one refresh.
        const CNOLDataBusyGuard busy(&f.data);
        host.net("CN")->SetLabel("CN2");
        ASSERT_TRUE(host.queued());
    }
    ASSERT_TRUE(host.sync());
    const CNOLDataBusyGuard busy(&f.data);
    EXPECT_EQ(displayName(view->getHeadByUID(f.loaded("CN")->getUID())), "CN2 / CHILD");
    EXPECT_EQ(observer.calls.load(), 1);
    expectFresh();
}

TEST_F(GViewRefresh, ANewComponentGetsItsPinHeadsSortedByName) {
    {
        Quarry::MutableContainerT<Quarry::IComp> definition;
        ASSERT_TRUE(host.snapshot()->AddCompDefinition(definition, "lib", "Z", Quarry::eCompSymbol));
        Quarry::MutableContainerT<Quarry::IPin> pin;
        ASSERT_TRUE(definition->AddPin(pin, "Q", Quarry::ePinOutput));
        ASSERT_TRUE(definition->AddPin(pin, "D", Quarry::ePinInput));
        Quarry::MutableContainerT<Quarry::IComp> placed;
        ASSERT_TRUE(host.block("TOP")->AddComp(placed, *definition, "U5"));
    }
    ASSERT_TRUE(host.sync());
    const CNOLDataBusyGuard busy(&f.data);
    std::ostringstream out;
    for (unsigned i = 0; i < view->getNumCol(); ++i)
        dumpTree(out, view->getHeadColAt(i), 0);
    EXPECT_NE(out.str().find("  U5 [U5|Z]\n    D [D]\n    Q [Q]\n"), std::string::npos) << out.str();
    expectFresh();
}

TEST_F(GViewRefresh, ADeletedComponentGoesWithItsPins) {
    ASSERT_TRUE(host.block("TOP")->RemoveComp(f.idx.at("X2")));
    ASSERT_TRUE(host.sync());
    const CNOLDataBusyGuard busy(&f.data);
    EXPECT_EQ(dump(*view).find("X2"), std::string::npos) << dump(*view);
    expectFresh();
}

TEST_F(GViewRefresh, ANewInstanceOfAnUnchangedBlockShowsTheBlocksContents) {
    {
        const auto cpu = host.comp("CPU");
        Quarry::MutableContainerT<Quarry::IComp> placed;
        ASSERT_TRUE(host.block("TOP")->AddComp(placed, *cpu, "X3"));
    }
    ASSERT_TRUE(host.sync());
    const CNOLDataBusyGuard busy(&f.data);
    EXPECT_NE(dump(*view).find("    X3 [X3|CPU]\n      CLK [CLK]\n      CHILD [CHILD]\n        U9 [U9|R]\n"),
              std::string::npos)
        << dump(*view);
    expectFresh();
}

// DATA[1] joins the sub-bus as well: a copy of its head goes under the sub-bus, before DATA[0], made after it.
TEST_F(GViewRefresh, ANetJoiningASecondBusGetsACopyInItsPlaceByOrder) {
    ASSERT_NO_FATAL_FAILURE(replaceBusNets("DATA[0:0]", {"DATA[0]", "DATA[1]"}));
    ASSERT_TRUE(host.sync());
    const CNOLDataBusyGuard busy(&f.data);
    EXPECT_NE(dump(*view).find("    DATA[0:0] [DATA[0:0] / TOP]\n      DATA[1] [DATA[1] / TOP]\n"
                               "      DATA[0] [DATA[0] / TOP]\n"),
              std::string::npos)
        << dump(*view);
    expectFresh();
}

// A net of pair A;B joins a bus and leaves it again. Inside a bus the pair shows through the bus, so its head goes
// (and with it B's, whose parent it was) and comes back, although the provider changes neither the pair nor B.
TEST_F(GViewRefresh, APairGoesAndComesBackWithItsNetsBus) {
    CNOLObjectUID pair;
    {
        const CNOLDataBusyGuard busy(&f.data);
        CNOLDsgnObjIters pairs;
        f.loaded("A")->getConnect(pairs, CNOLDsgnDiffPair::isType);
        ASSERT_NE(pairs.current, pairs.last);
        pair = (*pairs.current)->getUID();
        ASSERT_NE(view->getHeadByUID(pair), nullptr);
    }
    for (const bool joins : {true, false}) {
        if (joins)
            ASSERT_NO_FATAL_FAILURE(replaceBusNets("DATA[1:0]", {"DATA[1]", "DATA[0]", "A"}));
        else
            ASSERT_NO_FATAL_FAILURE(replaceBusNets("DATA[1:0]", {"DATA[1]", "DATA[0]"}));
        ASSERT_TRUE(host.sync());
        const CNOLDataBusyGuard busy(&f.data);
        EXPECT_EQ(view->getHeadByUID(pair) == nullptr, joins) << dump(*view);
        expectFresh();
    }
}

// DATA[0] leaves both its buses: of its two heads the one with the lower ID stays, at the top of its axis.
TEST_F(GViewRefresh, AnObjectWithoutParentsKeepsItsLowestIDHead) {
    std::vector<int> ids;
    {
        const CNOLDataBusyGuard busy(&f.data);
        for (const auto& [id, item] : view->getItems())
            if (item->getDsgnObjUID() == f.loaded("DATA[0]")->getUID())
                ids.push_back(id);
    }
    ASSERT_EQ(ids.size(), 2u);
    {
        // One batch: the notification thread waits until both changes are queued.
        const CNOLDataBusyGuard busy(&f.data);
        const auto snapshot = host.snapshot();
        Quarry::IUIDManager records;
        ASSERT_TRUE(snapshot->GetUIDManager(records));
        Quarry::ContainerT<const Quarry::INet> d1;
        ASSERT_TRUE(records.GetNet(d1, f.idx.at("DATA[1]")));
        for (const char* name : {"DATA[1:0]", "DATA[0:0]"}) {
            Quarry::ContainerT<const Quarry::IBus> bus;
            ASSERT_TRUE(records.GetBus(bus, f.idx.at(name)));
            Quarry::MutableContainerT<Quarry::IBus> locked;
            ASSERT_TRUE(Quarry::LockerT<Quarry::IBus>::Lock(bus, locked));
            Quarry::ListT<Quarry::ContainerT<const Quarry::INet>> nets;
            if (std::string(name) == "DATA[1:0]")
                nets.Add(d1);
            ASSERT_TRUE(locked->ReplaceNets(nets));
        }
        ASSERT_TRUE(host.queued());
    }
    ASSERT_TRUE(host.sync());
    const CNOLDataBusyGuard busy(&f.data);
    const CNOLGViewCell* kept = view->getHeadByUID(f.loaded("DATA[0]")->getUID());
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->getID(), ids.front());
    EXPECT_EQ(kept->getParent(), nullptr);
    EXPECT_EQ(view->getHeadId(ids.back()), nullptr);
    expectFresh();
}

// A net comes into TOP and goes again: only TOP is modified, so the refresh looks for gone heads among the changed
// objects only.
TEST_F(GViewRefresh, ANetAddedToTheTopBlockAndRemovedAgain) {
    Quarry::Index added;
    {
        Quarry::MutableContainerT<Quarry::INet> net;
        ASSERT_TRUE(host.block("TOP")->AddNet(net, "N9", {Quarry::eNetSignal, Quarry::eNetConnectivity}));
        ASSERT_TRUE(net->GetIndex(added));
    }
    ASSERT_TRUE(host.sync());
    {
        const CNOLDataBusyGuard busy(&f.data);
        EXPECT_NE(dump(*view).find("\n  N9 [N9 / TOP]\n"), std::string::npos) << dump(*view);
        expectFresh();
    }
    ASSERT_TRUE(host.block("TOP")->RemoveNet(added));
    ASSERT_TRUE(host.sync());
    const CNOLDataBusyGuard busy(&f.data);
    EXPECT_EQ(dump(*view).find("N9"), std::string::npos) << dump(*view);
    expectFresh();
}

// The members of group GI go one refresh after the other, a plain component and then an instance with contents;
// the group goes with its last member.
TEST_F(GViewRefresh, RemovedMembersOfAGroupLeaveTheModelAndTheView) {
    for (const char* name : {"U1", "X1"}) {
        const CNOLObjectUID uid = f.loaded(name)->getUID();
        ASSERT_TRUE(host.block("TOP")->RemoveComp(f.idx.at(name)));
        ASSERT_TRUE(host.sync());
        const CNOLDataBusyGuard busy(&f.data);
        EXPECT_EQ(f.data.getObject(uid), nullptr) << name;
        EXPECT_EQ(dump(*view).find(" " + std::string(name) + " ["), std::string::npos) << dump(*view);
        expectFresh();
    }
    const CNOLDataBusyGuard busy(&f.data);
    EXPECT_EQ(dump(*view).find(" GI ["), std::string::npos) << dump(*view);
}

TEST_F(GViewRefresh, TheEmptyHeadSurvivesAndADeletedTopBlockLeavesTheViewInert) {
    {
        const CNOLDataBusyGuard busy(&f.data);
        ASSERT_TRUE(view->createEmptyHead("NEW", 0, 0, CNOLGView::HEAD_SIGNAL));
    }
    host.net("A")->SetLabel("A2");
    ASSERT_TRUE(host.sync());
    {
        const CNOLDataBusyGuard busy(&f.data);
        EXPECT_NE(view->getHeadId(view->getEmptyHead()), nullptr);
        view->endEmptyHead();
    }
    const int before = observer.calls.load();
    ASSERT_TRUE(host.snapshot()->RemoveBlock(f.idx.at("TOP")));
    ASSERT_TRUE(host.sync());
    const CNOLDataBusyGuard busy(&f.data);
    EXPECT_EQ(view->getTopBlockUID(), nullObjectUID);
    const int after = observer.calls.load();
    EXPECT_GT(after, before);
    view->Refresh();
    EXPECT_EQ(observer.calls.load(), after);
}

// The notification thread refreshes while this thread reads the heads under the data-busy lock.
TEST_F(GViewRefresh, ReadersUnderTheBusyLockMeetRefreshesOnTheNotificationThread) {
    std::atomic<bool> stop{false};
    std::thread reader([&] {
        while (!stop) {
            const CNOLDataBusyGuard busy(&f.data);
            std::size_t count = 0;
            CNOLGView::HeadIters rows;
            view->getHeadsRow(rows);
            for (; rows.current != rows.last; ++rows.current)
                count += (*rows.current)->getNumChilds();
            EXPECT_GT(count, 0u);
        }
    });
    for (int i = 0; i < 10; ++i) {
        host.net("CN")->SetLabel("CN" + std::to_string(i));
        ASSERT_TRUE(host.sync());
    }
    stop = true;
    reader.join();
    const CNOLDataBusyGuard busy(&f.data);
    EXPECT_EQ(displayName(view->getHeadByUID(f.loaded("CN")->getUID())), "CN9 / CHILD");
}

// ---- the activity place and late, split reports ------------------------------------------------------------------

// A notification queue that applies each record added on its own: the database's thread, posting the addition,
// waits until the notification thread applied it and refreshed, before it posts the rest of that transaction. So
// one change report of another client reaches the views in two refreshes, as when the notification thread wakes
// while the report is still being posted.
class SplittingQueue : public MarkingQueue {
public:
    SplittingQueue(CNOLData& data, std::shared_ptr<NOLTHREAD::CNOLSemaphore> semaphore)
        : MarkingQueue(data.getDataBusy(), semaphore), m_data(data), m_semaphore(std::move(semaphore)) {}

    void postAfterAdd(const Quarry::Index& index, const Quarry::Index& parentIndex, std::int32_t objectType,
                      bool flag) override {
        MarkingQueue::postAfterAdd(index, parentIndex, objectType, flag);
        m_semaphore->release(1);
        eventually([this] { return getEventCount() == 0; });
        // The batch that took the addition ends, with its refresh, when the data-busy lock is free.
        const CNOLDataBusyGuard applied(&m_data);
        ++splits;
    }

    std::atomic<int> splits{0};

private:
    CNOLData& m_data;
    std::shared_ptr<NOLTHREAD::CNOLSemaphore> m_semaphore;
};

// The view of TOP over a provider that follows the host through a SplittingQueue, as the project opener sets it up.
class GViewSplitReports : public GView {
protected:
    GViewSplitReports() : view(build()) {
        queue.addListener(&f.data);
        queue.start();
        EXPECT_TRUE(f.data.getSnapshot()->AddEventObserver(&observer));
        EXPECT_TRUE(f.data.getQRYPI().AddBroadcastObserver(&observer, 1));
    }
    ~GViewSplitReports() override {
        queue.stop();
        f.data.getSnapshot()->RemoveEventObserver(&observer);
        f.data.getQRYPI().RemoveBroadcastObserver(&observer, 1);
    }
    // Waits until what the host changed so far is applied: the mark comes after its reports.
    void sync() {
        const std::string mark = "sync " + std::to_string(++syncs);
        ASSERT_TRUE(f.host.SendBroadcast(1, 0, 0, mark));
        ASSERT_TRUE(queue.waitMark(mark));
        eventually([this] { return queue.getEventCount() == 0; });
        ASSERT_EQ(queue.getEventCount(), 0U);
    }
    // The top-level signal heads in display order, by name.
    std::vector<std::string> signalsInOrder() {
        const bool inColumns = view->getCurrView() == CNOLGView::SIGNALS_IN_COLUMNS;
        std::vector<std::string> names;
        const unsigned count = inColumns ? view->getNumCol() : view->getNumRow();
        for (unsigned i = 0; i < count; ++i)
            names.push_back((inColumns ? view->getHeadColAt(i) : view->getHeadRowAt(i))->getPureName());
        return names;
    }

    std::unique_ptr<CNOLGView> view;
    std::shared_ptr<NOLTHREAD::CNOLSemaphore> semaphore = std::make_shared<NOLTHREAD::CNOLSemaphore>(0, 1000000);
    SplittingQueue queue{f.data, semaphore};
    CNOLQRYObserver observer{&queue, semaphore};
    int syncs = 0;
};

// The user works at net CN with the signals sorted by name; the host adds N3 to TOP. Its lock of TOP reaches the
// view in a refresh of its own, its change report (held until then) in two more, split after the addition: the
// head of N3 still takes CN's order and shows next to CN, not last.
TEST_F(GViewSplitReports, ANetAnotherClientAddsSortsNextToTheHeadTheUserWorksAt) {
    int place = 0;
    {
        const CNOLDataBusyGuard busy(&f.data);
        view->Refresh();
        view->sortSignals(NOL::NOLVIEWS::CCellSortByName(true));
        const CNOLGViewCell* cn = view->getHeadByUID(f.loaded("CN")->getUID());
        ASSERT_NE(cn, nullptr);
        place = cn->getOrder();
        view->setActivityPlace(cn->getID());
    }
    {
        HeldReports held;
        {
            Quarry::IUIDManager records;
            Quarry::ContainerT<const Quarry::ISnapshot> snapshot;
            ASSERT_TRUE(f.host.GetSnapshotByName(snapshot, "main"));
            ASSERT_TRUE(snapshot->GetUIDManager(records));
            Quarry::ContainerT<const Quarry::IBlock> record;
            ASSERT_TRUE(records.GetBlock(record, f.idx.at("TOP")));
            Quarry::MutableContainerT<Quarry::IBlock> top;
            ASSERT_TRUE(Quarry::LockerT<Quarry::IBlock>::Lock(record, top));
            // The lock's report is not held: it is applied, with a refresh of the view, before the change's.
            ASSERT_TRUE(eventually([&] {
                const CNOLDataBusyGuard busy(&f.data);
                return f.loaded("TOP")->isLocked() == CNOLDsgnObj::LOCK_OTHER_CLIENT;
            }));
            Quarry::MutableContainerT<Quarry::INet> added;
            ASSERT_TRUE(top->AddNet(added, "N3", {Quarry::eNetSignal}));
            ASSERT_TRUE(added->GetIndex(f.idx["N3"]));
        }
        // The change report, the last one held, goes through as the hold ends.
    }
    sync();
    EXPECT_GE(queue.splits.load(), 1);
    const CNOLDataBusyGuard busy(&f.data);
    const CNOLGViewCell* n3 = view->getHeadByUID(f.loaded("N3")->getUID());
    ASSERT_NE(n3, nullptr);
    EXPECT_EQ(n3->getOrder(), place);
    const std::vector<std::string> signals = signalsInOrder();
    // Of heads of one order, the newly created go first: N3 lands right before CN.
    const auto cn = std::find(signals.begin(), signals.end(), "CN");
    ASSERT_NE(cn, signals.end()) << testing::PrintToString(signals);
    ASSERT_NE(cn, signals.begin());
    EXPECT_EQ(*(cn - 1), "N3") << testing::PrintToString(signals);
    expectSameAsFresh(*view, build());
}

} // namespace

} // namespace NOL::TEST::GViewTest
