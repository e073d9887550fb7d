// The grid command executor's part placement: a part the host drops on a head, a part placed by name, and the power
// and ground symbols of the supply commands. The host converts the part's symbol; the import, the instance, its
// properties and pin numbers and, for a reuse block, the block's copy and merge are one operation of the controller
// (one transaction, one history group): a refusal anywhere leaves the design as it was. Then the new heads take the
// drop head's order and are selected.

// The view (and with it the data layer) before the window system's headers, whose SEVERITY_ERROR macro its error
// header would meet.
#include "views/NOLGView.h"

#include "gridcmd/NOLGridExecutorImpl.h"

#include "app/NOLApp.h"
#include "app/NOLHostCall.h"
#include "app/NOLHostLink.h"
#include "app/NOLOutput.h"
#include "app/NOLOutputFmt.h"
#include "app/NOLProject.h"
#include "app/NOLSchSym2QRY.h"
#include "controller/NOLControllerImpl.h"
#include "controller/NOLCtrlConfig.h"
#include "datastore/NOLDataConfig.h"
#include "datastore/NOLDataLayerError.h"
#include "grid/NOLGridAdapter.h"
#include "grid/NOLSelectionHandler.h"
#include "model/NOLDsgnBlock.h"
#include "model/NOLDsgnSrcObj.h"
#include "model/NOLDsgnSymbol.h"
#include "model/NOLSrcUIDManagerCache.h"
#include "model/NOLTypePredicates.h"
#include "platform/host/InterfaceManager.h"
#include "platform/host/ProjectData.h"
#include "platform/host/ProjectFileUtilities.h"
#include "platform/host/PropertyMangler.h"
#include "platform/host/ReuseMerge.h"
#include "platform/hostapp/HostIds.h"
#include "views/NOLGViewCell.h"

#include <cstdlib>
#include <exception>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace NOL::GRIDCTRL {

namespace DL = NOLDATALAYER;
using Automation::InvokeKind;
using DL::CNOLObjectUID;
using NGrid::SCellId;

namespace {

using Selection = CNOLSelectionHandler;

// An error's severity: the window system's headers take the name of the data layer's constant.
constexpr DL::enumSeverity kErrorSeverity = static_cast<DL::enumSeverity>(2);
// The data store's busy reason of connecting new supply symbols.
constexpr int kBusyConnectSupply = 52;
// The host project's configuration lists of the supply symbols.
constexpr int kPowerList = 9;
constexpr int kGroundList = 8;

constexpr const char* kPartNumber = "Part Number";
constexpr const char* kRefDesRenumber = "RefDes Renumber";
constexpr const char* kReuseCellName = "Reuse Cell Name";
// A reuse block from this library keeps the name of the cell it came from.
constexpr const char* kReusableBlocksLibrary = "ReusableBlocksLP";

// Trims spaces only, not tabs: "  Part Number  " gives "Part Number", and text made only of spaces
// gives an empty string.
std::string trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The set is a NUL-ended list of single characters, and the terminator itself never matches.
bool oneOf(char c, const char* set) {
    for (; *set; ++set)
        if (c == *set)
            return true;
    return false;
}

// One line of the property text, without its CR: two tokens skipped, then the name and the value.
bool parsePropertyLine(const std::string& line, std::string& name, std::string& value) {
    // Worked example: "x y Part Number=123" skips "x " and "y ", which gives the name "Part
    // Number" and the value "123". The name stops only at '=' or a tab, so it may hold spaces.
    static constexpr const char* tokenEnds = "= \t";
    std::size_t at = 0;
    // A line that ends within the two skipped tokens has no name and is refused.
    for (int token = 0; token < 2; ++token) {
        while (at < line.size() && oneOf(line[at], tokenEnds))
            ++at;
        if (at == line.size())
            return false;
        while (at < line.size() && !oneOf(line[at], tokenEnds))
            ++at;
        // The delimiter ends the token and goes with it.
        if (at < line.size())
            ++at;
    }
    // Spaces are not skipped here. Leading spaces go into the name and are trimmed away
    // afterwards.
    while (at < line.size() && oneOf(line[at], "=\t"))
        ++at;
    if (at == line.size())
        return false;
    const std::size_t nameStart = at;
    while (at < line.size() && !oneOf(line[at], "=\t"))
        ++at;
    name = trimmed(line.substr(nameStart, at - nameStart));
    // Any run of spaces, tabs and '=' between the name and the value is dropped, so "Name = = v"
    // still gives "v".
    while (at < line.size() && oneOf(line[at], " \t="))
        ++at;
    value = trimmed(line.substr(at));
    // A name made only of spaces trims to empty, and the line is refused.
    return !name.empty();
}

// The number text as a decimal integer; false when it does not start with one.
bool decimalOf(const std::string& text, long& out) {
    // strtol skips leading whitespace and accepts a sign. "12A" gives 12, while "A1" and "" give
    // false.
    const char* begin = text.c_str();
    char* end = nullptr;
    out = std::strtol(begin, &end, 10);
    return end != begin;
}

// Sets the instance's property. A value the project refuses is reported by the controller and passed over, the
// placement going on; any other refusal (the database's) fails the placement.
bool setPlacedProperty(NOLCTRL::CNOLController& ctrl, const CNOLObjectUID& instance, const std::string& name,
                       const std::string& value, bool force) {
    // Validity is checked before the set. A forced set counts as accepted, so its failure always
    // fails the placement. An unforced set of an invalid value that fails gives true: "Value"="x"
    // refused by the project returns !false, and the placement goes on.
    const bool accepted = force || ctrl.getConfig().isPropertyValueValid(name, value);
    return ctrl.setObjectAttributeOnBlock(instance, name, value, force) || !accepted;
}

// What a reuse-block placement does to files once the design took the placement: the buses and borders merged into
// the project's own file, a layout template given to the project's design. Files are outside the design's
// transaction, so they change only after it committed.
struct SAfterCommit {
    // The steps run in the order they were added, and only after the controller operation returned
    // true.
    std::vector<std::function<void()>> steps;
    void run() const {
        for (const auto& step : steps)
            step();
    }
};

} // namespace

