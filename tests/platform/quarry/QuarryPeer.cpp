// A second process for the design-file tests (OtherProcessTest.cpp): it opens a design file and writes what it
// found to an answer file.
//   quarry_peer read  <design file> <answer file>            opens read-only: "net <label>" for each net of TOP
//   quarry_peer write <design file> <answer file> <label>    opens for writing and relabels TOP's net N3: "ok"
//   quarry_peer hold  <design file> <answer file> <release>  as write with the label HELD, then answers "held" and
//                                                             keeps the design open until the release file exists
// A refused open answers "error <category> <code> <message>".

#include "platform/quarry/Quarry.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

using namespace Quarry;

namespace {

int answer(const std::string& file, const std::string& text, int status) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    return out ? status : 4;
}

int refused(const std::string& file, const Result& r) {
    return answer(file,
                  "error " + std::to_string(r.GetCategory()) + " " + std::to_string(r.GetCode()) + " " +
                      r.GetMessage() + "\n",
                  3);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: quarry_peer read|write|hold <design file> <answer file> [label|release]\n");
        return 2;
    }
    const std::string mode = argv[1];
    const std::string file = argv[3];
    const bool holding = mode == "hold";
    const bool writing = mode == "write" || holding;
    if (!writing && mode != "read")
        return 2;
    if (writing && argc < 5)
        return 2;

    QRYPI client;
    ProjectData data;
    data.application = "peer";
    data.location = argv[2];
    data.readOnly = !writing;
    if (Result r = client.OpenQRY(data); !r)
        return refused(file, r);
    ContainerT<const ISnapshot> snap;
    ListT<BlockInfo> blocks;
    if (Result r = client.GetSnapshotByName(snap, "main"); !r)
        return refused(file, r);
    if (Result r = snap->FindBlock("TOP", {}, blocks); !r || blocks.IsEmpty())
        return refused(file, r);
    ContainerT<const IBlock> top;
    if (Result r = snap->GetBlock(top, blocks[0].GetIndex()); !r)
        return refused(file, r);
    IteratorT<const INet> nets;
    if (Result r = top->GetIterNets(nets); !r)
        return refused(file, r);

    std::string text;
    for (auto n : nets) {
        String label;
        n->GetLabel(label);
        if (writing && label.str() == "N3") {
            MutableContainerT<INet> w;
            if (Result r = LockerT<INet>::Lock(n, w); !r)
                return refused(file, r);
            if (Result r = w->SetLabel(holding ? "HELD" : argv[4]); !r)
                return refused(file, r);
            text = "ok\n";
        }
        if (!writing)
            text += "net " + label.str() + "\n";
    }
    if (holding) {
        if (answer(file, "held\n", 0) != 0)
            return 4;
        for (int waited = 0; waited < 3000 && !std::filesystem::exists(argv[4]); ++waited)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (Result r = client.CloseQRY(); !r)
        return refused(file, r);
    return answer(file, text, 0);
}
