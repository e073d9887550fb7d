// The flat attribute view over QueryFixture's hierarchy, deepened by one level and a third occurrence, loaded from
// the database: heads per occurrence and their names, renames and deletions reaching every depth below, instances
// placed after the first build, the cells' values by where they are found, membership by kind, and the settings
// that hide attribute heads.

#include "datastore/NOLDSNotify.h"
#include "datastore/NOLData.h"
#include "model/NOLDsgnCollObj.h"
#include "model/NOLDsgnSymbol.h"
#include "platform/host/DescribedProjectData.h"
#include "tests/platform/host/TempDir.h"
#include "tests/support/MarkingQueue.h"
#include "tests/support/MemorySettings.h"
#include "tests/support/QueryFixture.h"
#include "views/NOLFlatView.h"
#include "views/NOLGViewCell.h"
#include "views/NOLGViewColorsProvider.h"
#include "views/NOLGViewSettings.h"

#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace NOL::TEST::FlatViewTest {

using namespace NOL::NOLDATALAYER;
using NOL::NOLVIEWS::CNOLFlatView;
using NOL::NOLVIEWS::CNOLGView;
using NOL::NOLVIEWS::CNOLGViewCell;
using NOL::NOLVIEWS::CNOLGViewColorsProvider;
using NOL::NOLVIEWS::SNOLGGraphCell;
using NOL::TEST::MemorySettings;
using NOL::TEST::QueryFixture;

namespace {

using Strings = std::vector<std::string>;

void must(const Quarry::Result& result, const std::string& what) {
    if (!result)
        throw std::runtime_error(what + ": " + result.GetMessage());
}

Quarry::Index indexOf(const Quarry::MutableContainerT<Quarry::IComp>& record) {
    Quarry::Index index;
    must(record->GetIndex(index), "index");
    return index;
}

std::string nameOf(const CNOLGViewCell* head) {
    std::string name;
    head->getName(name);
    return name;
}

// The project's notification thread over the provider, with the fixture's host as the client that writes: what
// the host changes reaches the model as data events, applied under the data-busy lock and followed by a refresh.
class HostSession {
public:
    explicit HostSession(QueryFixture& f)
        : m_f(f), m_semaphore(std::make_shared<NOL::NOLTHREAD::CNOLSemaphore>(0, 1000000)),
          m_queue(f.data.getDataBusy(), m_semaphore), m_observer(&m_queue, m_semaphore) {
        m_queue.addListener(&f.data);
        m_queue.start();
        if (!f.data.getSnapshot()->AddEventObserver(&m_observer) ||
            !f.data.getQRYPI().AddBroadcastObserver(&m_observer, 1))
            throw std::runtime_error("cannot observe the host");
    }
    ~HostSession() {
        m_queue.stop();
        m_f.data.getSnapshot()->RemoveEventObserver(&m_observer);
        m_f.data.getQRYPI().RemoveBroadcastObserver(&m_observer, 1);
    }
    HostSession(const HostSession&) = delete;
    HostSession& operator=(const HostSession&) = delete;

