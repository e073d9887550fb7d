// The grid command executor's clipboard and connectivity exchange: copying design objects (into the data store's
// clipboard, marked by the "nol/uid" claim), names and cell text; pasting objects or text; copying the whole table;
// importing and exporting connectivity text through a file or the clipboard.
//
// Whatever writes the design (a paste, the deletion of a cut, an import) runs as one operation of the controller:
// one transaction and one history group, taken back whole in the design and the model when any step is refused.

// The view (and with it the data layer) before the window system's headers, whose SEVERITY_ERROR macro its error
// header would meet.
#include "views/NOLGView.h"

#include "gridcmd/NOLGridExecutorImpl.h"

#include "app/NOLApp.h"
#include "app/NOLHostLink.h"
#include "app/NOLOutput.h"
#include "app/NOLOutputFmt.h"
#include "app/NOLSchSym2QRY.h"
#include "grid/NOLGridAdapter.h"
#include "grid/NOLSelectionHandler.h"
#include "gridcmd/ClipboardStream.h"
#include "gridcmd/NOLConnectivityStream.h"
#include "gridcmd/NOLConnectivityTable.h"
#include "gridcmd/NOLFindConnectedNet.h"
#include "model/NOLDsgnCollObj.h"
#include "model/NOLDsgnNet.h"
#include "model/NOLDsgnPin.h"
#include "model/NOLDsgnSymbol.h"
#include "model/NOLFindConnected.h"
#include "model/NOLTypePredicates.h"
#include "platform/mfc/UiServices.h"
#include "views/NOLGViewCell.h"

#include <algorithm>
#include <cstdlib>
#include <list>
#include <map>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

namespace NOL::GRIDCTRL {

namespace DL = NOLDATALAYER;
using DL::CNOLObjectUID;
using NOLClipboard::CClipboardStream;
using NOLClipboard::CSerialArchive;
using Selection = CNOLSelectionHandler;

namespace {

// The object clipboard's owner name while it holds copied design objects; text copies claim it under "".
constexpr const char* kObjectClaim = "nol/uid";
constexpr const char* kExtension = "nfs";

// The texts of this family, the one place they live.
namespace text {

const char* const hugeTable = "Cannot copy entire table to clipboard becuase of huge amount of data.";
const char* const importTitle = "Import Connectivity";
const char* const exportTitle = "Export Connectivity";
const char* const noHeaderLines = "Connectivity import: the text has no header lines; a backplane import needs them.";
const char* const noColumns = "Connectivity import: the text holds no columns.";
const char* const nothingToImport = "Connectivity import: the text holds nothing to import.";
const char* const clipboardRefused = "Cannot put the connectivity text on the clipboard.";

std::string noSymbolName(int column) {
    return "Connectivity import: column " + std::to_string(column) + " has no symbol name.";
}
std::string notConverted(const std::string& key) {
    return "Connectivity import: the symbol \"" + key + "\" cannot be converted.";
}
std::string notPlaced(const std::string& key, int column) {
    return "Connectivity import: the part \"" + key + "\" of column " + std::to_string(column) +
           " could not be placed.";
}
std::string stoppedAt(int column, const std::string& net, const std::string& pin) {
    return "Connectivity import stopped at column " + std::to_string(column) + ", net \"" + net + "\", pin \"" + pin +
           "\"; nothing was changed.";
}
std::string filter() {
    const std::string extension = kExtension;
    return "Connectivity files (*." + extension + ")|*." + extension + "|" + "All Files (*.*)|*.*|" + "|";
}

} // namespace text

// Every message of this family is an error of the output channel, without a tab name.
void postError(const std::string& message) {
    if (message.empty() || !NOLAPP::CNOLApp::exists())
        return;
    if (NOLOUTPUT::CNOLOutput* output = NOLAPP::CNOLApp::instance()->getOutput())
        output->post(NOLOUTPUT::CNOLOutputFmtError().format(message), "");
}

// Claims the object clipboard for the owner; with no items that is the claim alone.
void claimClipboard(const std::string& owner) {
    CClipboardStream stream(owner);
    CSerialArchive archive(stream);
    archive.flush();
}

bool objectClipboardIsCurrent() {
    CClipboardStream stream(kObjectClaim);
    CSerialArchive archive(stream);
    return archive.openForReading();
}

// The instance's definition; null for anything else.
const DL::CNOLDsgnSymbol* definitionOf(const DL::CNOLDsgnObj* object) {
    if (!object || !DL::CNOLIsInstance(object))
        return nullptr;
    DL::CNOLDsgnSymbol* definition = nullptr;
    // Every instance kind is a symbol.
    static_cast<const DL::CNOLDsgnSymbol*>(object)->getDefinition(definition);
    return definition;
}

// The first "Part Number" of the instance: as placed on the top path, else on its block, else on its definition.
bool findPartNumber(const DL::CNOLData& data, const CNOLObjectUID& instance, const DL::CNOLDsgnSymbol* definition,
                    std::string& out) {
    const std::string key = connectivityPartNumber;
    std::map<std::string, std::string> found;
    data.getAttrsOnPath(instance, key, Quarry::ListT<Quarry::Index>(), found, false);
    if (found.empty())
        data.getAttrsOnBlock(instance, key, found, false);
    if (found.empty() && definition)
        data.getAttrsOnDef(definition->getUID(), key, found, false);
    const auto it = found.find(key);
    if (it == found.end())
        return false;
    out = it->second;
    return true;
}

// The table of the selected instances: one record per instance with connected pins.
class CExportBuilder {
public:
    // At most one record per instance.
    CExportBuilder(const DL::CNOLData& data, const NOLVIEWS::CNOLGView& view, int instances)
        : m_data(data), m_view(view) {
        m_table.reserveRecords(instances);
        // The heads of the global nets' collections, once: a global net shows through the collection of its name.
        DL::CNOLDsgnObjIters collections;
        data.getObjectIter(DL::CNOLDsgnNets::isType, collections);
        for (; collections.current != collections.last; ++collections.current)
            if (const NOLVIEWS::CNOLGViewCell* head = view.getHeadByUID((*collections.current)->getUID()))
                m_globalOrders.emplace((*collections.current)->getName(), head->getOrder());
    }

