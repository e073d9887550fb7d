#pragma once

#include "model/NOLDsgnSrcObj.h"
#include "model/NOLIsType.h"

#include <memory>
#include <string>

namespace NOL::NOLDATALAYER {

// One attribute of a design object: a name (the stored name in the database) and a text value, owned by the object
// it describes: a net, bus, port, pin, block or component object. An attribute of a component object or pin may be
// bound to a hierarchy path (instance indexes from a top block down); it then describes that one occurrence of its
// owner. The attribute lives in its owner's record: with write-through on, setValue writes it there (kind 2, or 3 on
// a path) and setParent removes it from the old owner's record, each time before memory changes, so that a refused
// database call leaves the attribute as it was. Owners of any other kind are never written. It connects to nothing.
class CNOLDsgnAttr : public CNOLDsgnSrcObj {
public:
    static CNOLIsType<CNOLDsgnAttr> isType;

    explicit CNOLDsgnAttr(CNOLData* data);
    // Base part, value and in-path flag; the copy's path is empty.
    CNOLDsgnAttr(const CNOLDsgnAttr& other);
    // Base part and value; path and flag stay.
    CNOLDsgnAttr& operator=(const CNOLDsgnAttr& other);
    ~CNOLDsgnAttr() override;

    void acceptVoyager(CNOLDsgnObjVoyagerConst* voyager) const override;
    void acceptVoyager(CNOLDsgnObjVoyager* voyager) override;
    // With write-through on and an owner, removes the attribute from that owner's record first (a failure throws
    // and leaves the old owner); then the new owner (any object, or null) is stored. The new owner's record is
    // written by the next setValue.
    void setParent(CNOLDsgnObj* parent) override;
    // Always refused: 102 "Cannot connect " / "Cannot disconnect ", detail "Attribute ".
    void connectObj(CNOLDsgnObj* object) override;
    void disconnectObj(CNOLDsgnObj* object) override;
    // Memory only.
    void setName(const std::string& name) override;

    // With write-through on and an owner, writes the value into the owner's record (on the path when one is set)
    // and throws the data layer's error when the database refuses; the value is stored only after that.
    void setValue(const std::string& value);
    void getValue(std::string& out) const;
    // Memory only; sets the in-path flag for good.
    void setHierPath(const Quarry::ListT<Quarry::Index>& path);
    const Quarry::ListT<Quarry::Index>& getHierPath() const;
    // The in-path flag is set and the path equals this one, index by index.
    bool isInPath(const Quarry::ListT<Quarry::Index>& path) const;
    bool isInPath() const;

private:
    class Impl;
    void writeToOwner(bool remove, const std::string& value) const;
    std::unique_ptr<Impl> m_impl;
};

} // namespace NOL::NOLDATALAYER
