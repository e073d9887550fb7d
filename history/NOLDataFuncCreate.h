#pragma once

#include "datastore/NOLCreateOrReuse.h"
#include "history/NOLDataFunc.h"
#include "history/NOLFunctionVoyager.h"
#include "model/NOLDsgnCollObj.h"

#include <string>

namespace NOL::NOLDATALAYER {

// Creating a design object of kind T as an undoable function, so that undo (an erase of the identity) and redo
// bring back the very object later functions name by identity. The identity of CNOLDataFunc is the one the object
// takes: setUID turns the null identity into a fresh identity of T at once, so the function's inverse, built before
// it runs, erases exactly the object it makes. Executed, the function revives the deleted object that holds the
// identity, or makes a new one that takes exactly it.
//
// A creation that makes nothing (an identity of another kind, or of an object that is alive) answers false without
// the after-notice, so it is never recorded: its inverse would erase an object it did not make. The created
// identity is cleared at the start of every execution, so a failed execution never reports the object of an
// earlier one.
template <class T>
class CNOLCreateFunc : public CNOLDataFunc {
public:
    // A creation is valid before its object exists.
    bool isValid() override { return true; }
    bool setUID(const CNOLObjectUID& uid) override {
        return CNOLDataFunc::setUID(uid.isNull() ? CNOLObjectUID(T::isType) : uid);
    }

    bool execute() override {
        m_created = nullObjectUID;
        notifyBefore();
        if (!getData())
            return false;
        T* object = nullptr;
        createOrReuse(object, getData(), getUID());
        if (!object)
            return false;
        onCreated(object);
        m_created = object->getUID();
        notifyAfter();
        return true;
    }

    // The identity of the object the last execution created or revived; null after a failed one.
    const CNOLObjectUID& getCreatedUID() const { return m_created; }

protected:
    CNOLCreateFunc() { setName("Create"); }
    CNOLCreateFunc(const CNOLCreateFunc& other) = default;

    // Called between creation and the after-notice.
    virtual void onCreated(T* /*object*/) {}

private:
    CNOLObjectUID m_created;
};

#define NOL_CREATE_FUNC(Name, Kind)                                                                                    \
    class Name final : public CNOLCreateFunc<Kind> {                                                                   \
    public:                                                                                                            \
        Name() = default;                                                                                              \
        Name(const Name& other) = default;                                                                             \
        void acceptVoyager(NOLHISTORY::CNOLFunctionVoyager* voyager) override { voyager->acceptFunction(this); }       \
    }

NOL_CREATE_FUNC(CNOLCreateSymbolDefFunc, CNOLDsgnSymbolDef);
NOL_CREATE_FUNC(CNOLCreateSymbolFunc, CNOLDsgnSymbol);
NOL_CREATE_FUNC(CNOLCreatePortFunc, CNOLDsgnPort);
NOL_CREATE_FUNC(CNOLCreatePinFunc, CNOLDsgnPin);
NOL_CREATE_FUNC(CNOLCreateNetFunc, CNOLDsgnNet);
NOL_CREATE_FUNC(CNOLCreateGroupFunc, CNOLDsgnGroup);
NOL_CREATE_FUNC(CNOLCreateFubDefFunc, CNOLDsgnFubDef);
NOL_CREATE_FUNC(CNOLCreateFubFunc, CNOLDsgnFub);
NOL_CREATE_FUNC(CNOLCreateFPGADefFunc, CNOLDsgnFPGADef);
NOL_CREATE_FUNC(CNOLCreateFPGAFunc, CNOLDsgnFPGA);
NOL_CREATE_FUNC(CNOLCreateDiffPairFunc, CNOLDsgnDiffPair);
NOL_CREATE_FUNC(CNOLCreateDesignFunc, CNOLDsgnDesign);
NOL_CREATE_FUNC(CNOLCreateCompDefFunc, CNOLDsgnCompDef);
NOL_CREATE_FUNC(CNOLCreateCompFunc, CNOLDsgnComp);
NOL_CREATE_FUNC(CNOLCreateBusFunc, CNOLDsgnBus);
NOL_CREATE_FUNC(CNOLCreateBlockFunc, CNOLDsgnBlock);
NOL_CREATE_FUNC(CNOLCreateAttrsFunc, CNOLDsgnAttrs);

#undef NOL_CREATE_FUNC

// Creates an attribute and names it.
class CNOLCreateAttrFunc final : public CNOLCreateFunc<CNOLDsgnAttr> {
public:
    explicit CNOLCreateAttrFunc(const std::string& attrName = std::string()) : m_attrName(attrName) {}
    CNOLCreateAttrFunc(const CNOLCreateAttrFunc& other) = default;
    void acceptVoyager(NOLHISTORY::CNOLFunctionVoyager* voyager) override { voyager->acceptFunction(this); }

    void setAttrName(const std::string& name) { m_attrName = name; }
    const std::string& getAttrName() const { return m_attrName; }

private:
    void onCreated(CNOLDsgnAttr* attribute) override { attribute->setName(m_attrName); }

    std::string m_attrName;
};

} // namespace NOL::NOLDATALAYER
