#pragma once

// A small design that a host client holds open in memory, for the programs linked to the engine DLL: they make
// their designs through the database alone (the shared fixtures would bring a second copy of the data layer).

#include "platform/quarry/Quarry.h"

#include <cstddef>
#include <string>
#include <utility>

namespace NOL::TEST {

// A design the host holds open: snapshot "main", the block TOP with nets N1 and N2 and the instance U1 of the
// definition R, its pin A on N1 and B on N2.
struct SHostDesign {
    explicit SHostDesign(std::string designName) : name(std::move(designName)) {
        Quarry::ProjectData project;
        project.databaseName = name;
        project.application = "test host";
        project.create = true;
        Quarry::ContainerT<const Quarry::ISnapshot> snapshot;
        Quarry::MutableContainerT<Quarry::ISnapshot> locked;
        Quarry::MutableContainerT<Quarry::IBlock> block;
        Quarry::MutableContainerT<Quarry::INet> n1, n2;
        Quarry::MutableContainerT<Quarry::IComp> definition, placed;
        Quarry::MutableContainerT<Quarry::IPin> pin;
        created = client.CreateQRY(project).IsOk() && client.CreateSnapshot("main").IsOk() &&
                  client.GetSnapshotByName(snapshot, "main").IsOk() &&
                  Quarry::LockerT<Quarry::ISnapshot>::Lock(snapshot, locked).IsOk() &&
                  locked->AddBlock(block, "TOP", true).IsOk() && block->AddNet(n1, "N1", Quarry::eNetSignal).IsOk() &&
                  block->AddNet(n2, "N2", Quarry::eNetSignal).IsOk() &&
                  locked->AddCompDefinition(definition, "lib", "R", Quarry::eCompSymbol).IsOk() &&
                  definition->AddPin(pin, "A", Quarry::ePinInput).IsOk() &&
                  definition->AddPin(pin, "B", Quarry::ePinOutput).IsOk() &&
                  block->AddComp(placed, definition.AsConst(), "U1").IsOk();
        if (!created)
            return;
        Quarry::IteratorT<const Quarry::IPin> pins;
        created = placed->GetIterPins(pins).IsOk() && pins.GetCount() == 2;
        for (std::size_t i = 0; created && i < pins.GetCount(); ++i) {
            Quarry::String pinName;
            pins.GetAt(i)->GetName(pinName);
            Quarry::MutableContainerT<Quarry::IPin> held;
            created = Quarry::LockerT<Quarry::IPin>::Lock(pins.GetAt(i), held).IsOk() &&
                      (pinName.str() == "A" ? n1 : n2)->Connect(*held, -2).IsOk();
        }
    }
    ~SHostDesign() { client.CloseQRY(); }

    const std::string name;
    Quarry::QRYPI client;
    bool created = false;
};

} // namespace NOL::TEST
