/*
 * Keeps a drop event's position, its own accepted flag, a handler value and the unowned data
 * pointer in an Impl behind CImplPtr. Each accessor reads or writes one field, and the defaulted
 * copy operations copy the Impl.
 */
#include "gui/DragEvent.h"

namespace lt::gui {

struct CDropEvent::Impl {
    CPoint pos;
    bool accepted = false;
    int value = 0;
    CDataObject* data = nullptr;
};

CDropEvent::CDropEvent() = default;
CDropEvent::CDropEvent(const CDropEvent&) = default;
CDropEvent& CDropEvent::operator=(const CDropEvent&) = default;
CDropEvent::~CDropEvent() = default;

void CDropEvent::setPos(const CPoint& pos) {
    m_impl->pos = pos;
}

CPoint CDropEvent::pos() const {
    return m_impl->pos;
}

// Writes this event's own flag, not the one CEvent::setAccepted sets.
void CDropEvent::accept(bool accepted) {
    m_impl->accepted = accepted;
}

bool CDropEvent::isAccepted() const {
    return m_impl->accepted;
}

void CDropEvent::setValue(int value) {
    m_impl->value = value;
}

int CDropEvent::value() const {
    return m_impl->value;
}

void CDropEvent::setData(CDataObject* data) {
    m_impl->data = data;
}

CDataObject* CDropEvent::data() const {
    return m_impl->data;
}

} // namespace lt::gui
