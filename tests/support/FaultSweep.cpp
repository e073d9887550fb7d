#include "tests/support/FaultSweep.h"

#include "datastore/NOLDataLayerError.h"
#include "platform/quarry/QuarryFaults.h"

#include <algorithm>
#include <cctype>
#include <gtest/gtest.h>
#include <optional>
#include <regex>
#include <sstream>
#include <utility>

namespace NOL::TEST {
namespace {

int failedParts() {
    const testing::TestResult* result = testing::UnitTest::GetInstance()->current_test_info()->result();
    int failed = 0;
    for (int i = 0; i < result->total_part_count(); ++i)
        failed += result->GetTestPartResult(i).failed() ? 1 : 0;
    return failed;
}

// Brings a fresh fixture to the operation's starting state, with the echo of the preparation applied.
void prepare(SweepFixture& h, const SweepOperation& operation) {
    if (operation.prepare) {
        const NOLDATALAYER::CNOLDataBusyGuard busy(&h.data);
        operation.prepare(h);
    }
    h.controller.RefreshData();
    h.sync();
    h.takeOutput();
}

// Replaces each record index of the text ("0x4500000100000003") by what names gives for it, where it gives one.
std::string renamed(const std::string& text, const std::map<std::string, std::string>& names) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        if (text.compare(i, 2, "0x") != 0) {
            out += text[i++];
            continue;
        }
        std::size_t end = i + 2;
        while (end < text.size() && std::isxdigit(static_cast<unsigned char>(text[end])))
            ++end;
        const std::string index = text.substr(i, end - i);
        const auto it = names.find(index);
        out += it == names.end() ? index : it->second;
        i = end;
    }
    // Connections are listed in the order of their indexes: the new names take their own places.
    const std::string conns = "conns=";
    if (const std::size_t at = out.find(conns); at != std::string::npos) {
        const std::size_t begin = at + conns.size();
        const std::size_t end = std::min(out.find(' ', begin), out.size());
        std::vector<std::string> targets;
        std::istringstream list(out.substr(begin, end - begin));
        for (std::string target; std::getline(list, target, ',');)
            targets.push_back(target);
        std::sort(targets.begin(), targets.end());
        std::string sorted;
        for (const std::string& target : targets)
            sorted += target + ",";
        out.replace(begin, end - begin, sorted);
    }
    return out;
}

// The description without the serial numbers of the generated names in it ("$3I1" becomes "$#I#"): a generated
// name takes a serial of the database, as a record's index does.
std::string withoutSerials(const std::string& text) {
    static const std::regex generated(R"(\$[0-9]+([A-Z])[0-9]+)");
    return std::regex_replace(text, generated, "$$#$1#");
}

// The state with the records made since `before` keyed by what they are rather than by their index: a refused run
// spends the serials of the records it made and rolled back, so the same records made again take other indexes,
// and other generated names.
ModelState madeByContent(const ModelState& state, const ModelState& before) {
    std::map<std::string, std::string> masked;
    for (const auto& [key, text] : state)
        if (!before.count(key))
            masked[key] = "new";
    std::vector<std::pair<std::string, std::string>> made; // masked description, index
    for (const auto& [key, unused] : masked)
        made.emplace_back(withoutSerials(renamed(state.at(key), masked)), key);
    std::sort(made.begin(), made.end());
    std::map<std::string, std::string> names;
    for (std::size_t i = 0; i < made.size(); ++i)
        names[made[i].second] = "new" + std::to_string(i);
    ModelState out;
    for (const auto& [key, text] : state)
        out[renamed(key, names)] = masked.count(key) ? withoutSerials(renamed(text, names)) : renamed(text, names);
    return out;
}

