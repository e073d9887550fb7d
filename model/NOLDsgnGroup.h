#pragma once

#include "model/NOLDsgnObjVoyager.h"
#include "model/NOLDsgnSrcObj.h"
#include "model/NOLIsType.h"

#include <memory>
#include <string>

namespace NOL::NOLDATALAYER {

// A named group of design objects: a group of signals (nets, buses, differential pairs) or a group of instances
// (components, FUBs, symbols, FPGAs); groups may hold groups. Its owner is a block, a group, a bus or none. The
// group's type follows the members it takes and decides what it takes next: a new group takes either kind, a
// group of signals refuses instances and a group of instances refuses signals, silently.
//
// Bound to a group record, which it writes directly (through the record cache's locked groups) while
// write-through is on: every member added or removed, the contents type on each addition, its name and its owner.
// A differential pair has no record: the group writes the pair's nets and buses in its place. A failed step
// throws CNOLDataLayerError; database writes made before it stay until the caller's transaction is rolled back.
class CNOLDsgnGroup : public CNOLDsgnSrcObj {
public:
    // The kind of contents: none yet, signals, instances.
    enum GroupType { GROUP_EMPTY = 0, GROUP_SIGNALS = 1, GROUP_INSTANCES = 2 };

    static CNOLIsType<CNOLDsgnGroup> isType;

    explicit CNOLDsgnGroup(CNOLData* data);
    // A copy has the source's group type and members, registered with its own map, and holds no database lock.
    CNOLDsgnGroup(const CNOLDsgnGroup& other);
    CNOLDsgnGroup& operator=(const CNOLDsgnGroup& other);
    // Releases a held database lock.
    ~CNOLDsgnGroup() override;

    void acceptVoyager(CNOLDsgnObjVoyagerConst* voyager) const override;
    void acceptVoyager(CNOLDsgnObjVoyager* voyager) override;
    // A block, group, bus or null, written first with write-through on. The group itself, an owner that would
    // make the group its own owner, and any other kind are ignored: nothing changes and nothing is raised.
    void setParent(CNOLDsgnObj* parent) override;
    // A kind a group never holds is refused with 102; a member the group's type does not take is refused
    // silently; a group that already holds this one (or is this one) is refused with 102. Otherwise the member is
    // written (with write-through on), takes the group's editor type and sets the group's type. Already
    // connected: nothing.
    void connectObj(CNOLDsgnObj* object) override;
    // The reverse; the group's type and the record's contents type stay. Not connected: nothing.
    void disconnectObj(CNOLDsgnObj* object) override;
    // Writes the record's name first with write-through on; a refused write keeps the old name.
    void setName(const std::string& name) override;
    // This client's lock (1) with write-through on also locks the record; a refused lock leaves the group
    // unlocked. Another client's lock (2) is a mark in memory only.
    void Lock(enumLockType type) override;
    // With write-through on also releases the held record lock; with it off the lock stays held.
    void Unlock(enumLockType type) override;

    GroupType getTypeGroup() const;

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

// Whether an object is of a kind a group can hold at all: a differential pair, net, group, FUB, symbol, FPGA,
// component or bus. Ports, pins, blocks, the design, definitions, attributes and collections are not.
class CNOLCanBeInGroup : public CNOLDsgnObjVoyagerConst {
public:
    explicit CNOLCanBeInGroup(const CNOLDsgnObj* object);
    bool getResult() const { return m_result; }
    explicit operator bool() const { return m_result; }

    using CNOLDsgnObjVoyagerConst::acceptObject;
    void acceptObject(const CNOLDsgnDiffPair*) override { m_result = true; }
    void acceptObject(const CNOLDsgnNet*) override { m_result = true; }
    void acceptObject(const CNOLDsgnGroup*) override { m_result = true; }
    void acceptObject(const CNOLDsgnFub*) override { m_result = true; }
    void acceptObject(const CNOLDsgnSymbol*) override { m_result = true; }
    void acceptObject(const CNOLDsgnFPGA*) override { m_result = true; }
    void acceptObject(const CNOLDsgnComp*) override { m_result = true; }
    void acceptObject(const CNOLDsgnBus*) override { m_result = true; }

private:
    bool m_result = false;
};

} // namespace NOL::NOLDATALAYER
