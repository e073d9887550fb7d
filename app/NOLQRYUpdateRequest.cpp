/*
 * Carries out the host's database-update requests on the engine's design: setting and removing
 * attributes, renaming, label inversion, differential-pair partners, port directions and
 * forward-to-PCB flags. Each public method runs its work through request, which hands it to
 * guarded under the request's name with false as the fallback answer, and forwards the work to
 * Impl. Impl turns each host index into an engine identity through the data store, holds the
 * store's data-busy lock for the call, drives the controller and refreshes its views. Most
 * multi-object requests go through forEachObject, which groups the known objects into one
 * controller operation. The remaining numbered requests give fixed answers and change nothing.
 */
#include "app/NOLQRYUpdateRequest.h"

#include "app/NOLBoundary.h"
#include "controller/NOLController.h"
#include "datastore/NOLData.h"
#include "model/NOLDsgnBus.h"
#include "model/NOLDsgnDiffPair.h"
#include "model/NOLDsgnNet.h"
#include "platform/host/LabelInversion.h"
#include "platform/host/PropertyMangler.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace NOL::NOLAPP {

using NOLDATALAYER::CNOLDsgnObj;
using NOLDATALAYER::CNOLObjectUID;

namespace {

// Data-busy reasons of the requests; the named operations the attribute reasons leave out share the last one.
enum EBusyReason {
    // These values are only handed to the data store's dataBusyRequest through SBusy.
    // removeTypedAttributeOnPath runs under reasonRemoveAttributeOnPath because it forwards to the
    // untyped path method. Rename, label inversion, diff pair, port direction and forward-to-PCB
    // all use reasonOther.
    reasonSetAttribute = 14,
    reasonOther = 15,
    reasonSetAttributeOnPath = 16,
    reasonSetTypedAttribute = 17,
    reasonSetTypedAttributeOnPath = 18,
    reasonRemoveAttribute = 19,
    reasonRemoveAttributeOnPath = 20,
    reasonRemoveTypedAttribute = 21,
};

// The host's directions that are the engine's slot types, Input (1) to NoConnect (13).
constexpr int firstDirection = NOLDATALAYER::CNOLDsgnSlot::SLOT_INPUT;
// setPortDirection refuses any value outside this closed range before it casts. For example, 0 or
// 14 answers false and changes nothing.
constexpr int lastDirection = NOLDATALAYER::CNOLDsgnSlot::SLOT_NO_CONNECT;

// When a request refreshes the controller's views.
enum class ERefresh { eachObject, once };

// Gives the stored form of a property name for a type, as CPropertyMangler::Mangle writes it into
// its output argument. The untyped set requests pass type 0. removeAttribute and
// removeAttributeOnPath pass the name through unmangled.
std::string mangled(const std::string& name, int type) {
    std::string stored;
    SkR::Utils::CPropertyMangler::Mangle(name, type, stored);
    return stored;
}

// The four-iterator std::equal answers false when the lengths differ. So "Net1" and "NET1" match,
// while "Net1" and "Net10" do not. Each char is cast to unsigned char before tolower, because a
// negative char value is undefined input for tolower.
bool sameNameIgnoringCase(const std::string& a, const std::string& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

// Objects marked EDIT_DELETED can still appear among an owner's connections, and every lookup here
// skips them.
bool isLive(const CNOLDsgnObj* object) {
    return object->getStateEdit() != CNOLDsgnObj::EDIT_DELETED;
}

// The live object of the kind connected to the owner, by the ordering of identities the first one, whose name
// matches (any name when none is given).
const CNOLDsgnObj* firstConnected(const CNOLDsgnObj& owner, const NOLDATALAYER::CNOLObjectType& kind,
                                  const std::string* name = nullptr) {
    NOLDATALAYER::CNOLDsgnObjIters range;
    owner.getConnect(range, kind);
    // Stops at the first live match in the range's own order, so later objects that also match are
    // never seen.
    for (auto it = range.first; it != range.last; ++it)
        if (isLive(*it) && (!name || sameNameIgnoringCase((*it)->getName(), *name)))
            return *it;
    return nullptr;
}

} // namespace

// Does the work behind each request. It maps host indices to engine identities through the data
// store and calls the controller. Every method dereferences controller and data without a check,
// so both must be non-null for any request.
class CNOLQRYUpdateRequest::Impl {
public:
    Impl(CNOLQRYUpdateRequest* owner, NOLCTRL::CNOLController* controller, NOLDATALAYER::CNOLData* data)
        : owner(owner), controller(controller), data(data) {}

