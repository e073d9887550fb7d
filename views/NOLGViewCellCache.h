#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace NOL::NOLVIEWS {

class CNOLGViewCell;

// What a matrix view remembers of its computed cells: the cells, their texts and a flag per cell, in three maps
// keyed by the pair of head item IDs (the column head's, then the row head's, as the view asks for a cell). The
// budget in megabytes is shared out half to cells, a quarter to texts and a quarter to flags; a map that grows past
// its capacity loses half of it at the next insertion, the entries with the smallest keys (the lowest row head
// IDs) first, whatever their use. A budget of 0 turns caching off. The cache owns its cells: it keeps copies and
// hands out copies. Not thread-safe; the view serialises its callers.
class CNOLGViewCellCache {
public:
    explicit CNOLGViewCellCache(std::uint32_t megabytes);
    ~CNOLGViewCellCache();
    CNOLGViewCellCache(const CNOLGViewCellCache&) = delete;
    CNOLGViewCellCache& operator=(const CNOLGViewCellCache&) = delete;

    void clear();
    bool isEmpty() const;
    // Forgets the cell, its text and its flag.
    void remove(const std::int32_t& first, const std::int32_t& second);
    // Forgets every entry whose first ID (whose second ID, with `asSecond`) is the given one: the cells of one head,
    // found by an index of the entries by each of their IDs, not by a walk over the other axis's heads.
    void removeAllOf(std::int32_t id, bool asSecond);

    // A put never replaces an entry already held for the key.
    void putFlag(const std::int32_t& first, const std::int32_t& second, bool flag);
    // False, out false, on a miss.
    bool getFlag(const std::int32_t& first, const std::int32_t& second, bool& out) const;
    void removeFlag(const std::int32_t& first, const std::int32_t& second);
    // Also sets the key's flag.
    void putString(const std::int32_t& first, const std::int32_t& second, const std::string& text);
    // False, out empty, on a miss.
    bool getString(const std::int32_t& first, const std::int32_t& second, std::string& out) const;
    void removeString(const std::int32_t& first, const std::int32_t& second);
    void putCell(const std::int32_t& first, const std::int32_t& second, const CNOLGViewCell& cell);
    // On a miss the values of out are cleared and the answer is false.
    bool getCell(const std::int32_t& first, const std::int32_t& second, CNOLGViewCell& out) const;
    // The cell held for the key, read in place (null on a miss); valid until the cache changes.
    const CNOLGViewCell* findCell(const std::int32_t& first, const std::int32_t& second) const;
    void removeCell(const std::int32_t& first, const std::int32_t& second);

    // A cell the cache took out, with the two IDs of its key.
    struct SDisplaced {
        std::int32_t first = 0;
        std::int32_t second = 0;
        std::unique_ptr<CNOLGViewCell> cell;
    };
    // The cells removals took out since the last take, each key's first one (what the key held before any later
    // put), so that a repaint can draw again only the cells that changed. False when the cache cannot tell: it was
    // cleared, trimmed to its budget or turned off, or took out more than it keeps; every cell may have changed
    // then. Either way the record starts afresh.
    bool takeDisplaced(std::vector<SDisplaced>& out);

    std::uint32_t getCellCapacity() const { return m_cellCapacity; }
    std::uint32_t getStringCapacity() const { return m_stringCapacity; }
    std::uint32_t getFlagCapacity() const { return m_flagCapacity; }
    std::size_t getNumCells() const { return m_cells.size(); }
    std::size_t getNumStrings() const { return m_strings.size(); }
    std::size_t getNumFlags() const { return m_flags.size(); }

    // The key of a cell: the second ID in the high half, the first, sign-extended, ORed into the whole (a negative
    // first ID sets every high bit).
    static std::int64_t makeKey(std::int32_t first, std::int32_t second);

private:
    // Each key any of the maps holds, by its first and by its second ID.
    using KeyIndex = std::unordered_map<std::int32_t, std::unordered_set<std::int64_t>>;

    void index(std::int32_t first, std::int32_t second);
    // Drops the key from the index once no map holds it.
    void unindex(std::int64_t key);
    // Keeps a removed cell for takeDisplaced, or deletes it.
    void displace(std::int64_t key, CNOLGViewCell* cell);
    void loseTrack();

    std::uint32_t m_budget;
    std::map<std::int64_t, bool> m_flags;
    std::uint32_t m_flagCapacity;
    std::map<std::int64_t, std::string> m_strings;
    std::uint32_t m_stringCapacity;
    std::map<std::int64_t, CNOLGViewCell*> m_cells;
    std::uint32_t m_cellCapacity;
    KeyIndex m_byFirst;
    KeyIndex m_bySecond;
    std::map<std::int64_t, CNOLGViewCell*> m_displaced;
    // Nothing is known of the cells shown before the first take.
    bool m_lostTrack = true;
};

} // namespace NOL::NOLVIEWS
