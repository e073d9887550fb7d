/*
 * Stores a colour group as a fixed array of roleCount colours, and a palette as three such groups,
 * each behind CImplPtr. Copying and destruction are defaulted here, where Impl is a complete type,
 * leaving the work to CImplPtr.
 */
#include "gui/Palette.h"

#include <array>

namespace lt::gui {

// Defined here too, so that the DLL exports the constant to the users that take its address.
constexpr int CColorGroup::roleCount;

struct CColorGroup::Impl {
    // Value-initialised, so every role starts as a default CColor.
    std::array<CColor, roleCount> roles{};
};

CColorGroup::CColorGroup() = default;
CColorGroup::CColorGroup(const CColorGroup& other) = default;
CColorGroup& CColorGroup::operator=(const CColorGroup& other) = default;
CColorGroup::~CColorGroup() = default;

const CColor& CColorGroup::color(int role) const {
    // A shared constant colour, returned by reference for a role out of range such as -1 or 16;
    // being constant, a caller cannot change it.
    static constexpr CColor none;
    return role >= 0 && role < roleCount ? m_impl->roles[static_cast<std::size_t>(role)] : none;
}

void CColorGroup::setColor(int role, const CColor& color) {
    // A role out of range is ignored, and the array never grows.
    if (role >= 0 && role < roleCount)
        m_impl->roles[static_cast<std::size_t>(role)] = color;
}

struct CPalette::Impl {
    CColorGroup active;
    CColorGroup disabled;
    CColorGroup third;
};

CPalette::CPalette() = default;

// std::in_place builds Impl straight from the three groups.
CPalette::CPalette(const CColorGroup& active, const CColorGroup& disabled, const CColorGroup& third)
    : m_impl(std::in_place, active, disabled, third) {}

CPalette::CPalette(const CPalette& other) = default;
CPalette& CPalette::operator=(const CPalette& other) = default;
CPalette::~CPalette() = default;

const CColorGroup& CPalette::activeGroup() const {
    return m_impl->active;
}

const CColorGroup& CPalette::disabledGroup() const {
    return m_impl->disabled;
}

const CColorGroup& CPalette::thirdGroup() const {
    return m_impl->third;
}

void CPalette::setActiveGroup(const CColorGroup& group) {
    m_impl->active = group;
}

void CPalette::setDisabledGroup(const CColorGroup& group) {
    m_impl->disabled = group;
}

void CPalette::setThirdGroup(const CColorGroup& group) {
    m_impl->third = group;
}

} // namespace lt::gui
