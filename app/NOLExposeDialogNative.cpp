/*
 * Natively, dialog 664 is announced to the UI services, whose run body records a failure and
 * answers cancel, so the result is always false.
 */
#include "app/NOLExposeDialog.h"

#include "platform/mfc/UiServices.h"

namespace NOL::NOLAPP {

bool runExposeDialog(NOLVIEWS::CNOLExExposeView&) {
    const Mfc::DialogRequest request{664, "Add nets with ports ..."};
    return Mfc::uiServices().runDialog(request, [](Mfc::DialogRun& run) -> INT_PTR {
        run.failure = "has no window to run in without the system's dialogs";
        return IDCANCEL;
    }) == IDOK;
}

} // namespace NOL::NOLAPP
