#include "app/NOLHeadBlock.h"

namespace NOL::NOLAPP {

class CNOLHeadBlock::Impl {
public:
    Impl(const SNOLPathRecord& record, CNOLProject* project, NOLVIEWS::CNOLGView* view,
         GRIDCTRL::CNOLGridAdapter* adapter, GRIDCTRL::CNOLGridExecutor* executor)
        : project(project), record(record), view(view), adapter(adapter), executor(executor) {}

    CNOLProject* project;
    SNOLPathRecord record;
    // The sheet's grid objects; its own sheet grid builds and owns them later.
    NOLVIEWS::CNOLGView* view;
    GRIDCTRL::CNOLGridAdapter* adapter;
    GRIDCTRL::CNOLGridExecutor* executor;
};

CNOLHeadBlock::CNOLHeadBlock(const SNOLPathRecord& record, CNOLProject* project, NOLVIEWS::CNOLGView* view,
                             GRIDCTRL::CNOLGridAdapter* adapter, GRIDCTRL::CNOLGridExecutor* executor)
    : m_impl(new Impl(record, project, view, adapter, executor)) {
    // The head block's own history, controller, update request and sheet grid are built here once it makes them.
}

CNOLHeadBlock::~CNOLHeadBlock() {
    delete m_impl;
}

GRIDCTRL::CNOLGridAdapter* CNOLHeadBlock::getGridAdapter() {
    return m_impl->adapter;
}

NOLVIEWS::CNOLGView* CNOLHeadBlock::getView() {
    return m_impl->view;
}

GRIDCTRL::CNOLGridExecutor* CNOLHeadBlock::getExecutor() {
    return m_impl->executor;
}

CNOLHeadBlock* CNOLHeadBlock::getOwner() {
    return this;
}

CNOLProject* CNOLHeadBlock::getProject() const {
    return m_impl->project;
}

const SNOLPathRecord& CNOLHeadBlock::getPathRecord() const {
    return m_impl->record;
}

const Quarry::ListT<Quarry::Index>& CNOLHeadBlock::getPath() const {
    return m_impl->record.path;
}

const Quarry::Index& CNOLHeadBlock::getBlockIndex() const {
    return m_impl->record.blockIndex;
}

const NOLDATALAYER::CNOLObjectUID& CNOLHeadBlock::getTopBlockUID() const {
    return m_impl->record.topBlockUID;
}

bool CNOLHeadBlock::isPath(const Quarry::ListT<Quarry::Index>& path, bool exact) const {
    if (!exact)
        return m_impl->record.path.empty();
    return m_impl->record.path == path;
}

} // namespace NOL::NOLAPP
