#pragma once

// The expose-pins table over the expose view of a fixture component, in a top-level window of the GUI layer's
// (headless) window system, with the engine bound to the host model so that the table has its pictures. The design
// is the shared one of QueryFixture: P1 is a component of TOP with the pins
//   CLK (OUT, free), D0 (IN, on DATA0), D1 (BI, free), Q (OUT, free), RST (IN, free),
// and X1 a symbol of TOP whose CLK is an input (so P1's CLK disagrees with its namesake). The host's global signals
// are G1 and G2, TOP's power-supply nets VCC and GND.

#include "app/NOLApp.h"
#include "app/NOLEntry.h"
#include "app/NOLExposeDialogLogic.h"
#include "grid/NOLTableExpose.h"
#include "gui/Application.h"
#include "gui/NativeWindow.h"
#include "model/NOLDsgnNet.h"
#include "model/NOLDsgnPin.h"
#include "model/NOLDsgnSymbol.h"
#include "platform/mfc/ScriptedUi.h"
#include "tests/app/EngineHost.h"
#include "tests/support/EngineMenus.h"
#include "tests/support/QueryFixture.h"
#include "views/NOLExExposeItems.h"
#include "views/NOLExExposeView.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace NOL::TEST {

class ExposeTableFixture : public QueryFixture, public testing::Test {
protected:
    using Slot = NOLDATALAYER::CNOLDsgnSlot::enumSlotType;
    struct SPin {
        const char* name;
        Slot direction;
        const char* net; // null: no net
    };

    ExposeTableFixture() {
        nol_create_instance(host.face.get());
        registerEngineMenus();
        previousUi = Mfc::setUiServices(&ui);
        ui.setFailureListener([this](const Mfc::ModalRecord& record) { failures.push_back(record.describe()); });
        for (const Quarry::Index& gs : {gs1, gs2})
            setHostAttribute(gs, "Global Signal Name", "G1", Quarry::eAttrObject);
        setHostAttribute(gs3, "Global Signal Name", "G2", Quarry::eAttrObject);
        for (const char* name : {"VCC", "GND"}) {
            Quarry::MutableContainerT<Quarry::INet> record;
            EXPECT_TRUE(hostBlock(top)->AddNet(record, name, Quarry::eNetSignal).IsOk());
            Quarry::Index index;
            EXPECT_TRUE(record->GetIndex(index).IsOk());
            block->connectObj(make<NOLDATALAYER::CNOLDsgnNet>(name, block, index));
            setHostAttribute(index, "Power Supply Net", "1", Quarry::eAttrObject);
        }
        using NOLDATALAYER::CNOLDsgnSlot;
        p1 = component("P1", {{"CLK", CNOLDsgnSlot::SLOT_OUTPUT, nullptr},
                              {"D0", CNOLDsgnSlot::SLOT_INPUT, "DATA0"},
                              {"D1", CNOLDsgnSlot::SLOT_BIDIRECTIONAL, nullptr},
                              {"Q", CNOLDsgnSlot::SLOT_OUTPUT, nullptr},
                              {"RST", CNOLDsgnSlot::SLOT_INPUT, nullptr}});
        x1 = component("X1", {{"CLK", CNOLDsgnSlot::SLOT_INPUT, nullptr}});
        data.Refresh(false);
    }
    ~ExposeTableFixture() override {
        closeTable();
        Mfc::setUiServices(previousUi);
        NOLAPP::CNOLApp::destroy();
    }

    NOLDATALAYER::CNOLDsgnSymbol* component(const std::string& name, const std::vector<SPin>& pins) {
        auto* object = make<NOLDATALAYER::CNOLDsgnSymbol>(name, block);
        block->connectObj(object);
        for (const SPin& p : pins) {
            auto* pin = make<NOLDATALAYER::CNOLDsgnPin>(p.name, object);
            pin->setTypeSlot(p.direction);
            object->connectObj(pin);
            if (p.net) {
                auto* net = make<NOLDATALAYER::CNOLDsgnNet>(p.net, block);
                block->connectObj(net);
                pin->connectObj(net);
            }
        }
        return object;
    }

