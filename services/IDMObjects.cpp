/*
 * Wraps design objects for sibling tools as handles that hold only the provider and a UID. Each
 * query goes through CIDMObject::CImpl::run, which checks that the handle is valid, runs under the
 * provider's data-busy lock, looks the live object up again by UID and then calls the per-kind
 * lambda. Results are kept in the wrapper's own last result, not the provider's. A deleted object
 * therefore shows up as code 4, and an object of the wrong kind as code 5.
 */
#include "services/IDMObjects.h"

#include "model/NOLDsgnBlock.h"
#include "model/NOLDsgnComp.h"
#include "model/NOLDsgnFub.h"
#include "model/NOLDsgnNet.h"
#include "model/NOLDsgnPin.h"
#include "model/NOLDsgnSymbol.h"
#include "model/NOLFindConnected.h"
#include "services/IDMDataProvImpl.h"

#include <map>
#include <vector>

namespace NOL::IDM_API {

using namespace NOLDATALAYER;

namespace {

// The design-object kinds a data-API type number stands for, in the order they are asked.
const std::vector<CNOLObjectType>& kindsOf(int type) {
    // Built once, on first use; a type number missing from the table maps to an empty list, and
    // GetAllLinkedType then inserts nothing but still succeeds.
    static const std::map<int, std::vector<CNOLObjectType>> table = {
        {0, {noneObjectType}},
        {CIDMBlock::isType.getType(), {CNOLDsgnBlock::isType}},
        {CIDMSymbol::isType.getType(),
         {CNOLDsgnSymbol::isType, CNOLDsgnComp::isType, CNOLDsgnFub::isType, CNOLDsgnFPGA::isType}},
        {CIDMNet::isType.getType(), {CNOLDsgnNet::isType}},
        {CIDMPin::isType.getType(), {CNOLDsgnPin::isType}},
    };
    static const std::vector<CNOLObjectType> none;
    const auto found = table.find(type);
    return found == table.end() ? none : found->second;
}

// The instance classes as the symbol they all derive from; null for anything else.
struct CInstanceOf : CNOLDsgnObjVoyagerConst {
    using CNOLDsgnObjVoyagerConst::acceptObject;
    // Only the four instance classes are overridden; definitions and all other kinds leave
    // instance null.
    void acceptObject(const CNOLDsgnSymbol* object) override { instance = object; }
    void acceptObject(const CNOLDsgnComp* object) override { instance = object; }
    void acceptObject(const CNOLDsgnFPGA* object) override { instance = object; }
    void acceptObject(const CNOLDsgnFub* object) override { instance = object; }
    const CNOLDsgnSymbol* instance = nullptr;
};

const CNOLDsgnSymbol* instanceOf(const CNOLDsgnObj* object) {
    CInstanceOf probe;
    object->acceptVoyager(&probe);
    return probe.instance;
}

// Shared by the kind checks: code 5 with the UID in hex.
bool otherKind(unsigned int uid, const char* kind, CIDMResult& last) {
    last = CIDMResult(false, 5, "UID " + hexUID(uid) + " is not " + kind);
    return false;
}

} // namespace

class CIDMBlock::CImpl {
public:
    CIDMBlock* m_wrapper;
};
class CIDMNet::CImpl {
public:
    CIDMNet* m_wrapper;
};
class CIDMSymbol::CImpl {
public:
    CIDMSymbol* m_wrapper;
};
class CIDMPin::CImpl {
public:
    CIDMPin* m_wrapper;
};

CIDMObject::CIDMObject() : m_impl(new CImpl) {}

CIDMObject::~CIDMObject() {
    delete m_impl;
}

bool CIDMObject::Init(const CIDMDataProv::CImpl* provider, const unsigned int& uid) {
    // Both values are stored even when invalid; the return value only reports whether they are
    // usable.
    m_impl->m_provider = provider;
    m_impl->m_uid = uid;
    return provider && uid != 0;
}

CIDMObject::CImpl& CIDMObject::GetImpl() {
    return *m_impl;
}

const CIDMObject::CImpl& CIDMObject::GetImpl() const {
    return *m_impl;
}

bool CIDMObject::IsValid() const {
    // Only the UID is tested here; a null provider is caught later by run with code 3.
    return m_impl->m_uid != 0;
}

bool CIDMObject::GetUID(unsigned int& uid) const {
    // Reads the stored UID without touching the data store, so this succeeds even on an invalid
    // handle.
    uid = m_impl->m_uid;
    m_impl->m_last = CIDMResult(true);
    return true;
}

bool CIDMObject::GetParent(unsigned int& uid) const {
    // Cleared first, so any failure, including a missing parent (code 5), leaves 0.
    uid = 0;
    return m_impl->run(22, [&](CNOLData&, const CNOLDsgnObj& object, CIDMResult& last) {
        const CNOLDsgnObj* parent = object.getParent();
        if (!parent) {
            last = CIDMResult(false, 5, "UID " + hexUID(m_impl->m_uid) + " has no parent");
            return false;
        }
        uid = parent->getUID().getKey();
        return true;
    });
}

bool CIDMObject::GetName(std::string& name) const {
    return m_impl->run(22, [&](CNOLData&, const CNOLDsgnObj& object, CIDMResult&) {
        name = object.getName();
        return true;
    });
}

bool CIDMObject::GetAllLinkedType(std::set<unsigned int>& uids, const CIDMType& type) const {
    return m_impl->run(22, [&](CNOLData&, const CNOLDsgnObj& object, CIDMResult&) {
        // Kinds are asked in table order and results collect in uids, which is not cleared
        // beforehand.
        for (const CNOLObjectType& kind : kindsOf(type.getType())) {
            CNOLDsgnObjIters range;
            object.getConnect(range, kind);
            for (auto it = range.first; it != range.last; ++it)
                uids.insert((*it)->getUID().getKey());
        }
        return true;
    });
}

bool CIDMObject::GetAllLinked(std::set<unsigned int>& uids) const {
    return GetAllLinkedType(uids, CIDMType());
}

bool CIDMObject::GetLastResult(CIDMResult& result) const {
    result = m_impl->m_last.get();
    return true;
}

CIDMBlock::CIDMBlock() : m_impl(new CImpl{this}) {}
CIDMBlock::~CIDMBlock() {
    delete m_impl;
}

CIDMNet::CIDMNet() : m_impl(new CImpl{this}) {}
CIDMNet::~CIDMNet() {
    delete m_impl;
}

bool CIDMNet::IsGlobal(bool& global) const {
    const CIDMObject::CImpl& impl = CIDMObject::GetImpl();
    return impl.run(23, [&](CNOLData&, const CNOLDsgnObj& object, CIDMResult& last) {
        // cast gives null for anything that is not a net, which becomes code 5.
        const CNOLDsgnNet* net = CNOLDsgnNet::isType.cast(&object);
        if (!net)
            return otherKind(impl.m_uid, "a net", last);
        global = net->isGlobal();
        return true;
    });
}

CIDMSymbol::CIDMSymbol() : m_impl(new CImpl{this}) {}
CIDMSymbol::~CIDMSymbol() {
    delete m_impl;
}

bool CIDMSymbol::GetDefinition(unsigned int& uid) const {
    return CIDMObject::GetImpl().run(23, [&](CNOLData&, const CNOLDsgnObj& object, CIDMResult&) {
        // An object that is not an instance, or an instance without a definition, leaves uid
        // untouched and still answers true.
        if (const CNOLDsgnSymbol* instance = instanceOf(&object)) {
            CNOLDsgnSymbol* definition = nullptr;
            instance->getDefinition(definition);
            if (definition)
                uid = definition->getUID().getKey();
        }
        return true;
    });
}

CIDMPin::CIDMPin() : m_impl(new CImpl{this}) {}
CIDMPin::~CIDMPin() {
    delete m_impl;
}

bool CIDMPin::GetDefinition(unsigned int& uid) const {
    const CIDMObject::CImpl& impl = CIDMObject::GetImpl();
    return impl.run(23, [&](CNOLData& data, const CNOLDsgnObj& object, CIDMResult& last) {
        if (!CNOLDsgnPin::isType(&object))
            return otherKind(impl.m_uid, "a pin", last);
        // Walks from the pin to its parent instance, then to the definition, then to the
        // definition's pin with the same name; a break at any link gives code 4.
        const CNOLDsgnSymbol* instance = object.getParent() ? instanceOf(object.getParent()) : nullptr;
        CNOLDsgnSymbol* definition = nullptr;
        if (instance)
            instance->getDefinition(definition);
        const CNOLDsgnPin* pin = definition ? findPinByName(&data, definition, object.getName()) : nullptr;
        if (!pin) {
            last = CIDMResult(false, 4, "no definition pin for the pin " + hexUID(impl.m_uid));
            return false;
        }
        uid = pin->getUID().getKey();
        return true;
    });
}

bool CIDMPin::GetSlotType(ESlotType& type) const {
    const CIDMObject::CImpl& impl = CIDMObject::GetImpl();
    return impl.run(23, [&](CNOLData&, const CNOLDsgnObj& object, CIDMResult& last) {
        const CNOLDsgnPin* pin = CNOLDsgnPin::isType.cast(&object);
        if (!pin)
            return otherKind(impl.m_uid, "a pin", last);
        CNOLDsgnSlot::enumSlotType slot;
        pin->getTypeSlot(slot);
        // The data store's slot value is converted to ESlotType by value.
        type = static_cast<ESlotType>(slot);
        return true;
    });
}

} // namespace NOL::IDM_API
