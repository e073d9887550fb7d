/*
 * Builds, rediscovers and prints a small hierarchical design held in a Quarry snapshot, with
 * helpers for scratch files. buildFixture creates snapshot "main" and fills it with four component
 * definitions, three blocks linked into a hierarchy, nets, a bus, a port, instances and a group,
 * storing each object's index in the Fixture's name map. findFixture rebuilds that map from an
 * existing snapshot using the same key scheme: "DEF", "DEF.PIN", "BLOCK/label" and
 * "BLOCK/label.PIN". The Fixture accessors turn a key into an object through the map and the
 * snapshot's UID manager. dump walks a snapshot in a fixed order and renders it as indented text,
 * TempDir gives a scratch directory that is deleted with it, and fileBytes reads a whole file.
 */
#include "tests/platform/quarry/QuarryFixture.h"

#include <atomic>
#include <chrono>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

using namespace Quarry;

namespace QuarryTest {

namespace {

// Turns a failed Result into std::runtime_error whose message is the step label, then ": ", then
// the Result's message. Only calls wrapped in must stop a build or dump; every other getter's
// Result is discarded.
void must(const Result& r, const char* what) {
    if (!r)
        throw std::runtime_error(std::string(what) + ": " + r.GetMessage());
}

std::string hex(const Index& i) {
    return i.ToString();
}

// Prints each enum in the set as its integer in GetList order, e.g. "{1,4}", or "{}" for an empty
// set.
template <class E>
std::string setText(const BitContainerT<E>& s) {
    std::string out = "{";
    bool first = true;
    for (E v : s.GetList()) {
        out += (first ? "" : ",") + std::to_string(static_cast<int>(v));
        first = false;
    }
    return out + "}";
}

// Joins index strings with commas inside brackets; an empty list gives "[]".
std::string listText(const ListT<Index>& l) {
    std::string out = "[";
    for (std::size_t i = 0; i < l.size(); ++i)
        out += (i ? "," : "") + hex(l[i]);
    return out + "]";
}

// Emits one "attr <type> name=value" line per attribute. With occurrenceOnly, only eAttrOccurrence
// entries are kept, and the result is empty when none match; dump relies on that to skip
// occurrence headers.
template <class I>
std::string attrsText(const ContainerT<const I>& c, const std::string& indent, bool occurrenceOnly = false) {
    ListAttribute attrs;
    must(c->GetAttributes(attrs), "GetAttributes");
    std::string out;
    for (const Attribute& a : attrs) {
        if (occurrenceOnly && a.type != eAttrOccurrence)
            continue;
        out += indent + "attr " + std::to_string(a.type) + " " + a.name.str() + "=" + a.value.str() + "\n";
    }
    return out;
}

// Reports both kinds of connection a pin or port can have: nets are listed as indexes directly,
// and connected buses are reduced to their indexes through indexOf.
template <class I>
std::string signalsText(const ContainerT<const I>& slot) {
    ListT<Index> nets;
    must(slot->GetListNetsConnected(nets), "GetListNetsConnected");
    IteratorT<const IBus> buses;
    must(slot->GetIterBusesConnected(buses), "GetIterBusesConnected");
    ListT<Index> busIdx;
    for (auto b : buses)
        busIdx.Add(indexOf(b));
    return "nets=" + listText(nets) + " buses=" + listText(busIdx);
}

// One line with index, name, type, width and definition index, followed by the pin's attributes
// indented two more spaces. All four getters are checked, so a failing pin aborts the dump.
std::string pinText(const ContainerT<const IPin>& p, const std::string& indent) {
    String name;
    EPinType type = ePinNone;
    int width = 0;
    Index def;
    must(p->GetName(name), "pin name");
    must(p->GetType(type), "pin type");
    must(p->GetWidth(width), "pin width");
    must(p->GetDefinitionIndex(def), "pin definition");
    return indent + "pin " + hex(indexOf(p)) + " " + name.str() + " type=" + std::to_string(type) +
           " width=" + std::to_string(width) + " def=" + hex(def) + " " + signalsText(p) + "\n" +
           attrsText(p, indent + "  ");
}

} // namespace

// The name combines a random_device value, the last six digits of the steady clock count and a
// process-wide atomic counter. The counter keeps two directories made in one process distinct even
// if the other parts repeat. create_directories is the throwing overload.
TempDir::TempDir() {
    static std::atomic<int> counter{0};
    std::random_device rd;
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    m_path =
        std::filesystem::temp_directory_path() / ("quarry-test-" + std::to_string(rd()) + "-" +
                                                  std::to_string(stamp % 1000000) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(m_path);
}

// The error_code overload keeps a failed removal from throwing out of the destructor.
TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

// Only forms the path inside the directory; no file is created.
std::string TempDir::file(const std::string& name) const {
    return (m_path / name).string();
}

// An unknown key throws std::out_of_range from at.at. The Result of the UID manager lookup is
// discarded, so the caller gets c in whatever state the lookup left it. The six accessors below
// follow the same pattern.
ContainerT<const IBlock> Fixture::block(const std::string& name) const {
    ContainerT<const IBlock> c;
    uid.GetBlock(c, at.at(name));
    return c;
}
ContainerT<const INet> Fixture::net(const std::string& name) const {
    ContainerT<const INet> c;
    uid.GetNet(c, at.at(name));
    return c;
}
ContainerT<const IBus> Fixture::bus(const std::string& name) const {
    ContainerT<const IBus> c;
    uid.GetBus(c, at.at(name));
    return c;
}
ContainerT<const IPort> Fixture::port(const std::string& name) const {
    ContainerT<const IPort> c;
    uid.GetPort(c, at.at(name));
    return c;
}
ContainerT<const IComp> Fixture::comp(const std::string& name) const {
    ContainerT<const IComp> c;
    uid.GetComp(c, at.at(name));
    return c;
}
ContainerT<const IPin> Fixture::pin(const std::string& name) const {
    ContainerT<const IPin> c;
    uid.GetPin(c, at.at(name));
    return c;
}
ContainerT<const IGroup> Fixture::group(const std::string& name) const {
    ContainerT<const IGroup> c;
    uid.GetGroup(c, at.at(name));
    return c;
}

// Fails through must if any creation step fails, including CreateSnapshot for "main".
Fixture buildFixture(QRYPI& client) {
    must(client.CreateSnapshot("main"), "CreateSnapshot");
    Fixture f;
    must(client.GetSnapshotByName(f.snap, "main"), "GetSnapshotByName");
    must(f.snap->GetUIDManager(f.uid), "GetUIDManager");
    // All additions go through this mutable view of the snapshot.
    MutableContainerT<ISnapshot> s = lock(f.snap);

    // One definition: its name, its component type set, and its pins in creation order with their
    // types.
    struct DefSpec {
        const char* name;
        BitContainerT<ECompType> types;
        std::vector<std::pair<const char*, EPinType>> pins;
    };
    const DefSpec defs[] = {
        {"RES", {eCompSymbol, eCompPlaceable}, {{"A", ePinBidirectional}, {"B", ePinBidirectional}}},
        {"CHIP",
         {eCompHierarchical, eCompPhysical},
         {{"P1", ePinInput}, {"P2", ePinOutput}, {"P3", ePinPower}, {"P4", ePinBidirectional}}},
        {"LEAF", {eCompHierarchical}, {}},
        {"MID", {eCompHierarchical}, {}},
    };
    // Mutable handles are kept by name so that SetChildBlock and addComp can refer to definitions
    // later; their keys in f.at are "RES", "RES.A" and so on.
    std::map<std::string, MutableContainerT<IComp>> defOf;
    for (const DefSpec& d : defs) {
        MutableContainerT<IComp> def;
        must(s->AddCompDefinition(def, "lib", d.name, d.types), "AddCompDefinition");
        f.at[d.name] = indexOf(def);
        for (const auto& [pinName, type] : d.pins) {
            MutableContainerT<IPin> p;
            must(def->AddPin(p, pinName, type), "AddPin");
            f.at[std::string(d.name) + "." + pinName] = indexOf(p);
        }
        defOf[d.name] = def;
    }

    std::map<std::string, MutableContainerT<IBlock>> blocks;
    // The third AddBlock argument is true only for TOP. Each block also gets a default config
    // under its own name, and dump later finds configs by that same name.
    for (const char* name : {"TOP", "MIDBLK", "LEAFBLK"}) {
        MutableContainerT<IBlock> b;
        must(s->AddBlock(b, name, std::string(name) == "TOP"), "AddBlock");
        f.at[name] = indexOf(b);
        MutableContainerT<IConfig> cfg;
        must(s->AddDefaultConfig(cfg, name), "AddDefaultConfig");
        blocks[name] = b;
    }
    // Binding LEAF and MID to child blocks gives the hierarchy TOP → M1 (MID) → MIDBLK → L1, L2
    // (LEAF) → LEAFBLK. It needs both the definitions and the blocks to exist first.
    must(defOf["LEAF"]->SetChildBlock(blocks["LEAFBLK"]), "SetChildBlock LEAF");
    must(defOf["MID"]->SetChildBlock(blocks["MIDBLK"]), "SetChildBlock MID");

    std::map<std::string, MutableContainerT<INet>> nets;
    // Registers the net under "BLOCK/label" and also keeps its mutable handle, which ReplaceNets
    // and connect need.
    const auto addNet = [&](const std::string& block, const std::string& label) {
        MutableContainerT<INet> n;
        must(blocks[block]->AddNet(n, label, {eNetSignal, eNetConnectivity}), "AddNet");
        f.at[block + "/" + label] = indexOf(n);
        nets[block + "/" + label] = n;
    };
    std::map<std::string, MutableContainerT<IComp>> comps;
    // Instance pins are keyed by the names read back from the instance, e.g. "TOP/R1.A". The
    // GetName Result is not checked.
    const auto addComp = [&](const std::string& block, const std::string& def, const std::string& label) {
        MutableContainerT<IComp> c;
        must(blocks[block]->AddComp(c, defOf[def], label), "AddComp");
        f.at[block + "/" + label] = indexOf(c);
        IteratorT<const IPin> pins;
        must(c->GetIterPins(pins), "GetIterPins");
        for (auto p : pins) {
            String n;
            p->GetName(n);
            f.at[block + "/" + label + "." + n.str()] = indexOf(p);
        }
        comps[block + "/" + label] = c;
    };
    // Looks the pin up through f.pin, which reads f.at, so the owning addComp call must run before
    // connect; the pin is then locked so it can be connected.
    const auto connect = [&](const std::string& pinName, const std::string& netName) {
        MutableContainerT<IPin> p = lock(f.pin(pinName));
        must(nets[netName]->Connect(*p, -2), "Connect");
    };

    for (const char* n : {"N1", "N2", "N3"})
        addNet("TOP", n);
    MutableContainerT<IBus> bus;
    must(blocks["TOP"]->AddBus(bus, "D"), "AddBus");
    f.at["TOP/D"] = indexOf(bus);
    // Bus D gets N1 and N2 as its members, in that order.
    must(bus->ReplaceNets({nets["TOP/N1"], nets["TOP/N2"]}), "ReplaceNets");
    MutableContainerT<IPort> port;
    must(blocks["TOP"]->AddPort(port, "IN", ePinInput), "AddPort");
    f.at["TOP/IN"] = indexOf(port);
    // Connects the port to N3, which U1.P2 also joins below.
    must(nets["TOP/N3"]->Connect(*port), "Connect port");
    addComp("TOP", "RES", "R1");
    addComp("TOP", "CHIP", "U1");
    addComp("TOP", "MID", "M1");
    connect("TOP/R1.A", "TOP/N1");
    connect("TOP/R1.B", "TOP/N2");
    connect("TOP/U1.P1", "TOP/N1");
    connect("TOP/U1.P2", "TOP/N3");
    {
        // U1.P4 is connected to bus D itself rather than to a net, so its signalsText lists a bus.
        MutableContainerT<IPin> p = lock(f.pin("TOP/U1.P4"));
        must(p->Connect(*bus), "Connect bus");
    }

    // MN stays unconnected, and L1 and L2 both instantiate LEAF, so LEAFBLK is reached by two
    // paths. R9 leaves its pin B unconnected.
    addNet("MIDBLK", "MN");
    addComp("MIDBLK", "LEAF", "L1");
    addComp("MIDBLK", "LEAF", "L2");
    addNet("LEAFBLK", "LN");
    addComp("LEAFBLK", "RES", "R9");
    connect("LEAFBLK/R9.A", "LEAFBLK/LN");

    // Group G is owned by TOP and holds N1 and U1; both are looked up through the Fixture's index
    // operator.
    MutableContainerT<IGroup> g;
    must(s->AddGroup(g, "G", eGroupUser), "AddGroup");
    f.at["G"] = indexOf(g);
    must(g->SetOwner(f["TOP"]), "SetOwner");
    must(g->AddObject(f["TOP/N1"]), "AddObject");
    must(g->AddObject(f["TOP/U1"]), "AddObject");
    return f;
}

// Lets tests rebuild the name map for a snapshot that was not created by buildFixture in this run.
// Only the snapshot and UID manager lookups are checked; if two objects produce the same key, the
// one visited later overwrites the earlier one.
Fixture findFixture(QRYPI& client, const std::string& snapshot) {
    Fixture f;
    must(client.GetSnapshotByName(f.snap, snapshot), "GetSnapshotByName");
    must(f.snap->GetUIDManager(f.uid), "GetUIDManager");
    IteratorT<const IComp> defs;
    must(f.snap->GetIterComps(defs, eCompAll), "GetIterComps");
    for (auto d : defs) {
        String name;
        d->GetName(name);
        f.at[name.str()] = indexOf(d);
        IteratorT<const IPin> pins;
        d->GetIterPins(pins);
        for (auto p : pins) {
            String pn;
            p->GetName(pn);
            f.at[name.str() + "." + pn.str()] = indexOf(p);
        }
    }
    // Blocks are visited in the same order dump uses, and each one contributes its nets, buses,
    // ports and instances under "BLOCK/label".
    for (auto b : f.snap->GetIterBlocks()) {
        String bn;
        b->GetName(bn);
        f.at[bn.str()] = indexOf(b);
        IteratorT<const INet> nets;
        b->GetIterNets(nets);
        for (auto n : nets) {
            String l;
            n->GetLabel(l);
            f.at[bn.str() + "/" + l.str()] = indexOf(n);
        }
        IteratorT<const IBus> buses;
        b->GetIterBuses(buses);
        for (auto n : buses) {
            String l;
            n->GetLabel(l);
            f.at[bn.str() + "/" + l.str()] = indexOf(n);
        }
        IteratorT<const IPort> ports;
        b->GetIterPorts(ports);
        for (auto n : ports) {
            String l;
            n->GetName(l);
            f.at[bn.str() + "/" + l.str()] = indexOf(n);
        }
        IteratorT<const IComp> comps;
        b->GetIterComps(comps, eCompAll);
        for (auto c : comps) {
            String l;
            c->GetLabel(l);
            f.at[bn.str() + "/" + l.str()] = indexOf(c);
            IteratorT<const IPin> pins;
            c->GetIterPins(pins);
            for (auto p : pins) {
                String pn;
                p->GetName(pn);
                f.at[bn.str() + "/" + l.str() + "." + pn.str()] = indexOf(p);
            }
        }
    }
    IteratorT<const IGroup> groups;
    f.snap->GetIterGroups(groups);
    for (auto g : groups) {
        String n;
        g->GetName(n);
        f.at[n.str()] = indexOf(g);
    }
    return f;
}

// Output order: the snapshot header, each definition with its pins, each block with nets, buses,
// ports, instances and config paths, then groups. Unchecked getters leave their initial values
// (false, ePinNone, empty) in the text instead of failing.
std::string dump(const ContainerT<const ISnapshot>& snap) {
    std::ostringstream out;
    String snapName;
    must(snap->GetName(snapName), "snapshot name");
    out << "snapshot " << snapName.str() << " " << hex(indexOf(snap)) << "\n";

    IteratorT<const IComp> defs;
    must(snap->GetIterComps(defs, eCompAll), "GetIterComps");
    for (auto d : defs) {
        String name, partition;
        BitContainerT<ECompType> types;
        bool drawn = false;
        ContainerT<const IBlock> child;
        d->GetName(name);
        d->GetPartitionName(partition);
        d->GetType(types);
        d->HasDrawnView(drawn);
        d->GetChildBlock(child);
        ListT<Index> instances;
        d->GetListInstances(instances);
        // A definition without a valid child block prints "-" in place of an index.
        out << "definition " << hex(indexOf(d)) << " " << partition.str() << ":" << name.str()
            << " types=" << setText(types) << " drawn=" << drawn
            << " child=" << (child.IsValid() ? hex(indexOf(child)) : "-") << " instances=" << listText(instances)
            << "\n"
            << attrsText(d, "  ");
        IteratorT<const IPin> pins;
        d->GetIterPins(pins);
        for (auto p : pins)
            out << pinText(p, "  ");
    }

    for (auto b : snap->GetIterBlocks()) {
        String name;
        BitContainerT<EBlockType> types;
        bool top = false;
        Index parentComp;
        b->GetName(name);
        b->GetType(types);
        b->IsTopLevel(top);
        b->GetParentCompIndex(parentComp);
        out << "block " << hex(indexOf(b)) << " " << name.str() << " types=" << setText(types) << " top=" << top
            << " parentComp=" << hex(parentComp) << "\n"
            << attrsText(b, "  ");
        IteratorT<const INet> nets;
        b->GetIterNets(nets);
        for (auto n : nets) {
            String label;
            bool global = false;
            BitContainerT<ENetType> nt;
            ContainerT<const INet> partner;
            ListT<Index> connected;
            n->GetLabel(label);
            n->IsGlobal(global);
            n->GetType(nt);
            n->GetDiffPairNet(partner);
            n->GetListConnected(connected);
            out << "  net " << hex(indexOf(n)) << " " << label.str() << " global=" << global << " types=" << setText(nt)
                << " partner=" << (partner.IsValid() ? hex(indexOf(partner)) : "-")
                << " connected=" << listText(connected) << "\n"
                << attrsText(n, "    ");
        }
        IteratorT<const IBus> buses;
        b->GetIterBuses(buses);
        for (auto bus : buses) {
            String label;
            Index parent;
            ListT<NetInfo> members;
            ListT<BusInfo> subs;
            bus->GetLabel(label);
            bus->GetParentBus(parent);
            bus->GetListNets(members);
            bus->GetListSubBuses(subs);
            ListT<Index> memberIdx, subIdx;
            // Bus members and sub-buses are reduced to their indexes before printing.
            for (const NetInfo& m : members)
                memberIdx.Add(m.index);
            for (const BusInfo& s : subs)
                subIdx.Add(s.index);
            out << "  bus " << hex(indexOf(bus)) << " " << label.str() << " parent=" << hex(parent)
                << " nets=" << listText(memberIdx) << " subs=" << listText(subIdx) << "\n"
                << attrsText(bus, "    ");
        }
        IteratorT<const IPort> ports;
        b->GetIterPorts(ports);
        for (auto p : ports) {
            String pn;
            EPinType type = ePinNone;
            int width = 0;
            p->GetName(pn);
            p->GetType(type);
            p->GetWidth(width);
            out << "  port " << hex(indexOf(p)) << " " << pn.str() << " type=" << type << " width=" << width << " "
                << signalsText(p) << "\n"
                << attrsText(p, "    ");
        }
        IteratorT<const IComp> comps;
        b->GetIterComps(comps, eCompAll);
        for (auto c : comps) {
            String label;
            Index def;
            BitContainerT<ECompType> types;
            EForwardPCBFlag fwd = eForwardDefault;
            ListT<String> array;
            c->GetLabel(label);
            c->GetDefinitionIndex(def);
            c->GetType(types);
            c->GetInstanceForwardPCBFlag(fwd);
            c->GetArray(array);
            std::string arrayText;
            for (const String& a : array)
                arrayText += a.str() + ";";
            out << "  comp " << hex(indexOf(c)) << " " << label.str() << " def=" << hex(def)
                << " types=" << setText(types) << " fwd=" << fwd << " array=" << arrayText << "\n"
                << attrsText(c, "    ");
            IteratorT<const IPin> pins;
            c->GetIterPins(pins);
            for (auto p : pins)
                out << pinText(p, "    ");
        }
        ContainerT<const IConfig> cfg;
        // The config is looked up by block name, matching AddDefaultConfig in buildFixture; a
        // block without a default config prints no config section.
        if (snap->GetDefaultConfig(cfg, name)) {
            out << "  config " << hex(indexOf(cfg)) << "\n";
            IteratorT<const IPath> paths;
            must(cfg->GetIterPaths(paths), "GetIterPaths");
            for (auto path : paths) {
                ListT<Index> hier;
                String text;
                path->GetListHierarchyIndexes(hier);
                // The hierarchical name is joined with backslashes, for example the path through
                // M1 and L1 to LEAFBLK.
                path->GetHierarchicalName(text, "\\");
                out << "    path " << text.str() << " " << listText(hier) << "\n";
                ContainerT<const IBlock> end;
                // Each instance in the path's end block is mapped to its occurrence in this path,
                // and so is each of its pins. An occurrence is printed only when it carries
                // occurrence attributes, so a plain design shows just the path lines.
                path->GetBlock(end);
                IteratorT<const IComp> inner;
                end->GetIterComps(inner, eCompAll);
                for (auto c : inner) {
                    ContainerT<const IComp> occ;
                    must(path->GetCompInPath(occ, indexOf(c)), "GetCompInPath");
                    const std::string attrs = attrsText(occ, "        ", true);
                    if (!attrs.empty())
                        out << "      occurrence " << hex(indexOf(occ)) << " of " << hex(indexOf(c)) << "\n" << attrs;
                    IteratorT<const IPin> pins;
                    c->GetIterPins(pins);
                    for (auto p : pins) {
                        ContainerT<const IPin> pocc;
                        must(path->GetPinInPath(pocc, indexOf(p)), "GetPinInPath");
                        const std::string pattrs = attrsText(pocc, "        ", true);
                        if (!pattrs.empty())
                            out << "      pin occurrence " << hex(indexOf(pocc)) << " of " << hex(indexOf(p)) << "\n"
                                << pattrs;
                    }
                }
            }
        }
    }

    // Groups come last, with owner, member indexes and content type set.
    IteratorT<const IGroup> groups;
    must(snap->GetIterGroups(groups), "GetIterGroups");
    for (auto g : groups) {
        String name;
        EGroupType type = eGroupGeneral;
        Index owner;
        ListT<Index> members;
        BitContainerT<EObjectType> contents;
        g->GetName(name);
        g->GetType(type);
        g->GetOwner(owner);
        g->GetListObjects(members);
        g->GetContentsType(contents);
        out << "group " << hex(indexOf(g)) << " " << name.str() << " type=" << type << " owner=" << hex(owner)
            << " members=" << listText(members) << " contents=" << setText(contents) << "\n"
            << attrsText(g, "  ");
    }
    return out.str();
}

// Binary mode keeps the bytes as stored. A file that cannot be opened yields an empty string, the
// same result as an empty file.
std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace QuarryTest
