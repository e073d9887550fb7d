// The operations the grid's commands drive on the matrix over the loaded fixture: expansion and reaching a head,
// the validation that abandons heads, head filters and the filter head, searches, sorting the axes by head or by a
// column's values, and slice-and-dice.

#include "datastore/NOLData.h"
#include "model/NOLDsgnBus.h"
#include "model/NOLDsgnCollObj.h"
#include "model/NOLDsgnComp.h"
#include "model/NOLDsgnDiffPair.h"
#include "model/NOLDsgnNet.h"
#include "model/NOLDsgnObj.h"
#include "tests/support/FixtureSupport.h"
#include "tests/support/HostEvents.h"
#include "tests/support/InstanceFixture.h"
#include "tests/support/LoadFixture.h"
#include "tests/support/MemorySettings.h"
#include "views/NOLCellSortType.h"
#include "views/NOLGView.h"
#include "views/NOLGViewCell.h"
#include "views/NOLGViewFilter.h"
#include "views/NOLGViewSettings.h"
#include "views/NOLGViewSort.h"
#include "views/NOLViewFilter.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace NOL::TEST::GViewOperationsTest {

using namespace NOL::NOLDATALAYER;
using namespace NOL::NOLVIEWS;
using NOL::TEST::HostEvents;
using NOL::TEST::LoadFixture;
using NOL::TEST::MemorySettings;

namespace {

using namespace Quarry;
using NOL::TEST::must;

template <class I>
MutableContainerT<I> locked(const ContainerT<const I>& record) {
    MutableContainerT<I> out;
    must(LockerT<I>::Lock(record, out), "lock a record");
    return out;
}

// Beyond the shared fixture, written by the host before TOP is opened: U1.B and X1.CLK on the net A, X2.CLK on the
// global net N1 (U1.A is on it already), FB1.Y on DATA[0], a member of the bus DATA[1:0]; the attribute Speed on
// the net A and on the instance U1 (one attribute collection connected to both).
void writeSliceDesign(LoadFixture& f) {
    ContainerT<const ISnapshot> snapshot;
    must(f.host.GetSnapshotByName(snapshot, "main"), "snapshot");
    IUIDManager records;
    must(snapshot->GetUIDManager(records), "records");
    const auto net = [&](const std::string& name) {
        ContainerT<const INet> record;
        must(records.GetNet(record, f.idx.at(name)), "get a net");
        return locked(record);
    };
    const auto connect = [&](const std::string& netName, const std::string& pinName) {
        ContainerT<const IPin> record;
        must(records.GetPin(record, f.idx.at(pinName)), "get a pin");
        MutableContainerT<IPin> pin = locked(record);
        must(net(netName)->Connect(*pin, -2), "connect a pin");
    };
    connect("A", "U1.B");
    connect("A", "X1.CLK");
    connect("N1", "X2.CLK");
    connect("DATA[0]", "FB1.Y");
    must(net("A")->SetAttribute("Speed", "fast", eAttrObject), "Speed on A");
    ContainerT<const IComp> u1;
    must(records.GetComp(u1, f.idx.at("U1")), "U1");
    must(locked(u1)->SetAttribute("Speed", "slow", eAttrObject), "Speed on U1");
}

// Exposes the validation the axes run.
class CheckedView : public CNOLGView {
public:
    using CNOLGView::CNOLGView;
    using CNOLGView::validVisibilitySignal;
};

// Public: the case tables act on the fixture.
class GViewOps : public testing::Test {
public:
    GViewOps() {
        writeSliceDesign(f);
        settings.values["Sketchor/SETTINGS/NOL_SYMBOL_FORMAT"] = {"$(Name) $(Symbol)"};
        f.data.onApplySettings();
        top = f.openTop();
        view = std::make_unique<CheckedView>(&f.data, &settings, top->getUID(), Quarry::ListT<Quarry::Index>(), false);
        EXPECT_TRUE(view->createView());
    }

