#pragma once

// The "Add nets with ports" dialog as the extended expose-pins command runs it.

namespace NOL::NOLVIEWS {
class CNOLExExposeView;
}

namespace NOL::NOLAPP {

// The dialog 664 over the view, run modally through the framework's UI services; true when the user ended it with
// OK, the choices then being in the view's items. Natively there is no dialog window: the services are told of the
// dialog and it answers cancel.
bool runExposeDialog(NOLVIEWS::CNOLExExposeView& view);

} // namespace NOL::NOLAPP
