#pragma once

#include "history/NOLDataFunc.h"

#include <vector>

namespace NOL::NOLDATALAYER {

// Data functions that change how design objects hang together: a connection between the function's object and a
// target, connections to several targets at once, a net and a pin with the pin's bit number, a block's instances,
// an object's parent, an instance's definition and a bus's owner bus. Only the own object is changed; the caller
// runs the function for the other side as well.

// A function with one target object besides its own.
class CNOLConnectivityFunc : public CNOLDataFunc {
public:
    // The own identity resolves and the target is the null identity or resolves too.
    bool isValid() override;

    void setTargetUID(const CNOLObjectUID& uid) { m_target = uid; }
    const CNOLObjectUID& getTargetUID() const { return m_target; }
    // Null for the null identity or a target the provider does not hold.
    CNOLDsgnObj* getTarget() const { return resolve(m_target); }
    CNOLDsgnObj* getOwn() const { return getObject(); }

protected:
    CNOLConnectivityFunc();
    CNOLConnectivityFunc(const CNOLConnectivityFunc& other) = default;

    // The plain two-object pattern: the own object must resolve, the target must resolve unless its identity is
    // null (then no object is passed); call(own, target) makes the change.
    template <class Call>
    bool executeOnPair(Call&& call);

private:
    CNOLObjectUID m_target;
};

// A function with a list of target objects.
class CNOLMultipleConnectivityFunc : public CNOLDataFunc {
public:
    void setTargetUIDs(const std::vector<CNOLObjectUID>& uids) { m_targets = uids; }
    const std::vector<CNOLObjectUID>& getTargetUIDs() const { return m_targets; }

protected:
    CNOLMultipleConnectivityFunc();
    CNOLMultipleConnectivityFunc(const CNOLMultipleConnectivityFunc& other) = default;

    // Resolves every target (false when one is missing), gathers them into a temporary net collection and hands it
    // to the own object once, connecting or disconnecting.
    bool executeOnCollection(bool connect);

private:
    std::vector<CNOLObjectUID> m_targets;
};

// A net and a pin, with the bit of the pin the net takes (-2: the pin's next free bit).
class CNOLConnectivityNetToPinFunc : public CNOLConnectivityFunc {
public:
    void setBitNum(int bit) { m_bit = bit; }
    int getBitNum() const { return m_bit; }

protected:
    CNOLConnectivityNetToPinFunc() = default;
    CNOLConnectivityNetToPinFunc(const CNOLConnectivityNetToPinFunc& other) = default;

