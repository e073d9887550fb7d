#pragma once

#include "history/NOLDataFunc.h"
#include "model/NOLDsgnObj.h"
#include "model/NOLDsgnObjVoyager.h"
#include "model/NOLDsgnSlot.h"

#include <string>
#include <vector>

namespace NOL::NOLDATALAYER {

// Data functions that set one property of one design object, lock or unlock it in memory, or erase it. Each names
// its object by the identity of CNOLDataFunc; an identity that resolves to nothing, or an object of a kind the
// function does not take, answers false without the after-notice.

class CNOLSetNameFunc final : public CNOLDataFunc {
public:
    CNOLSetNameFunc();
    CNOLSetNameFunc(const CNOLSetNameFunc& other) = default;
    void acceptVoyager(NOLHISTORY::CNOLFunctionVoyager* voyager) override;
    bool execute() override;

    void setNewName(const std::string& name) { m_name = name; }
    const std::string& getNewName() const { return m_name; }

private:
    std::string m_name;
};

// Names the symbol of an instance (functional block, symbol, FPGA, component); other kinds are left alone.
class CNOLSetSymbolNameFunc final : public CNOLDataFunc {
public:
    CNOLSetSymbolNameFunc();
    CNOLSetSymbolNameFunc(const CNOLSetSymbolNameFunc& other) = default;
    void acceptVoyager(NOLHISTORY::CNOLFunctionVoyager* voyager) override;
    bool execute() override;

    void setSymbolName(const std::string& name) { m_name = name; }
    const std::string& getSymbolName() const { return m_name; }

private:
    std::string m_name;
};

// The visitor that names an instance's symbol.
class SetSymbolName final : public CNOLDsgnObjVoyager {
public:
    explicit SetSymbolName(const std::string& name) : m_name(name) {}

    using CNOLDsgnObjVoyager::acceptObject;
    void acceptObject(CNOLDsgnFub* object) override;
    void acceptObject(CNOLDsgnSymbol* object) override;
    void acceptObject(CNOLDsgnFPGA* object) override;
    void acceptObject(CNOLDsgnComp* object) override;

private:
    std::string m_name;
};

// A net's global flag.
class CNOLSetGlobalFunc final : public CNOLDataFunc {
public:
    CNOLSetGlobalFunc();
    CNOLSetGlobalFunc(const CNOLSetGlobalFunc& other) = default;
    void acceptVoyager(NOLHISTORY::CNOLFunctionVoyager* voyager) override;
    bool execute() override;

    void setGlobal(bool global) { m_global = global; }
    bool getGlobal() const { return m_global; }

private:
    bool m_global = false;
};

// A bus's member names.
class CNOLSetBusNetsFunc final : public CNOLDataFunc {
public:
    CNOLSetBusNetsFunc();
    CNOLSetBusNetsFunc(const CNOLSetBusNetsFunc& other) = default;
    void acceptVoyager(NOLHISTORY::CNOLFunctionVoyager* voyager) override;
    bool execute() override;

    void setNets(const std::vector<std::string>& names) { m_nets = names; }
    const std::vector<std::string>& getNets() const { return m_nets; }

private:
    std::vector<std::string> m_nets;
};

// A pin's number.
class CNOLSetPinNumberFunc final : public CNOLDataFunc {
public:
    CNOLSetPinNumberFunc();
    CNOLSetPinNumberFunc(const CNOLSetPinNumberFunc& other) = default;
    void acceptVoyager(NOLHISTORY::CNOLFunctionVoyager* voyager) override;
    bool execute() override;

    void setPinNumber(const std::string& number) { m_number = number; }
    const std::string& getPinNumber() const { return m_number; }

private:
    std::string m_number;
};

// The width of a pin or port; any other existing object is left alone and the function still succeeds.
class CNOLSetSlotWidthFunc final : public CNOLDataFunc {
public:
    CNOLSetSlotWidthFunc();
    CNOLSetSlotWidthFunc(const CNOLSetSlotWidthFunc& other) = default;
    void acceptVoyager(NOLHISTORY::CNOLFunctionVoyager* voyager) override;
    bool execute() override;

    void setWidth(int width) { m_width = width; }
    int getWidth() const { return m_width; }

private:
    int m_width = 0;
};

// The direction of a pin or port.
class CNOLSetSlotTypeFunc final : public CNOLDataFunc {
public:
    CNOLSetSlotTypeFunc();
    CNOLSetSlotTypeFunc(const CNOLSetSlotTypeFunc& other) = default;
    void acceptVoyager(NOLHISTORY::CNOLFunctionVoyager* voyager) override;
    bool execute() override;

    void setSlotType(CNOLDsgnSlot::enumSlotType type) { m_type = type; }
    CNOLDsgnSlot::enumSlotType getSlotType() const { return m_type; }

private:
    CNOLDsgnSlot::enumSlotType m_type = CNOLDsgnSlot::SLOT_ANY;
};

// The editor allowed to change the object.
class CNOLSetAlterableByFunc final : public CNOLDataFunc {
public:
    CNOLSetAlterableByFunc();
    CNOLSetAlterableByFunc(const CNOLSetAlterableByFunc& other) = default;
    void acceptVoyager(NOLHISTORY::CNOLFunctionVoyager* voyager) override;
    bool execute() override;

