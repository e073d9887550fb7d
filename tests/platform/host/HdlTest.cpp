// The host's HDL side as the engine's HDL manager drives it: the project data's options source and texts, the
// options controller and dialog answered by scripted UI services, the push service, the HDL project and simulator.

#include "platform/host/DescribedProjectData.h"
#include "platform/host/HdlProject.h"
#include "platform/host/HwLangTools.h"
#include "tests/platform/host/ScriptedHost.h"
#include "tests/platform/host/TempDir.h"
#include "tests/platform/quarry/QuarryFixture.h"

#include <gtest/gtest.h>

namespace NOL::TEST::HdlTest {
namespace {

using NHwLangTools::IHdlModelDialogWrapper;
using NHwLangTools::IHdlModelOptionsControler;

// Writes a one-file project with flow SK, design hdl_design and snapshot main, and registers
// project data described by it. It also opens an in-memory Quarry session whose built fixture
// supplies the components TOP/U1 and TOP/R1. addModel and pushService fetch a fresh IProjectData
// on every call. Options applied in one call are therefore seen by the next only through what the
// registered project data hands out.
class Hdl : public ScriptedHost {
protected:
    Hdl() {
        // dir.write returns the written file's path, which getProjectFilePath must give back.
        projectFile = dir.write("hdl.prj", "<project flow=\"SK\" name=\"Board\"><file design=\"hdl_design\" "
                                           "snapshot=\"main\"/></project>");
        std::string error;
        const auto description = NProjectTools::CProjectDescription::read(projectFile, error);
        EXPECT_TRUE(description) << error;
        registration = std::make_unique<SkR::CInterfaceRegistration>(
            SkR::IProjectData::interfaceName, std::make_shared<SkR::CDescribedProjectDataFactory>(description));
        // The session must be open before buildFixture fills it; the destructor closes it again.
        EXPECT_TRUE(session.CreateQRY(QuarryTest::inMemory("hdl")));
        fixture = QuarryTest::buildFixture(session);
    }
    ~Hdl() override { session.CloseQRY(); }

    // What the HDL manager does to add a model: load, run the dialog, apply on OK; the dialog's answer.
    int addModel(const NHwLangTools::ComponentRecord& component) const {
        const auto data = SkR::createInterface<SkR::IProjectData>();
        const auto options = data->getHdlOptionsSource()->getOptionsContainer();
        // The controller gets the project file path, the temp directory, the name "Board" and the
        // further text, plus the same options container that the dialog edits.
        const auto controler = IHdlModelOptionsControler::create(
            {data->getProjectFilePath(), dir.path().string(), "Board", data->getHdlFurtherText()}, options);
        // load fills the container from the component's stored options, so the dialog then shows
        // the text applied last for that component.
        EXPECT_TRUE(controler->load(component));
        const int answer = IHdlModelDialogWrapper::create(options, nullptr)->run();
        // Only the OK answer applies the edited options to the component; any other answer leaves
        // the stored ones as they were.
        if (answer == IHdlModelDialogWrapper::okAnswer) {
            EXPECT_TRUE(controler->apply(component));
        }
        return answer;
    }

    std::shared_ptr<NHwLangTools::IHdlPushService> pushService() const {
        const auto data = SkR::createInterface<SkR::IProjectData>();
        // The push service is asked for the flow named by the project, here SK.
        return data->getHdlOptionsSource()->getPushService(data->getFlowName());
    }

