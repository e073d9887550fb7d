/*
 * Carries out the kind predicates declared beside it. Each constructor hands the predicate to the
 * object's acceptVoyager, and the object calls back the acceptObject overload for its own class,
 * so the answer is set before the constructor returns. Overloads a predicate does not override
 * fall to the base voyager, which leaves the result false or the pointer null. CNOLIsSourceObject
 * also keeps the object it matched. The two As predicates keep the object as a CNOLDsgnSymbol
 * pointer and skip the dispatch for null.
 */
#include "model/NOLTypePredicates.h"

#include "model/NOLDsgnAttr.h"
#include "model/NOLDsgnBlock.h"
#include "model/NOLDsgnBus.h"
#include "model/NOLDsgnCollObj.h"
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

// The Is predicates do not check for null: the object is called directly, so the caller must pass
// a live object.
CNOLIsInstance::CNOLIsInstance(const CNOLDsgnObj* object) {
    object->acceptVoyager(this);
}

CNOLIsDefinition::CNOLIsDefinition(const CNOLDsgnObj* object) {
    object->acceptVoyager(this);
}

CNOLIsComponentObject::CNOLIsComponentObject(const CNOLDsgnObj* object) {
    object->acceptVoyager(this);
}

CNOLIsSignal::CNOLIsSignal(const CNOLDsgnObj* object) {
    object->acceptVoyager(this);
}

CNOLIsSlot::CNOLIsSlot(const CNOLDsgnObj* object) {
    object->acceptVoyager(this);
}

CNOLIsSourceObject::CNOLIsSourceObject(const CNOLDsgnObj* object) {
    object->acceptVoyager(this);
}

// Each overload below calls this with its derived pointer, which converts to the CNOLDsgnSrcObj
// base. The const is dropped because getObject hands out a mutable pointer.
void CNOLIsSourceObject::found(const CNOLDsgnSrcObj* object) {
    m_result = true;
    m_object = const_cast<CNOLDsgnSrcObj*>(object);
}

// Sixteen classes count as source objects here; a class left out keeps the answer false and
// getObject null.
void CNOLIsSourceObject::acceptObject(const CNOLDsgnPort* o) {
    found(o);
}
void CNOLIsSourceObject::acceptObject(const CNOLDsgnPin* o) {
    found(o);
}
void CNOLIsSourceObject::acceptObject(const CNOLDsgnNet* o) {
    found(o);
}
void CNOLIsSourceObject::acceptObject(const CNOLDsgnGroup* o) {
    found(o);
}
void CNOLIsSourceObject::acceptObject(const CNOLDsgnDesign* o) {
    found(o);
}
void CNOLIsSourceObject::acceptObject(const CNOLDsgnFubDef* o) {
    found(o);
}
void CNOLIsSourceObject::acceptObject(const CNOLDsgnFub* o) {
    found(o);
}
void CNOLIsSourceObject::acceptObject(const CNOLDsgnSymbolDef* o) {
    found(o);
}
void CNOLIsSourceObject::acceptObject(const CNOLDsgnSymbol* o) {
    found(o);
}
void CNOLIsSourceObject::acceptObject(const CNOLDsgnFPGADef* o) {
    found(o);
}
void CNOLIsSourceObject::acceptObject(const CNOLDsgnFPGA* o) {
    found(o);
}
void CNOLIsSourceObject::acceptObject(const CNOLDsgnCompDef* o) {
    found(o);
}
void CNOLIsSourceObject::acceptObject(const CNOLDsgnComp* o) {
    found(o);
}
void CNOLIsSourceObject::acceptObject(const CNOLDsgnBus* o) {
    found(o);
}
void CNOLIsSourceObject::acceptObject(const CNOLDsgnBlock* o) {
    found(o);
}
void CNOLIsSourceObject::acceptObject(const CNOLDsgnAttr* o) {
    found(o);
}

// For null, m_symbol stays null, so get() answers null without any dispatch.
CNOLAsInstance::CNOLAsInstance(CNOLDsgnObj* object) {
    if (object)
        object->acceptVoyager(this);
}
void CNOLAsInstance::acceptObject(CNOLDsgnFub* o) {
    m_symbol = o;
}
void CNOLAsInstance::acceptObject(CNOLDsgnSymbol* o) {
    m_symbol = o;
}
void CNOLAsInstance::acceptObject(CNOLDsgnFPGA* o) {
    m_symbol = o;
}
void CNOLAsInstance::acceptObject(CNOLDsgnComp* o) {
    m_symbol = o;
}

CNOLAsComponentObject::CNOLAsComponentObject(CNOLDsgnObj* object) {
    if (object)
        object->acceptVoyager(this);
}
// Unlike CNOLAsInstance, definitions are kept too; a FubDef reaches m_symbol as a CNOLDsgnSymbol
// pointer, just as the instances do.
void CNOLAsComponentObject::acceptObject(CNOLDsgnFubDef* o) {
    m_symbol = o;
}
void CNOLAsComponentObject::acceptObject(CNOLDsgnFub* o) {
    m_symbol = o;
}
void CNOLAsComponentObject::acceptObject(CNOLDsgnSymbolDef* o) {
    m_symbol = o;
}
void CNOLAsComponentObject::acceptObject(CNOLDsgnSymbol* o) {
    m_symbol = o;
}
void CNOLAsComponentObject::acceptObject(CNOLDsgnFPGADef* o) {
    m_symbol = o;
}
void CNOLAsComponentObject::acceptObject(CNOLDsgnFPGA* o) {
    m_symbol = o;
}
void CNOLAsComponentObject::acceptObject(CNOLDsgnCompDef* o) {
    m_symbol = o;
}
void CNOLAsComponentObject::acceptObject(CNOLDsgnComp* o) {
    m_symbol = o;
}

} // namespace NOL::NOLDATALAYER
