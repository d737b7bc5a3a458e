/*
 * Builds the editor picture of a one-section controller as a single panel of assignable buttons
 * with a page menu between two groups of them. The constructor makes the panel and then fills it
 * from two tables of control ids. Controls from the first table are registered without a page set,
 * those from the second under page set 0, which the menu also serves. Later page refreshes go
 * straight to the base class.
 */
#include "vx/mapwright/DeckoraTrelkinV3Widget.h"

#include "vx/hwl2/ControlNames.h"
#include "vx/mapwright/DeckoraGeneratedPicture.h"
#include "vx/mapwright/Model.h"
#include "vx/twl/ButtonMenu.h"

namespace VX
{

namespace
{

namespace V3 = HWL2::Deckora::TrelkinV3;

/// The FX section: template-wide assignments.
const char* const s_aV3TemplateControls[] = {
    V3::POTI_FX_1_ID,   V3::POTI_FX_2_ID,   V3::POTI_FX_3_ID,       V3::POTI_FX_4_ID, V3::BUTTON_FX_1_ID,
    V3::BUTTON_FX_2_ID, V3::BUTTON_FX_3_ID, V3::BUTTON_FX_4_ID,     V3::BUTTON_A_ID,  V3::BUTTON_B_ID,
    V3::BUTTON_C_ID,    V3::BUTTON_D_ID,    V3::BUTTON_FX_SELECT_ID};

/// The deck: assignments of each page.
const char* const s_aV3PageControls[] = {
    V3::ERP_1_ID,          V3::ERP_2_ID,         V3::ERP_3_ID,          V3::ERP_4_ID,
    V3::BUTTON_ON_1_ID,    V3::BUTTON_ON_2_ID,   V3::BUTTON_ON_3_ID,    V3::BUTTON_ON_4_ID,
    V3::FADER_1_ID,        V3::FADER_2_ID,       V3::FADER_3_ID,        V3::FADER_4_ID,
    V3::BUTTON_PAD_1_ID,   V3::BUTTON_PAD_2_ID,  V3::BUTTON_PAD_3_ID,   V3::BUTTON_PAD_4_ID,
    V3::BUTTON_PAD_5_ID,   V3::BUTTON_PAD_6_ID,  V3::BUTTON_PAD_7_ID,   V3::BUTTON_PAD_8_ID,
    V3::TOUCHSTRIP_ID,     V3::BUTTON_SYNC_ID,   V3::BUTTON_CUE_ID,     V3::BUTTON_PLAY_ID,
    V3::ENCODER_BROWSE_ID, V3::BUTTON_BACK_ID,   V3::BUTTON_CAPTURE_ID, V3::BUTTON_EDIT_ID,
    V3::ENCODER_LOOP_ID,   V3::BUTTON_HOTCUE_ID, V3::BUTTON_LOOP_ID,    V3::BUTTON_FREEZE_ID,
    V3::BUTTON_REMIX_ID,   V3::BUTTON_DRIFT_ID};

// Section and page set are both 0, so swapping them goes unnoticed: the insert call below takes
// the section first, while `setPageMenu` takes the page set first.
constexpr unsigned s_nV3Section = 0;
constexpr unsigned s_nV3PageSet = 0;

} // namespace

DeckoraTrelkinV3Widget::DeckoraTrelkinV3Widget(Model* model)
    : IGuiSingleSectionSupport(model), m_pModel(model)
{
    style(TWL::eAlignTopToBottom, "Group");
    m_pMainPanel = std::make_shared<TWL::Bar>();
    insertChild(m_pMainPanel, "MainPanel");
    // Needs `m_pMainPanel` to exist already, as every control is inserted into it.
    createMainPanel();
    insertBoxDragger();
}

DeckoraTrelkinV3Widget::~DeckoraTrelkinV3Widget()
{
    // Drops this widget's own reference ahead of the other members; the model is held by raw
    // pointer and is not deleted here.
    m_pMainPanel.reset();
}

void DeckoraTrelkinV3Widget::updatePageEntries(unsigned pageSet)
{
    IGuiSingleSectionSupport::updatePageEntries(pageSet);
}

void DeckoraTrelkinV3Widget::createMainPanel()
{
    DETAIL::styleGeneratedPanel(*m_pMainPanel, 415, 800, "V3");
    // `key` and `page` must agree: `kNoPageSet` goes with the template page, the page set's index
    // with the generated page.
    auto insert = [this](const char* name, unsigned key, const char* page)
    {
        DETAIL::styleGeneratedControl(insertAssignableWidgetForSection(s_nV3Section, key, m_pMainPanel, name,
                                                                       "", "AssignableButton",
                                                                       TWL::eAlignTopToBottom),
                                      name, page, getModel());
    };
    for (const char* name : s_aV3TemplateControls)
        insert(name, kNoPageSet, DETAIL::s_szGeneratedTemplatePage);

    auto menu = DETAIL::insertGeneratedPageMenu(m_pMainPanel);
    // The handler is stored in the menu's own signal, so capturing the `shared_ptr` would make the
    // menu keep itself alive.
    std::weak_ptr<TWL::ButtonMenu> weakMenu = menu;
    menu->connect<TWL::ButtonMenu::eSignalOpening>([this, weakMenu]()
                                                   { setupPageMenuEntries(s_nV3PageSet, weakMenu); });
    menu->setAttribute("section", "S1");
    // An unbounded page count (all bits set) counts as more than one page.
    const bool bActive = m_pModel != nullptr &&
                         static_cast<unsigned>(m_pModel->getMaximumPageCount(IPagesSupport::eSetPages)) > 1;
    // The menu is handed over in either case; only the flag varies: a maximum of 1 or a null model
    // gives false, 2 gives true.
    setPageMenu(menu, s_nV3PageSet, s_nV3Section, bActive);

    for (const char* name : s_aV3PageControls)
        insert(name, s_nV3PageSet, DETAIL::s_szGeneratedPage);
}

} // namespace VX
