#pragma once

#include "model/NOLDsgnObj.h"
#include "model/NOLObjectUID.h"

#include <cstdint>
#include <set>
#include <string>

namespace NOL::NOLDATALAYER {

// The data provider of one open project: it owns every design object, registers them by identity and kind,
// collects the changed ones and keeps the connection cache through which objects connected to an owner are found
// by name. A thin facade over its implementation.
class CNOLData {
public:
    // Converts a schematic symbol ("library:name") into the design database; true when it did.
    class CSymbolConverter {
    public:
        virtual ~CSymbolConverter() = default;
        virtual bool convert(const std::string& symbol) = 0;
    };

    // What the builder of a data provider hands it; the provider keeps its own copy.
    struct SNOLInit {
        CSymbolConverter* converter = nullptr;
        std::string projectPath;
        std::string databaseName;
        std::string projectFile;
        std::string clientName;
        std::string snapshotName;
        std::int32_t value = 0;
    };

    CNOLData();
    explicit CNOLData(const SNOLInit& init);
    ~CNOLData();
    // The provider owns its objects: a copy would free them twice.
    CNOLData(const CNOLData&) = delete;
    CNOLData& operator=(const CNOLData&) = delete;

    // Registry.
    CNOLDsgnObj* getObject(const CNOLObjectUID& uid);
    const CNOLDsgnObj* getObject(const CNOLObjectUID& uid) const;
    void getChangedObject(std::set<CNOLObjectUID>& out) const;
    int getCountChangedObject() const;

    // Connection cache: the object of that name and type connected to the owner (the one with the smallest serial),
    // or the null identity. An empty name finds nothing.
    void getConnectedConnectionCache(const std::string& name, std::uint8_t type, const CNOLObjectUID& owner,
                                     CNOLObjectUID& out) const;

private:
    friend class CNOLDsgnObj;
    friend bool reserveUID(CNOLData* data, const CNOLObjectUID& uid);
    friend void registerNewObject(CNOLDsgnObj* object, CNOLData* data);

    bool isFreeUID(const CNOLObjectUID& uid) const;
    // Called by every design object whose edit or lock state is stored non-zero.
    void updateChangedList(const CNOLDsgnObj* object);
    void getOwnerConnectionCache(const CNOLObjectUID& object, std::set<CNOLObjectUID>& out) const;
    void updateConnectionCacheConnect(const CNOLObjectUID& object, const CNOLObjectUID& owner);
    void updateConnectionCacheDisconnect(const CNOLObjectUID& object, const CNOLObjectUID& owner);

    class CNOLDataImpl;
    CNOLDataImpl* m_impl;
};

// Makes a free identity the pending one, so that the next object made takes it; false when it is in use (the
// registry keys by serial, so an identity is in use when any registered object has its serial).
bool reserveUID(CNOLData* data, const CNOLObjectUID& uid);
// Enters a new or revived object in the registry (by kind, by identity, in creation order).
void registerNewObject(CNOLDsgnObj* object, CNOLData* data);

} // namespace NOL::NOLDATALAYER
