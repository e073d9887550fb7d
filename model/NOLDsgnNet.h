#pragma once

#include "model/NOLDsgnSrcObj.h"
#include "model/NOLIsType.h"

#include <memory>

namespace NOL::NOLDATALAYER {

// One net of a block: a named signal, local or global, that pins, ports, buses, one differential pair, groups and
// attributes connect to; it may be marked as a power-supply net (in memory only). Bound to a net record: with
// write-through on, every change with a database counterpart is written to the record first and made in memory
// only when the write succeeded, so a refused write leaves the net as it was.
//
// A connection is made by calling connectObj on both objects; the net's own call changes only the net (and, through
// write-through, the database). A pin on the net also counts its instance as connected, once per pin.
class CNOLDsgnNet : public CNOLDsgnSrcObj {
public:
    static CNOLIsType<CNOLDsgnNet> isType;

    explicit CNOLDsgnNet(CNOLData* data);
    // A copy has the source's flags and connections and holds no database lock.
    CNOLDsgnNet(const CNOLDsgnNet& other);
    CNOLDsgnNet& operator=(const CNOLDsgnNet& other);
    // Releases a held database lock.
    ~CNOLDsgnNet() override;

    void acceptVoyager(CNOLDsgnObjVoyagerConst* voyager) const override;
    void acceptVoyager(CNOLDsgnObjVoyager* voyager) override;
    // A block or null; any other object is ignored (nothing changes, nothing is raised).
    void setParent(CNOLDsgnObj* parent) override;
    // Pins, ports, buses, one differential pair, groups, attributes and attribute collections; any other kind is
    // refused with 102 before anything changes, a second pair with 337. With write-through on, a pin or port
    // connection is written to the record, and a pair that holds this net and exactly one other writes that other
    // as this net's partner, as the design flow stores pairs (103 in a flow that stores none); a pair holding
    // anything else writes nothing.
    void connectObj(CNOLDsgnObj* object) override;
    // The reverse; leaving a pair dissolves it for this net in the database. Not connected: nothing.
    void disconnectObj(CNOLDsgnObj* object) override;
    // Writes the label first; in the netlist flow also the pair attribute of this net and its partner.
    void setName(const std::string& name) override;
    // Lock type 1 with write-through on also locks the record; a refused lock undoes the in-memory lock.
    void Lock(enumLockType type) override;
    // With write-through on also releases the held record lock; with it off the lock stays held.
    void Unlock(enumLockType type) override;

    bool isGlobal() const;
    // Written to the record first with write-through on.
    void setGlobal();
    void setLocal();
    bool isSupply() const;
    // Memory only.
    void setSupply();
    void setNotSupply();

private:
    void writeGlobal(bool global);

    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace NOL::NOLDATALAYER
