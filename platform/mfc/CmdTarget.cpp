/*
 * Gives a command target automation faces. A CFace forwards name lookups and calls to the target's
 * dispatch map and answers interface checks from its interface map. Every face shares the target's
 * link, a shared pointer to the target that the target's destructor clears, so a face kept by a
 * source refuses calls once the target is gone. EnableAutomation makes the one uncounted face,
 * which queryInterface hands out. countedFace makes a new face for each connection, raising the
 * target's external count while that face lives. The connection helpers wrap a source's advise and
 * unadvise, turning refusals and exceptions into false.
 */
#include "platform/mfc/CmdTarget.h"

#include <algorithm>

using namespace Automation;

class CCmdTarget::CFace final : public IObject {
public:
    CFace(std::shared_ptr<CCmdTarget*> link, bool counted) : m_link(std::move(link)), m_counted(counted) {
        if (m_counted)
            (*m_link)->ExternalAddRef();
    }
    ~CFace() override {
        // The reference is given back only while the target lives; once the link is cleared there
        // is no count left to lower.
        if (m_counted && *m_link)
            (*m_link)->ExternalRelease();
    }

    Result<DispId> idOfName(std::string_view name) override {
        if (!*m_link)
            return gone();
        return (*m_link)->m_dispatchMap.idOfName(name);
    }
    Result<Value> invoke(DispId id, InvokeKind kind, std::span<const Value> args) override {
        if (!*m_link)
            return gone();
        return (*m_link)->m_dispatchMap.invoke(id, kind, args);
    }
    bool supports(const Guid& iid) override {
        const CCmdTarget* target = *m_link;
        return target &&
               std::find(target->m_interfaces.begin(), target->m_interfaces.end(), iid) != target->m_interfaces.end();
    }

private:
    static Error gone() { return {Codes::kUnexpected, "the command target behind this object is gone", -1}; }

    std::shared_ptr<CCmdTarget*> m_link;
    bool m_counted;
};

CCmdTarget::CCmdTarget() : m_link(std::make_shared<CCmdTarget*>(this)) {}

CCmdTarget::~CCmdTarget() {
    *m_link = nullptr;
}

void CCmdTarget::EnableAutomation() {
    if (!m_face)
        m_face = std::make_shared<CFace>(m_link, false);
}

ObjectPtr CCmdTarget::countedFace() {
    if (!m_face)
        return nullptr;
    return std::make_shared<CFace>(m_link, true);
}

ObjectPtr CCmdTarget::queryInterface(const Guid& iid) const {
    if (!m_face)
        return nullptr;
    if (iid == kIidIUnknown || iid == kIidIDispatch || m_face->supports(iid))
        return m_face;
    return nullptr;
}

void CCmdTarget::mapInterface(const Guid& iid) {
    if (std::find(m_interfaces.begin(), m_interfaces.end(), iid) == m_interfaces.end())
        m_interfaces.push_back(iid);
}

bool AfxConnectionAdvise(const ObjectPtr& source, const Guid& iid, CCmdTarget* sink, bool refCount,
                         Cookie* cookie) noexcept {
    if (cookie)
        *cookie = 0;
    // The sink must answer the event interface from its own map before the source is asked. A null
    // cookie pointer fails without anything being written.
    if (!source || !sink || !cookie || !sink->queryInterface(iid))
        return false;
    try {
        const Result<Cookie> given = source->advise(iid, refCount ? sink->countedFace() : sink->GetIDispatch());
        if (!given)
            return false;
        *cookie = given.value();
        return true;
    } catch (...) {
        return false;
    }
}

bool AfxConnectionUnadvise(const ObjectPtr& source, const Guid& iid, Cookie cookie) noexcept {
    if (!source || cookie == 0)
        return false;
    try {
        return source->unadvise(iid, cookie).ok();
    } catch (...) {
        return false;
    }
}
