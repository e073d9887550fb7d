#include "model/NOLIsType.h"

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
namespace {

// Zero-initialised before any dynamic initialisation, so the first type object counts from 0.
std::uint8_t typeCounter = 0;

} // namespace

CNOLTypeCounter::CNOLTypeCounter() {
    ++typeCounter;
}

std::uint8_t CNOLTypeCounter::getTypeNumber() {
    return typeCounter;
}

// The type objects, all in this one unit so that they are built in exactly this order: each takes the counter's
// value after its own increment, which fixes the type numbers 1 to 19. Stored identities and the views' default
// ranks rely on these numbers: never reorder.
CNOLIsType<CNOLDsgnSymbol> CNOLDsgnSymbol::isType("Symbol");
CNOLIsType<CNOLDsgnSymbolDef> CNOLDsgnSymbolDef::isType("Symbol definition");
CNOLIsType<CNOLDsgnFub> CNOLDsgnFub::isType("FUB");
CNOLIsType<CNOLDsgnFubDef> CNOLDsgnFubDef::isType("FUB definition");
CNOLIsType<CNOLDsgnFPGA> CNOLDsgnFPGA::isType("Component FPGA");
CNOLIsType<CNOLDsgnFPGADef> CNOLDsgnFPGADef::isType("Component FPGA definition");
CNOLIsType<CNOLDsgnComp> CNOLDsgnComp::isType("Component");
CNOLIsType<CNOLDsgnCompDef> CNOLDsgnCompDef::isType("Component definition");
CNOLIsType<CNOLDsgnBus> CNOLDsgnBus::isType("Bus");
CNOLIsType<CNOLDsgnNet> CNOLDsgnNet::isType("Net");
CNOLIsType<CNOLDsgnDiffPair> CNOLDsgnDiffPair::isType("DiffPair");
CNOLIsType<CNOLDsgnPin> CNOLDsgnPin::isType("Pin");
CNOLIsType<CNOLDsgnBlock> CNOLDsgnBlock::isType("Block");
CNOLIsType<CNOLDsgnPort> CNOLDsgnPort::isType("Port");
CNOLIsType<CNOLDsgnGroup> CNOLDsgnGroup::isType("Group");
CNOLIsType<CNOLDsgnAttrs> CNOLDsgnAttrs::isType("Attributes Collection");
CNOLIsType<CNOLDsgnNets> CNOLDsgnNets::isType("Nets collection");
CNOLIsType<CNOLDsgnDesign> CNOLDsgnDesign::isType("Design");
CNOLIsType<CNOLDsgnAttr> CNOLDsgnAttr::isType("Attribute");

CNOLObjectTypeOrder::CNOLObjectTypeOrder() {
    for (int t = 0; t <= CNOLTypeCounter::getTypeNumber(); ++t)
        (*this)[static_cast<std::uint8_t>(t)] = t;
    setOrder(CNOLDsgnPort::isType, (*this)[CNOLDsgnBlock::isType.getId()]);
    setOrder(CNOLDsgnPin::isType, (*this)[CNOLDsgnBlock::isType.getId()]);
}

void CNOLObjectTypeOrder::setOrder(const CNOLObjectType& type, int rank) {
    (*this)[type.getId()] = rank;
}

void CNOLObjectTypeOrder::swapOrder(const CNOLObjectType& a, const CNOLObjectType& b) {
    const int rankA = (*this)[a.getId()];
    const int rankB = (*this)[b.getId()];
    (*this)[a.getId()] = rankB;
    (*this)[b.getId()] = rankA;
}

} // namespace NOL::NOLDATALAYER