    // The expose view of P1 with the auxiliary symbols given, the dialog's logic over it and the table in a
    // window, the logic knowing the table.
    void openTable(const std::vector<const NOLDATALAYER::CNOLDsgnObj*>& symbols = {}) {
        std::vector<NOLDATALAYER::CNOLObjectUID> auxiliary;
        for (const NOLDATALAYER::CNOLDsgnObj* symbol : symbols)
            auxiliary.push_back(symbol->getUID());
        view = std::make_unique<NOLVIEWS::CNOLExExposeView>(&data, p1->getUID(), auxiliary);
        ASSERT_TRUE(view->createView());
        dialog = std::make_unique<NOLAPP::CNOLExposeDialogLogic>(view.get());
        lt::gui::CApplication::getApplication()->initialize();
        window = lt::gui::native::createWindow("STATIC", WS_POPUP, nullptr, 0);
        lt::gui::native::moveWindow(window, 0, 0, 400, 300);
        table = std::make_unique<NOLAPP::CNOLTableExpose>(window, view.get(), dialog.get());
        dialog->setTable(table.get());
        table->refresh();
    }
    void closeTable() {
        if (dialog)
            dialog->setTable(nullptr);
        table.reset();
        if (window)
            lt::gui::native::destroyWindow(window);
        window = nullptr;
        dialog.reset();
        view.reset();
    }

    NOLVIEWS::CNOLExExposedPrimary* primaryGroup() const {
        int id = 0;
        view->getPrimary(id);
        return dynamic_cast<NOLVIEWS::CNOLExExposedPrimary*>(view->getItem(id));
    }
    std::vector<NOLVIEWS::CNOLExExposedPrimaryItem*> items() const {
        std::vector<NOLVIEWS::CNOLExExposedPrimaryItem*> out;
        const NOLVIEWS::CNOLExExposedPrimary* group = primaryGroup();
        for (int i = 0; i < group->getItemsCount(); ++i)
            out.push_back(dynamic_cast<NOLVIEWS::CNOLExExposedPrimaryItem*>(view->getItem(group->getItem(i))));
        return out;
    }
    NOLVIEWS::CNOLExExposedPrimaryItem* item(const std::string& pin) const {
        for (NOLVIEWS::CNOLExExposedPrimaryItem* candidate : items()) {
            std::string name;
            candidate->getName(name);
            if (name == pin)
                return candidate;
        }
        ADD_FAILURE() << "no row for the pin " << pin;
        return nullptr;
    }
    int row(const std::string& pin) const { return item(pin)->getID(); }
    static std::string nameOf(const NOLVIEWS::CNOLViewItem* of) {
        std::string name;
        of->getName(name);
        return name;
    }
    static std::string netOf(const NOLVIEWS::CNOLExExposedPrimaryItem* of) {
        std::string name;
        of->getNetName(name);
        return name;
    }
    // The pin names of the rows in table order: all, or those the filters leave visible.
    std::vector<std::string> rows(bool visibleOnly) const {
        std::vector<std::string> out;
        for (const NOLVIEWS::CNOLExExposedPrimaryItem* candidate : items())
            if (!visibleOnly || candidate->isVisible())
                out.push_back(nameOf(candidate));
        return out;
    }
    std::vector<std::string> selectedRows() const {
        std::vector<std::string> out;
        for (const NOLVIEWS::CNOLExExposedPrimaryItem* candidate : items())
            if (candidate->isSelected())
                out.push_back(nameOf(candidate));
        return out;
    }

    // Adds global signals of those names to TOP, as the host holds them.
    void addGlobalSignals(const std::vector<std::string>& names) {
        Quarry::ContainerT<const Quarry::IComp> definition;
        ASSERT_TRUE(hostManager().GetComp(definition, defGs).IsOk());
        Quarry::MutableContainerT<Quarry::IBlock> onTop = hostBlock(top);
        for (const std::string& name : names) {
            Quarry::MutableContainerT<Quarry::IComp> instance;
            ASSERT_TRUE(onTop->AddComp(instance, definition, ("GS_" + name).c_str()).IsOk());
            ASSERT_TRUE(instance->SetAttribute("Global Signal Name", name.c_str(), Quarry::eAttrObject).IsOk());
        }
    }

    SEngineHost host;
    Mfc::CScriptedUiServices ui;
    Mfc::IUiServices* previousUi = nullptr;
    std::vector<std::string> failures;
    NOLDATALAYER::CNOLDsgnSymbol* p1 = nullptr;
    NOLDATALAYER::CNOLDsgnSymbol* x1 = nullptr;
    std::unique_ptr<NOLVIEWS::CNOLExExposeView> view;
    std::unique_ptr<NOLAPP::CNOLExposeDialogLogic> dialog;
    HWND window = nullptr;
    std::unique_ptr<NOLAPP::CNOLTableExpose> table;
};

} // namespace NOL::TEST
