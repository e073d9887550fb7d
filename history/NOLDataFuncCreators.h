/*
 * Declares the visitors the history uses to turn data functions into undo and redo steps, plus one
 * visitor over design objects. CNOLCreateUndoFunc and CNOLCreateRedoFunc derive from the history's
 * function creator and have one acceptFunction overload per concrete function class, so the
 * overload that runs is picked by the visited function's class and builds the matching function
 * from it. The undo creator must visit a function before it runs and the redo creator after, as
 * their own comments require. CNOLMakeCreateFunc instead visits a design object, keeps at most one
 * create function and hands it over through takeFunction. All three store the CNOLData pointer
 * they were built with.
 */
#pragma once

#include "history/NOLFunctionVoyager.h"
#include "model/NOLDsgnObjVoyager.h"

#include <memory>

namespace NOL::NOLDATALAYER {
// Forward declarations are enough here: this header names these classes only through pointers,
// references and unique_ptr, and the one unique_ptr member gets an out-of-line destructor.
class CNOLData;
class CNOLDataFunc;
} // namespace NOL::NOLDATALAYER

namespace NOL::NOLCTRL {

using NOLDATALAYER::CNOLData;
namespace DL = NOLDATALAYER;

// Builds the inverse of a data function before it runs, reading from the model as it still is whatever the
// function is about to overwrite. The inverse acts on the same object and carries the same write-through flag.
// Where no inverse exists (the grid's own function, a slot type on an object that is not a slot, the erase of an
// object that is not there or has no kind of its own) the visit builds nothing.
class CNOLCreateUndoFunc final : public NOLHISTORY::CNOLFunctionCreator {
public:
    // Explicit, so a bare CNOLData pointer is never turned into an undo creator by implicit
    // conversion; the pointer is stored as given, with no null check here.
    explicit CNOLCreateUndoFunc(CNOLData* data) : m_data(data) {}

    using NOLHISTORY::CNOLFunctionCreator::acceptFunction;
    // The using-declaration above keeps the base's other acceptFunction overloads visible; without
    // it name lookup would stop at these overrides, and a function class not listed here could no
    // longer reach the base's version.
    void acceptFunction(GRIDCTRL::CNOLResizeCellFunc* f) override;
    void acceptFunction(DL::CNOLCreateSymbolDefFunc* f) override;
    void acceptFunction(DL::CNOLCreateSymbolFunc* f) override;
    void acceptFunction(DL::CNOLCreatePortFunc* f) override;
    void acceptFunction(DL::CNOLCreatePinFunc* f) override;
    void acceptFunction(DL::CNOLCreateNetFunc* f) override;
    void acceptFunction(DL::CNOLCreateGroupFunc* f) override;
    void acceptFunction(DL::CNOLCreateFubDefFunc* f) override;
    void acceptFunction(DL::CNOLCreateFubFunc* f) override;
    void acceptFunction(DL::CNOLCreateFPGADefFunc* f) override;
    void acceptFunction(DL::CNOLCreateFPGAFunc* f) override;
    void acceptFunction(DL::CNOLCreateDiffPairFunc* f) override;
    void acceptFunction(DL::CNOLCreateDesignFunc* f) override;
    void acceptFunction(DL::CNOLCreateCompDefFunc* f) override;
    void acceptFunction(DL::CNOLCreateCompFunc* f) override;
    void acceptFunction(DL::CNOLCreateBusFunc* f) override;
    void acceptFunction(DL::CNOLCreateBlockFunc* f) override;
    void acceptFunction(DL::CNOLCreateAttrsFunc* f) override;
    void acceptFunction(DL::CNOLCreateAttrFunc* f) override;
    void acceptFunction(DL::CNOLSetIsArrayFunc* f) override;
    void acceptFunction(DL::CNOLSetFwdByPCBFunc* f) override;
    void acceptFunction(DL::CNOLSetPortFromSymbol* f) override;
    void acceptFunction(DL::CNOLAttrSetFunc* f) override;
    void acceptFunction(DL::CNOLAttrRemoveFunc* f) override;
    void acceptFunction(DL::CNOLOpenBlockFunc* f) override;
    void acceptFunction(DL::CNOLCollectAttrsFunc* f) override;
    void acceptFunction(DL::CNOLSetPathFunc* f) override;
    void acceptFunction(DL::CNOLDisconnectPinFromNetFunc* f) override;
    void acceptFunction(DL::CNOLConnectPinToNetFunc* f) override;
    void acceptFunction(DL::CNOLDisconnectNetFromPinFunc* f) override;
    void acceptFunction(DL::CNOLConnectNetToPinFunc* f) override;
    void acceptFunction(DL::CNOLSetGlobalFunc* f) override;
    void acceptFunction(DL::CNOLSetBusNetsFunc* f) override;
    void acceptFunction(DL::CNOLSetBusOwnerFunc* f) override;
    void acceptFunction(DL::CNOLSetPinNumberFunc* f) override;
    void acceptFunction(DL::CNOLSetSlotWidthFunc* f) override;
    void acceptFunction(DL::CNOLSetSlotTypeFunc* f) override;
    void acceptFunction(DL::CNOLSetDefinitionFunc* f) override;
    void acceptFunction(DL::CNOLSetAlterableByFunc* f) override;
    void acceptFunction(DL::CNOLBlockDisconnectInstanceFunc* f) override;
    void acceptFunction(DL::CNOLBlockConnectInstanceFunc* f) override;
    void acceptFunction(DL::CNOLAttrSetValueFunc* f) override;
    void acceptFunction(DL::CNOLUnlockFunc* f) override;
    void acceptFunction(DL::CNOLLockFunc* f) override;
    void acceptFunction(DL::CNOLEraseFunc* f) override;
    void acceptFunction(DL::CNOLSetSymbolNameFunc* f) override;
    void acceptFunction(DL::CNOLSetNameFunc* f) override;
    void acceptFunction(DL::CNOLDisconnectFunc* f) override;
    void acceptFunction(DL::CNOLMultipleDisconnectFunc* f) override;
    void acceptFunction(DL::CNOLMultipleConnectFunc* f) override;
    void acceptFunction(DL::CNOLConnectFunc* f) override;
    void acceptFunction(DL::CNOLSetParentFunc* f) override;

