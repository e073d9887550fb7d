#pragma once

// Row and column orders: the trees of rows and columns the sources describe, flattened into positions.
//
// A recalculation asks the engine, for rows (columns in brackets): 9 (19) of -2 for the number of top-level rows,
// 10 (20) for the child at an index, 7 (17) whether a row is hidden, 9 (19) for its number of children, and
// 1 (11) whether it is expanded or 5 (15) whether its expansion is fixed. A hidden row is left out with its whole
// subtree; the children of a row follow it when it is expanded or its expansion is fixed. A child handle of -1 or
// -2, or one already placed (a source naming a row twice, or a loop), is skipped with its subtree. When the header
// is shown it takes position 0 with the handle -2. Levels count from 1 at the top level; the header has level 0.
//
// Answers (rows / columns): 40 / 41 the handle at a position; 43 / 42 the position of a handle; 45 / 44 the level
// at a position; 48 / 49 the count, header included; 46 / 47 one step of the walk from a position up through its
// ancestors. Positions outside the order and unknown handles are not answered.
//
// The walk step, asked with (position, continuation flag): with the flag clear, or at the header or a position
// outside the order, the answer is 2 (bit 1 set, bit 0 clear: the walk ends). Otherwise bit 0 is set (the
// position is one more level), bit 2 is set and bits 3 and up hold the parent's position when the row has a
// parent; bit 1 is set instead when it has none. A reader starts with (its position, true) and follows
// (answer >> 3, bit 2) until the walk ends; it counts the row itself first and its outermost ancestor last.
//
// A recalculation drops the engine's cached layout.
//
// When the source asked first for all five codes also reads its tree directly (AxisTree.h), the walk takes its
// answers from it and asks the engine only what it leaves unanswered; the order is the same.
//
// Recalculation is linear in the rows placed; a handle's position is found in constant time.

#include "platform/ngrid/core/AxisTree.h"
#include "platform/ngrid/core/NGridExport.h"
#include "platform/ngrid/core/PropertySource.h"

#include <cstdint>
#include <vector>

namespace NGrid {

class KController;

namespace detail {

// One axis flattened; the codes it asks and answers are given at construction.
class NOL_NGRID_API CAxisOrder {
public:
    struct SCodes {
        int expanded, fixed, hidden, childCount, child; // asked
        int handleAt, positionOf, level, walk, count;   // answered
        bool rows;                                      // the axis a direct reading of the tree names
    };

    CAxisOrder(KController* engine, const SCodes& codes);

    void recalc();
    void setHeaderShown(bool shown) { m_headerShown = shown; }
    bool headerShown() const { return m_headerShown; }

    unsigned count() const { return static_cast<unsigned>(m_entries.size()); }
    int handleAt(int position) const;
    int positionOf(int handle) const;
    unsigned levelAt(int position) const;
    std::uint32_t walkStep(int position, bool continuation) const;

    bool provides(int code) const;
    bool answer(int code, const TVariant& argument, TVariant& result) const;

private:
    struct SEntry {
        int handle;
        int parent; // the parent's position, -1 for none
        unsigned level;
    };

    void clear(std::size_t expected);
    // Room in the table for this many handles in all.
    void reserve(std::size_t handles);
    // The slot of the handle, or the empty slot where it would go, with room for one more handle.
    std::pair<int, int>* findSlot(int handle);
    std::pair<int, int>* probe(int handle);
    int place(std::pair<int, int>* slot, int handle, unsigned level, int parent);

    KController* m_engine;
    SCodes m_codes;
    bool m_headerShown = true;
    std::vector<SEntry> m_entries; // by position
    // Open addressing, handle -> position; an empty slot holds the key -1, which never has a position.
    std::vector<std::pair<int, int>> m_slots;
    std::uint32_t m_mask = 0;
};

} // namespace detail

class NOL_NGRID_API KRowOrder : public IPropertySource {
public:
    explicit KRowOrder(KController* engine);

    void recalcRowOrder() { m_order.recalc(); }
    // Whether position 0 is the header row (the default); takes effect at the next recalculation.
    void setRowHeaderShown(bool shown) { m_order.setHeaderShown(shown); }

    unsigned rowCount() const { return m_order.count(); }
    int rowAt(int position) const { return m_order.handleAt(position); }
    int rowPosition(int handle) const { return m_order.positionOf(handle); }
    unsigned rowLevel(int position) const { return m_order.levelAt(position); }

    // Final: the geometry reads the order's list directly where the order is asked first (Geometry.cpp).
    bool getProperty(KController& engine, int code, const TVariant& argument, TVariant& result) final;
    bool provides(KController& engine, int code) override;

private:
    detail::CAxisOrder m_order;
};

class NOL_NGRID_API KColOrder : public IPropertySource {
public:
    explicit KColOrder(KController* engine);

    void recalcColOrder() { m_order.recalc(); }
    // Whether position 0 is the header column (the default); takes effect at the next recalculation.
    void setColHeaderShown(bool shown) { m_order.setHeaderShown(shown); }

    unsigned colCount() const { return m_order.count(); }
    int colAt(int position) const { return m_order.handleAt(position); }
    int colPosition(int handle) const { return m_order.positionOf(handle); }
    unsigned colLevel(int position) const { return m_order.levelAt(position); }

    // Final: the geometry reads the order's list directly where the order is asked first (Geometry.cpp).
    bool getProperty(KController& engine, int code, const TVariant& argument, TVariant& result) final;
    bool provides(KController& engine, int code) override;

private:
    detail::CAxisOrder m_order;
};

} // namespace NGrid
