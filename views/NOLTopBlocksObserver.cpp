/*
 * Turns each refresh of the data provider into receiver calls for blocks that were modified or
 * deleted. Impl holds the receiver, a back pointer and the provider. Refresh reads the provider's
 * changed identities, skips those that are not blocks before fetching them, and reports each block
 * by its source identity.
 */
#include "views/NOLTopBlocksObserver.h"

#include "datastore/NOLData.h"
#include "model/NOLDsgnBlock.h"

#include <set>

namespace NOL::NOLVIEWS {

using NOLDATALAYER::CNOLDsgnBlock;
using NOLDATALAYER::CNOLDsgnObj;

class CNOLTopBlocksObserver::Impl {
public:
    Impl(CNOLTopBlocksObserverReceiver* receiver, CNOLTopBlocksObserver* observer, const NOLDATALAYER::CNOLData* data)
        : m_receiver(receiver), m_observer(observer), m_data(data) {}

    CNOLTopBlocksObserverReceiver* m_receiver;
    CNOLTopBlocksObserver* m_observer;
    const NOLDATALAYER::CNOLData* m_data;
};

CNOLTopBlocksObserver::CNOLTopBlocksObserver(const NOLDATALAYER::CNOLData* data,
                                             CNOLTopBlocksObserverReceiver* receiver)
    : CNOLDataView(data), m_impl(new Impl(receiver, this, getDataProvider())) {}

CNOLTopBlocksObserver::~CNOLTopBlocksObserver() {
    delete m_impl;
}

void CNOLTopBlocksObserver::Refresh() {
    if (!m_impl->m_receiver)
        return;
    std::set<NOLDATALAYER::CNOLObjectUID> changed;
    m_impl->m_data->getChangedObject(changed);
    for (const NOLDATALAYER::CNOLObjectUID& uid : changed) {
        // The type test on the identity alone spares a fetch for every changed object that is not
        // a block.
        if (!CNOLDsgnBlock::isType.isUIDOfType(uid))
            continue;
        const CNOLDsgnBlock* block = CNOLDsgnBlock::isType.cast(m_impl->m_data->getObject(uid));
        if (!block)
            continue;
        switch (block->getStateEdit()) {
        case CNOLDsgnObj::EDIT_MODIFIED:
            m_impl->m_receiver->onBlockModified(block->getUIDSrc(), block->getName());
            break;
        case CNOLDsgnObj::EDIT_DELETED:
            m_impl->m_receiver->onBlockDeleted(block->getUIDSrc());
            break;
        // Created blocks and any other edit state are passed over.
        default:
            break;
        }
    }
}

// Nothing to build: the observer keeps no items of its own.
bool CNOLTopBlocksObserver::createView() {
    return true;
}

} // namespace NOL::NOLVIEWS
