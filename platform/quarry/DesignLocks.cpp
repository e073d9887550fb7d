// The multi-record locker: many locks at once, all or none.

#include "platform/quarry/DesignAccess.h"
#include "platform/quarry/QuarryFaults.h"

#include <algorithm>
#include <mutex>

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
    MultiLockState& st = *m_state;
    const std::pair<std::uint64_t, bool> entry{record.GetValue(), erase};
    if (st.ascending && (st.entries.empty() || st.entries.back() < entry)) {
        st.entries.push_back(entry);
        return {};
    }
    if (st.ascending) {
        st.added.insert(st.entries.begin(), st.entries.end());
        st.ascending = false;
    }
    if (st.added.insert(entry).second)
        st.entries.push_back(entry);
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
    std::vector<std::uint64_t> named;
    named.reserve(st.entries.size());
    std::vector<std::string> gone;
    // A record some earlier erase takes along adds no names of its own (the instance's pins after the instance).
    detail::RemovalNames taken;
    for (const auto& [idx, erase] : st.entries) {
        // Taken along by an earlier erase (the pins added after their instance): it exists and is named, and
        // erasing it adds nothing. Asking the records table again was a cache miss per record.
        if (taken.contains(idx))
            continue;
        if (!s.exists(idx)) {
            gone.push_back(describe(idx));
            continue;
        }
        named.push_back(idx);
        if (erase)
            taken.add(s, idx, named);
    }
    // Each once, where first named, and none held already. Sorting the names with their positions finds the
    // repeats without a node per record, and leaves the new ones in index order for `held`.
    std::vector<std::pair<std::uint64_t, std::uint32_t>> byIndex;
    byIndex.reserve(named.size());
    for (std::size_t i = 0; i < named.size(); ++i)
        byIndex.emplace_back(named[i], static_cast<std::uint32_t>(i));
    std::sort(byIndex.begin(), byIndex.end());
    std::vector<std::uint64_t> fresh; // in index order
    std::vector<char> first(named.size(), 0);
    for (std::size_t i = 0; i < byIndex.size(); ++i) {
        const std::uint64_t idx = byIndex[i].first;
        if ((i && byIndex[i - 1].first == idx) || st.holds(idx))
            continue;
        first[byIndex[i].second] = 1;
        fresh.push_back(idx);
    }
    std::vector<std::uint64_t> wanted;
    wanted.reserve(fresh.size());
    for (std::size_t i = 0; i < named.size(); ++i)
        if (first[i])
            wanted.push_back(named[i]);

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
        a.take(idx);
    const std::size_t before = st.held.size();
    st.held.insert(st.held.end(), fresh.begin(), fresh.end());
    std::inplace_merge(st.held.begin(), st.held.begin() + static_cast<std::ptrdiff_t>(before), st.held.end());
    return {};
}

Result IMultiLocker::GetListFailed(ListT<LockInfo>& out) const {
    if (!m_state)
        return unbound("IMultiLocker::GetListFailed");
    out = m_state->failed;
    return {};
}

void IMultiLocker::ReleaseLocks() {
    if (m_state)
        m_state->release();
}

namespace detail {

void MultiLockState::release() {
    if (held.empty())
        return;
    std::vector<std::uint64_t> ids;
    ids.swap(held);
    Design& d = *ref.design;
    std::lock_guard<std::recursive_mutex> guard(d.mutex);
    // As a write container's lock: a closed design or a removed snapshot has no locks left to give up.
    if (d.closed || ref.snap->removed)
        return;
    for (auto it = ids.rbegin(); it != ids.rend(); ++it)
        d.releaseLock(*ref.snap, *it, ref.session);
}

} // namespace detail

} // namespace Quarry
