/*
 * Builds the sample project on disk and reports what its design file holds. generate settles the
 * target folder; when it has no description file, writeSample fills a temporary folder beside it
 * and moveInto carries the contents over with the description last. The temporary folder gets the
 * design, symbol files, part list, connectivity text, settings and both descriptions. Otherwise
 * the existing files are kept. Either way countDesign then reopens the design read-only and
 * tallies its records. The small design's tables of definitions, ports, instances and nets feed
 * the design, the symbol library and the part list alike, so their names must agree.
 */
#include "platform/standin/SampleProject.h"

#include "platform/host/SymbolFile.h"
#include "platform/host/Utf8Path.h"
#include "platform/hostapp/SettingsStore.h"
#include "platform/standin/GeneratedDesign.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <utility>
#include <vector>

namespace Standin {
namespace {

namespace fs = std::filesystem;
using namespace Quarry;
using NOLBENCH::check;
using NProjectTools::pathToUtf8;
using NProjectTools::utf8ToPath;

// The plural is passed in because nouns such as "bus" do not take a plain "s".
std::string counted(int count, const char* noun, const char* plural) {
    return std::to_string(count) + " " + (count == 1 ? noun : plural);
}

// Pin order matters: partList numbers each definition's pins by position, starting at 1.
struct SDefinition {
    const char* name;
    std::vector<std::pair<const char*, EPinType>> pins;
};

// The library of the demo design; the child block's definition is made from its ports.
const std::vector<SDefinition>& definitions() {
    // Built once and returned by reference, so every call yields the same vector. Pin counts: MCU
    // 20, MEM 14, CONN 6, RES 2, HDR8 8.
    static const std::vector<SDefinition> list{
        {"MCU",
         {{"VCC", ePinPower},
          {"GND", ePinGround},
          {"D0", ePinBidirectional},
          {"D1", ePinBidirectional},
          {"D2", ePinBidirectional},
          {"D3", ePinBidirectional},
          {"D4", ePinBidirectional},
          {"D5", ePinBidirectional},
          {"D6", ePinBidirectional},
          {"D7", ePinBidirectional},
          {"A0", ePinOutput},
          {"A1", ePinOutput},
          {"A2", ePinOutput},
          {"A3", ePinOutput},
          {"USB_DP", ePinBidirectional},
          {"USB_DM", ePinBidirectional},
          {"TX", ePinOutput},
          {"RX", ePinInput},
          {"RESET", ePinInput},
          {"CLK", ePinInput}}},
        {"MEM",
         {{"VCC", ePinPower},
          {"GND", ePinGround},
          {"DQ0", ePinBidirectional},
          {"DQ1", ePinBidirectional},
          {"DQ2", ePinBidirectional},
          {"DQ3", ePinBidirectional},
          {"DQ4", ePinBidirectional},
          {"DQ5", ePinBidirectional},
          {"DQ6", ePinBidirectional},
          {"DQ7", ePinBidirectional},
          {"A0", ePinInput},
          {"A1", ePinInput},
          {"A2", ePinInput},
          {"A3", ePinInput}}},
        {"CONN",
         {{"1", ePinPower},
          {"2", ePinGround},
          {"3", ePinBidirectional},
          {"4", ePinBidirectional},
          {"5", ePinInput},
          {"6", ePinOutput}}},
        {"RES", {{"1", ePinAnalog}, {"2", ePinAnalog}}},
        {"HDR8",
         {{"1", ePinBidirectional},
          {"2", ePinBidirectional},
          {"3", ePinBidirectional},
          {"4", ePinBidirectional},
          {"5", ePinBidirectional},
          {"6", ePinBidirectional},
          {"7", ePinBidirectional},
          {"8", ePinBidirectional}}},
    };
    return list;
}

struct SPort {
    const char* name;
    EPinType type;
};

// The same names serve as ports of the block SUB, as pins of its definition and as pins of its
// symbol file. The nets CLK, OSC and EN reach X1 through these pin names.
const std::vector<SPort> childPorts{{"CLK_IN", ePinInput}, {"CLK_OUT", ePinOutput}, {"EN", ePinInput}};
// topNets reaches these through the owner "port", as in "port.TX".
const std::vector<SPort> topPorts{{"TX", ePinOutput}, {"RX", ePinInput}};

// Instance, definition, and per net the pins ("instance.pin") and ports it connects. The two headers J2 and J3 stay
// unconnected: the controller refuses to connect a wired pin, so a connection typed or imported needs their free pins.
struct SInstance {
    const char* label;
    const char* definition;
};
// Each definition name must be a key that writeDemoDesign has filled before the instances are
// placed; "SUB" is filled only after the child block exists. Placed pins: 20 + 14 + 6 + 2 + 2 + 3
// + 8 + 8 = 63.
const std::vector<SInstance> instances{{"U1", "MCU"}, {"U2", "MEM"}, {"J1", "CONN"}, {"R1", "RES"},
                                       {"R2", "RES"}, {"X1", "SUB"}, {"J2", "HDR8"}, {"J3", "HDR8"}};

// Each end is "owner.pin", where the owner is a placed label or "port". The list has 22 nets: VCC,
// GND, eight DATA, four ADDR, then USB_P, USB_N, TX, RX, RESET, CLK, OSC and EN. With the child
// block's five nets the design has 27.
std::vector<std::pair<std::string, std::vector<std::string>>> topNets() {
    std::vector<std::pair<std::string, std::vector<std::string>>> nets{
        {"VCC", {"U1.VCC", "U2.VCC", "J1.1", "R1.1"}},
        {"GND", {"U1.GND", "U2.GND", "J1.2"}},
    };
    for (int i = 0; i < 8; ++i) {
        const std::string bit = std::to_string(i);
        nets.push_back({"DATA" + bit, {"U1.D" + bit, "U2.DQ" + bit}});
    }
    for (int i = 0; i < 4; ++i) {
        const std::string bit = std::to_string(i);
        nets.push_back({"ADDR" + bit, {"U1.A" + bit, "U2.A" + bit}});
    }
    nets.push_back({"USB_P", {"U1.USB_DP", "J1.3"}});
    nets.push_back({"USB_N", {"U1.USB_DM", "J1.4"}});
    nets.push_back({"TX", {"U1.TX", "J1.6", "port.TX"}});
    nets.push_back({"RX", {"U1.RX", "J1.5", "port.RX"}});
    nets.push_back({"RESET", {"U1.RESET", "R1.2"}});
    nets.push_back({"CLK", {"U1.CLK", "X1.CLK_OUT"}});
    nets.push_back({"OSC", {"X1.CLK_IN", "R2.1"}});
    nets.push_back({"EN", {"X1.EN", "R2.2"}});
    return nets;
}

// Searches the instance's pins by name and locks the match so a net can connect to it. A name the
// instance lacks throws, and generate turns the exception into its error text.
MutableContainerT<IPin> lockedPin(const MutableContainerT<IComp>& comp, const std::string& name) {
    IteratorT<const IPin> pins;
    check(comp->GetIterPins(pins), "GetIterPins");
    for (auto pin : pins) {
        String pinName;
        pin->GetName(pinName);
        if (pinName == name) {
            MutableContainerT<IPin> locked;
            check(LockerT<IPin>::Lock(pin, locked), "lock pin");
            return locked;
        }
    }
    throw std::runtime_error("no pin " + name);
}

// operator[] creates each port's handle in `out` and AddPort fills it, so later lookups by name
// find it.
void addPorts(MutableContainerT<IBlock>& block, const std::vector<SPort>& ports,
              std::map<std::string, MutableContainerT<IPort>>& out) {
    for (const SPort& port : ports)
        check(block->AddPort(out[port.name], port.name, port.type), "AddPort");
}

// All records go into one transaction in this order: definitions, the child block and its nets,
// the SUB definition tied to that block, then TOP with its config, ports, instances and nets. The
// global, differential-pair and bus settings come last, on nets that already exist. The inner
// scope ends every mutable handle before the commit.
void writeDemoDesign(const std::string& file) {
    QRYPI host;
    const ContainerT<const ISnapshot> snap = NOLBENCH::createDesign(host, file, CSampleProject::designName);
    check(snap->BeginTransaction(), "BeginTransaction");
    {
        MutableContainerT<ISnapshot> s;
        check(LockerT<ISnapshot>::Lock(snap, s), "lock snapshot");
        std::map<std::string, MutableContainerT<IComp>> defs;
        for (const SDefinition& def : definitions()) {
            // defs[def.name] creates the map entry that AddCompDefinition fills; AddPin and
            // instance placement later look it up by the same name.
            check(s->AddCompDefinition(defs[def.name], "demo", def.name, {eCompSymbol, eCompPlaceable}),
                  "AddCompDefinition");
            for (const auto& [pinName, type] : def.pins) {
                MutableContainerT<IPin> pin;
                check(defs[def.name]->AddPin(pin, pinName, type), "AddPin");
            }
        }

        // The child block: its ports, a net on each and the globals.
        MutableContainerT<IBlock> sub;
        check(s->AddBlock(sub, "SUB", false), "AddBlock SUB");
        std::map<std::string, MutableContainerT<IPort>> subPorts;
        addPorts(sub, childPorts, subPorts);
        for (const SPort& port : childPorts) {
            MutableContainerT<INet> net;
            check(sub->AddNet(net, port.name, {eNetSignal, eNetConnectivity}), "AddNet");
            check(net->Connect(*subPorts[port.name]), "Connect port");
        }
        // The child block gets its own VCC and GND nets, marked global, with the same names as the
        // top block's global nets.
        for (const char* global : {"VCC", "GND"}) {
            MutableContainerT<INet> net;
            check(sub->AddNet(net, global, {eNetSignal, eNetConnectivity}), "AddNet");
            check(net->SetGlobal(true), "SetGlobal");
        }
        check(s->AddCompDefinition(defs["SUB"], "demo", "SUB", {eCompSymbol, eCompHierarchical, eCompPlaceable}),
              "AddCompDefinition SUB");
        // SUB's pins repeat the child ports by name and type. SetChildBlock comes after the
        // AddBlock that made `sub`.
        for (const SPort& port : childPorts) {
            MutableContainerT<IPin> pin;
            check(defs["SUB"]->AddPin(pin, port.name, port.type), "AddPin");
        }
        check(defs["SUB"]->SetChildBlock(*sub), "SetChildBlock");

        MutableContainerT<IBlock> top;
        check(s->AddBlock(top, "TOP", true), "AddBlock TOP");
        MutableContainerT<IConfig> config;
        check(s->AddDefaultConfig(config, "TOP"), "AddDefaultConfig");
        std::map<std::string, MutableContainerT<IPort>> ports;
        addPorts(top, topPorts, ports);
        std::map<std::string, MutableContainerT<IComp>> placed;
        for (const SInstance& instance : instances)
            check(top->AddComp(placed[instance.label], defs[instance.definition], instance.label), "AddComp");

        std::map<std::string, MutableContainerT<INet>> nets;
        for (const auto& [name, ends] : topNets()) {
            MutableContainerT<INet>& net = nets[name];
            check(top->AddNet(net, name, {eNetSignal, eNetConnectivity}), "AddNet");
            for (const std::string& end : ends) {
                // Splits at the first dot: "U1.USB_DP" gives owner "U1" and pin "USB_DP". The
                // owner "port" selects a top-level port instead of a placed pin.
                const std::size_t dot = end.find('.');
                const std::string owner = end.substr(0, dot);
                const std::string pin = end.substr(dot + 1);
                if (owner == "port")
                    check(net->Connect(*ports[pin]), "Connect port");
                else
                    check(net->Connect(*lockedPin(placed[owner], pin), -2), "Connect pin");
            }
        }
        check(nets["VCC"]->SetGlobal(true), "SetGlobal");
        check(nets["GND"]->SetGlobal(true), "SetGlobal");
        check(nets["USB_P"]->SetDiffPairNet(*nets["USB_N"]), "SetDiffPairNet");
        MutableContainerT<IBus> bus;
        check(top->AddBus(bus, "DATA[7:0]"), "AddBus");
        ListT<ContainerT<const INet>> members;
        // Added from DATA7 down to DATA0, the order the name DATA[7:0] gives.
        for (int i = 7; i >= 0; --i)
            members.Add(nets["DATA" + std::to_string(i)]);
        check(bus->ReplaceNets(members), "ReplaceNets");
    }
    check(snap->CommitTransaction(), "CommitTransaction");
    check(host.CloseQRY(), "CloseQRY");
}

void writeText(const fs::path& file, const std::string& text) {
    // Parent folders are created first, so a path like symbols/SYM/MCU needs no earlier step.
    // Binary mode keeps LF line ends unchanged. The stream is checked only after close, so a
    // failed open, write or flush all throw here.
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out)
        throw std::runtime_error("cannot write " + pathToUtf8(file));
}

std::string description(const std::string& name, const std::string& design, bool withLibrary, bool withBus) {
    // Example: the missing description gets a self-closing file element with design "missing". The
    // large sample passes withBus false, so it gets the symbol library but neither a part list nor
    // a bus element.
    std::string text = "<project flow=\"NETLIST\" name=\"" + name + "\">\n";
    text += "  <file busBrackets=\"[]\" database=\"design\" design=\"" + design + "\" snapshot=\"main\"";
    if (withLibrary) {
        text += ">\n    <symbolLibrary name=\"demo\" path=\"symbols\"/>\n";
        if (withBus)
            text += std::string("    <partLibrary path=\"") + CSampleProject::partListFile + "\"/>\n";
        text += "  </file>\n";
    } else {
        text += "/>\n";
    }
    if (withBus)
        text += "  <bus name=\"DATA\">DATA[7:0]</bus>\n";
    text += "</project>\n";
    return text;
}

// One symbol file (platform/host/SymbolFile.h): its stamp, types, pins with their directions and global signal.
std::string symbolFile(const std::string& name, const char* types,
                       const std::vector<std::pair<std::string, EPinType>>& pins, const char* signal = nullptr) {
    // Example: the VCC symbol has "|R demo 1.0", a "#" line, "|T symbol global placeable", one "|P
    // VCC" line with its direction's keyword, and "|G VCC".
    std::string text = "|R demo 1.0\n# symbol " + name + " of the library \"demo\"\n|T " + types + "\n";
    for (const auto& [pin, direction] : pins)
        text += "|P " + pin + " " + NProjectTools::keywordOfPinDirection(direction) + "\n";
    if (signal)
        text += std::string("|G ") + signal + "\n";
    return text;
}

// The library's symbols by name: the demo's definitions, the child block's and the two supply symbols; or, with
// `large`, the generated design's definitions.
std::map<std::string, std::string> symbolLibrary(bool large) {
    std::map<std::string, std::string> files;
    // The large library has kDefs symbols, each with kPinsPerComp bidirectional pins named
    // numbered("P", p). No child or supply symbols are added.
    if (large) {
        std::vector<std::pair<std::string, EPinType>> pins;
        for (int p = 0; p < NOLBENCH::kPinsPerComp; ++p)
            pins.emplace_back(NOLBENCH::numbered("P", p), ePinBidirectional);
        for (int d = 0; d < NOLBENCH::kDefs; ++d)
            files[NOLBENCH::numbered("DEF", d)] = symbolFile(NOLBENCH::numbered("DEF", d), "symbol placeable", pins);
        return files;
    }
    for (const SDefinition& def : definitions()) {
        std::vector<std::pair<std::string, EPinType>> pins(def.pins.begin(), def.pins.end());
        files[def.name] = symbolFile(def.name, "symbol placeable", pins);
    }
    // SUB takes its pins from childPorts, so its symbol matches the hierarchical definition.
    std::vector<std::pair<std::string, EPinType>> ports;
    for (const SPort& port : childPorts)
        ports.emplace_back(port.name, port.type);
    files["SUB"] = symbolFile("SUB", "symbol hierarchical placeable", ports);
    files["VCC"] = symbolFile("VCC", "symbol global placeable", {{"VCC", ePinPower}}, "VCC");
    files["GND"] = symbolFile("GND", "symbol global placeable", {{"GND", ePinGround}}, "GND");
    return files;
}

// The part list (platform/host/PartList.h): one part of each definition, its pins numbered in order, and the
// resistor as a two-slot network.
std::string partList() {
    static const std::pair<const char*, const char*> parts[] = {
        {"MCU-100", "MCU"}, {"MEM-8", "MEM"}, {"CONN-6", "CONN"}};
    std::string text = "<parts>\n";
    for (const auto& [number, symbol] : parts) {
        text +=
            std::string("  <part number=\"") + number + "\" symbol=\"demo:" + symbol + "\">\n    <slot index=\"0\">";
        // definitions() returns the same static vector on both calls, so begin and end belong to
        // one range. Each part's symbol is one of its names.
        const auto def = std::find_if(definitions().begin(), definitions().end(),
                                      [&](const SDefinition& d) { return std::string(d.name) == symbol; });
        // Pins are numbered by list position: for MCU, VCC is 1, GND 2, D0 3 and CLK 20.
        for (std::size_t pin = 0; pin < def->pins.size(); ++pin)
            text +=
                std::string("<pin name=\"") + def->pins[pin].first + "\" number=\"" + std::to_string(pin + 1) + "\"/>";
        text += "</slot>\n  </part>\n";
    }
    // RN-2 puts two resistors in one part: slot 0 uses pins 1 and 8, slot 1 uses pins 2 and 7.
    text += "  <part number=\"RN-2\" symbol=\"demo:RES\" slots=\"2\">\n"
            "    <slot index=\"0\"><pin name=\"1\" number=\"1\"/><pin name=\"2\" number=\"8\"/></slot>\n"
            "    <slot index=\"1\"><pin name=\"1\" number=\"2\"/><pin name=\"2\" number=\"7\"/></slot>\n"
            "  </part>\n";
    return text + "</parts>\n";
}

std::string settingsText() {
    std::string text = "<settings>\n";
    for (const auto& [key, value] : CSampleProject::settings())
        text += "  <key name=\"" + key + "\"><item>" + value + "</item></key>\n";
    return text + "</settings>\n";
}

// Writes every file of the sample into the empty folder `into`.
void writeSample(const fs::path& into, bool large) {
    fs::create_directories(into / "design");
    // designFile is a relative UTF-8 path; it is joined as a path and turned back into UTF-8 for
    // the design writers.
    const std::string designPath = pathToUtf8(into / utf8ToPath(CSampleProject::designFile));
    if (large)
        NOLBENCH::writeGeneratedDesign(designPath, CSampleProject::designName, "");
    else
        writeDemoDesign(designPath);
    for (const auto& [name, text] : symbolLibrary(large))
        writeText(into / "symbols" / "SYM" / name, text);
    // The part list and connect.nfs belong only to the small sample; the part list names the
    // demo's definitions.
    if (!large) {
        writeText(into / CSampleProject::partListFile, partList());
        writeText(into / CSampleProject::connectivityFile, CSampleProject::connectivityText());
    }
    writeText(into / Kestrel::CSettingsStore::fileName, settingsText());
    // The descriptions are written last here too, but moveInto orders demo.prj last on its own.
    writeText(into / CSampleProject::missingDescriptionFile, description("missing", "missing", false, false));
    writeText(into / CSampleProject::descriptionFile, description("demo", CSampleProject::designName, true, !large));
}

// Moves every entry of `from` into `to`, replacing what is there, the description last.
void moveInto(const fs::path& from, const fs::path& to) {
    // The description is listed last, so the target gains demo.prj only once every other entry is
    // in place. Each target entry is removed first because a rename onto a non-empty folder fails.
    // The final remove of `from` expects it to be empty by then.
    fs::create_directories(to);
    std::vector<fs::path> entries;
    for (const fs::directory_entry& entry : fs::directory_iterator(from))
        if (entry.path().filename() != CSampleProject::descriptionFile)
            entries.push_back(entry.path());
    entries.push_back(from / CSampleProject::descriptionFile);
    for (const fs::path& entry : entries) {
        const fs::path target = to / entry.filename();
        fs::remove_all(target);
        fs::rename(entry, target);
    }
    fs::remove(from);
}

} // namespace

