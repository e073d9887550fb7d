#pragma once

// The vocabulary the views and tables share about design objects: which icon kind a head shows, the long and short
// names of pin and port directions (both ways), and the editor kind of an item from its object's editor.

#include "model/NOLDsgnObjVoyager.h"
#include "model/NOLDsgnSlot.h"
#include "views/NOLViewItem.h"

#include <map>
#include <string>

namespace NOL::NOLDATALAYER {
class CNOLDataView;
}

namespace NOL::NOLVIEWS {

// The icon kind of a design object; the grid maps it to a picture and the views to colours. The user resets the
// kind to ICON_NONE, lets the object accept the visitor and reads the kind; kinds the visitor does not handle
// (the design, definitions, attributes) stay ICON_NONE.
class ObjType2IconType : public NOLDATALAYER::CNOLDsgnObjVoyagerConst {
public:
    enum enumIconType {
        ICON_NONE = 0,
        ICON_BLOCK = 2,
        ICON_INSTANCE = 4,          // functional block or component whose definition has no block
        ICON_INSTANCE_OF_BLOCK = 5, // ... whose first block is edited here or read-only
        ICON_INSTANCE_OF_DRAWN = 6, // ... whose first block is a drawn one
        ICON_SYMBOL = 8,
        ICON_FPGA = 10,
        ICON_PORT = 11,
        ICON_NET = 12,
        ICON_GLOBAL_NET = 13, // a global net, and the global nets collection
        ICON_BUS = 14,
        ICON_DIFF_PAIR = 15,
        ICON_GROUP = 16,
        ICON_ATTRIBUTES = 17,
        ICON_PIN = 19,
        ICON_POWER_SYMBOL = 20,
        ICON_GROUND_SYMBOL = 21,
        ICON_COUNT = 22,
    };

    // The view gives the data store that says which symbols are power and ground symbols; it may be null, and
    // then every symbol is a plain one.
    explicit ObjType2IconType(const NOLDATALAYER::CNOLDataView* view);

    // The kind of the object (null: ICON_NONE), reset and visited in one step.
    int iconOf(const NOLDATALAYER::CNOLDsgnObj* object);

    using CNOLDsgnObjVoyagerConst::acceptObject;
    void acceptObject(const NOLDATALAYER::CNOLDsgnDiffPair*) override;
    void acceptObject(const NOLDATALAYER::CNOLDsgnPort*) override;
    void acceptObject(const NOLDATALAYER::CNOLDsgnPin*) override;
    void acceptObject(const NOLDATALAYER::CNOLDsgnNets*) override;
    void acceptObject(const NOLDATALAYER::CNOLDsgnNet* net) override;
    void acceptObject(const NOLDATALAYER::CNOLDsgnGroup*) override;
    void acceptObject(const NOLDATALAYER::CNOLDsgnFub* fub) override;
    void acceptObject(const NOLDATALAYER::CNOLDsgnSymbol* symbol) override;
    void acceptObject(const NOLDATALAYER::CNOLDsgnFPGA*) override;
    void acceptObject(const NOLDATALAYER::CNOLDsgnComp* comp) override;
    void acceptObject(const NOLDATALAYER::CNOLDsgnBus*) override;
    void acceptObject(const NOLDATALAYER::CNOLDsgnBlock*) override;
    void acceptObject(const NOLDATALAYER::CNOLDsgnAttrs*) override;

    int m_iconType = ICON_COUNT;

private:
    void takeInstance(const NOLDATALAYER::CNOLDsgnSymbol* instance);

    const NOLDATALAYER::CNOLDataView* m_view;
};

// Direction to its long name ("Input"). The spellings are stored and exchanged texts, kept as they are.
class SlotType2Name : public std::map<NOLDATALAYER::CNOLDsgnSlot::enumSlotType, std::string> {
public:
    SlotType2Name();
};

// Direction to its short name ("IN").
class SlotType2ShortName : public std::map<NOLDATALAYER::CNOLDsgnSlot::enumSlotType, std::string> {
public:
    SlotType2ShortName();
};

// Short name to direction, the inverse of SlotType2ShortName.
class SlotTypeShortName2SlotType : public std::map<std::string, NOLDATALAYER::CNOLDsgnSlot::enumSlotType> {
public:
    SlotTypeShortName2SlotType();
};

// Name to direction: every long name, and the short names of the directions 1 to 6 and 9 only.
class SlotTypeName2SlotType : public std::map<std::string, NOLDATALAYER::CNOLDsgnSlot::enumSlotType> {
public:
    SlotTypeName2SlotType();
};

// The editor of a design object to the editor kind of its view item.
class AlterableBy2Editor : public std::map<NOLDATALAYER::CNOLDsgnObj::enumEditorType, CNOLViewItem::enumEditor> {
public:
    AlterableBy2Editor();
};

} // namespace NOL::NOLVIEWS
