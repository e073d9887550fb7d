/*
 * Reads the design of one data store for sibling tools and forwards its changes to registered
 * observers. A provider either takes the data store waiting in the process-wide hand-over slot and
 * registers itself under that store in the shared registry, or opens and owns a store of its own.
 * Every query goes through CImpl::run, which takes the data-busy lock, rechecks detachment and
 * records the outcome in the provider's last result. detachDataProviders marks every shared
 * provider over a store as detached before the store is deleted, so later queries answer false
 * with code 2 instead of touching it.
 */
#include "services/IDMDataProv.h"

#include "datastore/NOLData.h"
#include "model/NOLDsgnBlock.h"
#include "model/NOLDsgnComp.h"
#include "model/NOLDsgnFub.h"
#include "model/NOLDsgnNet.h"
#include "model/NOLDsgnPin.h"
#include "model/NOLDsgnSrcObj.h"
#include "model/NOLDsgnSymbol.h"
#include "services/IDMDataProvImpl.h"

#include <cassert>
#include <cstdio>
#include <vector>

namespace NOL::IDM_API {

using namespace NOLDATALAYER;

namespace {

// The hand-over slot and the registry of shared providers by the data store they borrow.
struct SShared {
    // Guards both pending and providers; every reader and writer of either takes it.
    std::mutex lock;
    // The store the next shared Init takes; Init empties it, so each handed-over store goes to
    // exactly one provider.
    CNOLData* pending = nullptr;
    // Shared-mode providers by the store they borrow; an entry is erased once its set is empty, so
    // a present key always means at least one bound provider.
    std::map<const CNOLData*, std::set<CIDMDataProv::CImpl*>> providers;
};

SShared& shared() {
    // A function-local static, built on first use (thread-safe since C++11), so the slot exists
    // before any hand-over.
    static SShared instance;
    return instance;
}

// Holds the data-busy lock for a scope.
struct SBusy {
    // Requests with the given code and releases in the destructor, so the lock is freed on every
    // return and on an exception.
    SBusy(const CNOLData* data, int code) : data(data) { data->dataBusyRequest(code); }
    ~SBusy() { data->dataBusyRelease(); }
    SBusy(const SBusy&) = delete;
    SBusy& operator=(const SBusy&) = delete;
    const CNOLData* data;
};

template <class Last>
bool fail(Last& last, int code, const std::string& message) {
    // Works for both CLastResult and a plain CIDMResult, since both take the assignment.
    last = CIDMResult(false, code, message);
    return false;
}

// Runs an exported call that does not reach the data store; an exception becomes false with code 6.
template <class Call>
bool guard(CLastResult& last, Call call) {
    try {
        return call();
    } catch (const std::exception& error) {
        // Keeps the promise that no exported call throws: the message of the exception becomes the
        // result's text.
        return fail(last, 6, error.what());
    } catch (...) {
        return fail(last, 6, "the data-access provider failed");
    }
}

} // namespace

std::string hexUID(unsigned int uid) {
    char text[16];
    // Upper-case hex of at most 8 digits, so "0x", the digits and the terminator fit in 16 bytes;
    // 255 gives "0xFF".
    std::snprintf(text, sizeof text, "0x%X", uid);
    return text;
}

template <class W>
void CIDMWrapperFactory::make(const CNOLDsgnObj* object) {
    auto wrapper = std::make_unique<W>();
    // The wrapper keeps only the owner and the key, not the object, so later calls look the object
    // up again.
    wrapper->Init(m_owner, object->getUID().getKey());
    // Replaces any wrapper not yet taken; take() hands this one out.
    m_last = std::move(wrapper);
}

void CIDMWrapperFactory::acceptObject(const CNOLDsgnPin* object) {
    make<CIDMPin>(object);
}
void CIDMWrapperFactory::acceptObject(const CNOLDsgnNet* object) {
    make<CIDMNet>(object);
}
void CIDMWrapperFactory::acceptObject(const CNOLDsgnBlock* object) {
    make<CIDMBlock>(object);
}
void CIDMWrapperFactory::acceptObject(const CNOLDsgnSymbol* object) {
    make<CIDMSymbol>(object);
}
void CIDMWrapperFactory::acceptObject(const CNOLDsgnSymbolDef* object) {
    make<CIDMSymbol>(object);
}
void CIDMWrapperFactory::acceptObject(const CNOLDsgnComp* object) {
    make<CIDMSymbol>(object);
}
void CIDMWrapperFactory::acceptObject(const CNOLDsgnCompDef* object) {
    make<CIDMSymbol>(object);
}
void CIDMWrapperFactory::acceptObject(const CNOLDsgnFub* object) {
    make<CIDMSymbol>(object);
}
void CIDMWrapperFactory::acceptObject(const CNOLDsgnFubDef* object) {
    make<CIDMSymbol>(object);
}

void CIDMDataProv::CImpl::CIDMDataView::Refresh() {
    std::set<CNOLObjectUID> changed;
    // The changed UIDs come from the view's data provider; tell turns them into callbacks.
    getDataProvider()->getChangedObject(changed);
    m_owner->tell(changed);
}

void CIDMDataProv::CImpl::tell(const std::set<CNOLObjectUID>& changed) const {
    struct SChange {
        unsigned int uid;
        CNOLDsgnObj::enumEditState state;
    };
    // The objects' edit states are read before any lock is taken; a UID whose object no longer
    // resolves is dropped.
    std::vector<SChange> changes;
    for (const CNOLObjectUID& uid : changed)
        if (const CNOLDsgnObj* object = m_data->getObject(uid))
            changes.push_back({uid.getKey(), object->getStateEdit()});
    // Held for the whole telling, so RemObserver on another thread waits for it; being recursive,
    // a callback that calls RemObserver on this thread does not deadlock.
    const std::lock_guard<std::recursive_mutex> telling(m_telling);
    std::vector<CIDMDataObserver*> observers;
    {
        const std::lock_guard<std::mutex> lock(m_observersLock);
        // Iterating a copy lets callbacks add or remove observers without invalidating the loop;
        // an observer added during a callback hears nothing until the next refresh.
        observers.assign(m_observers.begin(), m_observers.end());
    }
    for (CIDMDataObserver* observer : observers)
        for (const SChange& change : changes) {
            // An observer removed by an earlier callback hears nothing more.
            {
                const std::lock_guard<std::mutex> lock(m_observersLock);
                if (!m_observers.count(observer))
                    break;
            }
            // States other than these three produce no callback.
            switch (change.state) {
            case CNOLDsgnObj::EDIT_MODIFIED:
                observer->OnObjectModified(change.uid);
                break;
            case CNOLDsgnObj::EDIT_CREATED:
                observer->OnObjectCreated(change.uid);
                break;
            case CNOLDsgnObj::EDIT_DELETED:
                observer->OnObjectErased(change.uid);
                break;
            default:
                break;
            }
        }
}

const CNOLDsgnObj* CIDMDataProv::CImpl::find(unsigned int uid, CIDMResult& last) const {
    // getObject is asked for the UID, and the object it returns must carry that same key to count
    // as found.
    const CNOLDsgnObj* object = m_data->getObject(CNOLObjectUID(uid));
    // Deleted objects stay registered until the refresh that settles them.
    if (!object || object->getUID().getKey() != uid || object->getStateEdit() == CNOLDsgnObj::EDIT_DELETED) {
        fail(last, 4, "no object has UID " + hexUID(uid));
        return nullptr;
    }
    return object;
}

bool CIDMDataProv::CImpl::wrap(unsigned int uid, std::unique_ptr<CIDMObject>& out, CIDMResult& last) const {
    const CNOLDsgnObj* object = find(uid, last);
    if (!object)
        return false;
    // Dispatches to the factory overload for the object's class; a class without an override here
    // never sets the factory's private wrapper, so take() below returns empty.
    object->acceptVoyager(&m_factory);
    out = m_factory.take();
    if (!out)
        return fail(last, 5, "UID " + hexUID(uid) + " is of a kind the data-access API does not wrap");
    return true;
}

void CIDMDataProv::CImpl::attach() {
    // Built under the data-busy lock, so the view is not created while another thread is using the
    // store.
    const SBusy busy(m_data, 25);
    m_view = new CIDMDataView(m_data, this);
}

void CIDMDataProv::CImpl::detach() {
    // detach runs under the lock detachDataProviders holds; m_detached is set last, and run checks
    // it both before and after taking the lock.
    delete m_view;
    m_view = nullptr;
    m_detached = true;
}

CIDMDataProv::CIDMDataProv() : m_impl(new CImpl) {}

CIDMDataProv::~CIDMDataProv() {
    CImpl& impl = *m_impl;
    // Only shared providers are registered; owned ones never entered the registry.
    if (impl.m_initialised && !impl.m_ownsData) {
        // Out of the registry first: a detach that took this provider has finished once the lock is had again.
        const std::lock_guard<std::mutex> lock(shared().lock);
        auto found = shared().providers.find(impl.m_data);
        if (found != shared().providers.end()) {
            found->second.erase(&impl);
            if (found->second.empty())
                shared().providers.erase(found);
        }
    }
    // A detached provider's view is already gone and its store may be deleted, so it touches
    // nothing here.
    if (impl.m_initialised && !impl.m_detached) {
        const SBusy busy(impl.m_data, 24);
        delete impl.m_view;
    }
    // In owned mode the provider opened the store and so deletes it; a borrowed store stays with
    // the engine.
    if (impl.m_ownsData)
        delete impl.m_data;
    delete m_impl;
}

bool CIDMDataProv::Init() {
    CImpl& impl = *m_impl;
    return guard(impl.m_last, [&] {
        // Calling Init again in the same mode is a success that takes nothing; mixing modes fails
        // with code 7.
        if (impl.m_initialised) {
            if (impl.m_ownsData)
                return fail(impl.m_last, 7, "the provider was initialised in owned mode");
            impl.m_last = CIDMResult(true);
            return true;
        }
        {
            // The registry lock is released before attach takes the data-busy lock, so this thread
            // never holds them in the reverse of detachDataProviders' order (data-busy lock, then
            // registry).
            const std::lock_guard<std::mutex> lock(shared().lock);
            if (!shared().pending)
                return fail(impl.m_last, 1, "no data store was handed over to the data-access provider");
            impl.m_data = shared().pending;
            shared().pending = nullptr;
            // Registered in the same critical section that takes the store, so a detach running
            // afterwards will find this provider.
            shared().providers[impl.m_data].insert(&impl);
        }
        impl.attach();
        impl.m_initialised = true;
        impl.m_last = CIDMResult(true);
        return true;
    });
}

bool CIDMDataProv::Init(const std::string& projectPath, const std::string& projectName,
                        const std::string& snapshotName) {
    CImpl& impl = *m_impl;
    return guard(impl.m_last, [&] {
        if (impl.m_initialised) {
            if (!impl.m_ownsData)
                return fail(impl.m_last, 7, "the provider was initialised in shared mode");
            impl.m_last = CIDMResult(true);
            return true;
        }
        CNOLData::SNOLInit init;
        init.projectPath = projectPath;
        init.databaseName = projectName;
        init.snapshotName = snapshotName;
        init.clientName = "NOL_IDMAPI";
        // Held by unique_ptr until openProject succeeds, so a failed or throwing open deletes the
        // store.
        auto data = std::make_unique<CNOLData>(init, nullptr, nullptr);
        if (!data->openProject())
            return fail(impl.m_last, 6,
                        "the design \"" + projectName + "\" (snapshot \"" + snapshotName + "\") could not be opened");
        // m_ownsData is set together with m_data, and the destructor relies on the pair.
        impl.m_data = data.release();
        impl.m_ownsData = true;
        impl.attach();
        impl.m_initialised = true;
        impl.m_last = CIDMResult(true);
        return true;
    });
}

bool CIDMDataProv::AddObserver(CIDMDataObserver* observer) {
    return guard(m_impl->m_last, [&] {
        {
            const std::lock_guard<std::mutex> lock(m_impl->m_observersLock);
            // A null observer is ignored but still answers true; an observer added twice is kept
            // once, since m_observers is a set.
            if (observer)
                m_impl->m_observers.insert(observer);
        }
        m_impl->m_last = CIDMResult(true);
        return true;
    });
}

bool CIDMDataProv::RemObserver(CIDMDataObserver* observer) {
    return guard(m_impl->m_last, [&] {
        // Waits for a telling on another thread, so that the observer is not called once this returns.
        {
            // Locks are taken in the same order as in tell: m_telling, then m_observersLock.
            const std::lock_guard<std::recursive_mutex> telling(m_impl->m_telling);
            const std::lock_guard<std::mutex> lock(m_impl->m_observersLock);
            m_impl->m_observers.erase(observer);
        }
        m_impl->m_last = CIDMResult(true);
        return true;
    });
}

bool CIDMDataProv::GetIDMObject(const unsigned int& uid, std::unique_ptr<CIDMObject>& out) const {
    // Rejected before run, so a zero UID fails with code 3 even before Init.
    if (uid == 0)
        return fail(m_impl->m_last, 3, "UID 0 names no object");
    return m_impl->run(26, m_impl->m_last, [&](CNOLData&, CIDMResult& last) { return m_impl->wrap(uid, out, last); });
}

bool CIDMDataProv::GetIDMObject(const Quarry::Index& index, std::unique_ptr<CIDMObject>& out) const {
    if (index.IsEmpty())
        return fail(m_impl->m_last, 3, "an empty index names no object");
    return m_impl->run(26, m_impl->m_last, [&](CNOLData& data, CIDMResult& last) {
        // The index is turned into a UID through the store, then handed to the UID overload.
        const CNOLObjectUID uid = data.getObjectBySourceUID(index);
        if (uid.isNull())
            return fail(last, 4, "no object has the index " + index.ToString());
        return GetIDMObject(uid.getKey(), out);
    });
}

bool CIDMDataProv::GetObjectUID(const Quarry::Index& index, unsigned int& uid) const {
    if (index.IsEmpty())
        return fail(m_impl->m_last, 3, "an empty index names no object");
    return m_impl->run(27, m_impl->m_last, [&](CNOLData& data, CIDMResult&) {
        // Whatever key the lookup yields is returned with true; unlike GetIDMObject, the UID is
        // not tested for null here.
        uid = data.getObjectBySourceUID(index).getKey();
        return true;
    });
}

bool CIDMDataProv::GetObjectDBIDX(const unsigned int& uid, Quarry::Index& index) const {
    if (uid == 0)
        return fail(m_impl->m_last, 3, "UID 0 names no object");
    return m_impl->run(28, m_impl->m_last, [&](CNOLData&, CIDMResult& last) {
        const CNOLDsgnObj* object = m_impl->find(uid, last);
        if (!object)
            return false;
        // Only objects derived from CNOLDsgnSrcObj carry a database index; any other kind gives
        // code 5.
        const CNOLDsgnSrcObj* source = dynamic_cast<const CNOLDsgnSrcObj*>(object);
        if (!source)
            return fail(last, 5, "UID " + hexUID(uid) + " has no database record");
        index = source->getUIDSrc();
        return true;
    });
}

bool CIDMDataProv::GetAllObjects(std::set<unsigned int>& uids) {
    return m_impl->run(29, m_impl->m_last, [&](CNOLData& data, CIDMResult&) {
        CNOLDsgnObjIters range;
        // The range is asked for with noneObjectType. uids is not cleared, so keys already in it
        // stay.
        data.getObjectIter(noneObjectType, range);
        for (auto it = range.first; it != range.last; ++it)
            uids.insert((*it)->getUID().getKey());
        return true;
    });
}

bool CIDMDataProv::OpenBlockByName(const std::string& name, unsigned int& uid) const {
    // Cleared before any check, so every failure leaves uid at 0.
    uid = 0;
    if (name.empty())
        return fail(m_impl->m_last, 3, "an empty name names no block");
    return m_impl->run(30, m_impl->m_last, [&](CNOLData& data, CIDMResult& last) {
        Quarry::Index index;
        CNOLObjectUID block;
        if (!data.openBlock(name, index, block))
            return fail(last, 6, "no block is named \"" + name + "\"");
        uid = block.getKey();
        return true;
    });
}

bool CIDMDataProv::IsUnderBlock(const unsigned int& block, const unsigned int& object, bool direct) {
    if (block == 0 || object == 0)
        return fail(m_impl->m_last, 3, "UID 0 names no object");
    return m_impl->run(31, m_impl->m_last, [&](CNOLData& data, CIDMResult& last) {
        const CNOLDsgnObj* top = m_impl->find(block, last);
        // The block is looked up first; the object is looked up only when the block exists, so
        // last carries code 4 for whichever of the two is missing first.
        const CNOLDsgnObj* inner = top ? m_impl->find(object, last) : nullptr;
        if (!inner)
            return false;
        // A "no" is an answer, not a failure: the result stays a success.
        return data.isUnderTopBlock(top, inner, direct, direct);
    });
}

bool CIDMDataProv::GetAttrsOnBlock(const unsigned int& uid, const std::string& name,
                                   std::map<std::string, std::string>& attrs, bool unmangle) const {
    return m_impl->run(32, m_impl->m_last, [&](CNOLData& data, CIDMResult& last) {
        // Any refusal by the store is reported as code 4, an unknown UID.
        if (!data.getAttrsOnBlock(CNOLObjectUID(uid), name, attrs, unmangle))
            return fail(last, 4, "no object has UID " + hexUID(uid));
        return true;
    });
}

bool CIDMDataProv::GetAttrsOnDef(const unsigned int& uid, const std::string& name,
                                 std::map<std::string, std::string>& attrs, bool unmangle) const {
    return m_impl->run(33, m_impl->m_last, [&](CNOLData& data, CIDMResult& last) {
        if (!data.getAttrsOnDef(CNOLObjectUID(uid), name, attrs, unmangle))
            return fail(last, 4, "no object has UID " + hexUID(uid));
        return true;
    });
}

bool CIDMDataProv::GetPartitionNameForDef(const unsigned int& uid, std::string& name) const {
    return m_impl->run(33, m_impl->m_last, [&](CNOLData& data, CIDMResult& last) {
        if (!data.getPartitionNameForDef(CNOLObjectUID(uid), name))
            return fail(last, 6, "no partition name for UID " + hexUID(uid));
        return true;
    });
}

bool CIDMDataProv::GetLastResult(CIDMResult& result) const {
    // A copy taken under the result's own lock; the call itself always succeeds and does not
    // replace the stored result.
    result = m_impl->m_last.get();
    return true;
}

void handOverData(CNOLData* data) {
    const std::lock_guard<std::mutex> lock(shared().lock);
    // Overwrites any store still waiting, without detaching it.
    shared().pending = data;
}

CNOLData* getHandedOverData() {
    const std::lock_guard<std::mutex> lock(shared().lock);
    return shared().pending;
}

void detachDataProviders(CNOLData* data) {
    if (!data)
        return;
    // The data-busy lock before the registry's, as a provider deleted inside an observer's callback takes them.
    const SBusy busy(data, 24);
    const std::lock_guard<std::mutex> lock(shared().lock);
    // A store that was handed over but never taken is forgotten too, so no later Init can pick it
    // up.
    if (shared().pending == data)
        shared().pending = nullptr;
    auto found = shared().providers.find(data);
    if (found == shared().providers.end())
        return;
    for (CIDMDataProv::CImpl* provider : found->second)
        provider->detach();
    // Erased here, so the destructors of these providers later find no entry for them.
    shared().providers.erase(found);
}

bool hasDataProviders(const CNOLData* data) {
    const std::lock_guard<std::mutex> lock(shared().lock);
    // True only while an entry exists, and entries are erased when they become empty.
    return shared().providers.count(data) != 0;
}

} // namespace NOL::IDM_API
