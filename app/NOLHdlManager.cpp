// The view (and with it the data layer) before the window system's headers, whose SEVERITY_ERROR macro its error
// header would meet.
#include "datastore/NOLData.h"
#include "datastore/NOLDataView.h"

#include "app/NOLHdlManager.h"

#include "app/NOLApp.h"
#include "app/NOLHostCall.h"
#include "app/NOLProject.h"
#include "model/NOLDsgnSrcObj.h"
#include "model/NOLTypePredicates.h"
#include "platform/host/HdlProject.h"
#include "platform/host/HwLangTools.h"
#include "platform/host/ProjectData.h"

#include <string>

namespace NOL {

namespace DL = NOLDATALAYER;

namespace {

// The documents object's member that opens a file.
constexpr Automation::DispId kOpenDocument = 4;

// The path without its last component, as the system's path helper cuts it: "C:\a\b.prj" gives "C:\a", a bare
// name gives nothing.
std::string folderOf(const std::string& path) {
    // Either slash counts. In "C:\b.prj" the separator sits at 2 after the drive colon, so the
    // result is "C:\"; in "/b" it sits at 0 and gives "/". A deeper path such as "C:\a\b.prj"
    // falls through to the plain cut.
    const std::size_t separator = path.find_last_of("\\/");
    if (separator == std::string::npos)
        return {};
    // A root keeps its separator.
    if (separator == 0 || (separator == 2 && path[1] == ':'))
        return path.substr(0, separator + 1);
    // A trailing separator is cut with nothing after it: "C:\a\" gives "C:\a".
    return path.substr(0, separator);
}

} // namespace

// Holds the host interfaces and project texts gathered once at construction; later calls read
// these fields and never fetch them again, so an options source or push service missing at
// construction stays missing.
class CHdlManager::Impl {
public:
    // Each source may be absent. Without a view there is no data store, and without a running
    // application there is no project or host application. The options source is asked for only
    // when the project data exists, and its push service is chosen by the project data's flow
    // name.
    Impl(CHdlManager* owner, DL::CNOLDataView* view) : owner(owner), view(view) {
        data = view ? view->getDataProvider() : nullptr;
        NOLAPP::CNOLApp* application = NOLAPP::CNOLApp::exists() ? NOLAPP::CNOLApp::instance() : nullptr;
        project = application ? application->getProject() : nullptr;
        hostApplication = application ? application->getHostApplication() : nullptr;
        projectData = SkR::createInterface<SkR::IProjectData>();
        hdlProject = SkR::createInterface<SkR::IHdlProject>();
        simulator = SkR::createInterface<SkR::ISimx>();
        if (projectData) {
            optionsSource = projectData->getHdlOptionsSource();
            if (optionsSource)
                pushService = optionsSource->getPushService(projectData->getFlowName());
            // The file path and folder come from the host's project data, the name from the
            // engine's open project; each stays empty when its source is absent.
            projectRecord.projectFilePath = projectData->getProjectFilePath();
            projectRecord.projectFolder = folderOf(projectRecord.projectFilePath);
        }
        if (project)
            projectRecord.projectName = project->getProjectParam1();
        if (projectData)
            projectRecord.furtherText = projectData->getHdlFurtherText();
    }
    virtual ~Impl() = default;

    // The component's database record; an invalid one when the object has no record or the database lost it.
    NHwLangTools::ComponentRecord record(const DL::CNOLObjectUID& component) const {
        // out starts default-constructed and is returned as it is on every failure path;
        // canGotoHdlDesign reads that as invalid.
        NHwLangTools::ComponentRecord out;
        const DL::CNOLDsgnObj* object = data ? data->getObject(component) : nullptr;
        // Only source objects carry a source identity; any other object type gives the invalid
        // record.
        const DL::CNOLDsgnSrcObj* source = object ? DL::CNOLIsSourceObject(object).getObject() : nullptr;
        if (!source)
            return out;
        // The snapshot's UID manager turns the source identity into the component record, and
        // GetComp is handed out to fill.
        Quarry::IUIDManager manager;
        if (!data->getSnapshot()->GetUIDManager(manager))
            return out;
        manager.GetComp(out, source->getUIDSrc());
        return out;
    }

    // Opens the file through the host application's documents object; the document it answers is not used.
    void openDocument(const std::string& file) const {
        // Without a host application nothing opens and no error is raised, so a push then has no
        // effect.
        if (!hostApplication)
            return;
        // The documents object is fetched by name on each call; hostObjectCall throws when the
        // host rejects the name and gives null for a non-object value, which is turned into a
        // failure here.
        const Automation::ObjectPtr documents =
            NOLAPP::hostObjectCall(*hostApplication, "Documents", Automation::InvokeKind::PropertyGet);
        if (!documents)
            throw Automation::AutomationException(Automation::Codes::kFail, "the host has no documents object");
        const Automation::Value argument(file);
        // The open member is invoked by its fixed id, with the file path as its only argument; the
        // host's error code and text are rethrown unchanged.
        const Automation::Result<Automation::Value> opened =
            Automation::invokeSafely(*documents, kOpenDocument, Automation::InvokeKind::Method, {&argument, 1});
        if (!opened)
            throw Automation::AutomationException(opened.error().code, opened.error().text);
    }