    // The head of a named record ("U1", "U1.A"), else the first head of that pure name ("A;B", "N1" the global-net
    // collection); a name after a '/' is a child of the head before it ("X1/CHILD").
    CNOLGViewCell* head(const std::string& name) {
        const auto slash = name.rfind('/');
        if (slash != std::string::npos) {
            CNOLGViewCell* parent = head(name.substr(0, slash));
            for (unsigned i = 0; parent && i < parent->getNumChilds(); ++i)
                if (parent->getChild(i)->getPureName() == name.substr(slash + 1))
                    return parent->getChild(i);
            throw std::runtime_error("no head " + name);
        }
        if (f.idx.count(name) > 0 && name != "N1")
            if (const CNOLDsgnObj* object = f.loaded(name))
                if (const CNOLGViewCell* found = view->getHeadByUID(object->getUID()))
                    return const_cast<CNOLGViewCell*>(found);
        const CNOLGViewCell* found = nullptr;
        for (const auto& [id, item] : view->getItems()) {
            const auto* cell = static_cast<const CNOLGViewCell*>(item);
            if (cell->getPureName() == name && (!found || cell->getID() < found->getID()))
                found = cell;
        }
        if (!found)
            throw std::runtime_error("no head " + name);
        return const_cast<CNOLGViewCell*>(found);
    }

    int id(const std::string& name) { return head(name)->getID(); }

    // The pure names of the visible heads of an axis, depth first, a child after its parent, joined by blanks.
    std::string shown(CNOLGView::enumHeadType type) {
        std::string out;
        const std::function<void(const CNOLGViewCell*)> walk = [&](const CNOLGViewCell* h) {
            if (!h->isVisible() || (h->getSpecialStatus() & CNOLGViewCell::STATUS_FILTER_HEAD) != 0)
                return;
            out += (out.empty() ? "" : " ") + h->getPureName();
            for (unsigned i = 0; i < h->getNumChilds(); ++i)
                walk(h->getChild(i));
        };
        CNOLGView::HeadIters heads;
        if ((type == CNOLGView::HEAD_SIGNAL) == (view->getCurrView() == CNOLGView::INSTANCES_IN_COLUMNS))
            view->getHeadsRow(heads);
        else
            view->getHeadsCol(heads);
        for (; heads.current != heads.last; ++heads.current)
            walk(*heads.current);
        return out;
    }

    // The pure names of a head's children, or of the top heads of the rows (signals), in order.
    std::string order(const CNOLGViewCell* parent) {
        std::string out;
        const auto add = [&out](const CNOLGViewCell* h) { out += (out.empty() ? "" : " ") + h->getPureName(); };
        if (parent)
            for (unsigned i = 0; i < parent->getNumChilds(); ++i)
                add(parent->getChild(i));
        else
            for (unsigned i = 0; i < view->getNumRow(); ++i)
                add(view->getHeadRowAt(i));
        return out;
    }

    // Every head from the head up to its axis is visible.
    static bool reachable(const CNOLGViewCell* h) {
        for (; h; h = h->getParent())
            if (!h->isVisible())
                return false;
        return true;
    }

    void collapseAll() {
        view->collapseInstances(false, true);
        view->collapseSignals(false, true);
    }

