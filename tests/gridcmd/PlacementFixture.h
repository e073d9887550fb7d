#pragma once

// An editing sheet over TOP whose open project has a host model with a symbol library (demo: MCU, RN, VCC, VCC2,
// GND, HB), a part list (RN-2, two slots), the supply symbols and a few property definitions, as parts are placed
// by name or dropped: the host converts symbols, the UI services answer from a script.

#include "tests/gridcmd/EditFixture.h"

#include "app/NOLHostLink.h"
#include "datastore/NOLDataConfig.h"
#include "gridcmd/NOLPartDropRequest.h"
#include "model/NOLDsgnObj.h"
#include "model/NOLDsgnPin.h"
#include "model/NOLDsgnSymbol.h"
#include "model/NOLQueryVisitors.h"
#include "platform/host/SymbolConversion.h"
#include "platform/hostapp/PartLibrary.h"
#include "platform/hostapp/StringList.h"
#include "platform/mfc/ScriptedUi.h"
#include "platform/mfc/UiServices.h"
#include "tests/app/EngineHost.h"

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace NOL::TEST {

// The project file of the fixture's design: its symbol library, its part list, the supply symbols (two power, one
// ground), TOP's design (no layout template) and the properties SPEED (fast or slow), "Part Number", VALUE, COLOR and
// "Pin Number" (any text).
inline std::string describeProject(const TempDir& dir, const LoadFixture& design) {
    dir.write("project/libs/demo/SYM/MCU", "|R rev 1\r\n|P VCC POWER\r\n|P RX IN\r\n");
    dir.write("project/libs/demo/SYM/RN", "|R rev 1\r\n|P A IN\r\n|P B OUT\r\n");
    dir.write("project/libs/demo/SYM/VCC", "|R rev 1\r\n|P V POWER\r\n");
    dir.write("project/libs/demo/SYM/VCC2", "|R rev 1\r\n|P V POWER\r\n");
    dir.write("project/libs/demo/SYM/GND", "|R rev 1\r\n|P G GROUND\r\n");
    dir.write("project/libs/demo/SYM/HB", "|R rev 1\r\n|T hierarchical placeable\r\n");
    dir.write("project/parts.xml",
              "<parts>\n"
              "  <part number=\"RN-2\" symbol=\"demo:RN\" slots=\"2\">\n"
              "    <slot index=\"0\"><pin name=\"A\" number=\"1\"/><pin name=\"B\" number=\"8\"/></slot>\n"
              "    <slot index=\"1\"><pin name=\"A\" number=\"02\"/><pin name=\"B\" number=\"7\"/></slot>\n"
              "  </part>\n"
              "</parts>\n");
    return dir.write(
        "project/board.xml",
        "<project flow=\"NETLIST\" name=\"Board\">\n"
        "  <file design=\"" +
            design.designName +
            "\" snapshot=\"main\">\n"
            "    <symbolLibrary name=\"demo\" path=\"libs/demo\"/>\n"
            "    <partLibrary path=\"parts.xml\"/>\n"
            "  </file>\n"
            "  <list key=\"9\"><item>demo:VCC</item><item>demo:VCC2</item></list>\n"
            "  <list key=\"8\"><item>demo:GND</item></list>\n"
            "  <propertyDefinitions source=\"primary\">\n"
            "    <property name=\"SPEED\" type=\"choice\"><value>fast</value><value>slow</value></property>\n"
            "    <property name=\"Part Number\"/>\n"
            "    <property name=\"VALUE\"/>\n"
            "    <property name=\"COLOR\"/>\n"
            "    <property name=\"Pin Number\"/>\n"
            "  </propertyDefinitions>\n"
            "  <design name=\"top_design\" block=\"TOP\"/>\n"
            "</project>\n");
}

class PlacementFixture : public EditFixture {
protected:
    PlacementFixture() : EditFixture([this](LoadFixture& design) { return describeProject(workDir, design); }) {
        attachHostConversion();
        NOLAPP::registerHostClass(Kestrel::Ids::kPartLibraryClass,
                                  [] { return std::make_shared<Kestrel::CPartLibrary>(); });
        previousUi = Mfc::setUiServices(&ui);
    }
    ~PlacementFixture() override {
        Mfc::setUiServices(previousUi);
        NOLAPP::registerHostClass(Kestrel::Ids::kPartLibraryClass, {});
    }

    NOLHISTORY::CNOLHistory& history() { return *sheet->getHistory(); }
    GRIDCTRL::CNOLSelectionHandler& selection() { return *grid->getSelectionHandler(); }
    template <class Command>
    bool run(Command command) {
        sheet->execute(command);
        return command.isHandled();
    }

    std::map<std::string, std::string> properties(const NOLDATALAYER::CNOLObjectUID& uid) {
        std::map<std::string, std::string> out;
        data().getAttrsOnBlock(uid, "", out, false);
        return out;
    }
    // The instance's pin numbers by pin name (pins without one left out).
    std::map<std::string, std::string> pinNumbers(const NOLDATALAYER::CNOLObjectUID& instance) {
        std::map<std::string, std::string> out;
        NOLDATALAYER::CNOLDsgnObjIters pins;
        data().getObject(instance)->getConnect(pins, NOLDATALAYER::CNOLDsgnPin::isType);
        for (auto it = pins.first; it != pins.last; ++it) {
            std::map<std::string, std::string> values;
            const std::string& key = NOLDATALAYER::CNOLDataConfig::getPinNumberKey();
            data().getAttrsOnBlock((*it)->getUID(), key, values, false);
            if (values.count(key))
                out[(*it)->getName()] = values[key];
        }
        return out;
    }
    bool drop(const std::string& on, GRIDCTRL::SNOLPartDropRequest request) {
        return executor().dropPartAt(headerCell(on, true), &request);
    }
    static GRIDCTRL::SNOLPartDropRequest part(const char* name) {
        GRIDCTRL::SNOLPartDropRequest request;
        request.partName = name;
        return request;
    }
    // No history group is left open.
    bool noGroupOpen() {
        history().beginGroup();
        return history().endGroup() == 0;
    }
    // The error lines the engine wrote to the host's output pane.
    std::vector<std::string> errorLines() {
        NOLAPP::CNOLApp::instance()->getOutput()->flush();
        std::vector<std::string> out;
        for (const std::string& tab : env->host->application().output().tabs())
            for (const std::string& line : env->host->application().output().messages(tab))
                if (line.rfind("Error: ", 0) == 0)
                    out.push_back(line);
        return out;
    }

    Mfc::CScriptedUiServices ui;
    Mfc::IUiServices* previousUi = nullptr;
};

} // namespace NOL::TEST
