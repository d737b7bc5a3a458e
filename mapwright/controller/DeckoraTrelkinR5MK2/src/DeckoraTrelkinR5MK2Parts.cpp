/*
 * Fills the three sections of the picture with the elements that do not change with the page, so
 * each table goes in under kNoPageSet. The left part is section 0, the mixer section 1 and the
 * right part section 2; the deck controls that follow the page are added by createPageWidgets().
 */
#include "vx/hwl2/ControlNames.h"
#include "vx/mapwright/DeckoraTrelkinR5MK2Widget.h"

namespace VX
{

namespace
{

namespace R5MK2 = HWL2::Deckora::TrelkinR5MK2;

const char* const s_aLeftPart[] = {
    R5MK2::FOOTSWITCH_ID,   R5MK2::POTI_FX1DW_ID,     R5MK2::POTI_FX1K1_ID,   R5MK2::POTI_FX1K2_ID,
    R5MK2::POTI_FX1K3_ID,   R5MK2::BUTTON_FX1MODE_ID, R5MK2::BUTTON_FX1ON_ID, R5MK2::BUTTON_FX1B1_ID,
    R5MK2::BUTTON_FX1B2_ID, R5MK2::BUTTON_FX1B3_ID,
};

/// The mixer's centre; the tempo dial's push is edited through the dial.
const char* const s_aMiddleCentre[] = {
    R5MK2::DIAL_TEMPOT_ID,  R5MK2::BUTTON_MSNAP_ID,   R5MK2::BUTTON_MMASTER_ID, R5MK2::BUTTON_MQUANT_ID,
    R5MK2::POTI_MDW_ID,     R5MK2::BUTTON_MSIZE_ID,   R5MK2::BUTTON_MDELETE_ID, R5MK2::BUTTON_MREC_ID,
    R5MK2::BUTTON_MPLAY_ID, R5MK2::BUTTON_MBROWSE_ID, R5MK2::POTI_XFADER_ID,
};

// FX unit 2 in the order used for unit 1, then the two controls found on this side alone.
const char* const s_aRightPart[] = {
    R5MK2::POTI_FX2DW_ID,     R5MK2::POTI_FX2K1_ID,   R5MK2::POTI_FX2K2_ID,   R5MK2::POTI_FX2K3_ID,
    R5MK2::BUTTON_FX2MODE_ID, R5MK2::BUTTON_FX2ON_ID, R5MK2::BUTTON_FX2B1_ID, R5MK2::BUTTON_FX2B2_ID,
    R5MK2::BUTTON_FX2B3_ID,   R5MK2::POTI_HPMIX_ID,   R5MK2::POTI_MIC_VOL_ID,
};

} // namespace

void DeckoraTrelkinR5MK2Widget::createLeftPart()
{
    insertElements(0, IControllerWidget::kNoPageSet, s_aLeftPart);
}

// The centre goes in between the strip pairs, which is why the strips are split over two methods:
// 26 elements, then 11, then 26, 63 in all.
void DeckoraTrelkinR5MK2Widget::createMiddlePart()
{
    createMiddleAC();
    insertElements(1, IControllerWidget::kNoPageSet, s_aMiddleCentre);
    createMiddleBD();
}

void DeckoraTrelkinR5MK2Widget::createRightPart()
{
    insertElements(2, IControllerWidget::kNoPageSet, s_aRightPart);
}

} // namespace VX