    // The name is mangled with type 0, and the views refresh after each object rather than once at
    // the end.
    bool setAttribute(const SkR::IndexVector& indices, const std::string& name, const std::string& value) {
        const std::string stored = mangled(name, 0);
        return forEachObject(indices, reasonSetAttribute, ERefresh::eachObject, [&](const CNOLObjectUID& uid) {
            return controller->setObjectAttributeOnBlock(uid, stored, value, false);
        });
    }

    // Same stored name as setAttribute, but the call goes through setOnPath, so the location path
    // is set first and the views refresh once.
    bool setAttributeOnPath(const SkR::IndexVector& indices, const SkR::IndexPath& path, const std::string& name,
                            const std::string& value) {
        return setOnPath(indices, path, mangled(name, 0), value, reasonSetAttributeOnPath);
    }

    // Unlike setAttribute, the name is mangled with the given type and the views refresh only once
    // after the whole request.
    bool setTypedAttribute(const SkR::IndexVector& indices, const std::string& name, const std::string& value,
                           int type) {
        const std::string stored = mangled(name, type);
        return forEachObject(indices, reasonSetTypedAttribute, ERefresh::once, [&](const CNOLObjectUID& uid) {
            return controller->setObjectAttributeOnBlock(uid, stored, value, false);
        });
    }

    bool setTypedAttributeOnPath(const SkR::IndexVector& indices, const SkR::IndexPath& path, const std::string& name,
                                 const std::string& value, int type) {
        return setOnPath(indices, path, mangled(name, type), value, reasonSetTypedAttributeOnPath);
    }

    // The name goes to the controller exactly as given; only the typed variant mangles it.
    bool removeAttribute(const SkR::IndexVector& indices, const std::string& name) {
        return removeOnBlock(indices, name, reasonRemoveAttribute);
    }

    bool removeTypedAttribute(const SkR::IndexVector& indices, const std::string& name, int type) {
        return removeOnBlock(indices, mangled(name, type), reasonRemoveTypedAttribute);
    }

    // The lock taken here spans both setLocation and the loop. forEachObject then requests and
    // releases it once more inside this scope.
    bool removeAttributeOnPath(const SkR::IndexVector& indices, const SkR::IndexPath& path, const std::string& name) {
        const SBusy busy(data, reasonRemoveAttributeOnPath);
        setLocation(indices, path);
        return forEachObject(indices, reasonRemoveAttributeOnPath, ERefresh::once,
                             [&](const CNOLObjectUID& uid) { return controller->removeAttributeOnPath(uid, name); });
    }

    // The name is mangled and then sent through the untyped path method. The location, lock reason
    // and refresh policy are therefore those of removeAttributeOnPath.
    bool removeTypedAttributeOnPath(const SkR::IndexVector& indices, const SkR::IndexPath& path,
                                    const std::string& name, int type) {
        return removeAttributeOnPath(indices, path, mangled(name, type));
    }

    // Every named object gets the same new name.
    bool renameObjects(const SkR::IndexVector& indices, const std::string& newName) {
        return forEachObject(indices, reasonOther, ERefresh::eachObject,
                             [&](const CNOLObjectUID& uid) { return controller->renameObject(uid, newName); });
    }