    TempDir dir;
    std::string projectFile;
    std::unique_ptr<SkR::CInterfaceRegistration> registration;
    Quarry::QRYPI session;
    QuarryTest::Fixture fixture;
};

TEST_F(Hdl, TheProjectDataGivesTheOptionsSourceAndTheProjectTexts) {
    const auto data = SkR::createInterface<SkR::IProjectData>();
    ASSERT_NE(data->getHdlOptionsSource(), nullptr);
    EXPECT_EQ(data->getProjectFilePath(), projectFile);
    // The further text is the file's design attribute, and the push service reports the project's
    // flow.
    EXPECT_EQ(data->getHdlFurtherText(), "hdl_design");
    EXPECT_EQ(pushService()->getFlowName(), "SK");
}

TEST_F(Hdl, OptionsAreAppliedOnlyAfterOkAndThePushServiceFollowsThem) {
    const auto u1 = fixture.comp("TOP/U1");
    const auto r1 = fixture.comp("TOP/R1");
    struct Row {
        Mfc::ScriptedAnswer answer;
        int result;
        const char* shown;   // the text the dialog showed
        const char* vhdl;    // U1's VHDL file afterwards
        const char* verilog; // U1's Verilog file afterwards
    };
    // Each row edits U1 again. The first dialog shows nothing and saves a VHDL file; the cancelled
    // one shows that text and changes nothing. The last replaces the whole text, so VHDL is gone
    // and Verilog is set. Keys match regardless of case, and spaces around '=' are allowed.
    const Row rows[] = {
        {Mfc::ScriptedAnswer::edit("VHDL = u1.vhd\nDEPTH=4"), 12325, "", "u1.vhd", ""},
        {Mfc::ScriptedAnswer::editCancel(), 2, "VHDL = u1.vhd\nDEPTH=4", "u1.vhd", ""},
        {Mfc::ScriptedAnswer::edit("verilog=u1.v"), 12325, "VHDL = u1.vhd\nDEPTH=4", "", "u1.v"},
    };
    for (const Row& row : rows) {
        ui.queue(row.answer);
        EXPECT_EQ(addModel(u1), row.result);
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.back().caption, IHdlModelDialogWrapper::title);
        EXPECT_EQ(log.back().text, row.shown);
        const auto push = pushService();
        // A component can be pushed to a language exactly when a file is set for it.
        EXPECT_EQ(push->canPushToVHDL(u1), *row.vhdl != '\0');
        EXPECT_EQ(push->getVHDLFile(u1), row.vhdl);
        EXPECT_EQ(push->canPushToVerilog(u1), *row.verilog != '\0');
        EXPECT_EQ(push->getVerilogFile(u1), row.verilog);
        // R1 is never edited, so it has nothing to push.
        EXPECT_FALSE(push->canPushToVHDL(r1)) << "options are kept per component";
    }
    // No answer is queued for R1, so the dialog returns the cancel answer and one failure naming
    // the dialog's title is recorded.
    EXPECT_EQ(addModel(r1), 2) << "a dialog without an answer cancels";
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find(IHdlModelDialogWrapper::title), std::string::npos) << failures[0];

    // A controller with an empty context and container rejects an empty component record in both
    // load and apply.
    const auto controler = IHdlModelOptionsControler::create({}, std::make_shared<NHwLangTools::COptionsContainer>());
    EXPECT_FALSE(controler->load({})) << "no record";
    EXPECT_FALSE(controler->apply({}));
}

TEST_F(Hdl, TheHdlProjectGivesItsDesignAndTheSimulatorKeepsWhatItIsHanded) {
    auto simulator = std::make_shared<SkR::CSimx>();
    // CSharedInterfaceFactory hands out the one CHdlProject and the one simulator it was given, so
    // both loop passes reach simulator.
    const SkR::CInterfaceRegistration hdlProject(
        SkR::IHdlProject::interfaceName,
        std::make_shared<SkR::CSharedInterfaceFactory>(std::make_shared<SkR::CHdlProject>("top_design")));
    const SkR::CInterfaceRegistration simx(SkR::ISimx::interfaceName,
                                           std::make_shared<SkR::CSharedInterfaceFactory>(simulator));
    for (int i = 0; i < 2; ++i) {
        const auto design = SkR::createInterface<SkR::IHdlProject>();
        ASSERT_NE(design, nullptr);
        // Each pass hands the current design to the simulator, which keeps every design it is
        // handed in order; the empty design after the loop is kept too.
        SkR::createInterface<SkR::ISimx>()->takeDesign(design->getCurrentDesign());
    }
    SkR::createInterface<SkR::ISimx>()->takeDesign("");
    EXPECT_EQ(simulator->getTakenDesigns(), (std::vector<std::string>{"top_design", "top_design", ""}));
    // A default-constructed CHdlProject has no current design.
    EXPECT_EQ(SkR::CHdlProject().getCurrentDesign(), "");
}

} // namespace
} // namespace NOL::TEST::HdlTest
