#pragma once

#include "datastore/NOLData.h"
#include "model/NOLDsgnAttr.h"
#include "model/NOLDsgnBlock.h"
#include "model/NOLDsgnBus.h"
#include "model/NOLDsgnComp.h"
#include "model/NOLDsgnDesign.h"
#include "model/NOLDsgnDiffPair.h"
#include "model/NOLDsgnFub.h"
#include "model/NOLDsgnGroup.h"
#include "model/NOLDsgnNet.h"
#include "model/NOLDsgnPin.h"
#include "model/NOLDsgnPort.h"
#include "model/NOLDsgnSymbol.h"

namespace NOL::NOLDATALAYER {

// Makes or revives the object of kind T with identity uid, so that undo and redo bring objects back with their
// identities:
// - the null identity: a new object with a fresh identity;
// - an identity of another kind: nothing, out unchanged;
// - a free identity: a new object that takes exactly it;
// - the identity of a deleted object of the kind: that object, revived (edit state unchanged), not registered again;
// - the identity of a live object, or of an object of another class: out becomes null.
// Every new object is registered with the provider, which owns it.
template <class T>
void createOrReuse(T*& out, CNOLData* data, const CNOLObjectUID& uid) {
    if (uid != nullObjectUID) {
        if (!T::isType.isUIDOfType(uid))
            return;
        if (!reserveUID(data, uid)) {
            T* existing = T::isType.cast(data->getObject(uid));
            if (existing && existing->getStateEdit() == CNOLDsgnObj::EDIT_DELETED) {
                existing->setStateEditNone();
                out = existing;
            } else {
                out = nullptr;
            }
            return;
        }
    }
    out = new T(data);
    registerNewObject(out, data);
}

inline void createOrReuseNet(CNOLDsgnNet*& out, CNOLData* data, const CNOLObjectUID& uid) {
    createOrReuse(out, data, uid);
}
inline void createOrReuseBus(CNOLDsgnBus*& out, CNOLData* data, const CNOLObjectUID& uid) {
    createOrReuse(out, data, uid);
}
inline void createOrReusePort(CNOLDsgnPort*& out, CNOLData* data, const CNOLObjectUID& uid) {
    createOrReuse(out, data, uid);
}
inline void createOrReusePin(CNOLDsgnPin*& out, CNOLData* data, const CNOLObjectUID& uid) {
    createOrReuse(out, data, uid);
}
inline void createOrReuseBlock(CNOLDsgnBlock*& out, CNOLData* data, const CNOLObjectUID& uid) {
    createOrReuse(out, data, uid);
}
inline void createOrReuseDiffPair(CNOLDsgnDiffPair*& out, CNOLData* data, const CNOLObjectUID& uid) {
    createOrReuse(out, data, uid);
}
inline void createOrReuseGroup(CNOLDsgnGroup*& out, CNOLData* data, const CNOLObjectUID& uid) {
    createOrReuse(out, data, uid);
}
inline void createOrReuseDesign(CNOLDsgnDesign*& out, CNOLData* data, const CNOLObjectUID& uid) {
    createOrReuse(out, data, uid);
}
inline void createOrReuseFubDef(CNOLDsgnFubDef*& out, CNOLData* data, const CNOLObjectUID& uid) {
    createOrReuse(out, data, uid);
}
inline void createOrReuseSymbolDef(CNOLDsgnSymbolDef*& out, CNOLData* data, const CNOLObjectUID& uid) {
    createOrReuse(out, data, uid);
}
inline void createOrReuseCompDef(CNOLDsgnCompDef*& out, CNOLData* data, const CNOLObjectUID& uid) {
    createOrReuse(out, data, uid);
}
inline void createOrReuseFPGADef(CNOLDsgnFPGADef*& out, CNOLData* data, const CNOLObjectUID& uid) {
    createOrReuse(out, data, uid);
}
inline void createOrReuseAttr(CNOLDsgnAttr*& out, CNOLData* data, const CNOLObjectUID& uid) {
    createOrReuse(out, data, uid);
}
inline void createOrReuseFub(CNOLDsgnFub*& out, CNOLData* data, const CNOLObjectUID& uid) {
    createOrReuse(out, data, uid);
}
inline void createOrReuseSymbol(CNOLDsgnSymbol*& out, CNOLData* data, const CNOLObjectUID& uid) {
    createOrReuse(out, data, uid);
}
inline void createOrReuseComp(CNOLDsgnComp*& out, CNOLData* data, const CNOLObjectUID& uid) {
    createOrReuse(out, data, uid);
}
inline void createOrReuseFPGA(CNOLDsgnFPGA*& out, CNOLData* data, const CNOLObjectUID& uid) {
    createOrReuse(out, data, uid);
}

} // namespace NOL::NOLDATALAYER
