#pragma once

// A design held in memory by a host session (snapshot "main") and a NETLIST project on it whose library "demo"
// holds the symbol MCU (pins VCC and RX): what the host's symbol conversion works on.

#include "platform/host/SymbolConversion.h"
#include "platform/quarry/Quarry.h"
#include "tests/platform/host/TempDir.h"

#include <memory>
#include <stdexcept>
#include <string>

namespace NOL::TEST {

struct SSymbolProject {
    SSymbolProject(const TempDir& dir, const std::string& designName) {
        Quarry::ProjectData design;
        design.databaseName = designName;
        design.application = "test host";
        design.create = true;
        if (!session.CreateQRY(design) || !session.CreateSnapshot("main"))
            throw std::runtime_error("cannot make the design " + designName);
        dir.write("project/libs/demo/SYM/MCU", "|R rev 1\r\n|P VCC POWER\r\n|P RX IN\r\n");
        const std::string path =
            dir.write("project/demo.prj", "<project flow=\"NETLIST\"><file design=\"" + designName +
                                              "\" snapshot=\"main\"><symbolLibrary name=\"demo\" path=\"libs/demo\"/>"
                                              "</file></project>");
        std::string error;
        const auto description = NProjectTools::CProjectDescription::read(path, error);
        if (!description)
            throw std::runtime_error(error);
        conversion = std::make_shared<NProjectTools::CSymbolConversion>(description, session);
    }
    ~SSymbolProject() { session.CloseQRY(); }

    // The number of pins of the definition demo:MCU; -1 when the design has none.
    int pinsOfMcu() const {
        Quarry::ContainerT<const Quarry::ISnapshot> snapshot;
        Quarry::ListT<Quarry::CompInfo> found;
        Quarry::IteratorT<const Quarry::IPin> pins;
        if (!session.GetSnapshotByName(snapshot, "main") ||
            !snapshot->FindCompDefinition(found, "demo", "MCU", "", {}) || found.GetCount() != 1 ||
            !snapshot->GetCompDefinition(found.GetAt(0).views.GetAt(0).index)->GetIterPins(pins))
            return -1;
        return static_cast<int>(pins.GetCount());
    }

    Quarry::QRYPI session;
    std::shared_ptr<NProjectTools::CSymbolConversion> conversion;
};

} // namespace NOL::TEST
