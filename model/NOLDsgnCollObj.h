#pragma once

#include "model/NOLDsgnObj.h"
#include "model/NOLIsType.h"

#include <memory>
#include <string>

namespace NOL::NOLDATALAYER {

// A design object kept in memory only that stands for a named set of other design objects: it has no database
// record and never writes through. Its members are ordinary connections of the base object, so whatever walks
// connections sees them without knowing the collection's kind. Each concrete collection registers one member set
// per kind it holds; connecting an object of any other kind is refused (102) and changes nothing.
class CNOLDsgnCollObj : public CNOLDsgnObj {
public:
    // ownType: the collection's own class; itemType: the kind of object it stands for (views tell the two
    // collections apart by it).
    CNOLDsgnCollObj(CNOLData* data, const CNOLObjectType& ownType, const CNOLObjectType& itemType);
    CNOLDsgnCollObj(const CNOLDsgnCollObj& other);
    CNOLDsgnCollObj& operator=(const CNOLDsgnCollObj& other);
    ~CNOLDsgnCollObj() override;

    const CNOLObjectType& getItemType() const;

    void acceptVoyager(CNOLDsgnObjVoyagerConst* voyager) const override = 0;
    void acceptVoyager(CNOLDsgnObjVoyager* voyager) override = 0;
    void setParent(CNOLDsgnObj* parent) override = 0;
    void connectObj(CNOLDsgnObj* object) override = 0;
    void disconnectObj(CNOLDsgnObj* object) override = 0;
    void setName(const std::string& name) override = 0;

protected:
    // Files the object among the members of its kind and records the connection; nothing when it is a member
    // already. Throws 102 "Cannot connect " with the detail when the collection holds no such kind.
    void connectMember(CNOLDsgnObj* object, const std::string& detail);
    // The reverse; nothing when the object is not a member, whatever its kind.
    void disconnectMember(CNOLDsgnObj* object, const std::string& detail);
    void renameCollection(const std::string& name);

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

// One attribute: its name is the attribute's stored (mangled) name; its members are the instances, definitions,
// nets and buses that carry it. Only a group may own it.
class CNOLDsgnAttrs : public CNOLDsgnCollObj {
public:
    static CNOLIsType<CNOLDsgnAttrs> isType;

    explicit CNOLDsgnAttrs(CNOLData* data);
    CNOLDsgnAttrs(const CNOLDsgnAttrs& other);
    CNOLDsgnAttrs& operator=(const CNOLDsgnAttrs& other);
    ~CNOLDsgnAttrs() override;

    void acceptVoyager(CNOLDsgnObjVoyagerConst* voyager) const override;
    void acceptVoyager(CNOLDsgnObjVoyager* voyager) override;
    // A group, or null to release it; any other owner is refused (102) and the parent stays.
    void setParent(CNOLDsgnObj* parent) override;
    void connectObj(CNOLDsgnObj* object) override;
    void disconnectObj(CNOLDsgnObj* object) override;
    void setName(const std::string& name) override;

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

// The global nets of one name. Also built without a data provider as a short-lived bundle that hands several nets
// to one connect or disconnect call; such a bundle touches no connection cache.
class CNOLDsgnNets : public CNOLDsgnCollObj {
public:
    static CNOLIsType<CNOLDsgnNets> isType;

    explicit CNOLDsgnNets(CNOLData* data);
    CNOLDsgnNets(const CNOLDsgnNets& other);
    CNOLDsgnNets& operator=(const CNOLDsgnNets& other);
    ~CNOLDsgnNets() override;

    void acceptVoyager(CNOLDsgnObjVoyagerConst* voyager) const override;
    void acceptVoyager(CNOLDsgnObjVoyager* voyager) override;
    // A nets collection never has a parent: the argument is ignored.
    void setParent(CNOLDsgnObj* parent) override;
    void connectObj(CNOLDsgnObj* object) override;
    void disconnectObj(CNOLDsgnObj* object) override;
    void setName(const std::string& name) override;
    // The name, then " / " and the block of each member net in member order ("GND / TOP / CPU"); a net without a
    // block adds nothing.
    void getFullPath(std::string& out) const override;

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace NOL::NOLDATALAYER
