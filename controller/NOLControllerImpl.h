#pragma once

// The controller's implementation: the frame (construction, reporting, input checks, transactions and locks) and
// the operation runner, with every primitive of the editing operations. The definitions are spread by theme:
// NOLControllerFrame.cpp (frame and runner), NOLControllerSignals.cpp (connections, pins, buses, ports, creation,
// text commands, differential pairs), NOLControllerGroups.cpp (groups), NOLControllerRemove.cpp (removal and
// deletion), NOLControllerStructure.cpp (editor switch, blocks, renaming, copy and paste, properties) and
// NOLControllerHierarchy.cpp (exposing pins, re-levelling, placing, moving, reuse and symbol replacement).

#include "controller/NOLController.h"
#include "controller/NOLCtrlConfig.h"
#include "history/NOLDataFunc.h"
#include "history/NOLDataFuncCreators.h"
#include "history/NOLDataFuncInterceptors.h"
#include "history/NOLFunctionDispatcher.h"
#include "history/NOLHistory.h"
#include "interpreter/NOLInterpreter.h"
#include "model/NOLFindConnected.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace NOL::NOLDATALAYER {
class CNOLDsgnBus;
class CNOLDsgnNet;
class CNOLDsgnPin;
class CNOLEraseFunc;
} // namespace NOL::NOLDATALAYER

namespace NOL::NOLCTRL {

namespace DL = NOLDATALAYER;
class CNOLInterpreterCtrlContext;

// The controller's own texts beside the data layer's message set.
inline constexpr char MSG_NOT_AVAILABLE[] = "Operation is not available. ";
inline constexpr char MSG_UNEXPECTED_FAILURE[] = "Operation aborted. Unexpected failure. ";
// The one line that closes a command whose reports of one code were cut short; the number withheld follows.
inline constexpr char MSG_MORE_REPORTS_NOT_SHOWN[] = "More messages of this code were not shown: ";

using DL::connectedOf;

// Whether the object is null or marked deleted (the model holds a deleted object until its refresh settles it).
inline bool isDeleted(const DL::CNOLDsgnObj* object) {
    return !object || object->getStateEdit() == DL::CNOLDsgnObj::EDIT_DELETED;
}

// One open group of a history, closed on every way out.
class CHistoryGroup {
public:
    explicit CHistoryGroup(NOLHISTORY::CNOLHistory* history) : m_history(history) { m_history->beginGroup(); }
    ~CHistoryGroup() { m_history->endGroup(); }
    CHistoryGroup(const CHistoryGroup&) = delete;
    CHistoryGroup& operator=(const CHistoryGroup&) = delete;

private:
    NOLHISTORY::CNOLHistory* m_history;
};

// Listens to the controller's functions; it writes nothing.
class CNOLLogFunctions final : public NOLHISTORY::CNOLFunctionCollector {
public:
    explicit CNOLLogFunctions(NOLOUTPUT::CNOLOutput* output) : m_output(output) {}
    void onAfterExecute(NOLHISTORY::CNOLFunction* function) override;
    void onBeforeExecute(NOLHISTORY::CNOLFunction* function) override;

private:
    NOLOUTPUT::CNOLOutput* m_output;
};

class CNOLController::Impl {
public:
    Impl(CNOLController* facade, DL::CNOLData* data, NOLSettings::CNOLSettingsProvider* settings,
         NOLOUTPUT::CNOLOutput* output, NOLHISTORY::CNOLHistory* history);
    ~Impl();
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    // ---- The public boundary --------------------------------------------------------------------------------

    // Runs one public operation: holds the data-busy lock, restores the location path's object list and empties the
    // suppressed ids afterwards, and turns any exception into a report and false. Never throws.
    bool publicCall(const std::function<bool()>& body) noexcept;
    // The same for an operation without a result.
    void publicCallVoid(const std::function<void()>& body) noexcept;

    // ---- Input checks ----------------------------------------------------------------------------------------

    // What an operation does with an object: only reads it; changes it (refused on blocks edited elsewhere);
    // changes it whatever its block's editor (the editor switch); changes a property or the forward state (allowed
    // on instances of blocks edited elsewhere).
    enum enumUse { USE_READ, USE_CHANGE, USE_CHANGE_ANY_EDITOR, USE_INSTANCE_PROPERTY };
    // The kinds an operation takes; empty takes every kind.
    using Kinds = std::vector<DL::CNOLObjectType>;

    // The object of the identity, or null after one warning: for the null identity, an identity that names nothing
    // (stale or unknown), a deleted object, a kind the operation does not take, and a change of an object of a block
    // this engine does not edit. Queries pass quiet and get null without a warning.
    DL::CNOLDsgnObj* resolveInput(const CNOLObjectUID& uid, const Kinds& kinds, enumUse use, bool quiet = false);
    // Every identity of the list, the same way; false at the first refused.
    bool resolveInputs(const UIDList& uids, const Kinds& kinds, enumUse use,
                       std::vector<DL::CNOLDsgnObj*>* out = nullptr, bool quiet = false);
    // The block an object lies on (itself for a block), null for objects outside blocks.
    static const DL::CNOLDsgnObj* blockOf(const DL::CNOLDsgnObj* object);
    // The instance kinds: components, symbols, functional blocks, FPGAs.
    static bool isInstance(const DL::CNOLDsgnObj* object);

    // ---- Frame -----------------------------------------------------------------------------------------------

    void setLocationPath(const SrcUIDPath& path);
    const SrcUIDPath& getLocationPath() const { return m_location; }
    // Whether the two-phase runner's dry run is running: it writes nothing and its history is only undone, in
    // memory.
    bool inDryRun() const { return m_heldReports != nullptr; }
    // Appends the object's database index to the location path's object list, for the next reports.
    void addLocationObject(const DL::CNOLDsgnObj* object);
    void RefreshData();
    CNOLCtrlConfig& getConfig() { return m_config; }
    const CNOLCtrlConfig& getConfig() const { return m_config; }
    void onApplySettings() { m_config.refresh(); }