    void add(const CNOLObjectUID& uid) {
        const DL::CNOLDsgnObj* object = m_data.getObject(uid);
        if (!object || !DL::CNOLIsInstance(object))
            return;
        DL::CNOLDsgnObjIters pins;
        object->getConnect(pins, DL::CNOLDsgnPin::isType);
        // A pin is mostly on one net: the connections are gathered with room for that and put in the record's
        // order, so that the entries are made once, in place, and go in at once.
        m_found.clear();
        m_found.reserve(static_cast<std::size_t>(pins.last - pins.current));
        for (; pins.current != pins.last; ++pins.current) {
            DL::CNOLDsgnObjIters nets;
            (*pins.current)->getConnect(nets, DL::CNOLDsgnNet::isType);
            for (; nets.current != nets.last; ++nets.current)
                m_found.push_back(
                    {orderOf(*DL::CNOLDsgnNet::isType.cast(*nets.current)), *nets.current, *pins.current});
        }
        if (m_found.empty())
            return;
        std::stable_sort(m_found.begin(), m_found.end(),
                         [](const SFound& a, const SFound& b) { return a.order < b.order; });
        std::vector<SNOLConnectivityEntry> entries;
        entries.reserve(m_found.size());
        for (const SFound& found : m_found)
            entries.push_back({found.net->getName(), found.pin->getName(), found.order});
        const int record = m_table.addRecord();
        m_table.addEntries(record, std::move(entries));
        const DL::CNOLDsgnSymbol* definition = definitionOf(object);
        std::string partNumber;
        if (findPartNumber(m_data, uid, definition, partNumber))
            m_table.setHeader(record, connectivityPartNumber, partNumber);
        m_table.setHeader(record, connectivitySymbolName, definition ? definition->getName() : std::string());
        // A definition whose partition cannot be had has an empty one.
        std::string partition;
        if (!definition || !m_data.getPartitionNameForDef(definition->getUID(), partition))
            partition.clear();
        m_table.setHeader(record, connectivityPartition, partition);
    }

    const CNOLConnectivityTable& table() const { return m_table; }

private:
    // One connection of a pin to a net, with the net's order.
    struct SFound {
        int order;
        const DL::CNOLDsgnObj* net;
        const DL::CNOLDsgnObj* pin;
    };

    // Where the net's head stands in the grid; 0 without one. A net on the pins of many instances is looked up in
    // the view once.
    int orderOf(const DL::CNOLDsgnNet& net) {
        if (net.isGlobal()) {
            const auto it = m_globalOrders.find(net.getName());
            return it == m_globalOrders.end() ? 0 : it->second;
        }
        const auto [known, added] = m_netOrders.try_emplace(&net, 0);
        if (added) {
            const NOLVIEWS::CNOLGViewCell* head = m_view.getHeadByUID(net.getUID());
            known->second = head ? head->getOrder() : 0;
        }
        return known->second;
    }

