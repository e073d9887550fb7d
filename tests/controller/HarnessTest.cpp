/*
 * Runs three operations through the operation harness: a plain direct rename, a rename pair driven
 * through a CFunc's run path, and a direct body that renames and then throws. The fixture combines
 * gtest's Test with OperationHarness and adds two helpers. One helper renames a record by name
 * through the dispatcher. The other wraps a body in publicCall and runDirect, as the controller's
 * public calls do. Each row's operation gets the harness back and casts it to this fixture to
 * reach those helpers.
 */
#include "history/NOLDataFuncRun.h"
#include "tests/support/OperationHarness.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace NOL::TEST::HarnessTest {

namespace {

using namespace NOLDATALAYER;
using Impl = NOLCTRL::CNOLController::Impl;

// A CFunc whose work is a stored body, so a row can go through the CFunc path with any body.
class TwoPhase final : public Impl::CFunc {
public:
    TwoPhase(Impl* impl, std::function<bool()> body) : CFunc(impl), m_body(std::move(body)) {}
    bool execute() override { return m_body(); }

private:
    std::function<bool()> m_body;
};

class HarnessTest : public ::testing::Test, public OperationHarness {
public:
    bool rename(const std::string& record, const std::string& name) {
        // The record is found by its name through uid, so a rename of an unknown name depends on
        // what uid returns for it.
        return runSetNameFunc(&data, impl().getDispatcher(), true, uid(record), name);
    }
    bool direct(std::function<bool()> body) {
        return impl().publicCall([&] { return impl().runDirect(body); });
    }
};

// The harness over the runner's two patterns, with bodies made of data functions: each row is checked against the
// database's echo, undone and redone.
TEST_F(HarnessTest, RunnerPatternsSurviveEchoUndoAndRedo) {
    const std::vector<OperationRow> rows = {
        {"a direct rename",
         {},
         [](OperationHarness& h) {
             // The cast holds only because these rows are run by this fixture, so the harness
             // passed in is a HarnessTest.
             auto& t = static_cast<HarnessTest&>(h);
             return t.direct([&] { return t.rename("A", "A2"); });
         },
         true,
         {},
         [](OperationHarness& h) { EXPECT_EQ(h.loaded("A")->getName(), "A2"); }},
        {"a two-phase rename of two nets",
         {},
         [](OperationHarness& h) {
             auto& t = static_cast<HarnessTest&>(h);
             TwoPhase operation(&t.impl(), [&] {
                 // The && stops at the first refused rename, so CLK_P is renamed only after B was.
                 return t.impl().runDirect([&] { return t.rename("B", "B2") && t.rename("CLK_P", "CLK2_P"); });
             });
             return t.impl().publicCall([&] { return operation.run(); });
         },
         true,
         {},
         [](OperationHarness& h) {
             EXPECT_EQ(h.loaded("B")->getName(), "B2");
             EXPECT_EQ(h.loaded("CLK_P")->getName(), "CLK2_P");
         }},
        {"a direct operation failing after a change",
         {},
         [](OperationHarness& h) {
             auto& t = static_cast<HarnessTest&>(h);
             return t.direct([&]() -> bool {
                 t.rename("CLK_N", "CLK2_N");
                 // The rename has already been made when the error is thrown. The check expects
                 // CLK_N to keep its name, so the throw must roll that change back, and the row
                 // expects false with the error's text.
                 throw CNOLDataLayerError(336, MSG_CANNOT_CONNECT, "Net  CLK_N", SrcUIDPath(), SEVERITY_ERROR, false);
             });
         },
         false,
         {"Error: (336) [Net  CLK_N] Cannot connect <!#!><severity>3</severity>"},
         [](OperationHarness& h) { EXPECT_EQ(h.loaded("CLK_N")->getName(), "CLK_N"); }},
    };
    for (const OperationRow& row : rows)
        run(row);
}

} // namespace

} // namespace NOL::TEST::HarnessTest
