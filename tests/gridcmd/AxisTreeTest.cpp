// The grid's orders read the view's head trees directly from its layout source. Walking the same trees by the
// property questions alone (another source asked first for one of the codes turns the direct reading off) must give
// the same orders, and leave every head as the direct walk leaves it: the direct walk validates the top-level rows
// once where the questions validate them twice.

#include "tests/gridcmd/EditFixture.h"

#include "platform/ngrid/core/AxisTree.h"
#include "tests/support/OrderAnswers.h"
#include "views/NOLGViewFilter.h"

#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace NOL::TEST::AxisTreeTest {

namespace {

using SAxis = SOrderAnswers;

// Asked first for the hidden questions of both axes, it answers none of them: the walk asks every question
// through the engine, and the same sources answer as without it. Counts what it was asked.
class CSilentFirst : public NGrid::IPropertySource {
public:
    bool getProperty(NGrid::KController&, int, const NGrid::TVariant&, NGrid::TVariant&) override {
        ++asked;
        return false;
    }
    bool provides(NGrid::KController&, int code) override { return code == 7 || code == 17; }

    int asked = 0;
};

class DirectTreeReading : public EditFixture {
protected:
    // The orders walked afresh, directly or by the questions alone.
    std::pair<SAxis, SAxis> walked(bool byQuestions) {
        CSilentFirst silent;
        if (byQuestions)
            engine().registerSource(&silent);
        // The layout source reads both trees directly unless another source comes first.
        for (const std::initializer_list<int> codes :
             {std::initializer_list<int>{10, 7, 9, 1, 5}, std::initializer_list<int>{20, 17, 19, 11, 15}})
            EXPECT_EQ(dynamic_cast<NGrid::IAxisTree*>(engine().firstSource(codes)) != nullptr, !byQuestions);
        {
            const NOLDATALAYER::CNOLDataBusyGuard busy(&data());
            grid->recalcOrder();
        }
        if (byQuestions) {
            EXPECT_GT(silent.asked, 0);
            engine().unregisterSource(&silent);
        }
        return {axis(false), axis(true)};
    }
    SAxis axis(bool columns) { return orderAnswersOf(engine(), columns); }
    // What every head of the view is: visible, and the flags and expand types a layout depends on.
    std::string heads() {
        const NOLDATALAYER::CNOLDataBusyGuard busy(&data());
        std::ostringstream out;
        for (const auto& [id, item] : view().getItems()) {
            const auto* head = static_cast<const NOLVIEWS::CNOLGViewCell*>(item);
            out << id << ':' << head->isVisible() << '/' << head->watchedLayoutState() << ' ';
        }
        return out.str();
    }
    NOLVIEWS::CNOLGViewCell& headCell(const std::string& name) {
        return const_cast<NOLVIEWS::CNOLGViewCell&>(*view().getHeadId(head(name)));
    }
    // The rows' filter head: the row whose head carries its status, or 0.
    int filterRow(const SAxis& rows) {
        for (int handle : rows.handles)
            if (const NOLVIEWS::CNOLGViewCell* found = view().getHeadId(handle))
                if ((found->getSpecialStatus() & NOLVIEWS::CNOLGViewCell::STATUS_FILTER_HEAD) != 0)
                    return handle;
        return 0;
    }
};

struct SStep {
    const char* what;
    std::function<void()> run;
};

TEST_F(DirectTreeReading, GivesTheOrdersTheQuestionsGiveAndLeavesTheHeadsAlike) {
    const std::vector<SStep> steps = {
        {"as opened", [] {}},
        {"the group collapsed", [this] { headCell("GI").Collapse(false); }},
        {"every head expanded",
         [this] {
             view().expandSignals(false, true);
             view().expandInstances(false, true);
         }},
        {"the outer bus collapsed", [this] { headCell("DATA[1:0]").Collapse(false); }},
        {"the outer bus expanded, its sub-bus collapsed",
         [this] {
             headCell("DATA[1:0]").Expand(false);
             headCell("DATA[0:0]").Collapse(false);
         }},
        {"every head collapsed",
         [this] {
             view().collapseSignals(false, true);
             view().collapseInstances(false, true);
         }},
        {"a hidden net and a hidden instance",
         [this] {
             headCell("A").Hide();
             headCell("X1").Hide();
             headCell("GI").Expand(true);
         }},
        {"a filter that leaves no row",
         [this] {
             view().setFilter(NOLVIEWS::CNOLGViewFilter(&view(), "NO SUCH NAME", 1, NOLVIEWS::CNOLGViewCellID(0, 0)));
             view().setFiltersOn();
         }},
        {"the filter off",
         [this] {
             view().clearAllFilters();
             view().setFiltersOff();
         }},
    };
    for (const bool instancesInColumns : {false, true}) {
        SCOPED_TRACE(instancesInColumns ? "instances in columns" : "signals in columns");
        if (instancesInColumns)
            view().setViewInstances();
        else
            view().setViewSignals();
        grid->refresh();
        for (const SStep& step : steps) {
            SCOPED_TRACE(step.what);
            step.run();
            const std::pair<SAxis, SAxis> direct = walked(false);
            const std::string afterDirect = heads();
            const std::pair<SAxis, SAxis> asked = walked(true);
            EXPECT_EQ(direct.first, asked.first) << "rows";
            EXPECT_EQ(direct.second, asked.second) << "columns";
            EXPECT_EQ(afterDirect, heads());
            // Once more directly, from what the questions left.
            EXPECT_EQ(walked(false), direct);
            EXPECT_GT(direct.first.handles.size(), 1u);
            EXPECT_GT(direct.second.handles.size(), 1u);
            // Only the filter that leaves no row brings the filter head, which the walk places.
            EXPECT_EQ(filterRow(direct.first) != 0, std::string(step.what) == "a filter that leaves no row");
        }
    }
}

} // namespace

} // namespace NOL::TEST::AxisTreeTest
