#pragma once

// The interfaces the host holds for a block it shows as a connectivity table: the document (IDocInstance, made by
// nol_create_doc_instance) and its grid's orientation switch (IGridView). Operations are declared in the order the
// host's table of virtual functions expects; no operation lets an exception out: a failure is reported to the
// engine's output channel and answered false, the empty string or the empty index.

#include "app/NOLExport.h"
#include "platform/quarry/QuarryContainers.h"
#include "platform/quarry/QuarryValues.h"

#include <list>
#include <map>
#include <set>
#include <string>

namespace NOL::IDM_API {
class CIDMDataCtrl;
class CIDMDataProv;
} // namespace NOL::IDM_API

class NOL_ENGINE_API IGridView {
public:
    // Signals in the columns, then the view refreshed.
    virtual void showSignals() = 0;
    // Instances in the columns, then the view refreshed.
    virtual void showInstances() = 0;
    virtual bool isInstanceView() = 0;

protected:
    // The document owns its grid view: the host never deletes it.
    ~IGridView();
};

class NOL_ENGINE_API IDocInstance {
public:
    using IndexList = Quarry::ListT<Quarry::Index>;

    // Destroys the document: its sheet is released and the selection channel publishes an empty selection.
    virtual ~IDocInstance();
    virtual void activate(bool active) = 0;
    virtual void setFocus(bool focus) = 0;
    // True suspends the project's selection cross-probing, false resumes it.
    virtual void suspendCrossProbing(bool suspend) = 0;
    virtual void publishSelection() = 0;
    // Selects the heads of the objects (packed identities) the table shows; the first argument is not used.
    virtual void selectObjects(int mode, const std::set<int>& objects) = 0;
    virtual bool selectByIndexes(const IndexList& path, const IndexList& objects) = 0;
    // Adds the packed identity of the object of every selected head.
    virtual bool getSelectedObjects(std::set<int>& objects) = 0;
    virtual bool clearSelection() = 0;
    virtual IndexList getPath() = 0;
    virtual bool isPath(const IndexList& path, bool exact) = 0;
    // The project forgets the document and its sheet is released; the object lives until the host deletes it.
    virtual bool close() = 0;
    // Releases the sheet; the next document activated publishes its selection.
    virtual bool releaseView() = 0;
    virtual Quarry::Index getBlockIndex() = 0;
    // "" while the project reacts to the deletion of the block.
    virtual std::string getBlockName() = 0;
    virtual std::string getCurrentHeadName() = 0;
    virtual std::string getSheetName() = 0;
    virtual Quarry::Index getCurrentObjectIndex() = 0;
    virtual Quarry::ContainerT<const Quarry::ISnapshot> getSnapshot() = 0;
    virtual bool getHierarchicalName(std::string& name) = 0;
    // The packed identity of the document's top block.
    virtual bool getTopBlockUID(int& uid) = 0;
    // Creates a port of each name with the database's direction on the top block, all or none.
    virtual bool addPorts(const std::map<std::string, Quarry::EPinType>& ports) = 0;
    virtual bool isEditActive() = 0;
    virtual bool isReadOnly() = 0;
    virtual std::string getExtraText() = 0;
    // The table as quoted, tab-separated text.
    virtual std::string getTableText() = 0;
    // Writes the table text to the file; false, with one "Error: " line, when the file cannot be written.
    virtual bool saveTableText(const std::string& path) = 0;
    // Stores the table's layout in the project's layouts file; whether the sheet handled it.
    virtual bool serializeSheet() = 0;
    virtual IGridView* getGridView() = 0;
    virtual NOL::IDM_API::CIDMDataCtrl* getDataCtrl() = 0;
    // The data-access provider over the project's data store (it answers false when it could not take it).
    virtual NOL::IDM_API::CIDMDataProv* getDataProv() = 0;
    virtual bool getProjectParam4(std::string& param) = 0;
    // The names of the savepoints of the document's block.
    virtual bool getRollbackNames(std::list<std::string>& names) = 0;
};
