#pragma once

#include "gui/Color.h"
#include "gui/GuiExport.h"
#include "gui/ImplPtr.h"

namespace lt::gui {

// The 16 colours a widget draws with, by role number; a new group is black in every role. The style reads roles 2
// (splitter fill), 3 and 4 (its two edge lines); a widget fills the others from the system colours when it is made.
class NOL_GUI_API CColorGroup {
public:
    static constexpr int roleCount = 16;

    CColorGroup();
    CColorGroup(const CColorGroup& other);
    CColorGroup& operator=(const CColorGroup& other);
    ~CColorGroup();

    // The colour of a role from 0 to 15; a role out of range reads black and is never written.
    const CColor& color(int role) const;
    void setColor(int role, const CColor& color);

    const CColor& color0() const { return color(0); }
    const CColor& color1() const { return color(1); }
    const CColor& color2() const { return color(2); }
    const CColor& color3() const { return color(3); }
    const CColor& color4() const { return color(4); }
    const CColor& color5() const { return color(5); }
    const CColor& color6() const { return color(6); }
    const CColor& color7() const { return color(7); }
    const CColor& color8() const { return color(8); }
    const CColor& color9() const { return color(9); }
    const CColor& color10() const { return color(10); }
    const CColor& color11() const { return color(11); }
    const CColor& color12() const { return color(12); }
    const CColor& color13() const { return color(13); }
    const CColor& color14() const { return color(14); }
    const CColor& color15() const { return color(15); }

    void setColor0(const CColor& color) { setColor(0, color); }
    void setColor1(const CColor& color) { setColor(1, color); }
    void setColor2(const CColor& color) { setColor(2, color); }
    void setColor3(const CColor& color) { setColor(3, color); }
    void setColor4(const CColor& color) { setColor(4, color); }
    void setColor5(const CColor& color) { setColor(5, color); }
    void setColor6(const CColor& color) { setColor(6, color); }
    void setColor7(const CColor& color) { setColor(7, color); }
    void setColor8(const CColor& color) { setColor(8, color); }
    void setColor9(const CColor& color) { setColor(9, color); }
    void setColor10(const CColor& color) { setColor(10, color); }
    void setColor11(const CColor& color) { setColor(11, color); }
    void setColor12(const CColor& color) { setColor(12, color); }
    void setColor13(const CColor& color) { setColor(13, color); }
    void setColor14(const CColor& color) { setColor(14, color); }
    void setColor15(const CColor& color) { setColor(15, color); }

private:
    struct Impl;
    CImplPtr<Impl> m_impl;
};

// A widget's three colour groups: the active one (window enabled), the disabled one, and a third that is filled and
// copied but read by nothing.
class NOL_GUI_API CPalette {
public:
    CPalette();
    CPalette(const CColorGroup& active, const CColorGroup& disabled, const CColorGroup& third);
    CPalette(const CPalette& other);
    CPalette& operator=(const CPalette& other);
    ~CPalette();

    const CColorGroup& activeGroup() const;
    const CColorGroup& disabledGroup() const;
    const CColorGroup& thirdGroup() const;
    void setActiveGroup(const CColorGroup& group);
    void setDisabledGroup(const CColorGroup& group);
    void setThirdGroup(const CColorGroup& group);

private:
    struct Impl;
    CImplPtr<Impl> m_impl;
};

} // namespace lt::gui