// ---- Names and property texts ----

void CNOLGridExecutor::splitPartName(const std::string& name, std::string& partition, std::string& symbol) {
    // Splits at the first colon: "lib:sym" gives "lib" and "sym", "a:b:c" gives "a" and "b:c", and
    // "sym" gives an empty partition.
    const std::size_t colon = name.find(':');
    partition = colon == std::string::npos ? std::string() : name.substr(0, colon);
    symbol = colon == std::string::npos ? name : name.substr(colon + 1);
}

// Lines end at CR only. A following LF stays at the start of the next line and falls inside its
// first skipped token. emplace keeps the first value of a repeated name, and empty text adds
// nothing.
void CNOLGridExecutor::parsePropertyText(std::map<std::string, std::string>& out, const std::string& text) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\r', start);
        if (end == std::string::npos)
            end = text.size();
        std::string name;
        std::string value;
        if (parsePropertyLine(text.substr(start, end - start), name, value))
            out.emplace(name, value);
        // A CR as the last character moves start past the end, and the loop stops without an empty
        // line.
        start = end + 1;
    }
}

// An empty name means no symbol, and addSupplySymbol refuses on it. This happens for a missing
// project interface, a negative variant, a missing list, or a variant past the list's end.
std::string CNOLGridExecutor::Impl::getSupplySymbolName(int listKey, int variant) {
    const std::shared_ptr<SkR::IProjectData> project = SkR::createInterface<SkR::IProjectData>();
    if (!project || variant < 0)
        return {};
    const std::map<std::int32_t, std::vector<std::string>> lists = project->getConfigurationLists();
    const auto list = lists.find(listKey);
    if (list == lists.end() || static_cast<std::size_t>(variant) >= list->second.size())
        return {};
    return list->second[static_cast<std::size_t>(variant)];
}

// ---- Drops and placements ----

bool CNOLGridExecutor::Impl::dropPartAt(const SCellId& cell, const SNOLPartDropRequest& request) {
    // The size check refuses a request struct of another layout. Definitions are checked whether
    // or not the placement succeeded.
    if (request.size != sizeof(SNOLPartDropRequest) || !adapter)
        return false;
    const bool placed = placeParts(adapter->getHeadIdAt(cell), request, true);
    checkDefinitions();
    return placed;
}

