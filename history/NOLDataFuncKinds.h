#pragma once

#include "model/NOLDsgnComp.h"
#include "model/NOLDsgnFub.h"
#include "model/NOLDsgnObjVoyager.h"
#include "model/NOLDsgnPin.h"
#include "model/NOLDsgnPort.h"
#include "model/NOLDsgnSymbol.h"

namespace NOL::NOLDATALAYER {

// The kind views the data functions need of an object, as visitors: each gives the object as the base class that
// carries the operation, or null when the object is not of those kinds. Null gives null.

// Instances (functional block, symbol, FPGA, component) as the symbol level that carries their properties.
class CNOLAsInstance final : public CNOLDsgnObjVoyager {
public:
    explicit CNOLAsInstance(CNOLDsgnObj* object) {
        if (object)
            object->acceptVoyager(this);
    }
    CNOLDsgnSymbol* get() const { return m_symbol; }

    using CNOLDsgnObjVoyager::acceptObject;
    void acceptObject(CNOLDsgnFub* o) override { m_symbol = o; }
    void acceptObject(CNOLDsgnSymbol* o) override { m_symbol = o; }
    void acceptObject(CNOLDsgnFPGA* o) override { m_symbol = o; }
    void acceptObject(CNOLDsgnComp* o) override { m_symbol = o; }

private:
    CNOLDsgnSymbol* m_symbol = nullptr;
};

// Instances and definitions alike, as the symbol level.
class CNOLAsComponentObject final : public CNOLDsgnObjVoyager {
public:
    explicit CNOLAsComponentObject(CNOLDsgnObj* object) {
        if (object)
            object->acceptVoyager(this);
    }
    CNOLDsgnSymbol* get() const { return m_symbol; }

    using CNOLDsgnObjVoyager::acceptObject;
    void acceptObject(CNOLDsgnFubDef* o) override { m_symbol = o; }
    void acceptObject(CNOLDsgnFub* o) override { m_symbol = o; }
    void acceptObject(CNOLDsgnSymbolDef* o) override { m_symbol = o; }
    void acceptObject(CNOLDsgnSymbol* o) override { m_symbol = o; }
    void acceptObject(CNOLDsgnFPGADef* o) override { m_symbol = o; }
    void acceptObject(CNOLDsgnFPGA* o) override { m_symbol = o; }
    void acceptObject(CNOLDsgnCompDef* o) override { m_symbol = o; }
    void acceptObject(CNOLDsgnComp* o) override { m_symbol = o; }

private:
    CNOLDsgnSymbol* m_symbol = nullptr;
};

// Pins and ports as the slot level.
class CNOLAsSlot final : public CNOLDsgnObjVoyager {
public:
    explicit CNOLAsSlot(CNOLDsgnObj* object) {
        if (object)
            object->acceptVoyager(this);
    }
    CNOLDsgnSlot* get() const { return m_slot; }

    using CNOLDsgnObjVoyager::acceptObject;
    void acceptObject(CNOLDsgnPort* o) override { m_slot = o; }
    void acceptObject(CNOLDsgnPin* o) override { m_slot = o; }

private:
    CNOLDsgnSlot* m_slot = nullptr;
};

} // namespace NOL::NOLDATALAYER