    // pinSide: the own object is the pin (else the net). connect: the pin takes the bit first, then the own
    // object connects the other; otherwise the own object disconnects the other and the bit is left alone.
    // Write-through is set before the before-notice, so the inverse is built with it in force.
    bool executeNetPin(bool pinSide, bool connect);

private:
    int m_bit = -2;
};

class CNOLSetParentFunc final : public CNOLConnectivityFunc {
public:
    CNOLSetParentFunc();
    CNOLSetParentFunc(const CNOLSetParentFunc& other) = default;
    void acceptVoyager(NOLHISTORY::CNOLFunctionVoyager* voyager) override;
    bool execute() override;
};

class CNOLConnectFunc final : public CNOLConnectivityFunc {
public:
    CNOLConnectFunc();
    CNOLConnectFunc(const CNOLConnectFunc& other) = default;
    void acceptVoyager(NOLHISTORY::CNOLFunctionVoyager* voyager) override;
    bool execute() override;
};

class CNOLDisconnectFunc final : public CNOLConnectivityFunc {
public:
    CNOLDisconnectFunc();
    CNOLDisconnectFunc(const CNOLDisconnectFunc& other) = default;
    void acceptVoyager(NOLHISTORY::CNOLFunctionVoyager* voyager) override;
    bool execute() override;
};

class CNOLMultipleConnectFunc final : public CNOLMultipleConnectivityFunc {
public:
    CNOLMultipleConnectFunc();
    CNOLMultipleConnectFunc(const CNOLMultipleConnectFunc& other) = default;
    void acceptVoyager(NOLHISTORY::CNOLFunctionVoyager* voyager) override;
    bool execute() override;
};

class CNOLMultipleDisconnectFunc final : public CNOLMultipleConnectivityFunc {
public:
    CNOLMultipleDisconnectFunc();
    CNOLMultipleDisconnectFunc(const CNOLMultipleDisconnectFunc& other) = default;
    void acceptVoyager(NOLHISTORY::CNOLFunctionVoyager* voyager) override;
    bool execute() override;
};

// Own object a net, target a pin.
class CNOLConnectNetToPinFunc final : public CNOLConnectivityNetToPinFunc {
public:
    CNOLConnectNetToPinFunc();
    CNOLConnectNetToPinFunc(const CNOLConnectNetToPinFunc& other) = default;
    void acceptVoyager(NOLHISTORY::CNOLFunctionVoyager* voyager) override;
    bool execute() override;
};

class CNOLDisconnectNetFromPinFunc final : public CNOLConnectivityNetToPinFunc {
public:
    CNOLDisconnectNetFromPinFunc();
    CNOLDisconnectNetFromPinFunc(const CNOLDisconnectNetFromPinFunc& other) = default;
    void acceptVoyager(NOLHISTORY::CNOLFunctionVoyager* voyager) override;
    bool execute() override;
};

// Own object a pin, target a net.
class CNOLConnectPinToNetFunc final : public CNOLConnectivityNetToPinFunc {
public:
    CNOLConnectPinToNetFunc();
    CNOLConnectPinToNetFunc(const CNOLConnectPinToNetFunc& other) = default;
    void acceptVoyager(NOLHISTORY::CNOLFunctionVoyager* voyager) override;
    bool execute() override;
};

class CNOLDisconnectPinFromNetFunc final : public CNOLConnectivityNetToPinFunc {
public:
    CNOLDisconnectPinFromNetFunc();
    CNOLDisconnectPinFromNetFunc(const CNOLDisconnectPinFromNetFunc& other) = default;
    void acceptVoyager(NOLHISTORY::CNOLFunctionVoyager* voyager) override;
    bool execute() override;
};

// Own object a block (tested), target an instance using it as its child block.
class CNOLBlockConnectInstanceFunc final : public CNOLConnectivityFunc {
public:
    CNOLBlockConnectInstanceFunc();
    CNOLBlockConnectInstanceFunc(const CNOLBlockConnectInstanceFunc& other) = default;
    void acceptVoyager(NOLHISTORY::CNOLFunctionVoyager* voyager) override;
    bool execute() override;
};

class CNOLBlockDisconnectInstanceFunc final : public CNOLConnectivityFunc {
public:
    CNOLBlockDisconnectInstanceFunc();
    CNOLBlockDisconnectInstanceFunc(const CNOLBlockDisconnectInstanceFunc& other) = default;
    void acceptVoyager(NOLHISTORY::CNOLFunctionVoyager* voyager) override;
    bool execute() override;
};

// Own object an instance (tested), target its new definition (tested; the null identity clears it).
class CNOLSetDefinitionFunc final : public CNOLConnectivityFunc {
public:
    CNOLSetDefinitionFunc();
    CNOLSetDefinitionFunc(const CNOLSetDefinitionFunc& other) = default;
    void acceptVoyager(NOLHISTORY::CNOLFunctionVoyager* voyager) override;
    bool execute() override;
};

// Own object a bus (tested), target its owner bus (tested; the null identity clears it).
class CNOLSetBusOwnerFunc final : public CNOLConnectivityFunc {
public:
    CNOLSetBusOwnerFunc();
    CNOLSetBusOwnerFunc(const CNOLSetBusOwnerFunc& other) = default;
    void acceptVoyager(NOLHISTORY::CNOLFunctionVoyager* voyager) override;
    bool execute() override;
};

template <class Call>
bool CNOLConnectivityFunc::executeOnPair(Call&& call) {
    notifyBefore();
    CNOLDsgnObj* own = getOwn();
    if (!own)
        return false;
    return runGuarded([&] {
        CNOLDsgnObj* target = getTarget();
        if (!target && !m_target.isNull())
            return false;
        call(own, target);
        return true;
    });
}

} // namespace NOL::NOLDATALAYER
