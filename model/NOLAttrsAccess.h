#pragma once

// Reading, writing and removing the attributes of a design object. Attributes live only in the design database,
// on the records of blocks, buses, groups, nets, pins, ports and component records; the in-memory objects do not
// keep them. A caller sets a visitor up (data provider, attribute map, hierarchy path, target) and lets the object
// accept it; the visitor finds the object's record through the provider's record cache and calls the record's
// attribute operations.
//
// Targets: 1 the attributes of a definition (kind 1), 2 those of an object in its block (kind 2), 3 those of one
// occurrence of an instance or pin on a hierarchy path (kind 3, the path resolved in the default configuration of
// its top block), 0 every attribute of every kind. Classes without a record (differential pairs, collections, the
// design, attribute objects) are visited without effect.
//
// No visitor mangles names: callers pass stored names. Only reading from a list can turn names readable.

#include "model/NOLDsgnObjVoyager.h"
#include "platform/quarry/QuarryContainers.h"
#include "platform/quarry/QuarryRecords.h"
#include "platform/quarry/QuarryValues.h"

#include <cstdint>
#include <map>
#include <string>

namespace NOL::NOLDATALAYER {

class CNOLData;
class CNOLDsgnSrcObj;

// Attribute names to values, ordered by name.
using CNOLAttrMap = std::map<std::string, std::string>;

// While one is open on a thread, the hierarchy paths that the attribute visitors of that data provider resolve there
// are kept, by the first instance of the path and the path's indexes, and reused: every pin of an instance, and
// every instance on one path, resolves the same path. A kept path is asked whether it is still valid before each
// use, as a fresh one is. It is opened around the reads of one removal step: it must not stay open across a refresh
// or the end of a transaction, after which a block may carry another name or another default configuration.
// Scopes nest; the outermost keeps the paths and drops them when it closes.
class CNOLResolvedPathsScope {
public:
    explicit CNOLResolvedPathsScope(const CNOLData* data);
    ~CNOLResolvedPathsScope();
    CNOLResolvedPathsScope(const CNOLResolvedPathsScope&) = delete;
    CNOLResolvedPathsScope& operator=(const CNOLResolvedPathsScope&) = delete;

private:
    bool m_outermost;
};

// The common part of the three attribute visitors: the parameters of one visit and the occurrence hooks of the
// path target. It keeps only pointers to the map and the path: both must outlive the visit.
class CNOLAttrsAccess : public CNOLDsgnObjVoyagerConst {
public:
    enum enumTarget : std::int32_t { TARGET_ALL = 0, TARGET_DEFINITION = 1, TARGET_BLOCK = 2, TARGET_PATH = 3 };

    CNOLAttrsAccess(CNOLData* data, CNOLAttrMap* attrs, const Quarry::ListT<Quarry::Index>* path, std::int32_t target);

    // The occurrence of the visited instance or pin on the resolved path.
    virtual void acceptPinInPath(const Quarry::ContainerT<const Quarry::IPin>& pin, const CNOLDsgnSrcObj* object) = 0;
    virtual void acceptCompInPath(const Quarry::ContainerT<const Quarry::IComp>& comp,
                                  const CNOLDsgnSrcObj* object) = 0;
    // The path does not resolve, or the visited instance or pin does not lie on the block it leads to (a path that
    // names the instance itself leads into the instance's own block). Reads and removals find nothing there.
    virtual void acceptNoOccurrence(const CNOLDsgnSrcObj* /*object*/) {}

    std::int32_t getTarget() const { return m_target; }

protected:
    ~CNOLAttrsAccess() = default;

    // The record of the visited object, read-only or locked for writing; false when the cache cannot give it or
    // it is no longer valid.
    template <class I>
    bool constRecord(const CNOLDsgnSrcObj* object, Quarry::ContainerT<const I>& out) const;
    template <class I>
    bool mutableRecord(const CNOLDsgnSrcObj* object, Quarry::MutableContainerT<I>& out) const;

