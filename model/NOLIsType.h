#pragma once

#include "model/NOLDsgnObj.h"
#include "model/NOLDsgnObjVoyager.h"
#include "model/NOLObjectUID.h"

#include <cstdint>
#include <map>
#include <string>

namespace NOL::NOLDATALAYER {

// Hands out the type numbers: each type object's construction adds one to a process-wide counter.
// After the library's static initialisation it holds 19, the highest type number.
class CNOLTypeCounter {
public:
    CNOLTypeCounter();
    static std::uint8_t getTypeNumber();
};

// The type object of one concrete design class T, held in T's static member isType. It carries the class's type
// number and display name, tells whether an object is a T and gives it as a T, both through the visitors:
// a T is an object whose class is exactly T (a component is not a symbol, although it derives from one).
template <class T>
class CNOLIsType : public CNOLDsgnObjVoyagerConst, public CNOLObjectType, public CNOLTypeCounter {
public:
    explicit CNOLIsType(const std::string& displayName) : CNOLObjectType(0), m_name(displayName) {
        if (static_cast<const CNOLObjectType&>(*this) == noneObjectType)
            setId(getTypeNumber());
    }

    using CNOLDsgnObjVoyagerConst::acceptObject;
    void acceptObject(const T* object) override {
        m_result = true;
        m_object = const_cast<T*>(object);
    }

    // Whether the object (not null) is a T.
    bool operator()(const CNOLDsgnObj* object) const {
        Probe probe;
        object->acceptVoyager(&probe);
        return probe.m_object != nullptr;
    }
    // The object as a T, or null; null gives null.
    T* cast(CNOLDsgnObj* object) const { return object ? probeOf(object) : nullptr; }
    const T* cast(const CNOLDsgnObj* object) const { return object ? probeOf(object) : nullptr; }
    bool isUIDOfType(const CNOLObjectUID& uid) const { return uid.getType() == *this; }
    std::string getName() const { return m_name; }

    // The result of the last visit when the type object itself was used as a visitor.
    bool getResult() const { return m_result; }
    T* getResultObject() const { return m_object; }

private:
    // The test runs on a probe on the stack, so that type tests on two threads never share the type object's
    // own result fields. Same cost: one virtual call, no allocation.
    struct Probe final : CNOLDsgnObjVoyagerConst {
        using CNOLDsgnObjVoyagerConst::acceptObject;
        void acceptObject(const T* object) override { m_object = const_cast<T*>(object); }
        T* m_object = nullptr;
    };
    static T* probeOf(const CNOLDsgnObj* object) {
        Probe probe;
        object->acceptVoyager(&probe);
        return probe.m_object;
    }

    bool m_result = false;
    T* m_object = nullptr;
    std::string m_name;
};

// Sort rank per kind, the start of the views' ordering: rank = type number, except that ports and pins share the
// rank of blocks.
class CNOLObjectTypeOrder : public std::map<std::uint8_t, int> {
public:
    CNOLObjectTypeOrder();
    void setOrder(const CNOLObjectType& type, int rank);
    void swapOrder(const CNOLObjectType& a, const CNOLObjectType& b);
};

} // namespace NOL::NOLDATALAYER