// Only the name is set, so the other request fields keep their defaults. partName points into
// name's buffer, which lives for the whole call.
bool CNOLGridExecutor::Impl::placePartByName(int headId, const std::string& name, bool select) {
    if (isReadOnly())
        return false;
    SNOLPartDropRequest request;
    request.partName = name.c_str();
    return placeParts(headId, request, select);
}

// Parameter checks come before any change. Everything before the controller operation can refuse
// and leave the design untouched.
bool CNOLGridExecutor::Impl::placeParts(int headId, const SNOLPartDropRequest& request, bool select) {
    NOLCTRL::CNOLController* ctrl = controller();
    DL::CNOLData* provider = data();
    if (isReadOnly() || isClosing() || !ctrl || !provider || !adapter || !request.partName ||
        request.size != sizeof(SNOLPartDropRequest))
        return false;
    // A pending cell edit is accepted first, so it is not lost or mixed into the placement.
    gridCtrl->acceptEdit();
    const CBusyBracket bracket(*this, CNOLGridExecutor::busyPlacement);
    const std::string partName = request.partName;
    NOLAPP::CNOLApp* application = NOLAPP::CNOLApp::exists() ? NOLAPP::CNOLApp::instance() : nullptr;
    // The host converts the symbol before anything else. A refused conversion returns with nothing
    // imported or placed.
    if (!NOLAPP::CNOLSchSym2QRY(application).convert(partName))
        return false;

    std::string partition;
    std::string symbol;
    CNOLGridExecutor::splitPartName(partName, partition, symbol);
    CNOLObjectUID block;
    adapter->getBlockUID(block, headId);
    NOLAPP::CNOLProject* project = headBlock ? headBlock->getProject() : nullptr;
    const std::string projectFile = project ? project->getProjectParam4() : std::string();
    const std::string partNumber = request.partNumber ? request.partNumber : "";
    const std::string propertyText = request.propertyText ? request.propertyText : "";
    const ReuseBlock::MergeData* merge = request.mergeData;
    const std::string hierarchicalName = headBlock ? headBlock->getHierarchicalName() : std::string();

    // The component is imported before the history group and the controller operation begin. A
    // refused import returns false with no instance placed.
    CNOLObjectUID component;
    if (!ctrl->importComponent(partition, symbol, projectFile, component))
        return false;
    // One group for the placement and the selection's move into a group: one undo takes both back.
    const CHistoryGroup group(history());
    // Cleared so that after a successful run it holds only this placement's instance.
    createdInstances.clear();
    SAfterCommit afterCommit;
    NOLCTRL::CNOLController::Impl& operation = *ctrl->getImpl();
    const bool placed = operation.publicCall([&] {
        return operation.runDirect(
            [&]() -> bool {
                // The source project is opened only for a reuse block. The later reuse steps read
                // its quarry and layout template while it is open.
                NProjectTools::CProjectFileUtilitiesLight source;
                Quarry::Index reused;
                if (merge) {
                    if (!source.openProjectFile(merge->sourceProjectFile) ||
                        !ctrl->reuseBlock(source.getQuarryDir(true), source.getFrontEndSnapshot(), reused, component))
                        return false;
                }
                // Bus contents are reloaded after any reuse copy and before the instance is
                // placed.
                if (project)
                    project->reloadBusContents();
                CNOLObjectUID instance;
                // An instance that could not be placed is a failed placement: nothing of it stays.
                if (!putPartOnBlock(instance, block, component, request.flagA || request.flagB, request.flagB != 0))
                    return false;
                std::vector<std::pair<std::string, std::string>> pairs = request.propertyPairs;
                if (!copyPartProperties(instance, component, partNumber, request.slot, pairs, propertyText, projectFile,
                                        partName, merge != nullptr))
                    return false;
                // Recorded only after the properties and pins were set. A refusal before this
                // leaves the list empty.
                createdInstances.push_back(instance);
                const DL::CNOLDsgnObj* definition = provider->getObject(component);
                DL::CNOLDsgnObjIters blocks;
                if (definition)
                    definition->getConnect(blocks, DL::CNOLDsgnBlock::isType);
                // The reuse steps run only when merge data came with the request and the
                // component's definition is connected to at least one block. The first such block
                // is taken.
                if (merge && blocks.first != blocks.last) {
                    const DL::CNOLDsgnObj* reuseBlock = *blocks.first;
                    const std::string reuseName = reuseBlock->getName();
                    if (!setPlacedProperty(*ctrl, instance, kRefDesRenumber, "True", true))
                        return false;
                    // Keeping the cell name applies only to a source project path containing the
                    // library's name.
                    if (merge->sourceProjectFile.find(kReusableBlocksLibrary) != std::string::npos &&
                        !setPlacedProperty(*ctrl, instance, kReuseCellName, reuseName, true))
                        return false;
                    // The assignment splits at its first '=': "Variant=A" sets "Variant" to "A".
                    // Text without '=' sets nothing. The set is unforced, so an invalid value is
                    // passed over.
                    const std::size_t equals = merge->propertyAssignment.find('=');
                    if (equals != std::string::npos &&
                        !setPlacedProperty(*ctrl, instance, merge->propertyAssignment.substr(0, equals),
                                           merge->propertyAssignment.substr(equals + 1), false))
                        return false;
                    // The copy-overwrite setting of the data configuration is handed over before
                    // the constraints are copied.
                    ReuseBlock::SetReuseBlockCopyOverwriteConstraints(
                        provider->getDataConfig().getCopyConstraintsOverwritesValues());
                    const DL::CNOLDsgnObj* placedObject = provider->getObject(instance);
                    const DL::CNOLDsgnSrcObj* record =
                        placedObject ? DL::CNOLIsSourceObject(placedObject).getObject() : nullptr;
                    const DL::CNOLDsgnObj* target = provider->getObject(block);
                    if (!record || !target)
                        return false;
                    // Constraints are copied to the target block's name and also to the
                    // hierarchical name when it differs. Equal names give a single copy.
                    std::vector<std::string> targets{target->getName()};
                    if (hierarchicalName != targets.front())
                        targets.push_back(hierarchicalName);
                    for (const std::string& name : targets)
                        if (!ReuseBlock::CopyReuseBlockConstraints(provider->getSnapshot(), reuseName, name,
                                                                   record->getUIDSrc()))
                            return false;
                    // The template is read now, while the source is open. The step below captures
                    // it by value and runs after the source is gone.
                    const std::string layoutTemplate = source.getLayoutTemplate(source.getQuarryDesignName(reuseName));
                    const std::string ownFile = project ? project->getProjectParam2() : std::string();
                    afterCommit.steps.emplace_back([ownFile, hierarchicalName, layoutTemplate] {
                        NProjectTools::CProjectFileUtilitiesLight own;
                        if (!own.openProjectFile(ownFile))
                            return;
                        const std::string design = own.getQuarryDesignName(hierarchicalName);
                        // An existing template on the project's design is kept, and only an empty
                        // one is filled.
                        if (!design.empty() && own.getLayoutTemplate(design).empty())
                            own.setLayoutTemplate(design, layoutTemplate);
                    });
                    // Only an editor-drawn reuse block gets its buses and borders merged.
                    if (reuseBlock->isAlterableBy() == DL::CNOLDsgnObj::EDITOR_DRAWN) {
                        Quarry::MutableContainerT<Quarry::IBlock> writable;
                        // When no writable block is found, the merge into it is skipped and the
                        // placement goes on. Only a refused merge fails it.
                        if (provider->getSrcUIDManagerCache().getMutableBlock(writable, reused) &&
                            !ReuseBlock::MergeReuseBlock(writable, *merge))
                            return false;
                        // Captured by value, so the after-commit step holds its own merge data.
                        const ReuseBlock::MergeData mergeCopy = *merge;
                        NProjectTools::CProjectFileUtilitiesLight own;
                        own.openProjectFile(ownFile);
                        const std::string ownPath = own.getProjectFilePath();
                        afterCommit.steps.emplace_back([mergeCopy, ownPath, project] {
                            ReuseBlock::DoMergeBuses(mergeCopy, ownPath);
                            ReuseBlock::DoMergeBorders(ownPath, mergeCopy.sourceProjectFile);
                            if (project)
                                project->reloadBusContents();
                        });
                    }
                }
                // The final step copies the definition block's attributes to the instance paths
                // under the hierarchical name, and its result decides the placement.
                return ctrl->copyAttrsDefBlk2InstPaths(instance, hierarchicalName);
            },
            true);
    });
    if (!placed) {
        // Clearing the list keeps the UIDs of a taken-back placement away from callers such as
        // addSupplySymbol.
        createdInstances.clear();
        return false;
    }
    // Files change only now, after the design's operation committed.
    afterCommit.run();
    if (!select)
        return true;
    // Selection runs under its own busy reason. Its failure returns false even though the
    // placement stays.
    const CBusyBracket selecting(*this, CNOLGridExecutor::busySelectPlaced);
    if (createdInstances.empty() || !placeCreatedInstances(createdInstances, headId))
        return false;
    refreshData();
    return true;
}

