// A drawn block turned into a table block through the project's command, natively over the host model: the user's
// answers scripted, another tool listening on the design's selection bus.

// The data layer before the window system's headers, whose SEVERITY_ERROR macro its error header would meet.
#include "datastore/NOLData.h"

#include "app/NOLCommands.h"
#include "model/NOLDsgnObj.h"
#include "platform/mfc/ScriptedUi.h"
#include "platform/mfc/UiServices.h"
#include "tests/app/ProjectHost.h"
#include "tests/support/SelectionRecorder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace NOL::TEST::ConversionTest {

using NOL::NOLAPP::CNOLCmdConvertToZELBlock;
using NOL::NOLAPP::CNOLProject;

namespace {

constexpr const char* question = "If you convert block to ZEL all the graphical information will be lost. Proceed?";
constexpr const char* readOnly = "Cannot convert!\nThe block is in the ReadOnly mode.";

class Conversion : public NOL::TEST::ProjectHostTest {
public:
    Conversion() {
        Quarry::MutableContainerT<Quarry::ISnapshot> snapshot;
        Quarry::LockerT<Quarry::ISnapshot>::Lock(design.hostSnapshot(), snapshot);
        Quarry::MutableContainerT<Quarry::IBlock> block;
        EXPECT_TRUE(snapshot->AddBlock(block, "DRAWN", false).IsOk());
        block->GetIndex(drawn);
        EXPECT_TRUE(block->SetType({Quarry::eBlockLogical, Quarry::eBlockDrawn}).IsOk());
        block.Release();
        snapshot.Release();
        bind();
        project = open(describe());
        EXPECT_TRUE(project && project->isOpen());
        previousUi = Mfc::setUiServices(&script);
        script.setFailureListener([this](const Mfc::ModalRecord& record) { failures.push_back(record.describe()); });
        script.setLogListener([this](const Mfc::ModalRecord& record) { asked.push_back(record); });
        other.emplace(design.host);
    }
    ~Conversion() override {
        other.reset();
        Mfc::setUiServices(previousUi);
    }

    CNOLCmdConvertToZELBlock run(const std::vector<Quarry::Index>& objects) {
        CNOLCmdConvertToZELBlock command;
        for (const Quarry::Index& index : objects)
            command.objects.Add(index);
        project->execute(command);
        return command;
    }
    // Whether the design, as another client reads it, keeps the block drawn.
    bool drawnForAnotherClient() {
        Quarry::ContainerT<const Quarry::IBlock> block;
        EXPECT_TRUE(design.hostSnapshot()->GetBlock(block, drawn).IsOk());
        Quarry::BitContainerT<Quarry::EBlockType> types;
        EXPECT_TRUE(block->GetType(types).IsOk());
        return types.Contains(Quarry::eBlockDrawn);
    }
    bool alterable(const Quarry::Index& block) {
        NOL::NOLDATALAYER::CNOLData& data = *project->getData();
        const NOL::NOLDATALAYER::CNOLDataBusyGuard busy(&data);
        return data.isAlterableByNOL(block);
    }
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const Mfc::ModalRecord& record : asked)
            out.push_back(record.text);
        return out;
    }
    // The notification thread may hold the lock a moment while it applies the conversion's events.
    bool lockFree() {
        return NOL::TEST::eventually(
            [this] { return NOL::TEST::freeForOtherThreads(project->getData()->getDataBusy()); });
    }

    Quarry::Index drawn;
    CNOLProject* project = nullptr;
    Mfc::CScriptedUiServices script;
    Mfc::IUiServices* previousUi = nullptr;
    std::vector<Mfc::ModalRecord> asked;
    std::vector<std::string> failures;
    std::optional<NOL::TEST::SelectionRecorder> other;
};

} // namespace

// What the user is asked and what becomes of the drawn block for each answer; the command is never handled.
TEST_F(Conversion, TheBlockBecomesATableBlockOnlyWhenTheUserSaysYes) {
    struct Row {
        std::optional<int> answer;
        bool converted;
    };
    for (const Row& row : {Row{IDNO, false}, Row{IDCANCEL, false}, Row{IDYES, true}}) {
        SCOPED_TRACE(*row.answer);
        asked.clear();
        other->heard.clear();
        script.queue(Mfc::ScriptedAnswer::box(*row.answer));
        const CNOLCmdConvertToZELBlock command = run({drawn});
        EXPECT_FALSE(command.isHandled());
        EXPECT_TRUE(lockFree());
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].text, question);
        EXPECT_EQ(asked[0].style, static_cast<UINT>(260)); // Yes and No, No the default
        std::string title;
        NOL::NOLAPP::CNOLApp::getProductTitle(title);
        EXPECT_EQ(asked[0].caption, title);
        EXPECT_EQ(alterable(drawn), row.converted);
        EXPECT_EQ(drawnForAnotherClient(), !row.converted);
        if (row.converted) {
            ASSERT_EQ(other->tags(), std::vector<std::string>{"NOLPUSH"});
            ASSERT_EQ(other->heard[0].selection.size(), 1u);
            EXPECT_TRUE(other->heard[0].selection[0].GetHierarchicalPath().empty());
            EXPECT_EQ(other->heard[0].selection[0].GetSelection(), Quarry::ListT<Quarry::Index>{drawn});
        } else {
            EXPECT_TRUE(other->heard.empty());
        }
    }
    // The script answers a cancel the box does not offer, and says so; still nothing converts.
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("has no cancel"), std::string::npos) << failures[0];
    // A table block is left alone, unasked.
    asked.clear();
    other->heard.clear();
    EXPECT_FALSE(run({drawn}).isHandled());
    EXPECT_FALSE(run({design.top}).isHandled());
    EXPECT_FALSE(run({}).isHandled());
    EXPECT_TRUE(asked.empty());
    EXPECT_TRUE(other->heard.empty());
    EXPECT_TRUE(lockFree());
}

