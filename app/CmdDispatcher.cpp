/*
 * Commands and status requests travel a tree of unowned dispatcher nodes: execute runs a node's
 * own handle and then hands the command to its children through dispatch, and update does the same
 * with handleUpdate and updateChildren. Both stop descending once the command is marked handled.
 * Every walk goes through forEachChild over a snapshot of the child set. CKsActionUpdate passes
 * answers on to the host's status object, while CNOLStatusCache and updateThroughCache serve
 * status answers from records keyed by type number, computed only under the data-busy lock.
 */
#include "app/CmdDispatcher.h"

#include "platform/mfc/CmdUI.h"

#include <utility>
#include <vector>

namespace NOL::NOLAPP {

template <class Visit>
void CCmdDispatcher::forEachChild(Visit visit) {
    const std::vector<CCmdDispatcher*> children(m_children.begin(), m_children.end());
    for (CCmdDispatcher* child : children) {
        if (m_children.count(child) == 0)
            continue; // removed by an earlier child's handling
        // A visitor returning false ends the walk; only dispatch does so, once the command is
        // handled, while the other walks always return true.
        if (!visit(*child))
            return;
    }
}

void CCmdDispatcher::handle(CNOLCommand&) {}

void CCmdDispatcher::handleUpdate(CNOLCommand&, IActionUpdate*) {}

void CCmdDispatcher::dispatch(CNOLCommand& command) {
    forEachChild([&](CCmdDispatcher& child) {
        // A broadcast also reaches inactive children.
        if (child.isActive() || command.isBroadcast())
            child.execute(command);
        // Siblings are visited in set order, which is pointer order, so which sibling gets the
        // first chance depends on the children's addresses.
        return !command.isHandled();
    });
}

int CCmdDispatcher::removeChild(CCmdDispatcher* child) {
    return static_cast<int>(m_children.erase(child));
}

void CCmdDispatcher::activate() {
    m_active = true;
}

void CCmdDispatcher::deactivate() {
    m_active = false;
}

void CCmdDispatcher::execute(CNOLCommand& command) {
    // If handle marks the command handled, no child sees it.
    handle(command);
    if (!command.isHandled())
        dispatch(command);
}

void CCmdDispatcher::update(CNOLCommand& command, IActionUpdate* target) {
    handleUpdate(command, target);
    if (!command.isHandled())
        updateChildren(command, target);
}

void CCmdDispatcher::updateChildren(CNOLCommand& command, IActionUpdate* target) {
    forEachChild([&](CCmdDispatcher& child) {
        // Every active child answers into the same target, so with a CActionUpdate record a later
        // child's enable or setCheck overwrites an earlier one's.
        if (child.isActive())
            child.update(command, target);
        return true;
    });
}

void CCmdDispatcher::addChild(CCmdDispatcher* child) {
    // A null child is ignored.
    if (child)
        m_children.insert(child);
}

void CCmdDispatcher::deactivateChildren() {
    // Only direct children are switched off, though a CCmdDispatcherEx child also passes the
    // deactivation to its delegate.
    forEachChild([](CCmdDispatcher& child) {
        if (child.isActive())
            child.deactivate();
        return true;
    });
}

void CCmdDispatcherEx::dispatch(CNOLCommand& command) {
    if (!m_delegate) {
        CCmdDispatcher::dispatch(command);
        return;
    }
    forEachChild([&](CCmdDispatcher& child) {
        // Neither activity nor the handled mark is checked on this path.
        child.execute(command);
        return true;
    });
}

int CCmdDispatcherEx::removeChild(CCmdDispatcher* child) {
    const int removed = CCmdDispatcher::removeChild(child);
    // Clearing the delegate stops activate and deactivate from forwarding to a node that is no
    // longer a child.
    if (child == m_delegate)
        m_delegate = nullptr;
    return removed;
}

void CCmdDispatcherEx::activate() {
    CCmdDispatcher::activate();
    if (m_delegate)
        m_delegate->activate();
}

void CCmdDispatcherEx::deactivate() {
    CCmdDispatcher::deactivate();
    if (m_delegate)
        m_delegate->deactivate();
}

void CCmdDispatcherEx::setDelegate(CCmdDispatcher* delegate) {
    m_delegate = delegate;
    if (!delegate)
        return;
    // addChild keeps one entry, so setting the same delegate again leaves a single child.
    addChild(delegate);
    delegate->activate();
}

CKsActionUpdate::~CKsActionUpdate() {
    if (!m_answered && m_cmdUI)
        m_cmdUI->Enable(FALSE);
}

void CKsActionUpdate::enable(bool on) {
    // Any of the four setters counts as an answer, so even a text-only answer keeps the item from
    // being disabled.
    m_answered = true;
    if (m_cmdUI)
        m_cmdUI->Enable(on ? TRUE : FALSE);
}

void CKsActionUpdate::setCheck(bool on) {
    m_answered = true;
    if (m_cmdUI)
        m_cmdUI->SetCheck(on ? 1 : 0);
}

void CKsActionUpdate::setRadio(bool on) {
    m_answered = true;
    if (m_cmdUI)
        m_cmdUI->SetRadio(on ? TRUE : FALSE);
}

void CKsActionUpdate::setText(const std::string& text) {
    m_answered = true;
    if (m_cmdUI)
        m_cmdUI->SetText(text.c_str());
}

void CNOLStatusCache::invalidate(bool now) {
    // Marking dirty empties nothing by itself; records go only when clearIfDirty runs after an
    // expiry.
    m_dirty = true;
    if (now)
        m_dueNow = true;
}

void CNOLStatusCache::clearIfDirty() {
    if (!m_dirty)
        return;
    m_dirty = false;
    m_records.clear();
}

bool CNOLStatusCache::lookup(int typeNumber, CActionUpdate& record) const {
    const auto found = m_records.find(typeNumber);
    if (found == m_records.end())
        return false;
    record = found->second;
    return true;
}

void CNOLStatusCache::store(int typeNumber, const CActionUpdate& record) {
    m_records.emplace(typeNumber, record);
}

bool CNOLStatusCache::isExpired() {
    // Compared by distance, not size: a plain unsigned comparison expires at once on every request while the
    // expiry tick has wrapped past zero and the clock has not yet.
    const Mfc::Tick now = Mfc::tickCount();
    // With the expiry tick at 1000 and no due-now mark, a request at 1250 answers false, while one
    // at 1400 answers true and moves the expiry tick to 1700.
    if (!m_dueNow && !Mfc::tickAfter(now, m_expiry))
        return false;
    m_dueNow = false;
    m_expiry = now + checkInterval;
    return true;
}

void updateThroughCache(CNOLStatusCache& cache, const SStatusLock& lock, CNOLCommand& command, IActionUpdate* target,
                        const std::function<void(CActionUpdate&)>& askChildren) {
    // The flag says whether this call holds the lock now.
    bool busy = false;
    // The lock is released on every way out, a throwing child included.
    struct Release {
        const SStatusLock& lock;
        bool& busy;
        ~Release() {
            if (busy)
                lock.release();
        }
    } release{lock, busy};

    if (cache.isExpired()) {
        // Without the lock the target gets no answer and the command is not marked handled here.
        if (!lock.request(301))
            return;
        busy = true;
        cache.clearIfDirty();
    }
    const int typeNumber = command.getTypeNumber();
    CActionUpdate record;
    // A non-cacheable command is always recomputed, and store then leaves any record already kept
    // for its number untouched.
    if (!command.isCacheable() || !cache.lookup(typeNumber, record)) {
        // The lock may already be held from the expiry branch; it is requested at most once per
        // call.
        if (!busy) {
            if (!lock.request(302))
                return;
            busy = true;
        }
        askChildren(record);
        cache.store(typeNumber, record);
    }
    // Released before the host hears the answer: a host that updates its menu from inside the answer re-enters and
    // must not find the data busy.
    if (std::exchange(busy, false))
        lock.release();
    // Marking the command handled stops the caller's update from walking further.
    command.setHandled();
    if (!target)
        return;
    // Only the fields some child answered are passed on, so if nothing was answered a
    // CKsActionUpdate target ends up disabled when it goes.
    if (record.hasEnabled)
        target->enable(record.enabled);
    if (record.hasCheck)
        target->setCheck(record.checked);
}

} // namespace NOL::NOLAPP
