#include "views/NOLGViewCellCache.h"

#include "views/NOLGViewCell.h"

#include <iterator>

namespace NOL::NOLVIEWS {
namespace {

// What one entry of each map is reckoned to cost, in bytes.
constexpr std::uint32_t cellEntryBytes = 4104;
constexpr std::uint32_t stringEntryBytes = 264;

// Erases the first half of the capacity, the smallest keys, once the map has outgrown it.
template <class Map, class Drop>
void makeRoom(Map& map, std::uint32_t capacity, Drop drop) {
    if (map.size() <= capacity)
        return;
    auto it = map.begin();
    for (std::uint32_t n = capacity / 2; n > 0 && it != map.end(); --n) {
        drop(it->second);
        it = map.erase(it);
    }
}

} // namespace

CNOLGViewCellCache::CNOLGViewCellCache(std::uint32_t megabytes)
    : m_budget(0), m_flagCapacity(0), m_stringCapacity(0), m_cellCapacity(0) {
    if (megabytes == 0)
        return;
    m_budget = megabytes << 20;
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
    if (m_flagCapacity == 0)
        return;
    makeRoom(m_flags, m_flagCapacity, [](bool) {});
    m_flags.emplace(makeKey(first, second), flag);
}

bool CNOLGViewCellCache::getFlag(const std::int32_t& first, const std::int32_t& second, bool& out) const {
    const auto it = m_flags.find(makeKey(first, second));
    out = it != m_flags.end() && it->second;
    return it != m_flags.end();
}

void CNOLGViewCellCache::removeFlag(const std::int32_t& first, const std::int32_t& second) {
    m_flags.erase(makeKey(first, second));
}

void CNOLGViewCellCache::putString(const std::int32_t& first, const std::int32_t& second, const std::string& text) {
    if (m_flagCapacity == 0)
        return;
    makeRoom(m_strings, m_stringCapacity, [](const std::string&) {});
    m_strings.emplace(makeKey(first, second), text);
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
    m_strings.erase(makeKey(first, second));
}

void CNOLGViewCellCache::putCell(const std::int32_t& first, const std::int32_t& second, const CNOLGViewCell& cell) {
    if (m_flagCapacity == 0)
        return;
    makeRoom(m_cells, m_cellCapacity, [](CNOLGViewCell* dropped) { delete dropped; });
    const std::int64_t key = makeKey(first, second);
    if (m_cells.find(key) == m_cells.end())
        m_cells.emplace(key, new CNOLGViewCell(cell));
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

void CNOLGViewCellCache::removeCell(const std::int32_t& first, const std::int32_t& second) {
    const auto it = m_cells.find(makeKey(first, second));
    if (it == m_cells.end())
        return;
    delete it->second;
    m_cells.erase(it);
}

} // namespace NOL::NOLVIEWS
