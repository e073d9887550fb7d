// The grid command executor's hierarchy, symbol and reuse commands: pushing into the block behind an instance, the
// HDL commands, the host's replace-symbol and update-symbol dialogs, the definitions check with its out-of-date
// marks, dissolving a reuse block, block backups, the catalogue and the properties pane. Most of the work is the
// host's; what changes the design here runs as one operation of the controller, so a refusal anywhere leaves the
// design as it was. Host automation failures leave as exceptions, every bracket closed on the way out.

// The view (and with it the data layer) before the window system's headers, whose SEVERITY_ERROR macro its error
// header would meet.
#include "views/NOLGView.h"

#include "gridcmd/NOLGridExecutorImpl.h"

#include "app/NOLApp.h"
#include "app/NOLHdlManager.h"
#include "app/NOLHostCall.h"
#include "app/NOLProject.h"
#include "app/NOLSchSym2QRY.h"
#include "app/NOLSelectionSync.h"
#include "grid/NOLSelectionHandler.h"
#include "model/NOLDsgnComp.h"
#include "model/NOLDsgnFub.h"
#include "model/NOLQueryVisitors.h"
#include "model/NOLTypePredicates.h"
#include "platform/WinTypes.h"
#include "platform/host/DialogsQuery.h"
#include "platform/host/PropertyMangler.h"
#include "platform/host/ReuseMerge.h"
#include "platform/hostapp/HostIds.h"
#include "platform/mfc/UiServices.h"
#include "views/NOLGViewCell.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace NOL::GRIDCTRL {

namespace DL = NOLDATALAYER;
using DL::CNOLObjectUID;
using NOLVIEWS::CNOLGViewCell;

namespace {

using Selection = CNOLSelectionHandler;

// The dissolve goes ahead only when the user answers Yes to this question; any other answer leaves
// the design as it was.
constexpr const char* kDissolveQuestion =
    "All instances of selected RB will be dissolved.\nThis operation cannot be undone.\nDo you want to continue?";
constexpr const char* kDissolveCaption = "Dissolve RB";
// The host add-in whose object receives kLoadIntoCatalog in loadIntoCatalog.
constexpr const char* kCatalogAddin = "SkCatalogix";
// The catalogue's member that loads the selection.
constexpr Automation::DispId kLoadIntoCatalog = 2;

// The value of the first property of that name and type on the definition; empty when it has none.
std::string definitionProperty(const DL::CNOLData& data, const CNOLObjectUID& definition, const std::string& plainName,
                               int type) {
    // The plain name is mangled with its type into the stored name that getAttrsOnDef looks up.
    // The values map is sorted, so when several entries come back, the one with the smallest key
    // is returned.
    std::string stored;
    SkR::Utils::CPropertyMangler::Mangle(plainName, type, stored);
    std::map<std::string, std::string> values;
    data.getAttrsOnDef(definition, stored, values, false);
    return values.empty() ? std::string() : values.begin()->second;
}

// Turns an automation failure into the exception of the runtime's wrappers.
Automation::Value checkedResult(Automation::Result<Automation::Value> result) {
    // The failure's code and text travel in the exception. Callers such as loadIntoCatalog let it
    // propagate, so the command is never marked handled.
    if (!result)
        throw Automation::AutomationException(result.error().code, result.error().text);
    return std::move(result).value();
}

// The object of the head; null for no head (0).
CNOLObjectUID headObject(const CNOLGridAdapter& adapter, int head) {
    // Stays null for head 0, so callers test the object's isNull rather than the head id.
    CNOLObjectUID object;
    if (head != 0)
        adapter.getHeadObjectUID(object, head);
    return object;
}

// An HDL command: the component goes to the HDL manager, whose answer the command does not use.
template <class Result>
bool toHdlManager(CHdlManager* manager, Result (CHdlManager::*operation)(const CNOLObjectUID&),
                  const CNOLObjectUID& component) {
    // Without a manager nothing happens, yet true is still returned, so the command counts as
    // taken either way.
    if (manager)
        (manager->*operation)(component);
    return true;
}

} // namespace

// ---- Pushing into a block ----

