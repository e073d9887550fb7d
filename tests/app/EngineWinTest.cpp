// The engine as a Windows DLL under Wine: loaded by name, started through the framework, its C entry points and
// exported classes found by their plain names, and driven through its import library with a host shown over COM;
// the grid's bitmaps among its resources and its masked grid icons drawn on a white DIB.

#include "app/NOLApp.h"
#include "app/NOLEntry.h"
#include "app/NOLOutput.h"
#include "app/NOLSettingsProvider.h"
#include "grid/NOLGridBitmaps.h"
#include "grid/NOLGridIcons.h"
#include "gui/Application.h"
#include "gui/Pixmap.h"
#include "platform/automation/win/Variant.h"
#include "platform/hostapp/win/StringListClass.h"
#include "platform/mfc/WinApp.h"
#include "platform/ngrid/core/MainInstance.h"
#include "tests/app/EngineHost.h"
#include "tests/support/ExportTable.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <windows.h>

namespace NOL::TEST::EngineWinTest {

namespace {

const char* const entryPoints[] = {
    "nol_create_instance", "nol_destroy_instance",    "nol_cmd_msg",
    "nol_run_cmd",         "nol_create_doc_instance", "nol_destroy_doc_instance",
    "nol_select",          "nol_unselectAll",         "nol_refreshSymbols",
    "nolApplySettings",    "getUpdateRequest4Block",  "nolInitIDMApi",
    "createIndZEL",        "destroyIndZEL",
};

using NOL::TEST::exportedNames;

class EngineDllTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
        module = LoadLibraryA("nol_engine.dll");
        ASSERT_NE(module, nullptr);
    }
    void TearDown() override {
        NOL::NOLAPP::CNOLApp::destroy();
        if (module)
            FreeLibrary(module);
        CoUninitialize();
    }

    HMODULE module = nullptr;
};

TEST_F(EngineDllTest, LoadsByNameAndStartsItsApplicationObject) {
    EXPECT_TRUE(Mfc::isModuleStarted(module));
    const CWinApp* app = Mfc::appOfModule(module);
    ASSERT_NE(app, nullptr) << "the engine's application object is in the framework's registry";
    EXPECT_EQ(app->moduleHandle(), module);
    // Its start-up made the engine the GUI layer's module: windows belong to it and resources load from it.
    EXPECT_EQ(lt::gui::CApplication::getInstance(), module);
    EXPECT_EQ(lt::gui::CApplication::getResourceInstance(), module);
    // And the grid engine's main instance.
    EXPECT_EQ(NGrid::mainInstance(), module);
}

// Whether a name of the export directory belongs to the class (its members, vtable or type information).
// Whether any exported name mentions the class: its members, or a member of another that takes it.
bool mentionsClass(const std::set<std::string>& names, const std::string& qualified) {
    const std::string mangled = std::to_string(qualified.size()) + qualified;
    for (const std::string& name : names)
        if (name.find(mangled) != std::string::npos)
            return true;
    return false;
}

// Whether a name is one of the class's own: a member, its vtable or its type information. The class's name inside
// another name's parameters (an exported constructor taking a controller) does not count.
bool namesClass(const std::set<std::string>& names, const std::string& qualified) {
    for (const std::string& name : names) {
        std::size_t at = 0;
        for (const char* prefix : {"_ZTVN", "_ZTIN", "_ZTSN", "_ZNK", "_ZN"})
            if (name.rfind(prefix, 0) == 0) {
                at = std::strlen(prefix);
                break;
            }
        if (at == 0)
            continue;
        // The nested name: lengths and identifiers up to the first thing that is not one.
        while (at < name.size() && std::isdigit(static_cast<unsigned char>(name[at]))) {
            std::size_t length = 0;
            while (at < name.size() && std::isdigit(static_cast<unsigned char>(name[at])))
                length = length * 10 + static_cast<std::size_t>(name[at++] - '0');
            if (name.compare(at, length, qualified) == 0 && length == qualified.size())
                return true;
            at += length;
        }
    }
    return false;
}

