// The view (and with it the data layer) before the window system's headers, whose SEVERITY_ERROR macro its error
// header would meet.
#include "views/NOLExExposeView.h"

#include "app/win/NOLDialogExExpose.h"

#include "app/NOLExposeDialog.h"
#include "grid/NOLTableExpose.h"
#include "gui/Application.h"
#include "platform/mfc/WinApp.h"

#include <string>
#include <vector>

namespace NOL::NOLAPP {

namespace {

// Control ids within dialog template 664. GetDlgItem and the command handlers below find their
// controls only while these match the template.
constexpr int kGenerateNets = 1710;
constexpr int kNameFilter = 1708;
constexpr int kDirectionFilter = 1709;
constexpr int kPlaceholder = 1706;
constexpr int kExcludeConnected = 1707;
constexpr int kHelp = 57670;

} // namespace

// ---- The table's window ----

CNOLTableCtrl::CNOLTableCtrl(NOLVIEWS::CNOLExExposeView* view, CNOLExposeDialogLogic* dialog)
    : m_dialog(dialog), m_view(view) {
    // Focus given to the table's window is passed on to the table, which getTable builds on first
    // need.
    OnMessage(WM_SETFOCUS, [this](WPARAM, LPARAM) {
        if (CNOLTableExpose* table = getTable())
            table->setFocus();
        return LRESULT(0);
    });
}

CNOLTableCtrl::~CNOLTableCtrl() {
    // The table's widgets live inside the window: they go first.
    m_table.reset();
}

// FALSE when the class cannot be registered or the window not made. The border asked for here is
// removed again by PreCreateWindow.
BOOL CNOLTableCtrl::create(const RECT& rect, CWnd* parent) {
    const char* windowClass = AfxRegisterWndClass(CS_DBLCLKS);
    return windowClass && Create(windowClass, "", WS_CHILD | WS_VISIBLE | WS_BORDER, rect, parent, kId);
}

BOOL CNOLTableCtrl::PreCreateWindow(CREATESTRUCTA& cs) {
    cs.style |= WS_CLIPCHILDREN | WS_TABSTOP;
    cs.style &= ~static_cast<LONG>(WS_BORDER);
    return CWnd::PreCreateWindow(cs);
}

CNOLTableExpose* CNOLTableCtrl::getTable() {
    // The table is built over m_hWnd, so it cannot exist before the window does. It gets the view
    // and the dialog logic it reports to.
    if (!m_table && m_hWnd) {
        m_table = std::make_unique<CNOLTableExpose>(m_hWnd, m_view, m_dialog);
        m_table->show();
    }
    return m_table.get();
}

BOOL CNOLTableCtrl::PreTranslateMessage(MSG* message) {
    if (message->message == WM_KEYDOWN && message->wParam == VK_ESCAPE && m_table && m_table->isEditActive()) {
        m_table->cancelEdit();
        return TRUE;
    }
    // Any other key, or Escape with no cell being edited, is not consumed and goes on to the
    // dialog.
    return FALSE;
}

void CNOLTableCtrl::OnDraw(HDC dc) {
    DrawOutline(dc);
}

// ---- The dialog ----

CNOLDialogExExpose::CNOLDialogExExpose(NOLVIEWS::CNOLExExposeView* view, CWnd* parent)
    : CDialog(IDD, parent), CNOLExposeDialogLogic(view) {
    // Each control handler copies its control's state into the logic and then reapplies the
    // filters, so the table always reflects all three filters together.
    OnCommand(kExcludeConnected, BN_CLICKED, [this] {
        const auto* box = static_cast<CButton*>(GetDlgItem(kExcludeConnected));
        setExcludeConnected(box && box->GetCheck() == BST_CHECKED);
        applyFilters();
    });
    OnCommand(kDirectionFilter, CBN_SELCHANGE, [this] {
        const auto* combo = static_cast<CComboBox*>(GetDlgItem(kDirectionFilter));
        std::string text;
        if (combo)
            combo->GetLBText(combo->GetCurSel(), text);
        // A missing combo leaves the direction text empty.
        setDirectionFilter(text);
        applyFilters();
    });
    OnCommand(kNameFilter, EN_CHANGE, [this] {
        std::string text;
        if (const CWnd* edit = GetDlgItem(kNameFilter))
            edit->GetWindowText(text);
        setNameFilter(text);
        applyFilters();
    });
    OnCommand(kGenerateNets, BN_CLICKED, [this] { generateNets(); });
    OnCommand(kHelp, BN_CLICKED, [this] { help(); });
    // The table's windows go before the dialog's: they live inside it.
    OnMessage(WM_DESTROY, [this](WPARAM wParam, LPARAM lParam) {
        // Releasing before the default destroy runs detaches the table from the logic while its
        // windows still exist.
        releaseTable();
        return DefaultProc(WM_DESTROY, wParam, lParam);
    });
}

CNOLDialogExExpose::~CNOLDialogExExpose() {
    // After WM_DESTROY the pointers are already null, so this second release only clears them
    // again.
    releaseTable();
}

void CNOLDialogExExpose::releaseTable() {
    // The logic is told first, so it holds no pointer into the table while the table and its
    // window are destroyed.
    setTable(nullptr);
    m_tableCtrl.reset();
}

BOOL CNOLDialogExExpose::OnInitDialog() {
    auto* box = static_cast<CButton*>(GetDlgItem(kExcludeConnected));
    if (box)
        box->SetCheck(BST_CHECKED);
    // The box and the logic both start with connected nets excluded.
    setExcludeConnected(true);
    if (auto* combo = static_cast<CComboBox*>(GetDlgItem(kDirectionFilter)))
        for (const std::string& entry : directionEntries())
            combo->AddString(entry.c_str());

    // If the placeholder is missing, the rectangle stays all zero. Otherwise it is converted into
    // the dialog's client coordinates and the placeholder is hidden behind the table.
    RECT place{};
    if (CWnd* placeholder = GetDlgItem(kPlaceholder)) {
        placeholder->GetWindowRect(&place);
        ScreenToClient(&place);
        placeholder->ShowWindow(SW_HIDE);
    }
    m_tableCtrl = std::make_unique<CNOLTableCtrl>(getView(), this);
    // If the window cannot be made, the logic gets no table.
    if (m_tableCtrl->create(place, this))
        setTable(m_tableCtrl->getTable());

    // Every id the table's menu may offer: one per global net, then one per power-supply net.
    std::vector<NOLDATALAYER::GlobalNet2SymbolDef> globals;
    std::vector<std::string> supplies;
    if (NOLVIEWS::CNOLExExposeView* view = getView()) {
        view->getGlobalPinSymbols(globals);
        view->getPowerSupplyNets(supplies);
    }
    // With 3 global nets and 2 supply nets, ids kFirstNetCommand to kFirstNetCommand + 4 are
    // routed to onNetCommand. With none, no range is registered, so its end never falls below its
    // start.
    if (const std::size_t count = globals.size() + supplies.size(); count > 0)
        OnCommandRange(CNOLTableExpose::kFirstNetCommand,
                       CNOLTableExpose::kFirstNetCommand + static_cast<UINT>(count) - 1,
                       [this](UINT id) { onNetCommand(id); });

    // The logic opens once its table and the net command range are in place, before the base
    // initialisation runs.
    open();
    const BOOL answer = CDialog::OnInitDialog();
    // The help button is shown after the base initialisation, whatever the template sets.
    if (CWnd* helpButton = GetDlgItem(kHelp))
        helpButton->ShowWindow(SW_SHOW);
    return answer;
}

void CNOLDialogExExpose::OnOK() {
    // The logic's OK handling runs first, while the controls and the table still exist; only then
    // does the base end the dialog.
    CNOLExposeDialogLogic::onOK();
    CDialog::OnOK();
}

BOOL CNOLDialogExExpose::PreTranslateMessage(MSG* message) {
    if (message->message != WM_KEYDOWN)
        return FALSE;
    switch (message->wParam) {
    case VK_PRIOR:
    case VK_NEXT:
    case VK_END:
    case VK_HOME:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
    case VK_DELETE:
    case VK_RETURN:
        // With no focused window the key is not consumed, and normal dialog handling applies.
        if (const HWND focus = ::GetFocus()) {
            ::SendMessageA(focus, message->message, message->wParam, message->lParam);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

// True only when the dialog ended with OK.
bool runExposeDialog(NOLVIEWS::CNOLExExposeView& view) {
    // The template and the menus are the engine's own resources.
    Mfc::CModuleStateScope scope(lt::gui::CApplication::getResourceInstance());
    CNOLDialogExExpose dialog(&view, nullptr);
    return dialog.DoModal() == IDOK;
}

} // namespace NOL::NOLAPP