bool CNOLGridExecutor::Impl::pushIntoBlock(NOLAPP::CNOLCmdPushBlock& command) {
    // Marked handled before any check, so every early return below still reports the push as
    // taken; every path returns true.
    command.setHandled();
    Selection* handler = selection();
    DL::CNOLData* provider = data();
    if (isReadOnly() || !handler || !adapter || !provider)
        return true;
    // No single head gives head 0, which headObject turns into a null object, ending the push.
    const int head = handler->getSingleHead();
    const CNOLObjectUID object = headObject(*adapter, head);
    if (object.isNull())
        return true;
    // The instances above the head, read before a refresh renews the heads.
    std::vector<CNOLObjectUID> uids;
    // The path of the head's enclosing instances, with the head's own object appended last.
    view->getUIDsPathForComponent(view->getHeadId(head), uids);
    uids.push_back(object);
    // A command value of 1 asks for a drawn block; any other value asks for a table block.
    const bool schematic = command.schematic == 1;
    CNOLObjectUID block;
    NOLCTRL::CNOLController* ctrl = controller();
    // A new block is created when the controller allows it, and the data is refreshed only when
    // creation succeeded. Otherwise the instance's existing definition block is used. Either way,
    // a block that stays null ends the push.
    if (ctrl && ctrl->canCreateBlock(object)) {
        if (ctrl->createBlock(object, block, schematic ? DL::CNOLDsgnObj::EDITOR_DRAWN : DL::CNOLDsgnObj::EDITOR_TABLE))
            refreshData();
    } else {
        adapter->getDefinitionBlockUID(block, object);
    }
    if (block.isNull())
        return true;

    // The full path is the head block's own path followed by the indexes of the enclosing
    // instances and the head itself.
    Quarry::ListT<Quarry::Index> indexes;
    provider->convertUIDsToIndexes(uids, indexes);
    Quarry::ListT<Quarry::Index> path;
    if (headBlock)
        path = headBlock->getPath();
    for (const Quarry::Index& index : indexes)
        path.Add(index);
    Quarry::Index blockIndex;
    adapter->getSourceIndex(blockIndex, block);
    // Listeners hear of the push only when the head block has a project with a selection sync.
    NOLAPP::CNOLProject* project = headBlock ? headBlock->getProject() : nullptr;
    if (NOLAPP::CNOLSelectionSync* sync = project ? project->getSelectionSync() : nullptr)
        sync->broadcastPush(path, blockIndex);

    // The host is asked to complete the push only for a drawn block and only while the application
    // exists.
    if (!schematic || !NOLAPP::CNOLApp::exists())
        return true;
    const Automation::ObjectPtr application = NOLAPP::CNOLApp::instance()->getHostApplication();
    if (!application)
        return true;
    // CompletePush is called only when the host's current object supports the current-object
    // interface.
    const Automation::ObjectPtr current =
        NOLAPP::hostObjectCall(*application, "CurrentObject", Automation::InvokeKind::PropertyGet);
    if (current && current->supports(Kestrel::Ids::kCurrentObject))
        NOLAPP::hostCall(*current, "CompletePush", Automation::InvokeKind::Method);
    return true;
}

// ---- The HDL commands ----

bool CNOLGridExecutor::Impl::gotoHdlDesign() {
    // Each HDL command passes the current head's object, which may be null, to its manager
    // operation.
    return toHdlManager(hdlManager.get(), &CHdlManager::gotoHdlDesign, currentHeadUID());
}

bool CNOLGridExecutor::Impl::addHdlModel() {
    return toHdlManager(hdlManager.get(), &CHdlManager::addHdlModel, currentHeadUID());
}

bool CNOLGridExecutor::Impl::pushToVhdl() {
    return toHdlManager(hdlManager.get(), &CHdlManager::pushToVHDL, currentHeadUID());
}

bool CNOLGridExecutor::Impl::pushToVerilog() {
    return toHdlManager(hdlManager.get(), &CHdlManager::pushToVerilog, currentHeadUID());
}

// ---- Replacing and updating symbols ----