// Instance heads show the name alone: one line per head, so the table text keeps one line per row.
const std::vector<std::pair<std::string, std::string>>& CSampleProject::settings() {
    static const std::vector<std::pair<std::string, std::string>> values{
        {"NOL_AUTOFIT", "1"}, {"NOL_COMPONENTS_IN_COLUMNS", "1"}, {"NOL_SYMBOL_FORMAT", "$(Name)"}};
    return values;
}

// Line ends LF: the engine's reader takes them on every system, where a CR would stay in a name natively.
std::string CSampleProject::connectivityText() {
    // Eight lines, "1\tIO1\n" through "8\tIO8\n", with no header line.
    std::string text;
    for (int pin = 1; pin <= 8; ++pin)
        text += std::to_string(pin) + "\tIO" + std::to_string(pin) + "\n";
    return text;
}

std::string SDesignCounts::describe() const {
    // Each count takes the singular noun only when it is 1, as in "1 bus" against "0 buses".
    return counted(topBlocks, "top block", "top blocks") + ", " + counted(childBlocks, "child block", "child blocks") +
           ", " + counted(instances, "instance", "instances") + ", " + counted(pins, "pin", "pins") + ", " +
           counted(nets, "net", "nets") + ", " + counted(buses, "bus", "buses") + ", " +
           counted(diffPairs, "diff pair", "diff pairs");
}

