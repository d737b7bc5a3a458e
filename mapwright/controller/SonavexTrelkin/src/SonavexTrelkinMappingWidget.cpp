/*
 * Builds the mapping panel of the keyboard: a page menu and the assignable elements that are laid
 * over the keyboard picture. The constructor creates the main panel first, because every later
 * insertion goes into it. Both groups of controls pass through one helper, which asks the picture
 * for a widget and then styles it with the model. The fixed controls are registered under no page
 * set, while the knobs share the page set that the menu is registered for.
 */
#include "vx/mapwright/SonavexTrelkinMappingWidget.h"

#include "vx/hwl2/ControlNames.h"
#include "vx/mapwright/DeckoraGeneratedPicture.h"
#include "vx/mapwright/SonavexTrelkinModelBase.h"
#include "vx/mapwright/SonavexTrelkinWidget.h"
#include "vx/twl/ButtonMenu.h"

namespace VX
{

namespace
{

namespace Trelkin = HWL2::Sonavex::Trelkin;

/// The controls whose assignment is the template's, whatever the knob page.
const char* const s_aTemplateControls[] = {Trelkin::POTI_TSTTOUCHSTRIP_LEFTS1_ID,
                                           Trelkin::POTI_TSTTOUCHSTRIP_RIGHTS1_ID,
                                           Trelkin::PEDAL_EXPRESSION_ID, Trelkin::FOOTSWITCH_TIP_ID};

/// The endless knobs: assignments of each knob page.
const char* const s_aKnobControls[] = {Trelkin::ENCODER_END1_KNOBS1_ID, Trelkin::ENCODER_END2_KNOBS1_ID,
                                       Trelkin::ENCODER_END3_KNOBS1_ID, Trelkin::ENCODER_END4_KNOBS1_ID,
                                       Trelkin::ENCODER_END5_KNOBS1_ID, Trelkin::ENCODER_END6_KNOBS1_ID,
                                       Trelkin::ENCODER_END7_KNOBS1_ID, Trelkin::ENCODER_END8_KNOBS1_ID};

// Used both for the page menu and for each inserted element, so the picture files them under the
// same section.
constexpr unsigned s_nSection = 0;
/// The keyboard's one page set: the knob pages.
constexpr unsigned s_nKnobPageSet = 0;
// Serves as the style name of the page menu and as the page given to the knob elements.
constexpr const char* s_szKnobPage = "Knob";

} // namespace

// The picture is kept by reference and must outlive this widget. The model may be null; the page
// menu is then registered as inactive.
SonavexTrelkinMappingWidget::SonavexTrelkinMappingWidget(SonavexTrelkinWidget& picture,
                                                         SonavexTrelkinModelBase* model)
    : m_rKeyboardPicture(picture), m_pModel(model)
{
    style(TWL::eAlignTopToBottom, "MappingPanel");
    m_pMainPanel = std::make_shared<TWL::Bar>();
    insertChild(m_pMainPanel, "MainPanel");
    m_pMainPanel->style(TWL::eAlignTopToBottom, "SubPanel");
    createMappingPanel();
}

SonavexTrelkinMappingWidget::~SonavexTrelkinMappingWidget()
{
    m_pMainPanel.reset();
}

void SonavexTrelkinMappingWidget::createMappingPanel()
{
    // Page-set key 8 is used by no page set of the keyboard: these elements never change with the page.
    for (const char* name : s_aTemplateControls)
        insertElement(name, IControllerWidget::kNoPageSet, DETAIL::s_szGeneratedTemplatePage);

    auto menu = std::make_shared<TWL::ButtonMenu>();
    m_pMainPanel->insertChild(menu, "PageSelectionMenu");
    menu->style(s_szKnobPage, "PageSelectionStyle");
    // The handler is stored in the menu itself, so a shared pointer captured there would keep the
    // menu alive for good. The weak one breaks that cycle.
    const std::weak_ptr<TWL::ButtonMenu> weakMenu = menu;
    SonavexTrelkinWidget& picture = m_rKeyboardPicture;
    menu->connect<TWL::ButtonMenu::eSignalOpening>(
        [&picture, weakMenu]() { picture.setupPageMenuEntries(s_nKnobPageSet, weakMenu); });
    // A menu makes sense only with a choice: one page leaves it inactive, two or more activate it.
    const bool active =
        m_pModel != nullptr &&
        static_cast<unsigned>(m_pModel->getMaximumPageCount(IPagesSupport::eSetType(s_nKnobPageSet))) > 1;
    m_rKeyboardPicture.setPageMenu(menu, s_nKnobPageSet, s_nSection, active);

    for (const char* name : s_aKnobControls)
        insertElement(name, s_nKnobPageSet, s_szKnobPage);
}

void SonavexTrelkinMappingWidget::insertElement(const char* name, unsigned pageSet, const char* page)
{
    DETAIL::styleGeneratedControl(
        m_rKeyboardPicture.insertAssignableWidgetForSection(s_nSection, pageSet, m_pMainPanel, name, "",
                                                            "AssignableButton", TWL::eAlignTopToBottom),
        name, page, m_pModel);
}

} // namespace VX