bool CNOLGridExecutor::Impl::openReplaceSymbolDialog(NOLAPP::CNOLCommand& command) {
    // The dialog receives replaceSym, so its choice returns through
    // CNOLReplaceSym::replaceSelected as a replace command. Without the dialogs interface nothing
    // opens.
    command.setHandled();
    if (const std::shared_ptr<SkR::INolDialogsQuery> dialogs = SkR::createInterface<SkR::INolDialogsQuery>())
        dialogs->openReplaceSymbolDialog(replaceSym.get());
    return true;
}

bool CNOLGridExecutor::Impl::replaceSelectedSymbols(NOLAPP::CNOLCmdReplaceSym& command) {
    command.setHandled();
    NOLCTRL::CNOLController* ctrl = controller();
    Selection* handler = selection();
    if (isReadOnly() || !ctrl || !handler || !adapter)
        return true;
    // The bracket lives until return, covering conversion, import and replacement.
    const CBusyBracket bracket(*this, CNOLGridExecutor::busyReplace);
    NOLAPP::CNOLApp* application = NOLAPP::CNOLApp::exists() ? NOLAPP::CNOLApp::instance() : nullptr;
    // A symbol the converter fails on ends the command quietly.
    if (!NOLAPP::CNOLSchSym2QRY(application).convert(command.symbolName))
        return true;
    std::string partition;
    std::string symbol;
    // For example, "LIB:R10" gives partition "LIB" and symbol "R10"; a name without ":" leaves the
    // partition empty.
    CNOLGridExecutor::splitPartName(command.symbolName, partition, symbol);
    NOLAPP::CNOLProject* project = headBlock ? headBlock->getProject() : nullptr;
    const std::string projectFile = project ? project->getProjectParam4() : std::string();
    CNOLObjectUID component;
    // The component is imported once and shared by every replaced instance; a failed import
    // changes nothing.
    if (!ctrl->importComponent(partition, symbol, projectFile, component))
        return true;
    std::vector<int> heads;
    CNOLGridAdapter::UIDSet instances;
    // Only instance-axis selections count; with none, or with heads without objects, nothing is
    // replaced.
    if (handler->getSelectedHeads(Selection::SEL_INSTANCES, heads))
        adapter->getHeadUIDSet(instances, heads);
    if (instances.empty())
        return true;
    // The replacement and the new instances' properties as one operation: a refusal anywhere takes all back.
    const bool replaced = ctrl->runAsOne([&] {
        CNOLGridAdapter::UIDList made;
        // The controller replaces the selected instances and fills made with the instances it
        // created.
        if (!ctrl->replaceSymbols(instances, component, command.secondName, command.flag2, command.flag3, command.flag4,
                                  made))
            return false;
        for (const CNOLObjectUID& instance : made)
            if (!copyPartProperties(instance, component, "", -1, {}, "", projectFile, command.symbolName, false))
                return false;
        return true;
    });
    // The data is refreshed only when the replacement and all its property writes succeeded.
    if (replaced)
        refreshData();
    return true;
}

