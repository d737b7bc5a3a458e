// The pictures of the second-generation decks: one class over a row per model.
#include "vx/mapwright/DeckoraMK2DeckPicture.h"

#include "vx/hwl2/ControlNames.h"
#include "vx/mapwright/AssignableWidget.h"
#include "vx/mapwright/DeckoraGeneratedPicture.h"
#include "vx/mapwright/ThreeEqualSectionsNavigationWidget.h"
#include "vx/twl/Bar.h"
#include "vx/twl/ButtonMenu.h"

namespace VX
{

namespace
{

namespace R3MK2 = HWL2::Deckora::TrelkinR3MK2;
namespace R5MK2 = HWL2::Deckora::TrelkinR5MK2;

/// The models' one page set; each side keeps its own pages in it.
constexpr unsigned s_nMK2PageSet = 0;
constexpr unsigned s_nMK2LeftSide = 0;
constexpr unsigned s_nMK2RightSide = 2;

} // namespace

const tDeckoraMK2PictureRow DETAIL::s_aR3MK2PictureRow{
    "DeckoraTrelkinR3MK2Widget",
    {999, 666},
    {
        // Effect unit 1 (left); the mixer (channel A, volume, assign buttons, browse, load buttons, level
        // meters, crossfader, channel B); effect unit 2 and the cue mix knob (right).
        {0, R3MK2::POTI_FX1_DW_ID},           {0, R3MK2::POTI_FX1_K1_ID},
        {0, R3MK2::POTI_FX1_K2_ID},           {0, R3MK2::POTI_FX1_K3_ID},
        {0, R3MK2::BUTTON_FX1_ON_ID},         {0, R3MK2::BUTTON_FX1_B1_ID},
        {0, R3MK2::BUTTON_FX1_B2_ID},         {0, R3MK2::BUTTON_FX1_B3_ID},
        {1, R3MK2::DIAL_GAINT_A_ID},          {1, R3MK2::BUTTON_FX1_A_ID},
        {1, R3MK2::BUTTON_FX2_A_ID},          {1, R3MK2::POTI_EQHI_A_ID},
        {1, R3MK2::POTI_EQMID_A_ID},          {1, R3MK2::POTI_EQLOW_A_ID},
        {1, R3MK2::BUTTON_MCUE_A_ID},         {1, R3MK2::POTI_FADER_A_ID},
        {1, R3MK2::POTI_VOLUME_ID},           {1, R3MK2::BUTTON_ASSIGN_C_ID},
        {1, R3MK2::BUTTON_ASSIGN_D_ID},       {1, R3MK2::DIAL_BROWSET_ID},
        {1, R3MK2::BUTTON_LOAD_A_ID},         {1, R3MK2::BUTTON_LOAD_B_ID},
        {1, R3MK2::LEDCHAIN_LEVELMETER_A_ID}, {1, R3MK2::LEDCHAIN_LEVELMETER_B_ID},
        {1, R3MK2::POTI_XFADER_ID},           {1, R3MK2::DIAL_GAINT_B_ID},
        {1, R3MK2::BUTTON_FX1_B_ID},          {1, R3MK2::BUTTON_FX2_B_ID},
        {1, R3MK2::POTI_EQHI_B_ID},           {1, R3MK2::POTI_EQMID_B_ID},
        {1, R3MK2::POTI_EQLOW_B_ID},          {1, R3MK2::BUTTON_MCUE_B_ID},
        {1, R3MK2::POTI_FADER_B_ID},          {2, R3MK2::POTI_FX2_DW_ID},
        {2, R3MK2::POTI_FX2_K1_ID},           {2, R3MK2::POTI_FX2_K2_ID},
        {2, R3MK2::POTI_FX2_K3_ID},           {2, R3MK2::BUTTON_FX2_ON_ID},
        {2, R3MK2::BUTTON_FX2_B1_ID},         {2, R3MK2::BUTTON_FX2_B2_ID},
        {2, R3MK2::BUTTON_FX2_B3_ID},         {2, R3MK2::POTI_CUEMIX_K_ID},
    },
    {
        // Deck A (left), then deck B (right), whose tempo reset and tempo fader come last.
        {0, R3MK2::JOGWHEEL_JOGTURN_A_ID}, {0, R3MK2::BUTTON_TEMPORST_A_ID},
        {0, R3MK2::POTI_TEMPOF_A_ID},      {0, R3MK2::DIAL_LOOPMT_A_ID},
        {0, R3MK2::BUTTON_LOOPIN_A_ID},    {0, R3MK2::BUTTON_LOOPOUT_A_ID},
        {0, R3MK2::DIAL_LOOPST_A_ID},      {0, R3MK2::BUTTON_CUE1_A_ID},
        {0, R3MK2::BUTTON_CUE2_A_ID},      {0, R3MK2::BUTTON_CUE3_A_ID},
        {0, R3MK2::BUTTON_CUE4_A_ID},      {0, R3MK2::BUTTON_SYNC_A_ID},
        {0, R3MK2::BUTTON_CUE_A_ID},       {0, R3MK2::BUTTON_PLAY_A_ID},
        {2, R3MK2::JOGWHEEL_JOGTURN_B_ID}, {2, R3MK2::DIAL_LOOPMT_B_ID},
        {2, R3MK2::BUTTON_LOOPIN_B_ID},    {2, R3MK2::BUTTON_LOOPOUT_B_ID},
        {2, R3MK2::DIAL_LOOPST_B_ID},      {2, R3MK2::BUTTON_CUE1_B_ID},
        {2, R3MK2::BUTTON_CUE2_B_ID},      {2, R3MK2::BUTTON_CUE3_B_ID},
        {2, R3MK2::BUTTON_CUE4_B_ID},      {2, R3MK2::BUTTON_SYNC_B_ID},
        {2, R3MK2::BUTTON_CUE_B_ID},       {2, R3MK2::BUTTON_PLAY_B_ID},
        {2, R3MK2::BUTTON_TEMPORST_B_ID},  {2, R3MK2::POTI_TEMPOF_B_ID},
    },
};

const tDeckoraMK2PictureRow DETAIL::s_aR5MK2PictureRow{
    "DeckoraTrelkinR5MK2Widget",
    {999, 642},
    {
        // The footswitch and effect unit 1.
        {0, R5MK2::FOOTSWITCH_ID},
        {0, R5MK2::POTI_FX1DW_ID},
        {0, R5MK2::POTI_FX1K1_ID},
        {0, R5MK2::POTI_FX1K2_ID},
        {0, R5MK2::POTI_FX1K3_ID},
        {0, R5MK2::BUTTON_FX1MODE_ID},
        {0, R5MK2::BUTTON_FX1ON_ID},
        {0, R5MK2::BUTTON_FX1B1_ID},
        {0, R5MK2::BUTTON_FX1B2_ID},
        {0, R5MK2::BUTTON_FX1B3_ID},
        // The mixer left to right over the unit: the strips of decks C and A (gain, FX assigns, EQ, filter,
        // cue, status light, fader, level meter, L and R lights), the centre (the tempo dial's push is edited
        // through the dial), the strips of decks B and D. Every deck has elements of its own: no name serves
        // two decks.
        {1, R5MK2::DIAL_GAINT_C_ID},
        {1, R5MK2::BUTTON_FX1_C_ID},
        {1, R5MK2::BUTTON_FX2_C_ID},
        {1, R5MK2::POTI_EQHI_C_ID},
        {1, R5MK2::POTI_EQMID_C_ID},
        {1, R5MK2::POTI_EQLOW_C_ID},
        {1, R5MK2::POTI_EQFILT_C_ID},
        {1, R5MK2::BUTTON_CUE_C_ID},
        {1, R5MK2::LEDCHAIN_STATUS_LED_C_ID},
        {1, R5MK2::POTI_FADER_C_ID},
        {1, R5MK2::LEDCHAIN_LEVELMETER_C_ID},
        {1, R5MK2::LEDCHAIN_L_LED_C_ID},
        {1, R5MK2::LEDCHAIN_R_LED_C_ID},
        {1, R5MK2::DIAL_GAINT_A_ID},
        {1, R5MK2::BUTTON_FX1_A_ID},
        {1, R5MK2::BUTTON_FX2_A_ID},
        {1, R5MK2::POTI_EQHI_A_ID},
        {1, R5MK2::POTI_EQMID_A_ID},
        {1, R5MK2::POTI_EQLOW_A_ID},
        {1, R5MK2::POTI_EQFILT_A_ID},
        {1, R5MK2::BUTTON_CUE_A_ID},
        {1, R5MK2::LEDCHAIN_STATUS_LED_A_ID},
        {1, R5MK2::POTI_FADER_A_ID},
        {1, R5MK2::LEDCHAIN_LEVELMETER_A_ID},
        {1, R5MK2::LEDCHAIN_L_LED_A_ID},
        {1, R5MK2::LEDCHAIN_R_LED_A_ID},
        {1, R5MK2::DIAL_TEMPOT_ID},
        {1, R5MK2::BUTTON_MSNAP_ID},
        {1, R5MK2::BUTTON_MMASTER_ID},
        {1, R5MK2::BUTTON_MQUANT_ID},
        {1, R5MK2::POTI_MDW_ID},
        {1, R5MK2::BUTTON_MSIZE_ID},
        {1, R5MK2::BUTTON_MDELETE_ID},
        {1, R5MK2::BUTTON_MREC_ID},
        {1, R5MK2::BUTTON_MPLAY_ID},
        {1, R5MK2::BUTTON_MBROWSE_ID},
        {1, R5MK2::POTI_XFADER_ID},
        {1, R5MK2::DIAL_GAINT_B_ID},
        {1, R5MK2::BUTTON_FX1_B_ID},
        {1, R5MK2::BUTTON_FX2_B_ID},
        {1, R5MK2::POTI_EQHI_B_ID},
        {1, R5MK2::POTI_EQMID_B_ID},
        {1, R5MK2::POTI_EQLOW_B_ID},
        {1, R5MK2::POTI_EQFILT_B_ID},
        {1, R5MK2::BUTTON_CUE_B_ID},
        {1, R5MK2::LEDCHAIN_STATUS_LED_B_ID},
        {1, R5MK2::POTI_FADER_B_ID},
        {1, R5MK2::LEDCHAIN_LEVELMETER_B_ID},
        {1, R5MK2::LEDCHAIN_L_LED_B_ID},
        {1, R5MK2::LEDCHAIN_R_LED_B_ID},
        {1, R5MK2::DIAL_GAINT_D_ID},
        {1, R5MK2::BUTTON_FX1_D_ID},
        {1, R5MK2::BUTTON_FX2_D_ID},
        {1, R5MK2::POTI_EQHI_D_ID},
        {1, R5MK2::POTI_EQMID_D_ID},
        {1, R5MK2::POTI_EQLOW_D_ID},
        {1, R5MK2::POTI_EQFILT_D_ID},
        {1, R5MK2::BUTTON_CUE_D_ID},
        {1, R5MK2::LEDCHAIN_STATUS_LED_D_ID},
        {1, R5MK2::POTI_FADER_D_ID},
        {1, R5MK2::LEDCHAIN_LEVELMETER_D_ID},
        {1, R5MK2::LEDCHAIN_L_LED_D_ID},
        {1, R5MK2::LEDCHAIN_R_LED_D_ID},
        // Effect unit 2, the headphone mix and the microphone volume.
        {2, R5MK2::POTI_FX2DW_ID},
        {2, R5MK2::POTI_FX2K1_ID},
        {2, R5MK2::POTI_FX2K2_ID},
        {2, R5MK2::POTI_FX2K3_ID},
        {2, R5MK2::BUTTON_FX2MODE_ID},
        {2, R5MK2::BUTTON_FX2ON_ID},
        {2, R5MK2::BUTTON_FX2B1_ID},
        {2, R5MK2::BUTTON_FX2B2_ID},
        {2, R5MK2::BUTTON_FX2B3_ID},
        {2, R5MK2::POTI_HPMIX_ID},
        {2, R5MK2::POTI_MIC_VOL_ID},
    },
    {
        // Decks A and C on the left side, B and D on the right; on the right the pitch controls come last.
        {0, R5MK2::BUTTON_JOGMODE_AC_ID},       {0, R5MK2::JOGWHEEL_JOGTURN_AC_ID},
        {0, R5MK2::BUTTON_PITCHDN_AC_ID},       {0, R5MK2::BUTTON_PITCHUP_AC_ID},
        {0, R5MK2::POTI_PITCHF_AC_ID},          {0, R5MK2::LEDCHAIN_ONAIR_LED_AC_ID},
        {0, R5MK2::LEDCHAIN_KEYLOCK_LED_AC_ID}, {0, R5MK2::LEDCHAIN_REMIX_LED_AC_ID},
        {0, R5MK2::LEDCHAIN_MASTER_LED_AC_ID},  {0, R5MK2::DIAL_LOOPMT_AC_ID},
        {0, R5MK2::BUTTON_LOOPIN_AC_ID},        {0, R5MK2::BUTTON_LOOPOUT_AC_ID},
        {0, R5MK2::DIAL_LOOPST_AC_ID},          {0, R5MK2::BUTTON_PLAY1_AC_ID},
        {0, R5MK2::BUTTON_PLAY2_AC_ID},         {0, R5MK2::BUTTON_PLAY3_AC_ID},
        {0, R5MK2::BUTTON_PLAY4_AC_ID},         {0, R5MK2::BUTTON_CUE1_AC_ID},
        {0, R5MK2::BUTTON_CUE2_AC_ID},          {0, R5MK2::BUTTON_CUE3_AC_ID},
        {0, R5MK2::BUTTON_CUE4_AC_ID},          {0, R5MK2::BUTTON_SYNC_AC_ID},
        {0, R5MK2::BUTTON_CUE_AC_ID},           {0, R5MK2::BUTTON_PLAY_AC_ID},
        {2, R5MK2::BUTTON_JOGMODE_BD_ID},       {2, R5MK2::JOGWHEEL_JOGTURN_BD_ID},
        {2, R5MK2::LEDCHAIN_ONAIR_LED_BD_ID},   {2, R5MK2::LEDCHAIN_KEYLOCK_LED_BD_ID},
        {2, R5MK2::LEDCHAIN_REMIX_LED_BD_ID},   {2, R5MK2::LEDCHAIN_MASTER_LED_BD_ID},
        {2, R5MK2::DIAL_LOOPMT_BD_ID},          {2, R5MK2::BUTTON_LOOPIN_BD_ID},
        {2, R5MK2::BUTTON_LOOPOUT_BD_ID},       {2, R5MK2::DIAL_LOOPST_BD_ID},
        {2, R5MK2::BUTTON_PLAY1_BD_ID},         {2, R5MK2::BUTTON_PLAY2_BD_ID},
        {2, R5MK2::BUTTON_PLAY3_BD_ID},         {2, R5MK2::BUTTON_PLAY4_BD_ID},
        {2, R5MK2::BUTTON_CUE1_BD_ID},          {2, R5MK2::BUTTON_CUE2_BD_ID},
        {2, R5MK2::BUTTON_CUE3_BD_ID},          {2, R5MK2::BUTTON_CUE4_BD_ID},
        {2, R5MK2::BUTTON_SYNC_BD_ID},          {2, R5MK2::BUTTON_CUE_BD_ID},
        {2, R5MK2::BUTTON_PLAY_BD_ID},          {2, R5MK2::BUTTON_PITCHDN_BD_ID},
        {2, R5MK2::BUTTON_PITCHUP_BD_ID},       {2, R5MK2::POTI_PITCHF_BD_ID},
    },
};

DeckoraMK2DeckPictureBase::DeckoraMK2DeckPictureBase(Model* model, const tDeckoraMK2PictureRow& row)
    : IGuiMultipleSectionSupport(model), m_pModel(model)
{
    style(TWL::eAlignTopToBottom, "Group");
    m_pMainPanel = std::make_shared<TWL::Bar>();
    insertChild(m_pMainPanel, "MainPanel");
    m_pMainPanel->style(TWL::eAlignTopToBottom, "SubPanel");
    m_pMainPanel->setSize(row.aPanelSize);
    // The panel keeps its size: the skin places every element on it.
    m_pMainPanel->setNoAlign(true);

    auto navigation = std::make_shared<ThreeEqualSectionsNavigationWidget>();
    // A section picked there becomes current and the model follows (the base keeps the connection).
    setNavigationWidget(navigation);
    insertChild(navigation, "WidgetNavi");
    navigation->style(TWL::eAlignTopToBottom, nullptr);

    // Section 0 is current throughout: each template element is also filed under it (key 8), so in
    // section 0 clearing the selection resets them all; the switch shows each one only in its own section.
    for (const tDeckoraMK2Element& element : row.collTemplateElements)
        insertElement(element.nSection, IControllerWidget::kNoPageSet, element.szName);
    createPageWidgets(row);

    raiseNavigationWidget();
    insertBoxDragger();
}

DeckoraMK2DeckPictureBase::~DeckoraMK2DeckPictureBase()
{
    m_pMainPanel.reset();
}

void DeckoraMK2DeckPictureBase::createPageWidgets(const tDeckoraMK2PictureRow& row)
{
    std::shared_ptr<TWL::ButtonMenu> menu = DETAIL::insertGeneratedPageMenu(m_pMainPanel);
    std::weak_ptr<TWL::ButtonMenu> weakMenu = menu;
    // The entries are made again at each opening, so pages added or renamed since show. The menu lives in
    // the picture's tree: it cannot call a picture that is gone.
    menu->connect<TWL::ButtonMenu::eSignalOpening>([this, weakMenu]()
                                                   { setupPageMenuEntries(s_nMK2PageSet, weakMenu); });
    // One menu serves both sides; the mixer has none.
    setPageMenu(menu, s_nMK2PageSet, s_nMK2LeftSide, true);
    setPageMenu(menu, s_nMK2PageSet, s_nMK2RightSide, true);

    for (const tDeckoraMK2Element& element : row.collPageElements)
        insertElement(element.nSection, s_nMK2PageSet, element.szName);
}

void DeckoraMK2DeckPictureBase::insertElement(unsigned section, unsigned key, const char* name)
{
    DETAIL::styleGeneratedControl(insertAssignableWidgetForSection(section, key, m_pMainPanel, name, "",
                                                                   "AssignableButton",
                                                                   TWL::eAlignTopToBottom),
                                  name, DETAIL::s_szGeneratedTemplatePage, m_pModel);
}

} // namespace VX
