#pragma once

#include "datastore/NOLDataLayerError.h"

#include <vector>

namespace NOL::NOLDATALAYER {

class CNOLData;

// Base of everything that presents or follows one data provider (view models, the connectivity matrix, the
// data-access API's view). It registers with the provider while it lives; the provider calls Refresh after it has
// applied changes, while the changed objects still carry their edit states. The provider must outlive its views.
class CNOLDataView {
public:
    // What derived views apply to their maps of items.
    enum enumUpdateType { UPDATE_ADD = 0, UPDATE_REMOVE = 2 };
    // Which heads a selection change is about.
    enum enumSelectionKind { SELECTION_INSTANCES = 1, SELECTION_SIGNALS = 2, SELECTION_AXIS = 4, SELECTION_CELLS = 8 };

    explicit CNOLDataView(const CNOLData* data);
    // A copy follows the same provider with the same flags and is registered in its own right.
    CNOLDataView(const CNOLDataView& other);
    CNOLDataView& operator=(const CNOLDataView&) = delete;
    virtual ~CNOLDataView();

    // Re-reads the provider after changes.
    virtual void Refresh() = 0;
    // Builds the view's contents; true on success.
    virtual bool createView() = 0;
    // The selection changed to these objects; nothing by default.
    virtual void onChangeSelection(enumSelectionKind kind, const std::vector<SrcUIDPath>& selection);

    const CNOLData* getDataProvider() const;
    bool isCreated() const;
    bool isReadOnly() const;
    void setReadOnly(bool readOnly);

protected:
    // Once the contents are built; there is no way back.
    void setIsCreate();

private:
    class Impl;
    Impl* m_impl;
};

} // namespace NOL::NOLDATALAYER