// Whether the lines an answer of false left say why once: the cause first, then at most the summaries of the
// operations it failed, each once, innermost first ("Cannot move instances accross hierarchy." of a re-level's move,
// then "Cannot re-level."; a port's "Object cannot be created. "), and the runner's line that the transaction was not
// committed. Notes (neither an error nor a warning) after the cause tell what a step did on the way and are passed
// over. A step the operation went on without may add one of its own reports (`stepReports`, codes such as
// "(101) ") as the summary of the cause.
bool saysWhyOnce(std::vector<std::string> said, const std::vector<std::string>& stepReports = {}) {
    // A rollback the database refused after the failure says so in a line of its own, once, where the failing step
    // stood (a walk of the history rolls back before its cause is reported).
    const std::string rollbackFailed = std::string("(353) ") + NOLDATALAYER::MSG_ROLLBACK_TRANSACTION_FAILED;
    const auto isRollbackFailed = [&rollbackFailed](const std::string& line) {
        return line.find(rollbackFailed) != std::string::npos;
    };
    if (std::count_if(said.begin(), said.end(), isRollbackFailed) > 1)
        return false;
    said.erase(std::remove_if(said.begin(), said.end(), isRollbackFailed), said.end());
    if (!said.empty())
        said.erase(std::remove_if(said.begin() + 1, said.end(),
                                  [](const std::string& line) {
                                      return line.rfind("Error: ", 0) != 0 && line.rfind("Warning: ", 0) != 0;
                                  }),
                   said.end());
    if (said.empty() || said[0].find("(352) ") != std::string::npos)
        return said.size() == 1;
    // A port that cannot be made says so after the step that refused (509 "Object cannot be created. ").
    const auto summary = [&stepReports](const std::string& line) {
        return line.find("(500) ") != std::string::npos || line.find("(501) ") != std::string::npos ||
               line.find("(502) ") != std::string::npos || line.find("(509) ") != std::string::npos ||
               std::any_of(stepReports.begin(), stepReports.end(),
                           [&line](const std::string& code) { return line.find(code) != std::string::npos; });
    };
    // A 509 that says why itself (the host did not convert the port's symbol and said nothing here) is the cause:
    // the summaries of the operations around the port's creation may follow it.
    const bool causeOfItsOwn =
        said[0].find("(509) [Port ") != std::string::npos &&
        said[0].find(NOLDATALAYER::MSG_PORT_TYPE_IS_NOT_DEFINED_IN_SETTINGS) != std::string::npos;
    std::size_t i = 1;
    for (; i < said.size() && summary(said[i]) && (causeOfItsOwn || !summary(said[0])); ++i)
        if (std::find(said.begin(), said.begin() + static_cast<std::ptrdiff_t>(i), said[i]) !=
            said.begin() + static_cast<std::ptrdiff_t>(i))
            return false;
    // The runner's line, or the data provider's when it refused the commit itself (its reason in brackets).
    const auto notCommittedLine = [](const std::string& line) {
        return line.find("(352) ") != std::string::npos &&
               line.find(NOLDATALAYER::MSG_OPERATION_ABORTED_CANNOT_COMMIT_TRANSACTION) != std::string::npos;
    };
    if (i < said.size() && notCommittedLine(said[i]))
        ++i;
    return i == said.size();
}

// What was said apart from the notes the unrefused run gave as well (a net of a pair that stays, say).
std::vector<std::string> withoutUsualNotes(std::vector<std::string> said, std::vector<std::string> usual) {
    std::vector<std::string> out;
    for (std::string& line : said) {
        const auto it = std::find(usual.begin(), usual.end(), line);
        if (it == usual.end())
            out.push_back(std::move(line));
        else
            usual.erase(it);
    }
    return out;
}

// Whether a line says that the failed work's rollback was refused too: the controller's own line, or the data
// provider's report of a refused commit.
bool saysRollbackFailed(const std::vector<std::string>& said) {
    return std::any_of(said.begin(), said.end(), [](const std::string& line) {
        return line.find(NOLDATALAYER::MSG_ROLLBACK_TRANSACTION_FAILED) != std::string::npos;
    });
}

// Lets the operation's echo arrive, as the application refreshes after an operation.
void settle(SweepFixture& h) {
    h.controller.RefreshData();
    h.sync();
}

// What the second client follows of TOP is what a fresh load of the database gives. A follower keeps the pins of an
// instance another client removed, parentless (the data store's upkeep keeps them on purpose): they are left out.
void expectSecondClientAgrees(std::optional<SecondClient>& second, SweepFixture& h, const char* when) {
    if (!second)
        return;
    SCOPED_TRACE(when);
    // Another client reads a transaction's work before it is committed: what the second client follows is compared
    // with the design as stored only while the first client holds none open.
    EXPECT_FALSE(h.data.isTransactionActive()) << "a transaction stays open: a fresh load reads its work";
    ModelState followed = second->follow();
    for (auto it = followed.begin(); it != followed.end();)
        it = it->second.rfind("Pin name=", 0) == 0 && it->second.find(" parent=none ") != std::string::npos
                 ? followed.erase(it)
                 : std::next(it);
    EXPECT_EQ(differencesFromFreshLoad(followed, h.database()), "") << "the second client";
}

