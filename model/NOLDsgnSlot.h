#pragma once

#include "model/NOLDsgnSrcObj.h"
#include "platform/quarry/QuarryValues.h"

#include <array>
#include <cstddef>
#include <memory>
#include <utility>

namespace NOL::NOLDATALAYER {

class CNOLSlotDirection2QuarryDirection;
class CNOLQuarryDirection2SlotDirection;

// Base of the two connection points of the design: the pin of an instance and the port of a block. Nets and buses
// connect to a slot. It keeps the direction, the width in bits, the bits still free and the bit at which the next
// net connection is written, and it keeps net and bus connections consistent: a slot on every member net of a bus
// is on that bus too, and losing one member net loses the bus. The slot never talks to the database itself: the
// pin and the port write through the four protected hooks.
class CNOLDsgnSlot : public CNOLDsgnSrcObj {
public:
    // The direction of a pin or port. The values 1 to 13 are also the database's pin types; SLOT_MAX is one past
    // the last and is never stored. The views own the display names.
    enum enumSlotType {
        SLOT_INPUT = 1,
        SLOT_OUTPUT = 2,
        SLOT_BIDIRECTIONAL = 3,
        SLOT_TRISTATE = 4,
        SLOT_OPEN_COLLECTOR = 5,
        SLOT_OPEN_EMITTER = 6,
        SLOT_POWER = 7,
        SLOT_GROUND = 8,
        SLOT_ANALOG = 9,
        SLOT_BEHAVIORAL = 10,
        SLOT_ANY = 11, // the default of every new slot
        SLOT_DIGITAL = 12,
        SLOT_NO_CONNECT = 13,
        SLOT_MAX = 14
    };

    // Slot type to database pin type and back (the same numbers, 1 to 13). Constant from load on.
    static const CNOLSlotDirection2QuarryDirection dirNOL2Quarry;
    static const CNOLQuarryDirection2SlotDirection dirQuarry2NOL;

    // type is the concrete class's type object.
    CNOLDsgnSlot(const CNOLObjectType& type, CNOLData* data);
    // A copy has the source's direction, widths, slot bit number and net and bus connections.
    CNOLDsgnSlot(const CNOLDsgnSlot& other);
    CNOLDsgnSlot& operator=(const CNOLDsgnSlot& other);
    ~CNOLDsgnSlot() override;

    void setParent(CNOLDsgnObj* parent) override = 0;
    void connectObj(CNOLDsgnObj* object) override = 0;
    void disconnectObj(CNOLDsgnObj* object) override = 0;
    void setName(const std::string& name) override = 0;

    // This slot's side of a connection to a net or a bus (the caller connects the other side). A net is written to
    // the database at the slot bit number (with write-through on) and may complete buses in memory; a bus is
    // written once and its member nets are connected in memory. Already connected: nothing.
    void connectToSignal(CNOLDsgnSrcObj* signal);
    // The reverse: a net takes every bus it belongs to off the slot, in memory. Not connected: nothing.
    void disconnectFromSignal(CNOLDsgnSrcObj* signal);

    // Writes the direction (with write-through on), then stores it. Only 1 to 13 are directions: anything else is
    // refused with 208 before anything is written.
    void setTypeSlot(const enumSlotType& type);
    void getTypeSlot(enumSlotType& out) const;
    // Memory only, edit state unchanged. A slot with no net taken follows the new width with its free bits.
    void setWidth(int width);
    int getWidth() const;
    // The bits not yet taken by nets: one less per connected net; negative when more nets than bits are on it.
    int getCurrentWidth() const;
    // The bit at which the next net connection is written; -2 for none. A net connection resets it to -2.
    const int& getSlotBitNum() const;
    void setSlotBitNum(const int& bit);
    // The bit at which the net is connected, read from the database with write-through on; -2 with it off.
    void getBit4Signal(const CNOLDsgnSrcObj& net, int& bit) const;

protected:
    // The database side, implemented by the pin and the port; each throws CNOLDataLayerError on failure.
    virtual void setTypeSlotInSrc(const enumSlotType& type) = 0;
    virtual void connectToSignalInSrc(CNOLDsgnSrcObj* signal) = 0;
    virtual void disconnectFromSignalInSrc(CNOLDsgnSrcObj* signal) = 0;
    virtual void getBit4SignalFromSrc(const CNOLDsgnSrcObj& net, int& bit) const = 0;

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

// Postfix increment over the directions: one more, and 1 after SLOT_MAX. Returns the new value, so that a loop
// over every direction runs from SLOT_INPUT while the value is not SLOT_MAX.
CNOLDsgnSlot::enumSlotType operator++(CNOLDsgnSlot::enumSlotType& type, int);

// A fixed table between slot types and database pin types: the pairs (n, n) for n = 1 to 13, in order. 0, 14 and
// every other value are absent; looking one up answers false and leaves the output as it was.
class CNOLSlotDirectionTable {
public:
    using Entry = std::pair<int, int>;
    static constexpr std::size_t entryCount = 13;

    constexpr CNOLSlotDirectionTable() {
        for (std::size_t i = 0; i < entryCount; ++i)
            m_entries[i] = Entry(static_cast<int>(i) + 1, static_cast<int>(i) + 1);
    }

    std::size_t size() const { return entryCount; }
    const Entry* begin() const { return m_entries.data(); }
    const Entry* end() const { return m_entries.data() + entryCount; }

protected:
    bool find(int key, int& out) const {
        for (const Entry& entry : m_entries)
            if (entry.first == key) {
                out = entry.second;
                return true;
            }
        return false;
    }

private:
    std::array<Entry, entryCount> m_entries{};
};

class CNOLSlotDirection2QuarryDirection : public CNOLSlotDirectionTable {
public:
    constexpr CNOLSlotDirection2QuarryDirection() = default;
    bool lookup(CNOLDsgnSlot::enumSlotType type, Quarry::EPinType& out) const {
        int value = 0;
        if (!find(static_cast<int>(type), value))
            return false;
        out = static_cast<Quarry::EPinType>(value);
        return true;
    }
};

class CNOLQuarryDirection2SlotDirection : public CNOLSlotDirectionTable {
public:
    constexpr CNOLQuarryDirection2SlotDirection() = default;
    bool lookup(Quarry::EPinType type, CNOLDsgnSlot::enumSlotType& out) const {
        int value = 0;
        if (!find(static_cast<int>(type), value))
            return false;
        out = static_cast<CNOLDsgnSlot::enumSlotType>(value);
        return true;
    }
};

} // namespace NOL::NOLDATALAYER
