// The auto-fill on a sheet over the open project's TOP: a fill down the FUB instance FU1's column from its cell of
// CLK_N holding "IN" makes a pin of FU1 on each target net (B and A), as one step of the history, or changes nothing
// and says so.

#include "tests/gridcmd/EditFixture.h"

#include "app/NOLNameSuffix.h"
#include "model/NOLDsgnPin.h"
#include "platform/mfc/ScriptedUi.h"
#include "platform/quarry/QuarryFaults.h"

#include <iostream>

namespace NOL::TEST::SheetFillTest {

namespace {

using NGrid::SCellId;
using NGrid::TVariant;
using NOLDATALAYER::CNOLDsgnObj;

constexpr int kTargets = 2;
constexpr int kCopy = 1;

class SheetFill : public EditFixture {
protected:
    SheetFill() {
        previous = Mfc::setUiServices(&ui);
        ui.setLogListener([this](const Mfc::ModalRecord& record) { shown.push_back(record); });
        // No answers are queued: a box is told to the log and answered cancel, which is no failure here.
        ui.setFailureListener([](const Mfc::ModalRecord&) {});
        // The source cell, then the cells after it along the signal axis.
        const SCellId source = cell("CLK_N", "FU1");
        vertical = adapter().isInstancesView();
        int row = -1;
        int column = -1;
        NGrid::askAs(engine(), 43, source.row, row);
        NGrid::askAs(engine(), 42, source.col, column);
        sourceAt = lt::gui::CPoint(column, row);
        for (int i = 1; i <= kTargets; ++i) {
            const lt::gui::CPoint at = step(i);
            SCellId target;
            NGrid::askAs(engine(), 40, at.y(), target.row);
            NGrid::askAs(engine(), 41, at.x(), target.col);
            const NOLVIEWS::CNOLGViewCell* net = adapter().getSignalHeadAt(target);
            EXPECT_NE(net, nullptr);
            std::string name;
            if (net)
                net->getName(name);
            targetNets.push_back(NOLHELPER::stripNameSuffix(name));
        }
    }
    ~SheetFill() override { Mfc::setUiServices(previous); }

    lt::gui::CPoint step(int by) const {
        return vertical ? lt::gui::CPoint(sourceAt.x(), sourceAt.y() + by)
                        : lt::gui::CPoint(sourceAt.x() + by, sourceAt.y());
    }
    // Releases a fill drag from the source cell over the targets, in copy mode, as the selection mode does.
    void fill() {
        NGrid::SCompactSelectionExecuteInfo record;
        record.sourceTopLeft = sourceAt;
        record.sourceBottomRight = sourceAt;
        record.targetTopLeft = step(1);
        record.targetBottomRight = step(kTargets);
        record.current = cell("CLK_N", "FU1");
        record.anchor = record.current;
        record.vertical = vertical;
        engine().setProperty(71, TVariant(), record);
        engine().setProperty(73, TVariant(), kCopy);
        engine().setProperty(125, false, false);
    }
    // The source cell gets "IN": a pin of FU1 on CLK_N.
    void prepareSource() {
        selectCells({cell("CLK_N", "FU1")});
        ASSERT_TRUE(executor().commitCellEdit(cell("CLK_N", "FU1"), "", "IN", false));
        selectCells({cell("CLK_N", "FU1")});
    }
    // How many pins FU1 has on each target net, in the model.
    std::vector<std::size_t> pinsOnTargets() {
        std::vector<std::size_t> counts;
        for (const std::string& net : targetNets) {
            std::size_t count = 0;
            NOLDATALAYER::CNOLDsgnObjIters range;
            object(net)->getConnect(range, NOLDATALAYER::CNOLDsgnPin::isType);
            for (auto it = range.first; it != range.last; ++it)
                count += (*it)->getStateEdit() != CNOLDsgnObj::EDIT_DELETED && (*it)->getParent()->getName() == "FU1";
            counts.push_back(count);
        }
        return counts;
    }
    std::vector<std::string> boxes() {
        std::vector<std::string> out;
        for (const Mfc::ModalRecord& record : shown)
            if (record.kind == Mfc::ModalKind::box)
                out.push_back(record.caption + ": " + record.text);
        shown.clear();
        return out;
    }