TEST_F(EngineDllTest, ExportsItsEntryPointsAndDocumentInfoByPlainNames) {
    const std::set<std::string> names = exportedNames(module);
    for (const char* name : entryPoints) {
        EXPECT_NE(GetProcAddress(module, name), nullptr) << name;
        EXPECT_EQ(names.count(name), 1u) << name;
    }
    for (const char* member : {"InitZEL", "GetDocType", "GetPath", "GetBlkIndex", "GetBlkName"}) {
        const std::string mangled = "11CNolDocInfo" + std::to_string(std::strlen(member)) + member;
        bool found = false;
        for (const std::string& name : names)
            found = found || name.find(mangled) != std::string::npos;
        EXPECT_TRUE(found) << member;
    }
    EXPECT_EQ(names.count("_ZN11CNolDocInfoC1Ev"), 1u);
    EXPECT_EQ(names.count("_ZN11CNolDocInfoD1Ev"), 1u);
}

// The engine exports only what it marks: the classes other modules hold (the application object, the project, the
// dispatcher tree and its commands, the printing interfaces), never the data layer, the controller or the views it is
// built from.
TEST_F(EngineDllTest, ExportsItsMarkedClassesAndNotItsImplementation) {
    const std::set<std::string> names = exportedNames(module);
    for (const char* name : {"CNOLApp", "CNOLProject", "CCmdDispatcher", "CCmdDispatcherEx", "CNOLCommand",
                             "CNOLCommandVoyager", "CNOLActionHandler", "CNOLCmdOpenProject", "CNOLCmdRipNet",
                             "CNOLBaseDocument", "CNOLDocument", "CNOLEditDocument", "IDocInstance", "IGridView",
                             "CGridViewImpl", "IPrintingManager", "IPrinting", "CNOLIndZEL"})
        EXPECT_TRUE(mentionsClass(names, name)) << name << " is exported";
    for (const char* name : {"CNOLData", "CNOLController", "CNOLHistory", "CNOLGView", "CNOLBusContents"})
        EXPECT_FALSE(namesClass(names, name)) << name << " stays inside the engine";
}

// MinGW's linker refuses a DLL past 65,535 names; the engine keeps far below by exporting only what it marks.
TEST(ExportCountTest, EachDllOfTheTreeReportsItsCountAndTheEngineStaysUnderItsLimit) {
    for (const char* dll : {"nol_engine.dll", "nol_quarry.dll", "nol_host.dll", "nol_mfc.dll", "nol_gui.dll",
                            "nol_ngrid_core.dll", "nol_ngrid_ui.dll"}) {
        const HMODULE module = LoadLibraryA(dll);
        ASSERT_NE(module, nullptr) << dll;
        const std::size_t count = exportedNames(module).size();
        FreeLibrary(module);
        std::printf("%s exports %zu names\n", dll, count);
        if (std::strcmp(dll, "nol_engine.dll") == 0) {
            EXPECT_LE(count, 10000u) << "mark what the engine exports instead of exporting all";
        }
    }
}

TEST_F(EngineDllTest, HostOverComDisablesACommandWithoutProject) {
    NOL::TEST::SEngineHost env;
    const Automation::ComPtr<IDispatch> host = Automation::dispatchFromObject(env.host);
    ASSERT_TRUE(host);
    nol_create_instance(host.get());
    ASSERT_TRUE(NOL::NOLAPP::CNOLApp::instance()->isAttached());

    CRecordingCmdUI cmdUI;
    EXPECT_TRUE(nol_cmd_msg(34195, -1, &cmdUI, nullptr));
    EXPECT_EQ(cmdUI.answers, (std::vector<CRecordingCmdUI::Answer>{{CRecordingCmdUI::Call::Enable, 0, {}}}));
    EXPECT_FALSE(nol_cmd_msg(34199, -1, &cmdUI, nullptr));
}