    DL::CNOLData* getData() const { return m_data; }
    NOLOUTPUT::CNOLOutput* getOutput() const { return m_output; }
    NOLHISTORY::CNOLHistory* getHistory() const { return m_history; }
    NOLHISTORY::CNOLFunctionDispatcher* getDispatcher() { return &m_dispatcher; }
    NOLINTERPRETER::CNOLInterpreter* getInterpreter() const { return m_interpreter.get(); }
    std::set<CNOLObjectUID>& getHandledPins() { return m_handledPins; }
    std::set<int>& getSuppressedIds() { return m_suppressedIds; }
    int getTransactionNesting() const { return m_transactions; }
    // The two-phase operations running on the calling thread, in any controller.
    static int getOperationNesting();

    // ---- Reporting -------------------------------------------------------------------------------------------

    // Writes one error to the output channel (unless its code is suppressed); its hierarchy path becomes the
    // location path's. During a dry run the text is kept back (see CFunc::run). A command (the outermost public
    // operation) writes at most kReportsPerCode reports of one code and severity; at its end one line of each such
    // code says how many more there were. A text that repeats an entry would otherwise post a note per repeat and per
    // instance, and the output channel, which hands on a few messages per tick, would fall hours behind.
    void reportError(DL::CNOLDataLayerError& error);
    static constexpr std::size_t kReportsPerCode = 200;
    // How many errors were reported so far (suppressed codes and held reports included): a step that failed with an
    // error between two readings failed on the database, not on a rule.
    std::size_t getErrorsReported() const { return m_errorsReported; }
    // An error of the controller with an empty detail and the location path.
    void reportCode(std::int32_t code, const char* message, std::int32_t severity);
    // A fresh name of the kind (CNOLData::generateNewName); a refused one is reported, and the answer is false.
    bool newName(std::string& out, const DL::CNOLObjectType& type);
    // Why the records of a two-phase operation could not be locked: 351 (a message) for records held elsewhere or
    // gone, otherwise the database's failure as an error.
    void reportLockRefusal(const Quarry::Result& refusal);
    // A primitive not built yet refuses with the data layer's error.
    [[noreturn]] void notAvailable(const char* primitive) const;

    // ---- Direct pattern --------------------------------------------------------------------------------------

    // Runs body as one direct operation: one history group; the outermost operation in the controller's
    // transaction. A CNOLDataLayerError is reported; on failure (false or an error) the group is undone, unless the
    // error keeps its changes and undoAlways is false. Other exceptions pass on after the group is undone.
    bool runDirect(const std::function<bool()>& body, bool undoAlways = false);

    // ---- Transactions and locks ------------------------------------------------------------------------------

    bool beginTransaction() { return beginNested(); }
    bool commitTransaction() { return commitNested(); }
    bool rollbackTransaction() { return rollbackNested(); }
    bool isTransactionActive() const;
    bool beginNested();
    bool commitNested();
    bool rollbackNested();
    // Undo (forward false) or redo as one unit with its transaction.
    bool walkHistory(bool forward);
    bool lockObject(const CNOLObjectUID& uid);
    bool unlockObject(const CNOLObjectUID& uid);
    bool blocksBackup(const UIDSet& blocks);
    bool cleanBackups(const UIDSet& blocks);
    bool checkDefsUpToDate(const UIDSet& definitions, const CNOLObjectUID& topBlock);

    // ---- The operation runner --------------------------------------------------------------------------------

    // A two-phase operation: a dry run in memory collects the records it touches, they are locked all at once, the
    // dry run is undone, and the operation runs for real in the controller's transaction. Built on the stack by
    // the public operation, which calls run.
    class CFunc {
    public:
        explicit CFunc(Impl* impl);
        virtual ~CFunc();
        CFunc(const CFunc&) = delete;
        CFunc& operator=(const CFunc&) = delete;

        bool run();
        // The operation's body, written in the direct pattern.
        virtual bool execute() = 0;

    protected:
        Impl* m_impl;

    private:
        class DryRun;
        bool runNested();
        bool runForReal();

        bool m_result = true;
        NOLHISTORY::CNOLHistory m_history;
        NOLHISTORY::CNOLHistoryRecorder m_recorder;
        DL::CNOLSrcObjEraseInterceptor m_eraseInterceptor;
    };
    class CSetEditor;
    class CCreateNets;
    class CCreateBus;
    class CCreateGroup;
    class CDoDeleteObjects;
    class CDoPasteObjects;
    class CExposeComponentPins;
    class CExposeExComponentsPins;
    class CDoReLeveling;
    class CPutComponent;

    // ---- Connecting and disconnecting signals (signals) ------------------------------------------------------

    bool connectSignalToSlot(const CNOLObjectUID& signal, const CNOLObjectUID& slotOwner, const std::string& name);
    bool disconnectSignalFromSlot(const CNOLObjectUID& signal, const CNOLObjectUID& slotOwner, const std::string& name);
    bool connectNetToPinByName(const CNOLObjectUID& net, const CNOLObjectUID& instance, const std::string& pin);
    bool connectNetsToPinByName(const CNOLObjectUID& globalSignal, const CNOLObjectUID& instance,
                                const std::string& pin);
    bool findOrCreateGlobalNetInBlock(const CNOLObjectUID& globalSignal, const CNOLObjectUID& block, CNOLObjectUID& net,
                                      bool create);
    bool makeNetsGlobalByName(const CNOLObjectUID& net);
    bool disconnectNetsFromPinByName(const CNOLObjectUID& globalSignal, const CNOLObjectUID& instance,
                                     const std::string& pin);
    bool disconnectBusFromPinByName(const CNOLObjectUID& bus, const CNOLObjectUID& instance, const std::string& pin,
                                    bool keepPin);

    // ---- Pins made from signals (signals) --------------------------------------------------------------------

