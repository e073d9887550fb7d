/*
 * Builds the lists of model type checks, each a type's isType, that the controller's input checks
 * take with each operation. Each function returns a new list on every call, which a caller may
 * extend, as the move adds the group type to instance(). Several lists are unions of others:
 * slotOwner() is instance() plus blocks, and groupable() is signal() plus instance() plus groups.
 */
#pragma once

// The kinds of objects the controller's operations take, for the input checks.

#include "controller/NOLControllerImpl.h"
#include "model/NOLDsgnBlock.h"
#include "model/NOLDsgnBus.h"
#include "model/NOLDsgnCollObj.h"
#include "model/NOLDsgnComp.h"
#include "model/NOLDsgnDiffPair.h"
#include "model/NOLDsgnFub.h"
#include "model/NOLDsgnGroup.h"
#include "model/NOLDsgnNet.h"
#include "model/NOLDsgnPin.h"
#include "model/NOLDsgnPort.h"
#include "model/NOLDsgnSymbol.h"

namespace NOL::NOLCTRL::kinds {

using Kinds = CNOLController::Impl::Kinds;

// An empty list, unlike every other function here, which names at least one type.
inline Kinds any() {
    return {};
}
inline Kinds block() {
    return {DL::CNOLDsgnBlock::isType};
}
inline Kinds net() {
    return {DL::CNOLDsgnNet::isType};
}
inline Kinds bus() {
    return {DL::CNOLDsgnBus::isType};
}
inline Kinds port() {
    return {DL::CNOLDsgnPort::isType};
}
inline Kinds pair() {
    return {DL::CNOLDsgnDiffPair::isType};
}
inline Kinds group() {
    return {DL::CNOLDsgnGroup::isType};
}
inline Kinds fub() {
    return {DL::CNOLDsgnFub::isType};
}
// Nets, buses and differential pairs.
inline Kinds signal() {
    return {DL::CNOLDsgnNet::isType, DL::CNOLDsgnBus::isType, DL::CNOLDsgnDiffPair::isType};
}
inline Kinds instance() {
    // The same four instance types head slotOwner() and groupable(); a type added here must also
    // be added there.
    return {DL::CNOLDsgnComp::isType, DL::CNOLDsgnSymbol::isType, DL::CNOLDsgnFub::isType, DL::CNOLDsgnFPGA::isType};
}
// What carries slots: instances (pins) and blocks (ports).
inline Kinds slotOwner() {
    return {DL::CNOLDsgnComp::isType, DL::CNOLDsgnSymbol::isType, DL::CNOLDsgnFub::isType, DL::CNOLDsgnFPGA::isType,
            DL::CNOLDsgnBlock::isType};
}
// The definition types, in the same order as their instances in instance().
inline Kinds definition() {
    return {DL::CNOLDsgnCompDef::isType, DL::CNOLDsgnSymbolDef::isType, DL::CNOLDsgnFubDef::isType,
            DL::CNOLDsgnFPGADef::isType};
}
// What may lie in a group: signals, instances and groups.
inline Kinds groupable() {
    // Groups are listed too, so a group may lie inside another group.
    return {DL::CNOLDsgnNet::isType,  DL::CNOLDsgnBus::isType,    DL::CNOLDsgnDiffPair::isType,
            DL::CNOLDsgnComp::isType, DL::CNOLDsgnSymbol::isType, DL::CNOLDsgnFub::isType,
            DL::CNOLDsgnFPGA::isType, DL::CNOLDsgnGroup::isType};
}

} // namespace NOL::NOLCTRL::kinds