bool CNOLGridExecutor::Impl::putPartOnBlock(CNOLObjectUID& instance, const CNOLObjectUID& block,
                                            const CNOLObjectUID& component, bool flagAOrB, bool flagB) {
    // The instance is reset first, so every false return leaves it null.
    instance = CNOLObjectUID();
    NOLCTRL::CNOLController* ctrl = controller();
    std::string name;
    // The new instance gets a fresh name of the symbol type before it is put on the block.
    if (!ctrl || !data() || !ctrl->getImpl()->newName(name, DL::CNOLDsgnSymbol::isType))
        return false;
    if (!ctrl->putComponentOnBlock(name, block, component, instance, flagAOrB, flagB)) {
        instance = CNOLObjectUID();
        return false;
    }
    // A put that reports success but yields a null UID still counts as failed.
    return !instance.isNull();
}

// Properties are set in this order: the part number, then the component's reference designator
// (not for a reuse block), then the inherited mangled ones. After that come the request's pairs,
// the parsed text, and last the pin numbers. Any false return refuses the whole operation.
bool CNOLGridExecutor::Impl::copyPartProperties(const CNOLObjectUID& instance, const CNOLObjectUID& component,
                                                const std::string& partNumber, int slot,
                                                const std::vector<std::pair<std::string, std::string>>& pairs,
                                                const std::string& propertyText, const std::string& projectFile,
                                                const std::string& partName, bool reuse) {
    NOLCTRL::CNOLController* ctrl = controller();
    DL::CNOLData* provider = data();
    if (!ctrl || !provider)
        return false;
    if (!partNumber.empty() && !setPlacedProperty(*ctrl, instance, kPartNumber, partNumber, false))
        return false;

    // A property that cannot be read would be left out of a placement said to be whole.
    const auto read = [&](const CNOLObjectUID& uid, std::map<std::string, std::string>& out) {
        // Reading failure throws instead of returning false. The error names the component by its
        // part name.
        if (!provider->getAttrsOnBlock(uid, "", out, false))
            throw DL::CNOLDataLayerError(324, DL::MSG_CANNOT_READ_OBJECTS_ON_COMPONENT, DL::LBL_COMPONENT + partName,
                                         DL::SrcUIDPath(), kErrorSeverity, false);
    };
    std::map<std::string, std::string> inherited;
    read(component, inherited);
    if (!reuse) {
        // A reuse block's designator is not copied from the component. The reuse path sets
        // renumbering instead.
        const std::string& refDes = provider->getDataConfig().getRefDesAttrName();
        if (const auto found = inherited.find(refDes);
            found != inherited.end() && !setPlacedProperty(*ctrl, instance, refDes, found->second, true))
            return false;
    }
    for (const auto& [stored, value] : inherited) {
        std::string plain;
        // Only stored names that unmangle to type 2 or 3 are copied, and they are forced. Other
        // inherited properties are not set here.
        const int type = SkR::Utils::CPropertyMangler::Unmangle(stored, plain);
        if ((type == 2 || type == 3) && !setPlacedProperty(*ctrl, instance, stored, value, true))
            return false;
    }

    std::map<std::string, std::string> own;
    // The instance is read after the inherited sets. A pair whose name the instance already has,
    // such as ("Value", "10k") when "Value" exists, is skipped.
    read(instance, own);
    for (const auto& [name, value] : pairs)
        if (!own.count(name) && !setPlacedProperty(*ctrl, instance, name, value, false))
            return false;

    std::map<std::string, std::string> parsed;
    CNOLGridExecutor::parsePropertyText(parsed, propertyText);
    for (const auto& [name, value] : parsed) {
        std::string stored = name;
        // A name and value the project refuses are stored under the name mangled as type 1, then
        // forced, so the text's property is kept.
        if (!ctrl->getConfig().isPropertyValueValid(name, value))
            SkR::Utils::CPropertyMangler::Mangle(name, 1, stored);
        if (!setPlacedProperty(*ctrl, instance, stored, value, true))
            return false;
    }
    return numberPins(instance, partNumber, slot, projectFile, partName);
}

