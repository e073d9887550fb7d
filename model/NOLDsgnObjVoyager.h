#pragma once

// The two visitors over design objects. Every behaviour that depends on the concrete class of a design
// object is chosen by double dispatch through them, never by comparing type names.

namespace NOL::NOLDATALAYER {

class CNOLDsgnObj;
class CNOLDsgnSrcObj;
class CNOLDsgnCollObj;
class CNOLDsgnSlot;
class CNOLDsgnDiffPair;
class CNOLDsgnPort;
class CNOLDsgnPin;
class CNOLDsgnNets;
class CNOLDsgnNet;
class CNOLDsgnGroup;
class CNOLDsgnDesign;
class CNOLDsgnFubDef;
class CNOLDsgnFub;
class CNOLDsgnSymbolDef;
class CNOLDsgnSymbol;
class CNOLDsgnFPGADef;
class CNOLDsgnFPGA;
class CNOLDsgnCompDef;
class CNOLDsgnComp;
class CNOLDsgnBus;
class CNOLDsgnBlock;
class CNOLDsgnAttrs;
class CNOLDsgnAttr;

// Read-only visitor: one operation per concrete class, all empty. Subclasses override what they need;
// a few (the attribute visitors) add operations after these nineteen.
class CNOLDsgnObjVoyagerConst {
public:
    virtual void acceptObject(const CNOLDsgnDiffPair*) {}
    virtual void acceptObject(const CNOLDsgnPort*) {}
    virtual void acceptObject(const CNOLDsgnPin*) {}
    virtual void acceptObject(const CNOLDsgnNets*) {}
    virtual void acceptObject(const CNOLDsgnNet*) {}
    virtual void acceptObject(const CNOLDsgnGroup*) {}
    virtual void acceptObject(const CNOLDsgnDesign*) {}
    virtual void acceptObject(const CNOLDsgnFubDef*) {}
    virtual void acceptObject(const CNOLDsgnFub*) {}
    virtual void acceptObject(const CNOLDsgnSymbolDef*) {}
    virtual void acceptObject(const CNOLDsgnSymbol*) {}
    virtual void acceptObject(const CNOLDsgnFPGADef*) {}
    virtual void acceptObject(const CNOLDsgnFPGA*) {}
    virtual void acceptObject(const CNOLDsgnCompDef*) {}
    virtual void acceptObject(const CNOLDsgnComp*) {}
    virtual void acceptObject(const CNOLDsgnBus*) {}
    virtual void acceptObject(const CNOLDsgnBlock*) {}
    virtual void acceptObject(const CNOLDsgnAttrs*) {}
    virtual void acceptObject(const CNOLDsgnAttr*) {}

protected:
    // Visitors live on the stack or inside their owners and are never deleted through this base.
    ~CNOLDsgnObjVoyagerConst() = default;
};

// Modifying visitor: the same operations in the same order, over modifiable objects.
class CNOLDsgnObjVoyager {
public:
    virtual void acceptObject(CNOLDsgnDiffPair*) {}
    virtual void acceptObject(CNOLDsgnPort*) {}
    virtual void acceptObject(CNOLDsgnPin*) {}
    virtual void acceptObject(CNOLDsgnNets*) {}
    virtual void acceptObject(CNOLDsgnNet*) {}
    virtual void acceptObject(CNOLDsgnGroup*) {}
    virtual void acceptObject(CNOLDsgnDesign*) {}
    virtual void acceptObject(CNOLDsgnFubDef*) {}
    virtual void acceptObject(CNOLDsgnFub*) {}
    virtual void acceptObject(CNOLDsgnSymbolDef*) {}
    virtual void acceptObject(CNOLDsgnSymbol*) {}
    virtual void acceptObject(CNOLDsgnFPGADef*) {}
    virtual void acceptObject(CNOLDsgnFPGA*) {}
    virtual void acceptObject(CNOLDsgnCompDef*) {}
    virtual void acceptObject(CNOLDsgnComp*) {}
    virtual void acceptObject(CNOLDsgnBus*) {}
    virtual void acceptObject(CNOLDsgnBlock*) {}
    virtual void acceptObject(CNOLDsgnAttrs*) {}
    virtual void acceptObject(CNOLDsgnAttr*) {}

protected:
    ~CNOLDsgnObjVoyager() = default;
};

} // namespace NOL::NOLDATALAYER
