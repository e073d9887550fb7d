// Following other clients live: the window's client edits TOP through its controller (following its own echo and
// the host's writes) while a second client follows both; after every step and once settled, each model is what a
// fresh load of TOP gives. The database's reports are held where their order against the edits matters, so that
// the order of events is the same in every run.

#include "model/NOLDsgnNet.h"
#include "model/NOLDsgnPin.h"
#include "model/NOLFindConnected.h"
#include "model/NOLTypePredicates.h"
#include "tests/support/HeldReports.h"
#include "tests/support/OperationHarness.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace NOL::TEST::FollowingTest {

using namespace NOL::NOLDATALAYER;

namespace {

class Following : public testing::Test, public OperationHarness {
public:
    // Lets every report so far arrive, as the application refreshes after an operation.
    void settle() {
        controller.RefreshData();
        sync();
    }
    // The following client's model and the window's own are a fresh load of TOP, now and once settled again.
    void expectFresh(const std::string& when) {
        SCOPED_TRACE(when);
        for (const char* pass : {"at once", "settled"}) {
            SCOPED_TRACE(pass);
            settle();
            const ModelState fresh = freshLoadOf(*this);
            EXPECT_EQ(differencesFromFreshLoad(second.follow(), fresh), "") << "the following client";
            ModelState mine;
            {
                const CNOLDataBusyGuard busy(&data);
                mine = databaseViewOf(data);
            }
            EXPECT_EQ(differencesFromFreshLoad(mine, fresh), "") << "the window's client";
        }
    }
    // Undoes the last operation as the application's command does.
    void undo() {
        const CNOLDataBusyGuard busy(&data);
        EXPECT_TRUE(controller.beginTransaction());
        EXPECT_TRUE(history.undo());
        EXPECT_TRUE(controller.commitTransaction());
        controller.RefreshData();
    }
    CNOLObjectUID instanceOnTop(const std::string& name) {
        const CNOLDataBusyGuard busy(&data);
        const CNOLDsgnObj* top = data.getObject(uid("TOP"));
        for (const CNOLDsgnObj* object : connectedOf(top, noneObjectType))
            if (object->getName() == name && object->getStateEdit() != CNOLDsgnObj::EDIT_DELETED &&
                CNOLIsInstance(object).getResult())
                return object->getUID();
        ADD_FAILURE() << name << " is not on TOP";
        return CNOLObjectUID();
    }
    // The host links the nets to the pin through the database's own interface, one write each.
    void hostConnects(const std::string& pin, const std::vector<std::string>& nets) {
        Quarry::ContainerT<const Quarry::ISnapshot> snapshot;
        ASSERT_TRUE(host.GetSnapshotByName(snapshot, "main"));
        Quarry::IUIDManager records;
        ASSERT_TRUE(snapshot->GetUIDManager(records));
        Quarry::ContainerT<const Quarry::IPin> pinRecord;
        ASSERT_TRUE(records.GetPin(pinRecord, idx.at(pin)));
        for (const std::string& name : nets) {
            Quarry::ContainerT<const Quarry::INet> netRecord;
            ASSERT_TRUE(records.GetNet(netRecord, idx.at(name)));
            Quarry::MutableContainerT<Quarry::INet> net;
            ASSERT_TRUE(Quarry::LockerT<Quarry::INet>::Lock(netRecord, net));
            Quarry::MutableContainerT<Quarry::IPin> locked;
            ASSERT_TRUE(Quarry::LockerT<Quarry::IPin>::Lock(pinRecord, locked));
            ASSERT_TRUE(net->Connect(*locked, -2)) << name;
        }
    }
    // The window imports connectivity onto U1 as the import command does: one operation, each entry's net found
    // on TOP or made, then linked to U1's pin of the entry's name.
    void importOntoU1(const std::vector<std::pair<std::string, std::string>>& entries) {
        const CNOLObjectUID u1 = instanceOnTop("U1");
        const CNOLDataBusyGuard busy(&data);
        EXPECT_TRUE(controller.runAsOne([&] {
            for (const auto& [net, pin] : entries) {
                const CNOLDsgnObj* found = findConnectedByName<CNOLDsgnNet>(&data, data.getObject(uid("TOP")), net);
                CNOLObjectUID made = found ? found->getUID() : CNOLObjectUID();
                if (!found && !controller.createNet(uid("TOP"), net, made))
                    return false;
                if (!controller.connectSignalToSlot(made, u1, pin))
                    return false;
            }
            return true;
        }));
        controller.RefreshData();
        EXPECT_EQ(takeOutput(), std::vector<std::string>());
    }