bool CNOLGridExecutor::Impl::numberPins(const CNOLObjectUID& instance, const std::string& partNumber, int slot,
                                        const std::string& projectFile, const std::string& partName) {
    NOLCTRL::CNOLController* ctrl = controller();
    if (!ctrl)
        return false;
    // Pin numbers are the pins' properties: a project that refuses them has the numbering reported and passed over.
    const bool accepted = ctrl->getConfig().isPropertyValueValid(DL::CNOLDataConfig::getPinNumberKey(), "1");
    // Slot -1 numbers the pins with an empty map. Any other negative slot, or an empty part
    // number, leaves the pins as they are.
    if (slot == -1)
        return ctrl->setPinsNumberFromSlot(instance, slot, {}) || !accepted;
    if (slot < 0 || partNumber.empty())
        return true;
    std::map<std::string, std::string> numbers;
    // A failure of the host's part library ends the numbering alone: one line says why, the placement goes on.
    try {
        // A missing library object, or a part the library does not find, ends the numbering with
        // success and without a message.
        Automation::Result<Automation::ObjectPtr> library = NOLAPP::createHostObject(Kestrel::Ids::kPartLibraryClass);
        if (!library.ok() || !library.value())
            return true;
        Automation::IObject& parts = *library.value();
        const Automation::Value found =
            NOLAPP::hostCall(parts, "FindPart", InvokeKind::Method, {Automation::Value(projectFile), partNumber});
        if (!NOLAPP::hostConverted(found, Automation::Value::Kind::Bool).asBool())
            return true;
        // The symbol text is the part name up to its last dot: "lib:res.sym" gives "lib:res". A
        // name without a dot gives empty text.
        const std::size_t dot = partName.rfind('.');
        const std::string symbolText = dot == std::string::npos ? std::string() : partName.substr(0, dot);
        const Automation::ObjectPtr pins = NOLAPP::hostObjectCall(
            parts, "GetSymbolPins", InvokeKind::Method, {Automation::Value(symbolText), Automation::Value(slot)});
        if (!pins)
            throw std::runtime_error("the part library answered no pins");
        const int count = NOLAPP::hostConverted(NOLAPP::hostCall(*pins, "Count", InvokeKind::PropertyGet),
                                                Automation::Value::Kind::Int)
                              .asInt();
        // The host's pin collection is indexed from 1 to Count inclusive.
        for (int item = 1; item <= count; ++item) {
            const Automation::ObjectPtr pin =
                NOLAPP::hostObjectCall(*pins, "Item", InvokeKind::Method, {Automation::Value(item)});
            if (!pin)
                throw std::runtime_error("the part library answered no pin " + std::to_string(item));
            const std::string name = NOLAPP::hostConverted(NOLAPP::hostCall(*pin, "PinName", InvokeKind::PropertyGet),
                                                           Automation::Value::Kind::String)
                                         .asString();
            const std::string text = NOLAPP::hostConverted(NOLAPP::hostCall(*pin, "PinNumber", InvokeKind::PropertyGet),
                                                           Automation::Value::Kind::String)
                                         .asString();
            // A pin number is kept only when it starts with a decimal integer, rewritten in plain
            // form: "007" becomes "7", and "A1" is left out. A repeated pin name keeps its first
            // number.
            long number = 0;
            if (decimalOf(text, number))
                numbers.emplace(name, std::to_string(number));
        }
    } catch (const std::exception& failure) {
        // The message is posted only while the application exists. Either way the placement goes
        // on.
        if (NOLAPP::CNOLApp::exists())
            if (NOLOUTPUT::CNOLOutput* output = NOLAPP::CNOLApp::instance()->getOutput())
                output->post(NOLOUTPUT::CNOLOutputFmtError().format(failure.what()), "");
        return true;
    }
    // An empty map reaches the controller when the library gave no usable numbers.
    return ctrl->setPinsNumberFromSlot(instance, slot, numbers) || !accepted;
}

