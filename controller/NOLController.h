#pragma once

// The connectivity controller: the one object through which every change to an open design is made.

#include "datastore/NOLDataLayerError.h"
#include "model/NOLDsgnObj.h"
#include "model/NOLDsgnSlot.h"
#include "model/NOLObjectUID.h"
#include "platform/quarry/QuarryValues.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace NOL::NOLOUTPUT {
class CNOLOutput;
}
namespace NOL::NOLSettings {
class CNOLSettingsProvider;
}
namespace NOL::NOLHISTORY {
class CNOLHistory;
}
namespace NOL::NOLDATALAYER {
class CNOLData;
}

namespace NOL::NOLCTRL {

using NOLDATALAYER::CNOLObjectUID;
using NOLDATALAYER::SrcUIDPath;

class CNOLCtrlConfig;

// The global-net symbol definition matching a pin that is exposed: both of its names and its identity, which only
// means something when found is set.
struct SGlobalPinSymbol {
    bool found = false;
    std::string library;
    std::string name;
    CNOLObjectUID definition;
};

// One chosen pin of the primary component when pins of several components are exposed at once.
struct SNOLExExPrimaryPin {
    std::string currentNetName; // the pin's net when the choice was made; empty when it had none
    std::string netName;        // the net (or bus) wanted for the pin; never empty
    std::string portName;       // the block port to create for the pin; empty for none
    int order = 0;              // the entry's position in the chooser's table
    SGlobalPinSymbol globalSymbol;
};

// A pin wanted on a functional-block instance for the same signal as a primary pin.
struct SNOLExExDynamicPin {
    CNOLObjectUID instance;
    NOLDATALAYER::CNOLDsgnSlot::enumSlotType direction = NOLDATALAYER::CNOLDsgnSlot::SLOT_INPUT;
};

using UIDList = std::vector<CNOLObjectUID>;
using UIDSet = std::set<CNOLObjectUID>;

// Every editing operation answers true on success. A failure is reported to the output channel (one line, with the
// location path set by setLocationPath) and undone, and the operation answers false; no exception leaves this class.
// Queries (the can... operations) answer from the in-memory model and change nothing.
//
// Each operation holds the data provider's data-busy lock while it runs, so that the notification thread cannot
// apply database events in the middle of it. Edits are written to the design database inside the controller's
// transaction and recorded in the history given at construction, one undo group per operation. User-interface
// thread only.
//
// Several controllers may work over one data provider; each keeps its own history, transaction depth and location
// path.
class CNOLController {
public:
    // Nothing is owned. settings may be null (then both configuration switches read false); output may be null.
    CNOLController(NOLDATALAYER::CNOLData* data, NOLSettings::CNOLSettingsProvider* settings,
                   NOLOUTPUT::CNOLOutput* output, NOLHISTORY::CNOLHistory* history);
    ~CNOLController();
    CNOLController(const CNOLController&) = delete;
    CNOLController& operator=(const CNOLController&) = delete;

    // Construction and upkeep.
    // Where the user works: the messages of the next operations name this path.
    void setLocationPath(const SrcUIDPath& path);
    // Brings the model up to date after edits; callers call it, the operations never do.
    void RefreshData();
    CNOLCtrlConfig& getConfig();
    const CNOLCtrlConfig& getConfig() const;
    // Re-reads the configuration after the user changed the settings.
    void onApplySettings();

    // Transactions: they nest; only the outermost begin opens, and only the outermost end commits or rolls back.
    bool beginTransaction();
    bool commitTransaction();
    bool rollbackTransaction();
    // Whether the database has a transaction open (not this controller's depth).
    bool isTransactionActive() const;
    // Runs the operations the body calls as one: one transaction and one history group. When the body answers false
    // (one of its operations failed) or the commit is refused, everything it did is rolled back and undone in memory,
    // and the answer is false.
    bool runAsOne(const std::function<bool()>& body);
    // Undoes the history's last group, or repeats its next one, with the database transaction around it as one
    // unit: when a step or the commit is refused, the model walks back, the steps stay on their stack, and the
    // answer is false with one message. False without a message when there is nothing to walk.
    bool undo();
    bool redo();

