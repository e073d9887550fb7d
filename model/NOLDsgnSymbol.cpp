#include "model/NOLDsgnSymbol.h"

#include "datastore/NOLData.h"
#include "datastore/NOLDataLayerError.h"
#include "model/NOLDsgnAttr.h"
#include "model/NOLDsgnBlock.h"
#include "model/NOLDsgnCollObj.h"
#include "model/NOLDsgnDesign.h"
#include "model/NOLDsgnGroup.h"
#include "model/NOLDsgnPin.h"
#include "model/NOLQueryVisitors.h"
#include "model/NOLSrcUIDManagerCache.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

namespace NOL::NOLDATALAYER {
namespace {

const int recordNotFound = 202;
const int recordNotLocked = 203;
const int labelNotWritten = 205;
const int pinsNotRead = 313;
const int widthNotRead = 319;
const int flagNotWritten = 355;

// Makes set hold what source holds, filing each object under kind in map (the all-objects set included).
void refile(CNOLDsgnObjSet& set, const CNOLDsgnObjSet& source, const CNOLObjectType& kind, CNOLObjListMap& map) {
    set.clear();
    for (CNOLDsgnObj* object : source)
        map.addObject(kind, object);
}

// The names of a record's pins and their indexes, sorted by name; of two pins of one name the one added first is
// kept. Every disconnection empties it and the next binding fills it again: the entries hold no memory of their
// own (the names lie in one buffer), so emptying keeps the room and touches none of them, where a tree freed a
// cold node per pin.
class CNOLPinNames {
public:
    // The index of the first pin added under name, or null.
    const Quarry::Index* find(std::string_view name) const {
        const auto sortedEnd = m_entries.begin() + static_cast<std::ptrdiff_t>(m_sorted);
        const auto it = std::lower_bound(m_entries.begin(), sortedEnd, name,
                                         [this](const Entry& e, std::string_view n) { return nameOf(e) < n; });
        if (it != sortedEnd && nameOf(*it) == name)
            return &it->index;
        // The names added since the last merge, in the order added.
        for (auto tail = sortedEnd; tail != m_entries.end(); ++tail)
            if (nameOf(*tail) == name)
                return &tail->index;
        return nullptr;
    }
    // Adds the names in the order given, before settle is called; a name held already keeps its first index.
    void add(std::string_view name, const Quarry::Index& index) {
        m_entries.push_back(
            Entry{static_cast<std::uint32_t>(m_text.size()), static_cast<std::uint32_t>(name.size()), index});
        m_text.insert(m_text.end(), name.begin(), name.end());
    }
    // Sorts what add appended after the sorted entries into them and drops the later of two entries of one name. A
    // few names added to many (a pin at a time added to a large interface) stay in an unsorted tail that find walks,
    // until the tail outgrows the square root of the names held: merging each one at once moved or compared every
    // name held per pin, quadratic in the pins added one by one.
    void settle() {
        const std::size_t tail = m_entries.size() - m_sorted;
        if (tail * tail <= m_sorted && tail <= kMaxTail)
            return;
        const auto less = [this](const Entry& a, const Entry& b) { return nameOf(a) < nameOf(b); };
        const auto middle = m_entries.begin() + static_cast<std::ptrdiff_t>(m_sorted);
        std::stable_sort(middle, m_entries.end(), less);
        std::inplace_merge(m_entries.begin(), middle, m_entries.end(), less);
        m_entries.erase(std::unique(m_entries.begin(), m_entries.end(),
                                    [this](const Entry& a, const Entry& b) { return nameOf(a) == nameOf(b); }),
                        m_entries.end());
        m_sorted = m_entries.size();
    }
    std::size_t size() const { return m_entries.size(); }
    // Room for that many names, grown at least twice over: a scan adding one name at a time to a large interface
    // would otherwise move every entry held each time.
    void reserve(std::size_t names) {
        if (names > m_entries.capacity())
            m_entries.reserve(std::max(names, 2 * m_entries.capacity()));
    }
    void clear() {
        m_entries.clear();
        m_text.clear();
        m_sorted = 0;
    }

private:
    static constexpr std::size_t kMaxTail = 256;