// The command stays unhandled when nothing is selected or the dialog is declined, though true is
// returned in every case.
bool CNOLGridExecutor::Impl::updateSymbols(NOLAPP::CNOLCommand& command) {
    Selection* handler = selection();
    const DL::CNOLData* provider = data();
    std::vector<int> heads;
    if (!handler || !adapter || !provider || !handler->getSelectedHeads(Selection::SEL_INSTANCES, heads))
        return true;
    SkR::SymbolUpdateEntries entries;
    std::set<Quarry::Index> offered;
    // Only out-of-date heads of non-FUB instances are offered, and at most once per definition
    // index. For example, three resistors of one stale definition yield a single entry.
    for (const int id : heads) {
        const CNOLGViewCell* head = view->getHeadId(id);
        if (!head || (head->getSpecialStatus() & CNOLGViewCell::STATUS_OUT_OF_DATE) == 0)
            continue;
        const DL::CNOLDsgnObj* object = provider->getObject(head->getDsgnObjUID());
        if (!object || !DL::CNOLIsInstance(object) || DL::CNOLDsgnFub::isType(object))
            continue;
        const CNOLObjectUID definition = DL::CNOLComponentDefUID(object).getUID();
        const DL::CNOLDsgnObj* defined = provider->getObject(definition);
        if (!defined)
            continue;
        SkR::SSymbolUpdateEntry entry;
        entry.definitionName = defined->getName();
        provider->getPartitionNameForDef(definition, entry.partitionName);
        adapter->getSourceIndex(entry.index, definition);
        if (offered.insert(entry.index).second)
            entries.push_back(entry);
    }
    const std::shared_ptr<SkR::INolDialogsQuery> dialogs = SkR::createInterface<SkR::INolDialogsQuery>();
    SkR::SymbolUpdateEntries chosen;
    if (!dialogs || !dialogs->askSymbolsToUpdate(entries, chosen))
        return true;
    // The command is handled only once the user has chosen in the dialog.
    command.setHandled();
    dialogs->updateSymbols(chosen);
    // After the host updates the symbols, all definitions the grid shows are checked again against
    // the top block so their marks follow, and then the data is refreshed.
    std::set<CNOLObjectUID> definitions;
    if (gridCtrl)
        gridCtrl->collectDefinitions(definitions);
    if (NOLCTRL::CNOLController* ctrl = controller(); ctrl && !definitions.empty())
        ctrl->checkDefsUpToDate(definitions, view->getTopBlockUID());
    refreshData();
    return true;
}

// Runs the check and the refresh only when the block has a controller.
bool CNOLGridExecutor::Impl::afterUpdateSymbol() {
    if (controller()) {
        checkDefinitions();
        refreshData();
    }
    return true;
}

// isClosing is true without a grid control, so gridCtrl is set past this point. False is returned
// with no definitions, no controller, or a failed check; the controller refreshes only when the
// check succeeded.
bool CNOLGridExecutor::Impl::checkDefinitions() {
    if (isClosing() || !view)
        return false;
    const CBusyBracket bracket(*this, CNOLGridExecutor::busyDefinitions);
    std::set<CNOLObjectUID> definitions;
    gridCtrl->collectDefinitions(definitions);
    NOLCTRL::CNOLController* ctrl = controller();
    if (definitions.empty() || !ctrl || !ctrl->checkDefsUpToDate(definitions, view->getTopBlockUID()))
        return false;
    ctrl->RefreshData();
    return true;
}

// A read-only sheet neither registers nor unregisters the callback; passing null unregisters it.
// Activating also rechecks the definitions unless a controller transaction is open.
void CNOLGridExecutor::Impl::registerReplaceSymbolHandler(bool active) {
    if (isReadOnly())
        return;
    if (const std::shared_ptr<SkR::INolDialogsQuery> dialogs = SkR::createInterface<SkR::INolDialogsQuery>())
        dialogs->registerReplaceSymbolCallback(active ? replaceSym.get() : nullptr);
    NOLCTRL::CNOLController* ctrl = controller();
    if (active && ctrl && !ctrl->isTransactionActive())
        checkDefinitions();
}

// Returns false only without an instance selection. Each selected head loses just its out-of-date
// bit, and its other status bits stay.
bool CNOLGridExecutor::Impl::clearHighlights() {
    Selection* handler = selection();
    std::vector<int> heads;
    if (!handler || !view || !handler->getSelectedHeads(Selection::SEL_INSTANCES, heads))
        return false;
    bool cleared = false;
    for (const int id : heads) {
        // The view owns its heads; their marks are the grid's to clear.
        auto* head = const_cast<CNOLGViewCell*>(view->getHeadId(id));
        if (!head || (head->getSpecialStatus() & CNOLGViewCell::STATUS_OUT_OF_DATE) == 0)
            continue;
        head->setSpecialStatus(head->getSpecialStatus() & ~CNOLGViewCell::STATUS_OUT_OF_DATE);
        cleared = true;
    }
    // Repaints only when at least one mark was cleared and the grid is not closing.
    if (cleared && !isClosing())
        gridCtrl->refresh();
    return true;
}

// ---- Reuse blocks and backups ----

