#pragma once

#include "model/NOLObjectUID.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>

namespace NOL::NOLDATALAYER {

// Reads the current name of a connected object for CNOLConnectionCache::find: a pointer to the name, or null when
// the object is not registered any more. It only refers to the callable it is made from (no copy, no allocation),
// so that callable must outlive the call it is passed to.
class CNOLNameReader {
public:
    template <class Read>
    CNOLNameReader(const Read& read) // NOLINT: made in place from a lambda at the call
        : m_read(&read), m_call([](const void* r, const CNOLObjectUID& uid) -> const std::string* {
              return (*static_cast<const Read*>(r))(uid);
          }) {}

    const std::string* operator()(const CNOLObjectUID& uid) const { return m_call(m_read, uid); }

private:
    const void* m_read;
    const std::string* (*m_call)(const void*, const CNOLObjectUID&);
};

// The data provider's index of connections: which objects hold a connection to an object (its owners), and which
// object of a name and type is connected to an owner. Sets of identities are ordered by serial and hold a serial
// once, as ordered sets of identities would, so "the first one" is the one with the smallest serial.
//
// A design holds hundreds of thousands of entries, and a loader connects each new object to objects made moments
// before it, so both indexes are tables indexed by serial, in pages made on first use: the owners of an object sit
// in its object's cell (two inline, more in a sorted heap list), the names connected to an owner in the owner's cell
// (one inline, a few in a small array, many in a hash table of the owner's own). A name is kept as 32 bits of its
// hash, not by its bytes, so find reads each candidate's current name back and skips one whose name differs: a hash
// collision can never give a wrong answer. Owner entries are made on first use and kept, even empty, until forget; a
// name entry goes with its disconnect.
class CNOLConnectionCache {
public:
    // The hash the name index keys names by; tests pass one that collides on purpose.
    using NameHash = std::uint64_t (*)(std::string_view name);

    // hash: the name hash, or null for hashName.
    explicit CNOLConnectionCache(NameHash hash = nullptr);
    ~CNOLConnectionCache();
    CNOLConnectionCache(const CNOLConnectionCache&) = delete;
    CNOLConnectionCache& operator=(const CNOLConnectionCache&) = delete;

    // Records owner among object's owners and, when name is not empty, object under (name, object's type, owner).
    // name is object's name at the time of the call; a rename is a disconnect under the old name and a connect
    // under the new one.
    void connect(const CNOLObjectUID& object, const CNOLObjectUID& owner, std::string_view name);
    // Asks the processor to fetch ahead the object's entries (stage 0), then what they point at (stage 1, once stage
    // 0's lines are in). Changes nothing.
    void prefetch(const CNOLObjectUID& object, int stage) const;
    // Makes room under owner for more names, for a caller about to connect that many objects to it: the owner's
    // entries then grow once. Nothing that find or getOwners answers changes.
    void reserveNames(const CNOLObjectUID& owner, std::size_t more);
    // Takes back a connect with the same name. Does nothing for an object without an owner entry (never connected,
    // or forgotten).
    void disconnect(const CNOLObjectUID& object, const CNOLObjectUID& owner, std::string_view name);
    // The connected object of that name and type with the smallest serial whose current name, as nameOf reads it,
    // is name; the null identity when there is none or name is empty.
    CNOLObjectUID find(std::string_view name, std::uint8_t type, const CNOLObjectUID& owner,
                       CNOLNameReader nameOf) const;
    // Replaces out with object's owners.
    void getOwners(const CNOLObjectUID& object, std::set<CNOLObjectUID>& out) const;
    // Whether object has an owner entry, even an empty one.
    bool hasOwnerEntry(const CNOLObjectUID& object) const;
    // Drops the owner entry of an object that no longer exists.
    void forget(const CNOLObjectUID& object);

    // The default name hash: 64 bits of the name's bytes.
    static std::uint64_t hashName(std::string_view name);

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace NOL::NOLDATALAYER