    // The board flow forms the differential pairs.
    NOL::TEST::ProjectFlow flow{"SK"};
    MemorySettings settings;
    LoadFixture f;
    CNOLDsgnObj* top = nullptr;
    std::unique_ptr<CheckedView> view;
};

// ---- expansion and visibility --------------------------------------------------------------------------------

TEST_F(GViewOps, ExpandAndCollapseTheAxesOrTheSelectedHeads) {
    struct Case {
        const char* what;
        std::function<void(GViewOps&)> act;
        std::vector<const char*> expanded;
        std::vector<const char*> collapsed;
    };
    const Case cases[] = {
        {"every instance head",
         [](GViewOps& t) { t.view->expandInstances(false, false); },
         {"GI", "X1", "X1/CHILD/M1", "X2"},
         {"DATA[1:0]", "DATA[1:0]/DATA[0:0]"}},
        {"every signal head",
         [](GViewOps& t) { t.view->expandSignals(false, false); },
         {"DATA[1:0]", "DATA[1:0]/DATA[0:0]", "BN;BP"},
         {"X1", "GI"}},
        {"the selected group only",
         [](GViewOps& t) {
             t.head("GI")->Select();
             t.view->expandInstances(true, false);
         },
         {"GI"},
         {"X1", "X2", "G1"}},
        {"the selected group with its children",
         [](GViewOps& t) {
             t.head("GI")->Select();
             t.view->expandInstances(true, true);
         },
         {"GI", "X1"},
         {"X2", "G1"}},
        {"the selected bus collapsed with its children",
         [](GViewOps& t) {
             t.view->expandSignals(false, false);
             t.view->expandInstances(false, false);
             t.head("DATA[1:0]")->Select();
             t.view->collapseSignals(true, true);
         },
         {"BN;BP", "X1"},
         {"DATA[1:0]", "DATA[1:0]/DATA[0:0]"}},
        {"every instance collapsed",
         [](GViewOps& t) {
             t.view->expandInstances(false, false);
             t.view->collapseInstances(false, false);
         },
         {},
         {"GI", "X1", "X1/CHILD/M1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        collapseAll();
        for (const auto& [key, item] : view->getItems())
            item->Deselect();
        c.act(*this);
        for (const char* name : c.expanded)
            EXPECT_TRUE(head(name)->isExpanded()) << name;
        for (const char* name : c.collapsed)
            EXPECT_FALSE(head(name)->isExpanded()) << name;
    }
}

// A head made reachable through collapsed parents: a pin three instances deep, a net in a sub-bus, a pin of an
// instance in a group, a net of a child block (through its block's first head). Once reachable, the answer is
// false.
TEST_F(GViewOps, ExpandNecessaryNodesReachesAHeadThroughCollapsedParents) {
    for (const char* name : {"U7.A", "DATA[0]", "X1/CLK"}) {
        SCOPED_TRACE(name);
        collapseAll();
        CNOLGViewCell* target = head(name);
        EXPECT_FALSE(reachable(target));
        EXPECT_TRUE(view->expandNecessaryNodes(target->getID()));
        EXPECT_TRUE(reachable(target));
        EXPECT_FALSE(view->expandNecessaryNodes(target->getID()));
    }
    // CN hangs under its block CHILD: its head is valid only once a head of CHILD (under X1 or X2) is reachable.
    collapseAll();
    CNOLGViewCell* cn = head("CN");
    EXPECT_FALSE(view->validVisibilitySignal(cn));
    EXPECT_TRUE(cn->isAbandon());
    EXPECT_TRUE(view->expandNecessaryNodes(cn->getID()));
    EXPECT_TRUE(reachable(head("CHILD"))) << "the first head of CN's block";
    EXPECT_TRUE(view->validVisibilitySignal(cn));
    EXPECT_FALSE(cn->isAbandon());
    EXPECT_FALSE(view->expandNecessaryNodes(cn->getID()));

    EXPECT_FALSE(view->expandNecessaryNodes(0));
    EXPECT_FALSE(view->expandNecessaryNodes(999999));
    // A hidden head is not reached while hidden items are not shown.
    collapseAll();
    head("U7")->Hide();
    view->expandNecessaryNodes(id("U7.A"));
    EXPECT_FALSE(reachable(head("U7.A")));
    EXPECT_FALSE(head("X1")->isExpanded());
}

// A group is valid while one child is; without one it is abandoned, and a hidden child comes back with show-all.
TEST_F(GViewOps, GroupsWithoutAValidChildAreAbandonedUntilShowAll) {
    view->expandInstances(false, true);
    EXPECT_FALSE(view->validVisibilitySignal(head("G2")));
    EXPECT_TRUE(head("G2")->isAbandon());
    EXPECT_TRUE(view->validVisibilitySignal(head("G1")));
    EXPECT_FALSE(head("G1")->isAbandon());

    head("G1/CLK")->Hide();
    EXPECT_FALSE(view->validVisibilitySignal(head("G1")));
    EXPECT_TRUE(head("G1")->isAbandon());
    head("U1")->Hide();
    head("DATA[1]")->Hide();
    view->setShowAll();
    EXPECT_TRUE(view->validVisibilitySignal(head("G1")));
    EXPECT_FALSE(head("G1")->isAbandon());
    for (const char* name : {"G1/CLK", "U1", "DATA[1]"})
        EXPECT_FALSE(head(name)->isHide()) << name;
}

// Attribute collections get heads on the instance axis here (the matrix gives them none): a collection is valid
// while one of its connected signals has a valid head; an instance, whose block has no parent, offers none.
class AttrsView : public CheckedView {
public:
    using CheckedView::CheckedView;
    using CNOLGView::validVisibilityInstance;
    void getTypeHead(const CNOLObjectUID& uid, enumHeadType& type) const override {
        if (CNOLDsgnAttrs::isType.isUIDOfType(uid))
            type = HEAD_INSTANCE;
        else
            CNOLGView::getTypeHead(uid, type);
    }
};

TEST_F(GViewOps, AttributeCollectionsWithoutAVisibleConnectionAreAbandoned) {
    AttrsView attrs(&f.data, &settings, top->getUID(), Quarry::ListT<Quarry::Index>(), false);
    ASSERT_TRUE(attrs.createView());
    const CNOLGViewCell* speed = nullptr;
    CNOLGViewCell* a = nullptr;
    for (const auto& [key, item] : attrs.getItems()) {
        auto* cell = static_cast<CNOLGViewCell*>(item);
        if (cell->getPureName() == "Speed")
            speed = cell;
        if (cell->getDsgnObjUID() == f.loaded("A")->getUID())
            a = cell;
    }
    ASSERT_NE(speed, nullptr);
    ASSERT_NE(a, nullptr);
    attrs.expandSignals(false, true);
    EXPECT_TRUE(attrs.validVisibilityInstance(speed));
    EXPECT_FALSE(speed->isAbandon());

    a->Hide();
    EXPECT_FALSE(attrs.validVisibilityInstance(speed));
    EXPECT_TRUE(speed->isAbandon());
    attrs.setShowAll();
    attrs.collapseSignals(false, true);
    EXPECT_FALSE(attrs.validVisibilityInstance(speed)) << "A's pair is collapsed";
    attrs.expandNecessaryNodes(a->getID());
    EXPECT_TRUE(attrs.validVisibilityInstance(speed));
    EXPECT_FALSE(speed->isAbandon());
    // A hidden collection is not shown whatever it connects, and is not abandoned for it.
    const_cast<CNOLGViewCell*>(speed)->Hide();
    EXPECT_FALSE(attrs.validVisibilityInstance(speed));
    EXPECT_FALSE(speed->isAbandon());
}

// ---- head filters --------------------------------------------------------------------------------------------

TEST_F(GViewOps, PreparedOrInactiveFiltersLeaveEveryRowShown) {
    view->expandSignals(false, true);
    const std::string all = shown(CNOLGView::HEAD_SIGNAL);
    const CNOLGViewCellID rows(0, 0);
    view->prepareFilterAt(rows);
    EXPECT_TRUE(view->isFiltersPrepared());
    EXPECT_TRUE(view->isFilterActive(rows));
    EXPECT_EQ(view->getFilterAt(rows), nullptr);
    view->setFiltersOn();
    EXPECT_FALSE(view->isFiltersOn());

    CNOLGViewFilter inactive(view.get(), "NOTHING", 1, rows);
    inactive.setActive(false);
    view->setFilter(inactive);
    ASSERT_NE(view->getFilterAt(rows), nullptr);
    EXPECT_NE(view->getFilterAt(rows), &inactive);
    view->setFiltersOn();
    EXPECT_FALSE(view->isFiltersOn());
    EXPECT_FALSE(view->isFilterItems());
    EXPECT_EQ(shown(CNOLGView::HEAD_SIGNAL), all);

    view->removeFilterAt(rows);
    EXPECT_FALSE(view->isFilterActive(rows));
    EXPECT_FALSE(view->isFiltersPrepared());
    view->removeFilterAt(rows);
}

// Rows by their heads' names and by the cells of a column; a row above a passing row stays; off again shows all.
TEST_F(GViewOps, FiltersHideTheRowsThatDoNotPass) {
    // By name: the first build leaves siblings in no fixed order.
    view->sortSignals(CCellSortByName(false));
    view->expandSignals(false, true);
    const std::string all = shown(CNOLGView::HEAD_SIGNAL);
    const int x1 = id("X1");
    struct Case {
        std::vector<std::pair<CNOLGViewCellID, const char*>> filters;
        const char* rows;
    };
    const Case cases[] = {
        // DATA[0] passes: its buses stay above it (its second head, under DATA[0:0], too).
        {{{CNOLGViewCellID(0, 0), "DATA?0?"}}, "DATA[1:0] DATA[0] DATA[0:0] DATA[0]"},
        // The cell of X1 on A shows its pin CLK; A's own name is not CLK.
        {{{CNOLGViewCellID(x1, 0), "CLK*"}}, "A;B A"},
        // Every filter must pass: one-letter names, then X1's cell.
        {{{CNOLGViewCellID(0, 0), "?"}}, "A;B A B"},
        {{{CNOLGViewCellID(0, 0), "?"}, {CNOLGViewCellID(x1, 0), "CLK*"}}, "A;B A"},
        {{{CNOLGViewCellID(0, 0), "*"}}, all.c_str()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        view->clearAllFilters();
        for (const auto& [coords, text] : c.filters)
            view->setFilter(CNOLGViewFilter(view.get(), text, 1, coords));
        view->setFiltersOn();
        EXPECT_TRUE(view->isFiltersOn());
        EXPECT_EQ(shown(CNOLGView::HEAD_SIGNAL), c.rows);
        // Instance heads are never filtered.
        EXPECT_FALSE(head("X1")->isFiltered());
        // On twice filters the same rows, with the filtered count moved on changes only.
        view->setFiltersOn();
        EXPECT_EQ(shown(CNOLGView::HEAD_SIGNAL), c.rows);
        view->setFiltersOff();
        EXPECT_FALSE(view->isFiltersOn());
        EXPECT_FALSE(view->isFilterItems());
        EXPECT_EQ(shown(CNOLGView::HEAD_SIGNAL), all);
    }
}

// With no visible row the filter head is added once, and removed (and freed) once a row shows; the filters stay
// on across a refresh and test the new rows.
TEST_F(GViewOps, TheFilterHeadAndFiltersAcrossARefresh) {
    HostEvents host(f);
    view->setFilter(CNOLGViewFilter(view.get(), "NEW*", 1, CNOLGViewCellID(0, 0)));
    view->setFiltersOn();
    EXPECT_EQ(shown(CNOLGView::HEAD_SIGNAL), "");
    view->checkRowsForFilterRow();
    const int filterHead = view->getFilterHead();
    ASSERT_NE(filterHead, 0);
    view->checkRowsForFilterRow();
    EXPECT_EQ(view->getFilterHead(), filterHead);
    unsigned filterRows = 0;
    for (unsigned i = 0; i < view->getNumRow(); ++i)
        filterRows += (view->getHeadRowAt(i)->getSpecialStatus() & CNOLGViewCell::STATUS_FILTER_HEAD) != 0;
    EXPECT_EQ(filterRows, 1u);
    EXPECT_TRUE(view->getHeadId(filterHead)->isVisible());

    {
        MutableContainerT<INet> added;
        ASSERT_TRUE(host.block("TOP")->AddNet(added, "NEW1", {eNetSignal, eNetConnectivity}));
        ASSERT_TRUE(host.block("TOP")->AddNet(added, "OLD1", {eNetSignal, eNetConnectivity}));
    }
    ASSERT_TRUE(host.sync());
    const CNOLDataBusyGuard busy(&f.data);
    EXPECT_TRUE(view->isFiltersOn());
    EXPECT_EQ(shown(CNOLGView::HEAD_SIGNAL), "NEW1");
    view->checkRowsForFilterRow();
    EXPECT_EQ(view->getFilterHead(), 0);
    EXPECT_EQ(view->getHeadId(filterHead), nullptr);
    EXPECT_EQ(shown(CNOLGView::HEAD_SIGNAL), "NEW1");
}

TEST_F(GViewOps, SearchesOverTheHeadsOfEachAxis) {
    // By the display name: "U1\nR" for the instance.
    const CNOLViewFilterSearch u(view.get(), "U1", true, false, noneObjectType);
    std::vector<int> ids{-1};
    EXPECT_TRUE(view->searchInstanceHeads(u, ids));
    // Appended in registration order; FU1's name holds U1 too.
    EXPECT_EQ(ids, (std::vector<int>{-1, id("U1"), id("FU1")}));
    ids.clear();
    EXPECT_FALSE(view->searchSignalHeads(u, ids));
    EXPECT_TRUE(ids.empty());
    const CNOLViewFilterSearch data(view.get(), "DATA", true, false, noneObjectType);
    EXPECT_TRUE(view->searchSignalHeads(data, ids));
    EXPECT_EQ(ids.size(), 5u); // DATA[1:0], DATA[0:0], DATA[1] and the two heads of DATA[0]
}

// ---- sorting -------------------------------------------------------------------------------------------------

TEST_F(GViewOps, SortingTheAxesByHeads) {
    CNOLObjectTypeOrder netsFirst;
    netsFirst.setOrder(CNOLDsgnNets::isType, 0);
    netsFirst.setOrder(CNOLDsgnNet::isType, 1);
    netsFirst.setOrder(CNOLDsgnBus::isType, 2);
    netsFirst.setOrder(CNOLDsgnDiffPair::isType, 3);
    struct Case {
        std::function<std::unique_ptr<CCellSortType>()> make;
        bool reverse;
        const char* signals;
        const char* data;
        const char* underTop;
        const char* u1;
    };
    const auto byName = [] { return std::make_unique<CCellSortByName>(false); };
    const Case cases[] = {
        {byName, false, "A;B BN;BP CN DATA[1:0] FN N1", "DATA[0] DATA[1] DATA[0:0]", "IN FB1 FB2 FU1 G1 GI PW1 X2",
         "A B"},
        {byName, true, "N1 FN DATA[1:0] CN BN;BP A;B", "DATA[0:0] DATA[1] DATA[0]", "IN X2 PW1 GI G1 FU1 FB2 FB1",
         "B A"},
        // Undecorated first, then by the block after the name: the heads of TOP keep their order among themselves.
        {[] { return std::make_unique<CCellSortByImpureName>(false); }, false, "N1 CN FN A;B BN;BP DATA[1:0]",
         "DATA[0] DATA[1] DATA[0:0]", nullptr, nullptr},
        {[] { return std::make_unique<CCellSortByImpureName>(false); }, true, "N1 A;B BN;BP DATA[1:0] FN CN",
         "DATA[0] DATA[1] DATA[0:0]", nullptr, nullptr},
        {[&netsFirst] { return std::make_unique<CCellSortByType>(netsFirst); }, false, "N1 CN FN DATA[1:0] A;B BN;BP",
         "DATA[0] DATA[1] DATA[0:0]", nullptr, nullptr},
        {[&netsFirst] { return std::make_unique<CCellSortByType>(netsFirst); }, true, "A;B BN;BP DATA[1:0] CN FN N1",
         "DATA[0:0] DATA[0] DATA[1]", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.signals) + (c.reverse ? " (descending)" : ""));
        // From the order by name each time: the first build leaves siblings in no fixed order.
        view->sortSignals(CCellSortByName(false));
        std::unique_ptr<CCellSortType> sorter = c.make();
        sorter->m_reverse = c.reverse;
        view->sortSignals(*sorter);
        EXPECT_EQ(order(nullptr), c.signals);
        EXPECT_EQ(order(head("DATA[1:0]")), c.data);
        if (c.underTop) {
            view->sortInstances(*sorter);
            EXPECT_EQ(order(head("TOP")), c.underTop);
            EXPECT_EQ(order(head("U1")), c.u1);
        }
        // The new order is the heads' order now: by order keeps it, by order descending turns it round, and a
        // refresh keeps it.
        view->sortSignals(CCellSortByOrder());
        EXPECT_EQ(order(nullptr), c.signals);
        view->Refresh();
        EXPECT_EQ(order(nullptr), c.signals);
        EXPECT_EQ(order(head("DATA[1:0]")), c.data);
        CCellSortByOrder descending;
        descending.m_reverse = true;
        descending.m_recursive = false;
        view->sortSignals(descending);
        std::string turned;
        for (unsigned i = view->getNumRow(); i-- > 0;)
            turned += view->getHeadRowAt(i)->getPureName() + (i ? " " : "");
        EXPECT_EQ(turned, c.signals);
    }
}

// A sort by name or by a column's values reads each head's key once; a sorter derived from one takes the
// comparisons one by one. Both give the same order, both ways, on an axis and below one head.
class ByNameOneByOne : public CCellSortByName {
public:
    using CCellSortByName::CCellSortByName;
};

class ByValueOneByOne : public CNOLGViewSortByCellValue {
public:
    using CNOLGViewSortByCellValue::CNOLGViewSortByCellValue;
};

TEST_F(GViewOps, SortingByNameOrValueReadsTheKeysOnceWithTheSameOrder) {
    for (const bool reverse : {false, true}) {
        CCellSortByName byName(false);
        ByNameOneByOne oneByOne(false);
        byName.m_reverse = oneByOne.m_reverse = reverse;
        // From the other direction each time.
        ByNameOneByOne start(false);
        start.m_reverse = !reverse;
        view->sortSignals(start);
        const std::string from = order(nullptr);
        view->sortSignals(oneByOne);
        const std::string expected = order(nullptr);
        EXPECT_NE(expected, from);
        view->sortSignals(start);
        view->sortSignals(byName);
        EXPECT_EQ(order(nullptr), expected);

        // X2's column has a text for N1 alone, X1's for A;B alone: by X1, the rest keep the order they had.
        const int x1 = id("X1");
        ByValueOneByOne valuesOneByOne(view.get(), x1);
        CNOLGViewSortByCellValue values(view.get(), x1);
        valuesOneByOne.m_reverse = values.m_reverse = reverse;
        view->sortSignals(start);
        view->sortSignalsByCellValue(valuesOneByOne, x1);
        const std::string byValues = order(nullptr);
        view->sortSignals(start);
        view->sortSignalsByCellValue(values, x1);
        EXPECT_EQ(order(nullptr), byValues);

        // Below TOP: ports first, then the rest by name.
        view->sortBelowHead(id("TOP"), start);
        view->sortBelowHead(id("TOP"), oneByOne);
        const std::string underTop = order(head("TOP"));
        view->sortBelowHead(id("TOP"), start);
        view->sortBelowHead(id("TOP"), byName);
        EXPECT_EQ(order(head("TOP")), underTop);
        EXPECT_EQ(underTop.substr(0, 3), "IN ");
    }
}

// By the values of a column: the column carries the mark of the direction; another column takes it over, a sort
// by heads clears it; a sort below one head leaves the rest alone and lasts across a refresh.
TEST_F(GViewOps, SortingBySomeColumnsValuesAndBelowOneHead) {
    const int x1 = id("X1");
    const int x2 = id("X2");
    constexpr int descendingMark = CNOLGViewCell::STATUS_SORTED_DESCENDING;
    constexpr int ascendingMark = CNOLGViewCell::STATUS_SORTED_ASCENDING;
    const auto marks = [this](int column) {
        return view->getHeadId(column)->getSpecialStatus() & (descendingMark | ascendingMark);
    };
    const auto lastRow = [this] { return view->getHeadRowAt(view->getNumRow() - 1)->getPureName(); };
    const auto firstRow = [this] { return view->getHeadRowAt(0)->getPureName(); };

    // Only A;B has a text in X1's column (X1.CLK on A), only N1 in X2's (X2.CLK on N1).
    CNOLGViewSortByCellValue byX1(view.get(), x1);
    view->sortSignalsByCellValue(byX1, x1);
    EXPECT_EQ(lastRow(), "A;B");
    EXPECT_EQ(marks(x1), ascendingMark);
    EXPECT_EQ(view->getSortedByValueHead(), x1);

    CNOLGViewSortByCellValue byX1Descending(view.get(), x1);
    byX1Descending.m_reverse = true;
    view->sortSignalsByCellValue(byX1Descending, x1);
    EXPECT_EQ(firstRow(), "A;B");
    EXPECT_EQ(marks(x1), descendingMark);

    CNOLGViewSortByCellValue byX2(view.get(), x2);
    byX2.m_reverse = true;
    view->sortSignalsByCellValue(byX2, x2);
    EXPECT_EQ(firstRow(), "N1");
    EXPECT_EQ(marks(x1), 0);
    EXPECT_EQ(marks(x2), descendingMark);
    EXPECT_EQ(view->getSortedByValueHead(), x2);

    view->sortSignals(CCellSortByName(false));
    EXPECT_EQ(marks(x2), 0);
    EXPECT_EQ(view->getSortedByValueHead(), 0);
    view->sortSignalsByCellValue(byX1, x1);
    view->sortInstances(CCellSortByOrder());
    EXPECT_EQ(marks(x1), 0);
    view->sortSignalsByCellValue(byX1, x1);
    view->Refresh();
    EXPECT_EQ(marks(x1), 0) << "the refresh sorts by order";
    EXPECT_EQ(view->getSortedByValueHead(), 0);

    // Below one head, not deeper when the sorter says so; nothing for an unknown head.
    view->sortSignals(CCellSortByName(false));
    const std::string ascending = order(head("DATA[1:0]"));
    const std::string pairs = order(head("BN;BP"));
    const std::string sub = order(head("DATA[1:0]/DATA[0:0]"));
    CCellSortByName descending(false);
    descending.m_reverse = true;
    descending.m_recursive = false;
    view->sortBelowHead(id("DATA[1:0]"), descending);
    view->sortBelowHead(999999, descending);
    const CNOLGViewCell* bus = head("DATA[1:0]");
    ASSERT_EQ(bus->getNumChilds(), 3u);
    EXPECT_EQ(ascending, bus->getChild(2)->getPureName() + " " + bus->getChild(1)->getPureName() + " " +
                             bus->getChild(0)->getPureName());
    const std::string turned = order(bus);
    EXPECT_NE(turned, ascending);
    EXPECT_EQ(order(head("BN;BP")), pairs);
    EXPECT_EQ(order(head("DATA[1:0]/DATA[0:0]")), sub);
    view->Refresh();
    EXPECT_EQ(order(head("DATA[1:0]")), turned);
}

// ---- slice-and-dice ------------------------------------------------------------------------------------------

TEST_F(GViewOps, SliceAndDiceShowsWhatTheSelectionConnects) {
    struct Case {
        const char* what;
        std::vector<const char*> selected;
        const char* mode;
        std::vector<const char*> shown;
        std::vector<const char*> hidden;
    };
    const Case cases[] = {
        // A joins U1.B and X1.CLK; N1 (global, through its collection) only U1.A.
        {"mode 0: nets joining two selected pins",
         {"U1.A", "U1.B", "X1/CLK"},
         "0",
         {"A;B", "A", "U1", "GI", "X1", "TOP"},
         {"N1", "B", "DATA[1:0]", "CN", "X2", "FU1"}},
        {"mode 1: every net", {"U1.A", "U1.B", "X1/CLK"}, "1", {"A", "N1", "U1", "X1"}, {"B", "DATA[1:0]", "X2"}},
        {"another mode leaves the signals",
         {"U1.A", "U1.B", "X1/CLK"},
         "7",
         {"A", "N1", "B", "DATA[1:0]", "U1"},
         {"X2", "FU1"}},
        // The global net N1 counts under its collection for U1.A and X2.CLK.
        {"a global net joining two instances", {"U1", "X2"}, "0", {"N1", "U1", "X2"}, {"A", "B", "X1", "DATA[1:0]"}},
        {"nothing selected", {}, "0", {"TOP", "A", "N1", "DATA[1:0]"}, {"U1", "X1", "GI", "FU1"}},
        // A signal: its slots and their instances; a bus, the member nets with a slot (FB1.Y on DATA[0]).
        {"a net", {"A"}, "0", {"A", "A;B", "U1", "X1", "GI"}, {"B", "N1", "X2", "FU1", "FB1"}},
        {"a bus", {"DATA[1:0]"}, "0", {"DATA[1:0]", "DATA[0]", "FB1"}, {"DATA[1]", "A", "U1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        settings.values["Sketchor/SETTINGS/NOL_SLICEANDDICE_NETS_SHOW_MODE"] = {c.mode};
        view->getSettings().load();
        view->setShowAll();
        view->expandInstances(false, true);
        view->expandSignals(false, true);
        for (const auto& [key, item] : view->getItems())
            item->Deselect();
        std::vector<int> selection;
        for (const char* name : c.selected) {
            // Pins show once their instance shows its slots.
            view->expandNecessaryNodes(id(name));
            head(name)->Select();
            selection.push_back(id(name));
        }
        view->createSliceDice();
        for (const char* name : c.shown)
            EXPECT_FALSE(head(name)->isHide()) << name;
        for (const char* name : c.hidden)
            EXPECT_TRUE(head(name)->isHide()) << name;
        std::vector<int> selectedNow;
        for (const auto& [key, item] : view->getItems())
            if (item->isSelected())
                selectedNow.push_back(key);
        std::sort(selection.begin(), selection.end());
        EXPECT_EQ(selectedNow, selection);
    }
}

} // namespace

} // namespace NOL::TEST::GViewOperationsTest
