#include "platform/ngrid/core/Order.h"

#include "platform/ngrid/core/Controller.h"

#include <algorithm>

namespace NGrid {

namespace detail {

namespace {

constexpr std::uint32_t kWalkEntry = 1;
constexpr std::uint32_t kWalkLast = 2;
constexpr std::uint32_t kWalkGoOn = 4;
constexpr std::uint32_t kWalkEnd = kWalkLast;

// Handles are mostly runs of neighbouring numbers (item ids, indexes plus a base): keeping neighbours in
// neighbouring slots keeps the table's accesses in the cache during a recalculation, where a scrambling hash costs a
// cache miss a row. Folding the high half in spreads handles that differ only there.
std::uint32_t slotOf(int handle, std::uint32_t mask) {
    const auto h = static_cast<std::uint32_t>(handle);
    return (h ^ (h >> 16)) & mask;
}

constexpr std::size_t kOneByOne = static_cast<std::size_t>(-1);

// One row whose children are being placed.
struct SFrame {
    int parent;
    int parentPosition;
    unsigned level;
    unsigned next;
    unsigned count;
    std::size_t first; // the first of its children read ahead, or kOneByOne
};

} // namespace

CAxisOrder::CAxisOrder(KController* engine, const SCodes& codes) : m_engine(engine), m_codes(codes) {
    // Only the header until the first recalculation: the engine may still be under construction.
    clear(0);
}

void CAxisOrder::clear(std::size_t expected) {
    m_entries.clear();
    m_entries.reserve(expected);
    std::size_t slots = 64;
    while (slots < expected * 2)
        slots *= 2;
    m_slots.assign(slots, {kInvalidHandle, 0});
    m_mask = static_cast<std::uint32_t>(slots - 1);
    if (m_headerShown)
        place(findSlot(kHeaderHandle), kHeaderHandle, 0, -1);
}

void CAxisOrder::reserve(std::size_t handles) {
    if (handles * 2 <= m_slots.size())
        return;
    // Keep the table at most half full: rebuild it large enough.
    std::size_t slots = m_slots.size() * 2;
    while (slots < handles * 2)
        slots *= 2;
    m_slots.assign(slots, {kInvalidHandle, 0});
    m_mask = static_cast<std::uint32_t>(slots - 1);
    for (std::size_t p = 0; p < m_entries.size(); ++p)
        *probe(m_entries[p].handle) = {m_entries[p].handle, static_cast<int>(p)};
    m_entries.reserve(handles);
}

std::pair<int, int>* CAxisOrder::findSlot(int handle) {
    // Room for one more.
    reserve(m_entries.size() + 1);
    return probe(handle);
}

std::pair<int, int>* CAxisOrder::probe(int handle) {
    std::uint32_t s = slotOf(handle, m_mask);
    while (m_slots[s].first != kInvalidHandle && m_slots[s].first != handle)
        s = (s + 1) & m_mask;
    return &m_slots[s];
}

int CAxisOrder::place(std::pair<int, int>* slot, int handle, unsigned level, int parent) {
    const int position = static_cast<int>(m_entries.size());
    *slot = {handle, position};
    m_entries.push_back({handle, parent, level});
    return position;
}

void CAxisOrder::recalc() {
    // The last order's size is the best guess of the next one's.
    clear(m_entries.size());
    if (!m_engine)
        return;
    KController& engine = *m_engine;
    // The tree is read directly only from the source every one of the five questions reaches first.
    IAxisTree* tree = dynamic_cast<IAxisTree*>(
        engine.firstSource({m_codes.child, m_codes.hidden, m_codes.childCount, m_codes.expanded, m_codes.fixed}));
    // Dropped on every way out: the positions the layout cached are gone either way; and the tree hears the walk
    // ended.
    struct SWalkEnd {
        KController& engine;
        IAxisTree* tree;
        bool rows;
        ~SWalkEnd() {
            if (tree)
                tree->axisWalkEnded(rows);
            engine.invalidateLayout();
        }
    } end{engine, tree, m_codes.rows};
    // One value per type, so that each question reuses what the last one of its kind left. The engine's type checks
    // guarantee the answer's type, defaults included.
    TVariant handleArgument = 0;
    TVariant childArgument = SChildRef();
    TVariant count = 0u;
    TVariant flag = false;
    TVariant child = 0;
    const auto askCount = [&](int handle) {
        handleArgument = handle;
        engine.getProperty(m_codes.childCount, handleArgument, count);
        return *count.getIf<unsigned>();
    };
    const auto askFlag = [&](int code) {
        engine.getProperty(code, handleArgument, flag);
        return *flag.getIf<bool>();
    };

    // The children of a frame read ahead by the tree sit in nodes from the frame's first node on, above those of
    // the frames below it; a frame whose children the tree did not read ahead reads them one by one.
    std::vector<IAxisTree::SNode> nodes;
    std::vector<SFrame> stack;
    const auto push = [&](int parent, int parentPosition, unsigned level, unsigned children) {
        std::size_t first = kOneByOne;
        if (tree && tree->axisChildren(m_codes.rows, parent, children, nodes))
            first = nodes.size() - children;
        stack.push_back({parent, parentPosition, level, 0, children, first});
        // Room for every child at once, where the table would otherwise grow step by step.
        reserve(m_entries.size() + children);
    };
    unsigned top = 0;
    if (!tree || !tree->axisChildCount(m_codes.rows, kHeaderHandle, top))
        top = askCount(kHeaderHandle);
    push(kHeaderHandle, -1, 1, top);
    IAxisTree::SNode node;
    while (!stack.empty()) {
        SFrame& frame = stack.back();
        if (frame.next >= frame.count) {
            if (frame.first != kOneByOne)
                nodes.resize(frame.first);
            stack.pop_back();
            continue;
        }
        const unsigned index = frame.next++;
        const unsigned level = frame.level; // frame dangles once the stack grows
        const int parentPosition = frame.parentPosition;
        // A child the tree does not answer for is asked of the engine, question by question, as they come.
        bool direct = frame.first != kOneByOne;
        if (direct)
            node = nodes[frame.first + index];
        else
            direct = tree && tree->axisChild(m_codes.rows, frame.parent, index, node);
        int handle = node.handle;
        if (!direct) {
            *childArgument.getIf<SChildRef>() = SChildRef{frame.parent, index};
            engine.getProperty(m_codes.child, childArgument, child);
            handle = *child.getIf<int>();
        }
        if (handle == kInvalidHandle || handle == kHeaderHandle)
            continue;
        // The slot stays valid while the questions run: only placing rows changes the table.
        std::pair<int, int>* slot = findSlot(handle);
        if (slot->first == handle)
            continue;
        if (!direct)
            handleArgument = handle;
        if (direct ? node.hidden : askFlag(m_codes.hidden))
            continue;
        const int position = place(slot, handle, level, parentPosition);
        const unsigned children = direct ? node.children : askCount(handle);
        if (children != 0 &&
            (direct ? node.open && !node.childrenHidden : (askFlag(m_codes.expanded) || askFlag(m_codes.fixed))))
            push(handle, position, level + 1, children);
    }
}

int CAxisOrder::handleAt(int position) const {
    if (position < 0 || static_cast<std::size_t>(position) >= m_entries.size())
        return kInvalidHandle;
    return m_entries[static_cast<std::size_t>(position)].handle;
}

int CAxisOrder::positionOf(int handle) const {
    if (handle == kInvalidHandle)
        return -1;
    for (std::uint32_t s = slotOf(handle, m_mask);; s = (s + 1) & m_mask) {
        if (m_slots[s].first == handle)
            return m_slots[s].second;
        if (m_slots[s].first == kInvalidHandle)
            return -1;
    }
}

unsigned CAxisOrder::levelAt(int position) const {
    if (position < 0 || static_cast<std::size_t>(position) >= m_entries.size())
        return 0;
    return m_entries[static_cast<std::size_t>(position)].level;
}

std::uint32_t CAxisOrder::walkStep(int position, bool continuation) const {
    if (!continuation || levelAt(position) == 0)
        return kWalkEnd;
    const int parent = m_entries[static_cast<std::size_t>(position)].parent;
    if (parent < 0)
        return kWalkEntry | kWalkLast;
    return kWalkEntry | kWalkGoOn | static_cast<std::uint32_t>(parent) << 3;
}

bool CAxisOrder::provides(int code) const {
    return code == m_codes.handleAt || code == m_codes.positionOf || code == m_codes.level || code == m_codes.walk ||
           code == m_codes.count;
}

bool CAxisOrder::answer(int code, const TVariant& argument, TVariant& result) const {
    if (code == m_codes.count) {
        result = count();
        return true;
    }
    if (code == m_codes.walk) {
        const SWalkStep* step = argument.getIf<SWalkStep>();
        if (!step)
            return false;
        result = static_cast<unsigned>(walkStep(step->position, step->continuation));
        return true;
    }
    int key = 0;
    if (!argument.toInt(key))
        return false;
    if (code == m_codes.positionOf) {
        const int position = positionOf(key);
        if (position < 0)
            return false;
        result = position;
        return true;
    }
    if (key < 0 || static_cast<unsigned>(key) >= count())
        return false;
    if (code == m_codes.handleAt)
        result = handleAt(key);
    else
        result = levelAt(key);
    return true;
}

} // namespace detail

IAxisTree::~IAxisTree() = default;

namespace {

constexpr detail::CAxisOrder::SCodes kRowCodes{1, 5, 7, 9, 10, 40, 43, 45, 46, 48, true};
constexpr detail::CAxisOrder::SCodes kColCodes{11, 15, 17, 19, 20, 41, 42, 44, 47, 49, false};

} // namespace

KRowOrder::KRowOrder(KController* engine) : m_order(engine, kRowCodes) {}

bool KRowOrder::getProperty(KController&, int code, const TVariant& argument, TVariant& result) {
    return m_order.answer(code, argument, result);
}

bool KRowOrder::provides(KController&, int code) {
    return m_order.provides(code);
}

KColOrder::KColOrder(KController* engine) : m_order(engine, kColCodes) {}

bool KColOrder::getProperty(KController&, int code, const TVariant& argument, TVariant& result) {
    return m_order.answer(code, argument, result);
}

bool KColOrder::provides(KController&, int code) {
    return m_order.provides(code);
}

} // namespace NGrid
