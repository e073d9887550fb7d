#pragma once

#include "model/NOLDsgnSlot.h"
#include "model/NOLIsType.h"

#include <memory>
#include <string>

namespace NOL::NOLDATALAYER {

// A pin of a component object (component, FPGA, functional block or symbol; instance or definition). A slot that
// also carries a pin number and attributes, and writes its name, direction and net and bus connections to its pin
// record. It reads back the bit at which a net is connected, and holds a lock on its record while this client
// has it locked.
class CNOLDsgnPin : public CNOLDsgnSlot {
public:
    static CNOLIsType<CNOLDsgnPin> isType;

    explicit CNOLDsgnPin(CNOLData* data);
    // A copy has the source's slot part, pin number and attributes, and holds no database lock.
    CNOLDsgnPin(const CNOLDsgnPin& other);
    CNOLDsgnPin& operator=(const CNOLDsgnPin& other);
    // Releases a held database lock.
    ~CNOLDsgnPin() override;

    void acceptVoyager(CNOLDsgnObjVoyagerConst* voyager) const override;
    void acceptVoyager(CNOLDsgnObjVoyager* voyager) override;
    // A component object or null; anything else is refused with 102. Memory only.
    void setParent(CNOLDsgnObj* parent) override;
    // Nets and buses (through the slot, written to the database with write-through on) and attributes (memory
    // only; an attribute writes itself). Anything else is refused with 102 before anything changes.
    void connectObj(CNOLDsgnObj* object) override;
    void disconnectObj(CNOLDsgnObj* object) override;
    // Writes the name first with write-through on; a refused write keeps the old name.
    void setName(const std::string& name) override;
    // Lock type 1 with write-through on also locks the record; a refused lock leaves the pin unlocked.
    void Lock(enumLockType type) override;
    // With write-through on also releases the held record lock; with it off the lock stays held.
    void Unlock(enumLockType type) override;

    // The record of the definition's pin this pin of an instance stands for, as the database keeps it; the empty
    // index for a pin without a record. The names may differ: a pin renamed on one instance leaves the other
    // instances' pins of the same definition pin under the old name. Throws CNOLDataLayerError (202) when the
    // record cannot be read.
    Quarry::Index readDefinitionPin() const;

    // Memory only, edit state unchanged.
    void setPinNumber(const std::string& number);
    void getPinNumber(std::string& out) const;

protected:
    void setTypeSlotInSrc(const enumSlotType& type) override;
    void connectToSignalInSrc(CNOLDsgnSrcObj* signal) override;
    void disconnectFromSignalInSrc(CNOLDsgnSrcObj* signal) override;
    // The position of the net among the nets the pin record lists; -2 when it is not among them.
    void getBit4SignalFromSrc(const CNOLDsgnSrcObj& net, int& bit) const override;

private:
    void writeSignal(CNOLDsgnSrcObj* signal, bool connect);

    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace NOL::NOLDATALAYER
