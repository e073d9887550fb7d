// The matrix's layout over the loaded fixture: a recording writer takes what the view writes and hands it to the
// reader of another view, with no file between them. Heads are keyed by object or name and component path; the
// reader restores hidden, expanded, order, expand child type, width and height, and passes over what is gone.

#include "datastore/NOLData.h"
#include "model/NOLDsgnCollObj.h"
#include "model/NOLDsgnObj.h"
#include "tests/support/FixtureSupport.h"
#include "tests/support/HostEvents.h"
#include "tests/support/InstanceFixture.h"
#include "tests/support/LayoutRecorder.h"
#include "tests/support/LoadFixture.h"
#include "tests/support/MemorySettings.h"
#include "views/NOLGView.h"
#include "views/NOLGViewCell.h"
#include "views/NOLGViewSerializator.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace NOL::TEST::GViewLayoutTest {

using namespace NOL::NOLDATALAYER;
using namespace NOL::NOLVIEWS;
using NOL::TEST::HostEvents;
using NOL::TEST::LoadFixture;
using NOL::TEST::MemorySettings;
using NOL::TEST::must;

namespace {

using NOL::TEST::LayoutRecorder;
using NOL::TEST::StoredHead;

// Attribute collections get heads on the instance axis, as in the flat views (the matrix gives them none).
class AttrsView : public CNOLGView {
public:
    using CNOLGView::CNOLGView;
    void getTypeHead(const CNOLObjectUID& uid, enumHeadType& type) const override {
        if (CNOLDsgnAttrs::isType.isUIDOfType(uid))
            type = HEAD_INSTANCE;
        else
            CNOLGView::getTypeHead(uid, type);
    }
};

class GViewLayout : public testing::Test {
protected:
    GViewLayout() {
        // The attribute Speed on the net A, written by the host before TOP is opened.
        Quarry::ContainerT<const Quarry::ISnapshot> snapshot;
        must(f.host.GetSnapshotByName(snapshot, "main"), "snapshot");
        Quarry::IUIDManager records;
        must(snapshot->GetUIDManager(records), "records");
        {
            Quarry::ContainerT<const Quarry::INet> net;
            must(records.GetNet(net, f.idx.at("A")), "get A");
            Quarry::MutableContainerT<Quarry::INet> locked;
            must(Quarry::LockerT<Quarry::INet>::Lock(net, locked), "lock A");
            must(locked->SetAttribute("Speed", "fast", Quarry::eAttrObject), "Speed on A");
        }
        top = f.openTop();
        for (const auto& [name, index] : f.idx)
            names[index.GetValue()] = name;
    }

    std::unique_ptr<CNOLGView> build() {
        auto view =
            std::make_unique<AttrsView>(&f.data, &settings, top->getUID(), Quarry::ListT<Quarry::Index>(), false);
        EXPECT_TRUE(view->createView());
        return view;
    }

    std::vector<StoredHead> write(const CNOLGView& view) {
        LayoutRecorder writer;
        EXPECT_TRUE(view.Serialize(writer));
        return writer.stored;
    }

    std::string nameOf(const Quarry::Index& index) {
        if (index.IsEmpty())
            return "-";
        const auto found = names.find(index.GetValue());
        return found == names.end() ? index.ToString() : found->second;
    }

    std::string text(const StoredHead& head) {
        return NOL::TEST::describe(head, [this](const Quarry::Index& index) { return nameOf(index); });
    }

    std::vector<std::string> texts(const std::vector<StoredHead>& heads) {
        return NOL::TEST::describeAll(heads, [this](const Quarry::Index& index) { return nameOf(index); });
    }

    const StoredHead* find(const std::vector<StoredHead>& heads, const std::string& object,
                           const std::vector<std::string>& path) {
        for (const StoredHead& head : heads) {
            std::vector<std::string> steps;
            for (const Quarry::Index& index : head.path)
                steps.push_back(nameOf(index));
            if (head.kind == StoredHead::OBJECT && nameOf(head.index) == object && steps == path)
                return &head;
        }
        return nullptr;
    }

