/*
 * Maps design objects to icon kinds by visiting them, and fills the four direction-name maps from
 * one shared table. iconOf resets the kind, lets the object accept the visitor, and the matching
 * acceptObject sets the kind. Functional blocks and components look through their definition's
 * first connected block. A symbol looks further only when it has the global-signal component type,
 * asking the data store for a global signal name and the configuration for a power or ground
 * mapping. Every map is filled with emplace in table order, so a repeated key would keep its first
 * row.
 */
#include "views/NOLObjType2IconType.h"

#include "datastore/NOLData.h"
#include "datastore/NOLDataConfig.h"
#include "datastore/NOLDataView.h"
#include "model/NOLDsgnBlock.h"
#include "model/NOLDsgnComp.h"
#include "model/NOLDsgnFub.h"
#include "model/NOLDsgnNet.h"
#include "model/NOLDsgnSymbol.h"
#include "model/NOLQueryVisitors.h"

namespace NOL::NOLVIEWS {

using NOLDATALAYER::CNOLDsgnSlot;

namespace {

// The component type of a symbol that may stand for a global signal (power or ground).
constexpr int globalSignalComponentType = 8;

// One row per direction, read by all four name maps; shortNameIsAName is true only for Input
// through Open Emitter and for Analog.
struct SDirectionName {
    CNOLDsgnSlot::enumSlotType type;
    const char* longName;
    const char* shortName;
    bool shortNameIsAName; // whether the name-to-direction table takes the short name too
};

// "Bidierctional" is how the name has always been stored and exchanged.
const SDirectionName directionNames[] = {
    {CNOLDsgnSlot::SLOT_INPUT, "Input", "IN", true},
    {CNOLDsgnSlot::SLOT_OUTPUT, "Output", "OUT", true},
    {CNOLDsgnSlot::SLOT_BIDIRECTIONAL, "Bidierctional", "BI", true},
    {CNOLDsgnSlot::SLOT_TRISTATE, "Tristate", "TRI", true},
    {CNOLDsgnSlot::SLOT_OPEN_COLLECTOR, "Open Collector", "OCL", true},
    {CNOLDsgnSlot::SLOT_OPEN_EMITTER, "Open Emitter", "OEM", true},
    {CNOLDsgnSlot::SLOT_POWER, "Power", "POWER", false},
    {CNOLDsgnSlot::SLOT_GROUND, "Ground", "GROUND", false},
    {CNOLDsgnSlot::SLOT_ANALOG, "Analog", "ANALOG", true},
    {CNOLDsgnSlot::SLOT_BEHAVIORAL, "Behavioral", "BH", false},
    {CNOLDsgnSlot::SLOT_ANY, "Any", "ANY", false},
    {CNOLDsgnSlot::SLOT_DIGITAL, "Digital", "DI", false},
    {CNOLDsgnSlot::SLOT_NO_CONNECT, "NoConnect", "NC", false},
    {CNOLDsgnSlot::SLOT_MAX, "Max", "Max", false},
};

} // namespace

ObjType2IconType::ObjType2IconType(const NOLDATALAYER::CNOLDataView* view) : m_view(view) {}

// The reset comes before the visit, so a null object or a kind without an override yields
// ICON_NONE and never the kind left over from the previous object.
int ObjType2IconType::iconOf(const NOLDATALAYER::CNOLDsgnObj* object) {
    m_iconType = ICON_NONE;
    if (object)
        object->acceptVoyager(this);
    return m_iconType;
}

void ObjType2IconType::acceptObject(const NOLDATALAYER::CNOLDsgnDiffPair*) {
    m_iconType = ICON_DIFF_PAIR;
}

void ObjType2IconType::acceptObject(const NOLDATALAYER::CNOLDsgnPort*) {
    m_iconType = ICON_PORT;
}

void ObjType2IconType::acceptObject(const NOLDATALAYER::CNOLDsgnPin*) {
    m_iconType = ICON_PIN;
}

// The collection of nets always takes the global-net icon, while a single net takes it only when
// isGlobal says so.
void ObjType2IconType::acceptObject(const NOLDATALAYER::CNOLDsgnNets*) {
    m_iconType = ICON_GLOBAL_NET;
}

void ObjType2IconType::acceptObject(const NOLDATALAYER::CNOLDsgnNet* net) {
    m_iconType = net->isGlobal() ? ICON_GLOBAL_NET : ICON_NET;
}

void ObjType2IconType::acceptObject(const NOLDATALAYER::CNOLDsgnGroup*) {
    m_iconType = ICON_GROUP;
}

void ObjType2IconType::acceptObject(const NOLDATALAYER::CNOLDsgnFub* fub) {
    takeInstance(fub);
}

void ObjType2IconType::acceptObject(const NOLDATALAYER::CNOLDsgnComp* comp) {
    takeInstance(comp);
}

// Starts from the plain instance kind, so a missing definition or a definition with no connected
// block stays ICON_INSTANCE. Otherwise only the first connected block decides: EDITOR_DRAWN gives
// ICON_INSTANCE_OF_DRAWN, and any other editor gives ICON_INSTANCE_OF_BLOCK.
void ObjType2IconType::takeInstance(const NOLDATALAYER::CNOLDsgnSymbol* instance) {
    m_iconType = ICON_INSTANCE;
    NOLDATALAYER::CNOLDsgnSymbol* definition = nullptr;
    instance->getDefinition(definition);
    if (!definition)
        return;
    NOLDATALAYER::CNOLDsgnObjIters blocks;
    definition->getConnect(blocks, NOLDATALAYER::CNOLDsgnBlock::isType);
    // An empty range of connected blocks keeps the plain instance kind.
    if (blocks.first == blocks.last)
        return;
    m_iconType = (*blocks.first)->isAlterableBy() == NOLDATALAYER::CNOLDsgnObj::EDITOR_DRAWN ? ICON_INSTANCE_OF_DRAWN
                                                                                             : ICON_INSTANCE_OF_BLOCK;
}

// Stays ICON_SYMBOL unless three things hold: the component type equals globalSignalComponentType,
// the view is there with a data provider, and the store gives the symbol a non-empty global signal
// name. After that, the definition name is looked up under SLOT_GROUND before SLOT_POWER. A name
// mapped under both therefore gets the ground icon, and a name mapped under neither stays a plain
// symbol.
void ObjType2IconType::acceptObject(const NOLDATALAYER::CNOLDsgnSymbol* symbol) {
    m_iconType = ICON_SYMBOL;
    int typeComp = 0;
    symbol->getTypeComp(typeComp);
    const NOLDATALAYER::CNOLData* data = m_view ? m_view->getDataProvider() : nullptr;
    if (typeComp != globalSignalComponentType || !data)
        return;
    std::string signal;
    data->getGlobalSignalName(symbol->getUID(), {}, signal);
    if (signal.empty())
        return;
    const std::string definitionName = NOLDATALAYER::CNOLComponentDefName(symbol).getName();
    const NOLDATALAYER::CNOLDataConfig& config = data->getDataConfig();
    if (config.getMappedValue(CNOLDsgnSlot::SLOT_GROUND, definitionName))
        m_iconType = ICON_GROUND_SYMBOL;
    else if (config.getMappedValue(CNOLDsgnSlot::SLOT_POWER, definitionName))
        m_iconType = ICON_POWER_SYMBOL;
}

void ObjType2IconType::acceptObject(const NOLDATALAYER::CNOLDsgnFPGA*) {
    m_iconType = ICON_FPGA;
}

void ObjType2IconType::acceptObject(const NOLDATALAYER::CNOLDsgnBus*) {
    m_iconType = ICON_BUS;
}

void ObjType2IconType::acceptObject(const NOLDATALAYER::CNOLDsgnBlock*) {
    m_iconType = ICON_BLOCK;
}

void ObjType2IconType::acceptObject(const NOLDATALAYER::CNOLDsgnAttrs*) {
    m_iconType = ICON_ATTRIBUTES;
}

SlotType2Name::SlotType2Name() {
    for (const SDirectionName& entry : directionNames)
        emplace(entry.type, entry.longName);
}

SlotType2ShortName::SlotType2ShortName() {
    for (const SDirectionName& entry : directionNames)
        emplace(entry.type, entry.shortName);
}

// Every row's short name is a key here, including the rows whose short name is not accepted by
// SlotTypeName2SlotType.
SlotTypeShortName2SlotType::SlotTypeShortName2SlotType() {
    for (const SDirectionName& entry : directionNames)
        emplace(entry.shortName, entry.type);
}

// Long names always become keys; short names are added only for rows with shortNameIsAName, so for
// example "IN" maps to SLOT_INPUT while "POWER" is not a key.
SlotTypeName2SlotType::SlotTypeName2SlotType() {
    for (const SDirectionName& entry : directionNames) {
        emplace(entry.longName, entry.type);
        if (entry.shortNameIsAName)
            emplace(entry.shortName, entry.type);
    }
}

// Only these three editors are keys; a lookup of any other editor value finds nothing.
AlterableBy2Editor::AlterableBy2Editor() {
    emplace(NOLDATALAYER::CNOLDsgnObj::EDITOR_TABLE, CNOLViewItem::EDITOR_TABLE);
    emplace(NOLDATALAYER::CNOLDsgnObj::EDITOR_DRAWN, CNOLViewItem::EDITOR_DRAWN);
    emplace(NOLDATALAYER::CNOLDsgnObj::EDITOR_READ_ONLY, CNOLViewItem::EDITOR_READ_ONLY);
}

} // namespace NOL::NOLVIEWS
