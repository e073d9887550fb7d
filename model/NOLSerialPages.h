#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace NOL::NOLDATALAYER {

// Cells indexed by identity serial, in pages made on first write. Serials are handed out in increasing order as
// objects are made, so a provider's objects fill runs of them and the objects a loader is busy with share a page or
// two: a lookup is two indexings into memory touched moments before, instead of a probe somewhere in a large table.
// A cell is value-initialised (all zero for plain cells) until written.
template <class Cell>
class CNOLSerialPages {
public:
    static constexpr unsigned pageBits = 12;
    static constexpr std::size_t pageSize = std::size_t{1} << pageBits;

    CNOLSerialPages() = default;
    CNOLSerialPages(const CNOLSerialPages&) = delete;
    CNOLSerialPages& operator=(const CNOLSerialPages&) = delete;

    // The cell of the index, or null when its page was never made. Never makes a page.
    Cell* find(std::size_t index) const {
        const std::size_t page = index >> pageBits;
        return page < m_pages.size() && m_pages[page] ? &m_pages[page][index & pageMask] : nullptr;
    }
    // The cell of the index, making its page when needed.
    Cell& make(std::size_t index) {
        const std::size_t page = index >> pageBits;
        if (page >= m_pages.size())
            m_pages.resize(page + 1);
        if (!m_pages[page])
            m_pages[page] = std::make_unique<Cell[]>(pageSize);
        return m_pages[page][index & pageMask];
    }
    // Calls visit(cell) for every cell of every page made, by ascending index.
    template <class Visit>
    void forEach(Visit visit) const {
        for (const auto& page : m_pages)
            if (page)
                for (std::size_t i = 0; i < pageSize; ++i)
                    visit(page[i]);
    }
    // Drops every page.
    void clear() { m_pages.clear(); }

private:
    static constexpr std::size_t pageMask = pageSize - 1;

    std::vector<std::unique_ptr<Cell[]>> m_pages;
};

} // namespace NOL::NOLDATALAYER
