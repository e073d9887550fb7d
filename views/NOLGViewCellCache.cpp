/*
 * Keeps computed grid cells, their texts and a flag per cell in three ordered maps keyed by
 * makeKey, plus two indexes from each ID to the keys that use it, so removeAllOf can reach one
 * head's entries directly. Every put trims its map with makeRoom before inserting and indexes new
 * keys. Every removal calls unindex, which forgets a key only once no map holds it. Cells taken
 * out by removals wait in m_displaced for takeDisplaced, one per key, until a trim, a clear, an
 * off cache or overflow makes the record incomplete and loseTrack frees them.
 */
#include "views/NOLGViewCellCache.h"

#include "views/NOLGViewCell.h"

#include <iterator>
#include <utility>

namespace NOL::NOLVIEWS {
namespace {

// The most removed cells kept for takeDisplaced; past it the record is given up.
constexpr std::size_t maxDisplaced = 4096;

// What one entry of each map is reckoned to cost, in bytes.
constexpr std::uint32_t cellEntryBytes = 4104;
constexpr std::uint32_t stringEntryBytes = 264;

// Erases the first half of the capacity, the smallest keys, once the map has outgrown it; `drop` hears each key and
// value as they go.
template <class Map, class Drop>
void makeRoom(Map& map, std::uint32_t capacity, Drop drop) {
    // Trimming happens only past capacity, and before the caller inserts, so a map can sit one
    // entry over capacity. With capacity 100, the put that finds 101 entries erases the 50
    // smallest keys and then adds its own.
    if (map.size() <= capacity)
        return;
    auto it = map.begin();
    for (std::uint32_t n = capacity / 2; n > 0 && it != map.end(); --n) {
        const std::int64_t key = it->first;
        auto value = std::move(it->second);
        it = map.erase(it);
        // drop runs after the erase, so unindex, which keeps any key a map still holds, sees the
        // key gone from this map.
        drop(key, value);
    }
}

// The two IDs of a key; a negative first ID hides the second (see makeKey), which is then answered as -1.
std::pair<std::int32_t, std::int32_t> idsOf(std::int64_t key) {
    // Example: makeKey(5, 7) is 7·2^32 + 5, whose low half gives 5 and high half 7. makeKey(-2, 7)
    // is -2, whose high half is all ones, so the 7 cannot be recovered.
    const auto first = static_cast<std::int32_t>(static_cast<std::uint64_t>(key) & 0xFFFFFFFFu);
    const auto second = first < 0 ? -1 : static_cast<std::int32_t>(static_cast<std::uint64_t>(key) >> 32);
    return {first, second};
}

void eraseFrom(std::unordered_map<std::int32_t, std::unordered_set<std::int64_t>>& index, std::int32_t id,
               std::int64_t key) {
    const auto found = index.find(id);
    if (found == index.end())
        return;
    found->second.erase(key);
    if (found->second.empty())
        index.erase(found);
}

} // namespace

CNOLGViewCellCache::CNOLGViewCellCache(std::uint32_t megabytes)
    : m_budget(0), m_flagCapacity(0), m_stringCapacity(0), m_cellCapacity(0) {
    if (megabytes == 0)
        return;
    m_budget = megabytes << 20;
    // Worked for 1 megabyte: the budget is 1048576 and cells get 524288 / 4104 = 127 entries. The
    // budget halves to 524288 and texts get 524288 / 264 = 1985. It halves again to 262144 and
    // flags get 262144 / 8 = 32768.
    m_cellCapacity = (m_budget >> 1) / cellEntryBytes;
    m_budget -= m_budget >> 1;
    m_stringCapacity = m_budget / stringEntryBytes;
    m_budget -= m_budget >> 1;
    m_flagCapacity = m_budget >> 3;
}

CNOLGViewCellCache::~CNOLGViewCellCache() {
    clear();
}

std::int64_t CNOLGViewCellCache::makeKey(std::int32_t first, std::int32_t second) {
    // The second ID goes through uint32 so its sign stays in the high half; the first goes through
    // int64 so its sign spreads over all 64 bits.
    const std::uint64_t high = static_cast<std::uint64_t>(static_cast<std::uint32_t>(second)) << 32;
    const std::uint64_t low = static_cast<std::uint64_t>(static_cast<std::int64_t>(first));
    return static_cast<std::int64_t>(high | low);
}

void CNOLGViewCellCache::clear() {
    m_flags.clear();
    m_strings.clear();
    for (auto& [key, cell] : m_cells)
        delete cell;
    m_cells.clear();
    m_byFirst.clear();
    m_bySecond.clear();
    loseTrack();
}

void CNOLGViewCellCache::loseTrack() {
    for (auto& [key, cell] : m_displaced)
        delete cell;
    m_displaced.clear();
    m_lostTrack = true;
}

void CNOLGViewCellCache::displace(std::int64_t key, CNOLGViewCell* cell) {
    // A negative first ID hides the second in the key.
    if (m_lostTrack || idsOf(key).first < 0 || m_displaced.size() >= maxDisplaced) {
        // A negative first ID makes the key unreadable back into two IDs, and past 4096 kept cells
        // the record stops growing. Either case, like a record already lost, frees the cell and
        // makes the next take answer false.
        delete cell;
        loseTrack();
        return;
    }
    // A second removal under one key keeps the first cell, the key's content before any later put,
    // and frees the newer one.
    if (!m_displaced.emplace(key, cell).second)
        delete cell;
}

bool CNOLGViewCellCache::takeDisplaced(std::vector<SDisplaced>& out) {
    // Nothing is kept while track is lost (see displace and loseTrack).
    out.clear();
    out.reserve(m_displaced.size());
    for (auto& [key, cell] : m_displaced) {
        const auto [first, second] = idsOf(key);
        out.push_back(SDisplaced{first, second, std::unique_ptr<CNOLGViewCell>(cell)});
    }
    m_displaced.clear();
    const bool known = !m_lostTrack;
    // From here on a fresh, complete record builds up until something loses track again.
    m_lostTrack = false;
    return known;
}

void CNOLGViewCellCache::index(std::int32_t first, std::int32_t second) {
    const std::int64_t key = makeKey(first, second);
    // For a negative first ID m_bySecond still gets the real second, though the key no longer
    // carries it, so unindex must search all of m_bySecond.
    m_byFirst[first].insert(key);
    m_bySecond[second].insert(key);
}

void CNOLGViewCellCache::unindex(std::int64_t key) {
    if (m_flags.count(key) != 0 || m_strings.count(key) != 0 || m_cells.count(key) != 0)
        return;
    const auto [first, second] = idsOf(key);
    eraseFrom(m_byFirst, first, key);
    if (second >= 0) {
        eraseFrom(m_bySecond, second, key);
        return;
    }
    // The second ID of a key with a negative first is not in the key: looked for.
    for (auto it = m_bySecond.begin(); it != m_bySecond.end();) {
        it->second.erase(key);
        it = it->second.empty() ? m_bySecond.erase(it) : std::next(it);
    }
}

void CNOLGViewCellCache::removeAllOf(std::int32_t id, bool asSecond) {
    KeyIndex& index = asSecond ? m_bySecond : m_byFirst;
    const auto found = index.find(id);
    if (found == index.end())
        return;
    // The set is moved out and its entry erased before the loop; unindex then finds no entry for
    // this ID and cannot change the set being walked.
    const std::unordered_set<std::int64_t> keys = std::move(found->second);
    index.erase(found);
    for (const std::int64_t key : keys) {
        m_flags.erase(key);
        m_strings.erase(key);
        if (const auto cell = m_cells.find(key); cell != m_cells.end()) {
            CNOLGViewCell* removed = cell->second;
            m_cells.erase(cell);
            displace(key, removed);
        }
        unindex(key);
    }
}

bool CNOLGViewCellCache::isEmpty() const {
    return m_flags.empty() && m_strings.empty() && m_cells.empty();
}

void CNOLGViewCellCache::remove(const std::int32_t& first, const std::int32_t& second) {
    removeFlag(first, second);
    removeString(first, second);
    removeCell(first, second);
}

void CNOLGViewCellCache::putFlag(const std::int32_t& first, const std::int32_t& second, bool flag) {
    // The flag capacity is 0 only when the budget came to 0, which leaves all three capacities 0.
    // The string and cell puts test it too, as the one off switch.
    if (m_flagCapacity == 0)
        return;
    makeRoom(m_flags, m_flagCapacity, [this](std::int64_t key, bool) { unindex(key); });
    if (m_flags.emplace(makeKey(first, second), flag).second)
        index(first, second);
}

bool CNOLGViewCellCache::getFlag(const std::int32_t& first, const std::int32_t& second, bool& out) const {
    const auto it = m_flags.find(makeKey(first, second));
    out = it != m_flags.end() && it->second;
    return it != m_flags.end();
}

void CNOLGViewCellCache::removeFlag(const std::int32_t& first, const std::int32_t& second) {
    if (m_flags.erase(makeKey(first, second)) != 0)
        unindex(makeKey(first, second));
}

void CNOLGViewCellCache::putString(const std::int32_t& first, const std::int32_t& second, const std::string& text) {
    if (m_flagCapacity == 0)
        return;
    makeRoom(m_strings, m_stringCapacity, [this](std::int64_t key, const std::string&) { unindex(key); });
    if (m_strings.emplace(makeKey(first, second), text).second)
        index(first, second);
    // putFlag never replaces, so a flag already held for the key keeps its value, true or false.
    putFlag(first, second, true);
}

bool CNOLGViewCellCache::getString(const std::int32_t& first, const std::int32_t& second, std::string& out) const {
    const auto it = m_strings.find(makeKey(first, second));
    if (it == m_strings.end()) {
        out.clear();
        return false;
    }
    out = it->second;
    return true;
}

void CNOLGViewCellCache::removeString(const std::int32_t& first, const std::int32_t& second) {
    if (m_strings.erase(makeKey(first, second)) != 0)
        unindex(makeKey(first, second));
}

void CNOLGViewCellCache::putCell(const std::int32_t& first, const std::int32_t& second, const CNOLGViewCell& cell) {
    if (m_flagCapacity == 0) {
        loseTrack();
        return;
    }
    // A trimmed cell is freed, not recorded, so the displaced record becomes incomplete.
    makeRoom(m_cells, m_cellCapacity, [this](std::int64_t key, CNOLGViewCell* dropped) {
        delete dropped;
        unindex(key);
        loseTrack();
    });
    const std::int64_t key = makeKey(first, second);
    if (m_cells.find(key) == m_cells.end()) {
        m_cells.emplace(key, new CNOLGViewCell(cell));
        index(first, second);
    }
}

bool CNOLGViewCellCache::getCell(const std::int32_t& first, const std::int32_t& second, CNOLGViewCell& out) const {
    const auto it = m_cells.find(makeKey(first, second));
    if (it == m_cells.end()) {
        out.clearValues();
        return false;
    }
    out = *it->second;
    return true;
}

const CNOLGViewCell* CNOLGViewCellCache::findCell(const std::int32_t& first, const std::int32_t& second) const {
    const auto it = m_cells.find(makeKey(first, second));
    return it == m_cells.end() ? nullptr : it->second;
}

void CNOLGViewCellCache::removeCell(const std::int32_t& first, const std::int32_t& second) {
    const auto it = m_cells.find(makeKey(first, second));
    if (it == m_cells.end())
        return;
    CNOLGViewCell* removed = it->second;
    m_cells.erase(it);
    displace(makeKey(first, second), removed);
    unindex(makeKey(first, second));
}

} // namespace NOL::NOLVIEWS
