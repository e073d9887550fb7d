#pragma once

#include "tests/support/OperationHarness.h"

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace NOL::TEST {

// The operation harness over a copy of the shared design, one per run of a sweep.
class SweepFixture : public OperationHarness {
public:
    SweepFixture() : OperationHarness(true) {}
    // The database as a fresh load of TOP gives it back, by record.
    ModelState database();
};

// One operation of a sweep: how its starting state is reached (never refused) and the operation itself.
struct SweepOperation {
    std::string what;
    std::function<void(SweepFixture&)> prepare; // may be empty; must succeed
    std::function<bool(SweepFixture&)> operation;
    // The operation passes over an item it cannot make and answers true (a paste): of one item, a refused run may
    // answer true with the database as before, one line saying why.
    bool passesOver = false;
    // The operation as it ends when a step it reports and goes on without fails (an exposure's global-net symbol,
    // whose definition could not be imported, or which could not be placed or joined to the net: the pins are
    // exposed all the same, without the symbol); empty when it has no such step. Given, a refused run may instead
    // answer true with the state this gives unrefused, as one operation of the history that one undo takes back,
    // the step's cause said once, followed at most by one of the step's own reports `stepReports` (codes such as
    // "(101) ").
    std::function<bool(SweepFixture&)> withoutStep = {};
    std::vector<std::string> stepReports = {};
};

struct SweepFigures {
    int operations = 0;       // operations swept, undo and redo of each counted apart
    int refused = 0;          // calls refused, one per run (or as many as the runs refuse in a row)
    int runs = 0;             // runs, the unrefused reference runs included
    int rollbacksRefused = 0; // runs whose failed work the database would not roll back
};

std::ostream& operator<<(std::ostream& out, const SweepFigures& figures);

// Walks a refusal over every call of the database an operation makes, in a fixture of its own per run: the Nth call
// of the operation's thread is refused (and the calls after it, refusing in a row), for N from 1 to the number of
// calls an unrefused run made. After each run:
// the answer is false exactly when the database was left as before (with one message saying why), or true with
// the database as the unrefused run left it; the model equals a fresh load of the database; a refused run leaves
// the history's depth as it was; the same operation then works. The model is compared with the design as stored:
// no transaction stays open after a run unless the database refused its rollback. Then the answer is false and
// says so, the model is as before, and the next edit takes the open work back: refused while the rollback stays
// refused (with a line saying the open work could not be taken back), committed once it goes through, on this sheet
// or on a second sheet (another controller over the same provider). An operation with a step it may go on without
// (SweepOperation::withoutStep) may also answer true with that step's work alone missing, saying why. The undo and the
// redo of each operation (CNOLController::undo and redo) are swept the same way.
class FaultSweep {
public:
    void sweep(const SweepOperation& operation);
    // The operation itself, then its undo and its redo.
    void sweepWithUndoAndRedo(const SweepOperation& operation);
    // The undo of the operation, then its redo.
    void sweepUndoAndRedo(const SweepOperation& operation);
    const SweepFigures& figures() const { return m_figures; }
    // From now on each run also opens a second client of the run's design before the operation, as another user's
    // engine following the edits live, and checks after the run (and after the repeat of a refused run) that what it
    // follows of TOP is what a fresh load gives.
    void followWithSecondClient() { m_secondClient = true; }
    // From now on each run refuses that many calls in a row from the Nth: a failure that repeats reaches what cleans
    // up after the first one.
    void refuseInARow(int calls) { m_inARow = calls; }
    // From now on each run refuses only from one of the last `calls` calls the unrefused run made: the commit's,
    // whose refusal in a row reaches the rollback after it.
    void refuseOnlyTheLast(int calls) { m_last = calls; }

private:
    SweepFigures m_figures;
    bool m_secondClient = false;
    int m_inARow = 1;
    int m_last = 0; // 0: every call
};

} // namespace NOL::TEST