    // The new name is the object's current name passed through LabelInversionUtils::Set with the
    // flag. An identity the store cannot resolve starts from an empty name.
    bool setLabelInversion(const SkR::IndexVector& indices, bool inverted) {
        return forEachObject(indices, reasonOther, ERefresh::eachObject, [&](const CNOLObjectUID& uid) {
            const CNOLDsgnObj* object = data->getObject(uid);
            const std::string name = object ? object->getName() : std::string();
            return controller->renameObject(uid, SkR::LabelInversionUtils::Set(name, inverted));
        });
    }

    // Works on one object named by its host index. An empty partner name removes the first live
    // diff pair connected to the object. Any other name finds a live sibling of the same kind
    // under the object's parent, matched by name without regard to case, and creates a pair named
    // "object,partner". Early false returns skip the refresh.
    bool setDiffPairPartner(const Quarry::Index& index, const std::string& partnerName) {
        const SBusy busy(data, reasonOther);
        const CNOLDsgnObj* object = data->getObject(data->getObjectBySourceUID(index));
        if (!object)
            return false;
        bool done = false;
        if (partnerName.empty()) {
            const CNOLDsgnObj* pair = firstConnected(*object, NOLDATALAYER::CNOLDsgnDiffPair::isType);
            if (!pair)
                return false;
            done = controller->removeObject(pair->getUID());
        } else {
            const CNOLDsgnObj* parent = object->getParent();
            const CNOLDsgnObj* partner = nullptr;
            // Only nets and buses can get a partner. Any other kind, or an object without a
            // parent, leaves partner null and answers false.
            if (parent && NOLDATALAYER::CNOLDsgnNet::isType(object))
                partner = firstConnected(*parent, NOLDATALAYER::CNOLDsgnNet::isType, &partnerName);
            else if (parent && NOLDATALAYER::CNOLDsgnBus::isType(object))
                partner = firstConnected(*parent, NOLDATALAYER::CNOLDsgnBus::isType, &partnerName);
            if (!partner)
                return false;
            CNOLObjectUID pair;
            // The pair name uses the partner name as the host typed it, not as stored. For
            // example, object "D_P" with request "d_n" matching stored "D_N" gives "D_P,d_n". The
            // created pair's identity is not used.
            done = controller->createDiffPairFromSignals(object->getUID(), partner->getUID(),
                                                         object->getName() + "," + partnerName, pair);
        }
        controller->RefreshData();
        return done;
    }

    // A null pointer or an out-of-range value answers false before any lock is taken or any
    // refresh is done.
    bool setPortDirection(const SkR::IndexVector& indices, const int* direction) {
        if (!direction || *direction < firstDirection || *direction > lastDirection)
            return false;
        const auto type = static_cast<NOLDATALAYER::CNOLDsgnSlot::enumSlotType>(*direction);
        return forEachObject(indices, reasonOther, ERefresh::once,
                             [&](const CNOLObjectUID& uid) { return controller->changePortDirection(uid, type); });
    }

    // All instances in one controller call, which changes all or none: an index the data store does not know
    // makes the call refuse them all.
    bool setForwardToPCB(const SkR::IndexVector& indices, int flag) {
        const SBusy busy(data, reasonOther);
        NOLCTRL::UIDList instances;
        for (const Quarry::Index& index : indices)
            instances.push_back(data->getObjectBySourceUID(index));
        // Null identities of unknown indices are in the list too. The views refresh whatever the
        // answer is.
        const bool done = controller->setInstanceForwardPCBState(instances, flag);
        controller->RefreshData();
        return done;
    }

private:
    // Holds the data store's data-busy lock for a scope, released on every way out.
    class SBusy {
    public:
        // The lock is requested here and released by the destructor, so every return and every
        // exception in the scope releases it.
        SBusy(NOLDATALAYER::CNOLData* data, int reason) : m_data(data) { m_data->dataBusyRequest(reason); }
        ~SBusy() { m_data->dataBusyRelease(); }
        // Copying is deleted so that one request can never be released twice.
        SBusy(const SBusy&) = delete;
        SBusy& operator=(const SBusy&) = delete;

