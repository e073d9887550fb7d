#pragma once

#include "history/NOLDataFunc.h"
#include "model/NOLAttrsAccess.h"
#include "platform/quarry/QuarryValues.h"

#include <cstdint>
#include <set>
#include <string>

namespace NOL::NOLDATALAYER {

// Data functions over attributes. Three of them write, remove or record attributes of a design object in its
// database record through the attribute visitors (the identity names the object that carries them); two change an
// attribute object in memory (the identity names the attribute). Targets: 2 the attributes of the object in its
// block, 3 those of its occurrence on the hierarchy path.

// Writes the map's attributes to the object's record, then removes the names of its remove list, both only while
// write-through is on; an object not yet changed is marked modified either way. The remove list lets one function
// take back a set that both changed attributes and added new ones: its inverse restores the old values and removes
// the names that had none.
class CNOLAttrSetFunc final : public CNOLDataFunc {
public:
    CNOLAttrSetFunc();
    CNOLAttrSetFunc(const CNOLAttrSetFunc& other) = default;
    void acceptVoyager(NOLHISTORY::CNOLFunctionVoyager* voyager) override;
    bool execute() override;

    void setAttrs(const CNOLAttrMap& attrs, const Quarry::ListT<Quarry::Index>& path, std::int32_t target);
    void getAttrs(CNOLAttrMap& attrs, Quarry::ListT<Quarry::Index>& path, std::int32_t& target) const;
    void setRemoveNames(const std::set<std::string>& names) { m_remove = names; }
    const std::set<std::string>& getRemoveNames() const { return m_remove; }

private:
    CNOLAttrMap m_attrs;
    Quarry::ListT<Quarry::Index> m_path;
    std::int32_t m_target = CNOLAttrsAccess::TARGET_BLOCK;
    std::set<std::string> m_remove;
};

// Removes the map's names from the object's record while write-through is on; an object not yet changed is marked
// modified either way.
class CNOLAttrRemoveFunc final : public CNOLDataFunc {
public:
    CNOLAttrRemoveFunc();
    CNOLAttrRemoveFunc(const CNOLAttrRemoveFunc& other) = default;
    void acceptVoyager(NOLHISTORY::CNOLFunctionVoyager* voyager) override;
    bool execute() override;

    void setAttrs(const CNOLAttrMap& attrs, const Quarry::ListT<Quarry::Index>& path, std::int32_t target);
    void getAttrs(CNOLAttrMap& attrs, Quarry::ListT<Quarry::Index>& path, std::int32_t& target) const;

private:
    CNOLAttrMap m_attrs;
    Quarry::ListT<Quarry::Index> m_path;
    std::int32_t m_target = CNOLAttrsAccess::TARGET_BLOCK;
};

// Records attribute values so that undoing the step writes them back. Run with apply false it changes nothing and
// exists to be recorded; its inverse is the same function with apply true, which writes the recorded values while
// the function writes through.
class CNOLCollectAttrsFunc final : public CNOLDataFunc {
public:
    explicit CNOLCollectAttrsFunc(bool apply);
    CNOLCollectAttrsFunc(const CNOLCollectAttrsFunc& other, bool apply);
    void acceptVoyager(NOLHISTORY::CNOLFunctionVoyager* voyager) override;
    bool execute() override;

    void setAttrs(const CNOLAttrMap& attrs, const Quarry::ListT<Quarry::Index>& path, std::int32_t target);
    void getAttrs(CNOLAttrMap& attrs, Quarry::ListT<Quarry::Index>& path, std::int32_t& target) const;
    bool getApply() const { return m_apply; }

private:
    Quarry::ListT<Quarry::Index> m_path;
    std::int32_t m_target = CNOLAttrsAccess::TARGET_ALL;
    CNOLAttrMap m_attrs;
    bool m_apply;
};

// The value of an attribute object (tested), written to its owner's record while write-through is on.
class CNOLAttrSetValueFunc final : public CNOLDataFunc {
public:
    CNOLAttrSetValueFunc();
    CNOLAttrSetValueFunc(const CNOLAttrSetValueFunc& other) = default;
    void acceptVoyager(NOLHISTORY::CNOLFunctionVoyager* voyager) override;
    bool execute() override;

    void setValue(const std::string& value) { m_value = value; }
    const std::string& getValue() const { return m_value; }

private:
    std::string m_value;
};

// The hierarchy path of an attribute object, in memory.
class CNOLSetPathFunc final : public CNOLDataFunc {
public:
    CNOLSetPathFunc();
    CNOLSetPathFunc(const CNOLSetPathFunc& other) = default;
    void acceptVoyager(NOLHISTORY::CNOLFunctionVoyager* voyager) override;
    bool execute() override;

    void setPath(const Quarry::ListT<Quarry::Index>& path) { m_path = path; }
    const Quarry::ListT<Quarry::Index>& getPath() const { return m_path; }

private:
    Quarry::ListT<Quarry::Index> m_path;
};

} // namespace NOL::NOLDATALAYER
