#pragma once

#include "model/NOLDsgnObjVoyager.h"

#include <string>

namespace NOL::NOLDATALAYER {

// The display name of an object's class ("Net", "Bus", "Block" ...), taken from the class's type object: the kind
// word of error texts.
class CNOLDsgnObjTypeName : public CNOLDsgnObjVoyagerConst {
public:
    CNOLDsgnObjTypeName() = default;
    std::string getTypeName(const CNOLDsgnObj* object);

    void acceptObject(const CNOLDsgnDiffPair*) override;
    void acceptObject(const CNOLDsgnPort*) override;
    void acceptObject(const CNOLDsgnPin*) override;
    void acceptObject(const CNOLDsgnNets*) override;
    void acceptObject(const CNOLDsgnNet*) override;
    void acceptObject(const CNOLDsgnGroup*) override;
    void acceptObject(const CNOLDsgnDesign*) override;
    void acceptObject(const CNOLDsgnFubDef*) override;
    void acceptObject(const CNOLDsgnFub*) override;
    void acceptObject(const CNOLDsgnSymbolDef*) override;
    void acceptObject(const CNOLDsgnSymbol*) override;
    void acceptObject(const CNOLDsgnFPGADef*) override;
    void acceptObject(const CNOLDsgnFPGA*) override;
    void acceptObject(const CNOLDsgnCompDef*) override;
    void acceptObject(const CNOLDsgnComp*) override;
    void acceptObject(const CNOLDsgnBus*) override;
    void acceptObject(const CNOLDsgnBlock*) override;
    void acceptObject(const CNOLDsgnAttrs*) override;
    void acceptObject(const CNOLDsgnAttr*) override;

private:
    std::string m_result;
};

// The display name of the object's class. Each call visits with a visitor of its own, so threads never share one.
std::string getDsgnObjTypeName(const CNOLDsgnObj* object);

} // namespace NOL::NOLDATALAYER