    private:
        NOLDATALAYER::CNOLData* m_data;
    };

    // Runs the call for each object under the lock, refreshing as asked; false when any call answered false. The
    // objects the request names change as one operation of the controller: when a call for one of them fails (a
    // refused database call, a refused object), what the calls before it changed is taken back, so the design never
    // keeps half a request, and one undo takes the whole request back. An index the data store does not know names
    // nothing to change: it goes to the controller on its own, which refuses it with a warning, and the others
    // change all the same.
    template <class Call>
    bool forEachObject(const SkR::IndexVector& indices, int reason, ERefresh refresh, Call&& call) {
        // The whole request runs under one lock, including the calls for unknown indices.
        const SBusy busy(data, reason);
        std::vector<CNOLObjectUID> known;
        bool all = true;
        // First pass: unknown indices are called at once, one by one, outside the grouped
        // operation. Known identities are only collected here.
        for (const Quarry::Index& index : indices) {
            const CNOLObjectUID uid = data->getObjectBySourceUID(index);
            if (!uid.isNull()) {
                known.push_back(uid);
                continue;
            }
            // The call comes before the && so that it always runs, even after an earlier call has
            // already made all false.
            all = call(uid) && all;
            if (refresh == ERefresh::eachObject)
                controller->RefreshData();
        }
        // Stops at the first failing call, so objects after it are never called. The controller's
        // grouped run then takes back the earlier ones.
        const auto each = [&] {
            for (const CNOLObjectUID& uid : known) {
                if (!call(uid))
                    return false;
                if (refresh == ERefresh::eachObject)
                    controller->RefreshData();
            }
            return true;
        };
        // One object is one operation already.
        all = (known.size() < 2 ? each() : controller->runAsOne(each)) && all;
        // After a failure, the views are refreshed once more even in per-object mode, so they
        // follow what was taken back.
        if (refresh == ERefresh::once || !all)
            controller->RefreshData();
        return all;
    }

    // The location path is set under the lock too, so the loop's messages name it.
    bool setOnPath(const SkR::IndexVector& indices, const SkR::IndexPath& path, const std::string& stored,
                   const std::string& value, int reason) {
        const SBusy busy(data, reason);
        // The location must be set before the loop so that the controller already has it when the
        // first object is called.
        setLocation(indices, path);
        return forEachObject(indices, reason, ERefresh::once, [&](const CNOLObjectUID& uid) {
            return controller->setObjectAttributeOnPath(uid, stored, value, false);
        });
    }

    // Refreshes after each object, as setAttribute does. The stored name is whatever the caller
    // passed, mangled or not.
    bool removeOnBlock(const SkR::IndexVector& indices, const std::string& stored, int reason) {
        return forEachObject(indices, reason, ERefresh::eachObject,
                             [&](const CNOLObjectUID& uid) { return controller->removeAttributeOnBlock(uid, stored); });
    }

    // The location pairs the host path with every index of the request, in request order.
    void setLocation(const SkR::IndexVector& indices, const SkR::IndexPath& path) {
        NOLDATALAYER::SrcUIDPath location;
        location.first = path;
        for (const Quarry::Index& index : indices)
            location.second.Add(index);
        controller->setLocationPath(location);
    }

