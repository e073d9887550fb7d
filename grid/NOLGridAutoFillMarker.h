#pragma once

// The auto-fill of a table and its options marker. When a fill drag is released the table fills the target cells
// from the source block, as copies or as a numbered series counting up or down (a number found inside each text);
// the marker then shown by the filled block opens the "Auto Fill Options" menu, whose other modes refill the same
// cells. The marker hides while a cell is edited and goes once an edit is accepted.
//
// Marker states (68): 0 none, 1 hidden for an edit, 2 shown, 3 pointer over it, 4 pressed with the menu open.

#include "platform/ngrid/core/PropertySource.h"
#include "platform/ngrid/core/Types.h"

#include <string>

namespace NOL::GRIDCTRL {

class ITableBase;

// Fill modes (73).
namespace NAutoFillMode {
constexpr int copy = 1;
constexpr int series = 2;
constexpr int seriesDescending = 3;
} // namespace NAutoFillMode

// The base behaviour of the table's numbered names. A text splits at its last run of digits into a prefix (up to
// and including the character before the run), the run's number and a suffix (after the run). A text without a
// digit, or whose run does not fit an int, does not split: the prefix is the whole text and the number -1.
bool splitNumberedText(const std::string& text, std::string& prefix, std::string& suffix, int& number);
// The text with its number moved by delta: prefix + |number + delta| + suffix (leading zeros and the sign dropped);
// a text that does not split comes back unchanged.
std::string incrementNumberedText(const std::string& text, int delta);

class CNOLGridAutoFillMarker : public NGrid::IPropertySource {
public:
    explicit CNOLGridAutoFillMarker(ITableBase& table);

    // The marker hears the pointer (128) only.
    bool provides(NGrid::KController& engine, int code) override;
    bool setProperty(NGrid::KController& engine, int code, const NGrid::TVariant& argument,
                     const NGrid::TVariant& value) override;

    // The options menu closed on the last press: the next press or move only clears it.
    bool isMenuJustClosed() const { return m_menuJustClosed; }

    // An edit begins: a shown marker hides for it.
    void hideForEditing(NGrid::KController& engine);
    // An edit ended cancelled: a marker hidden for it shows again.
    void returnFromHiding(NGrid::KController& engine);
    // An edit ended accepted: the marker goes.
    void remove(NGrid::KController& engine);
    // The fill drag was released (125): fills the target of the fill record (71) in the mode of 73, when the table
    // allows it, then makes the record's cells current and anchor.
    void runAutoFill(NGrid::KController& engine);

private:
    bool cellEvent(NGrid::KController& engine, const NGrid::SCellEventId& event, const NGrid::SCellEventData& data);
    // The options menu below the marker; another mode than the current one refills.
    void chooseMode(NGrid::KController& engine, int viewport, const lt::gui::CRect& marker);
    void setState(NGrid::KController& engine, int state, int viewport);
    // One pass over the target: clearing (texts that will change emptied) or writing; false at the first text the
    // table refused.
    bool fillPass(NGrid::KController& engine, const NGrid::SCompactSelectionExecuteInfo& record, int mode,
                  bool clearing);

    ITableBase& m_table;
    bool m_menuJustClosed = false;
};

} // namespace NOL::GRIDCTRL
