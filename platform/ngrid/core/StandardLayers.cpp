/*
 * Answers fixed colours for the background, text, selected background and selected text, whatever
 * the argument. Every cell and header gets these unless a source asked before this one answers
 * first.
 */
#include "platform/ngrid/core/StandardLayers.h"

namespace NGrid {

namespace {

constexpr int kBackground = 79;
constexpr int kTextColor = 82;
constexpr int kSelectedBackground = 83;
constexpr int kSelectedTextColor = 84;

} // namespace

// The argument is ignored: the answer is the same for every cell.
bool KStandardLayers::getProperty(KController&, int code, const TVariant&, TVariant& result) {
    switch (code) {
    case kBackground:
        result = TBrush(NCol::white);
        return true;
    case kTextColor:
        result = NCol::black;
        return true;
    case kSelectedBackground:
        result = TBrush(NCol::navy);
        return true;
    case kSelectedTextColor:
        result = NCol::white;
        return true;
    default:
        return false;
    }
}

bool KStandardLayers::provides(KController&, int code) {
    return code == kBackground || code == kTextColor || code == kSelectedBackground || code == kSelectedTextColor;
}

} // namespace NGrid