// ---- Selecting what was placed ----

bool CNOLGridExecutor::Impl::placeCreatedInstances(const std::list<CNOLObjectUID>& instances, int targetHead) {
    NOLCTRL::CNOLController* ctrl = controller();
    Selection* handler = selection();
    SNOLGridDropTarget target;
    // Each needed object and a resolved drop target are required before anything is selected.
    if (!ctrl || !handler || !view || !resolveDropTarget(targetHead, target))
        return false;
    view->setActivityPlace(targetHead);
    // A refused move into the group answers false (the controller said why): a caller that runs the placement as
    // one operation takes it back whole.
    const bool moved = target.group == CNOLObjectUID() ||
                       ctrl->moveInstancesAcrossHierarchy(CNOLGridAdapter::UIDList(instances.begin(), instances.end()),
                                                          target.block, false, target.group);
    // Data is refreshed before the view is asked for its recently created heads, which the refresh
    // produces.
    ctrl->RefreshData();
    const std::vector<int> heads = view->getRecentlyCreatedItems();
    handler->changeSelection(0, {});
    // A drop into a container orders the heads from position 0, and any other drop orders them
    // from the drop head.
    reorderHeads(target.dropsIntoContainer() ? 0 : targetHead, heads, Selection::SEL_INSTANCES, view->isAutoFit());
    std::vector<int> shown;
    // Of the new heads, only those whose design object is an instance are selected.
    for (const int id : heads) {
        const NOLVIEWS::CNOLGViewCell* head = view->getHeadId(id);
        const DL::CNOLDsgnObj* object = head && data() ? data()->getObject(head->getDsgnObjUID()) : nullptr;
        if (object && DL::CNOLIsInstance(object))
            shown.push_back(id);
    }
    if (gridCtrl)
        gridCtrl->selectHeads(shown, true, true);
    // The result is the move's, and the selection has already been done either way.
    return moved;
}

