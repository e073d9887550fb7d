#pragma once

#include <cstdint>
#include <string>

namespace NOL::NOLDATALAYER {

// The type number of a design class, one byte. 0 is "none"; where a kind is asked for, 0 means any kind.
class CNOLObjectType {
public:
    constexpr CNOLObjectType() = default;
    constexpr CNOLObjectType(std::uint8_t id) : m_id(id) {} // NOLINT: a byte is a type number

    constexpr std::uint8_t getId() const { return m_id; }

    friend constexpr bool operator==(const CNOLObjectType& a, const CNOLObjectType& b) { return a.m_id == b.m_id; }
    friend constexpr bool operator!=(const CNOLObjectType& a, const CNOLObjectType& b) { return a.m_id != b.m_id; }

protected:
    void setId(std::uint8_t id) { m_id = id; }

private:
    std::uint8_t m_id = 0;
};

// The none type, for every unit.
inline constexpr CNOLObjectType noneObjectType{};

// Identity of a design object in memory: a 24-bit serial and the object's type number. Equality compares both;
// ordering compares the serial only, so ordered containers keyed by identity treat two identities with one
// serial as one key whatever their types. Serials come from one process-wide counter, so they are unique.
class CNOLObjectUID {
public:
    // The null identity (serial 0, type 0).
    constexpr CNOLObjectUID() = default;
    // Unpacks a key: serial = bits 8 to 31, type = bits 0 to 7.
    constexpr explicit CNOLObjectUID(std::uint32_t key) : m_key(key) {}
    // A new identity of the kind: takes the pending identity's serial when one is reserved, else the next serial.
    explicit CNOLObjectUID(const CNOLObjectType& type);
    constexpr CNOLObjectUID(const CNOLObjectUID&) = default;
    constexpr CNOLObjectUID& operator=(const CNOLObjectUID&) = default;

    constexpr CNOLObjectType getType() const { return CNOLObjectType(static_cast<std::uint8_t>(m_key)); }
    constexpr std::uint32_t getSerial() const { return m_key >> 8; }
    // The packed key serial << 8 | type.
    constexpr std::uint32_t getKey() const { return m_key; }
    // Decimal serial, ".", decimal type: 12.10; the null identity is 0.0.
    std::string toString() const;
    constexpr bool isNull() const { return m_key == 0; }

    friend constexpr bool operator==(const CNOLObjectUID& a, const CNOLObjectUID& b) { return a.m_key == b.m_key; }
    friend constexpr bool operator!=(const CNOLObjectUID& a, const CNOLObjectUID& b) { return !(a == b); }
    friend constexpr bool operator<(const CNOLObjectUID& a, const CNOLObjectUID& b) {
        return a.getSerial() < b.getSerial();
    }
    friend constexpr bool operator==(const CNOLObjectUID& a, const CNOLObjectType& t) { return a.getType() == t; }
    friend constexpr bool operator!=(const CNOLObjectUID& a, const CNOLObjectType& t) { return a.getType() != t; }

    // The calling thread's pending identity. reserveUID sets it; the next new identity made on the same thread
    // consumes it (its serial only: the new object's own kind replaces the reserved type). A second reservation
    // replaces the first.
    static void setPending(const CNOLObjectUID& uid);
    static CNOLObjectUID getPending();
    // Whether the serial is the last one handed out, so that no identity made so far has a greater one (false once
    // the counter has wrapped).
    static bool isNewestSerial(std::uint32_t serial);

private:
    // Packed in one word, as the key: every set, count and index of a design's hundreds of thousands of objects
    // holds identities.
    std::uint32_t m_key = 0;
};

// The null identity, for every unit.
inline constexpr CNOLObjectUID nullObjectUID{};

} // namespace NOL::NOLDATALAYER