// The model equals the design as stored: with no transaction of the provider open, a fresh load reads what is
// committed, not work that may never be.
void expectStoredAgrees(SweepFixture& h, const char* when) {
    EXPECT_FALSE(h.data.isTransactionActive()) << when << ": a transaction stays open: a fresh load reads its work";
    expectDatabaseAgrees(h, when);
}

// The document of a second sheet: another controller over the same data provider, with a history of its own.
struct SecondSheet {
    explicit SecondSheet(SweepFixture& h) : history(&h.output), controller(&h.data, nullptr, &h.output, &history) {}
    NOLHISTORY::CNOLHistory history;
    NOLCTRL::CNOLController controller;
};

// The edit a second sheet makes: a net of its own on TOP.
bool secondSheetEdit(SweepFixture& h, SecondSheet& sheet) {
    NOLCTRL::UIDList made;
    return sheet.controller.createNets(h.uid("TOP"), {"SHEET2"}, made);
}

bool holdsSecondSheetNet(const ModelState& state) {
    return std::any_of(state.begin(), state.end(),
                       [](const auto& entry) { return entry.second.find(" name=SHEET2 ") != std::string::npos; });
}

// The database refused the rollback of a failed run: its work stays open in the database, owed by the provider. The
// next edit takes it back first: refused once more, that edit is refused, says why and changes nothing. On the
// same sheet the next edit is `operation`, which the caller then runs again; otherwise it is a second sheet's, which
// goes through and is stored, and the stored design then holds nothing of the failed run.
void nextEditTakesBackTheOpenWork(SweepFixture& h, std::optional<SecondClient>& second, const ModelState& before,
                                  const std::function<bool(SweepFixture&)>* operation) {
    SecondSheet sheet(h);
    const auto edit = [&] {
        const NOLDATALAYER::CNOLDataBusyGuard busy(&h.data);
        return operation ? (*operation)(h) : secondSheetEdit(h, sheet);
    };
    SCOPED_TRACE(operation ? "the next edit on the same sheet" : "the next edit on a second sheet");
    const ModelState model = modelOf(h.data);
    const std::size_t undoSize = h.history.getUndoSize();
    const std::size_t redoSize = h.history.getRedoSize();
    bool answer = true;
    {
        const Quarry::ScopedFaults faults;
        Quarry::Faults::FailNext("ISnapshot::RollbackTransaction");
        answer = edit();
    }
    const std::vector<std::string> said = h.takeOutput();
    EXPECT_FALSE(answer) << "the rollback refused again";
    EXPECT_TRUE(saysWhyOnce(said)) << testing::PrintToString(said);
    EXPECT_TRUE(std::any_of(said.begin(), said.end(), [](const std::string& line) {
        return line.find(NOLDATALAYER::MSG_OPEN_WORK_NOT_TAKEN_BACK) != std::string::npos;
    })) << testing::PrintToString(said);
    EXPECT_TRUE(h.data.isRollbackOwed());
    settle(h);
    EXPECT_EQ(differences(modelOf(h.data), model), "") << "the refused edit changed the model";
    EXPECT_EQ(h.history.getUndoSize(), undoSize);
    EXPECT_EQ(h.history.getRedoSize(), redoSize);
    if (operation)
        return;
    EXPECT_TRUE(edit()) << testing::PrintToString(h.takeOutput());
    settle(h);
    EXPECT_FALSE(h.data.isRollbackOwed());
    EXPECT_TRUE(holdsSecondSheetNet(h.database())) << "the second sheet's edit is not stored";
    expectStoredAgrees(h, "the second sheet's edit");
    expectSecondClientAgrees(second, h, "the second sheet's edit");
    {
        const NOLDATALAYER::CNOLDataBusyGuard busy(&h.data);
        EXPECT_TRUE(sheet.controller.undo()) << testing::PrintToString(h.takeOutput());
    }
    settle(h);
    EXPECT_EQ(differences(h.database(), before), "") << "the stored design holds the failed run's work";
    expectStoredAgrees(h, "the second sheet's edit undone");
}

} // namespace

