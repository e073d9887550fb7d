/*
 * Declares the wrappers handed to sibling tools for blocks, nets, symbols and pins: a base with
 * the queries every object shares, and four subclasses that each add their own queries and a type
 * descriptor. CIDMWrapperFactory, a friend, builds a wrapper and then calls the protected Init
 * with the provider and the UID. Every query answers through an out parameter and returns a bool.
 * Each subclass overrides both Visitor overloads to call the visitor's Visit on itself, so a
 * visitor such as a type descriptor learns the concrete class without a cast.
 */
#pragma once

// The wrappers of design objects handed to sibling tools. A wrapper names its object by UID and looks it up again in
// the provider's data store at each call, so it never holds a design object.

#include "app/NOLExport.h"
#include "services/IDMDataProv.h"
#include "services/IDMTypes.h"

#include <set>
#include <string>

namespace NOL::IDM_API {

class NOL_ENGINE_API CIDMObject {
public:
    class CImpl;
    virtual ~CIDMObject();
    // This is double dispatch. The const overload reaches the visitor's Visit for a const
    // subclass, which is the overload the type descriptors override.
    virtual void Visitor(IIDMDataVisitor& visitor) const = 0;
    virtual void Visitor(IIDMDataVisitor& visitor) = 0;

    bool IsValid() const;
    bool GetUID(unsigned int& uid) const;
    bool GetParent(unsigned int& uid) const;
    bool GetName(std::string& name) const;
    bool GetAllLinkedType(std::set<unsigned int>& uids, const CIDMType& type) const;
    bool GetAllLinked(std::set<unsigned int>& uids) const;
    // The result of this wrapper's last call.
    bool GetLastResult(CIDMResult& result) const;

    CImpl& GetImpl();
    const CImpl& GetImpl() const;

    CIDMObject(const CIDMObject&) = delete;
    CIDMObject& operator=(const CIDMObject&) = delete;

protected:
    CIDMObject();
    // Binds the wrapper to a provider and a UID. The subclasses' Init only forwards here, so the
    // factory reaches it through them.
    bool Init(const CIDMDataProv::CImpl* provider, const unsigned int& uid);

private:
    friend class CIDMWrapperFactory;
    // Each subclass keeps its own m_impl and GetImpl, which hide these. Code holding a CIDMObject
    // reference gets the base's implementation.
    CImpl* m_impl;
};

class NOL_ENGINE_API CIDMBlock : public CIDMObject {
public:
    class CImpl;
    // Built in IDMTypes.cpp. Test a wrapper with CIDMBlock::isType(ptr), which answers false for
    // null.
    static CIDMIsType<CIDMBlock> isType;
    CIDMBlock();
    ~CIDMBlock() override;
    void Visitor(IIDMDataVisitor& visitor) const override { visitor.Visit(*this); }
    void Visitor(IIDMDataVisitor& visitor) override { visitor.Visit(*this); }
    CImpl& GetImpl() { return *m_impl; }
    const CImpl& GetImpl() const { return *m_impl; }

protected:
    friend class CIDMWrapperFactory;
    bool Init(const CIDMDataProv::CImpl* provider, const unsigned int& uid) { return CIDMObject::Init(provider, uid); }

private:
    CImpl* m_impl;
};

class NOL_ENGINE_API CIDMNet : public CIDMObject {
public:
    class CImpl;
    static CIDMIsType<CIDMNet> isType;
    CIDMNet();
    ~CIDMNet() override;
    void Visitor(IIDMDataVisitor& visitor) const override { visitor.Visit(*this); }
    void Visitor(IIDMDataVisitor& visitor) override { visitor.Visit(*this); }
    bool IsGlobal(bool& global) const;
    CImpl& GetImpl() { return *m_impl; }
    const CImpl& GetImpl() const { return *m_impl; }

protected:
    friend class CIDMWrapperFactory;
    bool Init(const CIDMDataProv::CImpl* provider, const unsigned int& uid) { return CIDMObject::Init(provider, uid); }

private:
    CImpl* m_impl;
};

class NOL_ENGINE_API CIDMSymbol : public CIDMObject {
public:
    class CImpl;
    static CIDMIsType<CIDMSymbol> isType;
    CIDMSymbol();
    ~CIDMSymbol() override;
    void Visitor(IIDMDataVisitor& visitor) const override { visitor.Visit(*this); }
    void Visitor(IIDMDataVisitor& visitor) override { visitor.Visit(*this); }
    // The definition of an instance; true with uid unchanged on anything else that exists.
    bool GetDefinition(unsigned int& uid) const;
    CImpl& GetImpl() { return *m_impl; }
    const CImpl& GetImpl() const { return *m_impl; }

protected:
    friend class CIDMWrapperFactory;
    bool Init(const CIDMDataProv::CImpl* provider, const unsigned int& uid) { return CIDMObject::Init(provider, uid); }

private:
    CImpl* m_impl;
};

class NOL_ENGINE_API CIDMPin : public CIDMObject {
public:
    class CImpl;
    static CIDMIsType<CIDMPin> isType;
    CIDMPin();
    ~CIDMPin() override;
    void Visitor(IIDMDataVisitor& visitor) const override { visitor.Visit(*this); }
    void Visitor(IIDMDataVisitor& visitor) override { visitor.Visit(*this); }
    // The pin of the same name on the definition of the pin's instance.
    bool GetDefinition(unsigned int& uid) const;
    bool GetSlotType(ESlotType& type) const;
    CImpl& GetImpl() { return *m_impl; }
    const CImpl& GetImpl() const { return *m_impl; }

protected:
    friend class CIDMWrapperFactory;
    bool Init(const CIDMDataProv::CImpl* provider, const unsigned int& uid) { return CIDMObject::Init(provider, uid); }

private:
    CImpl* m_impl;
};

// Defined here rather than with the descriptor because calling Visitor needs CIDMObject to be
// complete. The object is const, so the const Visitor overload runs, and a match lands in
// Visit(const T&), which sets the descriptor's found fields.
template <class T>
void CIDMIsType<T>::visit(const CIDMObject& object) {
    object.Visitor(*this);
}

} // namespace NOL::IDM_API