    const DL::CNOLData& m_data;
    const NOLVIEWS::CNOLGView& m_view;
    std::unordered_map<std::string, int> m_globalOrders;
    std::unordered_map<const DL::CNOLDsgnNet*, int> m_netOrders;
    std::vector<SFound> m_found;
    CNOLConnectivityTable m_table;
};

// Connects the entries of one record of an import inside its transaction; each net is looked up (or made) once.
class CImportConnector {
public:
    CImportConnector(NOLCTRL::CNOLController& ctrl, DL::CNOLData& data, const CNOLObjectUID& block)
        : m_ctrl(ctrl), m_data(data), m_block(block) {}

    // The entry's net connected to the pin of that name of each target; false with the failure's message kept.
    bool connect(int column, const SNOLConnectivityEntry& entry, const std::vector<CNOLObjectUID>& targets) {
        const CNOLObjectUID net = netOf(entry.name);
        bool connected = !net.isNull();
        for (auto it = targets.begin(); connected && it != targets.end(); ++it)
            connected = m_ctrl.connectSignalToSlot(net, *it, entry.value);
        if (!connected)
            m_failure = text::stoppedAt(column, entry.name, entry.value);
        return connected;
    }
    void fail(std::string message) { m_failure = std::move(message); }
    const std::string& failure() const { return m_failure; }

private:
    CNOLObjectUID netOf(const std::string& name) {
        if (const auto it = m_nets.find(name); it != m_nets.end())
            return it->second;
        CNOLObjectUID net;
        const DL::CNOLDsgnObj* block = m_data.getObject(m_block);
        if (const DL::CNOLDsgnNet* found = block ? findConnectedNetByName(&m_data, block, name) : nullptr)
            net = found->getUID();
        else if (!m_ctrl.createNet(m_block, name, net))
            net = CNOLObjectUID();
        if (!net.isNull())
            m_nets.emplace(name, net);
        return net;
    }