    CNOLData* getData() const { return m_data; }

private:
    // Keeps the inverse of visited, with this creator's data provider, visited's identity and (unless told
    // otherwise) its write-through flag.
    void keep(std::unique_ptr<DL::CNOLDataFunc> inverse, const DL::CNOLDataFunc& visited, bool copyFlag = true);
    void eraseOf(DL::CNOLDataFunc& create);

    // The model the visits read from, set by the constructor; getData returns it unchanged.
    CNOLData* m_data;
};

// Builds the copy of a data function after it ran, which repeats it: same class, every argument, the identity it
// created, no collector, not executed.
class CNOLCreateRedoFunc final : public NOLHISTORY::CNOLFunctionCreator {
public:
    explicit CNOLCreateRedoFunc(CNOLData* data) : m_data(data) {}

    using NOLHISTORY::CNOLFunctionCreator::acceptFunction;
    // One overload per function class, the same list and order as the undo creator's, so every
    // class with an undo visit also has a redo visit here; the using-declaration above keeps
    // unlisted base overloads reachable.
    void acceptFunction(GRIDCTRL::CNOLResizeCellFunc* f) override;
    void acceptFunction(DL::CNOLCreateSymbolDefFunc* f) override;
    void acceptFunction(DL::CNOLCreateSymbolFunc* f) override;
    void acceptFunction(DL::CNOLCreatePortFunc* f) override;
    void acceptFunction(DL::CNOLCreatePinFunc* f) override;
    void acceptFunction(DL::CNOLCreateNetFunc* f) override;
    void acceptFunction(DL::CNOLCreateGroupFunc* f) override;
    void acceptFunction(DL::CNOLCreateFubDefFunc* f) override;
    void acceptFunction(DL::CNOLCreateFubFunc* f) override;
    void acceptFunction(DL::CNOLCreateFPGADefFunc* f) override;
    void acceptFunction(DL::CNOLCreateFPGAFunc* f) override;
    void acceptFunction(DL::CNOLCreateDiffPairFunc* f) override;
    void acceptFunction(DL::CNOLCreateDesignFunc* f) override;
    void acceptFunction(DL::CNOLCreateCompDefFunc* f) override;
    void acceptFunction(DL::CNOLCreateCompFunc* f) override;
    void acceptFunction(DL::CNOLCreateBusFunc* f) override;
    void acceptFunction(DL::CNOLCreateBlockFunc* f) override;
    void acceptFunction(DL::CNOLCreateAttrsFunc* f) override;
    void acceptFunction(DL::CNOLCreateAttrFunc* f) override;
    void acceptFunction(DL::CNOLSetIsArrayFunc* f) override;
    void acceptFunction(DL::CNOLSetFwdByPCBFunc* f) override;
    void acceptFunction(DL::CNOLSetPortFromSymbol* f) override;
    void acceptFunction(DL::CNOLAttrSetFunc* f) override;
    void acceptFunction(DL::CNOLAttrRemoveFunc* f) override;
    void acceptFunction(DL::CNOLOpenBlockFunc* f) override;
    void acceptFunction(DL::CNOLCollectAttrsFunc* f) override;
    void acceptFunction(DL::CNOLSetPathFunc* f) override;
    void acceptFunction(DL::CNOLDisconnectPinFromNetFunc* f) override;
    void acceptFunction(DL::CNOLConnectPinToNetFunc* f) override;
    void acceptFunction(DL::CNOLDisconnectNetFromPinFunc* f) override;
    void acceptFunction(DL::CNOLConnectNetToPinFunc* f) override;
    void acceptFunction(DL::CNOLSetGlobalFunc* f) override;
    void acceptFunction(DL::CNOLSetBusNetsFunc* f) override;
    void acceptFunction(DL::CNOLSetBusOwnerFunc* f) override;
    void acceptFunction(DL::CNOLSetPinNumberFunc* f) override;
    void acceptFunction(DL::CNOLSetSlotWidthFunc* f) override;
    void acceptFunction(DL::CNOLSetSlotTypeFunc* f) override;
    void acceptFunction(DL::CNOLSetDefinitionFunc* f) override;
    void acceptFunction(DL::CNOLSetAlterableByFunc* f) override;
    void acceptFunction(DL::CNOLBlockDisconnectInstanceFunc* f) override;
    void acceptFunction(DL::CNOLBlockConnectInstanceFunc* f) override;
    void acceptFunction(DL::CNOLAttrSetValueFunc* f) override;
    void acceptFunction(DL::CNOLUnlockFunc* f) override;
    void acceptFunction(DL::CNOLLockFunc* f) override;
    void acceptFunction(DL::CNOLEraseFunc* f) override;
    void acceptFunction(DL::CNOLSetSymbolNameFunc* f) override;
    void acceptFunction(DL::CNOLSetNameFunc* f) override;
    void acceptFunction(DL::CNOLDisconnectFunc* f) override;
    void acceptFunction(DL::CNOLMultipleDisconnectFunc* f) override;
    void acceptFunction(DL::CNOLMultipleConnectFunc* f) override;
    void acceptFunction(DL::CNOLConnectFunc* f) override;
    void acceptFunction(DL::CNOLSetParentFunc* f) override;

