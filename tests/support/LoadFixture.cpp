/*
 * Builds a design file through the host's session, opens it in both the host and the engine's data
 * layer, and deletes it with its side files when the fixture goes. A design shared by the process
 * is written once to a temporary file and copied for each fixture that asks for it; otherwise each
 * fixture writes its own. DesignWriter records each new record's index under its name, and each
 * placed pin under "label.pin", in the idx map that loaded() and the tests look up.
 * PortSymbolConverter adds port definitions to the open design inside one host transaction. The
 * constructor opens the file in the host before the engine, and the destructor closes the engine
 * before the host.
 */
#include "tests/support/LoadFixture.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <stdexcept>
#include <utility>

namespace NOL::TEST {
namespace {

using namespace Quarry;

// The name joins the steady clock's tick count with a counter shared by the process and raised
// atomically. The first call might give "load-test-<ticks>-1", and the next one "-2" with a later
// tick count.
std::string uniqueName() {
    static std::atomic<int> counter{0};
    // Test programs may run side by side: the clock keeps their files apart, the counter the fixtures of one.
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    return "load-test-" + std::to_string(now) + "-" + std::to_string(++counter);
}

// Turns a refused host call into an exception that carries the step and the host's message, such
// as "add net A: <message>". Building the fixture therefore stops at the first refused write.
void must(const Result& result, const std::string& what) {
    if (!result)
        throw std::runtime_error(what + ": " + result.GetMessage());
}

// Reads a record's index through GetIndex. It works on any container that has one: blocks, nets,
// buses, components, pins, ports and groups.
template <class C>
Index indexOf(const C& container) {
    Index index;
    container->GetIndex(index);
    return index;
}

// Locks a read-only record for writing and returns the writable container. A refused lock throws
// with "lock " and the given description.
template <class I>
MutableContainerT<I> lockRecord(const ContainerT<const I>& record, const std::string& what) {
    MutableContainerT<I> out;
    must(LockerT<I>::Lock(record, out), "lock " + what);
    return out;
}

// The engine opens the snapshot "main", the one the writer fills and createDesign creates. The
// converter given here is the one the engine calls for port symbols.
NOLDATALAYER::CNOLData::SNOLInit initFor(const std::string& design, PortSymbolConverter* converter) {
    NOLDATALAYER::CNOLData::SNOLInit init;
    init.converter = converter;
    init.databaseName = design;
    init.clientName = "NOL";
    init.snapshotName = "main";
    return init;
}

// Writes the design described in the header through the host's session.
class DesignWriter {
public:
    // Locks the "main" snapshot once. Every block, definition and group below is added through
    // this writable snapshot while the writer lives.
    DesignWriter(QRYPI& host, std::map<std::string, Index>& idx) : m_idx(idx) {
        ContainerT<const ISnapshot> snapshot;
        must(host.GetSnapshotByName(snapshot, "main"), "get snapshot");
        m_snapshot = lockRecord(snapshot, "snapshot");
    }