    SecondClient second{*this};
};

// Another client (here the window's) moves an instance into a child block, or re-levels it into a new block, and
// undoes that: the instance's old pins leave the model with their records, as they leave a fresh load.
struct MoveCase {
    const char* what;
    std::function<bool(Following&)> edit;
};

class MovedAndUndone : public Following, public testing::WithParamInterface<MoveCase> {};

TEST_P(MovedAndUndone, LeavesNoPinsTheDatabaseDoesNotHold) {
    expectFresh("at the start");
    {
        const CNOLDataBusyGuard busy(&data);
        EXPECT_TRUE(GetParam().edit(*this));
        controller.RefreshData();
    }
    takeOutput();
    expectFresh("edited");
    undo();
    expectFresh("undone");
}

const MoveCase moveCases[] = {
    {"U1 moved into CHILD keeping its links",
     [](Following& f) {
         return f.controller.moveInstancesAcrossHierarchy({f.instanceOnTop("U1")}, f.uid("CHILD"), true,
                                                          CNOLObjectUID());
     }},
    {"U1 re-levelled into the new block SUBL",
     [](Following& f) {
         CNOLObjectUID made;
         return f.controller.doReLeveling({f.instanceOnTop("U1")}, f.uid("TOP"), "SUBL", made);
     }},
};

INSTANTIATE_TEST_SUITE_P(Edits, MovedAndUndone, testing::ValuesIn(moveCases),
                         [](const testing::TestParamInfo<MoveCase>& info) { return std::to_string(info.index); });

// The host links three nets to U1.B while the window imports onto U1 (filling U1.B) and undoes the import. The
// reports are held, so that the window's import is in its model when the host's links are reported or not, as
// the case says: either way the model ends with the links the database holds.
struct ImportCase {
    const char* what;
    bool passBeforeUndo; // the reports of the import and of the host's links arrive before the undo
};

class ImportWhileTheHostLinks : public Following, public testing::WithParamInterface<ImportCase> {};

TEST_P(ImportWhileTheHostLinks, EndsWithTheLinksTheDatabaseHolds) {
    SCOPED_TRACE(GetParam().what);
    {
        HeldReports held;
        importOntoU1({{"IMP_B", "B"}});
        hostConnects("U1.B", {"CLK_P", "CLK_N", "DP_P"});
        if (GetParam().passBeforeUndo) {
            held.passAll();
            settle();
        }
        undo();
    }
    expectFresh("the import undone");
    const CNOLDataBusyGuard busy(&data);
    const CNOLDsgnObj* pin = loaded("U1.B");
    ASSERT_NE(pin, nullptr);
    EXPECT_EQ(pin->getCountConnect(CNOLDsgnNet::isType), 3u);
}

const ImportCase importCases[] = {
    {"the reports arrive once the import is undone", false},
    {"the reports arrive while the import is in the model", true},
};

INSTANTIATE_TEST_SUITE_P(Orders, ImportWhileTheHostLinks, testing::ValuesIn(importCases),
                         [](const testing::TestParamInfo<ImportCase>& info) { return std::to_string(info.index); });

} // namespace

} // namespace NOL::TEST::FollowingTest
