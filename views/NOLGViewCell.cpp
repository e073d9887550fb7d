#include "views/NOLGViewCell.h"

namespace NOL::NOLVIEWS {

class CNOLGViewCell::Impl {
public:
    explicit Impl(CNOLGViewCell* owner) : m_owner(owner) {}

    // Every field but the owner.
    void assignState(const Impl& other) {
        m_pureName = other.m_pureName;
        m_coords = other.m_coords;
    }

    CNOLGViewCell* m_owner;
    std::string m_pureName;
    CNOLGViewCellID m_coords;
};

CNOLGViewCell::CNOLGViewCell(CNOLViewBase* view, const NOLDATALAYER::CNOLObjectUID& object, const bool& takeID)
    : CNOLViewItem(view, object, takeID), m_impl(new Impl(this)) {}

CNOLGViewCell::CNOLGViewCell(const CNOLGViewCell& other) : CNOLViewItem(other), m_impl(new Impl(this)) {
    m_impl->assignState(*other.m_impl);
}

CNOLGViewCell& CNOLGViewCell::operator=(const CNOLGViewCell& other) {
    if (this != &other) {
        CNOLViewItem::operator=(other);
        m_impl->assignState(*other.m_impl);
    }
    return *this;
}

CNOLGViewCell::~CNOLGViewCell() {
    delete m_impl;
}

const std::string& CNOLGViewCell::getPureName() const {
    return m_impl->m_pureName;
}

void CNOLGViewCell::setPureName(const std::string& name) {
    m_impl->m_pureName = name;
}

void CNOLGViewCell::setCoords(const CNOLGViewCellID& coords) {
    m_impl->m_coords = coords;
}

const CNOLGViewCellID& CNOLGViewCell::getCoords() const {
    return m_impl->m_coords;
}

} // namespace NOL::NOLVIEWS
