// The data layer before the window system's headers, whose SEVERITY_ERROR macro its error header would meet.
#include "datastore/NOLData.h"
#include "datastore/NOLDataLayerError.h"

#include "services/NOLPrinting.h"

#include "app/NOLApp.h"
#include "app/NOLDocument.h"
#include "app/NOLLayouts.h"
#include "app/NOLProject.h"
#include "gui/NativeWindow.h"
#include "gui/PaintEngine.h"
#include "model/NOLDsgnBlock.h"
#include "model/NOLDsgnSrcObj.h"
#include "platform/mfc/DC.h"
#include "services/NOLDocumentOutput.h"
#include "services/NOLGuarded.h"
#include "views/NOLGView.h"

namespace NOL {

namespace {

constexpr char kComponent[] = "printing";

// The manager while it exists: a project that closes during the process's exit finds it gone, and one that closes
// before any print job builds none.
NOLAPP::CNOLPrintingManager* s_manager = nullptr;

// The engine's open project, or null; asking never builds the engine.
NOLAPP::CNOLProject* openProject() {
    if (!NOLAPP::CNOLApp::exists())
        return nullptr;
    NOLAPP::CNOLProject* project = NOLAPP::CNOLApp::instance()->getProject();
    return project && project->isOpen() && project->getData() ? project : nullptr;
}

// The paint engine of a printer's context: GDI on Windows, a recording engine natively (a fake device has no pixels).
std::unique_ptr<lt::gui::IPaintEngine> makePrinterEngine(HDC dc) {
    return lt::gui::native::makeWindowEngine(dc);
}

} // namespace

IPrinting::~IPrinting() = default;

IPrintingManager::~IPrintingManager() = default;

IPrintingManager* IPrintingManager::getPrintingManager() {
    static NOLAPP::CNOLPrintingManager manager;
    return &manager;
}

namespace NOLAPP {

// ---- CNOLPrintingObject ----

CNOLPrintingObject::CNOLPrintingObject(NOLDATALAYER::CNOLData* data, std::unique_ptr<NOLVIEWS::CNOLGView> view,
                                       IDocumentOutput* output, lt::gui::IPaintEngine* engine, double scale,
                                       bool singlePage)
    : m_data(data), m_view(std::move(view)), m_output(output), m_engine(engine), m_scale(scale),
      m_singlePage(singlePage) {}

CNOLPrintingObject::~CNOLPrintingObject() {
    detach();
}

// The output reads the view to its end. Both leave the store's refresh list as they go: off the lock, the notification
// thread's refresh would walk the list while it shrinks and refresh a view already freed.
void CNOLPrintingObject::detach() {
    if (!m_view && !m_output)
        return;
    const NOLDATALAYER::CNOLDataBusyGuard busy(m_data);
    if (m_output)
        m_output->release();
    m_output = nullptr;
    m_view.reset();
}

const NOLDATALAYER::CNOLData* CNOLPrintingObject::getData() const {
    return m_view ? m_view->getDataProvider() : nullptr;
}

int CNOLPrintingObject::getPageCount() {
    return runGuarded(kComponent, "getPageCount", 0, [&] {
        if (!m_output)
            return 0;
        return m_singlePage ? 1 : m_output->getPageCount();
    });
}

void CNOLPrintingObject::printPage(int, int, int page) {
    runGuardedVoid(kComponent, "printPage", [&] {
        if (!m_output)
            return;
        // The page reads the heads' names, attributes and locks, which a refresh rewrites: off the lock a page
        // could print a name half written or a cell of a head already gone.
        const NOLDATALAYER::CNOLDataBusyGuard busy(m_data);
        m_engine->setZoom(m_scale);
        m_output->printPage(page);
        m_engine->setZoom(1.0);
    });
}

// ---- CNOLPrintingManager ----

CNOLPrintingManager::CNOLPrintingManager() {
    s_manager = this;
}

CNOLPrintingManager::~CNOLPrintingManager() {
    s_manager = nullptr;
    dropJob();
}

void CNOLPrintingManager::dropJob() {
    m_objects.clear();
    m_detached.clear();
    m_engine.reset();
}

void CNOLPrintingManager::detachFrom(const NOLDATALAYER::CNOLData* data) {
    for (auto it = m_objects.begin(); it != m_objects.end();) {
        if (it->second->getData() != data) {
            ++it;
            continue;
        }
        it->second->detach();
        m_detached.push_back(std::move(it->second));
        it = m_objects.erase(it);
    }
}

void CNOLPrintingManager::beginPrinting(CDC* printerDC, int, bool singlePage) {
    runGuardedVoid(kComponent, "beginPrinting", [&] {
        m_singlePage = singlePage;
        if (CNOLProject* project = openProject())
            project->serializeDocuments();
        dropJob();
        m_scale = 1.0;
        m_pageSize = lt::gui::CSize();
        if (!printerDC)
            return;
        const int horzRes = printerDC->GetDeviceCaps(HORZRES);
        const int horzSize = printerDC->GetDeviceCaps(HORZSIZE);
        const int vertRes = printerDC->GetDeviceCaps(VERTRES);
        // A device that cannot say its size gives no scale: the job prints nothing.
        if (horzRes <= 0 || horzSize <= 0 || vertRes <= 0)
            return;
        m_engine = makePrinterEngine(printerDC->GetSafeHdc());
        m_scale = static_cast<double>(horzRes) / horzSize / kUnitsPerMillimetre;
        POINT corners[2] = {{0, 0}, {static_cast<LONG>(horzRes / m_scale), static_cast<LONG>(vertRes / m_scale)}};
        printerDC->DPtoLP(corners, 2);
        m_pageSize = lt::gui::CSize(corners[1].x - corners[0].x, corners[1].y - corners[0].y);
    });
}

void CNOLPrintingManager::endPrinting(int, int) {
    runGuardedVoid(kComponent, "endPrinting", [&] { dropJob(); });
}

IPrinting* CNOLPrintingManager::getPrinting(const Quarry::Index& topBlock) {
    return runGuarded(kComponent, "getPrinting", static_cast<IPrinting*>(nullptr), [&]() -> IPrinting* {
        if (const auto cached = m_objects.find(topBlock); cached != m_objects.end())
            return cached->second.get();
        CNOLProject* project = openProject();
        if (!m_engine || !project)
            return nullptr;
        NOLDATALAYER::CNOLData* data = project->getData();
        const NOLDATALAYER::CNOLDataBusyGuard busy(data);
        NOLDATALAYER::CNOLObjectUID uid;
        // An index bound to a loaded object that is not a block (a net, an instance) is no top block either.
        if (!data->openTopBlock(topBlock, uid) || uid.isNull() || !NOLDATALAYER::CNOLDsgnBlock::isType.isUIDOfType(uid))
            return nullptr;
        // A block loaded only now reaches the model's views at the provider's refresh.
        data->Refresh(false);
        auto view = std::make_unique<NOLVIEWS::CNOLGView>(data, CNOLApp::instance()->getSettingsProvider(), uid,
                                                          Quarry::ListT<Quarry::Index>(), false);
        view->createView();
        loadViewLayout(project->getLayoutsProject(), topBlock, ENOLLayoutKind::eDoc, *view);
        // The restored orders take effect at the view's refresh.
        view->Refresh();
        std::unique_ptr<IDocumentOutput, void (*)(IDocumentOutput*)> output(
            createDocumentOutput(m_engine.get(), view.get()), [](IDocumentOutput* built) { built->release(); });
        if (!output)
            return nullptr;
        output->setPageSize(m_pageSize, true);
        auto object = std::make_unique<CNOLPrintingObject>(data, std::move(view), output.get(), m_engine.get(), m_scale,
                                                           m_singlePage);
        output.release();
        IPrinting* printing = object.get();
        m_objects.emplace(topBlock, std::move(object));
        return printing;
    });
}

bool CNOLPrintingManager::getActiveBlock(Quarry::Index& block, std::string& name) {
    return runGuarded(kComponent, "getActiveBlock", false, [&] {
        CNOLProject* project = openProject();
        IDocInstance* document = project ? project->getActiveDocument() : nullptr;
        if (!document)
            return false;
        block = document->getBlockIndex();
        name = document->getBlockName();
        return true;
    });
}

bool CNOLPrintingManager::isUnderTopBlock(const Quarry::Index& topBlock, const Quarry::Index& object) {
    return runGuarded(kComponent, "isUnderTopBlock", false, [&] {
        if (topBlock.IsEmpty() || object.IsEmpty())
            return false;
        CNOLProject* project = openProject();
        if (!project)
            return false;
        NOLDATALAYER::CNOLData* data = project->getData();
        const NOLDATALAYER::CNOLDataBusyGuard busy(data);
        const NOLDATALAYER::CNOLDsgnObj* top = data->getObjectBySource(topBlock);
        const NOLDATALAYER::CNOLDsgnObj* inner = data->getObjectBySource(object);
        return top && inner && data->isUnderTopBlock(top, inner, false, false);
    });
}

void detachPrintJobs(const NOLDATALAYER::CNOLData* data) {
    if (s_manager && data)
        s_manager->detachFrom(data);
}

} // namespace NOLAPP
} // namespace NOL