    CNOLQRYUpdateRequest* owner;
    NOLCTRL::CNOLController* controller;
    NOLDATALAYER::CNOLData* data;
};

namespace {

// A named request: what escapes is reported and answered false.
template <class Body>
bool request(const char* where, Body&& body) noexcept {
    // The request's name and the fallback false go to guarded along with the work itself.
    return guarded(where, false, std::forward<Body>(body));
}

} // namespace

// Impl receives this object, the controller and the data store. Impl does no work until a request
// is made.
CNOLQRYUpdateRequest::CNOLQRYUpdateRequest(NOLCTRL::CNOLController* controller, NOLDATALAYER::CNOLData* data)
    : m_impl(std::make_unique<Impl>(this, controller, data)) {}

CNOLQRYUpdateRequest::~CNOLQRYUpdateRequest() {
    // Tells the shared update-request delegate to let go of this request before it is destroyed.
    SkR::QUARRYUpdateRequestDelegate::instance().release(this);
}

// Answers an empty interface name.
std::string CNOLQRYUpdateRequest::getInterfaceName() const {
    return std::string();
}

bool CNOLQRYUpdateRequest::setAttribute(const SkR::IndexVector& indices, const std::string& name,
                                        const std::string& value) {
    return request("setAttribute", [&] { return m_impl->setAttribute(indices, name, value); });
}

// The two unnamed int arguments are ignored, so this does exactly what setTypedAttribute does,
// under the same guard name.
bool CNOLQRYUpdateRequest::setTypedAttributeEx(const SkR::IndexVector& indices, const std::string& name, int,
                                               const std::string& value, int type, int) {
    return request("setTypedAttribute", [&] { return m_impl->setTypedAttribute(indices, name, value, type); });
}

bool CNOLQRYUpdateRequest::setTypedAttributeOnPath(const SkR::IndexVector& indices, const SkR::IndexPath& path,
                                                   const std::string& name, int, const std::string& value, int type) {
    return request("setTypedAttributeOnPath",
                   [&] { return m_impl->setTypedAttributeOnPath(indices, path, name, value, type); });
}

// The unnamed int is ignored. The type alone chooses the mangled name.
bool CNOLQRYUpdateRequest::setTypedAttribute(const SkR::IndexVector& indices, const std::string& name, int,
                                             const std::string& value, int type) {
    return request("setTypedAttribute", [&] { return m_impl->setTypedAttribute(indices, name, value, type); });
}

// The unnamed int is ignored. The name is mangled with type 0 like any untyped set.
bool CNOLQRYUpdateRequest::setAttributeOnPath(const SkR::IndexVector& indices, const SkR::IndexPath& path,
                                              const std::string& name, int, const std::string& value) {
    return request("setAttributeOnPath", [&] { return m_impl->setAttributeOnPath(indices, path, name, value); });
}

bool CNOLQRYUpdateRequest::removeAttribute(const SkR::IndexVector& indices, const std::string& name) {
    return request("removeAttribute", [&] { return m_impl->removeAttribute(indices, name); });
}

// The extra int is ignored. The request runs as removeAttribute under that guard name.
bool CNOLQRYUpdateRequest::removeAttributeEx(const SkR::IndexVector& indices, const std::string& name, int) {
    return request("removeAttribute", [&] { return m_impl->removeAttribute(indices, name); });
}

bool CNOLQRYUpdateRequest::removeTypedAttribute(const SkR::IndexVector& indices, const std::string& name, int,
                                                int type) {
    return request("removeTypedAttribute", [&] { return m_impl->removeTypedAttribute(indices, name, type); });
}

bool CNOLQRYUpdateRequest::removeAttributeOnPath(const SkR::IndexVector& indices, const SkR::IndexPath& path,
                                                 const std::string& name, int) {
    return request("removeAttributeOnPath", [&] { return m_impl->removeAttributeOnPath(indices, path, name); });
}

// The unnamed int is ignored. The type chooses the mangled name, which is then removed along the
// path.
bool CNOLQRYUpdateRequest::removeTypedAttributeOnPath(const SkR::IndexVector& indices, const SkR::IndexPath& path,
                                                      const std::string& name, int, int type) {
    return request("removeTypedAttributeOnPath",
                   [&] { return m_impl->removeTypedAttributeOnPath(indices, path, name, type); });
}

bool CNOLQRYUpdateRequest::renameObjects(const SkR::IndexVector& indices, const std::string& newName) {
    return request("renameObjects", [&] { return m_impl->renameObjects(indices, newName); });
}

// Forwards to renameObjects, so it shares that method's guard name, lock reason and refresh
// policy.
bool CNOLQRYUpdateRequest::renameObjects39(const SkR::IndexVector& indices, const std::string& newName) {
    return renameObjects(indices, newName);
}

// Same forwarding as renameObjects39.
bool CNOLQRYUpdateRequest::renameObjects41(const SkR::IndexVector& indices, const std::string& newName) {
    return renameObjects(indices, newName);
}

// Same forwarding as renameObjects39.
bool CNOLQRYUpdateRequest::renameObjects43(const SkR::IndexVector& indices, const std::string& newName) {
    return renameObjects(indices, newName);
}

bool CNOLQRYUpdateRequest::setLabelInversion(const SkR::IndexVector& indices, bool inverted) {
    return request("setLabelInversion", [&] { return m_impl->setLabelInversion(indices, inverted); });
}

bool CNOLQRYUpdateRequest::setDiffPairPartner(const Quarry::Index& index, const std::string& partnerName) {
    return request("setDiffPairPartner", [&] { return m_impl->setDiffPairPartner(index, partnerName); });
}

bool CNOLQRYUpdateRequest::setPortDirection(const SkR::IndexVector& indices, const int* direction) {
    return request("setPortDirection", [&] { return m_impl->setPortDirection(indices, direction); });
}

bool CNOLQRYUpdateRequest::setForwardToPCB(const SkR::IndexVector& indices, int flag) {
    return request("setForwardToPCB", [&] { return m_impl->setForwardToPCB(indices, flag); });
}

// The requests this engine does not carry out: fixed answers, nothing changed.
bool CNOLQRYUpdateRequest::request02(const SkR::IndexVector&, const SkR::IndexPath&, const std::string&,
                                     const std::string&, int) {
    return false;
}
bool CNOLQRYUpdateRequest::request03(const SkR::IndexVector&, const std::string&, const std::string&, int) {
    return false;
}
bool CNOLQRYUpdateRequest::request04(const SkR::IndexVector&, const std::string&, const std::string&, int) {
    return false;
}
bool CNOLQRYUpdateRequest::request10(const SkR::IndexVector&, const std::string&, const std::string&, int) {
    return false;
}
bool CNOLQRYUpdateRequest::request11(const SkR::IndexVector&, const SkR::IndexPath&, const std::string&,
                                     const std::string&, int) {
    return false;
}
// A few of the fixed answers are true although nothing changes: request12, 15, 17, 45 to 47 and 49
// to 52. All the others answer false or give no interface.
bool CNOLQRYUpdateRequest::request12(const SkR::IndexVector&, const std::string&, const std::string&) {
    return true;
}
bool CNOLQRYUpdateRequest::request13(const SkR::IndexVector&, const std::string&, const std::string&, int) {
    return false;
}
bool CNOLQRYUpdateRequest::request14(const SkR::IndexVector&, const SkR::IndexPath&, const std::string&,
                                     const std::string&, int) {
    return false;
}
bool CNOLQRYUpdateRequest::request15(const SkR::IndexVector&, const std::string&, const std::string&) {
    return true;
}
bool CNOLQRYUpdateRequest::request16(const SkR::IndexVector&, const std::string&, const std::string&, int) {
    return false;
}
bool CNOLQRYUpdateRequest::request17(const SkR::IndexVector&, const std::string&, const std::string&) {
    return true;
}
bool CNOLQRYUpdateRequest::request18(const SkR::IndexVector&, const SkR::IndexPath&, const std::string&,
                                     const std::string&, int) {
    return false;
}
bool CNOLQRYUpdateRequest::request19(const SkR::IndexVector&, const std::string&, const std::string&, int) {
    return false;
}
bool CNOLQRYUpdateRequest::request20(const SkR::IndexVector&, const SkR::IndexPath&, const std::string&,
                                     const std::string&, int) {
    return false;
}
bool CNOLQRYUpdateRequest::request21(const SkR::IndexVector&, const std::string&, const std::string&) {
    // Answers false although it has the same signature as request12, 15 and 17, which answer true.
    return false;
}
bool CNOLQRYUpdateRequest::request22(const SkR::IndexVector&, const std::string&, const std::string&, int) {
    return false;
}
bool CNOLQRYUpdateRequest::request23(const SkR::IndexVector&, const SkR::IndexPath&, const std::string&,
                                     const std::string&, int) {
    return false;
}
bool CNOLQRYUpdateRequest::request24(const SkR::IndexVector&, const std::string&, const std::string&) {
    return false;
}
bool CNOLQRYUpdateRequest::request25(const SkR::IndexVector&, const std::string&, const std::string&, int) {
    return false;
}
bool CNOLQRYUpdateRequest::request32(const SkR::IndexVector&, const std::string&) {
    return false;
}
bool CNOLQRYUpdateRequest::request33(const SkR::IndexVector&, const std::string&) {
    return false;
}
bool CNOLQRYUpdateRequest::request34(const SkR::IndexVector&, const std::string&) {
    return false;
}
bool CNOLQRYUpdateRequest::request35(const SkR::IndexVector&, const std::string&) {
    return false;
}
bool CNOLQRYUpdateRequest::request36(const SkR::IndexVector&, const std::string&) {
    return false;
}
bool CNOLQRYUpdateRequest::request38(const SkR::IndexVector&) {
    return false;
}
bool CNOLQRYUpdateRequest::request40(const SkR::IndexVector&) {
    return false;
}
bool CNOLQRYUpdateRequest::request42(const SkR::IndexVector&) {
    return false;
}
bool CNOLQRYUpdateRequest::request44(const SkR::IndexVector&) {
    return false;
}
// Answers true, as request46, 47 and 49 to 52 do, while request48 and 53 with the same signature
// answer false.
bool CNOLQRYUpdateRequest::request45(const SkR::IndexVector&, const std::string&) {
    return true;
}
bool CNOLQRYUpdateRequest::request46(const SkR::IndexVector&, const std::string&) {
    return true;
}
bool CNOLQRYUpdateRequest::request47(const SkR::IndexVector&, const std::string&) {
    return true;
}
bool CNOLQRYUpdateRequest::request48(const SkR::IndexVector&, const std::string&) {
    return false;
}
bool CNOLQRYUpdateRequest::request49(const SkR::IndexVector&, const std::string&) {
    return true;
}
bool CNOLQRYUpdateRequest::request50(const SkR::IndexVector&, const std::string&) {
    return true;
}
bool CNOLQRYUpdateRequest::request51(const SkR::IndexVector&, const std::string&) {
    return true;
}
bool CNOLQRYUpdateRequest::request52(const SkR::IndexVector&, const std::string&) {
    return true;
}
bool CNOLQRYUpdateRequest::request53(const SkR::IndexVector&, const std::string&) {
    return false;
}
bool CNOLQRYUpdateRequest::request54(const SkR::IndexVector&) {
    return false;
}
bool CNOLQRYUpdateRequest::request55(const SkR::IndexVector&) {
    return false;
}
bool CNOLQRYUpdateRequest::request56(const SkR::IndexVector&) {
    return false;
}
bool CNOLQRYUpdateRequest::request57(const SkR::IndexVector&) {
    return false;
}
bool CNOLQRYUpdateRequest::request59(const SkR::IndexVector&, const std::string&) {
    return false;
}
// Gives no interface. request64 answers the same.
SkR::Interface* CNOLQRYUpdateRequest::request60() {
    return nullptr;
}
bool CNOLQRYUpdateRequest::request63(const SkR::IndexVector&, int) {
    return false;
}
SkR::Interface* CNOLQRYUpdateRequest::request64() {
    return nullptr;
}

} // namespace NOL::NOLAPP