    bool createPinFromSignal(const CNOLObjectUID& fub, const CNOLObjectUID& signal,
                             DL::CNOLDsgnSlot::enumSlotType type);
    bool removePinConnectedToSignal(const CNOLObjectUID& signal, const CNOLObjectUID& instance);
    bool canCreatePin(const CNOLObjectUID& uid);
    bool createPinsFromDiffPair(const CNOLObjectUID& owner, const CNOLObjectUID& pair,
                                DL::CNOLDsgnSlot::enumSlotType type);
    bool createPinFromBus(const CNOLObjectUID& owner, const CNOLObjectUID& bus, DL::CNOLDsgnSlot::enumSlotType type);
    bool removePinsConnectedToDiffPair(const CNOLObjectUID& instance, const CNOLObjectUID& pair);
    bool removeFubPinByName(const CNOLObjectUID& pin, const std::string& name);
    // 521 naming the functional block when its definition is drawn on a schematic; true when refused.
    bool refuseDrawnInterface(const DL::CNOLDsgnObj* fub, const DL::CNOLDsgnObj* definition);
    // One report whose path names the object.
    void reportNaming(const DL::CNOLDsgnObj* named, std::int32_t code, const std::string& message,
                      const std::string& detail, std::int32_t severity);
    // A new pin of the definition, written to its record.
    bool addDefinitionPin(const CNOLObjectUID& definition, const std::string& name,
                          DL::CNOLDsgnSlot::enumSlotType type);
    // The definition's pin takes the direction, and the pin of that name on each of its instances.
    bool retypeFubPins(const DL::CNOLDsgnObj* definition, const DL::CNOLDsgnPin* pin,
                       DL::CNOLDsgnSlot::enumSlotType type);

    // ---- Bus membership and signal renaming (signals) --------------------------------------------------------

    bool addNetToBus(const CNOLObjectUID& block, const std::string& busName, const std::vector<std::string>& names);
    bool removeNetFromBus(const CNOLObjectUID& block, const std::string& busName,
                          const std::vector<std::string>& names);
    bool ripNet(const CNOLObjectUID& bus, const std::string& netName);
    bool canRipNet(const CNOLObjectUID& uid);
    bool renameSignal(const CNOLObjectUID& signal, const std::string& name, const CNOLObjectUID& pinToLeave, bool flag);
    bool renamePortChecked(const CNOLObjectUID& port, const std::string& name);

    // ---- Port direction, pin numbers and instance disconnection (signals) ------------------------------------

    bool changePortDirection(const CNOLObjectUID& port, DL::CNOLDsgnSlot::enumSlotType type);
    bool changePortDirectionTo(const CNOLObjectUID& port, DL::CNOLDsgnSlot::enumSlotType type, bool propagate);
    bool setPinsNumberFromSlot(const CNOLObjectUID& instance, int slot,
                               const std::map<std::string, std::string>& numbers);
    bool disconnectNetsFromInstance(const CNOLObjectUID& instance);

    // ---- Net removal and attribute copy (signals) ------------------------------------------------------------

    bool deleteNet(const CNOLObjectUID& net);
    bool copyBlockAttributes(const CNOLObjectUID& target, const CNOLObjectUID& source, bool writeThrough);

    // ---- Creating nets, buses and ports (signals) ------------------------------------------------------------

    bool createNet(const CNOLObjectUID& parent, const std::string& name, CNOLObjectUID& out);
    bool createNets(const CNOLObjectUID& parent, const std::vector<std::string>& names, UIDList& out);
    bool createNetsBody(const CNOLObjectUID& parent, const std::vector<std::string>& names, UIDList& out);
    // Net creation as other operations call it: reuses a net of the name; a new net joins the buses whose member
    // lists name it unless skipBuses. Takes the name as given.
    bool createNetIn(const CNOLObjectUID& parent, const std::string& name, CNOLObjectUID& out, bool skipBuses);
    // The bus's member names from the project's bus contents (memory only); false when the contents do not know it.
    bool syncBusMembersFromContents(DL::CNOLDsgnBus* bus);
    // Whether the text reads as one plain net name (not empty, no list, range or assignment).
    bool isPlainName(const std::string& name);
    // Whether the interpreter reads the text as no name at all (blanks, separators alone).
    bool readsAsNoName(const std::string& name);
    // An interpreter for the controller's own reading of names: it calls nothing back, so it may parse while the
    // controller's interpreter is in the middle of a text command.
    NOLINTERPRETER::CNOLInterpreter& getNameReader();
    // Parses the text with the name reader and the context.
    bool readName(const std::string& text, NOLINTERPRETER::CNOLInterpreterContext& context);
    // Reports 505 for the first name that is not one plain name; true when every name is.
    bool refuseUnreadableNames(const std::vector<std::string>& names);
    // True for a block this engine edits; otherwise one warning.
    bool refuseUneditable(const DL::CNOLDsgnObj* block);
    void clearLocationObjects();
    // A text command: the context's calls in one history group; 505 when the text fails and no item reported.
    bool runTextCommand(const std::string& text, CNOLInterpreterCtrlContext& context, const char* label);
    bool createBus(const CNOLObjectUID& parent, const std::string& name, const std::vector<std::string>& members,
                   CNOLObjectUID& out);
    bool createBusBody(const CNOLObjectUID& parent, const std::string& name, const std::vector<std::string>& members,
                       CNOLObjectUID& out);
    bool createPort(const CNOLObjectUID& block, DL::CNOLDsgnSlot::enumSlotType type, const std::string& name,
                    CNOLObjectUID& out);
    bool createPorts(const CNOLObjectUID& block, const CNOLController::PortList& ports, UIDList& out);
    bool canCreateNet(const CNOLObjectUID& uid, const std::string& name);
    bool canCreatePort(const CNOLObjectUID& uid);
    // Port creation in full: propagate gives the block's functional-block instances a pin for it, connect joins it
    // to a signal of its name, symbolPort is the port symbol already placed (null: place the configured one).
    bool createPortIn(const CNOLObjectUID& block, DL::CNOLDsgnSlot::enumSlotType type, const std::string& name,
                      CNOLObjectUID& out, bool propagate, bool connect, const CNOLObjectUID& symbolPort);
    bool propagatePortToFubs(const std::vector<DL::CNOLDsgnObj*>& users, DL::CNOLDsgnSlot::enumSlotType type,
                             const std::string& name);
    bool connectNewPort(const DL::CNOLDsgnBlock* block, const DL::CNOLDsgnPort* port, const std::string& name,
                        const CNOLObjectUID& symbolPort);
    // Whether the bus contents know the name or it is written as a bus.
    bool namesBus(const std::string& name);
    // Parses the text with a context that creates signals as it reads, in an interpreter of its own.
    bool readCreating(const std::string& text, NOLINTERPRETER::CNOLInterpreterContext& context);
    // Creates (or reuses) the bus the name stands for in the block; out is the first bus made.
    bool createBusesOf(const CNOLObjectUID& block, const std::string& name, CNOLObjectUID& out);