    NOL::TEST::ProjectFlow flow{"SK"};
    LoadFixture f;
    CNOLDsgnObj* top = nullptr;
    MemorySettings settings;
    std::map<std::uint64_t, std::string> names;
};

TEST_F(GViewLayout, AWrittenLayoutReadsBackOntoANewViewOfTheSameDesign) {
    const std::unique_ptr<CNOLGView> arranged = build();
    NOL::TEST::arrangeHeads(*arranged, 0);
    const std::vector<StoredHead> stored = write(*arranged);

    // Every head that shows an object, with its component path: one empty index for the top block's own contents
    // and for signals, the instances above the head's block otherwise.
    EXPECT_EQ(stored.size(), arranged->getItems().size());
    struct Case {
        const char* object;
        std::vector<std::string> path;
    };
    const Case paths[] = {
        {"U1", {"-"}},          {"TOP", {"-"}},         {"CLK_P", {"-"}},   {"CHILD", {"X1"}},
        {"U9", {"X1"}},         {"U9", {"X2"}},         {"U9.A", {"X2"}},   {"U7", {"X1", "M1"}},
        {"U7.A", {"X2", "M1"}}, {"LEAF", {"X1", "M1"}}, {"FBBLK", {"FB2"}}, {"CN", {"-"}},
    };
    for (const Case& c : paths)
        EXPECT_NE(find(stored, c.object, c.path), nullptr) << c.object << " under " << testing::PrintToString(c.path);
    const std::vector<std::string> all = texts(stored);
    const auto has = [&](const std::string& prefix) {
        return std::any_of(all.begin(), all.end(), [&](const std::string& t) { return t.rfind(prefix, 0) == 0; });
    };
    EXPECT_TRUE(has("- attribute Speed (2) |"));
    EXPECT_TRUE(has("- global N1 |"));
    EXPECT_TRUE(has("- pair A;B |"));
    EXPECT_TRUE(has("- pair BN;BP |"));
    // The two occurrences of CHILD's U9 carry states of their own.
    const StoredHead* first = find(stored, "U9", {"X1"});
    const StoredHead* second = find(stored, "U9", {"X2"});
    ASSERT_TRUE(first && second);
    EXPECT_NE(first->state.order, second->state.order);

    const std::unique_ptr<CNOLGView> restored = build();
    NOL::TEST::replayLayout(stored, restored->getDeserializator());
    EXPECT_EQ(texts(write(*restored)), all);
}

// Paths name the instance heads above the head's block, outermost first; a signal takes the path of its block's
// first head. A path picks one of an object's heads, or none.
TEST_F(GViewLayout, ComponentPathsNameTheInstancesAboveTheHeadsBlock) {
    const std::unique_ptr<CNOLGView> view = build();
    const auto uid = [&](const char* name) { return f.loaded(name)->getUID(); };
    struct Case {
        const char* object;
        std::vector<const char*> path;
        bool found;
    };
    const Case cases[] = {
        {"U9", {"X2"}, true}, {"U9", {"X1"}, true}, {"U7.A", {"X1", "M1"}, true}, {"LEAF", {"X2", "M1"}, true},
        {"X1", {}, true},     {"U9", {}, false},    {"U9", {"X1", "X2"}, false},  {"U7", {"M1"}, false},
        {"CLK_P", {}, true},  {"CN", {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        std::vector<CNOLObjectUID> path;
        for (const char* step : c.path)
            path.push_back(uid(step));
        CNOLGViewCell cell(nullptr, nullObjectUID, false);
        ASSERT_EQ(view->getComponentFromUIDsPath(cell, path, uid(c.object)), c.found);
        if (!c.found) {
            EXPECT_EQ(cell.getID(), 0);
            continue;
        }
        const CNOLGViewCell* head = view->getHeadId(cell.getID());
        ASSERT_NE(head, nullptr);
        EXPECT_EQ(head->getDsgnObjUID(), uid(c.object));
        std::vector<CNOLObjectUID> own;
        view->getUIDsPathForComponent(head, own);
        EXPECT_EQ(own, path);
    }

    // CN lies in CHILD, which X1 and X2 both place: its path names whichever of the two holds the first head of
    // CHILD in the view (their order is not fixed); CLK_P lies in TOP.
    std::vector<CNOLObjectUID> path;
    view->getUIDsPathForSignal(view->getHeadByUID(uid("CN")), path);
    EXPECT_TRUE(path == std::vector<CNOLObjectUID>{uid("X1")} || path == std::vector<CNOLObjectUID>{uid("X2")})
        << testing::PrintToString(path);
    view->getUIDsPathForSignal(view->getHeadByUID(uid("CLK_P")), path);
    EXPECT_TRUE(path.empty());
}

// Only hiding and expanding are stored: a head hidden or expanded already stays so.
TEST_F(GViewLayout, TheReaderNeverShowsOrCollapses) {
    const std::unique_ptr<CNOLGView> plain = build();
    const std::vector<StoredHead> stored = write(*plain);
    const std::unique_ptr<CNOLGView> view = build();
    auto* x1 = const_cast<CNOLGViewCell*>(view->getHeadByUID(f.loaded("X1")->getUID()));
    ASSERT_NE(x1, nullptr);
    ASSERT_TRUE(x1->canExpand());
    x1->Hide();
    x1->Expand(false);
    NOL::TEST::replayLayout(stored, view->getDeserializator());
    EXPECT_TRUE(x1->isHide());
    EXPECT_TRUE(x1->isExpanded());
    EXPECT_FALSE(find(stored, "X1", {"-"})->state.hidden);
}

// Stored orders come into effect at the next refresh, whatever the axes' last sort left.
TEST_F(GViewLayout, RestoredOrdersSortTheAxesAtTheNextRefresh) {
    const std::unique_ptr<CNOLGView> arranged = build();
    arranged->Refresh();
    std::vector<std::string> rows;
    for (unsigned i = 0; i < arranged->getNumRow(); ++i) {
        auto* head = const_cast<CNOLGViewCell*>(arranged->getHeadRowAt(i));
        head->setOrder(static_cast<int>(arranged->getNumRow() - i));
        rows.insert(rows.begin(), head->getPureName());
    }
    const std::vector<StoredHead> stored = write(*arranged);

    const std::unique_ptr<CNOLGView> restored = build();
    restored->Refresh();
    NOL::TEST::replayLayout(stored, restored->getDeserializator());
    restored->Refresh();
    std::vector<std::string> shown;
    for (unsigned i = 0; i < restored->getNumRow(); ++i)
        shown.push_back(restored->getHeadRowAt(i)->getPureName());
    EXPECT_EQ(shown, rows);
}

// U9 leaves CHILD and U1 leaves TOP after the layout was written: their heads are passed over, and every other
// head still gets its state. Each gone head is replayed right before a live one, whose path the gone head's would
// otherwise run into.
TEST_F(GViewLayout, HeadsOfGoneObjectsArePassedOver) {
    std::vector<StoredHead> stored;
    {
        const std::unique_ptr<CNOLGView> arranged = build();
        NOL::TEST::arrangeHeads(*arranged, 0);
        stored = write(*arranged);
    }
    HostEvents host(f);
    ASSERT_TRUE(host.block("CHILD")->RemoveComp(f.idx.at("U9")));
    ASSERT_TRUE(host.block("TOP")->RemoveComp(f.idx.at("U1")));
    ASSERT_TRUE(host.sync());

    const NOL::NOLDATALAYER::CNOLDataBusyGuard busy(&f.data);
    std::vector<StoredHead> gone;
    std::vector<StoredHead> live;
    for (const StoredHead& head : stored) {
        const std::string object = head.kind == StoredHead::OBJECT ? nameOf(head.index) : head.name;
        (object.rfind("U9", 0) == 0 || object.rfind("U1", 0) == 0 ? gone : live).push_back(head);
    }
    ASSERT_FALSE(gone.empty());
    ASSERT_GT(live.size(), gone.size());
    std::vector<StoredHead> interleaved;
    for (std::size_t i = 0; i < live.size(); ++i) {
        if (i < gone.size())
            interleaved.push_back(gone[i]);
        interleaved.push_back(live[i]);
    }

    const std::unique_ptr<CNOLGView> restored = build();
    NOL::TEST::replayLayout(interleaved, restored->getDeserializator());
    EXPECT_EQ(texts(write(*restored)), texts(live));
}

TEST_F(GViewLayout, AWriterThatAbortsEndsTheWalk) {
    const std::unique_ptr<CNOLGView> view = build();
    LayoutRecorder writer(3);
    EXPECT_FALSE(view->Serialize(writer));
    EXPECT_EQ(writer.stored.size(), 3u);
    LayoutRecorder whole;
    EXPECT_TRUE(view->Serialize(whole));
    EXPECT_EQ(whole.stored.size(), view->getItems().size());
}

} // namespace

} // namespace NOL::TEST::GViewLayoutTest
