#pragma once

#include "gui/CountedHandle.h"
#include "gui/GuiExport.h"
#include "gui/NativeGraphics.h"

#include <memory>
#include <string>

namespace lt::gui {

// The native side of a font.
class NOL_GUI_API CFontImpl : public CNativeCache<HFONT, native::SFontDesc> {
public:
    ~CFontImpl() override;

private:
    friend class CFont;
};

// How text is drawn: face, size in points, bold, italic, underline, strike-out, a weight and an escapement angle.
// The native font is made when the paint engine selects the font and again only when the description changed since.
// Copies have their own native fonts. The weight is kept and compared, but the native weight follows bold alone.
class NOL_GUI_API CFont {
public:
    // No face, 12 points, plain, weight 50, angle 0.
    CFont();
    CFont(std::string family, int pointSize, bool bold = false, bool italic = false, bool underline = false,
          bool strikeOut = false, int weight = 50, int angle = 0);
    // A new native side; the description is copied.
    CFont(const CFont& other);
    // Copies the description; the native side stays.
    CFont& operator=(const CFont& other);
    virtual ~CFont();

    const std::string& family() const;
    void setFamily(const std::string& family);
    int pointSize() const;
    void setPointSize(int pointSize);
    bool bold() const;
    void setBold(bool bold);
    bool italic() const;
    void setItalic(bool italic);
    bool underline() const;
    void setUnderline(bool underline);
    bool strikeOut() const;
    void setStrikeOut(bool strikeOut);
    int weight() const;
    void setWeight(int weight);
    // Escapement in degrees, counter-clockwise.
    int angle() const;
    void setAngle(int angle);

    // Makes the native font for the screen when the description changed since it was made last.
    const CFontImpl& realize() const;

    friend NOL_GUI_API bool operator==(const CFont& a, const CFont& b);

private:
    // What the native font is made from, copied by copies and assignment.
    struct SDescription {
        std::string family;
        int pointSize = 12;
        bool bold = false;
        bool italic = false;
        bool underline = false;
        bool strikeOut = false;
        int weight = 50;
        int angle = 0;

        friend bool operator==(const SDescription&, const SDescription&) = default;
    };

    SDescription m_desc;
    // Made by the first realize, so a font that is only described and copied never allocates one.
    mutable std::unique_ptr<CFontImpl> m_native;
};

// The native description of a font on a screen of that resolution and character set: height
// -round(points * pixels per inch / 72), escapement in tenths of a degree, weight 700 when bold and 400 otherwise,
// the face cut to the 31 characters the record holds.
NOL_GUI_API native::SFontDesc fontDescription(const CFont& font, const native::SScreenFontInfo& screen);

} // namespace lt::gui