    // Waits until what the host changed so far is applied and the views refreshed.
    bool sync() {
        const std::string mark = "sync " + std::to_string(++m_marks);
        if (!m_f.host.SendBroadcast(1, 0, 0, mark) || !m_queue.waitMark(mark))
            return false;
        const auto deadline = std::chrono::steady_clock::now() + NOL::TEST::notificationTimeLimit;
        while (m_queue.getEventCount() != 0) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        const CNOLDataBusyGuard busy(&m_f.data);
        return true;
    }

private:
    QueryFixture& m_f;
    std::shared_ptr<NOL::NOLTHREAD::CNOLSemaphore> m_semaphore;
    NOL::TEST::MarkingQueue m_queue;
    CNOLQRYObserver m_observer;
    int m_marks = 0;
};

// QueryFixture's design with, written by the host before the engine loads it: a third occurrence H3 of SUB on TOP;
// in CHILD the instance H9 of SUB2, whose child block LEAF holds U7 of R, so that TOP > H1 > H9 > U7 is three
// levels deep; the attribute VALUE on U2's occurrence below H1, on U2 in its block, and on the definition R; the
// attribute ROUTE on the net CN. The engine opens the project afresh and loads TOP with everything below it.
class FlatDesign : public QueryFixture {
public:
    FlatDesign() {
        settings.values["Sketchor/SETTINGS/NOL_SYMBOL_FORMAT"] = {"$(Name)"};
        {
            Quarry::MutableContainerT<Quarry::ISnapshot> snapshot;
            must(Quarry::LockerT<Quarry::ISnapshot>::Lock(hostSnapshot(), snapshot), "lock snapshot");
            Quarry::ContainerT<const Quarry::IComp> r;
            Quarry::ContainerT<const Quarry::IComp> sub;
            must(hostManager().GetComp(r, defR), "R");
            must(hostManager().GetComp(sub, defSub), "SUB");
            Quarry::MutableContainerT<Quarry::IComp> sub2;
            must(snapshot->AddCompDefinition(sub2, "lib", "SUB2", Quarry::eCompHierarchical), "add SUB2");
            Quarry::MutableContainerT<Quarry::IBlock> leaf;
            must(snapshot->AddBlock(leaf, "LEAF", false), "add LEAF");
            must(sub2->SetChildBlock(leaf.AsConst()), "child block of SUB2");
            Quarry::MutableContainerT<Quarry::IComp> placed;
            Quarry::MutableContainerT<Quarry::IBlock> topBlock = hostBlock(top);
            must(topBlock->AddComp(placed, sub, "H3"), "place H3");
            h3 = indexOf(placed);
            Quarry::MutableContainerT<Quarry::IBlock> childBlock = hostBlock(child);
            must(childBlock->AddComp(placed, sub2.AsConst(), "H9"), "place H9");
            h9 = indexOf(placed);
            must(leaf->AddComp(placed, r, "U7"), "place U7");
            u7 = indexOf(placed);
        }
        setHostAttribute(hostCompOnPath({h1}, u2), "VALUE", "on H1", Quarry::eAttrOccurrence);
        setHostAttribute(u2, "VALUE", "on block", Quarry::eAttrObject);
        setHostAttribute(defR, "VALUE", "on def", Quarry::eAttrDefinition);
        setHostAttribute(cn, "ROUTE", "fast", Quarry::eAttrObject);

        data.closeProject();
        open();
        if (!data.openTopBlock(top, topUID))
            throw std::runtime_error("TOP cannot be loaded");
    }

    std::unique_ptr<CNOLFlatView> build(CNOLFlatView::enumAttrs kind) {
        auto view =
            std::make_unique<CNOLFlatView>(&data, &settings, topUID, kind, "TOP", Quarry::ListT<Quarry::Index>());
        EXPECT_TRUE(view->createView());
        return view;
    }

    CNOLDsgnObj* object(const std::string& name) const {
        CNOLDsgnObjIters all;
        data.getObjectIter(noneObjectType, all);
        for (; all.current != all.last; ++all.current)
            if ((*all.current)->getName() == name)
                return *all.current;
        throw std::runtime_error("no object " + name);
    }

    // The display names of the heads of objects (attribute heads: of collections), sorted.
    static Strings heads(const CNOLFlatView& view, bool attributes) {
        Strings out;
        for (const auto& [id, item] : view.getItems()) {
            const auto* head = static_cast<const CNOLGViewCell*>(item);
            if (CNOLDsgnAttrs::isType.isUIDOfType(head->getDsgnObjUID()) == attributes)
                out.push_back(nameOf(head));
        }
        std::sort(out.begin(), out.end());
        return out;
    }