    // Opens the component's file of the language when the push service accepts the component.
    void push(const DL::CNOLObjectUID& component,
              bool (NHwLangTools::IHdlPushService::*accepts)(const NHwLangTools::ComponentRecord&) const,
              std::string (NHwLangTools::IHdlPushService::*file)(const NHwLangTools::ComponentRecord&) const) const {
        // Member pointers let one body serve both languages. The acceptance test and the file
        // getter see the same record, so the file opened belongs to the component that was
        // accepted.
        const NHwLangTools::ComponentRecord componentRecord = record(component);
        if (pushService && ((*pushService).*accepts)(componentRecord))
            openDocument(((*pushService).*file)(componentRecord));
    }

    CHdlManager* owner;
    DL::CNOLDataView* view;
    const DL::CNOLData* data = nullptr;
    NOLAPP::CNOLProject* project = nullptr;
    Automation::ObjectPtr hostApplication;
    std::shared_ptr<SkR::IProjectData> projectData;
    std::shared_ptr<NHwLangTools::IHdlOptionsSource> optionsSource;
    std::shared_ptr<NHwLangTools::IHdlPushService> pushService;
    NHwLangTools::SProjectData projectRecord;
    std::shared_ptr<SkR::IHdlProject> hdlProject;
    std::shared_ptr<SkR::ISimx> simulator;
};

// Building the Impl does every host lookup, so the manager is complete once it exists.
CHdlManager::CHdlManager(DL::CNOLDataView* view) : m_impl(std::make_unique<Impl>(this, view)) {}

CHdlManager::~CHdlManager() = default;

// The controller loads the record's options into the shared options container, the dialog edits
// that same container, and apply writes them back only on OK; any other answer drops the edits.
// The result is 0 on every path, including when there is no options source.
int CHdlManager::addHdlModel(const DL::CNOLObjectUID& component) {
    const NHwLangTools::ComponentRecord record = m_impl->record(component);
    if (!m_impl->optionsSource)
        return 0;
    const std::shared_ptr<NHwLangTools::IOptionsContainer> options = m_impl->optionsSource->getOptionsContainer();
    std::unique_ptr<NHwLangTools::IHdlModelOptionsControler> controller =
        NHwLangTools::IHdlModelOptionsControler::create(m_impl->projectRecord, options);
    controller->load(record);
    std::unique_ptr<NHwLangTools::IHdlModelDialogWrapper> dialog =
        NHwLangTools::IHdlModelDialogWrapper::create(options, nullptr);
    if (dialog->run() == NHwLangTools::IHdlModelDialogWrapper::okAnswer)
        controller->apply(record);
    // The dialog is released before the controller, the reverse of their creation.
    dialog.reset();
    controller.reset();
    return 0;
}

int CHdlManager::pushToVHDL(const DL::CNOLObjectUID& component) {
    // The push's outcome is not reported; the answer is 0 whether or not a file opened.
    m_impl->push(component, &NHwLangTools::IHdlPushService::canPushToVHDL, &NHwLangTools::IHdlPushService::getVHDLFile);
    return 0;
}

int CHdlManager::pushToVerilog(const DL::CNOLObjectUID& component) {
    m_impl->push(component, &NHwLangTools::IHdlPushService::canPushToVerilog,
                 &NHwLangTools::IHdlPushService::getVerilogFile);
    return 0;
}

bool CHdlManager::canPushToVHDL(const DL::CNOLObjectUID& component) const {
    // A fresh record is looked up on each test; without a push service the answer is false and no
    // lookup happens.
    return m_impl->pushService && m_impl->pushService->canPushToVHDL(m_impl->record(component));
}

bool CHdlManager::canPushToVerilog(const DL::CNOLObjectUID& component) const {
    return m_impl->pushService && m_impl->pushService->canPushToVerilog(m_impl->record(component));
}

bool CHdlManager::canGotoHdlDesign(const DL::CNOLObjectUID& component) const {
    // Validity alone decides; the host's HDL project is not asked.
    return m_impl->record(component).IsValid();
}

bool CHdlManager::gotoHdlDesign(const DL::CNOLObjectUID&) {
    // Both host interfaces must exist; without them nothing happens, yet the answer is still true.
    if (m_impl->hdlProject && m_impl->simulator)
        m_impl->simulator->takeDesign(m_impl->hdlProject->getCurrentDesign());
    return true;
}

} // namespace NOL
