#pragma once

#include "history/NOLFunction.h"

#include <memory>

// The function classes live with the subsystems that change things: the grid's own head-cell resize, and the
// data functions of the data layer. The voyager only needs their names.
namespace NOL::GRIDCTRL {
class CNOLResizeCellFunc;
} // namespace NOL::GRIDCTRL

namespace NOL::NOLDATALAYER {
class CNOLCreateSymbolDefFunc;
class CNOLCreateSymbolFunc;
class CNOLCreatePortFunc;
class CNOLCreatePinFunc;
class CNOLCreateNetFunc;
class CNOLCreateGroupFunc;
class CNOLCreateFubDefFunc;
class CNOLCreateFubFunc;
class CNOLCreateFPGADefFunc;
class CNOLCreateFPGAFunc;
class CNOLCreateDiffPairFunc;
class CNOLCreateDesignFunc;
class CNOLCreateCompDefFunc;
class CNOLCreateCompFunc;
class CNOLCreateBusFunc;
class CNOLCreateBlockFunc;
class CNOLCreateAttrsFunc;
class CNOLCreateAttrFunc;
class CNOLSetIsArrayFunc;
class CNOLSetFwdByPCBFunc;
class CNOLSetPortFromSymbol;
class CNOLAttrSetFunc;
class CNOLAttrRemoveFunc;
class CNOLOpenBlockFunc;
class CNOLCollectAttrsFunc;
class CNOLSetPathFunc;
class CNOLDisconnectPinFromNetFunc;
class CNOLConnectPinToNetFunc;
class CNOLDisconnectNetFromPinFunc;
class CNOLConnectNetToPinFunc;
class CNOLSetGlobalFunc;
class CNOLSetBusNetsFunc;
class CNOLSetBusOwnerFunc;
class CNOLSetPinNumberFunc;
class CNOLSetSlotWidthFunc;
class CNOLSetSlotTypeFunc;
class CNOLSetDefinitionFunc;
class CNOLSetAlterableByFunc;
class CNOLBlockDisconnectInstanceFunc;
class CNOLBlockConnectInstanceFunc;
class CNOLAttrSetValueFunc;
class CNOLUnlockFunc;
class CNOLLockFunc;
class CNOLEraseFunc;
class CNOLSetSymbolNameFunc;
class CNOLSetNameFunc;
class CNOLDisconnectFunc;
class CNOLMultipleDisconnectFunc;
class CNOLMultipleConnectFunc;
class CNOLConnectFunc;
class CNOLSetParentFunc;
} // namespace NOL::NOLDATALAYER

