#pragma once

// Inside the data-access provider: its implementation, the factory that wraps design objects and the change view.

#include "datastore/NOLData.h"
#include "datastore/NOLDataView.h"
#include "model/NOLDsgnObjVoyager.h"
#include "services/IDMDataProv.h"
#include "services/IDMObjects.h"

#include <atomic>
#include <exception>
#include <memory>
#include <mutex>
#include <set>
#include <string>

namespace NOL::IDM_API {

// The result of an object's last call. Observers call back on the refreshing thread while the user-interface thread
// may use the same provider, so it is kept under a lock of its own.
class CLastResult {
public:
    CLastResult& operator=(const CIDMResult& result) {
        const std::lock_guard<std::mutex> lock(m_lock);
        m_result = result;
        return *this;
    }
    CIDMResult get() const {
        const std::lock_guard<std::mutex> lock(m_lock);
        return m_result;
    }

private:
    mutable std::mutex m_lock;
    CIDMResult m_result;
};

// Wraps the design object that accepts it: pins, nets, blocks and the symbol-like classes; nothing else.
class CIDMWrapperFactory : public NOLDATALAYER::CNOLDsgnObjVoyagerConst {
public:
    explicit CIDMWrapperFactory(const CIDMDataProv::CImpl* owner) : m_owner(owner) {}
    using CNOLDsgnObjVoyagerConst::acceptObject;
    void acceptObject(const NOLDATALAYER::CNOLDsgnPin* object) override;
    void acceptObject(const NOLDATALAYER::CNOLDsgnNet* object) override;
    void acceptObject(const NOLDATALAYER::CNOLDsgnBlock* object) override;
    void acceptObject(const NOLDATALAYER::CNOLDsgnSymbol* object) override;
    void acceptObject(const NOLDATALAYER::CNOLDsgnSymbolDef* object) override;
    void acceptObject(const NOLDATALAYER::CNOLDsgnComp* object) override;
    void acceptObject(const NOLDATALAYER::CNOLDsgnCompDef* object) override;
    void acceptObject(const NOLDATALAYER::CNOLDsgnFub* object) override;
    void acceptObject(const NOLDATALAYER::CNOLDsgnFubDef* object) override;
    // The last wrapper made, handed out once.
    std::unique_ptr<CIDMObject> take() { return std::move(m_last); }

private:
    template <class W>
    void make(const NOLDATALAYER::CNOLDsgnObj* object);

    const CIDMDataProv::CImpl* m_owner;
    std::unique_ptr<CIDMObject> m_last;
};

class CIDMDataProv::CImpl {
public:
    // Tells the provider's observers of the data store's changes.
    class CIDMDataView : public NOLDATALAYER::CNOLDataView {
    public:
        CIDMDataView(const NOLDATALAYER::CNOLData* data, const CImpl* owner)
            : NOLDATALAYER::CNOLDataView(data), m_owner(owner) {}
        void Refresh() override;
        bool createView() override { return true; }

    private:
        const CImpl* m_owner;
    };

    CImpl() : m_factory(this) {}

    // Runs a query under the data-busy lock: false with code 1 before Init and code 2 once detached; the query's
    // own answer otherwise, its exception turned into false with code 6. last holds the result afterwards.
    template <class Query>
    bool run(int code, CLastResult& last, Query query) const;

    // The live object of that UID, null when there is none (never loaded or deleted), with code 4 in last.
    const NOLDATALAYER::CNOLDsgnObj* find(unsigned int uid, CIDMResult& last) const;
    // Wraps the object of that UID under the held lock.
    bool wrap(unsigned int uid, std::unique_ptr<CIDMObject>& out, CIDMResult& last) const;
    void tell(const std::set<NOLDATALAYER::CNOLObjectUID>& changed) const;
    // Builds the change view under the lock.
    void attach();
    // Removes the change view; the caller holds the lock.
    void detach();

    // The observers and the lock that keeps a removed observer from being called.
    mutable std::mutex m_observersLock;
    std::set<CIDMDataObserver*> m_observers;
    mutable std::recursive_mutex m_telling;
    mutable CIDMWrapperFactory m_factory;
    bool m_initialised = false;
    bool m_ownsData = false;
    std::atomic<bool> m_detached{false};
    NOLDATALAYER::CNOLData* m_data = nullptr;
    CIDMDataView* m_view = nullptr;
    mutable CLastResult m_last;
};

class CIDMObject::CImpl {
public:
    const CIDMDataProv::CImpl* m_provider = nullptr;
    unsigned int m_uid = 0;
    mutable CLastResult m_last;

    // Runs a query on the wrapper's live object: false with code 3 when the wrapper is not valid, code 4 when
    // the object is gone.
    template <class Query>
    bool run(int code, Query query) const;
};

// "0x" and the UID in upper-case hexadecimal.
std::string hexUID(unsigned int uid);

template <class Query>
bool CIDMDataProv::CImpl::run(int code, CLastResult& last, Query query) const {
    if (!m_initialised) {
        last = CIDMResult(false, 1, "the data-access provider is not initialised");
        return false;
    }
    const auto detached = [&] {
        last = CIDMResult(false, 2, "the project of this provider was closed");
        return false;
    };
    // Checked before the lock so that a detached provider never touches the data store, and again under it,
    // as the project detaches under the lock.
    if (m_detached)
        return detached();
    try {
        m_data->dataBusyRequest(code);
        struct SRelease {
            const NOLDATALAYER::CNOLData* data;
            ~SRelease() { data->dataBusyRelease(); }
        } release{m_data};
        if (m_detached)
            return detached();
        CIDMResult result(true);
        const bool answer = query(*m_data, result);
        last = answer ? CIDMResult(true) : result;
        return answer;
    } catch (const std::exception& error) {
        last = CIDMResult(false, 6, error.what());
    } catch (...) {
        last = CIDMResult(false, 6, "the data store failed");
    }
    return false;
}

template <class Query>
bool CIDMObject::CImpl::run(int code, Query query) const {
    if (!m_provider || m_uid == 0) {
        m_last = CIDMResult(false, 3, "UID 0 names no object");
        return false;
    }
    return m_provider->run(code, m_last, [&](NOLDATALAYER::CNOLData& data, CIDMResult& last) {
        const NOLDATALAYER::CNOLDsgnObj* object = m_provider->find(m_uid, last);
        return object && query(data, *object, last);
    });
}

} // namespace NOL::IDM_API