    NOLCTRL::CNOLController& m_ctrl;
    DL::CNOLData& m_data;
    CNOLObjectUID m_block;
    std::unordered_map<std::string, CNOLObjectUID> m_nets;
    std::string m_failure;
};

} // namespace

DL::CNOLDsgnNet* findConnectedNetByName(DL::CNOLData* data, const DL::CNOLDsgnObj* object, const std::string& name) {
    if (!data || !object)
        return nullptr;
    return DL::findConnectedByName<DL::CNOLDsgnNet>(data, object, name);
}

// ---- Copy, cut and paste ----

bool CNOLGridExecutor::Impl::copySelection() {
    if (gridCtrl && gridCtrl->isViewer())
        return copyEntireTable();
    Selection* handler = selection();
    if (!handler || !adapter)
        return false;
    handler->removeInvalid();
    if (handler->isSelectionType(Selection::SEL_INSTANCES))
        return copyInstances();
    if (handler->isSelectionType(Selection::SEL_SIGNALS))
        return copyNames();
    return copySelectionText();
}

bool CNOLGridExecutor::Impl::copyInstances() {
    NOLCTRL::CNOLController* ctrl = controller();
    std::vector<int> heads;
    if (!ctrl || !selection()->getSelectedHeads(Selection::SEL_INSTANCES, heads))
        return false;
    CNOLGridAdapter::UIDList uids;
    adapter->getHeadUIDs(uids, heads);
    // Claimed once the objects are on the data store's clipboard: a refused copy leaves the previous claim, so a
    // paste never takes stale objects for the ones just copied.
    if (!ctrl->copyObjects(uids))
        return false;
    claimClipboard(kObjectClaim);
    return true;
}

bool CNOLGridExecutor::Impl::copyNames() {
    std::vector<int> heads;
    if (!view || !selection()->getSelectedHeads(Selection::SEL_SIGNALS, heads) || heads.empty())
        return false;
    std::string names;
    for (const int id : heads)
        if (const NOLVIEWS::CNOLGViewCell* head = view->getHeadId(id))
            names += (names.empty() ? "" : "\n") + head->getPureName();
    claimClipboard("");
    return NOLClipboard::putClipboardText(names);
}

bool CNOLGridExecutor::Impl::copySelectionText() {
    std::string block;
    if (!gridCtrl || !gridCtrl->getSelectionBlockText(block))
        return false;
    claimClipboard("");
    NOLClipboard::putClipboardText(block);
    return true;
}

bool CNOLGridExecutor::Impl::cutSelection() {
    // What could not be copied is not deleted.
    if (!isReadOnly() && copySelection())
        deleteSelection(nullptr);
    return false;
}

bool CNOLGridExecutor::Impl::pasteSelection() {
    if (isReadOnly())
        return false;
    if (objectClipboardIsCurrent())
        return pasteInstances();
    return pasteClipboardText();
}

bool CNOLGridExecutor::Impl::pasteInstances() {
    NOLCTRL::CNOLController* ctrl = controller();
    Selection* handler = selection();
    int head = 0;
    if (!ctrl || !handler || !adapter || !handler->isSelectionType(Selection::SEL_INSTANCES) ||
        !handler->getFirstSelectedHead(Selection::SEL_INSTANCES, head))
        return false;
    CNOLObjectUID block;
    adapter->getBlockUID(block, head);
    if (block.isNull())
        return false;
    // The copies and their move into the head's group are one step: a refused move takes the copies back too.
    const bool pasted = ctrl->runAsOne([&] {
        CNOLGridAdapter::UIDList created;
        if (!ctrl->pasteObjects(block, false, false, created))
            return false;
        return created.empty() || placeCreatedInstances(std::list<CNOLObjectUID>(created.begin(), created.end()), head);
    });
    if (pasted)
        refreshData();
    // Later: the definitions check of the hierarchy, symbol and reuse commands (checkDefinitions).
    return pasted;
}

bool CNOLGridExecutor::Impl::pasteClipboardText() {
    NOLCTRL::CNOLController* ctrl = controller();
    std::string pasted;
    if (!ctrl || !gridCtrl || !NOLClipboard::getClipboardText(pasted))
        return false;
    // Cells that take no text are passed over; a cell the design refuses takes the whole paste back.
    const int refusedBefore = refusedCellChanges;
    const bool done =
        ctrl->runAsOne([&] { return gridCtrl->pasteText(pasted) && refusedCellChanges == refusedBefore; });
    if (done)
        refreshData();
    return done;
}

bool CNOLGridExecutor::Impl::copyEntireTable() {
    if (!gridCtrl)
        return false;
    try {
        NOLClipboard::putClipboardText(gridCtrl->getTableText(!gridCtrl->isViewer()));
    } catch (const std::bad_alloc&) {
        postError(text::hugeTable);
        return false;
    }
    return true;
}

// ---- Connectivity files ----

bool CNOLGridExecutor::Impl::askConnectivityFile(bool import, bool, std::string& path) {
    const std::string filter = text::filter();
    CFileDialog dialog(import ? TRUE : FALSE, kExtension, nullptr, filter.c_str());
    dialog.setTitle(import ? text::importTitle : text::exportTitle);
    const char* home = std::getenv("PLN_HOME");
    const std::string separator = NOLAPP::workDirSeparator;
    path = std::string(home ? home : "") + separator + "standard" + separator;
    dialog.setInitialFolder(path);
    if (dialog.DoModal() != IDOK)
        return false;
    path = dialog.GetPathName();
    return true;
}

bool CNOLGridExecutor::Impl::importConnectivity(const NOLAPP::CNOLCmdImportConnections& command) {
    NOLCTRL::CNOLController* ctrl = controller();
    DL::CNOLData* provider = data();
    Selection* handler = selection();
    std::vector<int> heads;
    // Without instances to connect, no file is asked for.
    if (isReadOnly() || !ctrl || !provider || !handler || !adapter ||
        !handler->isSelectionType(Selection::SEL_INSTANCES) ||
        !handler->getSelectedHeads(Selection::SEL_INSTANCES, heads) || heads.empty())
        return false;

    CNOLConnectivityTable table;
    if (command.clipboard) {
        CNOLConnectivityClipReader reader;
        if (!reader.read(table)) {
            postError(reader.getError().message);
            return false;
        }
    } else {
        std::string path;
        if (!askConnectivityFile(true, command.backplane, path))
            return false;
        CNOLConnectivityFileReader reader(path);
        if (!reader.read(table)) {
            postError(reader.getError().message);
            return false;
        }
    }
    if (command.backplane && !table.hasHeaders()) {
        postError(text::noHeaderLines);
        return false;
    }
    if (table.getRecordCount() == 0) {
        postError(text::noColumns);
        return false;
    }

    const int target = heads.front();
    CNOLObjectUID block;
    adapter->getCommonBlockUID(block, heads);
    if (block.isNull())
        return false;
    CImportConnector connector(*ctrl, *provider, block);

    if (!command.backplane) {
        CNOLGridAdapter::UIDList instances;
        adapter->getHeadUIDs(instances, heads);
        const std::vector<SNOLConnectivityEntry>& entries = table.getRecord(0).getEntries();
        // Header lines alone, or values only in later columns: nothing would change, and a silent end would leave
        // the user guessing whether the text was read at all.
        if (entries.empty()) {
            postError(text::nothingToImport);
            return false;
        }
        const bool done = ctrl->runAsOne([&] {
            for (const SNOLConnectivityEntry& entry : entries)
                if (!connector.connect(1, entry, instances))
                    return false;
            return true;
        });
        if (!done) {
            postError(connector.failure());
            return false;
        }
        refreshData();
        return true;
    }

    // Every symbol first, outside the design's transaction: the host converts each into the design's library.
    NOLAPP::CNOLApp* application = NOLAPP::CNOLApp::exists() ? NOLAPP::CNOLApp::instance() : nullptr;
    for (int r = 0; r < table.getRecordCount(); ++r) {
        const CNOLConnectivityRecord& record = table.getRecord(r);
        if (record.getHeader(connectivitySymbolName).empty()) {
            postError(text::noSymbolName(r + 1));
            return false;
        }
        if (!NOLAPP::CNOLSchSym2QRY(application).convert(record.getKey())) {
            postError(text::notConverted(record.getKey()));
            return false;
        }
    }
    std::vector<CNOLObjectUID> placed;
    const bool done = ctrl->runAsOne([&] {
        for (int r = 0; r < table.getRecordCount(); ++r) {
            const CNOLConnectivityRecord& record = table.getRecord(r);
            const int column = r + 1;
            createdInstances.clear();
            if (!placePartByName(target, record.getKey(), false) || createdInstances.empty()) {
                connector.fail(text::notPlaced(record.getKey(), column));
                return false;
            }
            const CNOLObjectUID part = createdInstances.front();
            placed.push_back(part);
            std::vector<std::pair<std::string, std::string>> headers;
            record.getOtherHeaders(headers);
            for (const auto& [name, value] : headers)
                if (!ctrl->setObjectAttributeOnBlock(part, name, value, false)) {
                    connector.fail(text::notPlaced(record.getKey(), column));
                    return false;
                }
            for (const SNOLConnectivityEntry& entry : record.getEntries())
                if (!connector.connect(column, entry, {part}))
                    return false;
        }
        return true;
    });
    createdInstances.clear();
    if (!done) {
        postError(connector.failure());
        return false;
    }
    refreshData();
    std::vector<int> shown;
    for (const CNOLObjectUID& part : placed)
        if (const NOLVIEWS::CNOLGViewCell* head = view->getHeadByUID(part))
            shown.push_back(head->getID());
    if (!shown.empty())
        gridCtrl->selectHeads(shown, true, true);
    return true;
}

bool CNOLGridExecutor::Impl::exportConnectivity(const NOLAPP::CNOLCmdExportConnections& command) {
    const DL::CNOLData* provider = data();
    Selection* handler = selection();
    if (!provider || !view || !handler || !adapter)
        return false;
    std::vector<int> heads;
    if (handler->isSelectionType(Selection::SEL_INSTANCES))
        handler->getSelectedHeads(Selection::SEL_INSTANCES, heads);
    CNOLGridAdapter::UIDList uids;
    adapter->getHeadUIDs(uids, heads);
    CExportBuilder builder(*provider, *view, static_cast<int>(uids.size()));
    for (const CNOLObjectUID& uid : uids)
        builder.add(uid);

    // The backplane flag changes nothing: a backplane export is a plain one.
    if (command.clipboard) {
        CNOLConnectivityClipWriter writer;
        if (!writer.write(builder.table())) {
            postError(writer.getError().message);
            return false;
        }
        if (!writer.publish()) {
            postError(text::clipboardRefused);
            return false;
        }
        return true;
    }
    std::string path;
    if (!askConnectivityFile(false, command.backplane, path))
        return false;
    CNOLConnectivityFileWriter writer(path);
    if (!writer.write(builder.table())) {
        postError(writer.getError().message);
        return false;
    }
    return true;
}

} // namespace NOL::GRIDCTRL
