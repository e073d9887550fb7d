#pragma once

#include <memory>
#include <utility>

namespace lt::gui {

// The implementation object of a value-like class of the layer: made with its owner, copied with it (a copy gets an
// implementation object of its own), deleted with it. Never null. The owner declares its copy operations and
// destructor in its header and defaults them in its source file, where the implementation is complete.
template <class Impl>
class CImplPtr {
public:
    CImplPtr() : m_impl(std::make_unique<Impl>()) {}
    template <class... Args>
    explicit CImplPtr(std::in_place_t, Args&&... args) : m_impl(std::make_unique<Impl>(std::forward<Args>(args)...)) {}
    CImplPtr(const CImplPtr& other) : m_impl(std::make_unique<Impl>(*other.m_impl)) {}
    CImplPtr& operator=(const CImplPtr& other) {
        *m_impl = *other.m_impl;
        return *this;
    }
    ~CImplPtr() = default;

    Impl* operator->() { return m_impl.get(); }
    const Impl* operator->() const { return m_impl.get(); }
    Impl& operator*() { return *m_impl; }
    const Impl& operator*() const { return *m_impl; }

private:
    std::unique_ptr<Impl> m_impl;
};

} // namespace lt::gui
