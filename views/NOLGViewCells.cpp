// The matrix cells of CNOLGView: the cell of two heads through the cell builders and the cell cache, and the
// cell contents by the kinds of the two objects.

#include "app/NOLPinDirection.h"
#include "datastore/NOLData.h"
#include "datastore/NOLDataConfig.h"
#include "model/NOLAttrsAccess.h"
#include "model/NOLDsgnAttr.h"
#include "model/NOLDsgnBlock.h"
#include "model/NOLDsgnBus.h"
#include "model/NOLDsgnCollObj.h"
#include "model/NOLDsgnFub.h"
#include "model/NOLDsgnNet.h"
#include "model/NOLDsgnPin.h"
#include "model/NOLDsgnPort.h"
#include "model/NOLDsgnSlot.h"
#include "model/NOLDsgnSymbol.h"
#include "model/NOLFindConnected.h"
#include "model/NOLQueryVisitors.h"
#include "model/NOLTypePredicates.h"
#include "views/NOLGView.h"
#include "views/NOLGViewCell.h"
#include "views/NOLGViewCellCache.h"
#include "views/NOLGViewColorsProvider.h"
#include "views/NOLGViewSettings.h"
#include "views/NOLGridCellBuilders.h"
#include "views/NOLObjType2IconType.h"

#include <set>
#include <string>
#include <vector>

