// Printing a block's table as the host does, under Wine on the test printer: a program linked to the engine DLL
// binds the engine to the host shown over COM, the host opens its project on a generated design, and the printing
// manager prints TOP page by page into a PostScript file between the document's StartPage and EndPage calls.

// The data layer's headers come before the Windows headers, whose macros would replace its names.
#include "platform/quarry/Quarry.h"
#include "platform/standin/GeneratedDesign.h"

#include "app/NOLApp.h"
#include "app/NOLEntry.h"
#include "app/NOLProject.h"
#include "platform/automation/win/Variant.h"
#include "platform/host/DescribedProjectData.h"
#include "platform/mfc/DC.h"
#include "services/NOLPrinting.h"
#include "tests/app/EngineHost.h"
#include "tests/support/ExportTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>
#include <windows.h>
#include <winspool.h>

namespace {

using NOL::IPrinting;
using NOL::IPrintingManager;

// A generated design the host holds open: TOP with 60 nets and 90 instances, several pages across and down.
struct SHostDesign {
    explicit SHostDesign(const NOL::TEST::TempDir& folder)
        : name("printing-win-" + std::to_string(GetCurrentProcessId())), file((folder.path() / "print.qdb").string()) {
        NOLBENCH::DesignShape shape;
        shape.nets = 60;
        shape.comps = 90;
        shape.buses = 0;
        NOLBENCH::writeGeneratedDesign(file, name, "[7:0]", shape);
        Quarry::ProjectData project;
        project.application = "test host";
        project.location = file;
        opened = client.OpenQRY(project).IsOk();
        Quarry::ContainerT<const Quarry::ISnapshot> snapshot;
        if (!opened || !client.GetSnapshotByName(snapshot, "main").IsOk())
            return;
        for (const auto& block : snapshot->GetIterBlocks()) {
            Quarry::String blockName;
            if (block->GetName(blockName).IsOk() && blockName.str() == "TOP")
                block->GetIndex(top);
        }
    }
    ~SHostDesign() { client.CloseQRY(); }

    const std::string name;
    const std::string file;
    Quarry::QRYPI client;
    bool opened = false;
    Quarry::Index top;
};

// The text of each page of a PostScript file as Wine's driver writes it: one glyph shown a line ("/T glyphshow"),
// a blank between separate runs of glyphs.
std::vector<std::string> pageTexts(const std::string& postScript) {
    static const std::map<std::string, char> named = {
        {"zero", '0'}, {"one", '1'},   {"two", '2'},   {"three", '3'}, {"four", '4'},       {"five", '5'},
        {"six", '6'},  {"seven", '7'}, {"eight", '8'}, {"nine", '9'},  {"underscore", '_'}, {"colon", ':'}};
    const std::string show = " glyphshow";
    std::vector<std::string> pages;
    std::istringstream lines(postScript);
    bool inRun = false;
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.rfind("%%Page:", 0) == 0) {
            pages.emplace_back();
            inRun = false;
        } else if (!pages.empty() && line.size() > show.size() + 1 && line[0] == '/' &&
                   line.compare(line.size() - show.size(), show.size(), show) == 0) {
            const std::string name = line.substr(1, line.size() - show.size() - 1);
            const auto found = named.find(name);
            pages.back() += name.size() == 1 ? name[0] : found != named.end() ? found->second : ' ';
            inRun = true;
        } else if (inRun) {
            pages.back() += ' ';
            inRun = false;
        }
    }
    return pages;
}

// A context on the test printer for A4 paper.
HDC printerContext() {
    DEVMODEW mode{};
    mode.dmSize = sizeof mode;
    mode.dmFields = DM_PAPERSIZE;
    mode.dmPaperSize = DMPAPER_A4;
    return CreateDCW(L"WINSPOOL", L"StandinPS", nullptr, &mode);
}

class PrintingWinTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))); }
    void TearDown() override {
        host.reset();
        NOL::NOLAPP::CNOLApp::destroy();
        CoUninitialize();
    }

    // Binds the engine to the host shown over COM and has the host open its project on the design.
    void openHostProject(const SHostDesign& design) {
        ASSERT_TRUE(design.opened);
        ASSERT_FALSE(design.top.IsEmpty());
        const std::string path = env.folder.write(
            "board.xml", "<project flow=\"NETLIST\" name=\"Board\">\n  <file database=\"db\" design=\"" + design.name +
                             "\" snapshot=\"main\"/>\n</project>\n");
        std::string error;
        const auto description = NProjectTools::CProjectDescription::read(path, error);
        ASSERT_TRUE(description) << error;
        projectData = std::make_unique<SkR::CInterfaceRegistration>(
            "IProjectData", std::make_shared<SkR::CDescribedProjectDataFactory>(description));
        host = Automation::dispatchFromObject(env.host);
        ASSERT_TRUE(host);
        nol_create_instance(host.get());
        const auto opened = env.host->application().openProject(path);
        ASSERT_TRUE(opened) << opened.error().text;
    }

    NOL::TEST::SEngineHost env;
    std::unique_ptr<SkR::CInterfaceRegistration> projectData;
    // The host as the engine is bound to it, over COM.
    Automation::ComPtr<IDispatch> host;
};

