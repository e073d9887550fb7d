#pragma once

#include "history/NOLDataFunc.h"
#include "model/NOLAttrsAccess.h"
#include "model/NOLDsgnObj.h"
#include "model/NOLDsgnSlot.h"

#include <string>
#include <vector>

namespace NOL::NOLHISTORY {
class CNOLFunctionCollector;
} // namespace NOL::NOLHISTORY

namespace NOL::NOLDATALAYER {

class CNOLDsgnAttr;
class CNOLDsgnBlock;
class CNOLDsgnBus;
class CNOLDsgnComp;
class CNOLDsgnDiffPair;
class CNOLDsgnFPGA;
class CNOLDsgnFub;
class CNOLDsgnFubDef;
class CNOLDsgnGroup;
class CNOLDsgnNet;
class CNOLDsgnPin;
class CNOLDsgnPort;
class CNOLDsgnSymbol;

// The controller's way to execute one data function: each run function builds a function of its class, fills it
// with the data provider, the srcUpdate flag, the collector (the controller's dispatcher, so that the history and,
// during a dry run, the interceptors hear of it), the identity of the object and the further arguments, executes it
// and answers what execute answered. Errors of the data layer pass through. Every call builds its own function, so
// nothing of one call reaches the next and a run function may be entered again from inside a collector.

using FunctionCollector = NOLHISTORY::CNOLFunctionCollector;

bool runMultipleConnectFunc(CNOLData* data, FunctionCollector* collector, bool srcUpdate, const CNOLObjectUID& uid,
                            const std::vector<CNOLObjectUID>& targets);
bool runMultipleDisconnectFunc(CNOLData* data, FunctionCollector* collector, bool srcUpdate, const CNOLObjectUID& uid,
                               const std::vector<CNOLObjectUID>& targets);
// uid is the net.
bool runDisconnectNetFromPinFunc(CNOLData* data, FunctionCollector* collector, bool srcUpdate, const CNOLObjectUID& uid,
                                 const CNOLObjectUID& pin);
// uid is the pin.
bool runDisconnectPinFromNetFunc(CNOLData* data, FunctionCollector* collector, bool srcUpdate, const CNOLObjectUID& uid,
                                 const CNOLObjectUID& net);
bool runConnectFunc(CNOLData* data, FunctionCollector* collector, bool srcUpdate, const CNOLObjectUID& uid,
                    const CNOLObjectUID& target);
bool runDisconnectFunc(CNOLData* data, FunctionCollector* collector, bool srcUpdate, const CNOLObjectUID& uid,
                       const CNOLObjectUID& target);
bool runSetParentFunc(CNOLData* data, FunctionCollector* collector, bool srcUpdate, const CNOLObjectUID& uid,
                      const CNOLObjectUID& parent);
bool runSetDefinitionFunc(CNOLData* data, FunctionCollector* collector, bool srcUpdate, const CNOLObjectUID& uid,
                          const CNOLObjectUID& definition);
bool runSetBusOwnerFunc(CNOLData* data, FunctionCollector* collector, bool srcUpdate, const CNOLObjectUID& uid,
                        const CNOLObjectUID& owner);
bool runBlockConnectInstanceFunc(CNOLData* data, FunctionCollector* collector, bool srcUpdate, const CNOLObjectUID& uid,
                                 const CNOLObjectUID& instance);
bool runBlockDisconnectInstanceFunc(CNOLData* data, FunctionCollector* collector, bool srcUpdate,
                                    const CNOLObjectUID& uid, const CNOLObjectUID& instance);

bool runSetNameFunc(CNOLData* data, FunctionCollector* collector, bool srcUpdate, const CNOLObjectUID& uid,
                    std::string name);
bool runSetSymbolNameFunc(CNOLData* data, FunctionCollector* collector, bool srcUpdate, const CNOLObjectUID& uid,
                          std::string name);
bool runSetAlterableByFunc(CNOLData* data, FunctionCollector* collector, bool srcUpdate, const CNOLObjectUID& uid,
                           CNOLDsgnObj::enumEditorType type);
bool runSetSlotTypeFunc(CNOLData* data, FunctionCollector* collector, bool srcUpdate, const CNOLObjectUID& uid,
                        CNOLDsgnSlot::enumSlotType type);
bool runSetPinNumberFunc(CNOLData* data, FunctionCollector* collector, bool srcUpdate, const CNOLObjectUID& uid,
                         const std::string& number);
bool runSetGlobalFunc(CNOLData* data, FunctionCollector* collector, bool srcUpdate, const CNOLObjectUID& uid,
                      bool global);
bool runSetBusNetsFunc(CNOLData* data, FunctionCollector* collector, bool srcUpdate, const CNOLObjectUID& uid,
                       const std::vector<std::string>& names);
bool runSetSlotWidthFunc(CNOLData* data, FunctionCollector* collector, bool srcUpdate, const CNOLObjectUID& uid,
                         int width);
// uid is the port.
bool runSetPortFromSymbolFunc(CNOLData* data, FunctionCollector* collector, bool srcUpdate, const CNOLObjectUID& uid,
                              const CNOLObjectUID& comp);
bool runSetFwdByPCBFunc(CNOLData* data, FunctionCollector* collector, bool srcUpdate, const CNOLObjectUID& uid,
                        int value);
bool runSetIsArrayFunc(CNOLData* data, FunctionCollector* collector, bool srcUpdate, const CNOLObjectUID& uid,
                       bool array);
bool runEraseFunc(CNOLData* data, FunctionCollector* collector, bool srcUpdate, const CNOLObjectUID& uid);

// Attributes of the object uid (target 2: in its block, 3: on the path).
bool runAttrSetFunc(CNOLData* data, FunctionCollector* collector, bool srcUpdate, const CNOLObjectUID& uid,
                    const CNOLAttrMap& attrs, const Quarry::ListT<Quarry::Index>& path, std::int32_t target);
bool runAttrRemoveFunc(CNOLData* data, FunctionCollector* collector, bool srcUpdate, const CNOLObjectUID& uid,
                       const CNOLAttrMap& attrs, const Quarry::ListT<Quarry::Index>& path, std::int32_t target);
// Records the values as they are before a change (the function runs with apply false and changes nothing).
bool runCollectAttrsFunc(CNOLData* data, FunctionCollector* collector, bool srcUpdate, const CNOLObjectUID& uid,
                         const CNOLAttrMap& attrs, const Quarry::ListT<Quarry::Index>& path, std::int32_t target);
// uid is the attribute.
bool runAttrSetValueFunc(CNOLData* data, FunctionCollector* collector, bool srcUpdate, const CNOLObjectUID& uid,
                         const std::string& value);
// Opens the block of that name, with write-through off; out is the block opened (null when the provider left the
// identity empty). False, with out untouched, when the function did not run.
bool runOpenBlockFunc(CNOLData* data, FunctionCollector* collector, const std::string& name, CNOLDsgnBlock*& out);
// Creates an attribute named name (or revives the one of uid). On success out is the attribute and the answer true;
// when nothing was created the answer is false and out is left as the caller set it.
bool runCreateAttrFunc(CNOLData* data, FunctionCollector* collector, bool srcUpdate, const CNOLObjectUID& uid,
                       std::string name, CNOLDsgnAttr*& out);

// Creation: uid is the identity to revive, or null for a new object. On success out is the object created or
// revived (null when the identity's object is of another class) and the answer is true; when nothing was created the
// answer is false and out is left as the caller set it (the settled rule: a failure is never answered as success).
bool runCreatePinFunc(CNOLData* data, FunctionCollector* collector, bool srcUpdate, const CNOLObjectUID& uid,
                      CNOLDsgnPin*& out);
bool runCreateDiffPairFunc(CNOLData* data, FunctionCollector* collector, bool srcUpdate, const CNOLObjectUID& uid,
                           CNOLDsgnDiffPair*& out);
bool runCreateNetFunc(CNOLData* data, FunctionCollector* collector, bool srcUpdate, const CNOLObjectUID& uid,
                      CNOLDsgnNet*& out);
bool runCreatePortFunc(CNOLData* data, FunctionCollector* collector, bool srcUpdate, const CNOLObjectUID& uid,
                       CNOLDsgnPort*& out);
bool runCreateBusFunc(CNOLData* data, FunctionCollector* collector, bool srcUpdate, const CNOLObjectUID& uid,
                      CNOLDsgnBus*& out);
bool runCreateFubDefFunc(CNOLData* data, FunctionCollector* collector, bool srcUpdate, const CNOLObjectUID& uid,
                         CNOLDsgnFubDef*& out);
bool runCreateFubFunc(CNOLData* data, FunctionCollector* collector, bool srcUpdate, const CNOLObjectUID& uid,
                      CNOLDsgnFub*& out);
bool runCreateBlockFunc(CNOLData* data, FunctionCollector* collector, bool srcUpdate, const CNOLObjectUID& uid,
                        CNOLDsgnBlock*& out);
bool runCreateGroupFunc(CNOLData* data, FunctionCollector* collector, bool srcUpdate, const CNOLObjectUID& uid,
                        CNOLDsgnGroup*& out);
bool runCreateSymbolFunc(CNOLData* data, FunctionCollector* collector, bool srcUpdate, const CNOLObjectUID& uid,
                         CNOLDsgnSymbol*& out);
bool runCreateCompFunc(CNOLData* data, FunctionCollector* collector, bool srcUpdate, const CNOLObjectUID& uid,
                       CNOLDsgnComp*& out);
bool runCreateFPGAFunc(CNOLData* data, FunctionCollector* collector, bool srcUpdate, const CNOLObjectUID& uid,
                       CNOLDsgnFPGA*& out);

} // namespace NOL::NOLDATALAYER
