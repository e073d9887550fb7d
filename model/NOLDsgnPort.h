#pragma once

#include "model/NOLDsgnSlot.h"
#include "model/NOLIsType.h"

#include <memory>
#include <string>

namespace NOL::NOLDATALAYER {

// A port of a block: a slot that also carries attributes and groups, whose owner is always a block. It writes its
// name, direction and net and bus connections to its port record, and holds a lock on its record while this
// client has it locked. Unlike a pin it has no pin number, connects nets without a bit position and answers -2
// for the bit of any net.
class CNOLDsgnPort : public CNOLDsgnSlot {
public:
    static CNOLIsType<CNOLDsgnPort> isType;

    explicit CNOLDsgnPort(CNOLData* data);
    // A copy has the source's slot part, attributes and groups, and holds no database lock.
    CNOLDsgnPort(const CNOLDsgnPort& other);
    CNOLDsgnPort& operator=(const CNOLDsgnPort& other);
    // Releases a held database lock.
    ~CNOLDsgnPort() override;

    void acceptVoyager(CNOLDsgnObjVoyagerConst* voyager) const override;
    void acceptVoyager(CNOLDsgnObjVoyager* voyager) override;
    // A block or null; anything else is refused with 102. Memory only.
    void setParent(CNOLDsgnObj* parent) override;
    // Nets and buses (through the slot, written with write-through on), attributes and groups (memory only; they
    // keep their own editor type). Anything else is refused with 102 before anything changes.
    void connectObj(CNOLDsgnObj* object) override;
    void disconnectObj(CNOLDsgnObj* object) override;
    // With write-through on, writes the name under a lock of its own first; a refused write keeps the old name.
    void setName(const std::string& name) override;
    // Lock type 1 with write-through on also locks the record; a refused lock leaves the port unlocked.
    void Lock(enumLockType type) override;
    // With write-through on also releases the held record lock; with it off the lock stays held.
    void Unlock(enumLockType type) override;

protected:
    void setTypeSlotInSrc(const enumSlotType& type) override;
    void connectToSignalInSrc(CNOLDsgnSrcObj* signal) override;
    void disconnectFromSignalInSrc(CNOLDsgnSrcObj* signal) override;
    // Always -2: a port's nets have no bit; the database is not read.
    void getBit4SignalFromSrc(const CNOLDsgnSrcObj& net, int& bit) const override;

private:
    void writeSignal(CNOLDsgnSrcObj* signal, bool connect);

    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace NOL::NOLDATALAYER