    // Explicit locks of one object's record, held until unlockObject or the project's close.
    bool lockObject(const CNOLObjectUID& uid);
    bool unlockObject(const CNOLObjectUID& uid);

    // Savepoint copies of blocks edited as tables, and their removal; false (with one report for each) when the
    // database refuses one, the other blocks still being served.
    bool blocksBackup(const UIDSet& blocks);
    bool cleanBackups(const UIDSet& blocks);
    // Marks the instances under the top block whose definitions no longer match their symbols; always true.
    bool checkDefsUpToDate(const UIDSet& definitions, const CNOLObjectUID& topBlock);

    // Connecting signals.
    bool connectSignalToSlot(const CNOLObjectUID& signal, const CNOLObjectUID& slotOwner, const std::string& name);
    bool disconnectSignalFromSlot(const CNOLObjectUID& signal, const CNOLObjectUID& slotOwner, const std::string& name);

    // Pins made from signals.
    bool createPinFromSignal(const CNOLObjectUID& fub, const CNOLObjectUID& signal,
                             NOLDATALAYER::CNOLDsgnSlot::enumSlotType type);
    bool removePinConnectedToSignal(const CNOLObjectUID& signal, const CNOLObjectUID& instance);
    bool canCreatePin(const CNOLObjectUID& uid) const;

    // Bus membership.
    bool addNetToBus(const CNOLObjectUID& block, const std::string& busName, const std::vector<std::string>& names);
    bool removeNetFromBus(const CNOLObjectUID& block, const std::string& busName,
                          const std::vector<std::string>& names);
    bool ripNet(const CNOLObjectUID& bus, const std::string& netName);
    bool canRipNet(const CNOLObjectUID& uid) const;

    // Ports and pins.
    bool changePortDirection(const CNOLObjectUID& port, NOLDATALAYER::CNOLDsgnSlot::enumSlotType type);
    bool setPinsNumberFromSlot(const CNOLObjectUID& instance, int slot,
                               const std::map<std::string, std::string>& numbers);
    bool disconnectNetsFromInstance(const CNOLObjectUID& instance);

    // Editor and import.
    bool setEditor(const CNOLObjectUID& block, NOLDATALAYER::CNOLDsgnObj::enumEditorType type);
    bool importComponent(const std::string& library, const std::string& name, const std::string& unused,
                         CNOLObjectUID& definition);
    bool setInstanceForwardPCBState(const UIDList& instances, int state);

    // Creation.
    bool createNet(const CNOLObjectUID& parent, const std::string& name, CNOLObjectUID& out);
    bool createNets(const CNOLObjectUID& parent, const std::vector<std::string>& names, UIDList& out);
    bool createBus(const CNOLObjectUID& parent, const std::string& name, const std::vector<std::string>& members,
                   CNOLObjectUID& out);
    bool createPort(const CNOLObjectUID& block, NOLDATALAYER::CNOLDsgnSlot::enumSlotType type, const std::string& name,
                    CNOLObjectUID& out);
    // A port of each {name, direction} on the block as one operation: all are made, or none.
    using PortList = std::vector<std::pair<std::string, NOLDATALAYER::CNOLDsgnSlot::enumSlotType>>;
    bool createPorts(const CNOLObjectUID& block, const PortList& ports, UIDList& out);
    bool canCreateNet(const CNOLObjectUID& uid, const std::string& name) const;
    bool canCreatePort(const CNOLObjectUID& uid) const;

    // Blocks and functional blocks.
    bool createBlock(const CNOLObjectUID& instance, CNOLObjectUID& out, NOLDATALAYER::CNOLDsgnObj::enumEditorType type);
    bool createFub(const std::string& name, const CNOLObjectUID& parent, bool withBlock, CNOLObjectUID& out);
    bool addMissingPorts(const CNOLObjectUID& uid);
    bool canCreateBlock(const CNOLObjectUID& uid) const;

    // Text commands.
    bool executeAddNetCommand(const std::string& text, const CNOLObjectUID& block);
    bool executeAddBusCommand(const std::string& text, const CNOLObjectUID& block);
    bool executeAddPortCommand(const std::string& text, const CNOLObjectUID& block);

