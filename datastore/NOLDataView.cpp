/*
 * Keeps each view's provider and its two flags in a private Impl, and ties the view's lifetime to
 * the provider. Both constructors call pushView on the provider, and the destructor calls popView
 * before freeing the Impl.
 */
#include "datastore/NOLDataView.h"

#include "datastore/NOLData.h"

namespace NOL::NOLDATALAYER {

class CNOLDataView::Impl {
public:
    Impl(CNOLDataView* view, const CNOLData* data) : m_view(view), m_data(data) {}

    CNOLDataView* m_view;
    const CNOLData* m_data;
    bool m_created = false;
    bool m_readOnly = false;
};

CNOLDataView::CNOLDataView(const CNOLData* data) : m_impl(new Impl(this, data)) {
    m_impl->m_data->pushView(this);
}

// The copy gets its own Impl, so later setReadOnly calls on either view don't touch the other. It
// is pushed as a separate view and popped separately.
CNOLDataView::CNOLDataView(const CNOLDataView& other) : m_impl(new Impl(this, other.m_impl->m_data)) {
    m_impl->m_created = other.m_impl->m_created;
    m_impl->m_readOnly = other.m_impl->m_readOnly;
    m_impl->m_data->pushView(this);
}

CNOLDataView::~CNOLDataView() {
    m_impl->m_data->popView(this);
    delete m_impl;
}

void CNOLDataView::onChangeSelection(enumSelectionKind, const std::vector<SrcUIDPath>&) {}

const CNOLData* CNOLDataView::getDataProvider() const {
    return m_impl->m_data;
}

bool CNOLDataView::isCreated() const {
    return m_impl->m_created;
}

bool CNOLDataView::isReadOnly() const {
    return m_impl->m_readOnly;
}

void CNOLDataView::setReadOnly(bool readOnly) {
    m_impl->m_readOnly = readOnly;
}

void CNOLDataView::setIsCreate() {
    m_impl->m_created = true;
}

} // namespace NOL::NOLDATALAYER
