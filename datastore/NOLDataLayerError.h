/*
 * Defines the error value that the data layer, the edit history and the controller throw and
 * report, and the fixed texts those errors are built from. A CNOLDataLayerError carries a numeric
 * code, a message, a detail, a source path into the database, a severity and a keep-changes flag.
 * Code, message, detail and the object list of the path can still be filled in after construction;
 * severity and keepChanges are set only by the constructor. Throw sites build the message and
 * detail by joining the MSG_ and LBL_ texts, and the two format functions turn a caught error into
 * one report line. nolMessageSet lists the texts in declaration order, so each text can be reached
 * by its position.
 */
#pragma once

#include "platform/quarry/QuarryValues.h"

#include <cstdint>
#include <string>
#include <utility>

namespace NOL::NOLDATALAYER {

// Where an object lies in the database: the hierarchy path of instance indices from a top block down, then the
// indices of the objects concerned. Either list may be empty.
using SrcUIDPath = std::pair<Quarry::ListT<Quarry::Index>, Quarry::ListT<Quarry::Index>>;

// The one exception of the data layer, the edit history and the controller. Thrown by value, caught by reference.
// Severity 0 is a note, 1 a warning, 2 an error; keepChanges tells a catching controller operation to keep what it
// changed before the throw.
class CNOLDataLayerError {
public:
    CNOLDataLayerError();
    // Sets every field at once, as the block loaders do: failLoad passes a code such as 310, a
    // message text, an object label as detail, an empty path, SEVERITY_ERROR and keepChanges
    // false. The path is taken by value, so a caller can move a path it has built instead of
    // copying both of its lists.
    CNOLDataLayerError(std::int32_t code, const std::string& message, const std::string& detail, SrcUIDPath path,
                       std::int32_t severity, bool keepChanges);

    // Getters for catch sites and the format functions. The string and path getters return
    // references into this object, so they stay valid only while the caught error itself lives.
    std::int32_t getCode() const { return m_code; }
    const std::string& getMessage() const { return m_message; }
    const std::string& getDetail() const { return m_detail; }
    const SrcUIDPath& getPath() const { return m_path; }
    std::int32_t getSeverity() const { return m_severity; }
    bool getKeepChanges() const { return m_keepChanges; }