    CNOLData* getData() const { return m_data; }

private:
    // Templated on the visited function's concrete class, deduced from the argument, so one body
    // can build a copy of that exact class for every overload instead of a hand-written body per
    // class.
    template <class F>
    void copy(const F& visited);

    // The model given at construction, exposed through getData.
    CNOLData* m_data;
};

// The create function that brings back an erased object of the visited object's kind (none for a collection of
// global nets). Built with the null identity; the attribute's carries the attribute's name.
class CNOLMakeCreateFunc final : public DL::CNOLDsgnObjVoyager {
public:
    explicit CNOLMakeCreateFunc(CNOLData* data) : m_data(data) {}
    // Declared here and defined out of line so that the deleter for m_function is instantiated
    // where CNOLDataFunc is a complete type; the header itself only forward-declares it.
    ~CNOLMakeCreateFunc();

    using DL::CNOLDsgnObjVoyager::acceptObject;
    // The using-declaration keeps the base's other acceptObject overloads visible. A visit returns
    // nothing: its result is read afterwards with takeFunction.
    void acceptObject(DL::CNOLDsgnDiffPair*) override;
    void acceptObject(DL::CNOLDsgnPort*) override;
    void acceptObject(DL::CNOLDsgnPin*) override;
    void acceptObject(DL::CNOLDsgnNet*) override;
    void acceptObject(DL::CNOLDsgnGroup*) override;
    void acceptObject(DL::CNOLDsgnDesign*) override;
    void acceptObject(DL::CNOLDsgnFubDef*) override;
    void acceptObject(DL::CNOLDsgnFub*) override;
    void acceptObject(DL::CNOLDsgnSymbolDef*) override;
    void acceptObject(DL::CNOLDsgnSymbol*) override;
    void acceptObject(DL::CNOLDsgnFPGADef*) override;
    void acceptObject(DL::CNOLDsgnFPGA*) override;
    void acceptObject(DL::CNOLDsgnCompDef*) override;
    void acceptObject(DL::CNOLDsgnComp*) override;
    void acceptObject(DL::CNOLDsgnBus*) override;
    void acceptObject(DL::CNOLDsgnBlock*) override;
    void acceptObject(DL::CNOLDsgnAttrs*) override;
    void acceptObject(DL::CNOLDsgnAttr*) override;

    // The create function built by the visit, handed over; null when it built none.
    std::unique_ptr<DL::CNOLDataFunc> takeFunction();
    CNOLData* getData() const { return m_data; }

private:
    // Null until a visit builds a create function; after takeFunction moves it out it is null
    // again, since a moved-from unique_ptr is empty.
    std::unique_ptr<DL::CNOLDataFunc> m_function;
    // The model given at construction, exposed through getData.
    CNOLData* m_data;
};

} // namespace NOL::NOLCTRL