    // ---- Text commands (signals) -----------------------------------------------------------------------------

    bool executeAddNetCommand(const std::string& text, const CNOLObjectUID& block);
    bool executeAddBusCommand(const std::string& text, const CNOLObjectUID& block);
    bool executeAddPortCommand(const std::string& text, const CNOLObjectUID& block);

    // ---- Differential pairs (signals) ------------------------------------------------------------------------

    bool createDiffPairFromSignals(const CNOLObjectUID& first, const CNOLObjectUID& second, const std::string& name,
                                   CNOLObjectUID& out);
    bool createDiffPairFromNet(const CNOLObjectUID& net, CNOLObjectUID& out);
    bool createDiffPairFromBus(const CNOLObjectUID& bus, CNOLObjectUID& out);
    bool createNetFromDiffPair(const CNOLObjectUID& pair, CNOLObjectUID& out);
    bool createBusFromDiffPair(const CNOLObjectUID& pair, CNOLObjectUID& out);
    bool createFromDiffPair(const CNOLObjectUID& pair, CNOLObjectUID& out);
    bool canCreateDiffPairFromNet(const CNOLObjectUID& uid);
    bool canCreateDiffPairFromBus(const CNOLObjectUID& uid);
    bool canCreateNetFromDiffPair(const CNOLObjectUID& uid);
    bool canCreateBusFromDiffPair(const CNOLObjectUID& uid);
    bool canCreateFromDiffPair(const CNOLObjectUID& uid);
    // The pair of two nets, or of two buses member by member, named name; a pair of that name that joins exactly
    // these two is taken as it is. out: the pair (of buses, only one taken as it was).
    class CCreateDiffPairFromSignals;
    bool makeDiffPairOfNets(const CNOLObjectUID& net1, const CNOLObjectUID& net2, const std::string& name,
                            CNOLObjectUID& out);
    bool makeDiffPairOfBuses(const CNOLObjectUID& bus1, const CNOLObjectUID& bus2, const std::string& name,
                             CNOLObjectUID& out);
    // The visitor over the first signal: nets or buses alike.
    bool pairSignals(const CNOLObjectUID& first, const CNOLObjectUID& second, const std::string& name,
                     CNOLObjectUID& out);
    // Pairs the block's signals named like the pair's two under the pair's name; true when the block lacks them.
    bool pairLikeIn(const DL::CNOLDsgnObj* pair, const DL::CNOLDsgnObj* block);
    bool moveGroupMembershipToDiffPair(const CNOLObjectUID& signal1, const CNOLObjectUID& signal2,
                                       const CNOLObjectUID& pair);
    // Whether the net may be paired: in no pair, pins on functional blocks only, and in no bus unless busAllowed.
    bool canPairNet(const DL::CNOLDsgnObj* net, bool busAllowed);
    bool canPairBus(const DL::CNOLDsgnObj* bus);
    // The bodies, with the blocks walked so far: a hierarchy that holds itself ends the walk.
    bool pairNet(const CNOLObjectUID& net, CNOLObjectUID& out, std::set<CNOLObjectUID>& inside);
    bool pairBus(const CNOLObjectUID& bus, std::set<CNOLObjectUID>& inside);
    // A net joining one bus of a paired pair of buses brings its partner into the other; nothing for other buses.
    bool addPartnerToPairedBus(const DL::CNOLDsgnObj* block, const DL::CNOLDsgnObj* bus, const DL::CNOLDsgnObj* net);
    // The name with the postfix where the interpreter puts it; empty when the name does not read.
    std::string withPostfix(const std::string& name, const std::string& postfix);

private:
    void refusePair(const std::string& name, std::int32_t severity);
    const DL::CNOLDsgnObj* checkPairable(const DL::CNOLDsgnObj* first, const DL::CNOLDsgnObj* second,
                                         const DL::CNOLObjectType& kind, const std::string& name);
    CNOLObjectUID createPairObject(const DL::CNOLDsgnObj* block, const std::string& name, const CNOLObjectUID& first,
                                   const CNOLObjectUID& second);
    // Takes the pair's two signals of the kind out of it: the first is removed, the second joins the pair's group.
    // Gives the second; null on failure.
    CNOLObjectUID unpair(const DL::CNOLDsgnObj* pair, const DL::CNOLObjectType& kind);
    // The name without the negative suffix, else without the positive one; empty when it does not read. otherSuffix
    // (when given) is the suffix of the partner: the positive one after the negative was taken off, else the negative.
    std::string baseName(const std::string& name, const std::string** otherSuffix);

public:
    // ---- Connection and lookup primitives (signals) ----------------------------------------------------------

    // The object of that kind and name connected to the owner, or null.
    static DL::CNOLDsgnObj* findConnectedByName(DL::CNOLData* data, const DL::CNOLDsgnObj* owner,
                                                const std::string& name, const DL::CNOLObjectType& kind);
    bool connectSignalToPortByName(const CNOLObjectUID& block, const CNOLObjectUID& signal, const std::string& port,
                                   bool rename);
    bool disconnectSignalFromPortByName(const CNOLObjectUID& signal, const std::string& port);
    // The symbol that draws the port, or null for a port no symbol draws. Throws CNOLDataLayerError 209 when the
    // database does not give the association of a port whose block holds a port symbol of its name.
    CNOLObjectUID portSymbolOf(const DL::CNOLDsgnObj* port);
    bool connectBusToPinByName(const CNOLObjectUID& bus, const CNOLObjectUID& instance, const std::string& pin);
    static bool isNetNameFree(DL::CNOLData* data, const DL::CNOLDsgnObj* block, const std::string& name,
                              const CNOLObjectUID& object);
    bool removeAllAttributes(const CNOLObjectUID& object);
    // A new erase function for what the create function made; owned by the caller.
    std::unique_ptr<DL::CNOLEraseFunc> makeEraseFunc(const DL::CNOLDataFunc& create) const;

