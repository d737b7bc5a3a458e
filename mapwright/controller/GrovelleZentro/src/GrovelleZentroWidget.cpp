/*
 * Builds the picture of one Zentro unit and switches its page sets on and off. The constructor
 * creates the main panel, fills it with matrix, sub-panel and transport elements, then adds a menu
 * for each page set. Every element passes through insertElement, which binds it under a page-set
 * key and files it by control id. enablePageSet later names the page-selecting buttons by those
 * ids, so the strings formatted in pageSelectorsOf and in createMainPanel must stay the same.
 */
#include "vx/mapwright/GrovelleZentroWidget.h"

#include "vx/gp/Format.h"
#include "vx/hwl2/ControlNames.h"
#include "vx/mapwright/AssignableWidget.h"
#include "vx/mapwright/DeckoraGeneratedPicture.h"
#include "vx/mapwright/Model.h"
#include "vx/twl/ButtonMenu.h"

#include <vector>

namespace VX
{

namespace
{

namespace Zentro = HWL2::GrovelleZentro;

constexpr unsigned s_nZentroSection = 0;
// Sizes the menu table and is the count given to the base class; it has to match the model's
// getNumberOfPageSets, which is 3.
constexpr unsigned s_nZentroPageSets = 3;
constexpr int s_nZentroWidth = 920;
constexpr int s_nZentroHeight = 770;

/// The buttons that select a set's pages on the unit while the set is on.
std::vector<std::string> pageSelectorsOf(unsigned pageSet)
{
    std::vector<std::string> ids;
    switch (pageSet)
    {
    case 0:
        for (unsigned k = 1; k <= 8; ++k)
            ids.push_back(GP::format("BtnScene%1%", k));
        break;
    case 1:
        ids = {Zentro::BUTTON_IN1_ID, Zentro::BUTTON_MST_ID, Zentro::BUTTON_GRP_ID, Zentro::BUTTON_CUE_ID};
        break;
    case 2:
        for (char letter = 'A'; letter <= 'H'; ++letter)
            ids.push_back(GP::format("BtnGroup%1%", std::string(1, letter)));
        break;
    // An unknown set yields an empty list, so enablePageSet then has no buttons to switch.
    default:
        break;
    }
    return ids;
}

} // namespace

GrovelleZentroWidget::GrovelleZentroWidget(Model* model) : GeneratedPageSetPicture(model, s_nZentroPageSets)
{
    style(TWL::eAlignTopToBottom, "Group");
    // The panel must exist and be in the tree before createMainPanel, which styles it and inserts
    // the elements into it.
    m_pMainPanel = std::make_shared<TWL::Bar>();
    insertChild(m_pMainPanel, "MainPanel");
    createMainPanel();
    insertBoxDragger();
}

GrovelleZentroWidget::~GrovelleZentroWidget() = default;

std::shared_ptr<AssignableWidgetBase>
GrovelleZentroWidget::insertElement(const std::shared_ptr<TWL::Bar>& parent, const std::string& id,
                                    unsigned key)
{
    // The key is the page set whose pages change the element's assignment, or kNoPageSet for an
    // element that stays the same on every page.
    auto element = DETAIL::styleGeneratedControl(
        insertAssignableWidgetForSection(s_nZentroSection, key, parent, id, "", "AssignableButton",
                                         TWL::eAlignTopToBottom),
        id, DETAIL::s_szGeneratedTemplatePage, m_pModel);
    // Ids must be unique within the picture: a second element with the same id would replace the
    // first in this map. The shared pointer held here also keeps the bare pointer stored below
    // valid.
    m_mapElementWidgets[id] = element;
    // Only the matrix buttons change with their page set's pages: the other sets keep no entries.
    if (key == 0)
        m_vecPageElements[0][id] = element.get();
    return element;
}

void GrovelleZentroWidget::createMainPanel()
{
    // "model" = "GZN" keys the skin's places of the elements, as in the other generated pictures.
    DETAIL::styleGeneratedPanel(*m_pMainPanel, s_nZentroWidth, s_nZentroHeight, "GZN");
    // Each pass adds one scene button, eight matrix buttons and one group button, 80 elements in
    // all. For k = 0 these are "BtnScene1", "BtnA1" to "BtnA8" and "BtnGroupA". Scene and group
    // buttons take kNoPageSet because they select pages instead of changing with them.
    for (unsigned k = 0; k < 8; ++k)
    {
        const std::string letter(1, static_cast<char>('A' + k));
        insertElement(m_pMainPanel, GP::format("BtnScene%1%", k + 1), kNoPageSet);
        for (unsigned n = 1; n <= 8; ++n)
            insertElement(m_pMainPanel, GP::format("Btn%1%%2%", letter, n), 0);
        insertElement(m_pMainPanel, GP::format("BtnGroup%1%", letter), kNoPageSet);
    }
    loadSubPanelWidgets();
    loadTransportPanelWidgets();

    // The row index is the page-set number, so the order of the rows must follow the model's
    // numbering.
    const char* const menus[s_nZentroPageSets][3] = {
        {"MatrixSelectionMenu", "Matrix Button", "MatrixPageSelectionStyle"},
        {"IOLevelSelectionMenu", "IOLevel", "IOLevelPageSelectionStyle"},
        {"TouchstripSelectionMenu", "Touchstrip", "TouchstripPageSelectionStyle"},
    };
    for (unsigned set = 0; set < s_nZentroPageSets; ++set)
        insertPageMenu(set, menus[set][0], menus[set][1], menus[set][2]);
}

void GrovelleZentroWidget::loadSubPanelWidgets()
{
    // These 27 controls belong to no page set. Four of them, IN1, MST, GRP and CUE, are the
    // buttons that pageSelectorsOf lists for set 1.
    const char* const buttons[] = {
        Zentro::BUTTON_ARRANGE_ID,    Zentro::BUTTON_STEP_ID,    Zentro::BUTTON_PAD_MODE_ID,
        Zentro::BUTTON_CLEAR_ID,      Zentro::BUTTON_DPAD_1_ID,  Zentro::BUTTON_DPAD_4_ID,
        Zentro::BUTTON_DPAD_2_ID,     Zentro::BUTTON_DPAD_3_ID,  Zentro::BUTTON_DUPLICATE_ID,
        Zentro::BUTTON_ARP_REPEAT_ID, Zentro::LEVEL_METER_1_ID,  Zentro::LEVEL_METER_2_ID,
        Zentro::BUTTON_MST_ID,        Zentro::BUTTON_GRP_ID,     Zentro::BUTTON_IN1_ID,
        Zentro::BUTTON_CUE_ID,        Zentro::BUTTON_BROWSE_ID,  Zentro::BUTTON_MACRO_ID,
        Zentro::BUTTON_LEVEL_ID,      Zentro::BUTTON_AUX_ID,     Zentro::BUTTON_CONTROL_ID,
        Zentro::BUTTON_AUTO_ID,       Zentro::BUTTON_PERFORM_ID, Zentro::BUTTON_VARIATION_ID,
        Zentro::BUTTON_LOCK_ID,       Zentro::BUTTON_TUNE_ID,    Zentro::BUTTON_SWING_ID,
    };
    for (const char* id : buttons)
        insertElement(m_pMainPanel, id, kNoPageSet);
    const char* const strips[] = {Zentro::TOUCHSTRIP_A_ID, Zentro::TOUCHSTRIP_B_ID, Zentro::TOUCHSTRIP_C_ID,
                                  Zentro::TOUCHSTRIP_D_ID, Zentro::TOUCHSTRIP_E_ID, Zentro::TOUCHSTRIP_F_ID,
                                  Zentro::TOUCHSTRIP_G_ID, Zentro::TOUCHSTRIP_H_ID};
    // Key 2 ties the strips to the touch-strip pages.
    for (const char* id : strips)
        insertElement(m_pMainPanel, id, 2);
}

void GrovelleZentroWidget::loadTransportPanelWidgets()
{
    std::shared_ptr<TWL::Bar> transport = createTransportPanel();
    m_pMainPanel->insertChild(transport, "TransportPanel");
    transport->style(TWL::eAlignTopToBottom, "TransportPanel");
    transport->styleBreathMaxAndLengthByExtent();
    transport->setAttribute("forController", "GZN");
    transport->setAttribute("isTransport", "false");
    auto row = std::make_shared<TWL::Bar>();
    transport->insertChild(row, "TransportRow");
    row->style(TWL::eAlignLeftToRight, "TransportRow");
    row->styleBreathMaxAndLengthByExtent();

    // One row of the table below: the flags choose the parent and whether the element joins the
    // transport widgets, and the key is the page set handed to insertElement.
    struct tTransportElement
    {
        const char* szId;
        bool bInRow;
        unsigned nKey;
        bool bTransport;
    };
    // "BtnRecord" sits in the row but records on the unit: the host's transport never takes it.
    const tTransportElement elements[] = {
        {Zentro::BUTTON_PLAY_ID, true, kNoPageSet, true},
        {Zentro::BUTTON_RECORD_ID, true, kNoPageSet, false},
        {Zentro::BUTTON_ARROW_LEFT_ID, true, kNoPageSet, true},
        {Zentro::BUTTON_ARROW_RIGHT_ID, true, kNoPageSet, true},
        {Zentro::BUTTON_TEMPO_ID, true, kNoPageSet, true},
        {Zentro::BUTTON_GRID_ID, true, kNoPageSet, true},
        {Zentro::BUTTON_SOLO_ID, false, kNoPageSet, false},
        {Zentro::BUTTON_MUTE_ID, false, kNoPageSet, false},
        {Zentro::ENCODER_BROWSE_ID, false, 1, false},
        {Zentro::BUTTON_SELECT_ID, false, kNoPageSet, false},
        {Zentro::FOOTSWITCH_TIP_ID, false, kNoPageSet, false},
    };
    // Elements outside the row go straight into the main panel. These 11 complete the 126: 80 from
    // the loop in createMainPanel, 35 from loadSubPanelWidgets. The browse encoder is the one
    // element keyed to set 1, so it follows the I/O and level pages.
    for (const tTransportElement& e : elements)
    {
        auto element = insertElement(e.bInRow ? row : m_pMainPanel, e.szId, e.nKey);
        if (e.bTransport)
            addTransportWidget(element, false);
    }
}

void GrovelleZentroWidget::enablePageSet(unsigned pageSet, bool on)
{
    // The selector list is rebuilt on each call and is the same for on and off, so switching a set
    // off reaches exactly the buttons that switching it on hid.
    showPageSwitches(pageSet, pageSelectorsOf(pageSet), on);
}

std::shared_ptr<TWL::ButtonMenu> GrovelleZentroWidget::getPageMenu(unsigned pageSet)
{
    return findPageMenu(pageSet);
}

} // namespace VX
