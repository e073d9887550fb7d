#pragma once

// The identifiers of the host application's automation: interface and class ids, member ids, and the members that
// stand for the vtable slots the engine's side of the conversation is described by. Every id of the host lives
// here, so that the host's objects and their callers agree on one table.

#include "platform/automation/AutomationObject.h"

#include <span>

namespace Kestrel {

using Automation::DispId;
using Automation::Guid;

// Interface and class ids. The first six are the host's published ones; the string list's class id is ours.
namespace Ids {
inline const Guid kHostInterface = Automation::guidOf("{92CB6D59-858E-482F-B7B8-BA2C26C186A0}");
inline const Guid kApplication = Automation::guidOf("{D709A806-AB7B-4367-A8D8-82F9FEDE019C}");
inline const Guid kProject = Automation::guidOf("{8EA46587-E195-4513-BBB2-1673926F1517}");
inline const Guid kApplicationEvents = Automation::guidOf("{5C37B7BF-488C-4D33-8A41-BE7AA085B62A}");
inline const Guid kNavigatorEvents = Automation::guidOf("{8FC2B660-9785-4CCA-BD30-88C768909630}");
inline const Guid kStringList = Automation::guidOf("{6DFE5BA5-A836-44B9-AF34-28BD01A653CF}");
inline const Guid kStringListClass = Automation::guidOf("{3B8E5D21-7C4A-4F96-A1E0-5D2C9B7F4E18}");
inline constexpr const char* kStringListProgId = "Kestrel.StringList";
// The host's current object, on which a schematic push is completed.
inline const Guid kCurrentObject = Automation::guidOf("{CD9962EA-5CFC-4C2A-B65D-316C60AE6A80}");
// The part library: its class, its interface, its pin collections and their pin items. The ProgID is ours.
inline const Guid kPartLibraryClass = Automation::guidOf("{8AC7725F-1840-4207-A4B4-788FD86FFE82}");
inline const Guid kPartLibrary = Automation::guidOf("{788281E8-5DC4-4CE3-B7B5-450231C05B86}");
inline const Guid kPinCollection = Automation::guidOf("{EBBFC7E4-6D62-4AEB-BA89-D7A4AF160497}");
inline const Guid kPinItem = Automation::guidOf("{A6CB7E9E-A0E6-4A0A-B791-B491BEBE8507}");
inline constexpr const char* kPartLibraryProgId = "Kestrel.PartLibrary";
} // namespace Ids

// Member ids. Events keep the ids their sinks are written against; the rest are the host's own choice.
namespace DispIds {
// The host object.
constexpr DispId kHostApplication = 1;
// The application.
constexpr DispId kAddins = 1;
constexpr DispId kOutput = 2;
constexpr DispId kGetSettings = 3;
constexpr DispId kSetSettings = 4;
constexpr DispId kEventSource = 5;
constexpr DispId kActiveProject = 6;
constexpr DispId kConvertSymbol = 7;
constexpr DispId kCheckSymbol = 8;
constexpr DispId kCurrentObject = 9;
constexpr DispId kDocuments = 10;
// The current object.
constexpr DispId kCompletePush = 1;
// The documents object: Open keeps the id its callers use. A document.
constexpr DispId kOpen = 4;
constexpr DispId kDocumentName = 1;
// The part library, and a pin item (its collection is read with kItem and kCount).
constexpr DispId kFindPart = 1;
constexpr DispId kGetSymbolPins = 2;
constexpr DispId kPinName = 1;
constexpr DispId kPinNumber = 2;
// The add-in collection and an add-in.
constexpr DispId kItem = Automation::kDispIdValue;
constexpr DispId kCount = 1;
constexpr DispId kAddinName = 1;
constexpr DispId kAddinVisible = 2;
constexpr DispId kAddinObject = 3;
// The catalogue add-in's object: loads the selection into the catalogue.
constexpr DispId kLoadIntoCatalog = 2;
// The string list (kItem and kCount as above).
constexpr DispId kAdd = 2;
// The project object's five strings.
constexpr DispId kProjectName = 1;
constexpr DispId kBackplaneProjectFile = 2;
constexpr DispId kDatabaseName = 3;
constexpr DispId kProjectFilePath = 4;
constexpr DispId kSnapshotName = 5;
// Application events.
constexpr DispId kShutdown = 2;
constexpr DispId kActivateView = 3;
constexpr DispId kDeactivateView = 4;
constexpr DispId kProjectChanged = 40;
constexpr DispId kBeforeProjectChanged = 41;
// Navigator events.
constexpr DispId kOnConvertToZELBlock = 1;
constexpr DispId kOnUpdateConvertToZELBlock = 2;
} // namespace DispIds

// A member that a caller knows by its place in the interface's vtable (counted from 0, IUnknown and IDispatch
// included) and that our objects offer by id instead.
struct SSlotMember {
    const Guid* iid;
    int slot;
    const char* name;
    DispId id;
};

// Every slot a caller reaches, in one table.
std::span<const SSlotMember> slotMembers();
// The member standing for the slot of the interface; null when the table has none.
const SSlotMember* memberAtSlot(const Guid& iid, int slot);

} // namespace Kestrel