// A block another client holds is refused with one box, unconverted.
TEST_F(Conversion, ABlockHeldByAnotherClientIsRefusedWithOneBox) {
    Quarry::ContainerT<const Quarry::IBlock> block;
    ASSERT_TRUE(design.hostSnapshot()->GetBlock(block, drawn).IsOk());
    Quarry::MutableContainerT<Quarry::IBlock> held;
    ASSERT_TRUE(Quarry::LockerT<Quarry::IBlock>::Lock(block, held).IsOk());
    script.queue(Mfc::ScriptedAnswer::box(IDOK));
    EXPECT_FALSE(run({drawn}).isHandled());
    EXPECT_EQ(texts(), std::vector<std::string>{readOnly});
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].style, static_cast<UINT>(MB_OK));
    EXPECT_FALSE(alterable(drawn));
    EXPECT_TRUE(other->heard.empty());
    EXPECT_TRUE(lockFree());
    EXPECT_TRUE(failures.empty());
}

// An index the design does not know converts nothing and asks nothing.
TEST_F(Conversion, AnUnknownBlockAsksNothing) {
    const Quarry::Index unknown = Quarry::Index::Make(drawn.GetFirstWord(), Quarry::eObjectBlock, 0xABCDE);
    EXPECT_FALSE(run({unknown}).isHandled());
    EXPECT_TRUE(asked.empty());
    EXPECT_TRUE(other->heard.empty());
    EXPECT_TRUE(lockFree());
}

// One run of a fault sweep, in a project of its own.
struct ConversionRun : Conversion {
    void TestBody() override {}
    using ProjectHostTest::pane;
};

// A database call refused at any point of a confirmed conversion leaves the block drawn, in the design and in the
// model, with one error line and no announcement, or, where the conversion gets round a refused read, converts it
// whole; once nothing is refused the block converts.
TEST(ConversionFaults, ARefusedDatabaseCallConvertsWholeOrNotAtAll) {
    Quarry::ScopedFaults faults;
    int refused = 0;
    for (int position = 1; position < 1000; ++position) {
        SCOPED_TRACE(position);
        ConversionRun f;
        NOL::NOLDATALAYER::CNOLObjectUID uid;
        {
            NOL::NOLDATALAYER::CNOLData& data = *f.project->getData();
            const NOL::NOLDATALAYER::CNOLDataBusyGuard busy(&data);
            ASSERT_TRUE(data.openTopBlock(f.drawn, uid));
        }
        f.pane();
        f.script.queue(Mfc::ScriptedAnswer::box(IDYES));
        Quarry::Faults::StartCounting();
        Quarry::Faults::FailNth(position);
        f.run({f.drawn});
        Quarry::Faults::StopCounting();
        const std::string call = Quarry::Faults::GetRefusedCall();
        Quarry::Faults::ClearAll();
        SCOPED_TRACE(call);
        EXPECT_TRUE(f.lockFree());
        const bool converted = !f.drawnForAnotherClient();
        {
            NOL::NOLDATALAYER::CNOLData& data = *f.project->getData();
            const NOL::NOLDATALAYER::CNOLDataBusyGuard busy(&data);
            const NOL::NOLDATALAYER::CNOLDsgnObj* object = data.getObject(uid);
            ASSERT_TRUE(object);
            EXPECT_EQ(object->isAlterableBy(), converted ? NOL::NOLDATALAYER::CNOLDsgnObj::EDITOR_TABLE
                                                         : NOL::NOLDATALAYER::CNOLDsgnObj::EDITOR_DRAWN);
        }
        EXPECT_EQ(f.other->tags(), converted ? std::vector<std::string>{"NOLPUSH"} : std::vector<std::string>{});
        if (call.empty()) {
            EXPECT_TRUE(converted);
            break;
        }
        ++refused;
        if (!converted) {
            // One message says why: the controller's own, or its abort warning alone, or both.
            const std::vector<std::string> lines = f.pane();
            std::string all;
            std::size_t others = 0;
            for (const std::string& line : lines) {
                all += line + "\n";
                others += line.find("(352) Operation aborted.") == std::string::npos ? 1 : 0;
            }
            // The data store's block load gives up unreported when the database refuses its write mode.
            if (call == "QRYPI::SetAPIMode") {
                EXPECT_TRUE(lines.empty()) << all;
            } else {
                EXPECT_FALSE(lines.empty());
                EXPECT_LE(others, 1u) << all;
            }
        }
    }
    EXPECT_GT(refused, 0);
}

} // namespace NOL::TEST::ConversionTest