namespace NOL::NOLHISTORY {

// Visitor over the undoable function classes: one slot per class, all empty. Each function's acceptVoyager calls
// the slot of its own class, so a subclass answers only the classes it cares about.
class CNOLFunctionVoyager {
public:
    virtual void acceptFunction(GRIDCTRL::CNOLResizeCellFunc*) {}
    virtual void acceptFunction(NOLDATALAYER::CNOLCreateSymbolDefFunc*) {}
    virtual void acceptFunction(NOLDATALAYER::CNOLCreateSymbolFunc*) {}
    virtual void acceptFunction(NOLDATALAYER::CNOLCreatePortFunc*) {}
    virtual void acceptFunction(NOLDATALAYER::CNOLCreatePinFunc*) {}
    virtual void acceptFunction(NOLDATALAYER::CNOLCreateNetFunc*) {}
    virtual void acceptFunction(NOLDATALAYER::CNOLCreateGroupFunc*) {}
    virtual void acceptFunction(NOLDATALAYER::CNOLCreateFubDefFunc*) {}
    virtual void acceptFunction(NOLDATALAYER::CNOLCreateFubFunc*) {}
    virtual void acceptFunction(NOLDATALAYER::CNOLCreateFPGADefFunc*) {}
    virtual void acceptFunction(NOLDATALAYER::CNOLCreateFPGAFunc*) {}
    virtual void acceptFunction(NOLDATALAYER::CNOLCreateDiffPairFunc*) {}
    virtual void acceptFunction(NOLDATALAYER::CNOLCreateDesignFunc*) {}
    virtual void acceptFunction(NOLDATALAYER::CNOLCreateCompDefFunc*) {}
    virtual void acceptFunction(NOLDATALAYER::CNOLCreateCompFunc*) {}
    virtual void acceptFunction(NOLDATALAYER::CNOLCreateBusFunc*) {}
    virtual void acceptFunction(NOLDATALAYER::CNOLCreateBlockFunc*) {}
    virtual void acceptFunction(NOLDATALAYER::CNOLCreateAttrsFunc*) {}
    virtual void acceptFunction(NOLDATALAYER::CNOLCreateAttrFunc*) {}
    virtual void acceptFunction(NOLDATALAYER::CNOLSetIsArrayFunc*) {}
    virtual void acceptFunction(NOLDATALAYER::CNOLSetFwdByPCBFunc*) {}
    virtual void acceptFunction(NOLDATALAYER::CNOLSetPortFromSymbol*) {}
    virtual void acceptFunction(NOLDATALAYER::CNOLAttrSetFunc*) {}
    virtual void acceptFunction(NOLDATALAYER::CNOLAttrRemoveFunc*) {}
    virtual void acceptFunction(NOLDATALAYER::CNOLOpenBlockFunc*) {}
    virtual void acceptFunction(NOLDATALAYER::CNOLCollectAttrsFunc*) {}
    virtual void acceptFunction(NOLDATALAYER::CNOLSetPathFunc*) {}
    virtual void acceptFunction(NOLDATALAYER::CNOLDisconnectPinFromNetFunc*) {}
    virtual void acceptFunction(NOLDATALAYER::CNOLConnectPinToNetFunc*) {}
    virtual void acceptFunction(NOLDATALAYER::CNOLDisconnectNetFromPinFunc*) {}
    virtual void acceptFunction(NOLDATALAYER::CNOLConnectNetToPinFunc*) {}
    virtual void acceptFunction(NOLDATALAYER::CNOLSetGlobalFunc*) {}
    virtual void acceptFunction(NOLDATALAYER::CNOLSetBusNetsFunc*) {}
    virtual void acceptFunction(NOLDATALAYER::CNOLSetBusOwnerFunc*) {}
    virtual void acceptFunction(NOLDATALAYER::CNOLSetPinNumberFunc*) {}
    virtual void acceptFunction(NOLDATALAYER::CNOLSetSlotWidthFunc*) {}
    virtual void acceptFunction(NOLDATALAYER::CNOLSetSlotTypeFunc*) {}
    virtual void acceptFunction(NOLDATALAYER::CNOLSetDefinitionFunc*) {}
    virtual void acceptFunction(NOLDATALAYER::CNOLSetAlterableByFunc*) {}
    virtual void acceptFunction(NOLDATALAYER::CNOLBlockDisconnectInstanceFunc*) {}
    virtual void acceptFunction(NOLDATALAYER::CNOLBlockConnectInstanceFunc*) {}
    virtual void acceptFunction(NOLDATALAYER::CNOLAttrSetValueFunc*) {}
    virtual void acceptFunction(NOLDATALAYER::CNOLUnlockFunc*) {}
    virtual void acceptFunction(NOLDATALAYER::CNOLLockFunc*) {}
    virtual void acceptFunction(NOLDATALAYER::CNOLEraseFunc*) {}
    virtual void acceptFunction(NOLDATALAYER::CNOLSetSymbolNameFunc*) {}
    virtual void acceptFunction(NOLDATALAYER::CNOLSetNameFunc*) {}
    virtual void acceptFunction(NOLDATALAYER::CNOLDisconnectFunc*) {}
    virtual void acceptFunction(NOLDATALAYER::CNOLMultipleDisconnectFunc*) {}
    virtual void acceptFunction(NOLDATALAYER::CNOLMultipleConnectFunc*) {}
    virtual void acceptFunction(NOLDATALAYER::CNOLConnectFunc*) {}
    virtual void acceptFunction(NOLDATALAYER::CNOLSetParentFunc*) {}

protected:
    // Voyagers live on the stack or inside their owners and are never deleted through this base.
    ~CNOLFunctionVoyager() = default;
};

// A voyager whose visit builds a new function from the visited one (its inverse, its copy). The caller lets the
// function accept the creator and then takes the result with getFunction.
class CNOLFunctionCreator : public CNOLFunctionVoyager {
public:
    CNOLFunctionCreator() = default;
    CNOLFunctionCreator(const CNOLFunctionCreator&) = delete;
    CNOLFunctionCreator& operator=(const CNOLFunctionCreator&) = delete;
    virtual ~CNOLFunctionCreator();

    // Hands the function built by the most recent visit to the caller, who owns it from then on; null when that
    // visit built nothing or the function was already taken.
    virtual std::unique_ptr<CNOLFunction> getFunction();

protected:
    // Keeps the function a visit built; a function built earlier and not taken is destroyed.
    void setFunction(std::unique_ptr<CNOLFunction> function) { m_function = std::move(function); }

private:
    std::unique_ptr<CNOLFunction> m_function;
};

} // namespace NOL::NOLHISTORY