TEST_F(EngineDllTest, HostOverComSeesTheEnginesMessagesAndKeepsItsSettings) {
    auto registered = Kestrel::registerStringListClass();
    ASSERT_TRUE(registered) << registered.error().text;
    NOL::TEST::SEngineHost env;
    const Automation::ComPtr<IDispatch> host = Automation::dispatchFromObject(env.host);
    ASSERT_TRUE(host);
    nol_create_instance(host.get());
    NOL::NOLAPP::CNOLApp* engine = NOL::NOLAPP::CNOLApp::instance();
    ASSERT_TRUE(engine->isAttached());

    // The drain runs on this thread's 50 ms timer, that is, once the message loop has run it.
    ASSERT_NE(engine->getOutput(), nullptr);
    engine->getOutput()->post("hello from the engine", "");
    Kestrel::COutputPane& pane = env.host->application().output();
    const DWORD start = GetTickCount();
    while (pane.messages("Output").empty() && GetTickCount() - start < 2000) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        Sleep(5);
    }
    EXPECT_EQ(pane.messages("Output"), std::vector<std::string>{"hello from the engine"});

    // Written through a string list made by its ProgID, read back through the host.
    NOL::NOLSettings::CNOLSettingsProvider* settings = engine->getSettingsProvider();
    ASSERT_NE(settings, nullptr);
    const NOL::NOLSettings::SNOLSettingKey key{"S", "NOL_AUTOFIT", ""};
    EXPECT_TRUE(settings->setStringList(key, {"1", "two"}));
    EXPECT_EQ(env.host->application().settings().get("NOL_AUTOFIT"), (std::vector<std::string>{"1", "two"}));
    std::vector<std::string> values;
    EXPECT_TRUE(settings->getStringList(key, values));
    EXPECT_EQ(values, (std::vector<std::string>{"1", "two"}));
    NOL::NOLAPP::CNOLApp::destroy();
}

// The grid's bitmaps as compiled into the engine, each in its listed size.
TEST_F(EngineDllTest, EngineResourcesHoldEveryListedBitmapInItsSize) {
    for (const auto& bitmap : NOL::GRIDCTRL::gridBitmaps) {
        HBITMAP handle = LoadBitmapA(module, MAKEINTRESOURCEA(bitmap.id));
        ASSERT_NE(handle, nullptr) << bitmap.id;
        BITMAP info{};
        ASSERT_NE(GetObjectA(handle, sizeof info, &info), 0) << bitmap.id;
        EXPECT_EQ(info.bmWidth, bitmap.width) << bitmap.id;
        EXPECT_EQ(info.bmHeight, bitmap.height) << bitmap.id;
        DeleteObject(handle);
    }
}

TEST_F(EngineDllTest, MaskedIconsLeaveNoMagentaOnAWhiteDib) {
    NOL::TEST::SEngineHost env;
    const Automation::ComPtr<IDispatch> host = Automation::dispatchFromObject(env.host);
    ASSERT_TRUE(host);
    EXPECT_EQ(NOL::NOLAPP::CNOLApp::instance()->getGridIcons(), nullptr);
    nol_create_instance(host.get());
    NOL::GRIDCTRL::CNOLGridIcons* icons = NOL::NOLAPP::CNOLApp::instance()->getGridIcons();
    ASSERT_NE(icons, nullptr);
    ASSERT_TRUE(icons->isMasked());

    constexpr int size = 32;
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof format.bmiHeader;
    format.bmiHeader.biWidth = size;
    format.bmiHeader.biHeight = -size;
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP dib = CreateDIBSection(dc, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(dib, nullptr);
    HGDIOBJ old = SelectObject(dc, dib);
    int drawn = 0;
    for (int kind = 0; kind <= 36; ++kind) {
        for (int flags : {0, 14}) {
            lt::gui::CPixmap icon;
            if (!icons->getPixmap(icon, kind, flags))
                continue;
            ++drawn;
            const RECT all{0, 0, size, size};
            FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
            lt::gui::paint::blitPixmap(dc, lt::gui::CPoint(0, 0), icon,
                                       lt::gui::CRect(lt::gui::CPoint(0, 0), icon.size()));
            GdiFlush();
            const auto* pixels = static_cast<const std::uint32_t*>(bits);
            for (int i = 0; i < size * size; ++i)
                ASSERT_NE(pixels[i] & 0xFFFFFF, 0xFF00FFu) << kind << "/" << flags << " at " << i;
        }
    }
    EXPECT_EQ(drawn, 64) << "32 kinds, each plain and with the three overlays";
    SelectObject(dc, old);
    DeleteObject(dib);
    DeleteDC(dc);
}

} // namespace

} // namespace NOL::TEST::EngineWinTest
