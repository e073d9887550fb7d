#pragma once

// The engine's benchmarks' shared scaffolding: a generated design open in the host (the database substitute) and in
// the engine's data provider, and the summary line of one measured ratio.

#include "bench/support/BenchSupport.h"
#include "datastore/NOLData.h"
#include "model/NOLBusContents.h"
#include "model/NOLDsgnSrcObj.h"
#include "platform/quarry/Quarry.h"

#include <map>
#include <memory>
#include <stdexcept>
#include <string>

namespace NOLBENCH {

// A design file open in the host; openInEngine then builds the engine's provider over it and loads its top block
// (and the drawn copy, when asked) with write-through off, as the benchmarks measure on. The provider closes before
// the host does; a benchmark's own parts over the provider (controllers, views) end in its own destructor, first.
class CDesignFixture {
public:
    explicit CDesignFixture(const std::string& file) {
        Quarry::ProjectData project;
        project.application = "bench host";
        project.location = file;
        check(host.OpenQRY(project), "OpenQRY");
    }
    ~CDesignFixture() {
        if (data)
            data->closeProject();
        data.reset();
        host.CloseQRY();
    }
    CDesignFixture(const CDesignFixture&) = delete;
    CDesignFixture& operator=(const CDesignFixture&) = delete;

    // The provider over design `name` with the bus contents (none when empty), the project opened, TOP (and
    // TOP_DRAWN with `drawnCopy`) loaded and the model refreshed. Answers the seconds of the open and the loads.
    double openInEngine(const std::string& name, const std::map<std::string, std::string>& busContents = {},
                        bool drawnCopy = false) {
        NOL::NOLDATALAYER::CNOLData::SNOLInit init;
        init.databaseName = name;
        init.clientName = "NOL";
        init.snapshotName = "main";
        data = std::make_unique<NOL::NOLDATALAYER::CNOLData>(init, nullptr, nullptr);
        if (!busContents.empty())
            data->getBusContents().load(busContents);
        const NOL::NOLDATALAYER::CNOLSrcUpdateGuard modelOnly(false);
        bool opened = false;
        const double time = seconds([&] {
            opened = data->openProject() && data->openBlock("TOP", topIndex, top) &&
                     (!drawnCopy || data->openBlock("TOP_DRAWN", drawnIndex, drawn));
        });
        if (!opened)
            throw std::runtime_error("the engine cannot open " + name);
        data->Refresh(true);
        return time;
    }

    Quarry::QRYPI host;
    std::unique_ptr<NOL::NOLDATALAYER::CNOLData> data;
    Quarry::Index topIndex;
    Quarry::Index drawnIndex;
    NOL::NOLDATALAYER::CNOLObjectUID top;
    NOL::NOLDATALAYER::CNOLObjectUID drawn;
};

// Writes the generated design of that shape (buses "B<n>[7:0]") into the file and answers the file: a fixture's
// base initialiser for a benchmark that writes its design as it opens it.
inline const std::string& writtenDesign(const std::string& file, const std::string& name,
                                        const DesignShape& shape = DesignShape()) {
    writeGeneratedDesign(file, name, "[7:0]", shape);
    return file;
}

} // namespace NOLBENCH
