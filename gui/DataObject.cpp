/*
 * Pairs a data object with an implementation record. The data object always builds its own
 * implementation pointing back at itself, and sends every call through an active pointer: either
 * that own implementation or one handed in. It holds the one OLE reference createOleObject makes
 * and gives it back when the reference is replaced or the object is destroyed.
 */
#include "gui/DataObject.h"

#include "gui/DragDrop.h"

namespace lt::gui {

struct CDataObject::Impl {
    std::unique_ptr<CDataObjectImpl> own;
    CDataObjectImpl* active = nullptr;
    // The OLE data object this data object made, with the reference creation gave.
    IDataObject* created = nullptr;
};

CDataObject::CDataObject() : m_impl(std::make_unique<Impl>()) {
    m_impl->own = std::make_unique<CDataObjectImpl>(this);
    m_impl->active = m_impl->own.get();
}

// Delegating first means the own implementation exists here too, and a null argument leaves it
// active.
CDataObject::CDataObject(CDataObjectImpl* impl) : CDataObject() {
    if (impl != nullptr)
        m_impl->active = impl;
}

CDataObject::~CDataObject() {
    if (m_impl->created != nullptr)
        native::releaseDataObject(m_impl->created);
}

void CDataObject::createOleObject() {
    IDataObject* object = native::createTextDataObject();
    // A failed creation leaves any earlier object and the active pointer as they were.
    if (object == nullptr)
        return;
    if (m_impl->created != nullptr) {
        // Clear the active pointer only while it still holds the object about to be released, so
        // an object set from elsewhere is kept.
        if (m_impl->active->oleObject() == m_impl->created)
            m_impl->active->setOleObject(nullptr);
        native::releaseDataObject(m_impl->created);
    }
    m_impl->created = object;
    m_impl->active->setOleObject(object);
}

CDataObjectImpl* CDataObject::impl() const {
    return m_impl->active;
}

CDataObjectImpl::CDataObjectImpl(CDataObject* owner) : m_owner(owner) {}

CDataObjectImpl::CDataObjectImpl(IDataObject* object) : m_oleObject(object) {}

CDataObjectImpl::~CDataObjectImpl() = default;

void CDataObjectImpl::setFormat(int format) {
    m_format = format;
}

int CDataObjectImpl::format() const {
    return m_format;
}

native::MemoryHandle CDataObjectImpl::dataHandle() const {
    return m_dataHandle;
}

void CDataObjectImpl::setDataHandle(native::MemoryHandle block) {
    m_dataHandle = block;
}

IDataObject* CDataObjectImpl::oleObject() const {
    return m_oleObject;
}

void CDataObjectImpl::setOleObject(IDataObject* object) {
    m_oleObject = object;
}

CDataObject* CDataObjectImpl::owner() const {
    return m_owner;
}

} // namespace lt::gui
