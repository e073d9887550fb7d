#pragma once

#include "model/NOLDsgnObjVoyager.h"

namespace NOL::NOLDATALAYER {

// Small kind questions the object model asks itself. Each predicate is built on the stack over an object (not
// null), lets it accept the predicate and leaves the answer for the caller: one virtual call, no allocation.

// Instances: FUB, symbol, FPGA, component.
class CNOLIsInstance : public CNOLDsgnObjVoyagerConst {
public:
    explicit CNOLIsInstance(const CNOLDsgnObj* object);
    bool getResult() const { return m_result; }
    explicit operator bool() const { return m_result; }

    using CNOLDsgnObjVoyagerConst::acceptObject;
    void acceptObject(const CNOLDsgnFub*) override { m_result = true; }
    void acceptObject(const CNOLDsgnSymbol*) override { m_result = true; }
    void acceptObject(const CNOLDsgnFPGA*) override { m_result = true; }
    void acceptObject(const CNOLDsgnComp*) override { m_result = true; }

private:
    bool m_result = false;
};

// Definitions: FUB, symbol, FPGA and component definitions.
class CNOLIsDefinition : public CNOLDsgnObjVoyagerConst {
public:
    explicit CNOLIsDefinition(const CNOLDsgnObj* object);
    bool getResult() const { return m_result; }
    explicit operator bool() const { return m_result; }

    using CNOLDsgnObjVoyagerConst::acceptObject;
    void acceptObject(const CNOLDsgnFubDef*) override { m_result = true; }
    void acceptObject(const CNOLDsgnSymbolDef*) override { m_result = true; }
    void acceptObject(const CNOLDsgnFPGADef*) override { m_result = true; }
    void acceptObject(const CNOLDsgnCompDef*) override { m_result = true; }

private:
    bool m_result = false;
};

// The four instance and the four definition classes.
class CNOLIsComponentObject : public CNOLDsgnObjVoyagerConst {
public:
    explicit CNOLIsComponentObject(const CNOLDsgnObj* object);
    bool getResult() const { return m_result; }
    explicit operator bool() const { return m_result; }

    using CNOLDsgnObjVoyagerConst::acceptObject;
    void acceptObject(const CNOLDsgnFubDef*) override { m_result = true; }
    void acceptObject(const CNOLDsgnFub*) override { m_result = true; }
    void acceptObject(const CNOLDsgnSymbolDef*) override { m_result = true; }
    void acceptObject(const CNOLDsgnSymbol*) override { m_result = true; }
    void acceptObject(const CNOLDsgnFPGADef*) override { m_result = true; }
    void acceptObject(const CNOLDsgnFPGA*) override { m_result = true; }
    void acceptObject(const CNOLDsgnCompDef*) override { m_result = true; }
    void acceptObject(const CNOLDsgnComp*) override { m_result = true; }

private:
    bool m_result = false;
};

// Signals: diff pair, nets collection, net, bus.
class CNOLIsSignal : public CNOLDsgnObjVoyagerConst {
public:
    explicit CNOLIsSignal(const CNOLDsgnObj* object);
    bool getResult() const { return m_result; }
    explicit operator bool() const { return m_result; }

    using CNOLDsgnObjVoyagerConst::acceptObject;
    void acceptObject(const CNOLDsgnDiffPair*) override { m_result = true; }
    void acceptObject(const CNOLDsgnNets*) override { m_result = true; }
    void acceptObject(const CNOLDsgnNet*) override { m_result = true; }
    void acceptObject(const CNOLDsgnBus*) override { m_result = true; }

private:
    bool m_result = false;
};

// Slots: port and pin.
class CNOLIsSlot : public CNOLDsgnObjVoyagerConst {
public:
    explicit CNOLIsSlot(const CNOLDsgnObj* object);
    bool getResult() const { return m_result; }
    explicit operator bool() const { return m_result; }

    using CNOLDsgnObjVoyagerConst::acceptObject;
    void acceptObject(const CNOLDsgnPort*) override { m_result = true; }
    void acceptObject(const CNOLDsgnPin*) override { m_result = true; }

private:
    bool m_result = false;
};

// Every class bound to a database record; yields the object as a source object.
class CNOLIsSourceObject : public CNOLDsgnObjVoyagerConst {
public:
    explicit CNOLIsSourceObject(const CNOLDsgnObj* object);
    bool getResult() const { return m_result; }
    explicit operator bool() const { return m_result; }
    CNOLDsgnSrcObj* getObject() const { return m_object; }

    using CNOLDsgnObjVoyagerConst::acceptObject;
    void acceptObject(const CNOLDsgnPort* o) override;
    void acceptObject(const CNOLDsgnPin* o) override;
    void acceptObject(const CNOLDsgnNet* o) override;
    void acceptObject(const CNOLDsgnGroup* o) override;
    void acceptObject(const CNOLDsgnDesign* o) override;
    void acceptObject(const CNOLDsgnFubDef* o) override;
    void acceptObject(const CNOLDsgnFub* o) override;
    void acceptObject(const CNOLDsgnSymbolDef* o) override;
    void acceptObject(const CNOLDsgnSymbol* o) override;
    void acceptObject(const CNOLDsgnFPGADef* o) override;
    void acceptObject(const CNOLDsgnFPGA* o) override;
    void acceptObject(const CNOLDsgnCompDef* o) override;
    void acceptObject(const CNOLDsgnComp* o) override;
    void acceptObject(const CNOLDsgnBus* o) override;
    void acceptObject(const CNOLDsgnBlock* o) override;
    void acceptObject(const CNOLDsgnAttr* o) override;

private:
    void found(const CNOLDsgnSrcObj* object);
    bool m_result = false;
    CNOLDsgnSrcObj* m_object = nullptr;
};

// Instances (FUB, symbol, FPGA, component) as the symbol level that carries their properties; null for any other
// object, and for null.
class CNOLAsInstance final : public CNOLDsgnObjVoyager {
public:
    explicit CNOLAsInstance(CNOLDsgnObj* object);
    CNOLDsgnSymbol* get() const { return m_symbol; }

    using CNOLDsgnObjVoyager::acceptObject;
    void acceptObject(CNOLDsgnFub* o) override;
    void acceptObject(CNOLDsgnSymbol* o) override;
    void acceptObject(CNOLDsgnFPGA* o) override;
    void acceptObject(CNOLDsgnComp* o) override;

private:
    CNOLDsgnSymbol* m_symbol = nullptr;
};

// Instances and definitions alike, as the symbol level; null for any other object, and for null.
class CNOLAsComponentObject final : public CNOLDsgnObjVoyager {
public:
    explicit CNOLAsComponentObject(CNOLDsgnObj* object);
    CNOLDsgnSymbol* get() const { return m_symbol; }

    using CNOLDsgnObjVoyager::acceptObject;
    void acceptObject(CNOLDsgnFubDef* o) override;
    void acceptObject(CNOLDsgnFub* o) override;
    void acceptObject(CNOLDsgnSymbolDef* o) override;
    void acceptObject(CNOLDsgnSymbol* o) override;
    void acceptObject(CNOLDsgnFPGADef* o) override;
    void acceptObject(CNOLDsgnFPGA* o) override;
    void acceptObject(CNOLDsgnCompDef* o) override;
    void acceptObject(CNOLDsgnComp* o) override;

private:
    CNOLDsgnSymbol* m_symbol = nullptr;
};

} // namespace NOL::NOLDATALAYER
