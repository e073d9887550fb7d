#pragma once

// The tagged value of the property protocol: every argument, answer and value a property code carries.

#include "platform/ngrid/core/Interfaces.h"
#include "platform/ngrid/core/NGridExport.h"
#include "platform/ngrid/core/Types.h"

#include <cassert>
#include <cstddef>
#include <memory>
#include <string>
#include <type_traits>
#include <variant>

namespace NGrid {

class IPropertySource;

using TPixmapPtr = std::shared_ptr<const IPixmap>;
using TCellEditorPtr = std::shared_ptr<ICellEditor>;
using TCellsPtr = std::shared_ptr<const KCells>;
using TRendererPtr = std::shared_ptr<const IRenderer>;

// std::monostate is "no argument" / "no value". Enumerations travel as int. Pointers to fonts, the selection and
// sources are borrowed; pixmaps, editors and cell sets are shared.
using TVariantStorage =
    std::variant<std::monostate, bool, int, unsigned, std::string, SCellId, lt::gui::CPoint, lt::gui::CSize,
                 lt::gui::CRect, TRgbColor, TBrush, TPen, const IFont*, TPixmapPtr, TCellEditorPtr, ISelection*,
                 IPropertySource*, TCellsPtr, SCellEventId, SCellEventData, SKeyEventData, SEditEndInfo,
                 SUserCommandData, SRenderData, SMeasureData, SCompactSelectionInfo, SCompactSelectionExecuteInfo,
                 SChildRef, SWalkStep, SViewportCell, SBorderStyle, TRendererPtr, SDragFeedback>;

class TVariant {
public:
    TVariant() = default;
    template <class T>
    requires(!std::is_same_v<std::remove_cvref_t<T>, TVariant> && !std::is_enum_v<std::remove_cvref_t<T>> &&
             std::is_constructible_v<TVariantStorage, T&&>) TVariant(T&& value)
        : m_value(std::forward<T>(value)) {}
    template <class E>
    requires std::is_enum_v<E> TVariant(E value) : m_value(static_cast<int>(value)) {}
    TVariant(const char* text) : m_value(std::string(text)) {}
    // Assigning a value of the type already held assigns in place (no temporary TVariant), which keeps the
    // protocol's hot paths cheap.
    template <class T>
    requires(!std::is_same_v<std::remove_cvref_t<T>, TVariant> && !std::is_enum_v<std::remove_cvref_t<T>> &&
             std::is_assignable_v<TVariantStorage&, T&&>) TVariant&
    operator=(T&& value) {
        m_value = std::forward<T>(value);
        return *this;
    }
    template <class E>
    requires std::is_enum_v<E> TVariant& operator=(E value) {
        m_value = static_cast<int>(value);
        return *this;
    }

    bool isEmpty() const { return std::holds_alternative<std::monostate>(m_value); }
    std::size_t index() const { return m_value.index(); }
    template <class T>
    bool is() const {
        return std::holds_alternative<T>(m_value);
    }
    // The value as T, or null when it holds another type.
    template <class T>
    const T* getIf() const {
        return std::get_if<T>(&m_value);
    }
    template <class T>
    T* getIf() {
        return std::get_if<T>(&m_value);
    }
    // The value as T; asking for a type it does not hold is a bug.
    template <class T>
    const T& get() const {
        assert(is<T>());
        return *std::get_if<T>(&m_value);
    }
    // An int, or an unsigned that fits one (positions and handles come as either); false otherwise.
    NOL_NGRID_API bool toInt(int& out) const;

    const TVariantStorage& storage() const { return m_value; }

    friend bool operator==(const TVariant&, const TVariant&) = default;

private:
    TVariantStorage m_value;
};

namespace detail {
template <class T, class V>
struct VariantIndex;
template <class T, class... Ts>
struct VariantIndex<T, std::variant<Ts...>> {
    static constexpr std::size_t value = [] {
        constexpr bool same[] = {std::is_same_v<T, Ts>...};
        std::size_t i = 0;
        while (i < sizeof...(Ts) && !same[i])
            ++i;
        return i;
    }();
    static_assert(value < sizeof...(Ts), "not a type of TVariant");
};
} // namespace detail

// The index a type has in TVariant, for the protocol's type table.
template <class T>
constexpr std::size_t variantIndex() {
    return detail::VariantIndex<T, TVariantStorage>::value;
}

} // namespace NGrid
