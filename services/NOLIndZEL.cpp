// The data layer before the window system's headers, whose SEVERITY_ERROR macro its error header would meet.
#include "datastore/NOLData.h"
#include "datastore/NOLDataLayerError.h"

#include "services/NOLIndZEL.h"

#include "app/NOLApp.h"
#include "app/NOLLayouts.h"
#include "model/NOLDsgnBlock.h"
#include "model/NOLQueryVisitors.h"
#include "services/IDMDataProv.h"
#include "services/NOLDocumentOutput.h"
#include "services/NOLGuarded.h"
#include "services/NOLIndSettings.h"
#include "views/NOLGView.h"
#include "views/NOLGViewCell.h"
#include "views/NOLGViewSettings.h"
#include "views/NOLViewItem.h"

namespace NOL::IND {

namespace {

constexpr char kComponent[] = "standalone block document";
constexpr char kClientName[] = "NOL_ZELIND";
constexpr char kLayoutsFile[] = "ZELsLayouts.xml";
constexpr char kHeadFace[] = "Helvetica";
constexpr int kHeadSize = 5;
// The data-busy reason of the document's calls; the data store does not use it.
constexpr int kBusyReason = 0;

// The table as the layouts file's reader sees it, without its orientation: the stored orientation is not applied,
// the view keeps the one its settings give.
class CLayoutWithoutOrientation : public NOLAPP::CNOLLayoutView {
public:
    explicit CLayoutWithoutOrientation(NOLVIEWS::CNOLGView& view) : m_view(view) {}
    int getCurrView() const override { return m_view.getCurrView(); }
    bool Serialize(NOLVIEWS::CNOLGViewSerializator& writer) const override { return m_view.Serialize(writer); }
    NOLVIEWS::CNOLGViewDeserializator& getDeserializator() override { return m_view.getDeserializator(); }
    void setViewSignals() override {}
    void setViewInstances() override {}

private:
    NOLVIEWS::CNOLGView& m_view;
};

// Holds the data store's data-busy lock for a scope.
class CBusy {
public:
    explicit CBusy(const NOLDATALAYER::CNOLData& data) : m_data(data) { m_data.dataBusyRequest(kBusyReason); }
    ~CBusy() { m_data.dataBusyRelease(); }
    CBusy(const CBusy&) = delete;
    CBusy& operator=(const CBusy&) = delete;

private:
    const NOLDATALAYER::CNOLData& m_data;
};

} // namespace

class CNOLIndZEL::Impl {
public:
    Impl(const std::string& projectPath, const std::string& projectName, const std::string& snapshotName);
    ~Impl();
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    bool openBlock(const std::string& blockName, const Quarry::ListT<Quarry::Index>& path, bool readOnly);
    bool checkIsBlockUnderItem(int itemId) const;
    IDocumentOutput* prepareDocument(lt::gui::IPaintEngine* engine, const lt::gui::CSize& page);
    IDM_API::CIDMDataProv* prepareIDMDP();

    void releaseOutput();
    void restoreLayout(NOLVIEWS::CNOLGView& view, const Quarry::Index& block) const;