bool CSampleProject::countDesign(const std::string& file, SDesignCounts& counts, std::string& error) {
    // The design is opened read-only and standalone. Every count is gathered in `out` and copied
    // to `counts` only after the design has closed. On any error the caller's counts stay as they
    // were, and `error` names the file.
    try {
        QRYPI reader;
        ProjectData data;
        data.application = "stand-in host";
        data.location = file;
        data.readOnly = true;
        data.standalone = true;
        check(reader.OpenQRY(data), "open the design");
        ContainerT<const ISnapshot> snap;
        check(reader.GetSnapshotByName(snap, "main"), "snapshot main");
        SDesignCounts out;
        int pairedNets = 0;
        for (auto block : snap->GetIterBlocks()) {
            bool top = false;
            block->IsTopLevel(top);
            ++(top ? out.topBlocks : out.childBlocks);
            IteratorT<const IComp> comps;
            check(block->GetIterComps(comps, {eCompAll}), "GetIterComps");
            // Instances are counted with eCompAll and pins per instance, so pins are those of
            // placed instances: 63 for the demo.
            out.instances += static_cast<int>(comps.GetCount());
            for (auto comp : comps) {
                IteratorT<const IPin> pins;
                check(comp->GetIterPins(pins), "GetIterPins");
                out.pins += static_cast<int>(pins.GetCount());
            }
            IteratorT<const INet> nets;
            check(block->GetIterNets(nets), "GetIterNets");
            out.nets += static_cast<int>(nets.GetCount());
            for (auto net : nets) {
                ContainerT<const INet> partner;
                // A net counts when it reports a partner. The total is halved at the end, so a
                // pair whose two nets both report each other counts once.
                pairedNets += net->GetDiffPairNet(partner).IsOk() ? 1 : 0;
            }
            IteratorT<const IBus> buses;
            check(block->GetIterBuses(buses), "GetIterBuses");
            out.buses += static_cast<int>(buses.GetCount());
        }
        out.diffPairs = pairedNets / 2;
        check(reader.CloseQRY(), "close the design");
        counts = out;
        return true;
    } catch (const std::exception& e) {
        error = file + ": " + e.what();
        return false;
    }
}