    // ---- Editor switch, component import and forward state (structure) ---------------------------------------

    bool setEditor(const CNOLObjectUID& block, DL::CNOLDsgnObj::enumEditorType type);
    bool setEditorBody(const CNOLObjectUID& block, DL::CNOLDsgnObj::enumEditorType type);
    bool expandArraySymbol(const CNOLObjectUID& symbol);
    bool importComponent(const std::string& library, const std::string& name, const std::string& unused,
                         CNOLObjectUID& definition);
    bool setInstanceForwardPCBState(const UIDList& instances, int state);

    // ---- Blocks and functional blocks (structure) ------------------------------------------------------------

    bool createBlock(const CNOLObjectUID& instance, CNOLObjectUID& out, DL::CNOLDsgnObj::enumEditorType type);
    bool createFub(const std::string& name, const CNOLObjectUID& parent, bool withBlock, CNOLObjectUID& out);
    bool addMissingPorts(const CNOLObjectUID& uid);
    bool canCreateBlock(const CNOLObjectUID& uid);
    // The body of createBlock, also run inside createFub.
    bool createBlockIn(const CNOLObjectUID& instance, CNOLObjectUID& out, DL::CNOLDsgnObj::enumEditorType type);
    // One port of the block for each pin of the definition, and the definition's pairs on the block's signals.
    bool addPortsForDefinition(const CNOLObjectUID& definition, const CNOLObjectUID& block);

    // ---- Groups (structure) ----------------------------------------------------------------------------------

    bool createGroup(const CNOLObjectUID& parent, const UIDList& members, const std::string& name, CNOLObjectUID& out);
    bool createGroupBody(const CNOLObjectUID& parent, const UIDList& members, const std::string& name,
                         CNOLObjectUID& out);
    bool addToGroup(const CNOLObjectUID& group, const UIDList& members);
    bool removeFromGroup(const UIDList& members, bool moveUp = true, bool keepEmptyGroups = false);
    bool removeGroup(const CNOLObjectUID& group, bool keepEmptiedParents);
    bool canCreateGroup(const CNOLObjectUID& parent, const UIDList& members);
    bool canAddToGroup(const CNOLObjectUID& group, const UIDList& members);
    bool canUnGroup(const UIDList& members);

    // ---- Removing objects (structure) ------------------------------------------------------------------------

    class CObjectRemove;
    bool removeObject(const CNOLObjectUID& uid);
    bool canRemoveObject(const CNOLObjectUID& uid, bool report);
    bool removePort(const CNOLObjectUID& port, bool carryToFubInstances, bool removeOrphanSignals);
    // The port itself with its connections, whatever its block's users may take.
    bool removePortItself(const CNOLObjectUID& port, bool removeOrphanSignals);
    // A net or bus in a differential pair may not be removed (517, 518 when report); nor a net of another editor.
    bool canRemoveSignal(const DL::CNOLDsgnObj* signal, bool report);
    bool removeGlobalNets(const CNOLObjectUID& collection);
    bool removeNetsFromBus(const CNOLObjectUID& block, DL::CNOLDsgnBus* bus, const std::vector<std::string>& nets);
    static bool collectPinsByName(DL::CNOLData* data, const DL::CNOLDsgnObj* owner, const std::string& name,
                                  std::set<DL::CNOLDsgnObj*>& out);

    // ---- Renaming objects (structure) ------------------------------------------------------------------------

    class CObjectRename;
    bool renameObject(const CNOLObjectUID& uid, const std::string& name, bool checkFubNames = true);
    bool canRenameObject(const CNOLObjectUID& uid);
    bool renameBlock(const CNOLObjectUID& block, const std::string& name);
    bool renameFub(const CNOLObjectUID& fub, const std::string& name, bool checkNames);
    bool renameDiffPair(const CNOLObjectUID& pair, const std::string& name);
    bool renameBus(const CNOLObjectUID& bus, const std::string& name, const CNOLObjectUID& pinToLeave);
    bool renamePin(const CNOLObjectUID& pin, const std::string& name, bool fromSignal, bool fromPort);
    bool syncGlobalNetName(const CNOLObjectUID& uid, const std::string& name);

    // ---- Deleting objects, copy and paste (structure) --------------------------------------------------------

    class CCanBeCopied;
    bool deleteObjects(const UIDList& objects);
    bool deleteObjectsBody(const UIDList& objects);
    bool copyObjects(const UIDList& objects);
    bool cutObjects(const UIDList& objects);
    bool pasteObjects(const CNOLObjectUID& target, bool expose, bool exposeFlag, UIDList& out);
    bool pasteObjectsBody(const CNOLObjectUID& target, bool expose, bool exposeFlag, UIDList& out);
    bool canBeCopied(const CNOLObjectUID& uid);
    bool pasteInstance(const CNOLObjectUID& target, const CNOLObjectUID& definition, std::size_t record,
                       CNOLObjectUID& out, bool expose, bool exposeFlag);
    bool pasteDefinitionPins(const CNOLObjectUID& fubDefinition, std::size_t record);
    bool propagateNewDefinitionPin(const CNOLObjectUID& definition, const std::string& name);
    bool propagateNewDefinitionPins(const CNOLObjectUID& definition, const std::vector<std::string>& names);
    bool applyBlockAttributes(const CNOLObjectUID& object, const std::map<std::string, std::string>& attributes,
                              bool writeThrough);

    // ---- Properties on blocks and hierarchy paths (structure) ------------------------------------------------

