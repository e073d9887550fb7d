#pragma once

#include "model/NOLDsgnSrcObj.h"
#include "model/NOLIsType.h"
#include "platform/quarry/QuarryContainers.h"
#include "platform/quarry/QuarryRecords.h"

#include <memory>
#include <string>

namespace NOL::NOLDATALAYER {

// A component instance placed on a block, bound to its component record, and the base of every instance and
// definition class (symbol, component, FPGA, functional block and their definitions). It keeps the record's
// component type mask and forward-to-PCB flag, the symbol name, the definition it refers to, the out-of-date and
// array flags, and takes pins, attributes, attributes collections and groups as connections.
//
// With write-through on the record is written first and memory changes only after the database call succeeded;
// a refused call throws CNOLDataLayerError and leaves the object as it was. Connecting a pin binds it to the
// record's pin of the same name (its index and width), through a name cache that is filled by one scan of the
// record's pins and emptied by every disconnection.
class CNOLDsgnSymbol : public CNOLDsgnSrcObj {
public:
    // The component type mask that marks a component standing for the block port of the same name.
    static constexpr int portComponentType = 0x4000;

    static CNOLIsType<CNOLDsgnSymbol> isType;

    // type is the most derived class's type object.
    explicit CNOLDsgnSymbol(CNOLData* data, const CNOLObjectType& type = isType);
    // A copy has the source's symbol-level values and connections, registered with its own map; it holds no
    // database lock and starts with an empty pin-name cache.
    CNOLDsgnSymbol(const CNOLDsgnSymbol& other);
    CNOLDsgnSymbol& operator=(const CNOLDsgnSymbol& other);
    // Releases a held database lock.
    ~CNOLDsgnSymbol() override;

    void acceptVoyager(CNOLDsgnObjVoyagerConst* voyager) const override;
    void acceptVoyager(CNOLDsgnObjVoyager* voyager) override;
    // A block or null; anything else is refused with 102. Memory only.
    void setParent(CNOLDsgnObj* parent) override;
    // Pins, attributes, attributes collections and groups (a component also takes blocks); any other kind is
    // refused with 102 before anything changes. Everything but a block takes this object's editor type; with
    // write-through on a pin is bound to the record's pin of its name (the null index and width 0 when the record
    // has none). Already connected: nothing.
    void connectObj(CNOLDsgnObj* object) override;
    // The reverse, in memory only; empties the pin-name cache. Not connected: nothing.
    void disconnectObj(CNOLDsgnObj* object) override;
    // Writes the record's label first with write-through on; a refused write keeps the old name.
    void setName(const std::string& name) override;
    // This client's lock (1) with write-through on also locks the record; a refused lock leaves the object
    // unlocked. Another client's lock (2) is a mark in memory only.
    void Lock(enumLockType type) override;
    // With write-through on also releases the held record lock; with it off the lock stays held.
    void Unlock(enumLockType type) override;

    // Stores the definition (definitions ignore it) and marks the object modified.
    virtual void setDefinition(CNOLDsgnSymbol* definition);
    // The definition of an instance; always null on a definition.
    void getDefinition(CNOLDsgnSymbol*& out) const;

    // The component type mask (bit n: database component type n). With write-through on the record must be
    // writable (202 otherwise), though the database keeps the types itself. The port component mask makes the
    // object ignored by views; no later value clears that. Not marked modified.
    void setTypeComp(int type);
    void getTypeComp(int& out) const;
    // The forward-to-PCB flag, written to the record first with write-through on. Not marked modified.
    void setFwdByPCB(int flag);
    void getFwdByPCB(int& out) const;
    // Memory only; each marks the object modified.
    void setNameSymbol(const std::string& name);
    void getNameSymbol(std::string& out) const;
    void setOutOfDate(bool outOfDate);
    bool isOutOfDate() const;
    void setAsArray(bool array);
    bool isArray() const;

protected:
    // The object's component record for writing, through the provider's record cache; CNOLDataLayerError 202
    // with the message and detail when it cannot be had (also while no project is open).
    Quarry::MutableContainerT<Quarry::IComp> getMutableRecord(const std::string& message,
                                                              const std::string& detail) const;
    // The same for reading.
    Quarry::ContainerT<const Quarry::IComp> getRecord(const std::string& message, const std::string& detail) const;
    // The refusal of a request the model does not take: no index path, severity error.
    [[noreturn]] static void refuse(int code, const std::string& message, const std::string& detail);

private:
    void bindPin(CNOLDsgnObj* pin);

    class Impl;
    std::unique_ptr<Impl> m_impl;
};

// The definition that symbol instances refer to. Its parent is the design (or none); it never has a definition.
class CNOLDsgnSymbolDef : public CNOLDsgnSymbol {
public:
    static CNOLIsType<CNOLDsgnSymbolDef> isType;

    explicit CNOLDsgnSymbolDef(CNOLData* data);

    void acceptVoyager(CNOLDsgnObjVoyagerConst* voyager) const override;
    void acceptVoyager(CNOLDsgnObjVoyager* voyager) override;
    // The design or null; anything else is refused with 102.
    void setParent(CNOLDsgnObj* parent) override;

private:
    void setDefinition(CNOLDsgnSymbol* definition) override;
    using CNOLDsgnSymbol::getDefinition;
};

} // namespace NOL::NOLDATALAYER