namespace NOL::NOLVIEWS {

using namespace NOLDATALAYER;

namespace {

// Shown in a connection cell when the object reaches the bus only through another bus connected to
// it, not directly.
const char* const throughBus = "(*)";

const std::string& shortName(CNOLDsgnSlot::enumSlotType type) {
    // Built once. An unknown slot type maps to the static empty string, so the returned reference
    // stays valid.
    static const SlotType2ShortName names;
    static const std::string none;
    const auto found = names.find(type);
    return found == names.end() ? none : found->second;
}

std::string directionOf(const CNOLDsgnSlot* slot) {
    // SLOT_ANY stands if getTypeSlot leaves the type unset.
    CNOLDsgnSlot::enumSlotType type = CNOLDsgnSlot::SLOT_ANY;
    slot->getTypeSlot(type);
    return shortName(type);
}

// The directions a direction list offers, by short name; without power and ground when asked.
void addDirections(CNOLGViewCell& cell, bool withSupplies) {
    // Walks every slot type from SLOT_INPUT up to, not including, SLOT_MAX and adds the pin
    // directions in enum order.
    for (int type = CNOLDsgnSlot::SLOT_INPUT; type < CNOLDsgnSlot::SLOT_MAX; ++type) {
        if (!NOLAPP::isPinDirection(type))
            continue;
        if (!withSupplies && (type == CNOLDsgnSlot::SLOT_POWER || type == CNOLDsgnSlot::SLOT_GROUND))
            continue;
        cell.addValue(shortName(static_cast<CNOLDsgnSlot::enumSlotType>(type)));
    }
}

const CNOLDsgnSlot* asSlot(const CNOLDsgnObj* object) {
    // Null for any object that is not a slot; getSlotStatusForSignal counts such an object as
    // width 0.
    return CNOLIsSlot(object).getResult() ? static_cast<const CNOLDsgnSlot*>(object) : nullptr;
}

bool isGlobalNet(const CNOLDsgnObj* signal) {
    // False for buses and for any object that is not a net.
    const CNOLDsgnNet* net = CNOLDsgnNet::isType.cast(signal);
    return net && net->isGlobal();
}

const CNOLDsgnBlock* firstBlockOf(const CNOLDsgnObj* object) {
    CNOLBlockForObject blocks;
    object->acceptVoyager(&blocks);
    // The first block in the visitor's order, or null when the object has none. getNetForObject
    // then finds no matching net.
    return blocks.getBlocks().empty() ? nullptr : *blocks.getBlocks().begin();
}

// Whether the object is connected to a net of the signal, or of a bus of the signal, and so on down. Each bus is
// looked at once: buses connected to buses in a ring would otherwise be walked without end.
bool isConnectedThroughBus(const CNOLDsgnObj* object, const CNOLDsgnObj* signal) {
    // Depth-first with an explicit stack, starting at the signal itself.
    std::set<const CNOLDsgnObj*> seen;
    std::vector<const CNOLDsgnObj*> pending{signal};
    while (!pending.empty()) {
        const CNOLDsgnObj* current = pending.back();
        pending.pop_back();
        // A bus is skipped when popped if already seen, so it may be pushed twice but is walked
        // once.
        if (!seen.insert(current).second)
            continue;
        CNOLDsgnObjIters nets;
        current->getConnect(nets, CNOLDsgnNet::isType);
        for (; nets.current != nets.last; ++nets.current)
            if ((*nets.current)->isConnect(object->getUID()))
                return true;
        CNOLDsgnObjIters buses;
        current->getConnect(buses, CNOLDsgnBus::isType);
        for (; buses.current != buses.last; ++buses.current)
            pending.push_back(*buses.current);
    }
    return false;
}

int widthOfSignal(const CNOLDsgnObj* signal) {
    // A net is 1 wide and any other kind gives -1, which getSlotStatusForSignal takes as no cell.
    if (CNOLDsgnNet::isType(signal))
        return 1;
    if (const CNOLDsgnBus* bus = CNOLDsgnBus::isType.cast(signal))
        return bus->getWidth();
    return -1;
}

} // namespace

// The "Pin Number" attribute of a slot: on the instance path, else on the block, else on the definition's pin of
// the same name. Empty when none is found or the slot has no owner.
static std::string pinNumber(const CNOLData* data, const CNOLDsgnSlot* slot, const std::vector<CNOLObjectUID>& path) {
    const CNOLDsgnObj* owner = slot->getParent();
    if (!owner)
        return std::string();
    const std::string& key = CNOLDataConfig::getPinNumberKey();
    std::map<std::string, std::string> found;
    // The instance path is tried first, as store indexes; with an empty path this step is skipped
    // and the block value is read.
    if (!path.empty()) {
        Quarry::ListT<Quarry::Index> indexes;
        data->convertUIDsToIndexes(path, indexes);
        data->getAttrsOnPath(slot->getUID(), key, indexes, found, true);
    }
    if (found.empty())
        data->getAttrsOnBlock(slot->getUID(), key, found, true);
    if (found.empty()) {
        // Only an owner that is a symbol instance has a definition to look in; any other owner
        // skips this step.
        const auto* instance = dynamic_cast<const CNOLDsgnSymbol*>(owner);
        CNOLDsgnSymbol* definition = nullptr;
        if (instance)
            instance->getDefinition(definition);
        // The database keeps a definition pin's attributes as those of an object in its block, not of the
        // definition kind: read both.
        if (definition)
            if (const CNOLDsgnPin* defined = findPinByName(data, definition, slot->getName())) {
                data->getAttrsOnDef(defined->getUID(), key, found, true);
                if (found.empty())
                    data->getAttrsOnBlock(defined->getUID(), key, found, true);
            }
    }
    // When a lookup gives several entries, the first in the map's key order is taken.
    return found.empty() ? std::string() : found.begin()->second;
}

// The text of a pin or port: its name, then " : " and its direction and "#" and its pin number as asked; a text
// left empty is one blank.
static std::string formatSlotText(const CNOLData* data, const CNOLDsgnSlot* slot,
                                  const std::vector<CNOLObjectUID>& path, bool showDirection, bool showNumber) {
    std::string text = slot->getName();
    // Example: pin D with both options on and number 3 found gives "D : ", its direction's short
    // name, then "#3". With only the number asked and none found, the text ends in " : ".
    if (showDirection || showNumber)
        text += " : ";
    if (showDirection)
        text += directionOf(slot);
    if (showNumber) {
        const std::string number = pinNumber(data, slot, path);
        if (!number.empty())
            text += "#" + number;
    }
    // The text is empty only for an unnamed slot with neither option, and becomes one blank.
    return text.empty() ? " " : text;
}

void CNOLGView::getCellAt(const int& column, const int& row, CNOLGViewCell& cell) const {
    const int empty = getEmptyHead();
    // Cells on the empty head are left exactly as passed and are not cached.
    if (empty != 0 && (column == empty || row == empty))
        return;
    const int filter = getFilterHead();
    // The filter head's cells only copy its look and status; they get no values and are not
    // cached.
    if (filter != 0 && (column == filter || row == filter)) {
        if (const CNOLGViewCell* filterHead = getHeadId(filter)) {
            SNOLGGraphCell graph;
            filterHead->getGraphAttr(graph);
            cell.setGraphAttr(graph);
            cell.setSpecialStatus(filterHead->getSpecialStatus());
        }
        return;
    }
    CNOLGViewCellCache& cache = getCellCache();
    // A hit copies the cached cell into cell and skips building.
    if (cache.getCell(column, row, cell))
        return;

    SNOLGGraphCell graph;
    cell.getGraphAttr(graph);
    // The cell starts in the invalid colour. Every early return below leaves it that way and
    // uncached, so it is built again on the next call.
    graph.m_backColor = getColorsProvider().getInvalidCellColor();
    cell.setGraphAttr(graph);
    cell.setReadOnly(isReadOnly());
    const CNOLGViewCell* columnHead = getHeadId(column);
    const CNOLGViewCell* rowHead = getHeadId(row);
    if (!columnHead || !rowHead)
        return;
    // Either head being read-only makes the cell read-only, on top of the view's own flag.
    if (columnHead->isReadOnly() || rowHead->isReadOnly())
        cell.setReadOnly(true);
    const CNOLDsgnObj* columnObject = getDataProvider()->getObject(columnHead->getDsgnObjUID());
    const CNOLDsgnObj* rowObject = getDataProvider()->getObject(rowHead->getDsgnObjUID());
    // A head whose object is gone (or the placeholder heads) has nothing to build from.
    if (!columnObject || !rowObject)
        return;

    std::vector<CNOLObjectUID> path;
    getPathForCell(columnHead, rowHead, path);
    const CNOLGridCellForObject& builder = getCellConstructor();
    // The builder first gets the column object first, with the path for that order. If no valid
    // cell comes back, the objects are swapped and the path, computed for the other order, is
    // dropped.
    builder.build(columnObject, rowObject, *this, cell, path);
    if (!cell.isValid()) {
        // Whichever axis holds the instances.
        path.clear();
        builder.build(rowObject, columnObject, *this, cell, path);
    }

    // A lock by another client overrides the builder's look: the cell is locked and drawn in the
    // invalid colour again.
    if (columnObject->isLocked() == CNOLDsgnObj::LOCK_OTHER_CLIENT ||
        rowObject->isLocked() == CNOLDsgnObj::LOCK_OTHER_CLIENT) {
        cell.Lock(CNOLDsgnObj::LOCK_OTHER_CLIENT);
        cell.getGraphAttr(graph);
        graph.m_backColor = getColorsProvider().getInvalidCellColor();
        cell.setGraphAttr(graph);
    } else {
        cell.Unlock();
    }
    // Coordinates are set before the put so the cached copy carries them. putCell keeps an entry
    // already held for the key.
    cell.setCoords(CNOLGViewCellID(column, row));
    cache.putCell(column, row, cell);
}

// Reads the cache only and never builds. It gives null for the empty and filter heads, which are
// never cached, and for any cell not yet built.
const CNOLGViewCell* CNOLGView::getCachedCellAt(const int& column, const int& row) const {
    const int empty = getEmptyHead();
    const int filter = getFilterHead();
    if ((empty != 0 && (column == empty || row == empty)) || (filter != 0 && (column == filter || row == filter)))
        return nullptr;
    return getCellCache().findCell(column, row);
}

bool CNOLGView::takeDroppedCells(std::vector<CNOLGViewCellCache::SDisplaced>& out) {
    return getCellCache().takeDisplaced(out);
}

void CNOLGView::getValueCellAt(const int& column, const int& row, std::string& text) const {
    CNOLGViewCellCache& cache = getCellCache();
    std::string cached;
    // The text cache is tried first. On a miss getCellAt builds the cell, caching it too, and its
    // current value is cached as text.
    if (cache.getString(column, row, cached)) {
        text = cached;
        return;
    }
    CNOLGViewCell cell(const_cast<CNOLGView*>(this), nullObjectUID, false);
    getCellAt(column, row, cell);
    // An invalid cell leaves text as passed and caches no string, so the next call builds again.
    if (!cell.isValid())
        return;
    cell.getCurrValue(cached);
    cache.putString(column, row, cached);
    text = cached;
}

void CNOLGView::sortCell(const int& first, const int& second, CNOLGViewCell& cell) const {
    const CNOLGViewCell* firstHead = getHeadId(first);
    const CNOLGViewCell* secondHead = getHeadId(second);
    if (!firstHead || !secondHead)
        return;
    const std::uint8_t firstType = firstHead->getDsgnObjUID().getType().getId();
    const std::uint8_t secondType = secondHead->getDsgnObjUID().getType().getId();
    // The sorters are registered by (instance kind, signal kind); the instances stand on either axis.
    const CSortValues* sorter = getSortCellType(firstType, secondType);
    // Tried as (first, second), then swapped; with no sorter either way the values keep their
    // order.
    if (!sorter)
        sorter = getSortCellType(secondType, firstType);
    if (sorter)
        cell.sortValues(*sorter);
}

// The base view gives no instance path: the vector is left as passed, so builders get no path
// indexes.
void CNOLGView::getPathForCell(const CNOLGViewCell*, const CNOLGViewCell*, std::vector<CNOLObjectUID>&) const {}

const CNOLGridCellForObject& CNOLGView::getCellConstructor() const {
    // Holds nothing between calls, so every view can share it.
    static const CNOLHierViewCellFor builder;
    return builder;
}

void CNOLGView::setEditableLook(CNOLGViewCell& cell, int kind) const {
    SNOLGGraphCell graph;
    // The settings' cell font replaces the cell's font before its colour is set. Init runs once
    // all attributes are in place.
    cell.getGraphAttr(graph);
    graph.m_cellKind = kind;
    graph.m_backColor = getColorsProvider().getEditCellColor();
    getCellSettings().getFont(graph.m_font);
    graph.m_font.m_color = getColorsProvider().getEditCellTextColor();
    cell.setGraphAttr(graph);
    cell.Init();
}

void CNOLGView::getAttrForObject(const CNOLDsgnObj* object, const CNOLDsgnCollObj* collection, CNOLGViewCell& cell,
                                 const std::vector<CNOLObjectUID>& path) const {
    // Only attribute collections give a value; for any other the cell is left as passed.
    if (collection->getItemType() != CNOLDsgnAttr::isType)
        return;
    CNOLAttrMap found;
    Quarry::ListT<Quarry::Index> indexes;
    // Only a given path is converted and handed to the reader; an empty path gives an empty index
    // list.
    if (!path.empty())
        getDataProvider()->convertUIDsToIndexes(path, indexes);
    CNOLGetAttrs reader;
    reader.setup(const_cast<CNOLData*>(getDataProvider()), collection->getName(), &found, &indexes,
                 CNOLAttrsAccess::TARGET_BLOCK, true);
    object->acceptVoyager(&reader);

    SNOLGGraphCell graph;
    cell.getGraphAttr(graph);
    graph.m_cellKind = SNOLGGraphCell::CELL_ATTRIBUTE;
    graph.m_backColor = getColorsProvider().getPropCellColor();
    graph.m_font.m_color = getColorsProvider().getPropCellTextColor();
    cell.setGraphAttr(graph);
    cell.clearValues();
    // One name was asked for: the map holds its value, under the readable name, or nothing.
    cell.addValue(found.empty() ? std::string() : found.begin()->second);
    cell.setCurrValue(0);
    cell.Init();
    // Attribute cells end read-only, whatever the heads allow.
    cell.setReadOnly(true);
}

void CNOLGView::getNetForObject(const CNOLDsgnObj* object, const CNOLDsgnCollObj* collection, CNOLGViewCell& cell,
                                std::vector<CNOLObjectUID>& path) const {
    if (collection->getItemType() != CNOLDsgnNet::isType)
        return;
    // Only nets of the collection that belong to the object's first block count; with no block,
    // none do.
    const CNOLDsgnBlock* block = firstBlockOf(object);
    CNOLDsgnObjIters nets;
    collection->getConnect(nets, CNOLDsgnNet::isType);
    for (; nets.current != nets.last; ++nets.current) {
        const CNOLDsgnObj* net = *nets.current;
        if (!block || net->getParent() != block)
            continue;
        // Only the first such net is tried: a valid cell from the builder is kept, anything else
        // ends the walk.
        getCellConstructor().build(net, object, *this, cell, path);
        if (cell.isValid())
            return;
        break;
    }
    // No matching net, or an invalid build, leaves an empty but editable connection cell.
    cell.clearValues();
    setEditableLook(cell, SNOLGGraphCell::CELL_CONNECTION);
}

void CNOLGView::getPinsForNet(const CNOLDsgnObj* instance, const CNOLDsgnNet* net,
                              const std::vector<CNOLObjectUID>& path, CNOLGViewCell& cell) const {
    cell.clearValues();
    // A local net of another parent gives an empty cell without the editable look.
    if (!net->isGlobal() && net->getParent() != instance->getParent())
        return;
    const CNOLGViewSettings& settings = getCellSettings();
    const CNOLData* data = getDataProvider();
    std::string shown;
    CNOLDsgnObjIters pins;
    // Value 0 lists, space-separated, the instance's pins connected to this net, formatted by the
    // cell settings. It is empty when the net does not touch the instance.
    if (net->isConnect(instance->getUID())) {
        instance->getConnect(pins, CNOLDsgnPin::isType);
        for (; pins.current != pins.last; ++pins.current) {
            const auto* pin = static_cast<const CNOLDsgnSlot*>(*pins.current);
            if (!pin->isConnect(net->getUID()))
                continue;
            if (!shown.empty())
                shown += " ";
            shown += formatSlotText(data, pin, path, settings.isCellsShowDirection(), settings.isCellsShowPinNumber());
        }
    }
    cell.addValue(shown);
    cell.setCurrValue(0);
    CNOLDsgnObjIters choices;
    instance->getConnect(choices, CNOLDsgnPin::isType);
    // Values from 1 on are the choices: each pin whose current width equals its full width,
    // formatted by the drop-down settings.
    for (; choices.current != choices.last; ++choices.current) {
        const auto* pin = static_cast<const CNOLDsgnSlot*>(*choices.current);
        if (pin->getCurrentWidth() == pin->getWidth())
            cell.addValue(formatSlotText(data, pin, path, settings.isPinsDropDownListShowDirection(),
                                         settings.isPinsDropDownListShowPinNumber()));
    }
    setEditableLook(cell, SNOLGGraphCell::CELL_CONNECTION);
}

void CNOLGView::getPinsForBus(const CNOLDsgnObj* instance, const CNOLDsgnBus* bus,
                              const std::vector<CNOLObjectUID>& path, CNOLGViewCell& cell) const {
    cell.clearValues();
    // A bus counts only within the instance's own parent; unlike a net, it has no global case.
    if (bus->getParent() != instance->getParent())
        return;
    const CNOLGViewSettings& settings = getCellSettings();
    const CNOLData* data = getDataProvider();
    std::string shown;
    if (bus->isConnect(instance->getUID())) {
        CNOLDsgnObjIters pins;
        instance->getConnect(pins, CNOLDsgnPin::isType);
        for (; pins.current != pins.last; ++pins.current) {
            const auto* pin = static_cast<const CNOLDsgnSlot*>(*pins.current);
            if (!pin->isConnect(bus->getUID()))
                continue;
            if (!shown.empty())
                shown += " ";
            shown += formatSlotText(data, pin, path, settings.isCellsShowDirection(), settings.isCellsShowPinNumber());
        }
    } else if (isConnectedThroughBus(instance, bus)) {
        shown = throughBus;
    }
    cell.addValue(shown);
    cell.setCurrValue(0);
    const int width = bus->getWidth();
    CNOLDsgnObjIters choices;
    instance->getConnect(choices, CNOLDsgnPin::isType);
    for (; choices.current != choices.last; ++choices.current) {
        const auto* pin = static_cast<const CNOLDsgnSlot*>(*choices.current);
        // Example: for an 8-wide bus, a pin 8 wide and used at 8 is offered; one 8 wide used at 4,
        // or one 4 wide, is not.
        if (pin->getCurrentWidth() == width && pin->getWidth() == width)
            cell.addValue(formatSlotText(data, pin, path, settings.isPinsDropDownListShowDirection(),
                                         settings.isPinsDropDownListShowPinNumber()));
    }
    setEditableLook(cell, SNOLGGraphCell::CELL_CONNECTION);
}

void CNOLGView::getPortDirectionForNet(const CNOLDsgnFub* fub, const CNOLDsgnObj* signal, CNOLGViewCell& cell) const {
    cell.clearValues();
    // A signal outside the fub's parent gives an empty cell without the editable look.
    if (signal->getParent() != fub->getParent())
        return;
    std::string shown;
    if (signal->isConnect(fub->getUID())) {
        // The direction shown is that of the fub's pin named like the signal, and only when that
        // pin is connected to the signal.
        const CNOLDsgnPin* pin = findPinByName(getDataProvider(), fub, signal->getName());
        if (pin && pin->isConnect(signal->getUID()))
            shown = directionOf(pin);
    } else if (CNOLDsgnBus::isType(signal) && isConnectedThroughBus(fub, signal)) {
        shown = throughBus;
    }
    cell.addValue(shown);
    cell.setCurrValue(0);
    // The choices are the pin directions without power and ground.
    addDirections(cell, false);
    setEditableLook(cell, SNOLGGraphCell::CELL_CONNECTION);
}

void CNOLGView::getPortsForBlock(const CNOLDsgnBlock* block, const CNOLDsgnPort* port, CNOLGViewCell& cell) const {
    cell.clearValues();
    // Value 0 is the port's own direction, followed by every pin direction including supplies. A
    // port of another block gets no values but still the editable look.
    if (port->getParent() == block) {
        cell.addValue(directionOf(port));
        addDirections(cell, true);
        cell.setCurrValue(0);
    }
    setEditableLook(cell, SNOLGGraphCell::CELL_CONNECTION);
    // The top block's ports skip the instance check below.
    if (block->getUID() == getTopBlockUID())
        return;
    // The ports of a block placed through a symbol are fixed by the symbol.
    CNOLDsgnObjIters instances;
    block->getInstanceObj(instances);
    // Only the first instance is looked at; when it is not a fub, the cell is read-only.
    if (instances.current != instances.last && !CNOLDsgnFub::isType(*instances.current))
        cell.setReadOnly(true);
}

void CNOLGView::getPortForNet(const CNOLDsgnBlock* block, const CNOLDsgnObj* signal, CNOLGViewCell& cell) const {
    cell.clearValues();
    // A global net reaches every block; any other signal must belong to this block.
    if (!isGlobalNet(signal) && signal->getParent() != block)
        return;
    const bool showDirection = getCellSettings().isCellsShowDirection();
    const CNOLDsgnBus* bus = CNOLDsgnBus::isType.cast(signal);
    std::string shown;
    bool marked = false;
    CNOLDsgnObjIters ports;
    block->getConnect(ports, CNOLDsgnPort::isType);
    for (; ports.current != ports.last; ++ports.current) {
        const auto* port = static_cast<const CNOLDsgnSlot*>(*ports.current);
        // Directly connected ports are listed, space-separated, with their direction when the
        // settings ask for it.
        if (signal->isConnect(port->getUID())) {
            if (!shown.empty())
                shown += " ";
            shown += port->getName();
            if (showDirection)
                shown += " : " + directionOf(port);
        } else if (bus && !marked && isConnectedThroughBus(port, bus)) {
            shown += throughBus;
            marked = true;
        }
    }
    cell.addValue(shown);
    cell.setCurrValue(0);
    // The second pass resets the iterators to first. The choices are full-width ports, and for a
    // bus only those of its width, each written as name, "#", direction, "#".
    for (ports.current = ports.first; ports.current != ports.last; ++ports.current) {
        const auto* port = static_cast<const CNOLDsgnSlot*>(*ports.current);
        if (port->getCurrentWidth() != port->getWidth() || (bus && port->getWidth() != bus->getWidth()))
            continue;
        cell.addValue(port->getName() + "#" + directionOf(port) + "#");
    }
    setEditableLook(cell, SNOLGGraphCell::CELL_CONNECTION);
}

void CNOLGView::getSlotStatusForSignal(const CNOLDsgnSrcObj* slotObject, const CNOLDsgnObj* signal,
                                       CNOLGViewCell& cell) const {
    cell.clearValues();
    // A signal that is neither net nor bus gives no values and no editable look.
    const int width = widthOfSignal(signal);
    if (width < 0)
        return;
    // The slot and the signal must share their first block, unless the signal is a global net.
    if (!isGlobalNet(signal) && firstBlockOf(slotObject) != firstBlockOf(signal))
        return;
    const CNOLDsgnSlot* slot = asSlot(slotObject);
    const int slotWidth = slot ? slot->getCurrentWidth() : 0;
    // Connected: value 0 is "+" and a blank is the other choice. Unconnected with a matching
    // width: the blank comes first and "+" is offered. Otherwise the cell has no values, yet still
    // gets the pin-connection look.
    if (signal->isConnect(slotObject->getUID())) {
        cell.addValue("+");
        cell.addValue(" ");
    } else if (slotWidth == width) {
        cell.addValue(" ");
        cell.addValue("+");
    }
    cell.setCurrValue(0);
    setEditableLook(cell, SNOLGGraphCell::CELL_PIN_CONNECTION);
}

} // namespace NOL::NOLVIEWS