    // A default-built error is filled in by the database-result check before it is thrown.
    void setCode(std::int32_t code) { m_code = code; }
    // Each setter replaces the whole text and none appends, so a caller composing a message joins
    // the parts before the call.
    void setMessage(const std::string& message) { m_message = message; }
    void setDetail(const std::string& detail) { m_detail = detail; }
    // Appends to the second list of the path, the objects concerned. The hierarchy list in first
    // is left as the constructor set it, so an error built with an empty path ends up naming
    // objects with no hierarchy above them.
    void addObjectIndex(const Quarry::Index& index) { m_path.second.Add(index); }

private:
    // The number shown between parentheses in a report. The loaders use numbers in the 300s for
    // unreadable records (309 label, 310 name, 316 type, 324 snapshot read), and a design that is
    // not open is reported with 1.
    std::int32_t m_code;
    // The main sentence. For composed messages it is the concatenation of MSG_ texts and names
    // made at the throw site.
    std::string m_message;
    // Usually an LBL_ object-kind label such as LBL_BLOCK. formatReport drops the brackets when it
    // is empty, while formatProviderReport keeps them, so code 5 with message "X" and no detail
    // gives "(5) X" and "(5) [] X" respectively.
    std::string m_detail;
    // first holds the hierarchy path of instance indices; second holds the objects concerned,
    // which addObjectIndex extends.
    SrcUIDPath m_path;
    // A plain integer, so any value gets through. The enumSeverity names below are the values the
    // loaders pass.
    std::int32_t m_severity;
    // Read by a catching controller operation. Every error the block loaders build sets it false.
    bool m_keepChanges;
};

// Unscoped with an int32 base, so SEVERITY_ERROR converts to the constructor's std::int32_t
// severity parameter without a cast, as the loaders pass it.
enum enumSeverity : std::int32_t { SEVERITY_MESSAGE = 0, SEVERITY_WARNING = 1, SEVERITY_ERROR = 2 };

// "(" code ") [" detail "] " message, the brackets written also for an empty detail: the data provider's reports.
std::string formatProviderReport(const CNOLDataLayerError& error);
// "(" code ") [" detail "] " message, or "(" code ") " message when the detail is empty: the controller's reports.
std::string formatReport(const CNOLDataLayerError& error);

// The data layer's message set: message texts, then object-kind labels. Throw sites compose by concatenation; the
// trailing blank most texts carry is part of the text.
#define NOL_BLANKS_72 "                                                                        "
// Position 0 of nolMessageSet, whose entries follow this declaration order. A text inserted into
// that table shifts the position of every later text by one.
inline constexpr char MSG_NO_ERROR[] = "No Error.";
// Composed with LBL_DESIGN as detail and code 1, formatReport gives "(1) [Design ] Design isn't
// opened.", where the label's trailing blank shows inside the brackets.
inline constexpr char MSG_DESIGN_NOT_OPENED[] = "Design isn't opened.";
// Texts ending in ". " take further words directly: MSG_CANNOT_CREATE_DUPLICATED_OBJECT followed
// by "U1" gives "Cannot create duplicated object. U1".
inline constexpr char MSG_CANNOT_CREATE_DUPLICATED_OBJECT[] = "Cannot create duplicated object. ";
inline constexpr char MSG_CANNOT_GET_OBJECT_NAME[] = "Cannot get object name. ";
// Starts with a blank and has none at the end, so it goes after a name: LBL_NET + "VCC" +
// MSG_DOESNT_EXIST gives "Net VCC doesn't exist".
inline constexpr char MSG_DOESNT_EXIST[] = " doesn't exist";
inline constexpr char MSG_CANNOT_GET_OBJECT_LABEL[] = "Cannot get object label. ";
inline constexpr char MSG_CANNOT_READ_OBJECTS_ON_BLOCK[] = "Cannot read objects on block. ";
inline constexpr char MSG_OBJECT_ALREADY_LOADED[] = "Object already loaded. ";
inline constexpr char MSG_OBJECT_ALREADY_EXISTS[] = "Object already exists. ";
// This text and the next end in a blank without a period, so the name appended after them ends the
// sentence.
inline constexpr char MSG_OBJECT_IS_ALREADY_CONNECTED[] = "Object is already connected ";
inline constexpr char MSG_OBJECT_IS_ALREADY_DISCONNECTED[] = "Object is already disconnected ";
inline constexpr char MSG_CANNOT_READ_OBJECTS_ON_COMPONENT[] = "Cannot read objects on component. ";
inline constexpr char MSG_CANNOT_READ_BLOCK_FOR_COMPOSITE_COMPONENT[] = "Cannot read block for composite component. ";
inline constexpr char MSG_CANNOT_READ_OBJECTS_ON_NET[] = "Cannot read objects on net. ";
inline constexpr char MSG_CANNOT_GET_OBJECT_TYPE[] = "Cannot get object type. ";
inline constexpr char MSG_CANNOT_SET_OBJECT_TYPE[] = "Cannot set object type. ";
inline constexpr char MSG_CANNOT_READ_OBJECTS_ON_BUS[] = "Cannot read objects on bus. ";
inline constexpr char MSG_CANNOT_CONVERT_TYPE[] = "Cannot convert type. ";
inline constexpr char MSG_CANNOT_GET_OBJECT_WIDTH[] = "Cannot get object width. ";
inline constexpr char MSG_CANNOT_READ_OBJECTS_ON_PIN[] = "Cannot read objects on pin. ";
inline constexpr char MSG_CANNOT_READ_OBJECT_STATUS[] = "Cannot read object status. ";
inline constexpr char MSG_CANNOT_READ_OBJECTS_ON_PORT[] = "Cannot read objects on port. ";
inline constexpr char MSG_CANNOT_CONSTRUCT_OBJECT[] = "Cannot construct object. ";
inline constexpr char MSG_CANNOT_GET_OWNER_FOR_OBJECT[] = "Cannot get owner for object. ";
inline constexpr char MSG_CANNOT_SET_OWNER_FOR_OBJECT[] = "Cannot set owner for object. ";
inline constexpr char MSG_CANNOT_READ_OBJECTS_ON_GROUP[] = "Cannot read objects on group. ";
inline constexpr char MSG_CANNOT_READ_OBJECTS_FROM_SNAPSHOT[] = "Cannot read objects from snapshot. ";
inline constexpr char MSG_CANNOT_READ_OBJECTS_FROM_QUARRY_UID_MANAGER[] =
    "Cannot read objects from Quarry UID Manager. ";
inline constexpr char MSG_CANNOT_IMPORT_TO_SNAPSHOT[] = "Cannot import to snapshot. ";
inline constexpr char MSG_CANNOT_READ_OBJECTS_ON_CONFIG[] = "Cannot read objects on config. ";
inline constexpr char MSG_CANNOT_READ_OBJECTS_ON_PATH[] = "Cannot read objects on path. ";
inline constexpr char MSG_OBJECT_HAS_ANOTHER_PARENT[] = "Object has another parent. ";
inline constexpr char MSG_OBJECT_CANNOT_BE_CREATED[] = "Object cannot be created. ";
inline constexpr char MSG_OBJECT_CANNOT_BE_DELETED[] = "Object cannot be deleted. ";
inline constexpr char MSG_OBJECT_CANNOT_BE_FIND_IN_QUARRY_BY_UID[] = "Object cannot be find in Quarry by UID. ";
inline constexpr char MSG_INVALID_QUARRY_INDEX_FOR_OBJECT[] = "Invalid Quarry index for object. ";
inline constexpr char MSG_CANNOT_SET_BLOCK_FOR_COMPOSITE_COMPONENT[] = "Cannot set block for composite component. ";
inline constexpr char MSG_CANNOT_RENAME_OBJECT[] = "Cannot rename object. ";
// These four have no period and end in a blank, so a label can follow directly: MSG_CANNOT_ADD_TO
// + LBL_BUS gives "Cannot add to Bus ".
inline constexpr char MSG_CANNOT_ADD_TO[] = "Cannot add to ";
inline constexpr char MSG_CANNOT_REMOVE_FROM[] = "Cannot remove from ";
inline constexpr char MSG_CANNOT_CONNECT[] = "Cannot connect ";
inline constexpr char MSG_CANNOT_DISCONNECT[] = "Cannot disconnect ";
// Several texts from here on are whole sentences that end in a period with no blank. A name
// appended to one of them needs its own separator at the throw site.
inline constexpr char MSG_CANNOT_RIP_FROM_BUS[] = "Cannot rip from bus.";
inline constexpr char MSG_ALREADY_RIPPED_FROM_BUS[] = "Already ripped from bus.";
inline constexpr char MSG_CANNOT_UNRIP_FROM_BUS[] = "Cannot unrip from bus.";
inline constexpr char MSG_CANNOT_MOVE_INSTANCES_ACCROSS_HIERARCHY[] = "Cannot move instances accross hierarchy.";
inline constexpr char MSG_CANNOT_RE_LEVEL[] = "Cannot re-level.";
inline constexpr char MSG_CANNOT_EXPOSE_PINS[] = "Cannot expose pins.";
inline constexpr char MSG_CHANGE_DIRECTION[] = "Change direction.";
inline constexpr char MSG_CANNOT_CHANGE_DIRECTION[] = "Cannot change direction.";
inline constexpr char MSG_DIRECTIONS_ARE_DIFFERENT[] = "Directions are different.";
// The two literals on the next line form one string; the split only keeps the line short.
inline constexpr char MSG_DUPLICATE_PORT_DIRECTION_ABORTED[] =
    "Attempt to duplicate existing port with different direction aborted.";
inline constexpr char MSG_PIN_EXPOSED_TO[] = "Pin exposed to ";
inline constexpr char MSG_OBJECT_CREATED[] = "Object created ";
inline constexpr char MSG_CANNOT_OPEN_PROJECT[] = "Cannot open project ";
inline constexpr char MSG_OPEN_PROJECT[] = "Open project ";
inline constexpr char MSG_CLOSE_PROJECT[] = "Close project ";
inline constexpr char MSG_BAD_OBJECT_TYPE[] = "Bad object type ";
inline constexpr char MSG_CANNOT_CONNECT_MORE_OBJECTS_OF_TYPE[] = "Cannot connect more objects of type ";
inline constexpr char MSG_CANNOT_RENAME_SIGNAL[] = "Cannot rename signal ";
inline constexpr char MSG_CANNOT_CONNECT_THEMSELVES[] = "Cannot connect themselves.";
inline constexpr char MSG_BUS_WITH_SPECIFY_NAME_EXISTS_IN_BUS_CONTENTS[] =
    "Bus with specify name exists in bus contents.";
inline constexpr char MSG_CANNOT_RECONSTRUCT_BUSES[] = "Cannot reconstruct buses ";
inline constexpr char MSG_CANNOT_GET_LOCK_STATUS[] = "Cannot get lock status ";
inline constexpr char MSG_CANNOT_GET_LOCKS_STATUS[] = "Cannot get locks status ";
inline constexpr char MSG_CANNOT_GET_INFO_ABOUT_SUBCLIENT[] = "Cannot get info about subclient ";
inline constexpr char MSG_WIDE_PORT_SHOULD_BE_CONNECTED_TO_BUS[] = "Wide port should be connected to BUS ";
inline constexpr char MSG_BAD_VALUE[] = "Bad value ";
inline constexpr char MSG_CANNOT_SET_NETS_IN_DIFFPAIR[] = "Cannot set nets in diffpair ";
inline constexpr char MSG_CANNOT_GET_NETS_IN_DIFFPAIR[] = "Cannot get nets in diffpair ";
inline constexpr char MSG_CANNOT_UNDIFFPAIR_NETS[] = "Cannot undiffpair nets ";
inline constexpr char MSG_NET_ADDED_TO_BUS[] = "Net added to bus.";
inline constexpr char MSG_NET_REMOVED_FROM_BUS[] = "Net removed from bus.";
inline constexpr char MSG_INVALID_NAME_CONVENTION[] = "Invalid name convention.";
inline constexpr char MSG_CANNOT_REMOVE_NET_IN_DIFFPAIR[] = "Cannot remove net in diffpair.";
inline constexpr char MSG_CANNOT_REMOVE_BUS_IN_DIFFPAIR[] = "Cannot remove bus in diffpair.";
inline constexpr char MSG_CANNOT_CONVERT_TO_ZEL[] = "Cannot convert to ZEL.";
inline constexpr char MSG_CANNOT_READ_ATTRIBUTES_ON_OBJECT[] = "Cannot read attributes on object. ";
// The three sentences and the two runs of blanks are adjacent literals joined at compile time into
// one string. The blanks count in its length like any other character.
inline constexpr char MSG_OBJECTS_IN_USE[] =
    "Operation aborted. Objects are in use by other users." NOL_BLANKS_72
    "Please wait until users will free objects and" NOL_BLANKS_72 "then try again.";
inline constexpr char MSG_OPERATION_ABORTED_CANNOT_COMMIT_TRANSACTION[] =
    "Operation aborted. Cannot commit transaction.";
inline constexpr char MSG_ROLLBACK_TRANSACTION_FAILED[] = "Rollback transaction failed.";
inline constexpr char MSG_CANNOT_ROLLBACK_BLOCK[] = "Cannot rollback block.";
inline constexpr char MSG_CANNOT_REUSE_BLOCK[] = "Cannot reuse block.";
inline constexpr char MSG_PORT_TYPE_IS_NOT_DEFINED_IN_SETTINGS[] = "Port type is not defined in settings.";
inline constexpr char MSG_CANNOT_GET_PCB_FORWARD_FLAG[] = "Cannot get PCB forward flag. ";
inline constexpr char MSG_CANNOT_SET_PCB_FORWARD_FLAG[] = "Cannot set PCB forward flag. ";
inline constexpr char MSG_BLOCK_RECURRENCE[] = "Cannot set block for component it would be recurrence.";
inline constexpr char MSG_SYMBOL_INTERFACE_ON_SCHEMATIC[] = "Cannot change interface of symbol placed on schematic.";
inline constexpr char MSG_CANNOT_GET_ARRAYED_SYMBOLS_NAMES_LIST[] = "Cannot get arrayed symbols names list.";
inline constexpr char MSG_REUSE_BLOCK_IS_ALREADY_CONNECTED_TO_SYMBOL[] = "Reuse block is already connected to symbol.";
// Labels start here, at position 90 of nolMessageSet, right after the 90 message texts. Most end
// in a blank so that a name can follow (LBL_PIN + "A1" gives "Pin A1"), and the loaders also pass
// them alone as an error's detail.
inline constexpr char LBL_NETS[] = "Nets ";
inline constexpr char LBL_BUSES[] = "Buses ";
inline constexpr char LBL_BLOCK[] = "Block ";
inline constexpr char LBL_COMPONENTS[] = "Components ";
inline constexpr char LBL_PORTS[] = "Ports ";
inline constexpr char LBL_COMPONENT[] = "Component ";
inline constexpr char LBL_COMPONENT_DEFINITION[] = "Component definition ";
inline constexpr char LBL_PINS[] = "Pins ";
inline constexpr char LBL_ATTRIBUTES[] = "Attributes ";
inline constexpr char LBL_ATTRIBUTE[] = "Attribute ";
inline constexpr char LBL_NET[] = "Net ";
inline constexpr char LBL_GLOBAL_NET[] = "Global Net ";
inline constexpr char LBL_BUS[] = "Bus ";
inline constexpr char LBL_PIN[] = "Pin ";
inline constexpr char LBL_PORT[] = "Port ";
inline constexpr char LBL_DIFFPAIR[] = "Diffpair ";
inline constexpr char LBL_GROUP[] = "Group ";
inline constexpr char LBL_GROUP_ITEMS[] = "Group items ";
inline constexpr char LBL_QUARRY_SNAPSHOT[] = "Quarry Snapshot ";
inline constexpr char LBL_TOP_BLOCK[] = "Top block ";
// Same text as LBL_COMPONENT_DEFINITION: only its place in the table, position 110 against 96,
// tells the two apart.
inline constexpr char LBL_COMPONENT_DEFINITION_SNAPSHOT[] = "Component definition ";
inline constexpr char LBL_QUARRY_DEFAULT_CONFIGUARTION[] = "Quarry default configuartion ";
inline constexpr char LBL_INDEXES_PATH[] = "Indexes path ";
inline constexpr char LBL_DESIGN[] = "Design ";
inline constexpr char LBL_PROJECT[] = "Project ";
// This label and the next end without a blank, unlike the labels around them.
inline constexpr char LBL_SLOT_PIN_OR_PORT[] = "Slot (Pin or Port)";
inline constexpr char LBL_SIGNAL_NET_OR_BUS[] = "Signal (Net or Bus)";
// Last entry of nolMessageSet, at position 117.
inline constexpr char LBL_REUSE_BLOCK[] = "Reuse Block ";

// The whole set in table order, for lookups by number.
inline constexpr const char* nolMessageSet[] = {MSG_NO_ERROR,
                                                MSG_DESIGN_NOT_OPENED,
                                                MSG_CANNOT_CREATE_DUPLICATED_OBJECT,
                                                MSG_CANNOT_GET_OBJECT_NAME,
                                                MSG_DOESNT_EXIST,
                                                MSG_CANNOT_GET_OBJECT_LABEL,
                                                MSG_CANNOT_READ_OBJECTS_ON_BLOCK,
                                                MSG_OBJECT_ALREADY_LOADED,
                                                MSG_OBJECT_ALREADY_EXISTS,
                                                MSG_OBJECT_IS_ALREADY_CONNECTED,
                                                MSG_OBJECT_IS_ALREADY_DISCONNECTED,
                                                MSG_CANNOT_READ_OBJECTS_ON_COMPONENT,
                                                MSG_CANNOT_READ_BLOCK_FOR_COMPOSITE_COMPONENT,
                                                MSG_CANNOT_READ_OBJECTS_ON_NET,
                                                MSG_CANNOT_GET_OBJECT_TYPE,
                                                MSG_CANNOT_SET_OBJECT_TYPE,
                                                MSG_CANNOT_READ_OBJECTS_ON_BUS,
                                                MSG_CANNOT_CONVERT_TYPE,
                                                MSG_CANNOT_GET_OBJECT_WIDTH,
                                                MSG_CANNOT_READ_OBJECTS_ON_PIN,
                                                MSG_CANNOT_READ_OBJECT_STATUS,
                                                MSG_CANNOT_READ_OBJECTS_ON_PORT,
                                                MSG_CANNOT_CONSTRUCT_OBJECT,
                                                MSG_CANNOT_GET_OWNER_FOR_OBJECT,
                                                MSG_CANNOT_SET_OWNER_FOR_OBJECT,
                                                MSG_CANNOT_READ_OBJECTS_ON_GROUP,
                                                MSG_CANNOT_READ_OBJECTS_FROM_SNAPSHOT,
                                                MSG_CANNOT_READ_OBJECTS_FROM_QUARRY_UID_MANAGER,
                                                MSG_CANNOT_IMPORT_TO_SNAPSHOT,
                                                MSG_CANNOT_READ_OBJECTS_ON_CONFIG,
                                                MSG_CANNOT_READ_OBJECTS_ON_PATH,
                                                MSG_OBJECT_HAS_ANOTHER_PARENT,
                                                MSG_OBJECT_CANNOT_BE_CREATED,
                                                MSG_OBJECT_CANNOT_BE_DELETED,
                                                MSG_OBJECT_CANNOT_BE_FIND_IN_QUARRY_BY_UID,
                                                MSG_INVALID_QUARRY_INDEX_FOR_OBJECT,
                                                MSG_CANNOT_SET_BLOCK_FOR_COMPOSITE_COMPONENT,
                                                MSG_CANNOT_RENAME_OBJECT,
                                                MSG_CANNOT_ADD_TO,
                                                MSG_CANNOT_REMOVE_FROM,
                                                MSG_CANNOT_CONNECT,
                                                MSG_CANNOT_DISCONNECT,
                                                MSG_CANNOT_RIP_FROM_BUS,
                                                MSG_ALREADY_RIPPED_FROM_BUS,
                                                MSG_CANNOT_UNRIP_FROM_BUS,
                                                MSG_CANNOT_MOVE_INSTANCES_ACCROSS_HIERARCHY,
                                                MSG_CANNOT_RE_LEVEL,
                                                MSG_CANNOT_EXPOSE_PINS,
                                                MSG_CHANGE_DIRECTION,
                                                MSG_CANNOT_CHANGE_DIRECTION,
                                                MSG_DIRECTIONS_ARE_DIFFERENT,
                                                MSG_DUPLICATE_PORT_DIRECTION_ABORTED,
                                                MSG_PIN_EXPOSED_TO,
                                                MSG_OBJECT_CREATED,
                                                MSG_CANNOT_OPEN_PROJECT,
                                                MSG_OPEN_PROJECT,
                                                MSG_CLOSE_PROJECT,
                                                MSG_BAD_OBJECT_TYPE,
                                                MSG_CANNOT_CONNECT_MORE_OBJECTS_OF_TYPE,
                                                MSG_CANNOT_RENAME_SIGNAL,
                                                MSG_CANNOT_CONNECT_THEMSELVES,
                                                MSG_BUS_WITH_SPECIFY_NAME_EXISTS_IN_BUS_CONTENTS,
                                                MSG_CANNOT_RECONSTRUCT_BUSES,
                                                MSG_CANNOT_GET_LOCK_STATUS,
                                                MSG_CANNOT_GET_LOCKS_STATUS,
                                                MSG_CANNOT_GET_INFO_ABOUT_SUBCLIENT,
                                                MSG_WIDE_PORT_SHOULD_BE_CONNECTED_TO_BUS,
                                                MSG_BAD_VALUE,
                                                MSG_CANNOT_SET_NETS_IN_DIFFPAIR,
                                                MSG_CANNOT_GET_NETS_IN_DIFFPAIR,
                                                MSG_CANNOT_UNDIFFPAIR_NETS,
                                                MSG_NET_ADDED_TO_BUS,
                                                MSG_NET_REMOVED_FROM_BUS,
                                                MSG_INVALID_NAME_CONVENTION,
                                                MSG_CANNOT_REMOVE_NET_IN_DIFFPAIR,
                                                MSG_CANNOT_REMOVE_BUS_IN_DIFFPAIR,
                                                MSG_CANNOT_CONVERT_TO_ZEL,
                                                MSG_CANNOT_READ_ATTRIBUTES_ON_OBJECT,
                                                MSG_OBJECTS_IN_USE,
                                                MSG_OPERATION_ABORTED_CANNOT_COMMIT_TRANSACTION,
                                                MSG_ROLLBACK_TRANSACTION_FAILED,
                                                MSG_CANNOT_ROLLBACK_BLOCK,
                                                MSG_CANNOT_REUSE_BLOCK,
                                                MSG_PORT_TYPE_IS_NOT_DEFINED_IN_SETTINGS,
                                                MSG_CANNOT_GET_PCB_FORWARD_FLAG,
                                                MSG_CANNOT_SET_PCB_FORWARD_FLAG,
                                                MSG_BLOCK_RECURRENCE,
                                                MSG_SYMBOL_INTERFACE_ON_SCHEMATIC,
                                                MSG_CANNOT_GET_ARRAYED_SYMBOLS_NAMES_LIST,
                                                MSG_REUSE_BLOCK_IS_ALREADY_CONNECTED_TO_SYMBOL,
                                                LBL_NETS,
                                                LBL_BUSES,
                                                LBL_BLOCK,
                                                LBL_COMPONENTS,
                                                LBL_PORTS,
                                                LBL_COMPONENT,
                                                LBL_COMPONENT_DEFINITION,
                                                LBL_PINS,
                                                LBL_ATTRIBUTES,
                                                LBL_ATTRIBUTE,
                                                LBL_NET,
                                                LBL_GLOBAL_NET,
                                                LBL_BUS,
                                                LBL_PIN,
                                                LBL_PORT,
                                                LBL_DIFFPAIR,
                                                LBL_GROUP,
                                                LBL_GROUP_ITEMS,
                                                LBL_QUARRY_SNAPSHOT,
                                                LBL_TOP_BLOCK,
                                                LBL_COMPONENT_DEFINITION_SNAPSHOT,
                                                LBL_QUARRY_DEFAULT_CONFIGUARTION,
                                                LBL_INDEXES_PATH,
                                                LBL_DESIGN,
                                                LBL_PROJECT,
                                                LBL_SLOT_PIN_OR_PORT,
                                                LBL_SIGNAL_NET_OR_BUS,
                                                LBL_REUSE_BLOCK};
#undef NOL_BLANKS_72

// Equals the entries of nolMessageSet: 90 message texts, then 28 labels. The two are kept in step
// by hand, so adding a text to the table means raising this count too.
inline constexpr int nolMessageCount = 118;

// Texts of this data layer's own, outside the set above.
// The detail of a refused commit: a record added in the transaction could not be removed when its adding failed.
inline constexpr char MSG_ADDED_RECORD_LEFT_BEHIND[] = "A record the edit added could not be removed.";
// A rollback the database refused: the failed work stays open in the database until one goes through.
inline constexpr char MSG_OPEN_WORK_NOT_TAKEN_BACK[] =
    "The design's open work could not be taken back; edits are refused until it is. Close the project and open it "
    "again.";
// The detail of a refused new name: the database gave no fresh serial.
inline constexpr char MSG_NO_FRESH_NAME[] = "No fresh name for the new object.";

} // namespace NOL::NOLDATALAYER