    // Each block also gets a default config under its own name. That call's result is not passed
    // to must.
    MutableContainerT<IBlock> block(const std::string& name, bool top) {
        MutableContainerT<IBlock> out;
        must(m_snapshot->AddBlock(out, name, top), "add block " + name);
        m_idx[name] = indexOf(out);
        MutableContainerT<IConfig> config;
        m_snapshot->AddDefaultConfig(config, name);
        return out;
    }
    // Every net is added with the types eNetSignal and eNetConnectivity.
    MutableContainerT<INet> net(MutableContainerT<IBlock>& block, const std::string& name) {
        MutableContainerT<INet> out;
        must(block->AddNet(out, name, {eNetSignal, eNetConnectivity}), "add net " + name);
        m_idx[name] = indexOf(out);
        return out;
    }
    // Every definition is added to the library "lib".
    MutableContainerT<IComp> definition(const std::string& name, const BitContainerT<ECompType>& types) {
        MutableContainerT<IComp> out;
        must(m_snapshot->AddCompDefinition(out, "lib", name, types), "add definition " + name);
        m_idx[name] = indexOf(out);
        return out;
    }
    void pin(MutableContainerT<IComp>& definition, const std::string& name, EPinType type) {
        MutableContainerT<IPin> out;
        must(definition->AddPin(out, name, type), "add pin " + name);
    }
    // The instance is recorded under its label and each of its pins under "label.pin", so U1's
    // pins become "U1.A" and "U1.B". With two pins of one name, as on UD, the later pin in the
    // iterator overwrites "UD.P".
    MutableContainerT<IComp> place(MutableContainerT<IBlock>& block, const MutableContainerT<IComp>& definition,
                                   const std::string& label) {
        MutableContainerT<IComp> out;
        must(block->AddComp(out, definition.AsConst(), label), "place " + label);
        m_idx[label] = indexOf(out);
        IteratorT<const IPin> pins;
        must(out->GetIterPins(pins), "pins of " + label);
        for (std::size_t i = 0; i < pins.GetCount(); ++i) {
            String name;
            pins.GetAt(i)->GetName(name);
            m_idx[label + "." + name.str()] = indexOf(pins.GetAt(i));
        }
        return out;
    }
    // The pin is looked up by the name place() recorded, and at() throws std::out_of_range for a
    // name that was never placed. The pin is locked before the net connects to it.
    void connect(const std::string& pinName, MutableContainerT<INet>& net) {
        ContainerT<const IPin> pin;
        IUIDManager manager;
        m_snapshot->GetUIDManager(manager);
        must(manager.GetPin(pin, m_idx.at(pinName)), "get pin " + pinName);
        MutableContainerT<IPin> locked = lockRecord(pin, pinName);
        must(net->Connect(*locked, -2), "connect " + pinName);
    }
    // The owner and every member must already be in idx. The owner may be a block or another
    // group, as G2 is owned by G1.
    MutableContainerT<IGroup> group(const std::string& name, EGroupType type, const std::string& owner,
                                    std::initializer_list<std::string> members) {
        MutableContainerT<IGroup> out;
        must(m_snapshot->AddGroup(out, name, type), "add group " + name);
        m_idx[name] = indexOf(out);
        must(out->SetOwner(m_idx.at(owner)), "owner of " + name);
        for (const std::string& member : members)
            must(out->AddObject(m_idx.at(member)), "member " + member);
        return out;
    }