    // Differential pairs.
    bool createDiffPairFromSignals(const CNOLObjectUID& first, const CNOLObjectUID& second, const std::string& name,
                                   CNOLObjectUID& out);
    bool createDiffPairFromNet(const CNOLObjectUID& net, CNOLObjectUID& out);
    bool createDiffPairFromBus(const CNOLObjectUID& bus, CNOLObjectUID& out);
    bool createNetFromDiffPair(const CNOLObjectUID& pair, CNOLObjectUID& out);
    bool createBusFromDiffPair(const CNOLObjectUID& pair, CNOLObjectUID& out);
    bool createFromDiffPair(const CNOLObjectUID& pair, CNOLObjectUID& out);
    bool canCreateDiffPairFromNet(const CNOLObjectUID& uid) const;
    bool canCreateDiffPairFromBus(const CNOLObjectUID& uid) const;
    bool canCreateNetFromDiffPair(const CNOLObjectUID& uid) const;
    bool canCreateBusFromDiffPair(const CNOLObjectUID& uid) const;
    bool canCreateFromDiffPair(const CNOLObjectUID& uid) const;

    // Groups.
    bool createGroup(const CNOLObjectUID& parent, const UIDList& members, const std::string& name, CNOLObjectUID& out);
    bool addToGroup(const CNOLObjectUID& group, const UIDList& members);
    bool removeFromGroup(const UIDList& members);
    bool canCreateGroup(const CNOLObjectUID& parent, const UIDList& members) const;
    bool canAddToGroup(const CNOLObjectUID& group, const UIDList& members) const;
    bool canUnGroup(const UIDList& members) const;

    // Removing and renaming.
    bool removeObject(const CNOLObjectUID& uid);
    bool canRemoveObject(const CNOLObjectUID& uid, bool report) const;
    bool renameObject(const CNOLObjectUID& uid, const std::string& name);
    bool canRenameObject(const CNOLObjectUID& uid) const;

    // Deleting, copying and pasting.
    bool deleteObjects(const UIDList& objects);
    bool copyObjects(const UIDList& objects);
    bool cutObjects(const UIDList& objects);
    bool pasteObjects(const CNOLObjectUID& target, bool expose, bool exposeFlag, UIDList& out);
    bool canBeCopied(const CNOLObjectUID& uid) const;

    // Properties.
    bool setObjectAttributeOnBlock(const CNOLObjectUID& uid, const std::string& name, const std::string& value,
                                   bool force);
    bool setObjectAttributeOnPath(const CNOLObjectUID& uid, const std::string& name, const std::string& value,
                                  bool force);
    bool removeAttributeOnBlock(const CNOLObjectUID& uid, const std::string& name);
    bool removeAttributeOnPath(const CNOLObjectUID& uid, const std::string& name);
    bool copyAttrsDefBlk2InstPaths(const CNOLObjectUID& uid, const std::string& name);

    // Hierarchy.
    bool exposeComponentPins(const CNOLObjectUID& component, bool usePinNames);
    bool exposeExComponentsPins(const std::map<CNOLObjectUID, SNOLExExPrimaryPin>& primary,
                                const std::map<CNOLObjectUID, UIDList>& frozen,
                                const std::map<CNOLObjectUID, std::vector<SNOLExExDynamicPin>>& dynamic,
                                const std::string& busCommand);
    bool doReLeveling(const UIDList& objects, const CNOLObjectUID& block, const std::string& name, CNOLObjectUID& out);
    bool putComponentOnBlock(const std::string& name, const CNOLObjectUID& block, const CNOLObjectUID& definition,
                             CNOLObjectUID& out, bool expose, bool usePinNames);
    bool moveInstancesAcrossHierarchy(const UIDList& objects, const CNOLObjectUID& target, bool keepConnectivity,
                                      const CNOLObjectUID& group);
    bool reuseBlock(const std::string& location, const std::string& snapshot, Quarry::Index& out,
                    const CNOLObjectUID& definition);
    bool replaceSymbols(const UIDSet& instances, const CNOLObjectUID& definition, const std::string& name, bool first,
                        bool second, bool third, UIDList& out);

    class Impl;
    // The implementation, for the controller's own parts and their tests.
    Impl* getImpl() const { return m_impl.get(); }

private:
    std::unique_ptr<Impl> m_impl;
};

} // namespace NOL::NOLCTRL
