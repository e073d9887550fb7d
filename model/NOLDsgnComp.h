#pragma once

#include "model/NOLDsgnSymbol.h"
#include "model/NOLIsType.h"

#include <memory>
#include <string>

namespace NOL::NOLDATALAYER {

// A component instance: a symbol that also takes blocks, the child blocks that implement it. Every connection of
// a component counts twice on its identity (once at the symbol level and once here), and each disconnection
// takes both counts away again.
class CNOLDsgnComp : public CNOLDsgnSymbol {
public:
    static CNOLIsType<CNOLDsgnComp> isType;

    explicit CNOLDsgnComp(CNOLData* data, const CNOLObjectType& type = isType);
    // A copy has the source's symbol level and blocks, registered with its own map.
    CNOLDsgnComp(const CNOLDsgnComp& other);
    CNOLDsgnComp& operator=(const CNOLDsgnComp& other);
    ~CNOLDsgnComp() override;

    void acceptVoyager(CNOLDsgnObjVoyagerConst* voyager) const override;
    void acceptVoyager(CNOLDsgnObjVoyager* voyager) override;
    // The symbol's connection (blocks keep their own editor type), counted once more. Already connected: nothing.
    void connectObj(CNOLDsgnObj* object) override;
    // The symbol's disconnection, counted once more. Not connected: nothing.
    void disconnectObj(CNOLDsgnObj* object) override;
    // The symbol's: the record's label is written first with write-through on.
    void setName(const std::string& name) override;

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

// The definition that component instances refer to. Its parent is the design (or none). A block connected to it
// keeps its editor type and counts once; every other object goes through the component's connection and counts
// once more.
class CNOLDsgnCompDef : public CNOLDsgnComp {
public:
    static CNOLIsType<CNOLDsgnCompDef> isType;

    explicit CNOLDsgnCompDef(CNOLData* data);
    CNOLDsgnCompDef(const CNOLDsgnCompDef& other);
    CNOLDsgnCompDef& operator=(const CNOLDsgnCompDef& other);
    ~CNOLDsgnCompDef() override;

    void acceptVoyager(CNOLDsgnObjVoyagerConst* voyager) const override;
    void acceptVoyager(CNOLDsgnObjVoyager* voyager) override;
    // The design or null; anything else is refused with 102.
    void setParent(CNOLDsgnObj* parent) override;
    void connectObj(CNOLDsgnObj* object) override;
    void disconnectObj(CNOLDsgnObj* object) override;

private:
    void setDefinition(CNOLDsgnSymbol* definition) override;
    using CNOLDsgnSymbol::getDefinition;
};

// A component instance that carries an FPGA type (memory only; nothing in the database holds it).
class CNOLDsgnFPGA : public CNOLDsgnComp {
public:
    // Only the neutral value is known; the type is kept for callers and never read from the database.
    enum enumFPGAType { FPGA_TYPE_NONE = 0 };

    static CNOLIsType<CNOLDsgnFPGA> isType;

    explicit CNOLDsgnFPGA(CNOLData* data, const CNOLObjectType& type = isType);
    // A copy also has the source's FPGA type.
    CNOLDsgnFPGA(const CNOLDsgnFPGA& other);
    CNOLDsgnFPGA& operator=(const CNOLDsgnFPGA& other);
    ~CNOLDsgnFPGA() override;

    void acceptVoyager(CNOLDsgnObjVoyagerConst* voyager) const override;
    void acceptVoyager(CNOLDsgnObjVoyager* voyager) override;

    // Stores the type and marks the object modified.
    void setTypeFPGA(const enumFPGAType& type);
    void getTypeFPGA(enumFPGAType& out) const;

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

// The definition that FPGA instances refer to. Its parent is the design (or none).
class CNOLDsgnFPGADef : public CNOLDsgnFPGA {
public:
    static CNOLIsType<CNOLDsgnFPGADef> isType;

    explicit CNOLDsgnFPGADef(CNOLData* data);

    void acceptVoyager(CNOLDsgnObjVoyagerConst* voyager) const override;
    void acceptVoyager(CNOLDsgnObjVoyager* voyager) override;
    // The design or null; anything else is refused with 102.
    void setParent(CNOLDsgnObj* parent) override;

private:
    void setDefinition(CNOLDsgnSymbol* definition) override;
    using CNOLDsgnSymbol::getDefinition;
};

} // namespace NOL::NOLDATALAYER