    std::unique_ptr<NOLDATALAYER::CNOLData> data;
    std::unique_ptr<NOLVIEWS::CNOLGView> view;
    IDocumentOutput* output = nullptr;
    std::string workDirectory;
    std::unique_ptr<CNOLIndSettings> settings;
};

CNOLIndZEL::Impl::Impl(const std::string& projectPath, const std::string& projectName,
                       const std::string& snapshotName) {
    NOLAPP::CNOLApp::getWorkDir(workDirectory);
    NOLDATALAYER::CNOLData::SNOLInit init;
    init.projectPath = projectPath;
    init.databaseName = projectName;
    init.snapshotName = snapshotName;
    init.clientName = kClientName;
    data = std::make_unique<NOLDATALAYER::CNOLData>(init, nullptr, nullptr);
    settings = std::make_unique<CNOLIndSettings>(workDirectory);
    // A design that does not open leaves the data store closed, which refuses every block.
    data->openProject();
}

// The output reads the view and the view the design: each goes before what it reads. Providers still handed out
// let go of the data store first, so that they answer false instead of reading freed objects.
CNOLIndZEL::Impl::~Impl() {
    IDM_API::detachDataProviders(data.get());
    releaseOutput();
    view.reset();
    data->closeProject();
    settings.reset();
    data.reset();
}

void CNOLIndZEL::Impl::releaseOutput() {
    if (output)
        output->release();
    output = nullptr;
}

void CNOLIndZEL::Impl::restoreLayout(NOLVIEWS::CNOLGView& table, const Quarry::Index& block) const {
    // Without a work directory there is no layouts file to read.
    if (workDirectory.empty())
        return;
    NOLAPP::SNOLLayoutsProject project;
    project.filePath = workDirectory + kLayoutsFile;
    project.projectUID = data->getProjectUID();
    CLayoutWithoutOrientation layout(table);
    NOLAPP::loadViewLayout(project, block, NOLAPP::ENOLLayoutKind::eDoc, layout);
}

bool CNOLIndZEL::Impl::openBlock(const std::string& blockName, const Quarry::ListT<Quarry::Index>& path,
                                 bool readOnly) {
    const CBusy busy(*data);
    Quarry::Index index;
    NOLDATALAYER::CNOLObjectUID uid;
    if (!data->openBlock(blockName, index, uid) || uid.isNull())
        return false;
    // The old output paints the old table: it goes first.
    releaseOutput();
    view.reset();
    // A block loaded only now reaches the model's views at the data store's refresh.
    data->Refresh(false);
    auto table = std::make_unique<NOLVIEWS::CNOLGView>(data.get(), settings.get(), uid, path, false);
    if (readOnly)
        table->setReadOnly(true);
    NOLVIEWS::CNOLGViewSettings& tableSettings = table->getSettings();
    NOLVIEWS::SNOLGFont font;
    tableSettings.getFont(font);
    font.m_face = kHeadFace;
    font.m_size = kHeadSize;
    tableSettings.setFont(font);
    table->createView();
    restoreLayout(*table, index);
    // The restored orders take effect at the view's refresh.
    table->Refresh();
    view = std::move(table);
    return true;
}

bool CNOLIndZEL::Impl::checkIsBlockUnderItem(int itemId) const {
    if (!view)
        return false;
    const CBusy busy(*data);
    const NOLVIEWS::CNOLViewItem* item = view->getItemByID(itemId);
    const NOLDATALAYER::CNOLDsgnObj* object = item ? data->getObject(item->getDsgnObjUID()) : nullptr;
    if (!object)
        return false;
    const NOLDATALAYER::CNOLObjectUID definitionUID = NOLDATALAYER::CNOLComponentDefUID(object).getUID();
    const NOLDATALAYER::CNOLDsgnObj* definition = definitionUID.isNull() ? nullptr : data->getObject(definitionUID);
    return definition && definition->getCountConnect(NOLDATALAYER::CNOLDsgnBlock::isType) > 0;
}

IDocumentOutput* CNOLIndZEL::Impl::prepareDocument(lt::gui::IPaintEngine* engine, const lt::gui::CSize& page) {
    if (!view)
        return nullptr;
    const CBusy busy(*data);
    if (output) {
        output->setPaintEngine(engine);
        return output;
    }
    output = createDocumentOutput(engine, view.get());
    if (output)
        output->setPageSize(page, true);
    return output;
}

IDM_API::CIDMDataProv* CNOLIndZEL::Impl::prepareIDMDP() {
    if (!data->isOpen())
        return nullptr;
    NOLDATALAYER::CNOLData* kept = IDM_API::getHandedOverData();
    IDM_API::handOverData(data.get());
    auto provider = std::make_unique<IDM_API::CIDMDataProv>();
    const bool initialised = provider->Init();
    // Put back on every way: the slot never keeps this document's data store.
    IDM_API::handOverData(kept);
    return initialised ? provider.release() : nullptr;
}

// ---- CNOLIndZEL ----

CNOLIndZEL::CNOLIndZEL(const std::string& projectPath, const std::string& projectName, const std::string& snapshotName)
    : m_impl(std::make_unique<Impl>(projectPath, projectName, snapshotName)) {}

CNOLIndZEL::~CNOLIndZEL() {
    NOLAPP::runGuardedVoid(kComponent, "destruction", [&] { m_impl.reset(); });
}

bool CNOLIndZEL::openBlock(const std::string& blockName, const Quarry::ListT<Quarry::Index>& path, bool readOnly) {
    return NOLAPP::runGuarded(kComponent, "openBlock", false,
                              [&] { return m_impl->openBlock(blockName, path, readOnly); });
}

bool CNOLIndZEL::checkIsBlockUnderItem(const int& itemId) const {
    return NOLAPP::runGuarded(kComponent, "checkIsBlockUnderItem", false,
                              [&] { return m_impl->checkIsBlockUnderItem(itemId); });
}

IDocumentOutput* CNOLIndZEL::prepareDocument(lt::gui::IPaintEngine* engine, const lt::gui::CSize& page) {
    return NOLAPP::runGuarded(kComponent, "prepareDocument", static_cast<IDocumentOutput*>(nullptr),
                              [&] { return m_impl->prepareDocument(engine, page); });
}

IDM_API::CIDMDataProv* CNOLIndZEL::prepareIDMDP() {
    return NOLAPP::runGuarded(kComponent, "prepareIDMDP", static_cast<IDM_API::CIDMDataProv*>(nullptr),
                              [&] { return m_impl->prepareIDMDP(); });
}

bool CNOLIndZEL::getImagePath(int iconKind, int flags, std::string& path) const {
    return NOLAPP::runGuarded(kComponent, "getImagePath", false,
                              [&] { return m_impl->output && m_impl->output->getImagePath(iconKind, flags, path); });
}

NOLDATALAYER::CNOLData* CNOLIndZEL::getData() const {
    return m_impl->data.get();
}

NOLVIEWS::CNOLGView* CNOLIndZEL::getView() const {
    return m_impl->view.get();
}

const std::string& CNOLIndZEL::getWorkDirectory() const {
    return m_impl->workDirectory;
}

} // namespace NOL::IND
