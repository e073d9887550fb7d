#pragma once

#include "controller/NOLController.h"
#include "controller/NOLControllerImpl.h"
#include "history/NOLHistory.h"
#include "platform/host/InterfaceManager.h"
#include "tests/support/LoadFixture.h"
#include "tests/support/ModelState.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace NOL::TEST {

// The model as the database can give it back: every live object bound to a record, keyed by its record's index, with
// its kind, name, parent, connections (by index, both ways), global flag, widths, directions and bus nets. Objects
// that still hold an erased object are listed under "dangling".
ModelState databaseViewOf(const NOLDATALAYER::CNOLData& data);

// The block as a fresh load through a second data provider gives it back (with the test project's bus contents),
// in the form of databaseViewOf, with the definitions named (partition, name) imported as well; fails the test and
// answers an empty state when it cannot load.
ModelState freshLoadOf(LoadFixture& fixture, const std::string& block = "TOP",
                       const std::vector<std::pair<std::string, std::string>>& definitions = {});

// Loads the block afresh from the database through a second data provider (another sub-client of the same design)
// (with the test project's bus contents) and compares it with the provider's model, record by record; a definition
// the provider holds that no instance of the block uses is read by the checker as well. The provider should hold
// that block alone.
void expectDatabaseAgrees(LoadFixture& fixture, const std::string& when, const std::string& block = "TOP");

// The test project, registered as the host's "IProjectData" for its lifetime (what was registered before comes
// back afterwards): flow "SK"; port symbols "ports:IN", "ports:OUT", "ports:BI", "ports:TRI", "ports:OCL",
// "ports:OEM" and "ports:ANALOG" in the configuration lists 0 to 6; the attribute definitions VALUE (instances)
// and SPEED (nets); property definitions SPEED (choice: fast, slow) and VALUE (text) in the first source and
// VOLTAGE (real) in the second.
class TestProject {
public:
    TestProject();
    static const char* description();
    // The bus contents of the project: DATA[1:0] (DATA[1], DATA[0]), BP (DP_P) and BN (DP_N).
    static const std::map<std::string, std::string>& busContents();

private:
    SkR::CInterfaceRegistration m_registration;
};

// LoadFixture's design with TOP open and a controller over its provider, with a history of its own and no settings,
// in the test project, whose bus contents the provider holds.
class ControllerFixture : private TestProject, public LoadFixture {
public:
    // shareDesign: see LoadFixture.
    explicit ControllerFixture(bool shareDesign = false);
    ~ControllerFixture();

    // The identity of the loaded object bound to the record of that name; fails the test when there is none.
    NOLDATALAYER::CNOLObjectUID uid(const std::string& name);
    NOLCTRL::CNOLController::Impl& impl() { return *controller.getImpl(); }
    // What reached the output pane since the last call.
    std::vector<std::string> takeOutput();

    NOLHISTORY::CNOLHistory history{&output};
    NOLCTRL::CNOLController controller{&data, nullptr, &output, &history};
};

} // namespace NOL::TEST