    bool setObjectAttributeOnBlock(const CNOLObjectUID& uid, const std::string& name, const std::string& value,
                                   bool force);
    bool setObjectAttributeOnPath(const CNOLObjectUID& uid, const std::string& name, const std::string& value,
                                  bool force);
    bool setObjectAttribute(const CNOLObjectUID& uid, const std::string& name, const std::string& value, bool onPath,
                            bool force);
    bool resolveSpecialAttributeValue(const CNOLObjectUID& object, const std::string& name, std::string& value,
                                      bool onPath);
    bool removeAttributeOnBlock(const CNOLObjectUID& uid, const std::string& name);
    bool removeAttributeOnPath(const CNOLObjectUID& uid, const std::string& name);
    bool copyAttrsDefBlk2InstPaths(const CNOLObjectUID& uid, const std::string& name);
    // The copy's body: inside holds the blocks being walked, so that a hierarchy holding itself ends.
    bool copyPathAttributes(const CNOLObjectUID& instance, const std::string& topName,
                            const Quarry::ListT<Quarry::Index>& path, const CNOLObjectUID& origin,
                            std::set<CNOLObjectUID>& inside);
    // True for a property name; otherwise one error.
    bool refuseEmptyPropertyName(const std::string& name);

    // ---- Removal primitives (structure) ----------------------------------------------------------------------

    bool removeInstance(const CNOLObjectUID& instance, bool keepBlock, bool keepDefinition);
    bool removePin(const CNOLObjectUID& pin, const CNOLObjectUID& owner);
    bool removePinFromInstances(const CNOLObjectUID& definition, const std::string& pin);
    bool disconnectNetFromPin(const CNOLObjectUID& net, const CNOLObjectUID& owner, const std::string& pin,
                              bool keepEmptyFubPins);
    // ownCopy: the block is this operation's own copy, not yet bound or recorded, taken out whoever edits it.
    bool deleteBlock(const CNOLObjectUID& block, bool ownCopy = false);
    bool deleteBus(const CNOLObjectUID& bus);
    bool deleteDiffPair(const CNOLObjectUID& pair);

    // ---- Lookup and check primitives (structure) -------------------------------------------------------------

    bool isOnPortCapableBlock(const CNOLObjectUID& object) const;
    bool isPinFreeOfBus(const CNOLObjectUID& bus, const CNOLObjectUID& owner, const std::string& pin) const;
    bool ensureBusNets(DL::CNOLDsgnBus* bus);
    bool setAttributeIfObject(const CNOLObjectUID& object, const std::string& name, const std::string& value,
                              bool force);

    // ---- Exposing pins and re-levelling (hierarchy) ----------------------------------------------------------

    bool exposeComponentPins(const CNOLObjectUID& component, bool usePinNames);
    bool exposeComponentPinsBody(const CNOLObjectUID& component, bool usePinNames);
    bool exposeExComponentsPins(const std::map<CNOLObjectUID, SNOLExExPrimaryPin>& primary,
                                const std::map<CNOLObjectUID, UIDList>& frozen,
                                const std::map<CNOLObjectUID, std::vector<SNOLExExDynamicPin>>& dynamic,
                                const std::string& busCommand);
    bool exposeExComponentsPinsBody(const std::map<CNOLObjectUID, SNOLExExPrimaryPin>& primary,
                                    const std::map<CNOLObjectUID, UIDList>& frozen,
                                    const std::map<CNOLObjectUID, std::vector<SNOLExExDynamicPin>>& dynamic,
                                    const std::string& busCommand);
    bool doReLeveling(const UIDList& objects, const CNOLObjectUID& block, const std::string& name, CNOLObjectUID& out);
    // The signal an entry of the chooser's operation connects its pin to: the pin's net renamed, the pin's signal
    // of the wanted name, or the block's net of that name, found or made. Throws the entry's failure.
    const DL::CNOLDsgnObj* settleExposedSignal(const DL::CNOLDsgnObj* pin, const DL::CNOLDsgnObj* component,
                                               const SNOLExExPrimaryPin& entry);
    bool placeGlobalNetSymbol(const DL::CNOLDsgnObj* component, const DL::CNOLDsgnObj* net,
                              const SNOLExExPrimaryPin& entry);
    // The warning for an existing signal an operation takes instead of making one.
    void reportExisting(const DL::CNOLDsgnObj* signal);
    void announceExposed(const DL::CNOLDsgnObj* component, const DL::CNOLDsgnObj* pin, const DL::CNOLDsgnObj* signal);
    bool doReLevelingBody(const UIDList& objects, const CNOLObjectUID& block, const std::string& name,
                          CNOLObjectUID& out);

    // ---- Connecting signals to functional blocks (hierarchy) -------------------------------------------------

    bool connectSignalToFub(const CNOLObjectUID& fub, const CNOLObjectUID& net, DL::CNOLDsgnSlot::enumSlotType& type);

    // ---- Placing and moving instances (hierarchy) ------------------------------------------------------------

    class ReconstructConnectivity;
    bool putComponentOnBlock(const std::string& name, const CNOLObjectUID& block, const CNOLObjectUID& definition,
                             CNOLObjectUID& out, bool expose, bool usePinNames);
    bool putComponentOnBlockBody(const std::string& name, const CNOLObjectUID& block, const CNOLObjectUID& definition,
                                 CNOLObjectUID& out, bool expose, bool usePinNames);
    // The placing itself; makePort also creates the block port a port symbol stands for.
    bool putComponentOnBlock(const std::string& name, const CNOLObjectUID& block, const CNOLObjectUID& definition,
                             CNOLObjectUID& out, bool expose, bool usePinNames, bool makePort);
    bool createInstancePin(const CNOLObjectUID& definitionPin, const CNOLObjectUID& instance);
    bool moveInstancesAcrossHierarchy(const UIDList& objects, const CNOLObjectUID& target, bool keepConnectivity,
                                      const CNOLObjectUID& group);
    // One object of a move: a group with its members, or an instance placed again in the target. False or a
    // thrown error fails the whole move.
    bool moveOne(const CNOLObjectUID& uid, const CNOLObjectUID& target, bool keepConnectivity,
                 const CNOLObjectUID& container);

