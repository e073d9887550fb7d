/*
 * Provides one-call runners: each builds a fresh data function on the stack, configures it,
 * executes it and returns its result. The common part is set in a fixed order (data provider,
 * write-through flag, collector, object identity), then the function-specific values, and only
 * then execute. The function is destroyed when the runner returns, so nothing of it outlives the
 * call except its effects and any object handed back. Create runners judge success by the created
 * identity rather than by execute's result. Opening a block always runs with write-through off and
 * a null identity.
 */
#include "history/NOLDataFuncRun.h"

#include "history/NOLDataFuncAttr.h"
#include "history/NOLDataFuncConnect.h"
#include "history/NOLDataFuncCreate.h"
#include "history/NOLDataFuncProps.h"

namespace NOL::NOLDATALAYER {

namespace {

// Fills the common part of a fresh function, lets set fill the rest, executes it.
template <class F, class Set>
bool run(CNOLData* data, FunctionCollector* collector, bool srcUpdate, const CNOLObjectUID& uid, Set&& set) {
    // Requires F to be default-constructible; functions whose constructors take arguments are
    // built by hand further down.
    F function;
    function.setData(data);
    function.setSrcUpdate(srcUpdate);
    function.setCollector(collector);
    function.setUID(uid);
    set(function);
    // Execute's result is returned unchanged, including false for a missing object or a wrong
    // kind.
    return function.execute();
}

template <class F>
bool runWithTarget(CNOLData* data, FunctionCollector* collector, bool srcUpdate, const CNOLObjectUID& uid,
                   const CNOLObjectUID& target) {
    // For the single-target functions the only specific value is the target identity, for example
    // the pin in runDisconnectNetFromPinFunc.
    return run<F>(data, collector, srcUpdate, uid, [&](F& f) { f.setTargetUID(target); });
}

template <class F, class Kind>
bool runCreate(CNOLData* data, FunctionCollector* collector, bool srcUpdate, const CNOLObjectUID& uid, Kind*& out) {
    F function;
    function.setData(data);
    function.setSrcUpdate(srcUpdate);
    function.setCollector(collector);
    function.setUID(uid);
    // The boolean from execute is ignored here; success is decided by whether an identity was
    // created.
    function.execute();
    // With no created identity, out is left untouched and the runner answers false.
    if (function.getCreatedUID().isNull())
        return false;
    // The created object is looked up and cast to Kind. If the cast fails, out is null while the
    // runner still returns true, so callers must check out.
    out = Kind::isType.cast(data->getObject(function.getCreatedUID()));
    return true;
}

} // namespace

bool runMultipleConnectFunc(CNOLData* data, FunctionCollector* collector, bool srcUpdate, const CNOLObjectUID& uid,
                            const std::vector<CNOLObjectUID>& targets) {
    // The multiple variants take the whole list of target identities in one function instead of
    // one function per target.
    return run<CNOLMultipleConnectFunc>(data, collector, srcUpdate, uid,
                                        [&](CNOLMultipleConnectFunc& f) { f.setTargetUIDs(targets); });
}

bool runMultipleDisconnectFunc(CNOLData* data, FunctionCollector* collector, bool srcUpdate, const CNOLObjectUID& uid,
                               const std::vector<CNOLObjectUID>& targets) {
    // Same shape as the connect runner; the list is copied into the function by setTargetUIDs.
    return run<CNOLMultipleDisconnectFunc>(data, collector, srcUpdate, uid,
                                           [&](CNOLMultipleDisconnectFunc& f) { f.setTargetUIDs(targets); });
}

bool runDisconnectNetFromPinFunc(CNOLData* data, FunctionCollector* collector, bool srcUpdate, const CNOLObjectUID& uid,
                                 const CNOLObjectUID& pin) {
    return runWithTarget<CNOLDisconnectNetFromPinFunc>(data, collector, srcUpdate, uid, pin);
}

bool runDisconnectPinFromNetFunc(CNOLData* data, FunctionCollector* collector, bool srcUpdate, const CNOLObjectUID& uid,
                                 const CNOLObjectUID& net) {
    return runWithTarget<CNOLDisconnectPinFromNetFunc>(data, collector, srcUpdate, uid, net);
}

bool runConnectFunc(CNOLData* data, FunctionCollector* collector, bool srcUpdate, const CNOLObjectUID& uid,
                    const CNOLObjectUID& target) {
    return runWithTarget<CNOLConnectFunc>(data, collector, srcUpdate, uid, target);
}

bool runDisconnectFunc(CNOLData* data, FunctionCollector* collector, bool srcUpdate, const CNOLObjectUID& uid,
                       const CNOLObjectUID& target) {
    return runWithTarget<CNOLDisconnectFunc>(data, collector, srcUpdate, uid, target);
}

bool runSetParentFunc(CNOLData* data, FunctionCollector* collector, bool srcUpdate, const CNOLObjectUID& uid,
                      const CNOLObjectUID& parent) {
    return runWithTarget<CNOLSetParentFunc>(data, collector, srcUpdate, uid, parent);
}

bool runSetDefinitionFunc(CNOLData* data, FunctionCollector* collector, bool srcUpdate, const CNOLObjectUID& uid,
                          const CNOLObjectUID& definition) {
    return runWithTarget<CNOLSetDefinitionFunc>(data, collector, srcUpdate, uid, definition);
}

bool runSetBusOwnerFunc(CNOLData* data, FunctionCollector* collector, bool srcUpdate, const CNOLObjectUID& uid,
                        const CNOLObjectUID& owner) {
    return runWithTarget<CNOLSetBusOwnerFunc>(data, collector, srcUpdate, uid, owner);
}

bool runBlockConnectInstanceFunc(CNOLData* data, FunctionCollector* collector, bool srcUpdate, const CNOLObjectUID& uid,
                                 const CNOLObjectUID& instance) {
    return runWithTarget<CNOLBlockConnectInstanceFunc>(data, collector, srcUpdate, uid, instance);
}

bool runBlockDisconnectInstanceFunc(CNOLData* data, FunctionCollector* collector, bool srcUpdate,
                                    const CNOLObjectUID& uid, const CNOLObjectUID& instance) {
    return runWithTarget<CNOLBlockDisconnectInstanceFunc>(data, collector, srcUpdate, uid, instance);
}

bool runSetNameFunc(CNOLData* data, FunctionCollector* collector, bool srcUpdate, const CNOLObjectUID& uid,
                    std::string name) {
    // name is taken by value and captured by reference; setNewName copies it into the function,
    // which holds it during execute.
    return run<CNOLSetNameFunc>(data, collector, srcUpdate, uid, [&](CNOLSetNameFunc& f) { f.setNewName(name); });
}

bool runSetSymbolNameFunc(CNOLData* data, FunctionCollector* collector, bool srcUpdate, const CNOLObjectUID& uid,
                          std::string name) {
    // Objects without a symbol name still return true, because the visitor leaves them alone.
    return run<CNOLSetSymbolNameFunc>(data, collector, srcUpdate, uid,
                                      [&](CNOLSetSymbolNameFunc& f) { f.setSymbolName(name); });
}

bool runSetAlterableByFunc(CNOLData* data, FunctionCollector* collector, bool srcUpdate, const CNOLObjectUID& uid,
                           CNOLDsgnObj::enumEditorType type) {
    return run<CNOLSetAlterableByFunc>(data, collector, srcUpdate, uid,
                                       [&](CNOLSetAlterableByFunc& f) { f.setEditorType(type); });
}

bool runSetSlotTypeFunc(CNOLData* data, FunctionCollector* collector, bool srcUpdate, const CNOLObjectUID& uid,
                        CNOLDsgnSlot::enumSlotType type) {
    return run<CNOLSetSlotTypeFunc>(data, collector, srcUpdate, uid,
                                    [&](CNOLSetSlotTypeFunc& f) { f.setSlotType(type); });
}

bool runSetPinNumberFunc(CNOLData* data, FunctionCollector* collector, bool srcUpdate, const CNOLObjectUID& uid,
                         const std::string& number) {
    return run<CNOLSetPinNumberFunc>(data, collector, srcUpdate, uid,
                                     [&](CNOLSetPinNumberFunc& f) { f.setPinNumber(number); });
}

bool runSetGlobalFunc(CNOLData* data, FunctionCollector* collector, bool srcUpdate, const CNOLObjectUID& uid,
                      bool global) {
    return run<CNOLSetGlobalFunc>(data, collector, srcUpdate, uid, [&](CNOLSetGlobalFunc& f) { f.setGlobal(global); });
}

bool runSetBusNetsFunc(CNOLData* data, FunctionCollector* collector, bool srcUpdate, const CNOLObjectUID& uid,
                       const std::vector<std::string>& names) {
    return run<CNOLSetBusNetsFunc>(data, collector, srcUpdate, uid, [&](CNOLSetBusNetsFunc& f) { f.setNets(names); });
}

bool runSetSlotWidthFunc(CNOLData* data, FunctionCollector* collector, bool srcUpdate, const CNOLObjectUID& uid,
                         int width) {
    // Width is passed as given; for a non-slot object the function succeeds without using it.
    return run<CNOLSetSlotWidthFunc>(data, collector, srcUpdate, uid,
                                     [&](CNOLSetSlotWidthFunc& f) { f.setWidth(width); });
}

bool runSetPortFromSymbolFunc(CNOLData* data, FunctionCollector* collector, bool srcUpdate, const CNOLObjectUID& uid,
                              const CNOLObjectUID& comp) {
    // comp is the instance whose associated database port the object, a port, is bound to.
    return run<CNOLSetPortFromSymbol>(data, collector, srcUpdate, uid,
                                      [&](CNOLSetPortFromSymbol& f) { f.setCompUID(comp); });
}

bool runSetFwdByPCBFunc(CNOLData* data, FunctionCollector* collector, bool srcUpdate, const CNOLObjectUID& uid,
                        int value) {
    return run<CNOLSetFwdByPCBFunc>(data, collector, srcUpdate, uid,
                                    [&](CNOLSetFwdByPCBFunc& f) { f.setFwdByPCB(value); });
}

bool runSetIsArrayFunc(CNOLData* data, FunctionCollector* collector, bool srcUpdate, const CNOLObjectUID& uid,
                       bool array) {
    return run<CNOLSetIsArrayFunc>(data, collector, srcUpdate, uid,
                                   [&](CNOLSetIsArrayFunc& f) { f.setIsArray(array); });
}

bool runEraseFunc(CNOLData* data, FunctionCollector* collector, bool srcUpdate, const CNOLObjectUID& uid) {
    // Erase has no specific values, so the setter lambda is empty.
    return run<CNOLEraseFunc>(data, collector, srcUpdate, uid, [](CNOLEraseFunc&) {});
}

bool runAttrSetFunc(CNOLData* data, FunctionCollector* collector, bool srcUpdate, const CNOLObjectUID& uid,
                    const CNOLAttrMap& attrs, const Quarry::ListT<Quarry::Index>& path, std::int32_t target) {
    // attrs, path and target are passed together in one setAttrs call.
    return run<CNOLAttrSetFunc>(data, collector, srcUpdate, uid,
                                [&](CNOLAttrSetFunc& f) { f.setAttrs(attrs, path, target); });
}

bool runAttrRemoveFunc(CNOLData* data, FunctionCollector* collector, bool srcUpdate, const CNOLObjectUID& uid,
                       const CNOLAttrMap& attrs, const Quarry::ListT<Quarry::Index>& path, std::int32_t target) {
    return run<CNOLAttrRemoveFunc>(data, collector, srcUpdate, uid,
                                   [&](CNOLAttrRemoveFunc& f) { f.setAttrs(attrs, path, target); });
}

bool runCollectAttrsFunc(CNOLData* data, FunctionCollector* collector, bool srcUpdate, const CNOLObjectUID& uid,
                         const CNOLAttrMap& attrs, const Quarry::ListT<Quarry::Index>& path, std::int32_t target) {
    // Built with a constructor argument, so it cannot go through run; the same setters are applied
    // here in the same order before setAttrs.
    CNOLCollectAttrsFunc function(false);
    function.setData(data);
    function.setSrcUpdate(srcUpdate);
    function.setCollector(collector);
    function.setUID(uid);
    function.setAttrs(attrs, path, target);
    return function.execute();
}

bool runAttrSetValueFunc(CNOLData* data, FunctionCollector* collector, bool srcUpdate, const CNOLObjectUID& uid,
                         const std::string& value) {
    return run<CNOLAttrSetValueFunc>(data, collector, srcUpdate, uid,
                                     [&](CNOLAttrSetValueFunc& f) { f.setValue(value); });
}

bool runOpenBlockFunc(CNOLData* data, FunctionCollector* collector, const std::string& name, CNOLDsgnBlock*& out) {
    CNOLOpenBlockFunc function;
    function.setData(data);
    // Write-through is forced off here, whatever the caller wants, because opening a block only
    // loads from the database.
    function.setSrcUpdate(false);
    function.setCollector(collector);
    // The function names no object; its validity depends only on the data provider.
    function.setUID(nullObjectUID);
    function.setBlockName(name);
    // On failure, out is left untouched.
    if (!function.execute())
        return false;
    // out can be null even on success, when the function opened no block.
    out = function.getBlock();
    return true;
}

bool runCreateAttrFunc(CNOLData* data, FunctionCollector* collector, bool srcUpdate, const CNOLObjectUID& uid,
                       std::string name, CNOLDsgnAttr*& out) {
    // The attribute name goes to the constructor, so this repeats runCreate's steps by hand
    // instead of calling it.
    CNOLCreateAttrFunc function(name);
    function.setData(data);
    function.setSrcUpdate(srcUpdate);
    function.setCollector(collector);
    function.setUID(uid);
    function.execute();
    // As in runCreate, a null created identity means failure and out is left unchanged.
    if (function.getCreatedUID().isNull())
        return false;
    // A cast that fails gives null in out while the runner returns true.
    out = CNOLDsgnAttr::isType.cast(data->getObject(function.getCreatedUID()));
    return true;
}

bool runCreatePinFunc(CNOLData* data, FunctionCollector* collector, bool srcUpdate, const CNOLObjectUID& uid,
                      CNOLDsgnPin*& out) {
    // Each create runner below differs only in the function type and the kind out is cast to.
    return runCreate<CNOLCreatePinFunc>(data, collector, srcUpdate, uid, out);
}
bool runCreateDiffPairFunc(CNOLData* data, FunctionCollector* collector, bool srcUpdate, const CNOLObjectUID& uid,
                           CNOLDsgnDiffPair*& out) {
    return runCreate<CNOLCreateDiffPairFunc>(data, collector, srcUpdate, uid, out);
}
bool runCreateNetFunc(CNOLData* data, FunctionCollector* collector, bool srcUpdate, const CNOLObjectUID& uid,
                      CNOLDsgnNet*& out) {
    return runCreate<CNOLCreateNetFunc>(data, collector, srcUpdate, uid, out);
}
bool runCreatePortFunc(CNOLData* data, FunctionCollector* collector, bool srcUpdate, const CNOLObjectUID& uid,
                       CNOLDsgnPort*& out) {
    return runCreate<CNOLCreatePortFunc>(data, collector, srcUpdate, uid, out);
}
bool runCreateBusFunc(CNOLData* data, FunctionCollector* collector, bool srcUpdate, const CNOLObjectUID& uid,
                      CNOLDsgnBus*& out) {
    return runCreate<CNOLCreateBusFunc>(data, collector, srcUpdate, uid, out);
}
bool runCreateFubDefFunc(CNOLData* data, FunctionCollector* collector, bool srcUpdate, const CNOLObjectUID& uid,
                         CNOLDsgnFubDef*& out) {
    return runCreate<CNOLCreateFubDefFunc>(data, collector, srcUpdate, uid, out);
}
bool runCreateFubFunc(CNOLData* data, FunctionCollector* collector, bool srcUpdate, const CNOLObjectUID& uid,
                      CNOLDsgnFub*& out) {
    return runCreate<CNOLCreateFubFunc>(data, collector, srcUpdate, uid, out);
}
bool runCreateBlockFunc(CNOLData* data, FunctionCollector* collector, bool srcUpdate, const CNOLObjectUID& uid,
                        CNOLDsgnBlock*& out) {
    return runCreate<CNOLCreateBlockFunc>(data, collector, srcUpdate, uid, out);
}
bool runCreateGroupFunc(CNOLData* data, FunctionCollector* collector, bool srcUpdate, const CNOLObjectUID& uid,
                        CNOLDsgnGroup*& out) {
    return runCreate<CNOLCreateGroupFunc>(data, collector, srcUpdate, uid, out);
}
bool runCreateSymbolFunc(CNOLData* data, FunctionCollector* collector, bool srcUpdate, const CNOLObjectUID& uid,
                         CNOLDsgnSymbol*& out) {
    return runCreate<CNOLCreateSymbolFunc>(data, collector, srcUpdate, uid, out);
}
bool runCreateCompFunc(CNOLData* data, FunctionCollector* collector, bool srcUpdate, const CNOLObjectUID& uid,
                       CNOLDsgnComp*& out) {
    // The component's created identity is cast to CNOLDsgnComp; a mismatch gives null, not false.
    return runCreate<CNOLCreateCompFunc>(data, collector, srcUpdate, uid, out);
}
bool runCreateFPGAFunc(CNOLData* data, FunctionCollector* collector, bool srcUpdate, const CNOLObjectUID& uid,
                       CNOLDsgnFPGA*& out) {
    // Same pattern for FPGA instances: success means an identity was created, and out is null if
    // the cast does not match.
    return runCreate<CNOLCreateFPGAFunc>(data, collector, srcUpdate, uid, out);
}

} // namespace NOL::NOLDATALAYER
