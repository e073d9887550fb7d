#include "model/NOLQueryVisitors.h"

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

std::string CNOLDsgnObjTypeName::getTypeName(const CNOLDsgnObj* object) {
    m_result.clear();
    object->acceptVoyager(this);
    return m_result;
}

void CNOLDsgnObjTypeName::acceptObject(const CNOLDsgnDiffPair*) {
    m_result = CNOLDsgnDiffPair::isType.getName();
}
void CNOLDsgnObjTypeName::acceptObject(const CNOLDsgnPort*) {
    m_result = CNOLDsgnPort::isType.getName();
}
void CNOLDsgnObjTypeName::acceptObject(const CNOLDsgnPin*) {
    m_result = CNOLDsgnPin::isType.getName();
}
void CNOLDsgnObjTypeName::acceptObject(const CNOLDsgnNets*) {
    m_result = CNOLDsgnNets::isType.getName();
}
void CNOLDsgnObjTypeName::acceptObject(const CNOLDsgnNet*) {
    m_result = CNOLDsgnNet::isType.getName();
}
void CNOLDsgnObjTypeName::acceptObject(const CNOLDsgnGroup*) {
    m_result = CNOLDsgnGroup::isType.getName();
}
void CNOLDsgnObjTypeName::acceptObject(const CNOLDsgnDesign*) {
    m_result = CNOLDsgnDesign::isType.getName();
}
void CNOLDsgnObjTypeName::acceptObject(const CNOLDsgnFubDef*) {
    m_result = CNOLDsgnFubDef::isType.getName();
}
void CNOLDsgnObjTypeName::acceptObject(const CNOLDsgnFub*) {
    m_result = CNOLDsgnFub::isType.getName();
}
void CNOLDsgnObjTypeName::acceptObject(const CNOLDsgnSymbolDef*) {
    m_result = CNOLDsgnSymbolDef::isType.getName();
}
void CNOLDsgnObjTypeName::acceptObject(const CNOLDsgnSymbol*) {
    m_result = CNOLDsgnSymbol::isType.getName();
}
void CNOLDsgnObjTypeName::acceptObject(const CNOLDsgnFPGADef*) {
    m_result = CNOLDsgnFPGADef::isType.getName();
}
void CNOLDsgnObjTypeName::acceptObject(const CNOLDsgnFPGA*) {
    m_result = CNOLDsgnFPGA::isType.getName();
}
void CNOLDsgnObjTypeName::acceptObject(const CNOLDsgnCompDef*) {
    m_result = CNOLDsgnCompDef::isType.getName();
}
void CNOLDsgnObjTypeName::acceptObject(const CNOLDsgnComp*) {
    m_result = CNOLDsgnComp::isType.getName();
}
void CNOLDsgnObjTypeName::acceptObject(const CNOLDsgnBus*) {
    m_result = CNOLDsgnBus::isType.getName();
}
void CNOLDsgnObjTypeName::acceptObject(const CNOLDsgnBlock*) {
    m_result = CNOLDsgnBlock::isType.getName();
}
void CNOLDsgnObjTypeName::acceptObject(const CNOLDsgnAttrs*) {
    m_result = CNOLDsgnAttrs::isType.getName();
}
void CNOLDsgnObjTypeName::acceptObject(const CNOLDsgnAttr*) {
    m_result = CNOLDsgnAttr::isType.getName();
}

std::string getDsgnObjTypeName(const CNOLDsgnObj* object) {
    CNOLDsgnObjTypeName typeName;
    return typeName.getTypeName(object);
}

} // namespace NOL::NOLDATALAYER