// ---- Supply symbols ----

bool CNOLGridExecutor::Impl::addPower(const NOLAPP::CNOLCmdAddPower& command) {
    return addSupplySymbol(command.getId(), kPowerList);
}

bool CNOLGridExecutor::Impl::addGround(const NOLAPP::CNOLCmdAddGround& command) {
    return addSupplySymbol(command.getId(), kGroundList);
}

// A supply symbol needs a selection of instances. It is placed on the first selected head, with
// the variant of the command giving the list entry.
bool CNOLGridExecutor::Impl::addSupplySymbol(int commandId, int listKey) {
    Selection* handler = selection();
    NOLCTRL::CNOLController* ctrl = controller();
    int head = 0;
    if (!handler || !ctrl || isReadOnly() || !handler->isSelectionType(Selection::SEL_INSTANCES) ||
        !handler->getFirstSelectedHead(Selection::SEL_INSTANCES, head))
        return false;
    const std::string name = getSupplySymbolName(listKey, getCommandVariant(commandId));
    if (name.empty())
        return false;
    // This group encloses the placement and the pin exposure, so one undo takes both back.
    const CHistoryGroup group(history());
    if (!placePartByName(head, name, true))
        return false;
    // The busy request covers the pin exposure until the function returns.
    const DL::CNOLDataBusyRequest busy(data(), kBusyConnectSupply);
    if (ctrl->getConfig().isAutoConnectNewTap()) {
        // Pins are exposed only when the configuration auto-connects new taps, and only for the
        // instances this placement created.
        for (const CNOLObjectUID& instance : createdInstances)
            ctrl->exposeComponentPins(instance, true);
        refreshData();
    }
    return true;
}

} // namespace NOL::GRIDCTRL
