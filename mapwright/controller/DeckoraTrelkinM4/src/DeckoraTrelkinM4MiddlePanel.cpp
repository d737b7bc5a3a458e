#include "vx/hwl2/ControlNames.h"
#include "vx/mapwright/AssignableWidget.h"
#include "vx/mapwright/DeckoraHandBuiltPicture.h"
#include "vx/mapwright/DeckoraTrelkinM4Widget.h"
#include "vx/twl/Bar.h"

namespace VX
{

namespace
{

namespace M4 = HWL2::Deckora::TrelkinM4;
using tStyle = DeckoraTrelkinM4Widget::tElementStyle;

/// The small buttons of the middle strip, labelled above their drawing.
constexpr tStyle s_aMiddleButton{"M4_bar_btn_small", "M4_label_up_mid", "M4_btn_small", "M4_textbutton_up",
                                 "M4_textedit_up"};
constexpr tStyle s_aMiddleDial{"M4_bar_dial", "M4_label_knob_big", "M4_dial", nullptr, nullptr};
constexpr tStyle s_aCrossfader{"M4_bar_xfader", "M4_label_Xfader", nullptr, nullptr, nullptr};

/// One element of a two-button row: its widget name and its control.
struct tMiddleButton
{
    const char* child;
    const char* name;
};

/// A two-button row of the middle strip: its name and its two elements, left then right.
struct tMiddleRow
{
    const char* row;
    tMiddleButton buttons[2];
};

constexpr tMiddleRow s_aTopRow{
    "ButtonsTop",
    {{"ButtonSnap", M4::BUTTON_MIDDLE_SNAP_ID}, {"ButtonQuantize", M4::BUTTON_MIDDLE_QUANTIZE_ID}}};
/// The rows below the browse dial, top to bottom.
constexpr tMiddleRow s_aLowerRows[] = {
    {"ButtonsLoad",
     {{"ButtonLoadA", M4::BUTTON_MIDDLE_LOAD_A_ID}, {"ButtonLoadB", M4::BUTTON_MIDDLE_LOAD_B_ID}}},
    {"ButtonsRel", {{"ButtonRelA", M4::BUTTON_MIDDLE_REL_A_ID}, {"ButtonRelB", M4::BUTTON_MIDDLE_REL_B_ID}}},
    {"ButtonsSync",
     {{"ButtonSyncA", M4::BUTTON_MIDDLE_SYNC_A_ID}, {"ButtonSyncB", M4::BUTTON_MIDDLE_SYNC_B_ID}}}};

} // namespace

void DeckoraTrelkinM4Widget::createMiddlePanel()
{
    constexpr auto sizing = DETAIL::ePanelSizing::eBreadthMaxAndLengthByExtent;
    auto middle =
        DETAIL::insertPanel(*m_pItemPanel, "MiddlePanel", TWL::eAlignTopToBottom, "SubPanel", sizing);
    auto insertRow = [&](const tMiddleRow& row)
    {
        auto bar = DETAIL::insertPanel(*middle, row.row, TWL::eAlignLeftToRight, "SubPanel", sizing);
        for (const tMiddleButton& button : row.buttons)
            insertM4Element(bar, button.name, button.child, eElementKind::eButton, TWL::eAlignBottomToTop,
                            s_aMiddleButton);
    };
    insertRow(s_aTopRow);
    // The browse dial's push has no element: it is a special action of the dial.
    insertM4Element(middle, M4::DIAL_MIDDLE_ID, "Dial", eElementKind::eButton, TWL::eAlignBottomToTop,
                    s_aMiddleDial);
    for (const tMiddleRow& row : s_aLowerRows)
        insertRow(row);
    insertM4Element(middle, M4::POTI_MIDDLE_XFADER_ID, "XFader", eElementKind::eLabel, TWL::eAlignBottomToTop,
                    s_aCrossfader);
}

} // namespace VX