    struct Entry {
        std::uint32_t offset;
        std::uint32_t length;
        Quarry::Index index;
    };
    std::string_view nameOf(const Entry& e) const { return {m_text.data() + e.offset, e.length}; }

    std::vector<Entry> m_entries;
    std::vector<char> m_text;
    std::size_t m_sorted = 0; // the entries before it are sorted by name, without a name twice
};

} // namespace

class CNOLDsgnSymbol::Impl : public CNOLSmallObject {
public:
    void registerSets(CNOLObjListMap& map) {
        map.addList(CNOLDsgnPin::isType, &m_pins);
        map.addList(CNOLDsgnAttr::isType, &m_attrs);
        map.addList(CNOLDsgnAttrs::isType, &m_attrsCollections);
        map.addList(CNOLDsgnGroup::isType, &m_groups);
    }

    // Everything but the lock holder and the pin-name cache.
    void copyFrom(const Impl& other, CNOLObjListMap& map) {
        m_typeComp = other.m_typeComp;
        m_fwdByPCB = other.m_fwdByPCB;
        m_nameSymbol = other.m_nameSymbol;
        m_definition = other.m_definition;
        m_outOfDate = other.m_outOfDate;
        m_array = other.m_array;
        refile(m_pins, other.m_pins, CNOLDsgnPin::isType, map);
        refile(m_attrs, other.m_attrs, CNOLDsgnAttr::isType, map);
        refile(m_attrsCollections, other.m_attrsCollections, CNOLDsgnAttrs::isType, map);
        refile(m_groups, other.m_groups, CNOLDsgnGroup::isType, map);
    }

    int m_typeComp = 1;
    int m_fwdByPCB = 0;
    std::string m_nameSymbol;
    CNOLDsgnSymbol* m_definition = nullptr;
    bool m_outOfDate = false;
    bool m_array = false;
    // Held between a Lock(1) with write-through on and the matching Unlock with write-through on.
    CNOLLockHolder<Quarry::IComp> m_lockHolder;
    // Database pin name -> index of the pin on this object's record; complete after one scan. m_pinsScanned is how
    // many of the record's pins (in index order) the names hold, so a pin added since is looked for past them.
    CNOLPinNames m_pinNames;
    std::size_t m_pinsScanned = 0;

