#pragma once

#include "gui/NativeGraphics.h"

#include <cstdint>
#include <optional>
#include <utility>

namespace lt::gui {

// Deletes a native font, pen, brush or bitmap.
template <class H>
void deleteGdiObject(H handle) {
    native::deleteObject(handle);
}

// A native handle shared by counting: copies share one block {handle, count, deleter}, and the last holder to let
// go deletes the native object. The deleter travels in the block, chosen where the handle is made (DeleteObject
// unless told otherwise, nothing for shared stock objects), so every holder deletes alike. Counting is not atomic:
// native graphics objects belong to the user-interface thread.
template <class H>
class CCountedHandle {
public:
    using Deleter = void (*)(H);

    // Holds nothing.
    CCountedHandle() = default;
    // Holds the handle, also a null one; the deleter may be null for an object nobody deletes.
    explicit CCountedHandle(H handle, Deleter deleter = &deleteGdiObject<H>)
        : m_block(new SBlock{handle, 1, deleter}) {}
    CCountedHandle(const CCountedHandle& other) : m_block(other.m_block) {
        if (m_block)
            ++m_block->count;
    }
    CCountedHandle(CCountedHandle&& other) noexcept : m_block(std::exchange(other.m_block, nullptr)) {}
    CCountedHandle& operator=(const CCountedHandle& other) {
        if (m_block != other.m_block) {
            release();
            m_block = other.m_block;
            if (m_block)
                ++m_block->count;
        }
        return *this;
    }
    CCountedHandle& operator=(CCountedHandle&& other) noexcept {
        if (this != &other) {
            release();
            m_block = std::exchange(other.m_block, nullptr);
        }
        return *this;
    }
    ~CCountedHandle() { release(); }

    // Lets go of the share; the last holder deletes the object.
    void release() {
        SBlock* block = std::exchange(m_block, nullptr);
        if (block && --block->count == 0) {
            if (block->deleter && block->handle)
                block->deleter(block->handle);
            delete block;
        }
    }
    // Lets go, then holds a new handle alone.
    void reset(H handle, Deleter deleter = &deleteGdiObject<H>) {
        release();
        m_block = new SBlock{handle, 1, deleter};
    }

    bool isValid() const { return m_block && m_block->handle; }
    // The handle; null when nothing is held.
    H get() const { return m_block ? m_block->handle : H{}; }

private:
    struct SBlock {
        H handle;
        std::int32_t count;
        Deleter deleter;
    };
    SBlock* m_block = nullptr;
};

// The native side of a font, pen or brush: the description the native object was made from last and a share of
// it. Realising again with an unchanged description is a comparison; a changed one makes a new object and lets the
// old one go, which is deleted once no other holder (a device context's engine) keeps it.
template <class H, class Desc>
class CNativeCache {
public:
    virtual ~CNativeCache() = default;

    // A share of the native object; null before one was made or when the system refused it.
    CCountedHandle<H> handle() const { return m_handle; }

protected:
    // make(desc) answers the counted handle of a new native object.
    template <class Make>
    void realizeAs(const Desc& desc, Make&& make) {
        if (m_made != desc) {
            m_made = desc;
            m_handle = make(desc);
        }
    }

private:
    std::optional<Desc> m_made;
    CCountedHandle<H> m_handle;
};

} // namespace lt::gui
