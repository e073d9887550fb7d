/*
 * Runs the attribute functions. Each execute sends the before-notice, resolves its object by
 * identity and hands the change to runGuarded, which puts this function's write-through setting in
 * force and sends the after-notice once the lambda answers true. The record functions build a
 * CNOLSetAttrs or CNOLRemAttrs visitor over the stored map, path and target and let the object
 * accept it. The attribute-object functions first cast the resolved object to CNOLDsgnAttr. A
 * missing object answers false with no after-notice, except in the collecting function, which then
 * does nothing and still succeeds.
 */
#include "history/NOLDataFuncAttr.h"

#include "history/NOLFunctionVoyager.h"
#include "model/NOLDsgnAttr.h"
#include "model/NOLDsgnSrcObj.h"

namespace NOL::NOLDATALAYER {

namespace {

// An object that nothing changed yet is marked modified, so that the views redraw its attributes.
void markModified(CNOLDsgnObj* object) {
    // Any edit state other than EDIT_NONE is left as it is, so an existing state is never
    // overwritten by modified.
    if (object->getStateEdit() == CNOLDsgnObj::EDIT_NONE)
        object->forceStateEditModified();
}

} // namespace

// ---- set

CNOLAttrSetFunc::CNOLAttrSetFunc() {
    setName("AttrSet");
}
// Passing this, typed as the concrete class, selects the voyager's overload for this function
// kind; that is why each class repeats the same body.
void CNOLAttrSetFunc::acceptVoyager(NOLHISTORY::CNOLFunctionVoyager* voyager) {
    voyager->acceptFunction(this);
}
void CNOLAttrSetFunc::setAttrs(const CNOLAttrMap& attrs, const Quarry::ListT<Quarry::Index>& path,
                               std::int32_t target) {
    m_attrs = attrs;
    m_path = path;
    m_target = target;
}
void CNOLAttrSetFunc::getAttrs(CNOLAttrMap& attrs, Quarry::ListT<Quarry::Index>& path, std::int32_t& target) const {
    attrs = m_attrs;
    path = m_path;
    target = m_target;
}
bool CNOLAttrSetFunc::execute() {
    notifyBefore();
    CNOLDsgnObj* object = getObject();
    if (!object)
        return false;
    return runGuarded([&] {
        // This is read inside runGuarded, so it reflects this function's write-through setting
        // rather than the thread's outer one. A dry run skips both visitors but still marks the
        // object modified.
        if (CNOLDsgnSrcObj::getSrcUpdate()) {
            CNOLSetAttrs set;
            set.setup(getData(), &m_attrs, &m_path, m_target);
            object->acceptVoyager(static_cast<CNOLDsgnObjVoyagerConst*>(&set));
            // Removal follows the write, so a name that is both in the map and in the remove list
            // ends up absent.
            if (!m_remove.empty()) {
                CNOLAttrMap names;
                // The remove visitor takes an attribute map, so each name is given an empty value.
                for (const std::string& name : m_remove)
                    names.emplace(name, std::string());
                CNOLRemAttrs remove;
                remove.setup(getData(), &names, &m_path, m_target);
                object->acceptVoyager(static_cast<CNOLDsgnObjVoyagerConst*>(&remove));
            }
        }
        markModified(object);
        return true;
    });
}

// ---- remove

CNOLAttrRemoveFunc::CNOLAttrRemoveFunc() {
    setName("AttrRemove");
}
void CNOLAttrRemoveFunc::acceptVoyager(NOLHISTORY::CNOLFunctionVoyager* voyager) {
    voyager->acceptFunction(this);
}
void CNOLAttrRemoveFunc::setAttrs(const CNOLAttrMap& attrs, const Quarry::ListT<Quarry::Index>& path,
                                  std::int32_t target) {
    m_attrs = attrs;
    m_path = path;
    m_target = target;
}
void CNOLAttrRemoveFunc::getAttrs(CNOLAttrMap& attrs, Quarry::ListT<Quarry::Index>& path, std::int32_t& target) const {
    attrs = m_attrs;
    path = m_path;
    target = m_target;
}
bool CNOLAttrRemoveFunc::execute() {
    notifyBefore();
    CNOLDsgnObj* object = getObject();
    if (!object)
        return false;
    return runGuarded([&] {
        if (CNOLDsgnSrcObj::getSrcUpdate()) {
            CNOLRemAttrs remove;
            remove.setup(getData(), &m_attrs, &m_path, m_target);
            object->acceptVoyager(static_cast<CNOLDsgnObjVoyagerConst*>(&remove));
        }
        markModified(object);
        return true;
    });
}

// ---- collect

CNOLCollectAttrsFunc::CNOLCollectAttrsFunc(bool apply) : m_apply(apply) {
    setName("CNOLCollectAttrsFunc");
}
// Copies the identity, flag, provider, path, target and record but takes apply from the argument,
// so a function with apply false yields one with apply true that writes the same values.
CNOLCollectAttrsFunc::CNOLCollectAttrsFunc(const CNOLCollectAttrsFunc& other, bool apply)
    : CNOLDataFunc(other), m_path(other.m_path), m_target(other.m_target), m_attrs(other.m_attrs), m_apply(apply) {}
void CNOLCollectAttrsFunc::acceptVoyager(NOLHISTORY::CNOLFunctionVoyager* voyager) {
    voyager->acceptFunction(this);
}
void CNOLCollectAttrsFunc::setAttrs(const CNOLAttrMap& attrs, const Quarry::ListT<Quarry::Index>& path,
                                    std::int32_t target) {
    m_attrs = attrs;
    m_path = path;
    m_target = target;
}
void CNOLCollectAttrsFunc::getAttrs(CNOLAttrMap& attrs, Quarry::ListT<Quarry::Index>& path,
                                    std::int32_t& target) const {
    attrs = m_attrs;
    path = m_path;
    target = m_target;
}
bool CNOLCollectAttrsFunc::execute() {
    notifyBefore();
    return runGuarded([&] {
        // The visitor writes the record directly, so the source-update switch is asked here too: a dry run must
        // not write the recorded values back. Nothing recorded is nothing to write: the path is not even resolved.
        if (!m_apply || !writesThrough() || m_attrs.empty())
            return true;
        // An identity that no longer resolves is skipped with true, unlike the other functions, so
        // the after-notice is still sent.
        if (CNOLDsgnObj* object = getObject()) {
            CNOLSetAttrs set;
            set.setup(getData(), &m_attrs, &m_path, m_target);
            object->acceptVoyager(static_cast<CNOLDsgnObjVoyagerConst*>(&set));
        }
        return true;
    });
}

// ---- attribute objects

CNOLAttrSetValueFunc::CNOLAttrSetValueFunc() {
    setName("AttrSetValue");
}
void CNOLAttrSetValueFunc::acceptVoyager(NOLHISTORY::CNOLFunctionVoyager* voyager) {
    voyager->acceptFunction(this);
}
bool CNOLAttrSetValueFunc::execute() {
    notifyBefore();
    // isType.cast yields null both for a missing object and for one that is not an attribute;
    // either case answers false with no after-notice.
    CNOLDsgnAttr* attribute = CNOLDsgnAttr::isType.cast(getObject());
    if (!attribute)
        return false;
    return runGuarded([&] {
        attribute->setValue(m_value);
        return true;
    });
}

CNOLSetPathFunc::CNOLSetPathFunc() {
    setName("SetPath");
}
void CNOLSetPathFunc::acceptVoyager(NOLHISTORY::CNOLFunctionVoyager* voyager) {
    voyager->acceptFunction(this);
}
bool CNOLSetPathFunc::execute() {
    notifyBefore();
    CNOLDsgnAttr* attribute = CNOLDsgnAttr::isType.cast(getObject());
    if (!attribute)
        return false;
    return runGuarded([&] {
        attribute->setHierPath(m_path);
        return true;
    });
}

} // namespace NOL::NOLDATALAYER