    Mfc::CScriptedUiServices ui;
    Mfc::IUiServices* previous = nullptr;
    std::vector<Mfc::ModalRecord> shown;
    bool vertical = true;
    lt::gui::CPoint sourceAt;
    std::vector<std::string> targetNets;
};

const std::vector<std::size_t> kNone(kTargets, 0);
const std::vector<std::size_t> kOneEach(kTargets, 1);

TEST_F(SheetFill, AFillIsOneUndoStepAndASecondClientSeesIt) {
    prepareSource();
    const std::size_t steps = sheet->getHistory()->getUndoSize();
    ASSERT_EQ(pinsOnTargets(), kNone);
    fill();
    EXPECT_EQ(pinsOnTargets(), kOneEach) << testing::PrintToString(targetNets);
    EXPECT_EQ(boxes(), std::vector<std::string>{});
    expectModelIsDatabase("after the fill");
    // Another client loads TOP afresh: FU1 has a pin on each target net there.
    const ModelState fresh = freshLoadOf(f);
    const std::string fu1 = "parent=" + f.idx["FU1"].ToString();
    for (const std::string& net : targetNets) {
        const std::string on = "conns=" + f.idx[net].ToString();
        int pins = 0;
        for (const auto& [key, text] : fresh)
            pins += text.find(fu1) != std::string::npos && text.find(on) != std::string::npos;
        EXPECT_EQ(pins, 1) << net;
    }

    NOLAPP::CNOLCmdEditUndo undo;
    sheet->execute(undo);
    EXPECT_EQ(pinsOnTargets(), kNone);
    EXPECT_EQ(sheet->getHistory()->getUndoSize(), steps);
    expectModelIsDatabase("after the fill's undo");
}

// Every call of the database the fill makes is refused in turn, on the same sheet (a refused fill leaves it as it
// was): the fill is whole, or nothing of it is left, the history is as before and the user is told.
TEST_F(SheetFill, EveryRefusedCallLeavesTheFillWholeOrUndone) {
    prepareSource();
    const std::size_t undoSteps = sheet->getHistory()->getUndoSize();
    Quarry::Faults::StartCounting();
    fill();
    const int calls = Quarry::Faults::StopCounting();
    ASSERT_EQ(pinsOnTargets(), kOneEach);
    NOLAPP::CNOLCmdEditUndo undo;
    sheet->execute(undo);
    ASSERT_EQ(pinsOnTargets(), kNone);
    ASSERT_GT(calls, kTargets);
    int refusedRuns = 0;
    for (int n = 1; n <= calls; ++n) {
        std::string refused;
        {
            const Quarry::ScopedFaults faults;
            Quarry::Faults::FailNth(n);
            fill();
            refused = Quarry::Faults::GetRefusedCall();
        }
        SCOPED_TRACE("call " + std::to_string(n) + " of " + std::to_string(calls) + " refused: " + refused);
        expectModelIsDatabase("after the run");
        const std::vector<std::size_t> pins = pinsOnTargets();
        const std::vector<std::string> said = boxes();
        if (pins == kOneEach) {
            // The refused call was one the fill could do without.
            EXPECT_EQ(said, std::vector<std::string>{});
            sheet->execute(undo);
            ASSERT_EQ(pinsOnTargets(), kNone);
        } else {
            ++refusedRuns;
            EXPECT_EQ(pins, kNone);
            ASSERT_EQ(said.size(), 1u) << testing::PrintToString(said);
            EXPECT_EQ(said[0].rfind("Auto Fill: The auto-fill stopped", 0), 0u) << said[0];
            EXPECT_NE(said[0].find("Nothing was changed"), std::string::npos) << said[0];
        }
        EXPECT_EQ(sheet->getHistory()->getUndoSize(), undoSteps);
    }
    EXPECT_GT(refusedRuns, 0);
    std::cout << "auto-fill sweep: " << calls << " calls, " << refusedRuns << " refused fills" << std::endl;
    // The same fill then works.
    fill();
    EXPECT_EQ(pinsOnTargets(), kOneEach);
    expectModelIsDatabase("after the last fill");
}

} // namespace

} // namespace NOL::TEST::SheetFillTest
