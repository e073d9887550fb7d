// The multi-record locker: many locks at once, all or none.

#include "platform/quarry/DesignAccess.h"
#include "platform/quarry/QuarryFaults.h"

#include <unordered_set>

namespace Quarry {

using detail::Access;
using detail::describe;
using detail::fail;
using detail::MultiLockState;

namespace {

Result unbound(const char* call) {
    return fail(ErrorCode::EmptyContainer, std::string(call) + ": the multi-locker is not bound to a snapshot");
}

// "net 0x... (session 3, NOL), bus 0x... (session 3, NOL)": at most a handful, then a count.
std::string listed(const std::vector<std::string>& items) {
    constexpr std::size_t kShown = 5;
    std::string out;
    for (std::size_t i = 0; i < items.size() && i < kShown; ++i)
        out += (i ? ", " : "") + items[i];
    if (items.size() > kShown)
        out += " and " + std::to_string(items.size() - kShown) + " more";
    return out;
}

} // namespace

IMultiLocker::IMultiLocker() = default;
IMultiLocker::~IMultiLocker() = default;
IMultiLocker::IMultiLocker(IMultiLocker&& other) noexcept = default;

IMultiLocker& IMultiLocker::operator=(IMultiLocker&& other) noexcept {
    if (this != &other) {
        std::shared_ptr<MultiLockState> old = std::move(m_state);
        m_state = std::move(other.m_state);
    }
    return *this;
}

bool IMultiLocker::IsValid() const {
    if (!m_state)
        return false;
    Access a(m_state->ref, "IMultiLocker::IsValid");
    return a.open();
}

Result IMultiLocker::AddLock(const Index& record, bool erase) {
    if (Result r = Faults::Check("IMultiLocker::AddLock"); !r)
        return r;
    if (!m_state)
        return unbound("IMultiLocker::AddLock");
    if (record.IsEmpty() || record.GetThirdWord())
        return fail(ErrorCode::BadValue, "IMultiLocker::AddLock: " + record.ToString() + " is not a record index");
    const std::pair<std::uint64_t, bool> entry{record.GetValue(), erase};
    if (m_state->added.insert(entry).second)
        m_state->entries.push_back(entry);
    return {};
}

Result IMultiLocker::DoLock() {
    if (!m_state) {
        if (Result r = Faults::Check("IMultiLocker::DoLock"); !r)
            return r;
        return unbound("IMultiLocker::DoLock");
    }
    MultiLockState& st = *m_state;
    Access a(st.ref, "IMultiLocker::DoLock");
    if (!a.read({eObjectSnapshot}))
        return a.result();
    detail::Snap& s = a.snap();
    detail::Design& d = a.design();

    // Everything to lock, in a fixed order: the records as added, each followed by what erasing it touches.
    std::vector<std::uint64_t> wanted;
    std::unordered_set<std::uint64_t> seen;
    std::vector<std::string> gone;
    const auto want = [&](std::uint64_t idx) {
        if (!st.held.count(idx) && seen.insert(idx).second)
            wanted.push_back(idx);
    };
    for (const auto& [idx, erase] : st.entries) {
        if (!s.exists(idx)) {
            gone.push_back(describe(idx));
            continue;
        }
        want(idx);
        if (erase) {
            const detail::Removal removal = detail::removalOf(s, idx);
            for (std::uint64_t r : removal.order)
                want(r);
            for (std::uint64_t q : removal.referrers)
                want(q);
        }
    }

    st.failed.RemoveAll();
    if (!gone.empty()) {
        for (const auto& [idx, erase] : st.entries)
            if (!s.exists(idx))
                st.failed.Add(LockInfo{Index::FromValue(idx), String(), String(), 0});
        return fail(ErrorCode::RecordGone, "Nothing was locked: these records no longer exist: " + listed(gone));
    }
    std::vector<std::string> refused;
    for (std::uint64_t idx : wanted) {
        const std::uint32_t other = s.heldByOther(idx, st.ref.session);
        if (!other)
            continue;
        LockInfo info;
        info.index = Index::FromValue(idx);
        info.sessionId = other;
        std::string holder = "session " + std::to_string(other);
        if (const detail::Session* sess = d.session(other)) {
            info.text1 = String(sess->client);
            info.text2 = String(sess->text);
            holder += ", " + sess->client;
        }
        st.failed.Add(std::move(info));
        refused.push_back(describe(idx) + " (" + holder + ")");
    }
    if (!refused.empty())
        return fail(ErrorCode::LockedByOther, "Nothing was locked: " + std::to_string(refused.size()) +
                                                  " of the records are held by other sessions: " + listed(refused));
    for (std::uint64_t idx : wanted)
        st.held.emplace(idx, a.lock(idx));
    return {};
}

Result IMultiLocker::GetListFailed(ListT<LockInfo>& out) const {
    if (!m_state)
        return unbound("IMultiLocker::GetListFailed");
    out = m_state->failed;
    return {};
}

void IMultiLocker::ReleaseLocks() {
    if (!m_state)
        return;
    // Each token takes the design's lock as it goes.
    std::map<std::uint64_t, std::shared_ptr<detail::LockToken>> held;
    held.swap(m_state->held);
}

} // namespace Quarry