    void forgetPinNames() {
        m_pinNames.clear();
        m_pinsScanned = 0;
    }
    CNOLDsgnObjSet m_pins, m_attrs, m_attrsCollections, m_groups;
};

// ---- CNOLDsgnSymbol ----------------------------------------------------------------------------------------------

CNOLDsgnSymbol::CNOLDsgnSymbol(CNOLData* data, const CNOLObjectType& type)
    : CNOLDsgnSrcObj(type, data), m_impl(std::make_unique<Impl>()) {
    m_impl->registerSets(getObjectsMap());
}

CNOLDsgnSymbol::CNOLDsgnSymbol(const CNOLDsgnSymbol& other) : CNOLDsgnSrcObj(other), m_impl(std::make_unique<Impl>()) {
    m_impl->registerSets(getObjectsMap());
    m_impl->copyFrom(*other.m_impl, getObjectsMap());
}

CNOLDsgnSymbol& CNOLDsgnSymbol::operator=(const CNOLDsgnSymbol& other) {
    if (this != &other) {
        CNOLDsgnSrcObj::operator=(other);
        getObjectsMap().clearAllObjects();
        m_impl->copyFrom(*other.m_impl, getObjectsMap());
        m_impl->forgetPinNames();
    }
    return *this;
}

CNOLDsgnSymbol::~CNOLDsgnSymbol() = default;

void CNOLDsgnSymbol::acceptVoyager(CNOLDsgnObjVoyagerConst* voyager) const {
    voyager->acceptObject(this);
}

void CNOLDsgnSymbol::acceptVoyager(CNOLDsgnObjVoyager* voyager) {
    voyager->acceptObject(this);
}

void CNOLDsgnSymbol::refuse(int code, const std::string& message, const std::string& detail) {
    throw CNOLDataLayerError(code, message, detail, SrcUIDPath(), SEVERITY_ERROR, false);
}

Quarry::MutableContainerT<Quarry::IComp> CNOLDsgnSymbol::getMutableRecord(const std::string& message,
                                                                          const std::string& detail) const {
    Quarry::MutableContainerT<Quarry::IComp> record;
    CNOLData* data = getDataProvider();
    const Quarry::Result found = data && data->isOpen()
                                     ? data->getSrcUIDManagerCache().getMutableComp(record, getUIDSrc())
                                     : Quarry::Result::Failure(Quarry::eErrorDesign, 0, "no project is open");
    checkQuarryResult(found, record.IsValid(), &recordNotFound, message, detail, getUIDSrc());
    return record;
}

Quarry::ContainerT<const Quarry::IComp> CNOLDsgnSymbol::getRecord(const std::string& message,
                                                                  const std::string& detail) const {
    Quarry::ContainerT<const Quarry::IComp> record;
    CNOLData* data = getDataProvider();
    const Quarry::Result found = data && data->isOpen()
                                     ? data->getSrcUIDManagerCache().getComp(record, getUIDSrc())
                                     : Quarry::Result::Failure(Quarry::eErrorDesign, 0, "no project is open");
    checkQuarryResult(found, record.IsValid(), &recordNotFound, message, detail, getUIDSrc());
    return record;
}

void CNOLDsgnSymbol::setParent(CNOLDsgnObj* parent) {
    if (parent && !CNOLDsgnBlock::isType(parent))
        refuse(102, MSG_CANNOT_SET_OWNER_FOR_OBJECT, LBL_COMPONENT);
    reparentInMemory(parent);
}

void CNOLDsgnSymbol::connectObj(CNOLDsgnObj* object) {
    if (!object || isConnect(object->getUID()))
        return;
    const CNOLObjectType kind = object->getUID().getType();
    if (!getObjectsMap().getList(kind))
        refuse(102, MSG_CANNOT_CONNECT, LBL_COMPONENT);
    // The database step first: a pin whose record cannot be read is not connected and takes nothing over.
    if (getSrcUpdate() && CNOLDsgnPin::isType(object))
        bindPin(object);
    if (!CNOLDsgnBlock::isType(object))
        object->setAsAlterableBy(isAlterableBy());
    getObjectsMap().addObject(kind, object);
    addConnectObjUID(object->getUID());
    setPropEditState(EDIT_MODIFIED);
}

void CNOLDsgnSymbol::bindPin(CNOLDsgnObj* object) {
    CNOLDsgnPin* pin = CNOLDsgnPin::isType.cast(object);
    const std::string message = std::string(MSG_CANNOT_CONNECT) + LBL_PIN;
    const std::string detail = LBL_COMPONENT + getName();
    const Quarry::ContainerT<const Quarry::IComp> record = getRecord(message, detail);
    const std::string& wanted = pin->getName();

    Quarry::Index found;
    int width = 0;
    bool bound = false;
    const Quarry::Index* cached = m_impl->m_pinNames.find(wanted);
    if (cached) {
        Quarry::ContainerT<const Quarry::IPin> dbPin;
        if (record->GetPin(dbPin, *cached) && dbPin.IsValid()) {
            found = *cached;
            checkQuarryResult(dbPin->GetWidth(width), true, &widthNotRead, MSG_CANNOT_GET_OBJECT_WIDTH, detail,
                              getUIDSrc());
            bound = true;
        }
    }
    if (!bound) {
        Quarry::IteratorT<const Quarry::IPin> pins;
        checkQuarryResult(record->GetIterPins(pins), true, &pinsNotRead, message, detail, getUIDSrc());
        // A miss: the pins added since the last scan come last, so they are read first; a pin of this object
        // scanned before, a pin of another order or a stale entry takes one scan of all the record's pins, which
        // fills the map for every later pin. Reading all of them on each miss made a large interface quadratic.
        const auto scan = [&](std::size_t from) {
            m_impl->m_pinNames.reserve(m_impl->m_pinNames.size() + (pins.GetCount() - from));
            for (std::size_t i = from; i < pins.GetCount(); ++i) {
                const Quarry::ContainerT<const Quarry::IPin> dbPin = pins.GetAt(i);
                Quarry::String name;
                Quarry::Index index;
                // A pin that cannot be read may be the one wanted: the binding fails rather than leave the pin
                // without its record or its width.
                if (!dbPin.IsValid())
                    continue;
                checkQuarryResult(dbPin->GetName(name), true, &pinsNotRead, message, detail, getUIDSrc());
                checkQuarryResult(dbPin->GetIndex(index), true, &pinsNotRead, message, detail, getUIDSrc());
                if (!bound && name.str() == wanted) {
                    found = index;
                    checkQuarryResult(dbPin->GetWidth(width), true, &widthNotRead, MSG_CANNOT_GET_OBJECT_WIDTH, detail,
                                      getUIDSrc());
                    bound = true;
                }
                m_impl->m_pinNames.add(name.str(), index);
            }
            m_impl->m_pinNames.settle();
            m_impl->m_pinsScanned = pins.GetCount();
        };
        try {
            if (!cached && m_impl->m_pinsScanned > 0 && m_impl->m_pinsScanned <= pins.GetCount())
                scan(m_impl->m_pinsScanned);
            if (!bound) {
                m_impl->forgetPinNames();
                scan(0);
            }
        } catch (...) {
            // A scan cut short leaves the names unsorted: the next binding scans again.
            m_impl->forgetPinNames();
            throw;
        }
    }
    pin->setUIDSrc(found);
    pin->setWidth(bound ? width : 0);
}

void CNOLDsgnSymbol::disconnectObj(CNOLDsgnObj* object) {
    if (!object || !isConnect(object->getUID()))
        return;
    const CNOLObjectType kind = object->getUID().getType();
    if (!getObjectsMap().getList(kind))
        refuse(102, MSG_CANNOT_DISCONNECT, LBL_COMPONENT);
    m_impl->forgetPinNames();
    getObjectsMap().removeObject(kind, object);
    removeConnectObjUID(object->getUID());
    setPropEditState(EDIT_MODIFIED);
}

void CNOLDsgnSymbol::setName(const std::string& name) {
    if (getSrcUpdate()) {
        const std::string detail = LBL_COMPONENT + getName();
        const Quarry::MutableContainerT<Quarry::IComp> record = getMutableRecord(MSG_CANNOT_RENAME_OBJECT, detail);
        checkQuarryResult(record->SetLabel(name), true, &labelNotWritten, MSG_CANNOT_RENAME_OBJECT, detail,
                          getUIDSrc());
    }
    renameInMemory(name);
}

void CNOLDsgnSymbol::Lock(enumLockType type) {
    CNOLDsgnSrcObj::Lock(type);
    // Follows the settled rule on lock type 2: only this client's lock takes the record.
    if (type != LOCK_THIS_CLIENT || isLocked() != type || !getSrcUpdate())
        return;
    if (m_impl->m_lockHolder && m_impl->m_lockHolder->IsValid())
        return;
    const Quarry::Index index = getUIDSrc();
    const std::string what = getName() + " " + getDsgnObjTypeName(this);
    Quarry::ContainerT<const Quarry::IComp> record;
    const Quarry::Result read = getSrcUIDManager()->GetComp(record, index);
    if (!read || !record.IsValid()) {
        Unlock(type);
        checkQuarryResult(read, record.IsValid(), &recordNotFound,
                          MSG_CANNOT_READ_OBJECTS_FROM_QUARRY_UID_MANAGER + what, "", index);
    }
    Quarry::MutableContainerT<Quarry::IComp> locked;
    const Quarry::Result taken = Quarry::LockerT<Quarry::IComp>::Lock(record, locked);
    if (!taken || !locked.IsValid()) {
        // Refused by the database: no "locked by this client" mark may stay behind.
        Unlock(type);
        checkQuarryResult(taken, locked.IsValid(), &recordNotLocked, MSG_OBJECT_CANNOT_BE_CREATED + what, "", index);
    }
    m_impl->m_lockHolder = std::move(locked);
}

void CNOLDsgnSymbol::Unlock(enumLockType type) {
    if (isLocked() != type)
        return;
    CNOLDsgnSrcObj::Unlock(type);
    if (getSrcUpdate())
        m_impl->m_lockHolder.reset();
}

void CNOLDsgnSymbol::setDefinition(CNOLDsgnSymbol* definition) {
    m_impl->m_definition = definition;
    setPropEditState(EDIT_MODIFIED);
}

void CNOLDsgnSymbol::getDefinition(CNOLDsgnSymbol*& out) const {
    out = m_impl->m_definition;
}

void CNOLDsgnSymbol::setTypeComp(int type) {
    if (getSrcUpdate())
        getMutableRecord(MSG_CANNOT_SET_OBJECT_TYPE, LBL_COMPONENT + getName());
    m_impl->m_typeComp = type;
    if (type == portComponentType)
        setIgnoredByViews(true);
}

void CNOLDsgnSymbol::getTypeComp(int& out) const {
    out = m_impl->m_typeComp;
}

void CNOLDsgnSymbol::setFwdByPCB(int flag) {
    if (getSrcUpdate()) {
        const std::string detail = LBL_COMPONENT + getName();
        const Quarry::MutableContainerT<Quarry::IComp> record =
            getMutableRecord(MSG_CANNOT_SET_PCB_FORWARD_FLAG, detail);
        checkQuarryResult(record->SetInstanceForwardPCBFlag(static_cast<Quarry::EForwardPCBFlag>(flag)), true,
                          &flagNotWritten, MSG_CANNOT_SET_PCB_FORWARD_FLAG, detail, getUIDSrc());
    }
    m_impl->m_fwdByPCB = flag;
}

void CNOLDsgnSymbol::getFwdByPCB(int& out) const {
    out = m_impl->m_fwdByPCB;
}

void CNOLDsgnSymbol::setNameSymbol(const std::string& name) {
    m_impl->m_nameSymbol = name;
    setPropEditState(EDIT_MODIFIED);
}

void CNOLDsgnSymbol::getNameSymbol(std::string& out) const {
    out = m_impl->m_nameSymbol;
}

void CNOLDsgnSymbol::setOutOfDate(bool outOfDate) {
    m_impl->m_outOfDate = outOfDate;
    setPropEditState(EDIT_MODIFIED);
}

bool CNOLDsgnSymbol::isOutOfDate() const {
    return m_impl->m_outOfDate;
}

void CNOLDsgnSymbol::setAsArray(bool array) {
    m_impl->m_array = array;
    setPropEditState(EDIT_MODIFIED);
}

bool CNOLDsgnSymbol::isArray() const {
    return m_impl->m_array;
}

// ---- CNOLDsgnSymbolDef -------------------------------------------------------------------------------------------

CNOLDsgnSymbolDef::CNOLDsgnSymbolDef(CNOLData* data) : CNOLDsgnSymbol(data, isType) {}

void CNOLDsgnSymbolDef::acceptVoyager(CNOLDsgnObjVoyagerConst* voyager) const {
    voyager->acceptObject(this);
}

void CNOLDsgnSymbolDef::acceptVoyager(CNOLDsgnObjVoyager* voyager) {
    voyager->acceptObject(this);
}

void CNOLDsgnSymbolDef::setParent(CNOLDsgnObj* parent) {
    if (parent && !CNOLDsgnDesign::isType(parent))
        refuse(102, MSG_CANNOT_SET_OWNER_FOR_OBJECT, LBL_COMPONENT_DEFINITION);
    reparentInMemory(parent);
}

void CNOLDsgnSymbolDef::setDefinition(CNOLDsgnSymbol* /*definition*/) {}

} // namespace NOL::NOLDATALAYER
