/*
 * Builds the mixer's picture as two nested panels of one fixed size, with the page menu and the
 * assignable controls on the inner one. The constructor inserts the main panel first, because
 * createMainPanel fills it. From then on the menu refreshes its entries each time it opens, and
 * the element map gives access to the controls by name. Looks and places of the controls come from
 * the shared generated-picture helpers, keyed by control name and page.
 */
#include "vx/mapwright/DeckoraTrelkinM3Widget.h"

#include "vx/hwl2/ControlNames.h"
#include "vx/mapwright/AssignableWidget.h"
#include "vx/mapwright/DeckoraGeneratedPicture.h"
#include "vx/mapwright/Model.h"
#include "vx/twl/Bar.h"
#include "vx/twl/ButtonMenu.h"

namespace VX
{

namespace
{

namespace M3 = HWL2::Deckora::TrelkinM3;

/// The controls in the order the picture makes them: channel 1, the middle, channel 2.
const char* const s_aM3Controls[] = {M3::POTI_GAIN_1_ID,
                                     M3::POTI_HI_1_ID,
                                     M3::POTI_MID_1_ID,
                                     M3::POTI_LOW_1_ID,
                                     M3::POTI_FILTER_1_ID,
                                     M3::BUTTON_FX_1_ID,
                                     M3::POTI_FADER_1_ID,
                                     M3::POTI_CUE_MIX_ID,
                                     M3::BUTTON_CUE_1_ID,
                                     M3::BUTTON_CUE_2_ID,
                                     M3::LEDCHAIN_LEVELMETER_1_ID,
                                     M3::LEDCHAIN_LEVELMETER_2_ID,
                                     M3::POTI_XFADER_ID,
                                     M3::POTI_GAIN_2_ID,
                                     M3::POTI_HI_2_ID,
                                     M3::POTI_MID_2_ID,
                                     M3::POTI_LOW_2_ID,
                                     M3::POTI_FILTER_2_ID,
                                     M3::BUTTON_FX_2_ID,
                                     M3::POTI_FADER_2_ID};

constexpr int s_nM3Width = 337;
constexpr int s_nM3Height = 725;

} // namespace

DeckoraTrelkinM3Widget::DeckoraTrelkinM3Widget(Model* model)
    : GeneratedSelectionPicture(model), IGuiSinglePageSupport(model), m_pModel(model)
{
    style(TWL::eAlignTopToBottom, "Group");
    m_pMainPanel = std::make_shared<TWL::Bar>();
    insertChild(m_pMainPanel, "MainPanel");
    m_pMainPanel->style(TWL::eAlignTopToBottom, "SubPanel");
    createMainPanel();
}

DeckoraTrelkinM3Widget::~DeckoraTrelkinM3Widget()
{
    // The destructor's body runs before members and bases are destroyed, so the widgets and page
    // entries are let go while the rest of the picture still exists.
    m_pMainPanel.reset();
    m_pPageMenu.reset();
    m_mapElementWidgets.clear();
    getPageEntries().clear();
}

void DeckoraTrelkinM3Widget::updatePageEntries(unsigned pageSet)
{
    IGuiSinglePageSupport::updatePageEntries(pageSet);
}

std::shared_ptr<TWL::ButtonMenu> DeckoraTrelkinM3Widget::getPageMenu(unsigned)
{
    // The page set is ignored: whichever is asked for, the answer is the one menu made by
    // createMainPanel.
    return m_pPageMenu;
}

void DeckoraTrelkinM3Widget::createMainPanel()
{
    const GP::Point size{s_nM3Width, s_nM3Height};
    m_pMainPanel->style(TWL::eAlignTopToBottom, "SubPanel");
    m_pMainPanel->setSize(size);
    // Automatic alignment is off here and on the page panel, which is why the size and the
    // position are set by hand.
    m_pMainPanel->setNoAlign(true);

    auto pagePanel = std::make_shared<TWL::Bar>();
    m_pMainPanel->insertChild(pagePanel, "PagePanel");
    pagePanel->style(TWL::eAlignTopToBottom, "SubPanel");
    pagePanel->setNoAlign(true);
    // At 0,0 and with the same 337 by 725 size, the page panel covers the main panel completely.
    pagePanel->setPos(GP::Point{0, 0});
    pagePanel->setSize(size);

    m_pPageMenu = DETAIL::insertGeneratedPageMenu(pagePanel);
    // The handler is stored in the menu itself, so a shared pointer captured there would make the
    // menu keep itself alive. The weak one leaves its lifetime to its owners.
    std::weak_ptr<TWL::ButtonMenu> weakMenu = m_pPageMenu;
    // The menu is the picture's child: the picture is there whenever it opens.
    m_pPageMenu->connect<TWL::ButtonMenu::eSignalOpening>([this, weakMenu]()
                                                          { setupPageMenuEntries(0, weakMenu); });

    // Controls are inserted in table order. The same name selects the control, its generated style
    // and its key in the map, so a name listed twice would replace the earlier map entry.
    for (const char* name : s_aM3Controls)
    {
        auto element = DETAIL::styleGeneratedControl(
            insertAssignableWidget<TWL::Button>(pagePanel, name, "", "AssignableButton",
                                                TWL::eAlignTopToBottom, false, false, false, true, false),
            name, DETAIL::s_szGeneratedPage, getModel());
        // A null result is not filed, so code that looks a control up must expect names without an
        // entry.
        if (element)
            m_mapElementWidgets[name] = element;
    }
    // A box drawn on the page panel selects the controls it covers.
    insertBoxDraggerOnLayer(pagePanel);
}

} // namespace VX