    void setEditorType(CNOLDsgnObj::enumEditorType type) { m_type = type; }
    CNOLDsgnObj::enumEditorType getEditorType() const { return m_type; }

private:
    CNOLDsgnObj::enumEditorType m_type = CNOLDsgnObj::EDITOR_TABLE;
};

// An instance's array flag.
class CNOLSetIsArrayFunc final : public CNOLDataFunc {
public:
    CNOLSetIsArrayFunc();
    CNOLSetIsArrayFunc(const CNOLSetIsArrayFunc& other) = default;
    void acceptVoyager(NOLHISTORY::CNOLFunctionVoyager* voyager) override;
    bool execute() override;

    void setIsArray(bool array) { m_array = array; }
    bool getIsArray() const { return m_array; }

private:
    bool m_array = false;
};

// An instance's forward-to-PCB value.
class CNOLSetFwdByPCBFunc final : public CNOLDataFunc {
public:
    CNOLSetFwdByPCBFunc();
    CNOLSetFwdByPCBFunc(const CNOLSetFwdByPCBFunc& other) = default;
    void acceptVoyager(NOLHISTORY::CNOLFunctionVoyager* voyager) override;
    bool execute() override;

    void setFwdByPCB(int value) { m_value = value; }
    int getFwdByPCB() const { return m_value; }

private:
    int m_value = 0;
};

// Binds a port (the function's object) to the database port that the design database associates with a component
// instance, and gives it that port's width. With write-through off it changes nothing.
class CNOLSetPortFromSymbol final : public CNOLDataFunc {
public:
    CNOLSetPortFromSymbol();
    CNOLSetPortFromSymbol(const CNOLSetPortFromSymbol& other) = default;
    void acceptVoyager(NOLHISTORY::CNOLFunctionVoyager* voyager) override;
    bool execute() override;

    void setCompUID(const CNOLObjectUID& uid) { m_comp = uid; }
    const CNOLObjectUID& getCompUID() const { return m_comp; }

private:
    CNOLObjectUID m_comp;
};

// Lock and unlock run with the write-through setting in force when they are executed: the caller decides whether
// the database record is locked with the in-memory state.
class CNOLLockFunc final : public CNOLDataFunc {
public:
    CNOLLockFunc();
    CNOLLockFunc(const CNOLLockFunc& other) = default;
    void acceptVoyager(NOLHISTORY::CNOLFunctionVoyager* voyager) override;
    bool execute() override;

    void setLockType(CNOLDsgnObj::enumLockType type) { m_type = type; }
    CNOLDsgnObj::enumLockType getLockType() const { return m_type; }

private:
    CNOLDsgnObj::enumLockType m_type = CNOLDsgnObj::LOCK_NONE;
};

class CNOLUnlockFunc final : public CNOLDataFunc {
public:
    CNOLUnlockFunc();
    CNOLUnlockFunc(const CNOLUnlockFunc& other) = default;
    void acceptVoyager(NOLHISTORY::CNOLFunctionVoyager* voyager) override;
    bool execute() override;

    void setLockType(CNOLDsgnObj::enumLockType type) { m_type = type; }
    CNOLDsgnObj::enumLockType getLockType() const { return m_type; }

private:
    CNOLDsgnObj::enumLockType m_type = CNOLDsgnObj::LOCK_NONE;
};

// Marks the object deleted in its data provider, which keeps it until its next refresh; a create function given the
// identity revives it. Runs with the write-through setting in force.
class CNOLEraseFunc final : public CNOLDataFunc {
public:
    CNOLEraseFunc();
    CNOLEraseFunc(const CNOLEraseFunc& other) = default;
    void acceptVoyager(NOLHISTORY::CNOLFunctionVoyager* voyager) override;
    bool execute() override;
};

class CNOLDsgnBlock;

// Opens a block by name in the data provider (loading it, with its hierarchy, when it is not loaded yet). Always run
// with write-through off: loading reads the database and writes nothing.
class CNOLOpenBlockFunc final : public CNOLDataFunc {
public:
    CNOLOpenBlockFunc();
    CNOLOpenBlockFunc(const CNOLOpenBlockFunc& other) = default;
    void acceptVoyager(NOLHISTORY::CNOLFunctionVoyager* voyager) override;
    bool execute() override;
    // It names no object: valid while it has a data provider.
    bool isValid() override { return getData() != nullptr; }

    void setBlockName(const std::string& name) { m_blockName = name; }
    const std::string& getBlockName() const { return m_blockName; }
    // The block the last execution opened; null when it opened none.
    CNOLDsgnBlock* getBlock() const;
    // A replay of a run that opened no block opens none either: the block the run's later steps made stands for
    // it, and a block of that name the database holds again (a refused walk's commit rolled back) is not loaded
    // beside it.
    void replayOf(const CNOLOpenBlockFunc& run) { m_opensNone = run.m_opened == nullObjectUID; }

private:
    std::string m_blockName;
    CNOLObjectUID m_opened;
    bool m_opensNone = false;
};

} // namespace NOL::NOLDATALAYER
