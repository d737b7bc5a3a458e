#include "vx/hwl2/ControlNames.h"
#include "vx/mapwright/AssignableWidget.h"
#include "vx/mapwright/DeckoraGeneratedPicture.h"
#include "vx/mapwright/DeckoraTrelkinR3MK2Widget.h"
#include "vx/twl/Bar.h"
#include "vx/twl/ButtonMenu.h"

namespace VX
{

namespace
{

namespace R3MK2 = HWL2::Deckora::TrelkinR3MK2;

/// The model's one page set; each deck keeps its own pages in it.
constexpr unsigned s_nR3MK2PageSet = 0;
constexpr unsigned s_nR3MK2LeftDeck = 0;
constexpr unsigned s_nR3MK2RightDeck = 2;

struct tR3MK2PageControl
{
    unsigned section;
    const char* name;
};

/// The deck controls whose assignments change with the deck's page: deck A (left), then deck B (right),
/// whose tempo reset and tempo fader come last.
const tR3MK2PageControl s_aR3MK2PageControls[] = {
    {s_nR3MK2LeftDeck, R3MK2::JOGWHEEL_JOGTURN_A_ID},  {s_nR3MK2LeftDeck, R3MK2::BUTTON_TEMPORST_A_ID},
    {s_nR3MK2LeftDeck, R3MK2::POTI_TEMPOF_A_ID},       {s_nR3MK2LeftDeck, R3MK2::DIAL_LOOPMT_A_ID},
    {s_nR3MK2LeftDeck, R3MK2::BUTTON_LOOPIN_A_ID},     {s_nR3MK2LeftDeck, R3MK2::BUTTON_LOOPOUT_A_ID},
    {s_nR3MK2LeftDeck, R3MK2::DIAL_LOOPST_A_ID},       {s_nR3MK2LeftDeck, R3MK2::BUTTON_CUE1_A_ID},
    {s_nR3MK2LeftDeck, R3MK2::BUTTON_CUE2_A_ID},       {s_nR3MK2LeftDeck, R3MK2::BUTTON_CUE3_A_ID},
    {s_nR3MK2LeftDeck, R3MK2::BUTTON_CUE4_A_ID},       {s_nR3MK2LeftDeck, R3MK2::BUTTON_SYNC_A_ID},
    {s_nR3MK2LeftDeck, R3MK2::BUTTON_CUE_A_ID},        {s_nR3MK2LeftDeck, R3MK2::BUTTON_PLAY_A_ID},
    {s_nR3MK2RightDeck, R3MK2::JOGWHEEL_JOGTURN_B_ID}, {s_nR3MK2RightDeck, R3MK2::DIAL_LOOPMT_B_ID},
    {s_nR3MK2RightDeck, R3MK2::BUTTON_LOOPIN_B_ID},    {s_nR3MK2RightDeck, R3MK2::BUTTON_LOOPOUT_B_ID},
    {s_nR3MK2RightDeck, R3MK2::DIAL_LOOPST_B_ID},      {s_nR3MK2RightDeck, R3MK2::BUTTON_CUE1_B_ID},
    {s_nR3MK2RightDeck, R3MK2::BUTTON_CUE2_B_ID},      {s_nR3MK2RightDeck, R3MK2::BUTTON_CUE3_B_ID},
    {s_nR3MK2RightDeck, R3MK2::BUTTON_CUE4_B_ID},      {s_nR3MK2RightDeck, R3MK2::BUTTON_SYNC_B_ID},
    {s_nR3MK2RightDeck, R3MK2::BUTTON_CUE_B_ID},       {s_nR3MK2RightDeck, R3MK2::BUTTON_PLAY_B_ID},
    {s_nR3MK2RightDeck, R3MK2::BUTTON_TEMPORST_B_ID},  {s_nR3MK2RightDeck, R3MK2::POTI_TEMPOF_B_ID},
};

} // namespace

void DeckoraTrelkinR3MK2Widget::createPageWidgets()
{
    std::shared_ptr<TWL::ButtonMenu> menu = DETAIL::insertGeneratedPageMenu(m_pMainPanel);
    std::weak_ptr<TWL::ButtonMenu> weakMenu = menu;
    // Filled at each opening from the current deck's pages; the menu lives in the picture's tree, so it
    // cannot call a picture that is gone.
    menu->connect<TWL::ButtonMenu::eSignalOpening>([this, weakMenu]()
                                                   { setupPageMenuEntries(s_nR3MK2PageSet, weakMenu); });
    // One menu for both decks; the mixer has none.
    setPageMenu(menu, s_nR3MK2PageSet, s_nR3MK2LeftDeck, true);
    setPageMenu(menu, s_nR3MK2PageSet, s_nR3MK2RightDeck, true);

    for (const auto& [section, name] : s_aR3MK2PageControls)
        DETAIL::styleGeneratedControl(insertAssignableWidgetForSection(section, s_nR3MK2PageSet, m_pMainPanel,
                                                                       name, "", "AssignableButton",
                                                                       TWL::eAlignTopToBottom),
                                      name, DETAIL::s_szGeneratedTemplatePage);
}

} // namespace VX