    // ---- Reusing blocks and replacing symbols (hierarchy) ----------------------------------------------------

    bool reuseBlock(const std::string& location, const std::string& snapshot, Quarry::Index& out,
                    const CNOLObjectUID& definition);
    // Records a block just copied in outside the dispatcher as made by the open operation: its removal is walked in
    // memory and taken back, and the history keeps that removal the other way round. False (the removal refused, and
    // said so) leaves the history as it was.
    bool recordCopyAsMade(const CNOLObjectUID& block);
    bool replaceSymbols(const UIDSet& instances, const CNOLObjectUID& definition, const std::string& name, bool first,
                        bool second, bool third, UIDList& out);

private:
    class CDryRunReports;
    friend class CFunc;
    friend class CDryRunReports;

    // Writes a report, or counts it when its command already wrote kReportsPerCode reports of its code and severity.
    void post(const std::string& text, std::int32_t severity, const SrcUIDPath& path, std::int32_t code);
    // Formats the text at its severity and puts it on the output channel.
    void write(const std::string& text, std::int32_t severity, const SrcUIDPath& path);
    // At a command's end: one line per code and severity whose reports were cut short, with the number withheld.
    void reportWithheld();
    // Undoes what the innermost open group of the recording history holds, writing through exactly when the
    // database still has a transaction open (else it already rolled the writes back).
    void undoOwnGroup();
    // A failed outermost run: rolls the controller's transaction back and undoes the group.
    void revertRun(bool ownTransaction);
    // Calls the provider for the record of each block this engine edits as a table; false when an identity or a
    // call is refused (a refused call is reported as a warning when reportRefusal).
    bool forEachTableBlock(const UIDSet& blocks, bool (DL::CNOLData::*call)(const Quarry::Index&), bool reportRefusal);
    // Retries a rollback the database refused earlier; true when nothing is left open.
    bool settlePendingRollback();

    // In the order they are built.
    CNOLController* m_facade;
    NOLOUTPUT::CNOLOutput* m_output;
    SrcUIDPath m_location;
    CNOLLogFunctions m_logFunctions;
    NOLHISTORY::CNOLFunctionDispatcher m_dispatcher;
    NOLHISTORY::CNOLHistory* m_history;
    CNOLCreateUndoFunc m_undoCreator;
    CNOLCreateRedoFunc m_redoCreator;
    NOLHISTORY::CNOLHistoryRecorder m_recorder;
    DL::CNOLLockInterceptor m_lockInterceptor;
    CNOLCtrlConfig m_config;
    std::set<CNOLObjectUID> m_handledPins;
    std::set<int> m_suppressedIds;
    std::size_t m_errorsReported = 0;
    // Public operations running (under the data-busy lock); the outermost one is the command.
    int m_publicDepth = 0;
    // The running command's reports by code and severity: how many were written and how many withheld.
    struct SReportCount {
        std::size_t written = 0;
        std::size_t withheld = 0;
    };
    std::map<std::pair<std::int32_t, std::int32_t>, SReportCount> m_reportCounts;
    int m_transactions = 0;
    DL::CNOLData* m_data;
    std::unique_ptr<NOLINTERPRETER::CNOLInterpreter> m_interpreter;
    std::unique_ptr<NOLINTERPRETER::CNOLInterpreter> m_nameReader;
    // The member names of each bus-contents text read so far, and for each bus the contents load and name it was
    // last brought up to date with: a rename brings every bus of its block up to date, and reading the table again
    // for each of thousands of buses would dominate it.
    std::map<std::string, std::vector<std::string>> m_contentsMembers;
    // For each member name, the lists of m_contentsMembers that hold it.
    std::unordered_map<std::string, std::vector<const std::vector<std::string>*>> m_listsByMember;
    struct SSyncedBus {
        std::uint32_t key = 0;        // the bus's identity key
        std::uint64_t generation = 0; // the table's generation + 1; 0: never read
        std::string name;
        const std::vector<std::string>* members = nullptr; // in m_contentsMembers; null: the table lacks the bus
        std::uint64_t netsVersion = 0; // the bus's member-list version found equal to members; 0: none
    };
    std::unordered_map<std::uint32_t, SSyncedBus> m_syncedBuses;
    // syncBusMembersFromContents, giving what is known of the bus afterwards; valid until the next call. A walk over
    // a block's buses passes each bus's position in the block: the entry found at that position last time is tried
    // before the map, which a walk over thousands of buses for each rename would otherwise ask for each.
    static constexpr std::size_t kNoPosition = static_cast<std::size_t>(-1);
    const SSyncedBus& syncBus(DL::CNOLDsgnBus* bus, std::size_t position = kNoPosition);
    std::vector<SSyncedBus*> m_syncedAt; // in m_syncedBuses, by position in the last walk
    // The blocks being deleted: a hierarchy that holds itself ends its recursion here.
    std::set<CNOLObjectUID> m_blocksGoing;