TEST_F(PrintingWinTest, TheHostPrintsTopPageByPageToAPostScriptFile) {
    SHostDesign design(env.folder);
    ASSERT_NO_FATAL_FAILURE(openHostProject(design));

    const std::filesystem::path output = env.folder.path() / "table.ps";
    const std::wstring outputName = output.wstring();
    const HDC handle = printerContext();
    ASSERT_NE(handle, nullptr);
    CDC dc;
    ASSERT_TRUE(dc.Attach(handle));
    DOCINFOW document{};
    document.cbSize = sizeof document;
    document.lpszDocName = L"TOP";
    document.lpszOutput = outputName.c_str();
    ASSERT_GT(StartDocW(handle, &document), 0);

    IPrintingManager* manager = IPrintingManager::getPrintingManager();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager, IPrintingManager::getPrintingManager());
    manager->beginPrinting(&dc, 0, false);
    const auto* job = static_cast<const NOL::NOLAPP::CNOLPrintingManager*>(manager);
    const double scale = static_cast<double>(dc.GetDeviceCaps(HORZRES)) / dc.GetDeviceCaps(HORZSIZE) / 3.927;
    EXPECT_NEAR(scale, job->getScale(), 1e-9);
    EXPECT_EQ(static_cast<int>(dc.GetDeviceCaps(HORZRES) / scale), job->getPageSize().width());
    EXPECT_EQ(static_cast<int>(dc.GetDeviceCaps(VERTRES) / scale), job->getPageSize().height());

    IPrinting* printing = manager->getPrinting(design.top);
    ASSERT_NE(printing, nullptr);
    EXPECT_EQ(printing, manager->getPrinting(design.top));
    const int pages = printing->getPageCount();
    EXPECT_GT(pages, 1);
    for (int page = 1; page <= pages; ++page) {
        ASSERT_GT(StartPage(handle), 0);
        printing->printPage(0, 0, page);
        ASSERT_GT(EndPage(handle), 0);
    }
    manager->endPrinting(0, 0);
    ASSERT_GT(EndDoc(handle), 0);
    EXPECT_EQ(handle, dc.Detach());
    DeleteDC(handle);

    std::ifstream file(output, std::ios::binary);
    ASSERT_TRUE(file.good());
    std::stringstream whole;
    whole << file.rdbuf();
    const std::string text = whole.str();
    EXPECT_EQ(0u, text.rfind("%!PS", 0));
    const std::vector<std::string> texts = pageTexts(text);
    EXPECT_EQ(static_cast<std::size_t>(pages), texts.size());
    // Page 1 starts with the block's own column; every page repeats its header column, the nets' names (the column
    // header's upright texts are not shown glyph by glyph, so they are not read here). Names may be shown a few
    // glyphs at a time: blanks may part them.
    ASSERT_FALSE(texts.empty());
    EXPECT_NE(texts[0].find("T O P"), std::string::npos) << texts[0];
    const std::regex net("N *[0-9]");
    for (std::size_t page = 0; page < texts.size(); ++page)
        EXPECT_TRUE(std::regex_search(texts[page], net)) << "page " << page + 1 << ": " << texts[page];

    EXPECT_TRUE(env.host->application().closeProject().empty());
    EXPECT_TRUE(env.host->application().fireShutdown().empty());
}

// The host closes its project while its print job is open and it still holds TOP's printable object: the object let
// go of the closed project's data store, prints nothing, and the job ends cleanly.
TEST_F(PrintingWinTest, AJobLeftOpenOutlivesTheProjectsClose) {
    SHostDesign design(env.folder);
    ASSERT_NO_FATAL_FAILURE(openHostProject(design));
    const HDC handle = printerContext();
    ASSERT_NE(handle, nullptr);
    CDC dc;
    ASSERT_TRUE(dc.Attach(handle));
    IPrintingManager* manager = IPrintingManager::getPrintingManager();
    manager->beginPrinting(&dc, 0, false);
    IPrinting* held = manager->getPrinting(design.top);
    ASSERT_NE(held, nullptr);
    EXPECT_GT(held->getPageCount(), 1);

    // The host's close only announces it; the engine's project goes at the shutdown that follows.
    EXPECT_TRUE(env.host->application().closeProject().empty());
    EXPECT_TRUE(env.host->application().fireShutdown().empty());
    EXPECT_EQ(held->getPageCount(), 0);
    held->printPage(0, 0, 1);
    EXPECT_EQ(manager->getPrinting(design.top), nullptr);
    manager->endPrinting(0, 0);
    EXPECT_EQ(handle, dc.Detach());
    DeleteDC(handle);
}

} // namespace