    MutableContainerT<ISnapshot> m_snapshot;

private:
    std::map<std::string, Index>& m_idx;
};

// The order matters because later steps look up names in idx. Definitions come before the
// instances placed from them, pins are connected after placing, and groups come last.
void writeDesign(QRYPI& host, std::map<std::string, Index>& idx) {
    DesignWriter w(host, idx);

    MutableContainerT<IBlock> top = w.block("TOP", true);
    MutableContainerT<IBlock> child = w.block("CHILD", false);
    MutableContainerT<IBlock> other = w.block("OTHER", false);
    MutableContainerT<IBlock> drawn = w.block("DRAWN", true);
    MutableContainerT<IBlock> readOnly = w.block("RO", true);
    MutableContainerT<IBlock> kinds = w.block("KINDS", true);
    // DRAWN is both logical and drawn. DRAWN and RO both carry the read-only sheet attribute,
    // while TOP and KINDS do not.
    must(drawn->SetType({eBlockLogical, eBlockDrawn}), "drawn block type");
    must(drawn->SetAttribute("$$Internal___ReadOnlySheet", "1"), "read-only attribute");
    must(readOnly->SetAttribute("$$Internal___ReadOnlySheet", "1"), "read-only attribute");

    MutableContainerT<INet> clkP = w.net(top, "CLK_P");
    MutableContainerT<INet> clkN = w.net(top, "CLK_N");
    must(clkP->SetDiffPairNet(*clkN), "pair CLK");
    MutableContainerT<INet> b = w.net(top, "B");
    MutableContainerT<INet> a = w.net(top, "A");
    must(a->SetDiffPairNet(*b), "pair A B");
    MutableContainerT<INet> n1 = w.net(top, "N1");
    must(n1->SetGlobal(true), "global N1");
    MutableContainerT<INet> d1 = w.net(top, "DATA[1]");
    MutableContainerT<INet> d0 = w.net(top, "DATA[0]");
    // DesignWriter has no bus helper, so the bus indexes are written to idx here. DATA[1:0] holds
    // DATA[1] then DATA[0], and DATA[0:0] holds only DATA[0] with DATA[1:0] as its parent bus.
    MutableContainerT<IBus> bus;
    must(top->AddBus(bus, "DATA[1:0]"), "add bus");
    idx["DATA[1:0]"] = indexOf(bus);
    must(bus->ReplaceNets({d1.AsConst(), d0.AsConst()}), "bus nets");
    MutableContainerT<IBus> sub;
    must(top->AddBus(sub, "DATA[0:0]"), "add sub-bus");
    idx["DATA[0:0]"] = indexOf(sub);
    must(sub->ReplaceNets({d0.AsConst()}), "sub-bus nets");
    must(sub->SetParentBus(*bus), "sub-bus owner");
    MutableContainerT<INet> dpP = w.net(top, "DP_P");
    MutableContainerT<INet> dpN = w.net(top, "DP_N");
    must(dpP->SetDiffPairNet(*dpN), "pair DP");
    // Each net of the pair DP gets a bus of its own that holds only that net: BP holds DP_P and BN
    // holds DP_N.
    for (const auto& [label, member] : {std::pair<const char*, MutableContainerT<INet>*>{"BP", &dpP}, {"BN", &dpN}}) {
        MutableContainerT<IBus> pairBus;
        must(top->AddBus(pairBus, label), "add bus");
        idx[label] = indexOf(pairBus);
        must(pairBus->ReplaceNets({member->AsConst()}), "bus nets");
    }
    // The input port IN joins N1, which U1.A joins below, so N1 links a port, a pin and the groups
    // G2 and GEN.
    MutableContainerT<IPort> port;
    must(top->AddPort(port, "IN", ePinInput), "add port");
    idx["IN"] = indexOf(port);
    must(n1->Connect(*port, -2), "connect port");

    MutableContainerT<IComp> r = w.definition("R", eCompSymbol);
    w.pin(r, "A", ePinInput);
    w.pin(r, "B", ePinOutput);
    // CPU's child block is CHILD. X1 and X2, both placed from CPU, therefore share CHILD's
    // contents: the net CN, U9 and M1.
    MutableContainerT<IComp> cpu = w.definition("CPU", {eCompHierarchical, eCompPhysical});
    w.pin(cpu, "CLK", ePinInput);
    must(cpu->SetChildBlock(child.AsConst()), "child block of CPU");
    MutableContainerT<IComp> fub = w.definition("F", eCompHierarchical);
    w.pin(fub, "X", ePinBidirectional);

    w.place(top, r, "U1");
    w.connect("U1.A", n1);
    w.place(top, cpu, "X1");
    w.place(top, cpu, "X2");
    w.place(top, fub, "FU1");
    MutableContainerT<INet> cn = w.net(child, "CN");
    w.place(child, r, "U9");
    w.connect("U9.A", cn);

    // Each entry gives a definition "D" plus the label, with one input pin P, placed on KINDS
    // under the label. For example, "DT2_10" is placed as T2_10, and its pin is recorded as
    // "T2_10.P".
    const std::pair<const char*, BitContainerT<ECompType>> typeSets[] = {
        {"T2", {eCompHierarchical}},
        {"T2_10", {eCompHierarchical, eCompPhysical}},
        {"T2_9_10", {eCompHierarchical, eCompProgrammable, eCompPhysical}},
        {"T1", {eCompSymbol}},
        {"T1_9", {eCompSymbol, eCompProgrammable}},
        {"T1_9_10", {eCompSymbol, eCompProgrammable, eCompPhysical}},
        {"T10_4", {eCompPhysical, eCompAnnotation}},
        {"T1_3", {eCompSymbol, eCompGlobalSignal}},
    };
    for (const auto& [label, types] : typeSets) {
        MutableContainerT<IComp> definition = w.definition(std::string("D") + label, types);
        w.pin(definition, "P", ePinInput);
        w.place(kinds, definition, label);
    }

    // A component with two pins of one name, and a power symbol that names a global signal.
    MutableContainerT<IComp> dup = w.definition("DUP", eCompPhysical);
    w.pin(dup, "P", ePinInput);
    w.pin(dup, "P", ePinOutput);
    w.place(top, dup, "UD");
    MutableContainerT<IComp> power = w.definition("PWR", {eCompSymbol, eCompGlobalSignal});
    w.pin(power, "V", ePinPower);
    MutableContainerT<IComp> vcc = w.place(top, power, "PW1");
    // The global signal name is set as an object attribute on the instance PW1, not on the PWR
    // definition.
    must(vcc->SetAttribute("Global Signal Name", "VCC", eAttrObject), "PW1 signal");

    // A functional block placed twice, whose child block is edited as a table.
    MutableContainerT<IBlock> fubBlock = w.block("FBBLK", false);
    MutableContainerT<IComp> fb = w.definition("FB", eCompHierarchical);
    w.pin(fb, "Y", ePinBidirectional);
    must(fb->SetChildBlock(fubBlock.AsConst()), "child block of FB");
    w.place(top, fb, "FB1");
    w.place(top, fb, "FB2");
    w.net(fubBlock, "FN");
    // On a top block of their own, opened where needed: a functional block whose definition is drawn on a
    // schematic, and one whose block another editor draws, beside the net W.
    MutableContainerT<IBlock> fubs = w.block("FUBS", true);
    w.net(fubs, "W");
    MutableContainerT<IComp> fd = w.definition("FD", eCompHierarchical);
    w.pin(fd, "Z", ePinInput);
    must(fd->SetDrawnView(true), "drawn view of FD");
    w.place(fubs, fd, "FD1");
    MutableContainerT<IBlock> foreign = w.block("FOBLK", false);
    must(foreign->SetType({eBlockLogical, eBlockDrawn}), "drawn block type");
    MutableContainerT<IComp> fo = w.definition("FO", eCompHierarchical);
    must(fo->SetChildBlock(foreign.AsConst()), "child block of FO");
    w.place(fubs, fo, "FO1");

    // A third level: TOP > X1 (CPU) > CHILD > M1 (MID) > LEAF > U7 (RL).
    MutableContainerT<IBlock> leaf = w.block("LEAF", false);
    MutableContainerT<IComp> mid = w.definition("MID", {eCompHierarchical, eCompPhysical});
    w.pin(mid, "M", ePinInput);
    must(mid->SetChildBlock(leaf.AsConst()), "child block of MID");
    w.place(child, mid, "M1");
    MutableContainerT<IComp> leafSymbol = w.definition("RL", eCompSymbol);
    w.pin(leafSymbol, "A", ePinInput);
    w.place(leaf, leafSymbol, "U7");

    // GX is owned by the block OTHER and has no members. GEN is the only group of the general
    // type.
    w.group("G1", eGroupUser, "TOP", {"CLK_P"});
    w.group("GI", eGroupUser, "TOP", {"U1", "X1"});
    w.group("G2", eGroupUser, "G1", {"N1"});
    w.group("GX", eGroupUser, "OTHER", {});
    w.group("GEN", eGroupGeneral, "TOP", {"N1"});
}

} // namespace

// Takes "lib:NAME" or just "NAME". The name picks the pin direction from the table, and any other
// name gives ePinAny: "IN" gives library "", name "IN" and an input pin, while "x:OUT" gives
// library "x" and an output pin. A symbol already converted returns true without asking the host.
bool PortSymbolConverter::convert(const std::string& symbol) {
    if (m_converted.count(symbol))
        return true;
    static const std::map<std::string, EPinType> directions = {
        {"IN", ePinInput},          {"OUT", ePinOutput},      {"BI", ePinBidirectional}, {"TRI", ePinTristate},
        {"OCL", ePinOpenCollector}, {"OEM", ePinOpenEmitter}, {"ANALOG", ePinAnalog}};
    const std::size_t colon = symbol.find(':');
    const std::string library = colon == std::string::npos ? std::string() : symbol.substr(0, colon);
    const std::string name = colon == std::string::npos ? symbol : symbol.substr(colon + 1);
    const auto direction = directions.find(name);
    ContainerT<const ISnapshot> snapshot;
    ListT<CompInfo> found;
    // A missing snapshot or a failed lookup returns false, and the symbol is not recorded.
    if (!m_host.GetSnapshotByName(snapshot, "main") || !snapshot->FindCompDefinition(found, library, name, name, {}))
        return false;
    // As the host's conversion: a definition the design holds is not made again, and the writes are one
    // transaction, rolled back on any refusal.
    if (found.IsEmpty()) {
        if (!snapshot->BeginTransaction())
            return false;
        bool written = false;
        {
            MutableContainerT<ISnapshot> writable;
            MutableContainerT<IComp> definition;
            MutableContainerT<IPin> pin;
            written = LockerT<ISnapshot>::Lock(snapshot, writable) &&
                      writable->AddCompDefinition(definition, library, name, eCompPort) &&
                      definition->AddPin(pin, "P", direction == directions.end() ? ePinAny : direction->second);
        }
        // After a rollback the symbol stays unrecorded, so a later call for it tries the lookup
        // and the writes again.
        if (!written || !snapshot->CommitTransaction()) {
            snapshot->RollbackTransaction();
            return false;
        }
    }
    // A symbol is recorded only when its definition was found or the writes were committed.
    m_converted.insert(symbol);
    return true;
}

namespace {

// Creates the design file at `file` under `name`.
void createDesign(QRYPI& host, const std::filesystem::path& file, const std::string& name,
                  std::map<std::string, Index>& idx) {
    // A file left at the path is removed first. The snapshot "main" is created before writeDesign
    // locks it, and the host closes the file once it is written.
    std::filesystem::remove(file);
    ProjectData created;
    created.databaseName = name;
    created.application = "test host";
    created.location = file.string();
    must(host.CreateQRY(created), "create design file");
    must(host.CreateSnapshot("main"), "create snapshot");
    writeDesign(host, idx);
    must(host.CloseQRY(), "close design file");
}

// The design written once for the process, copied by every fixture that shares it; removed at exit.
struct SharedDesign {
    // Built on the first call to sharedDesign() as a function-local static, which C++ initialises
    // once even with threads. The file's stem is the design name stored in it.
    SharedDesign() : file(std::filesystem::temp_directory_path() / (uniqueName() + ".qdb")) {
        QRYPI writer;
        createDesign(writer, file, file.stem().string(), idx);
    }
    // A failed removal at exit is ignored.
    ~SharedDesign() {
        std::error_code ignored;
        std::filesystem::remove(file, ignored);
    }
    std::filesystem::path file;
    std::map<std::string, Index> idx;
};

const SharedDesign& sharedDesign() {
    static const SharedDesign design;
    return design;
}

// A fixture of its own gets a fresh name. A shared copy keeps the shared stem as a prefix so that
// its origin shows in the file name.
std::filesystem::path fixtureFile(bool shareDesign) {
    if (!shareDesign)
        return std::filesystem::temp_directory_path() / (uniqueName() + ".qdb");
    // The copy keeps the name stored in the file: one shared design is open at a time.
    return std::filesystem::temp_directory_path() /
           (sharedDesign().file.stem().string() + "-copy-" + uniqueName() + ".qdb");
}

} // namespace

LoadFixture::LoadFixture() : LoadFixture(false) {}

// A copy's design name is the shared file's stem, not the copy's. For example, a copy
// "load-test-5-1-copy-load-test-9-2.qdb" gets the design name "load-test-5-1".
LoadFixture::LoadFixture(bool shareDesign)
    : file(fixtureFile(shareDesign)),
      designName(shareDesign ? sharedDesign().file.stem().string() : file.stem().string()),
      data(initFor(designName, &converter), nullptr, &output) {
    // The copy holds the same records, so the shared name-to-index map stays valid and is copied
    // as it stands.
    if (shareDesign) {
        std::filesystem::copy_file(sharedDesign().file, file, std::filesystem::copy_options::overwrite_existing);
        idx = sharedDesign().idx;
    } else {
        createDesign(host, file, designName, idx);
    }

    ProjectData opened;
    opened.application = "test host";
    opened.location = file.string();
    // The host opens the file first, and then the engine opens the project. If either step fails,
    // the constructor throws.
    must(host.OpenQRY(opened), "open design file");
    if (!data.openProject())
        throw std::runtime_error("the engine cannot open the design file");
}

// The engine closes before the host. Errors from removing the files are ignored, so a suffix that
// was never created does no harm.
LoadFixture::~LoadFixture() {
    data.closeProject();
    host.CloseQRY();
    // The design file and what the store keeps beside it: its writer lock and the journals.
    for (const char* suffix : {"", "-writer", "-writer-journal", "-wal", "-shm", "-journal"}) {
        std::error_code ignored;
        std::filesystem::remove(file.string() + suffix, ignored);
    }
}

// A name idx does not hold gives null. Otherwise the host index is mapped to the engine's object
// through the source-UID table while the busy guard is held.
NOLDATALAYER::CNOLDsgnObj* LoadFixture::loaded(const std::string& name) {
    const auto it = idx.find(name);
    if (it == idx.end())
        return nullptr;
    // The notification thread fills the provider's tables as it applies the design's events.
    const NOLDATALAYER::CNOLDataBusyGuard busy(&data);
    return data.getObject(data.getObjectBySourceUID(it->second));
}

// TOP is opened by its host index. On failure the expectation fails with the drained output, and
// getObject is still called with whatever uid holds.
NOLDATALAYER::CNOLDsgnObj* LoadFixture::openTop() {
    NOLDATALAYER::CNOLObjectUID uid;
    EXPECT_TRUE(data.openTopBlock(idx.at("TOP"), uid)) << testing::PrintToString(output.drain());
    return data.getObject(uid);
}

// Gives the names of the objects the noneObjectType iterator yields whose edit state is not
// EDIT_NONE, in the iterator's order.
std::vector<std::string> LoadFixture::changedObjects() {
    std::vector<std::string> out;
    NOLDATALAYER::CNOLDsgnObjIters all;
    data.getObjectIter(NOLDATALAYER::noneObjectType, all);
    for (auto it = all.first; it != all.last; ++it)
        if ((*it)->getStateEdit() != NOLDATALAYER::CNOLDsgnObj::EDIT_NONE)
            out.push_back((*it)->getName());
    return out;
}

// Counts the same objects that changedObjects walks, without filtering them.
std::size_t LoadFixture::objectCount() {
    NOLDATALAYER::CNOLDsgnObjIters all;
    data.getObjectIter(NOLDATALAYER::noneObjectType, all);
    return static_cast<std::size_t>(std::distance(all.first, all.last));
}

} // namespace NOL::TEST