    // Resolves the path in the default configuration of its top block and hands the occurrence of the component
    // record or pin to acceptCompInPath or acceptPinInPath; otherwise calls acceptNoOccurrence.
    void applyPathToComp(const CNOLDsgnSrcObj* object);
    void applyPathToPin(const CNOLDsgnSrcObj* object);

    CNOLData* m_data;
    const Quarry::ListT<Quarry::Index>* m_path;
    CNOLAttrMap* m_attrs;
    std::int32_t m_target;

private:
    bool resolvePath(const CNOLDsgnSrcObj* object, bool pin, Quarry::ContainerT<const Quarry::IPath>& out) const;
    // The path kept for the instance the model places a pin on, when no path is given.
    bool keptPathOfParent(const CNOLDsgnSrcObj* object, Quarry::ContainerT<const Quarry::IPath>& out) const;
};

// Reads attributes into the map. The first value read for a name wins, also across several visits; reading never
// clears the map. Nothing is thrown: a record that cannot be had, a path that does not resolve or a failed read
// leaves the map as it was.
class CNOLGetAttrs : public CNOLAttrsAccess {
public:
    CNOLGetAttrs();

    // name: one attribute to read (stored form), or empty for all of the target's kind. unmangle: names read from
    // a list come back readable.
    void setup(CNOLData* data, const std::string& name, CNOLAttrMap* attrs, const Quarry::ListT<Quarry::Index>* path,
               std::int32_t target, bool unmangle);
    // Whether a list of a record's attributes could not be read since the setup: what was read is then short.
    bool listRefused() const { return m_listRefused; }

    using CNOLDsgnObjVoyagerConst::acceptObject;
    void acceptObject(const CNOLDsgnPort* object) override;
    void acceptObject(const CNOLDsgnPin* object) override;
    void acceptObject(const CNOLDsgnNet* object) override;
    void acceptObject(const CNOLDsgnGroup* object) override;
    void acceptObject(const CNOLDsgnFubDef* object) override;
    void acceptObject(const CNOLDsgnFub* object) override;
    void acceptObject(const CNOLDsgnSymbolDef* object) override;
    void acceptObject(const CNOLDsgnSymbol* object) override;
    void acceptObject(const CNOLDsgnFPGADef* object) override;
    void acceptObject(const CNOLDsgnFPGA* object) override;
    void acceptObject(const CNOLDsgnCompDef* object) override;
    void acceptObject(const CNOLDsgnComp* object) override;
    void acceptObject(const CNOLDsgnBus* object) override;
    void acceptObject(const CNOLDsgnBlock* object) override;

    void acceptPinInPath(const Quarry::ContainerT<const Quarry::IPin>& pin, const CNOLDsgnSrcObj* object) override;
    void acceptCompInPath(const Quarry::ContainerT<const Quarry::IComp>& comp, const CNOLDsgnSrcObj* object) override;

private:
    template <class I>
    void readRecord(const CNOLDsgnSrcObj* object, std::int32_t blockKind, bool kinded);
    template <class I>
    void readKind(const I& record, std::int32_t kind, bool kinded);
    template <class I>
    void readAll(const I& record);
    void insert(const std::string& stored, const std::string& value);

    bool m_unmangle = false;
    std::string m_name;
    bool m_hasName = false;
    bool m_listRefused = false;
};

// Writes the map's attributes: with target 2 as kind 2 on the record (definitions too), with target 3 as kind 3 on
// the occurrence; any other target writes nothing. A refused lock throws CNOLDataLayerError 203, a refused write
// 330, both naming the object.
class CNOLSetAttrs : public CNOLAttrsAccess {
public:
    CNOLSetAttrs();

    void setup(CNOLData* data, CNOLAttrMap* attrs, const Quarry::ListT<Quarry::Index>* path, std::int32_t target);