bool CSampleProject::generate(const std::string& folder, bool large, SSampleResult& result, std::string& error) {
    fs::path target;
    try {
        // "demo/" names the folder demo: the temporary folder goes beside it, not into it.
        target = fs::absolute(utf8ToPath(folder)).lexically_normal();
        if (!target.has_filename())
            target = target.parent_path();
        // demo.prj decides: it is moved in last, so its absence means no complete sample. Any
        // leftover ".partial" folder from an interrupted run is removed before writing starts
        // again.
        if (!fs::exists(target / descriptionFile)) {
            fs::path temporary = target;
            temporary += ".partial";
            fs::remove_all(temporary);
            writeSample(temporary, large);
            moveInto(temporary, target);
            result.generated = true;
        } else {
            // A reused sample is kept as it is whatever `large` says. Only a small sample,
            // recognised by its part list, gets connect.nfs added when the file is missing.
            result.generated = false;
            const fs::path connectivity = target / connectivityFile;
            if (!large && fs::exists(target / partListFile) && !fs::exists(connectivity))
                writeText(connectivity, connectivityText());
        }
    } catch (const std::exception& e) {
        error = "cannot write the sample into " + folder + ": " + e.what();
        return false;
    }
    // Counting runs whether the sample was written or reused; if counting fails, its message fills
    // `error`.
    return countDesign(pathToUtf8(target / utf8ToPath(designFile)), result.counts, error);
}

} // namespace Standin