    // The object's head whose display name ends with the path's text.
    static const CNOLGViewCell* headOn(const CNOLFlatView& view, const CNOLDsgnObj* object, const std::string& path) {
        const std::string name = object->getName() + " \\ " + path;
        for (const auto& [id, item] : view.getItems())
            if (item->getDsgnObjUID() == object->getUID() && nameOf(static_cast<const CNOLGViewCell*>(item)) == name)
                return static_cast<const CNOLGViewCell*>(item);
        return nullptr;
    }

    static const CNOLGViewCell* attributeHead(const CNOLFlatView& view, const std::string& name) {
        for (const auto& [id, item] : view.getItems()) {
            const auto* head = static_cast<const CNOLGViewCell*>(item);
            if (CNOLDsgnAttrs::isType.isUIDOfType(head->getDsgnObjUID()) && nameOf(head) == name)
                return head;
        }
        return nullptr;
    }

    // The instance heads of a fresh view: names that hold none of the dropped path parts.
    Strings freshWithout(const Strings& all, const Strings& dropped) const {
        Strings out;
        for (const std::string& name : all)
            if (std::none_of(dropped.begin(), dropped.end(),
                             [&](const std::string& part) { return name.find(part) != std::string::npos; }))
                out.push_back(name);
        return out;
    }

    // The host's instance record, locked for writing while the container lives.
    Quarry::MutableContainerT<Quarry::IComp> hostComp(const Quarry::Index& index) const {
        Quarry::ContainerT<const Quarry::IComp> record;
        must(hostManager().GetComp(record, index), "read component");
        Quarry::MutableContainerT<Quarry::IComp> out;
        must(Quarry::LockerT<Quarry::IComp>::Lock(record, out), "lock component");
        return out;
    }

