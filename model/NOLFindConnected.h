#pragma once

#include "datastore/NOLData.h"
#include "model/NOLDsgnObj.h"
#include "model/NOLDsgnPin.h"
#include "model/NOLIsType.h"

#include <string>
#include <type_traits>
#include <vector>

namespace NOL::NOLDATALAYER {

// The objects of one kind (the none type: every kind) connected to an object, copied out so that the caller may
// change the connections while it walks them.
inline std::vector<CNOLDsgnObj*> connectedOf(const CNOLDsgnObj* object, const CNOLObjectType& kind) {
    CNOLDsgnObjIters range;
    object->getConnect(range, kind);
    return std::vector<CNOLDsgnObj*>(range.first, range.last);
}

// The first object of kind T named name that is connected to owner, by walking owner's connections; or null.
template <class T>
T* findOwnConnectedByName(const CNOLDsgnObj* owner, const std::string& name) {
    CNOLDsgnObjIters range;
    owner->getConnect(range, T::isType);
    for (; range.current != range.last; ++range.current)
        if ((*range.current)->getName() == name)
            return T::isType.cast(*range.current);
    return nullptr;
}

// The object of kind T named name that is connected to owner, found through the provider's connection cache
// (no scan of the connections), or null; const when the provider is. Without type numbers (before the type objects
// are built) it walks the owner's connections of kind T instead.
template <class T, class Data>
std::conditional_t<std::is_const_v<Data>, const T*, T*> findConnectedByName(Data* data, const CNOLDsgnObj* owner,
                                                                            const std::string& name) {
    if (T::isType != noneObjectType) {
        if (!data)
            return nullptr;
        CNOLObjectUID found;
        data->getConnectedConnectionCache(name, T::isType.getId(), owner->getUID(), found);
        return found == nullObjectUID ? nullptr : T::isType.cast(data->getObject(found));
    }
    return findOwnConnectedByName<T>(owner, name);
}

// The owner's pin of exactly that name, or null; const when the provider is.
template <class Data>
auto findPinByName(Data* data, const CNOLDsgnObj* owner, const std::string& name) {
    return findConnectedByName<CNOLDsgnPin>(data, owner, name);
}

} // namespace NOL::NOLDATALAYER
