// The standalone block document over the fixture design, which a host client holds open: the layout restored from
// the first work directory's layouts file without its orientation, the document output and its rebinding, the
// data-access provider and the hand-over slot, hierarchical instances, a design that does not open, and the entry
// points that keep the document and the engine apart.

// The data layer before the window system's headers, whose SEVERITY_ERROR macro its error header would meet.
#include "datastore/NOLData.h"
#include "datastore/NOLDataLayerError.h"

#include "app/NOLApp.h"
#include "app/NOLEntry.h"
#include "gui/RecordingPaintEngine.h"
#include "services/IDMDataProv.h"
#include "services/NOLDocumentOutput.h"
#include "services/NOLIndZEL.h"
#include "tests/app/EngineHost.h"
#include "tests/platform/host/TempDir.h"
#include "tests/support/LoadFixture.h"
#include "views/NOLGView.h"
#include "views/NOLGViewCell.h"
#include "views/NOLGViewSettings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace NOL::TEST::IndZELTest {

namespace {

namespace fs = std::filesystem;
using NOL::IND::CNOLIndZEL;
using NOL::NOLVIEWS::CNOLGView;

// WDIR and the current folder set for the scope, put back afterwards.
class ScopedEnvironment {
public:
    ScopedEnvironment(const std::optional<std::string>& wdir, const fs::path& folder) : m_folder(fs::current_path()) {
        if (const char* old = std::getenv("WDIR"))
            m_wdir = old;
        set(wdir);
        fs::current_path(folder);
    }
    ~ScopedEnvironment() {
        set(m_wdir);
        fs::current_path(m_folder);
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    static void set(const std::optional<std::string>& value) {
        if (value)
            setenv("WDIR", value->c_str(), 1);
        else
            unsetenv("WDIR");
    }
    std::optional<std::string> m_wdir;
    fs::path m_folder;
};

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class IndZELTest : public ::testing::Test {
protected:
    ~IndZELTest() override {
        destroyIndZEL();
        NOL::NOLAPP::CNOLApp::destroy();
    }

    std::unique_ptr<CNOLIndZEL> make(const std::string& design) const {
        return std::make_unique<CNOLIndZEL>(f.file.parent_path().string(), design, "main");
    }
    std::unique_ptr<CNOLIndZEL> make() const { return make(f.designName); }

    // The head of the fixture's record of that name in the document's open table.
    static const NOL::NOLVIEWS::CNOLGViewCell* headOf(const CNOLIndZEL& document, const Quarry::Index& record) {
        const NOL::NOLDATALAYER::CNOLObjectUID uid = document.getData()->getObjectBySourceUID(record);
        return uid.isNull() ? nullptr : document.getView()->getHeadByUID(uid);
    }

    // A layouts file that hides the instances named for TOP and stores the signals orientation.
    std::string layoutsHiding(const std::string& projectUID, const std::vector<std::string>& hidden) const {
        std::string elements;
        int order = 1;
        for (const std::string& name : hidden)
            elements += "<ELEMENT TYPE=\"NORMAL\" HIDDEN=\"yes\" ORDER=\"" + std::to_string(order++) +
                        "\" WIDTH=\"80\" HEIGHT=\"22\" EXPAND_CHILD_TYPE=\"0\">" +
                        std::to_string(static_cast<std::int64_t>(f.idx.at(name).GetValue())) + "</ELEMENT>";
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROJECTS LAYOUTS_MAX_NUMBER=\"20\">\n"
               "  <PROJECT NAME=\"Board\" ID=\"" +
               projectUID + "\" ACCESS_STAMP=\"1\">\n    <DOC ID=\"" +
               std::to_string(static_cast<std::int64_t>(f.idx.at("TOP").GetValue())) +
               "\"><VIEW ORIENTATION=\"signals\">" + elements + "</VIEW></DOC>\n  </PROJECT>\n</PROJECTS>\n";
    }

    NOL::TEST::LoadFixture f;
};

// Each work directory's layouts file hides another instance of TOP; the folder without one stands for a block
// without a saved layout. The first directory of WDIR is the one read, the stored orientation is never applied and
// the file is never written.
TEST_F(IndZELTest, TheFirstWorkDirectorysLayoutIsRestoredWithoutItsOrientation) {
    NOL::TEST::TempDir a, b, empty, current;
    const std::string uid = f.data.getProjectUID();
    ASSERT_FALSE(uid.empty());
    const std::string aFile = a.write("ZELsLayouts.xml", layoutsHiding(uid, {"U1"}));
    const std::string bFile = b.write("ZELsLayouts.xml", layoutsHiding(uid, {"FU1", "X2"}));
    // The current folder holds one too: an unset WDIR must not make it the work directory's.
    current.write("ZELsLayouts.xml", layoutsHiding(uid, {"X1"}));
    const std::string aText = readFile(aFile), bText = readFile(bFile);
    const auto aStamp = fs::last_write_time(aFile) - std::chrono::seconds(10);
    fs::last_write_time(aFile, aStamp);

    struct SCase {
        const char* what;
        std::optional<std::string> wdir;
        std::set<std::string> hidden;
    };
    const std::string sep = ";";
    const SCase cases[] = {
        {"A then B", a.path().string() + sep + b.path().string(), {"U1"}},
        {"B then A", b.path().string() + sep + a.path().string(), {"FU1", "X2"}},
        {"no layouts file", empty.path().string() + sep + a.path().string(), {}},
        {"no WDIR", std::nullopt, {}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        const ScopedEnvironment environment(c.wdir, current.path());
        const std::unique_ptr<CNOLIndZEL> document = make();
        ASSERT_TRUE(document->openBlock("TOP", {}, false));
        ASSERT_NE(document->getView(), nullptr);
        EXPECT_EQ(document->getData()->getProjectUID(), uid) << "the same design as the host's";
        for (const char* name : {"U1", "X1", "X2", "FU1"}) {
            const NOL::NOLVIEWS::CNOLGViewCell* head = headOf(*document, f.idx.at(name));
            ASSERT_NE(head, nullptr) << name;
            EXPECT_EQ(head->isHide(), c.hidden.count(name) == 1) << name;
        }
        // The settings' orientation (instances in the columns) stays; "signals" in the file is not applied.
        EXPECT_EQ(document->getView()->getCurrView(), CNOLGView::INSTANCES_IN_COLUMNS);
        NOL::NOLVIEWS::SNOLGFont font;
        ASSERT_TRUE(document->getView()->getSettings().getFont(font));
        EXPECT_EQ(font.m_face, "Helvetica");
        EXPECT_EQ(font.m_size, 5);
        EXPECT_TRUE(font.m_bold) << "the style flags are kept";
    }
    EXPECT_EQ(readFile(aFile), aText);
    EXPECT_EQ(readFile(bFile), bText);
    EXPECT_EQ(fs::last_write_time(aFile), aStamp);
    EXPECT_FALSE(fs::exists(empty.path() / "ZELsLayouts.xml"));
}

TEST_F(IndZELTest, TheOutputIsBuiltOncePerBlockAndLaterCallsOnlyRebindTheEngine) {
    const std::unique_ptr<CNOLIndZEL> document = make();
    lt::gui::CRecordingPaintEngine first, second;
    std::string path;
    EXPECT_EQ(document->prepareDocument(&first, lt::gui::CSize(300, 150)), nullptr) << "no block open";
    EXPECT_FALSE(document->getImagePath(0, 0, path));

    ASSERT_TRUE(document->openBlock("TOP", {}, false));
    EXPECT_FALSE(document->getImagePath(0, 0, path)) << "no output before prepareDocument";
    NOL::IDocumentOutput* output = document->prepareDocument(&first, lt::gui::CSize(300, 150));
    ASSERT_NE(output, nullptr);
    const int pages = output->getPageCount();
    EXPECT_GT(pages, 1);
    // The second call ignores its page size (one page would take the whole table) and paints on its engine.
    EXPECT_EQ(document->prepareDocument(&second, lt::gui::CSize(0, 0)), output);
    EXPECT_EQ(output->getPageCount(), pages);
    output->printPage(1);
    EXPECT_TRUE(first.ops().empty());
    EXPECT_FALSE(second.ops().empty());

    // Another block: the first block's output is released (the sanitizers see a leak or a stale read otherwise)
    // and the next call builds one for the new table.
    ASSERT_TRUE(document->openBlock("CHILD", {}, true));
    const NOL::NOLVIEWS::CNOLGViewCell* net = headOf(*document, f.idx.at("CN"));
    ASSERT_NE(net, nullptr);
    EXPECT_TRUE(net->isReadOnly()) << "opened for reading";
    NOL::IDocumentOutput* child = document->prepareDocument(&first, lt::gui::CSize(0, 0));
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->getPageCount(), 1);
    child->printPage(1);
    EXPECT_FALSE(first.ops().empty());

    // A block that does not open keeps the open table and its output.
    const CNOLGView* open = document->getView();
    EXPECT_FALSE(document->openBlock("NO_SUCH_BLOCK", {}, false));
    EXPECT_EQ(document->getView(), open);
    EXPECT_EQ(document->prepareDocument(&second, lt::gui::CSize(300, 150)), child);
}

TEST_F(IndZELTest, AnInstanceIsABlockUnderItemWhenItsDefinitionHasAChildBlock) {
    const std::unique_ptr<CNOLIndZEL> document = make();
    EXPECT_FALSE(document->checkIsBlockUnderItem(1)) << "no block open";
    ASSERT_TRUE(document->openBlock("TOP", {}, false));
    const struct {
        const char* name;
        bool under;
    } cases[] = {{"X1", true}, {"FB1", true}, {"U1", false}, {"FU1", false}, {"CLK_P", false}, {"TOP", false}};
    for (const auto& c : cases) {
        const NOL::NOLVIEWS::CNOLGViewCell* head = headOf(*document, f.idx.at(c.name));
        ASSERT_NE(head, nullptr) << c.name;
        EXPECT_EQ(document->checkIsBlockUnderItem(head->getID()), c.under) << c.name;
    }
    for (int unknown : {-1, 0, 1 << 30})
        EXPECT_FALSE(document->checkIsBlockUnderItem(unknown)) << unknown;
}

TEST_F(IndZELTest, AProviderReadsTheDocumentsDataStoreAndTheSlotIsLeftAsFound) {
    auto document = make();
    NOL::IDM_API::handOverData(&f.data);
    std::unique_ptr<NOL::IDM_API::CIDMDataProv> provider(document->prepareIDMDP());
    ASSERT_NE(provider, nullptr);
    EXPECT_EQ(NOL::IDM_API::getHandedOverData(), &f.data);
    EXPECT_TRUE(NOL::IDM_API::hasDataProviders(document->getData()));
    unsigned top = 0;
    ASSERT_TRUE(provider->OpenBlockByName("TOP", top));
    Quarry::Index index;
    ASSERT_TRUE(provider->GetObjectDBIDX(top, index));
    EXPECT_EQ(index, f.idx.at("TOP"));
    EXPECT_EQ(document->getData()->getObjectBySourceUID(index).getKey(), top);

    // The document goes first: the provider it handed out is detached and answers false.
    document.reset();
    EXPECT_FALSE(provider->OpenBlockByName("TOP", top));
    EXPECT_EQ(NOL::IDM_API::getHandedOverData(), &f.data);
    NOL::IDM_API::handOverData(nullptr);
}

TEST_F(IndZELTest, ADesignThatDoesNotOpenAnswersFalseAndNullEverywhere) {
    const std::unique_ptr<CNOLIndZEL> document = make("no such design");
    EXPECT_FALSE(document->getData()->isOpen());
    NOL::IDM_API::handOverData(&f.data);
    EXPECT_EQ(document->prepareIDMDP(), nullptr);
    EXPECT_EQ(NOL::IDM_API::getHandedOverData(), &f.data);
    NOL::IDM_API::handOverData(nullptr);
    EXPECT_EQ(NOL::IDM_API::getHandedOverData(), nullptr);
    EXPECT_EQ(document->prepareIDMDP(), nullptr);
    EXPECT_EQ(NOL::IDM_API::getHandedOverData(), nullptr);
    EXPECT_FALSE(document->openBlock("TOP", {}, false));
    lt::gui::CRecordingPaintEngine engine;
    EXPECT_EQ(document->prepareDocument(&engine, lt::gui::CSize(300, 150)), nullptr);
    EXPECT_FALSE(document->checkIsBlockUnderItem(1));
}

TEST_F(IndZELTest, TheDocumentAndTheEngineExcludeEachOther) {
    const std::string folder = f.file.parent_path().string();
    NOL::TEST::SEngineHost env;

    CNOLIndZEL* document = createIndZEL(folder, f.designName, "main");
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(createIndZEL(folder, "another design", "main"), document) << "one per process";
    ASSERT_TRUE(document->openBlock("TOP", {}, false));

    // While it exists the engine is built but binds to no host: it answers no command and opens no editor.
    nol_create_instance(env.face.get());
    ASSERT_TRUE(NOL::NOLAPP::CNOLApp::exists());
    EXPECT_FALSE(NOL::NOLAPP::CNOLApp::instance()->isAttached());
    EXPECT_FALSE(nol_run_cmd(34195));
    EXPECT_EQ(nol_create_doc_instance(nullptr, {}, f.idx.at("TOP"), "TOP", false), nullptr);

    // After destroyIndZEL a new one is made, not the old one again.
    destroyIndZEL();
    destroyIndZEL();
    CNOLIndZEL* again = createIndZEL(folder, f.designName, "main");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->getView(), nullptr);
    destroyIndZEL();

    // Once the engine is bound to the host there is none.
    nol_create_instance(env.face.get());
    ASSERT_TRUE(NOL::NOLAPP::CNOLApp::instance()->isAttached());
    EXPECT_EQ(createIndZEL(folder, f.designName, "main"), nullptr);
    EXPECT_TRUE(nol_run_cmd(34195));
}

} // namespace

} // namespace NOL::TEST::IndZELTest
