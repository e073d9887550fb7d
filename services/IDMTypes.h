#pragma once

// The type vocabulary of the data-access API that sibling tools in the host's process use to read the design the
// engine holds: type numbers, the visitor over the four wrapper classes, the type descriptors, pin directions and
// the result record of the last call.

#include "app/NOLExport.h"

#include <string>

namespace NOL::IDM_API {

class CIDMObject;
class CIDMBlock;
class CIDMNet;
class CIDMSymbol;
class CIDMPin;

// The type number of a data-API class; 0 is the null type.
class NOL_ENGINE_API CIDMType {
public:
    CIDMType() = default;
    CIDMType(int type) : m_type(type) {} // NOLINT: a number is a type
    int getType() const { return m_type; }

protected:
    void setType(int type) { m_type = type; }

private:
    int m_type = 0;
};

inline bool operator==(const CIDMType& a, const CIDMType& b) {
    return a.getType() == b.getType();
}
inline bool operator!=(const CIDMType& a, const CIDMType& b) {
    return !(a == b);
}

// Hands out the type numbers: each descriptor's construction adds one.
class NOL_ENGINE_API CIDMTypeCounter {
public:
    static int getTypeNumber();

protected:
    CIDMTypeCounter();

private:
    static int m_iCounter;
};

// Visitor over the four wrapper classes; every operation does nothing unless overridden.
class NOL_ENGINE_API IIDMDataVisitor {
public:
    virtual void Visit(const CIDMPin&) {}
    virtual void Visit(CIDMPin&) {}
    virtual void Visit(const CIDMSymbol&) {}
    virtual void Visit(CIDMSymbol&) {}
    virtual void Visit(const CIDMNet&) {}
    virtual void Visit(CIDMNet&) {}
    virtual void Visit(const CIDMBlock&) {}
    virtual void Visit(CIDMBlock&) {}
    virtual ~IIDMDataVisitor() = default;
};

// The descriptor of one wrapper class T: its type number, its name, and the test whether a wrapper is a T. The test
// writes the descriptor's own found fields, so one descriptor must not be used on two threads at once.
template <class T>
class CIDMIsType : public IIDMDataVisitor, public CIDMType, public CIDMTypeCounter {
public:
    explicit CIDMIsType(const std::string& name) : m_name(name) {
        if (static_cast<const CIDMType&>(*this) == CIDMType())
            setType(getTypeNumber());
    }
    // A copy keeps the number and leaves the counter alone.
    CIDMIsType(const CIDMIsType& other)
        : IIDMDataVisitor(other), CIDMType(other), CIDMTypeCounter(other), m_found(other.m_found),
          m_object(other.m_object), m_name(other.m_name) {}
    CIDMIsType& operator=(const CIDMIsType&) = delete;

    using IIDMDataVisitor::Visit;
    void Visit(const T& object) override {
        m_found = true;
        m_object = &object;
    }

    // Whether the object is a T; false for null.
    bool operator()(const CIDMObject* object) {
        m_found = false;
        if (object)
            visit(*object);
        return m_found;
    }
    // The object as a T, null when it is another class or null.
    void operator()(const CIDMObject* object, const T*& out) {
        m_object = nullptr;
        if (object)
            visit(*object);
        out = m_object;
    }
    void operator()(const CIDMObject* object, T*& out) {
        m_object = nullptr;
        if (object)
            visit(*object);
        out = const_cast<T*>(m_object);
    }
    const std::string& getName() const { return m_name; }

private:
    // Defined with the wrappers (IDMObjects.h).
    void visit(const CIDMObject& object);

    bool m_found = false;
    const T* m_object = nullptr;
    std::string m_name;
};

// The slot type (direction) of a pin, with the design model's numbers.
enum ESlotType {
    eSlotInput = 1,
    eSlotOutput = 2,
    eSlotBidirectional = 3,
    eSlotTristate = 4,
    eSlotOpenCollector = 5,
    eSlotOpenEmitter = 6,
    eSlotPower = 7,
    eSlotGround = 8,
    eSlotAnalog = 9,
    eSlotBehavioral = 10,
    eSlotAny = 11,
    eSlotDigital = 12,
    eSlotNoConnect = 13,
    eSlotMax = 14
};

// The result of a call: success, and on failure a code and a message naming what was asked.
//  1 not initialised, 2 the project of the provider was closed (for an edit interface: its controller is gone),
//  3 null UID, empty index or empty name, 4 no such object, 5 the object is of another kind, 6 the data store
//  refused, 7 Init of the other mode. The edit interface adds its own (IDMDataCtrl.h).
class NOL_ENGINE_API CIDMResult {
public:
    CIDMResult(bool success = true); // NOLINT: a bool is a result
    CIDMResult(bool success, int code, const std::string& message);
    bool isSuccess() const;
    int getCode() const;
    const std::string& getMessage() const;

private:
    bool m_success = true;
    int m_code = 0;
    std::string m_message;
};

} // namespace NOL::IDM_API
