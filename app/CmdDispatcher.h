#pragma once

// The dispatcher tree that host commands and status requests travel, the status targets they fill, and the status
// cache of the application. Children are not owned: whoever creates a child removes it before deleting it.

#include "app/NOLCommand.h"
#include "platform/mfc/Ticks.h"

#include <functional>
#include <map>
#include <set>
#include <string>

class CCmdUI;

namespace NOL::NOLAPP {

class IActionUpdate;

class CCmdDispatcher {
public:
    CCmdDispatcher() = default;
    CCmdDispatcher(const CCmdDispatcher&) = delete;
    CCmdDispatcher& operator=(const CCmdDispatcher&) = delete;

    // The node's own handling; nothing by default.
    virtual void handle(CNOLCommand& command);
    // The node's own status answer; nothing by default.
    virtual void handleUpdate(CNOLCommand& command, IActionUpdate* target);
    // Passes the command to the active children (to all of them for a broadcast) until one marks it handled.
    virtual void dispatch(CNOLCommand& command);
    // Answers how many entries were removed (0 or 1).
    virtual int removeChild(CCmdDispatcher* child);
    virtual ~CCmdDispatcher() = default;
    virtual void activate();
    virtual void deactivate();

    // Runs handle, then dispatch unless the command is handled.
    void execute(CNOLCommand& command);
    // Runs handleUpdate, then asks every active child unless the command is handled.
    void update(CNOLCommand& command, IActionUpdate* target);
    // Adding a child twice keeps one entry.
    void addChild(CCmdDispatcher* child);
    bool isActive() const { return m_active; }
    void deactivateChildren();

protected:
    // Asks every active child for its status, in set order.
    void updateChildren(CNOLCommand& command, IActionUpdate* target);

    // A copy of the child set: a command may add or remove children while the walk runs over it; a child removed
    // during the walk is not visited after its removal.
    template <class Visit>
    void forEachChild(Visit visit);

    std::set<CCmdDispatcher*> m_children;
    bool m_active = false;
};

// A dispatcher that is the facade of a private implementation: the implementation is its delegate, an always
// present child that receives every command and follows its activation.
class CCmdDispatcherEx : public CCmdDispatcher {
public:
    // With a delegate every child receives the command, active or not, and the walk does not stop when it is
    // handled.
    void dispatch(CNOLCommand& command) override;
    // Removing the delegate forgets it.
    int removeChild(CCmdDispatcher* child) override;
    void activate() override;
    void deactivate() override;

    // Stores the delegate, adds it as a child and activates it.
    void setDelegate(CCmdDispatcher* delegate);
    CCmdDispatcher* getDelegate() const { return m_delegate; }

private:
    CCmdDispatcher* m_delegate = nullptr;
};

// The target of a status request.
class IActionUpdate {
public:
    virtual ~IActionUpdate() = default;
    virtual void enable(bool on) = 0;
    virtual void setCheck(bool on) = 0;
    virtual void setRadio(bool on) = 0;
    virtual void setText(const std::string& text) = 0;
};

// A status record: what was answered about the enabled state and the check mark. Radio and text answers are not
// kept.
class CActionUpdate : public IActionUpdate {
public:
    void enable(bool on) override {
        enabled = on;
        hasEnabled = true;
    }
    void setCheck(bool on) override {
        checked = on;
        hasCheck = true;
    }
    void setRadio(bool) override {}
    void setText(const std::string&) override {}

    bool enabled = false;
    bool checked = false;
    bool hasEnabled = false;
    bool hasCheck = false;
};

// The host's command-status object seen as a status target. An item that received no answer at all is disabled
// when the adapter goes, so a registered command without an answer never shows enabled.
class CKsActionUpdate : public IActionUpdate {
public:
    explicit CKsActionUpdate(CCmdUI* cmdUI) : m_cmdUI(cmdUI) {}
    ~CKsActionUpdate() override;
    CKsActionUpdate(const CKsActionUpdate&) = delete;
    CKsActionUpdate& operator=(const CKsActionUpdate&) = delete;

    void enable(bool on) override;
    void setCheck(bool on) override;
    void setRadio(bool on) override;
    void setText(const std::string& text) override;

private:
    CCmdUI* m_cmdUI;
    bool m_answered = false;
};

class IStatusCache {
public:
    virtual ~IStatusCache() = default;
    // Marks the cache dirty; `now` also makes the next status request empty it.
    virtual void invalidate(bool now) = 0;
};

// Status records by command type number. A dirty cache is emptied at the first status request after its expiry
// tick; each such check moves the expiry tick 300 ms past the check. Ticks come from the framework's tick source and
// are compared across the wrap.
class CNOLStatusCache : public IStatusCache {
public:
    static constexpr Mfc::Tick checkInterval = 300;

    void invalidate(bool now) override;
    void clearIfDirty();
    // Copies the stored record; false when none is stored.
    bool lookup(int typeNumber, CActionUpdate& record) const;
    // An entry already stored for the number stays as it was.
    void store(int typeNumber, const CActionUpdate& record);
    // True when the current tick has passed the expiry tick; the expiry tick then becomes now + 300.
    bool isExpired();

private:
    std::map<int, CActionUpdate> m_records;
    bool m_dirty = false;
    // Zero means "due at once" (a fresh cache, or an invalidation with `now`).
    bool m_dueNow = true;
    Mfc::Tick m_expiry = 0;
};

// The data-busy bracket a status computation runs in: request(reason) answers false when there is nothing to
// lock (no project); release() ends a bracket that request began.
struct SStatusLock {
    std::function<bool(int reason)> request;
    std::function<void()> release;
};

// The application's status answer through its cache: computes the command's record by asking the active children
// (askChildren) unless a cacheable record is stored, marks the command handled and hands the enabled state and the
// check mark to the target, after releasing the data-busy lock. Without the lock nothing is answered.
void updateThroughCache(CNOLStatusCache& cache, const SStatusLock& lock, CNOLCommand& command, IActionUpdate* target,
                        const std::function<void(CActionUpdate&)>& askChildren);

} // namespace NOL::NOLAPP
