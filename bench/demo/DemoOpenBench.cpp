// bench_demo_open DIR: the data store's own open of the stand-in host's sample in DIR, the baseline of the host's
// cold start. In one fresh process: the design opened as the host's client, the data provider built with the init
// record the engine's project would use, openProject and openBlock of TOP, the first load of the process. Prints
// the milliseconds from the process's creation to the end of that load:
//   data store opened TOP in 812 ms
// Exit 0, or 2 when something cannot be opened.

#include "datastore/NOLData.h"
#include "platform/host/DescribedProjectData.h"
#include "platform/host/ProjectDescription.h"
#include "platform/quarry/Quarry.h"

#include <cstdio>
#include <string>

namespace {

// Before the Windows headers, which make GetMessage a macro.
std::string messageOf(const Quarry::Result& result) {
    return result.GetMessage();
}

} // namespace

#include "platform/standin/win/ProcessClock.h"

namespace {

int fail(const std::string& what) {
    std::fprintf(stderr, "bench_demo_open: %s\n", what.c_str());
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2)
        return fail("usage: bench_demo_open DIR");
    const std::string folder = argv[1];
    std::string error;
    const auto description = NProjectTools::CProjectDescription::read(folder + "/demo.prj", error);
    if (!description || !description->getFileData())
        return fail(error.empty() ? "demo.prj names no design" : error);
    const NProjectTools::CProjectFileData& file = *description->getFileData();

    Quarry::QRYPI host;
    Quarry::ProjectData data;
    data.application = "stand-in host";
    data.location = file.resolvePath(file.getDatabaseDirectory() + "/" + file.getDesignName() + ".qdb");
    if (const Quarry::Result opened = host.OpenQRY(data); !opened)
        return fail(messageOf(opened));
    const SkR::CInterfaceRegistration projectData("IProjectData",
                                                  std::make_shared<SkR::CDescribedProjectDataFactory>(description));

    // The five strings of the host's project object, as the engine's project turns them into its init record.
    NOL::NOLDATALAYER::CNOLData::SNOLInit init;
    init.projectPath = file.getDesignName();
    init.databaseName = file.getDesignName();
    init.projectFile = description->getPath();
    init.clientName = "NOL";
    init.snapshotName = file.getSnapshotName();
    {
        NOL::NOLDATALAYER::CNOLData provider(init, nullptr, nullptr);
        if (!provider.openProject())
            return fail("the data provider cannot open the project");
        Quarry::Index index;
        NOL::NOLDATALAYER::CNOLObjectUID uid;
        if (!provider.openBlock("TOP", index, uid))
            return fail("the data provider cannot open TOP");
        std::printf("data store opened TOP in %lld ms\n", Standin::millisecondsSinceStart());
        std::fflush(stdout);
    }
    host.CloseQRY();
    return 0;
}