    using CNOLDsgnObjVoyagerConst::acceptObject;
    void acceptObject(const CNOLDsgnPort* object) override;
    void acceptObject(const CNOLDsgnPin* object) override;
    void acceptObject(const CNOLDsgnNet* object) override;
    void acceptObject(const CNOLDsgnGroup* object) override;
    void acceptObject(const CNOLDsgnFubDef* object) override;
    void acceptObject(const CNOLDsgnFub* object) override;
    void acceptObject(const CNOLDsgnSymbolDef* object) override;
    void acceptObject(const CNOLDsgnSymbol* object) override;
    void acceptObject(const CNOLDsgnFPGADef* object) override;
    void acceptObject(const CNOLDsgnFPGA* object) override;
    void acceptObject(const CNOLDsgnCompDef* object) override;
    void acceptObject(const CNOLDsgnComp* object) override;
    void acceptObject(const CNOLDsgnBus* object) override;
    void acceptObject(const CNOLDsgnBlock* object) override;

    void acceptPinInPath(const Quarry::ContainerT<const Quarry::IPin>& pin, const CNOLDsgnSrcObj* object) override;
    void acceptCompInPath(const Quarry::ContainerT<const Quarry::IComp>& comp, const CNOLDsgnSrcObj* object) override;
    // A value for an occurrence that is not there would be stored nowhere: refused (328).
    void acceptNoOccurrence(const CNOLDsgnSrcObj* object) override;

private:
    template <class I>
    void writeRecord(const CNOLDsgnSrcObj* object);
    template <class I>
    void writeOccurrence(const Quarry::ContainerT<const I>& occurrence, const CNOLDsgnSrcObj* object);
    Quarry::ListAttribute listOf(Quarry::EAttributeType kind) const;
};

// Removes attributes. Target 2: the map's names, of kind 2 where the record takes a kind. Target 3: the map's
// names of kind 3 from the occurrence of an instance or pin. Target 1: the map's names of kind 1 from a record that
// takes a kind; nothing from blocks, buses and groups. Target 0: every attribute of a block, bus or group, and every
// kind-2 attribute of the others. Any other target removes nothing. A refused lock throws CNOLDataLayerError 203, a
// refused removal 330.
class CNOLRemAttrs : public CNOLAttrsAccess {
public:
    CNOLRemAttrs();

    void setup(CNOLData* data, CNOLAttrMap* attrs, const Quarry::ListT<Quarry::Index>* path, std::int32_t target);

    using CNOLDsgnObjVoyagerConst::acceptObject;
    void acceptObject(const CNOLDsgnPort* object) override;
    void acceptObject(const CNOLDsgnPin* object) override;
    void acceptObject(const CNOLDsgnNet* object) override;
    void acceptObject(const CNOLDsgnGroup* object) override;
    void acceptObject(const CNOLDsgnFubDef* object) override;
    void acceptObject(const CNOLDsgnFub* object) override;
    void acceptObject(const CNOLDsgnSymbolDef* object) override;
    void acceptObject(const CNOLDsgnSymbol* object) override;
    void acceptObject(const CNOLDsgnFPGADef* object) override;
    void acceptObject(const CNOLDsgnFPGA* object) override;
    void acceptObject(const CNOLDsgnCompDef* object) override;
    void acceptObject(const CNOLDsgnComp* object) override;
    void acceptObject(const CNOLDsgnBus* object) override;
    void acceptObject(const CNOLDsgnBlock* object) override;

    void acceptPinInPath(const Quarry::ContainerT<const Quarry::IPin>& pin, const CNOLDsgnSrcObj* object) override;
    void acceptCompInPath(const Quarry::ContainerT<const Quarry::IComp>& comp, const CNOLDsgnSrcObj* object) override;

private:
    // Records whose single calls take a kind (nets, pins, ports, component records).
    template <class I>
    void removeKinded(const CNOLDsgnSrcObj* object, bool onComp, bool onPin);
    // Blocks, buses and groups.
    template <class I>
    void removeUnkinded(const CNOLDsgnSrcObj* object);
    template <class I>
    void removeOccurrence(const Quarry::ContainerT<const I>& occurrence, const CNOLDsgnSrcObj* object);
};

} // namespace NOL::NOLDATALAYER
