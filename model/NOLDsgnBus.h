#pragma once

#include "model/NOLDsgnSrcObj.h"
#include "model/NOLIsType.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace NOL::NOLDATALAYER {

// One bus of a block. Its name is a bus expression ("D[3:0]", "A,B") that expands into an ordered list of member
// names, whose count is the bus's width. Nets (one at a time, or every net of a nets collection), pins, ports,
// one differential pair, groups and attributes connect to it. For every pin and port it counts the member nets
// that pin or port is on; one on as many member nets as the bus is wide is on the bus itself. A bus may belong to
// an owning bus. Bound to a bus record: with write-through on, the label, the record's net list and the owning
// bus are written before memory changes.
class CNOLDsgnBus : public CNOLDsgnSrcObj {
public:
    static CNOLIsType<CNOLDsgnBus> isType;

    explicit CNOLDsgnBus(CNOLData* data);
    // A copy has the source's connections, member names, counts and owning bus, and holds no database lock.
    CNOLDsgnBus(const CNOLDsgnBus& other);
    CNOLDsgnBus& operator=(const CNOLDsgnBus& other);
    // Releases a held database lock.
    ~CNOLDsgnBus() override;

    void acceptVoyager(CNOLDsgnObjVoyagerConst* voyager) const override;
    void acceptVoyager(CNOLDsgnObjVoyager* voyager) override;
    // A block or null; anything else is refused with 102.
    void setParent(CNOLDsgnObj* parent) override;
    // A net is added to the record's net list (with write-through on) and every pin and port of the net counts one
    // more member net; a nets collection connects each of its nets. A pin or port connected directly writes
    // nothing here (it writes its own connection). Blocks and instances are ignored; a second differential pair
    // is refused with 337, any kind the bus does not take with 102, before anything changes.
    void connectObj(CNOLDsgnObj* object) override;
    // The reverse: a pin or port that was on every member net leaves the bus with the net.
    void disconnectObj(CNOLDsgnObj* object) override;
    // Writes the label first; the member names become the expansion of the name (none when it does not parse).
    void setName(const std::string& name) override;
    // Lock type 1 with write-through on also locks the record; a refused lock undoes the in-memory lock.
    void Lock(enumLockType type) override;
    // With write-through on also releases the held record lock; with it off the lock stays held.
    void Unlock(enumLockType type) override;

    int getWidth() const;
    // The member names in bit order.
    const std::vector<std::string>& getNets() const;
    // Replaces the member names and the width; memory only, nothing else changes.
    void setNets(const std::vector<std::string>& names);
    // Changes whenever the member names are set or copied in, and never repeats in the process: a bus and this value
    // name one member list, so what a caller compared against that list still holds while the value is unchanged.
    std::uint64_t getNetsVersion() const;
    // Adds (n, member name) for every member name of the form NAME[n], keeping an entry already there for n.
    void getSignalsMap(std::map<int, std::string>& out) const;

    // How many member nets the pin or port is on (its width once connected directly); 0 when none.
    int getRefCount(const CNOLObjectUID& uid) const;
    void incRefCount(const CNOLObjectUID& uid);
    // Nothing for a pin or port without a count; a count that reaches 0 is taken out.
    void decRefCount(const CNOLObjectUID& uid);

    // Makes this bus a sub-bus of owner (null: of none), written first with write-through on. The bus itself
    // changes nothing; an owner that is, or lies below, this bus is refused with 102.
    void setBusOwner(CNOLDsgnBus* owner);
    CNOLDsgnBus* getBusOwner() const;

private:
    // A slot that leaves the bus because it left one member net keeps the count of the member nets it is still on.
    friend class CNOLDsgnSlot;
    void setRefCount(const CNOLObjectUID& uid, int count);
    // The member-count rise and fall of the pins and ports of a net joining or leaving the bus.
    void riseMemberCounts(CNOLDsgnObj& net);
    void fallMemberCounts(CNOLDsgnObj& net);
    void connectCollection(CNOLDsgnObj& collection);
    void disconnectCollection(CNOLDsgnObj& collection);

    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace NOL::NOLDATALAYER