    // The history the controller's functions are recorded in now: its own, or a dry run's private one.
    NOLHISTORY::CNOLHistory* m_recording;
    // Whether this controller's outermost transaction level began one in the database (another controller over the
    // same provider may have one open: that one is neither committed nor rolled back here).
    bool m_ownsTransaction = false;
    // The database refused this controller's rollback and still has the transaction open: the data provider owes
    // the rollback (CNOLData::takeBackOpenWork), and this controller's count waits for it.
    bool m_rollbackPending = false;
    // Direct operations running, outermost first.
    int m_directDepth = 0;
    // While a dry run runs, its reports are kept here instead of being written.
    struct SHeldReport {
        std::string text;
        std::int32_t severity;
        SrcUIDPath path;
        std::int32_t code;
    };
    std::vector<SHeldReport>* m_heldReports = nullptr;
};

// The two-phase operations.
class CNOLController::Impl::CSetEditor final : public CFunc {
public:
    CSetEditor(Impl* impl, const CNOLObjectUID& block, DL::CNOLDsgnObj::enumEditorType type)
        : CFunc(impl), m_block(block), m_type(type) {}
    bool execute() override { return m_impl->setEditorBody(m_block, m_type); }

private:
    CNOLObjectUID m_block;
    DL::CNOLDsgnObj::enumEditorType m_type;
};

class CNOLController::Impl::CCreateNets final : public CFunc {
public:
    CCreateNets(Impl* impl, const CNOLObjectUID& parent, const std::vector<std::string>& names, UIDList& out)
        : CFunc(impl), m_parent(parent), m_names(names), m_out(out) {}
    // Each phase starts from an empty out list, so the real run's identities are what the caller gets.
    bool execute() override {
        m_out.clear();
        return m_impl->createNetsBody(m_parent, m_names, m_out);
    }

private:
    const CNOLObjectUID& m_parent;
    const std::vector<std::string>& m_names;
    UIDList& m_out;
};

class CNOLController::Impl::CCreateBus final : public CFunc {
public:
    CCreateBus(Impl* impl, const CNOLObjectUID& parent, const std::string& name,
               const std::vector<std::string>& members, CNOLObjectUID& out)
        : CFunc(impl), m_parent(parent), m_name(name), m_members(members), m_out(out) {}
    bool execute() override { return m_impl->createBusBody(m_parent, m_name, m_members, m_out); }

private:
    const CNOLObjectUID& m_parent;
    const std::string& m_name;
    const std::vector<std::string>& m_members;
    CNOLObjectUID& m_out;
};

class CNOLController::Impl::CCreateGroup final : public CFunc {
public:
    CCreateGroup(Impl* impl, const CNOLObjectUID& parent, const UIDList& members, const std::string& name,
                 CNOLObjectUID& out)
        : CFunc(impl), m_parent(parent), m_members(members), m_name(name), m_out(out) {}
    bool execute() override { return m_impl->createGroupBody(m_parent, m_members, m_name, m_out); }

private:
    const CNOLObjectUID& m_parent;
    const UIDList& m_members;
    const std::string& m_name;
    CNOLObjectUID& m_out;
};

class CNOLController::Impl::CDoDeleteObjects final : public CFunc {
public:
    CDoDeleteObjects(Impl* impl, const UIDList& objects) : CFunc(impl), m_objects(objects) {}
    bool execute() override { return m_impl->deleteObjectsBody(m_objects); }

private:
    const UIDList& m_objects;
};

class CNOLController::Impl::CDoPasteObjects final : public CFunc {
public:
    CDoPasteObjects(Impl* impl, const CNOLObjectUID& target, bool expose, bool exposeFlag, UIDList& out)
        : CFunc(impl), m_target(target), m_expose(expose), m_exposeFlag(exposeFlag), m_out(out) {}
    bool execute() override {
        m_out.clear();
        return m_impl->pasteObjectsBody(m_target, m_expose, m_exposeFlag, m_out);
    }

private:
    const CNOLObjectUID& m_target;
    bool m_expose;
    bool m_exposeFlag;
    UIDList& m_out;
};

class CNOLController::Impl::CExposeComponentPins final : public CFunc {
public:
    CExposeComponentPins(Impl* impl, const CNOLObjectUID& component, bool usePinNames)
        : CFunc(impl), m_component(component), m_usePinNames(usePinNames) {}
    bool execute() override { return m_impl->exposeComponentPinsBody(m_component, m_usePinNames); }

private:
    const CNOLObjectUID& m_component;
    bool m_usePinNames;
};

class CNOLController::Impl::CExposeExComponentsPins final : public CFunc {
public:
    CExposeExComponentsPins(Impl* impl, const std::map<CNOLObjectUID, SNOLExExPrimaryPin>& primary,
                            const std::map<CNOLObjectUID, UIDList>& frozen,
                            const std::map<CNOLObjectUID, std::vector<SNOLExExDynamicPin>>& dynamic,
                            const std::string& busCommand)
        : CFunc(impl), m_primary(primary), m_frozen(frozen), m_dynamic(dynamic), m_busCommand(busCommand) {}
    bool execute() override { return m_impl->exposeExComponentsPinsBody(m_primary, m_frozen, m_dynamic, m_busCommand); }

private:
    const std::map<CNOLObjectUID, SNOLExExPrimaryPin>& m_primary;
    const std::map<CNOLObjectUID, UIDList>& m_frozen;
    const std::map<CNOLObjectUID, std::vector<SNOLExExDynamicPin>>& m_dynamic;
    const std::string& m_busCommand;
};

class CNOLController::Impl::CDoReLeveling final : public CFunc {
public:
    CDoReLeveling(Impl* impl, const UIDList& objects, const CNOLObjectUID& block, const std::string& name,
                  CNOLObjectUID& out)
        : CFunc(impl), m_objects(objects), m_block(block), m_name(name), m_out(out) {}
    bool execute() override { return m_impl->doReLevelingBody(m_objects, m_block, m_name, m_out); }

private:
    const UIDList& m_objects;
    const CNOLObjectUID& m_block;
    const std::string& m_name;
    CNOLObjectUID& m_out;
};

class CNOLController::Impl::CPutComponent final : public CFunc {
public:
    CPutComponent(Impl* impl, const std::string& name, const CNOLObjectUID& block, const CNOLObjectUID& definition,
                  CNOLObjectUID& out, bool expose, bool usePinNames)
        : CFunc(impl), m_name(name), m_block(block), m_definition(definition), m_out(out), m_expose(expose),
          m_usePinNames(usePinNames) {}
    bool execute() override {
        return m_impl->putComponentOnBlockBody(m_name, m_block, m_definition, m_out, m_expose, m_usePinNames);
    }

private:
    const std::string& m_name;
    const CNOLObjectUID& m_block;
    const CNOLObjectUID& m_definition;
    CNOLObjectUID& m_out;
    bool m_expose;
    bool m_usePinNames;
};

} // namespace NOL::NOLCTRL
