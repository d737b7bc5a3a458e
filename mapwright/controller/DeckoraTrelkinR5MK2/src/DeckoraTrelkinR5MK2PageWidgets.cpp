#include "vx/hwl2/ControlNames.h"
#include "vx/mapwright/DeckoraGeneratedPicture.h"
#include "vx/mapwright/DeckoraTrelkinR5MK2Widget.h"
#include "vx/twl/Bar.h"
#include "vx/twl/ButtonMenu.h"

#include <memory>

namespace VX
{

namespace
{

namespace R5MK2 = HWL2::Deckora::TrelkinR5MK2;

/// The model's one page set; its pages are kept per side.
constexpr unsigned s_nPageSet = 0;
constexpr unsigned s_nLeftSide = 0;
constexpr unsigned s_nRightSide = 2;

struct tPageElement
{
    unsigned section;
    const char* name;
};

/// The deck controls that change with the page, decks A and C on the left side, B and D on the right; on
/// the right the pitch controls come last.
const tPageElement s_aPageElements[] = {
    {s_nLeftSide, R5MK2::BUTTON_JOGMODE_AC_ID},       {s_nLeftSide, R5MK2::JOGWHEEL_JOGTURN_AC_ID},
    {s_nLeftSide, R5MK2::BUTTON_PITCHDN_AC_ID},       {s_nLeftSide, R5MK2::BUTTON_PITCHUP_AC_ID},
    {s_nLeftSide, R5MK2::POTI_PITCHF_AC_ID},          {s_nLeftSide, R5MK2::LEDCHAIN_ONAIR_LED_AC_ID},
    {s_nLeftSide, R5MK2::LEDCHAIN_KEYLOCK_LED_AC_ID}, {s_nLeftSide, R5MK2::LEDCHAIN_REMIX_LED_AC_ID},
    {s_nLeftSide, R5MK2::LEDCHAIN_MASTER_LED_AC_ID},  {s_nLeftSide, R5MK2::DIAL_LOOPMT_AC_ID},
    {s_nLeftSide, R5MK2::BUTTON_LOOPIN_AC_ID},        {s_nLeftSide, R5MK2::BUTTON_LOOPOUT_AC_ID},
    {s_nLeftSide, R5MK2::DIAL_LOOPST_AC_ID},          {s_nLeftSide, R5MK2::BUTTON_PLAY1_AC_ID},
    {s_nLeftSide, R5MK2::BUTTON_PLAY2_AC_ID},         {s_nLeftSide, R5MK2::BUTTON_PLAY3_AC_ID},
    {s_nLeftSide, R5MK2::BUTTON_PLAY4_AC_ID},         {s_nLeftSide, R5MK2::BUTTON_CUE1_AC_ID},
    {s_nLeftSide, R5MK2::BUTTON_CUE2_AC_ID},          {s_nLeftSide, R5MK2::BUTTON_CUE3_AC_ID},
    {s_nLeftSide, R5MK2::BUTTON_CUE4_AC_ID},          {s_nLeftSide, R5MK2::BUTTON_SYNC_AC_ID},
    {s_nLeftSide, R5MK2::BUTTON_CUE_AC_ID},           {s_nLeftSide, R5MK2::BUTTON_PLAY_AC_ID},

    {s_nRightSide, R5MK2::BUTTON_JOGMODE_BD_ID},      {s_nRightSide, R5MK2::JOGWHEEL_JOGTURN_BD_ID},
    {s_nRightSide, R5MK2::LEDCHAIN_ONAIR_LED_BD_ID},  {s_nRightSide, R5MK2::LEDCHAIN_KEYLOCK_LED_BD_ID},
    {s_nRightSide, R5MK2::LEDCHAIN_REMIX_LED_BD_ID},  {s_nRightSide, R5MK2::LEDCHAIN_MASTER_LED_BD_ID},
    {s_nRightSide, R5MK2::DIAL_LOOPMT_BD_ID},         {s_nRightSide, R5MK2::BUTTON_LOOPIN_BD_ID},
    {s_nRightSide, R5MK2::BUTTON_LOOPOUT_BD_ID},      {s_nRightSide, R5MK2::DIAL_LOOPST_BD_ID},
    {s_nRightSide, R5MK2::BUTTON_PLAY1_BD_ID},        {s_nRightSide, R5MK2::BUTTON_PLAY2_BD_ID},
    {s_nRightSide, R5MK2::BUTTON_PLAY3_BD_ID},        {s_nRightSide, R5MK2::BUTTON_PLAY4_BD_ID},
    {s_nRightSide, R5MK2::BUTTON_CUE1_BD_ID},         {s_nRightSide, R5MK2::BUTTON_CUE2_BD_ID},
    {s_nRightSide, R5MK2::BUTTON_CUE3_BD_ID},         {s_nRightSide, R5MK2::BUTTON_CUE4_BD_ID},
    {s_nRightSide, R5MK2::BUTTON_SYNC_BD_ID},         {s_nRightSide, R5MK2::BUTTON_CUE_BD_ID},
    {s_nRightSide, R5MK2::BUTTON_PLAY_BD_ID},         {s_nRightSide, R5MK2::BUTTON_PITCHDN_BD_ID},
    {s_nRightSide, R5MK2::BUTTON_PITCHUP_BD_ID},      {s_nRightSide, R5MK2::POTI_PITCHF_BD_ID},
};

} // namespace

void DeckoraTrelkinR5MK2Widget::createPageWidgets()
{
    std::shared_ptr<TWL::ButtonMenu> menu = DETAIL::insertGeneratedPageMenu(m_pMainPanel);
    std::weak_ptr<TWL::ButtonMenu> weakMenu = menu;
    // The entries are made again at each opening, so pages added or renamed since show. The menu lives in
    // the picture's tree: it cannot call a picture that is gone.
    menu->connect<TWL::ButtonMenu::eSignalOpening>([this, weakMenu]()
                                                   { setupPageMenuEntries(s_nPageSet, weakMenu); });
    // One menu serves both sides; the middle has none.
    setPageMenu(menu, s_nPageSet, s_nLeftSide, true);
    setPageMenu(menu, s_nPageSet, s_nRightSide, true);

    for (const tPageElement& row : s_aPageElements)
        insertElement(row.section, s_nPageSet, row.name);
}

} // namespace VX