bool CNOLGridExecutor::Impl::dissolveReuseBlock(NOLAPP::CNOLCommand& command) {
    // Handled before the question, so declining still counts as taking the command.
    command.setHandled();
    Selection* handler = selection();
    DL::CNOLData* provider = data();
    if (isReadOnly() || !handler || !adapter || !provider)
        return true;
    if (Mfc::uiServices().messageBox(kDissolveQuestion, kDissolveCaption, MB_YESNO | MB_ICONQUESTION | MB_TASKMODAL) !=
        IDYES)
        return true;
    // A selection other than a single head gives head 0 and ends here.
    const CNOLObjectUID object = headObject(*adapter, handler->getSingleHead());
    if (object.isNull())
        return true;
    // Only a component has a reuse block behind it; a mixed-case "True" is not one.
    const DL::CNOLDsgnComp* component = DL::CNOLDsgnComp::isType.cast(provider->getObject(object));
    DL::CNOLDsgnSymbol* definition = nullptr;
    if (component && !DL::CNOLComponentDefUID(component).getUID().isNull())
        component->getDefinition(definition);
    if (!definition)
        return true;
    // The definition's property is read with type 4; only the exact values "TRUE" and "true" mark
    // a reuse block.
    const std::string reuse = definitionProperty(*provider, definition->getUID(), "ReuseBlock", 4);
    std::string partition;
    // A definition without a partition name is left alone.
    if ((reuse != "TRUE" && reuse != "true") || !provider->getPartitionNameForDef(definition->getUID(), partition))
        return true;
    // The link is removed on the data's query interface and snapshot directly, not as an operation
    // of the controller.
    ReuseBlock::SmashReuseBlockLink(provider->getQRYPI(), provider->getSnapshot(), partition, definition->getName());
    return true;
}

// Left empty without a view or adapter, or when the top block has no head.
void CNOLGridExecutor::Impl::collectShownBlocks(CNOLGridAdapter::UIDSet& out) {
    if (!view || !adapter)
        return;
    if (const CNOLGViewCell* top = view->getHeadByUID(view->getTopBlockUID()))
        adapter->collectBlockUIDs(out, top);
}

// The backup may change which commands are enabled, so their status is marked for re-evaluation,
// with false passed rather than at once.
bool CNOLGridExecutor::Impl::backupBlocks() {
    CNOLGridAdapter::UIDSet blocks;
    collectShownBlocks(blocks);
    if (NOLCTRL::CNOLController* ctrl = controller())
        ctrl->blocksBackup(blocks);
    owner->invalidateCommandStatus(false);
    return true;
}

// Covers the same blocks as backupBlocks but does not invalidate command status.
bool CNOLGridExecutor::Impl::clearBackups() {
    CNOLGridAdapter::UIDSet blocks;
    collectShownBlocks(blocks);
    if (NOLCTRL::CNOLController* ctrl = controller())
        ctrl->cleanBackups(blocks);
    return true;
}

// ---- The host's panes ----

bool CNOLGridExecutor::Impl::loadIntoCatalog(NOLAPP::CNOLCommand& command) {
    // A missing application or add-in returns false and leaves the command unhandled. An add-in
    // without an object, or a failed call, throws instead.
    if (!NOLAPP::CNOLApp::exists())
        return false;
    const Automation::ObjectPtr addin = NOLAPP::CNOLApp::instance()->getHostAddin(kCatalogAddin);
    if (!addin)
        return false;
    const Automation::ObjectPtr catalog = NOLAPP::hostObjectCall(*addin, "Object", Automation::InvokeKind::PropertyGet);
    if (!catalog)
        throw Automation::AutomationException(Automation::Codes::kFail, "the catalogue add-in has no object");
    // The catalogue member is invoked with a single 32-bit argument of 0.
    const Automation::Value none(static_cast<std::int32_t>(0));
    checkedResult(Automation::invokeSafely(*catalog, kLoadIntoCatalog, Automation::InvokeKind::Method, {&none, 1}));
    command.setHandled();
    return true;
}

// Always true; the pane is shown only while the application exists.
bool CNOLGridExecutor::Impl::showProperties() {
    if (NOLAPP::CNOLApp::exists())
        NOLAPP::CNOLApp::instance()->showPropertiesPane();
    return true;
}

} // namespace NOL::GRIDCTRL