ModelState SweepFixture::database() {
    return freshLoadOf(*this);
}

std::ostream& operator<<(std::ostream& out, const SweepFigures& figures) {
    return out << figures.operations << " operations, " << figures.refused << " calls refused, " << figures.runs
               << " runs, " << figures.rollbacksRefused << " with the rollback refused";
}

void FaultSweep::sweep(const SweepOperation& operation) {
    SCOPED_TRACE(operation.what);
    ++m_figures.operations;
    ModelState before;
    ModelState after;
    int calls = 0;
    std::vector<std::string> usual; // what the unrefused run said
    {
        SweepFixture h;
        ++m_figures.runs;
        prepare(h, operation);
        std::optional<SecondClient> second;
        if (m_secondClient)
            second.emplace(h);
        before = h.database();
        {
            const NOLDATALAYER::CNOLDataBusyGuard busy(&h.data);
            Quarry::Faults::StartCounting();
            const bool answer = operation.operation(h);
            calls = Quarry::Faults::StopCounting();
            usual = h.takeOutput();
            ASSERT_TRUE(answer) << "unrefused: " << testing::PrintToString(usual);
        }
        settle(h);
        after = h.database();
        expectStoredAgrees(h, "unrefused");
        expectSecondClientAgrees(second, h, "unrefused");
    }
    const ModelState madeAfter = madeByContent(after, before);
    // What the operation leaves when its step fails, and what it says then as a matter of course.
    ModelState madeWithout;
    std::vector<std::string> usualWithout;
    std::size_t stepsWithout = 0; // the history steps the operation makes without its step
    if (operation.withoutStep) {
        SweepFixture h;
        ++m_figures.runs;
        prepare(h, operation);
        const std::size_t undoSize = h.history.getUndoSize();
        {
            const NOLDATALAYER::CNOLDataBusyGuard busy(&h.data);
            const bool answer = operation.withoutStep(h);
            usualWithout = h.takeOutput();
            ASSERT_TRUE(answer) << "without the step: " << testing::PrintToString(usualWithout);
        }
        settle(h);
        stepsWithout = h.history.getUndoSize() - undoSize;
        madeWithout = madeByContent(h.database(), before);
        ASSERT_NE(differences(madeWithout, madeAfter), "") << "the step leaves nothing of its own";
    }
    for (int n = m_last > 0 ? std::max(1, calls - m_last + 1) : 1; n <= calls; ++n) {
        const int failedBefore = failedParts();
        SweepFixture h;
        ++m_figures.runs;
        prepare(h, operation);
        std::optional<SecondClient> second;
        if (m_secondClient)
            second.emplace(h);
        const std::size_t undoSize = h.history.getUndoSize();
        const std::size_t redoSize = h.history.getRedoSize();
        bool answer = false;
        std::string refused;
        std::vector<std::string> said;
        {
            const NOLDATALAYER::CNOLDataBusyGuard busy(&h.data);
            const Quarry::ScopedFaults faults;
            Quarry::Faults::FailNthInARow(n, m_inARow);
            answer = operation.operation(h);
            refused = Quarry::Faults::GetRefusedCall();
            said = h.takeOutput();
        }
        SCOPED_TRACE("call " + std::to_string(n) + " of " + std::to_string(calls) +
                     " refused: " + (refused.empty() ? "(none reached)" : refused));
        m_figures.refused +=
            refused.empty() ? 0 : 1 + static_cast<int>(std::count(refused.begin(), refused.end(), ','));
        settle(h);
        // The same operation then works, and is stored.
        const auto again = [&] {
            {
                const NOLDATALAYER::CNOLDataBusyGuard busy(&h.data);
                EXPECT_TRUE(operation.operation(h)) << "again: " << testing::PrintToString(h.takeOutput());
            }
            settle(h);
            EXPECT_EQ(differences(madeByContent(h.database(), before), madeAfter), "") << "again";
            expectStoredAgrees(h, "again");
            expectSecondClientAgrees(second, h, "again");
        };
        const bool owed = h.data.isRollbackOwed();
        EXPECT_TRUE(owed || !h.data.isTransactionActive()) << "a transaction stays open that nothing ends";
        if (owed) {
            // The database refused the rollback too: the run's work stays in the open transaction, where another
            // client can read it, until a later edit takes it back. The model and the history are as before.
            ++m_figures.rollbacksRefused;
            EXPECT_FALSE(answer) << "answered true with its work not committed";
            EXPECT_TRUE(saysRollbackFailed(said)) << testing::PrintToString(said);
            EXPECT_TRUE(saysWhyOnce(withoutUsualNotes(said, usual))) << testing::PrintToString(said);
            EXPECT_EQ(differencesFromFreshLoad(databaseViewOf(h.data), before), "") << "the model after the run";
            EXPECT_EQ(h.history.getUndoSize(), undoSize);
            EXPECT_EQ(h.history.getRedoSize(), redoSize);
            // Alternately on this sheet and on a second one.
            nextEditTakesBackTheOpenWork(h, second, before,
                                         m_figures.rollbacksRefused % 2 == 0 ? &operation.operation : nullptr);
            again();
            if (failedParts() - failedBefore > 0 && failedParts() > 40)
                return;
            continue;
        }
        const ModelState now = h.database();
        expectStoredAgrees(h, "after the run");
        expectSecondClientAgrees(second, h, "after the run");
        const ModelState madeNow = madeByContent(now, before);
        if (answer && operation.passesOver && !refused.empty() && differences(now, before).empty()) {
            // The one item was passed over: the answer is true, the database as before, and the line says why.
            EXPECT_TRUE(saysWhyOnce(withoutUsualNotes(said, usual))) << testing::PrintToString(said);
        } else if (answer && operation.withoutStep && !refused.empty() && !differences(madeNow, madeAfter).empty() &&
                   differences(madeNow, madeWithout).empty()) {
            // The step failed and the operation went on without it: all else is made, as one operation of the
            // history that one undo takes back, and the step's failure is said.
            EXPECT_TRUE(saysWhyOnce(withoutUsualNotes(said, usualWithout), operation.stepReports))
                << testing::PrintToString(said);
            EXPECT_EQ(h.history.getUndoSize(), undoSize + stepsWithout);
            {
                const NOLDATALAYER::CNOLDataBusyGuard busy(&h.data);
                EXPECT_TRUE(h.controller.undo()) << "undo: " << testing::PrintToString(h.takeOutput());
            }
            settle(h);
            EXPECT_EQ(differences(h.database(), before), "") << "undone";
            EXPECT_EQ(h.history.getUndoSize(), undoSize);
            expectStoredAgrees(h, "undone");
            expectSecondClientAgrees(second, h, "undone");
        } else if (answer) {
            EXPECT_EQ(differences(madeNow, madeAfter), "") << "answered true";
        } else {
            EXPECT_FALSE(refused.empty()) << "answered false with nothing refused";
            EXPECT_EQ(differences(now, before), "") << "answered false";
            EXPECT_TRUE(saysWhyOnce(withoutUsualNotes(said, usual))) << testing::PrintToString(said);
            EXPECT_EQ(h.history.getUndoSize(), undoSize);
            EXPECT_EQ(h.history.getRedoSize(), redoSize);
            again();
        }
        // One run's failures are enough to show a fault; the next runs usually repeat it.
        if (failedParts() - failedBefore > 0 && failedParts() > 40)
            return;
    }
}

void FaultSweep::sweepWithUndoAndRedo(const SweepOperation& operation) {
    sweep(operation);
    sweepUndoAndRedo(operation);
}

void FaultSweep::sweepUndoAndRedo(const SweepOperation& operation) {
    const auto done = [operation](SweepFixture& h) {
        // The operation starts from a refreshed model, as in its own sweep: a request by record finds what the
        // preparation made.
        if (operation.prepare) {
            operation.prepare(h);
            h.controller.RefreshData();
        }
        ASSERT_TRUE(operation.operation(h)) << testing::PrintToString(h.takeOutput());
        h.controller.RefreshData();
    };
    sweep({operation.what + ", undone", done, [](SweepFixture& h) { return h.controller.undo(); }});
    sweep({operation.what + ", redone",
           [done](SweepFixture& h) {
               done(h);
               ASSERT_TRUE(h.controller.undo()) << testing::PrintToString(h.takeOutput());
               h.controller.RefreshData();
           },
           [](SweepFixture& h) { return h.controller.redo(); }});
}

} // namespace NOL::TEST