    MemorySettings settings;
    CNOLObjectUID topUID;
    Quarry::Index h3, h9, u7;
};

class FlatView : public FlatDesign, public testing::Test {};

// Every instance below TOP, once per occurrence; the port component IN too, as the view is not read-only.
const Strings allInstanceHeads = {
    "GS1 \\ ",   "GS2 \\ H1",   "GS2 \\ H2",   "GS2 \\ H3",   "GS3 \\ ", "H1 \\ ",    "H2 \\ ",
    "H3 \\ ",    "H9 \\ H1",    "H9 \\ H2",    "H9 \\ H3",    "IN \\ ",  "RA0 \\ H1", "RA0 \\ H2",
    "RA0 \\ H3", "RA1 \\ H1",   "RA1 \\ H2",   "RA1 \\ H3",   "U1 \\ ",  "U2 \\ H1",  "U2 \\ H2",
    "U2 \\ H3",  "U7 \\ H1!H9", "U7 \\ H2!H9", "U7 \\ H3!H9",
};

TEST_F(FlatView, EveryOccurrenceHasAHeadNamedWithItsPath) {
    const auto view = build(CNOLFlatView::ATTRS_INSTANCES);
    EXPECT_EQ(heads(*view, false), allInstanceHeads);
    EXPECT_EQ(heads(*view, true), (Strings{"Global Signal Name", "ROUTE", "VALUE"}));

    // The path of a head is the instances above it, outermost first; a head on TOP has an empty one, and a head
    // without a registered path (an attribute's) leaves the caller's vector alone.
    const CNOLGViewCell* nested = headOn(*view, object("U7"), "H2!H9");
    ASSERT_NE(nested, nullptr);
    std::vector<CNOLObjectUID> path{topUID};
    view->getUIDsPathForComponent(nested, path);
    EXPECT_EQ(path, (std::vector<CNOLObjectUID>{object("H2")->getUID(), object("H9")->getUID()}));
    ASSERT_NE(headOn(*view, object("U1"), ""), nullptr);
    view->getUIDsPathForComponent(headOn(*view, object("U1"), ""), path);
    EXPECT_TRUE(path.empty());
    path = {topUID};
    view->getUIDsPathForComponent(attributeHead(*view, "VALUE"), path);
    EXPECT_EQ(path, std::vector<CNOLObjectUID>{topUID});
}

TEST_F(FlatView, ARenameReachesTheHeadsBelowAtEveryDepth) {
    const auto view = build(CNOLFlatView::ATTRS_INSTANCES);
    HostSession session(*this);
    must(hostComp(h1)->SetLabel("HX"), "rename H1");
    must(hostComp(h9)->SetLabel("HY"), "rename H9");
    ASSERT_TRUE(session.sync());

    const CNOLDataBusyGuard busy(&data);
    Strings expected;
    for (std::string name : allInstanceHeads) {
        for (const auto& [from, to] : {std::pair<std::string, std::string>{"H1", "HX"}, {"H9", "HY"}})
            for (std::size_t at = name.find(from); at != std::string::npos; at = name.find(from))
                name.replace(at, from.size(), to);
        expected.push_back(name);
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(heads(*view, false), expected);
    // The renamed paths are those of the cells too.
    const CNOLGViewCell* nested = headOn(*view, object("U7"), "HX!HY");
    ASSERT_NE(nested, nullptr);
    std::vector<CNOLObjectUID> path;
    view->getUIDsPathForComponent(nested, path);
    EXPECT_EQ(path, (std::vector<CNOLObjectUID>{object("HX")->getUID(), object("HY")->getUID()}));
}

TEST_F(FlatView, ADeletedInstanceTakesExactlyItsOccurrencesAndEverythingBelowThem) {
    struct Case {
        const char* deleted;
        const char* block;
        Strings gone; // parts of the names that go
    };
    const Case cases[] = {
        {"H1", "TOP", {"H1 \\ ", "\\ H1"}},
        {"H9", "CHILD", {"H9 \\ ", "!H9"}},
        {"U2", "CHILD", {"U2 \\ "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deleted);
        FlatDesign f;
        const auto view = f.build(CNOLFlatView::ATTRS_INSTANCES);
        HostSession session(f);
        const Quarry::Index record = dynamic_cast<const CNOLDsgnSrcObj*>(f.object(c.deleted))->getUIDSrc();
        must(f.hostBlock(std::string(c.block) == "TOP" ? f.top : f.child)->RemoveComp(record), "remove");
        ASSERT_TRUE(session.sync());
        const CNOLDataBusyGuard busy(&f.data);
        EXPECT_EQ(heads(*view, false), f.freshWithout(allInstanceHeads, c.gone));
        EXPECT_EQ(heads(*view, false), heads(*f.build(CNOLFlatView::ATTRS_INSTANCES), false));
    }
}

TEST_F(FlatView, AnInstancePlacedLaterGetsItsOccurrencesAndItsContentsTheirs) {
    const auto view = build(CNOLFlatView::ATTRS_INSTANCES);
    HostSession session(*this);
    {
        Quarry::MutableContainerT<Quarry::IComp> placed;
        Quarry::ContainerT<const Quarry::IComp> sub;
        must(hostManager().GetComp(sub, defSub), "SUB");
        must(hostBlock(top)->AddComp(placed, sub, "H4"), "place H4");
        // Below an occurrence of CHILD too: one head on each of its paths.
        Quarry::ContainerT<const Quarry::IComp> r;
        must(hostManager().GetComp(r, defR), "R");
        must(hostBlock(child)->AddComp(placed, r, "U5"), "place U5");
    }
    ASSERT_TRUE(session.sync());

    const CNOLDataBusyGuard busy(&data);
    Strings expected = allInstanceHeads;
    for (const char* added : {"H4 \\ ", "GS2 \\ H4", "H9 \\ H4", "RA0 \\ H4", "RA1 \\ H4", "U2 \\ H4", "U7 \\ H4!H9",
                              "U5 \\ H1", "U5 \\ H2", "U5 \\ H3", "U5 \\ H4"})
        expected.push_back(added);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(heads(*view, false), expected);
    const CNOLGViewCell* nested = headOn(*view, object("U7"), "H4!H9");
    ASSERT_NE(nested, nullptr);
    std::vector<CNOLObjectUID> path;
    view->getUIDsPathForComponent(nested, path);
    EXPECT_EQ(path, (std::vector<CNOLObjectUID>{object("H4")->getUID(), object("H9")->getUID()}));
    EXPECT_EQ(heads(*view, false), heads(*build(CNOLFlatView::ATTRS_INSTANCES), false));
}

TEST_F(FlatView, ACellShowsTheValueOnTheOccurrenceElseOnTheInstanceElseOnTheDefinition) {
    const CNOLGViewColorsProvider colors(&settings);
    struct Case {
        CNOLFlatView::enumAttrs kind;
        const char* attribute;
        const char* object;
        const char* path; // of the object's head
        bool attributesInColumns;
        const char* value;
        int status;
        bool italic;
    };
    const Case cases[] = {
        {CNOLFlatView::ATTRS_INSTANCES, "VALUE", "U2", "H1", true, "on H1", CNOLGViewCell::STATUS_FOUND_ON_PATH, false},
        {CNOLFlatView::ATTRS_INSTANCES, "VALUE", "U2", "H2", true, "on block", 0, false},
        {CNOLFlatView::ATTRS_INSTANCES, "VALUE", "RA0", "H1", true, "on def", 0, true},
        {CNOLFlatView::ATTRS_INSTANCES, "VALUE", "U7", "H3!H9", true, "on def", 0, true},
        {CNOLFlatView::ATTRS_INSTANCES, "VALUE", "H1", "", true, "", 0, false},
        // With the attributes as rows the cell is built the other way round, without a path.
        {CNOLFlatView::ATTRS_INSTANCES, "VALUE", "U2", "H1", false, "on block", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.object) + " " + c.path + (c.attributesInColumns ? "" : " rows"));
        const auto view = build(c.kind);
        if (!c.attributesInColumns)
            view->setViewSignals();
        const CNOLGViewCell* attribute = attributeHead(*view, c.attribute);
        const CNOLGViewCell* shown = headOn(*view, object(c.object), c.path);
        ASSERT_NE(attribute, nullptr);
        ASSERT_NE(shown, nullptr);
        CNOLGViewCell cell(view.get(), nullObjectUID, false);
        if (c.attributesInColumns)
            view->getCellAt(attribute->getID(), shown->getID(), cell);
        else
            view->getCellAt(shown->getID(), attribute->getID(), cell);
        ASSERT_TRUE(cell.isValid());
        std::string value;
        cell.getCurrValue(value);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(cell.getNumValues(), *c.value ? 1u : 0u);
        EXPECT_EQ(cell.getSpecialStatus(), c.status);
        EXPECT_TRUE(cell.isReadOnly());
        SNOLGGraphCell graph;
        cell.getGraphAttr(graph);
        EXPECT_EQ(graph.m_cellKind, SNOLGGraphCell::CELL_ATTRIBUTE);
        EXPECT_EQ(graph.m_backColor, colors.getPropCellColor());
        EXPECT_EQ(graph.m_font.m_italic, c.italic);
        EXPECT_EQ(graph.m_font.m_color, c.italic ? colors.getPropCellItalicTextColor() : colors.getPropCellTextColor());
    }

    // A net's cell reads the attribute on its block.
    const auto signals = build(CNOLFlatView::ATTRS_SIGNALS);
    CNOLGViewCell cell(signals.get(), nullObjectUID, false);
    signals->getCellAt(attributeHead(*signals, "ROUTE")->getID(),
                       signals->getHeadByUID(object("CN")->getUID())->getID(), cell);
    ASSERT_TRUE(cell.isValid());
    std::string value;
    cell.getCurrValue(value);
    EXPECT_EQ(value, "fast");
    EXPECT_EQ(cell.getSpecialStatus(), 0);
}

TEST_F(FlatView, EachKindShowsItsObjectsAndTheAttributes) {
    struct Case {
        const char* object;
        bool inInstances;
        bool inSignals;
    };
    const Case cases[] = {
        {"U1", true, false},   {"U7", true, false},     {"H9", true, false},   {"CN", false, true},
        {"BUS1", false, true}, {"N1", false, true},     {"VALUE", true, true}, {"ROUTE", true, true},
        {"TOP", false, false}, {"CHILD", false, false}, {"R", false, false},   {"A", false, false},
    };
    const auto instances = build(CNOLFlatView::ATTRS_INSTANCES);
    const auto signals = build(CNOLFlatView::ATTRS_SIGNALS);
    EXPECT_EQ(instances->getAttrsType(), CNOLFlatView::ATTRS_INSTANCES);
    EXPECT_EQ(signals->getAttrsType(), CNOLFlatView::ATTRS_SIGNALS);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        const CNOLObjectUID uid = object(c.object)->getUID();
        int id = 0;
        EXPECT_EQ(instances->findItemForObject(uid, id), c.inInstances);
        EXPECT_EQ(signals->findItemForObject(uid, id), c.inSignals);
    }
    // Attribute heads stand on the instance axis, every other head on the signal axis.
    CNOLGView::enumHeadType type = CNOLGView::HEAD_NONE;
    signals->getTypeHead(object("ROUTE")->getUID(), type);
    EXPECT_EQ(type, CNOLGView::HEAD_INSTANCE);
    signals->getTypeHead(object("CN")->getUID(), type);
    EXPECT_EQ(type, CNOLGView::HEAD_SIGNAL);
    // A net's head hangs under its bus's in kind 1; instances never hang under anything.
    for (const auto& [id, item] : instances->getItems())
        EXPECT_EQ(static_cast<const CNOLGViewCell*>(item)->getParent(), nullptr);
}

TEST_F(FlatView, HiddenAndNotCommonPropertiesAreLeftOut) {
    const std::string section = "Sketchor/SETTINGS/";
    settings.values[section + "ZEL_HIDDEN_PRPS"] = {"VALUE"};
    const auto view = build(CNOLFlatView::ATTRS_INSTANCES);
    EXPECT_TRUE(attributeHead(*view, "VALUE")->isHide());
    EXPECT_FALSE(attributeHead(*view, "Global Signal Name")->isHide());

    settings.values[section + "ZEL_HIDDEN_PRPS"] = {"Global Signal Name"};
    view->getSettings().load();
    view->onApplySettings();
    EXPECT_FALSE(attributeHead(*view, "VALUE")->isHide());
    EXPECT_TRUE(attributeHead(*view, "Global Signal Name")->isHide());

    // Not-common: only the properties the project defines stay when asked to.
    NOL::TEST::TempDir dir;
    std::string error;
    const auto description = NProjectTools::CProjectDescription::read(dir.write("project.xml", R"xml(<project>
        <propertyDefinitions source="primary"><property name="VALUE" type="text"/></propertyDefinitions>
        </project>)xml"),
                                                                      error);
    ASSERT_TRUE(description) << error;
    SkR::CInterfaceRegistration project(SkR::IProjectData::interfaceName,
                                        std::make_shared<SkR::CDescribedProjectDataFactory>(description));
    struct Case {
        const char* stored;
        bool valueShown, globalShown;
    };
    const Case cases[] = {{"0", true, true}, {"1", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        settings.values[section + "ZEL_HIDDEN_PRPS"] = {};
        settings.values[section + "ZEL_HIDE_NOTCOMMON_PRP"] = {c.stored};
        view->getSettings().load();
        view->onApplySettings();
        CNOLGView::HeadIters columns;
        view->getHeadsCol(columns);
        EXPECT_EQ(attributeHead(*view, "VALUE")->isVisible(), c.valueShown);
        EXPECT_EQ(attributeHead(*view, "Global Signal Name")->isVisible(), c.globalShown);
    }
}

} // namespace

} // namespace NOL::TEST::FlatViewTest
