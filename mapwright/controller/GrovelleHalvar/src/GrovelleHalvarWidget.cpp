/*
 * Builds the editor's picture of a controller out of buttons placed by the skin, and lets parts of
 * it switch between pages. The constructor creates one main panel and fills it part by part;
 * nearly every control goes through insertElement, which styles it, captions it from the model and
 * records it by id. Controls with pages are also recorded under their page set. When a set is
 * turned on, enablePageSet swaps the buttons that change its pages on the unit, and for the pads
 * brings in lettered twins whose clicks select a page in the model.
 */
#include "vx/mapwright/GrovelleHalvarWidget.h"

#include "vx/gp/Format.h"
#include "vx/hwl2/ControlNames.h"
#include "vx/mapwright/AssignableWidget.h"
#include "vx/mapwright/ControlDisplayName.h"
#include "vx/mapwright/DeckoraGeneratedPicture.h"
#include "vx/mapwright/GrovelleHalvarPageSets.h"
#include "vx/mapwright/Model.h"
#include "vx/twl/Button.h"
#include "vx/twl/ButtonMenu.h"

namespace VX
{

namespace
{

namespace Halvar = HWL2::GrovelleHalvar;

// The position in this array is the pad page number: createLowerPart builds one twin per entry in
// this order, so entry 0 becomes twin "A" and selects page 0. Reordering the entries would change
// which page each twin selects.
const char* const s_aHalvarGroups[] = {Halvar::BUTTON_GROUP_A_ID, Halvar::BUTTON_GROUP_B_ID,
                                       Halvar::BUTTON_GROUP_C_ID, Halvar::BUTTON_GROUP_D_ID,
                                       Halvar::BUTTON_GROUP_E_ID, Halvar::BUTTON_GROUP_F_ID,
                                       Halvar::BUTTON_GROUP_G_ID, Halvar::BUTTON_GROUP_H_ID};

/// The buttons that switch a set's pages on the unit: off the picture while the set is on.
std::vector<std::string> pageSwitchesOf(unsigned pageSet)
{
    switch (pageSet)
    {
    case DETAIL::eHalvarPadPages:
        return {std::begin(s_aHalvarGroups), std::end(s_aHalvarGroups)};
    case DETAIL::eHalvarMasterPages:
        return {Halvar::BUTTON_IN1_ID,   Halvar::BUTTON_IN2_ID,    Halvar::BUTTON_IN3_ID,
                Halvar::BUTTON_IN4_ID,   Halvar::BUTTON_MASTER_ID, Halvar::BUTTON_GROUP_ID,
                Halvar::BUTTON_SOUND_ID, Halvar::BUTTON_PREHEAR_ID};
    case DETAIL::eHalvarJogwheelPages:
        return {Halvar::BUTTON_NAVLEFT_ID, Halvar::BUTTON_NAVRIGHT_ID};
    // The knob pages end up here, as does an unknown set: no button leaves the picture for them.
    default:
        return {};
    }
}

} // namespace

// The main panel must exist before the create methods run, since each inserts its elements into
// it. Device availability is read from the model once, here, and counts as false for a null model.
GrovelleHalvarWidget::GrovelleHalvarWidget(Model* model)
    : GeneratedPageSetPicture(model, DETAIL::eHalvarPageSetCount),
      m_bDeviceAvailableAtStart(model != nullptr && model->isDeviceAvailable())
{
    style(TWL::eAlignTopToBottom, "Group");
    m_pMainPanel = std::make_shared<TWL::Bar>();
    insertChild(m_pMainPanel, "MainPanel");
    createUpperPart();
    createLowerPart();
    createPadsPart();
    createOtherParts();
    insertBoxDragger();
}

GrovelleHalvarWidget::~GrovelleHalvarWidget() = default;

const std::string& GrovelleHalvarWidget::getClassStatic()
{
    // A function-local static is built once on first use, so the returned reference stays valid
    // for later callers.
    static const std::string s_strName("GrovelleHalvarWidget");
    return s_strName;
}

const std::string& GrovelleHalvarWidget::getClass() const
{
    return getClassStatic();
}

// Creates one assignable button and registers it under its id. The id names the control for the
// model, while styleClass picks its look; they differ only for the pads. A pageSet below
// eHalvarPageSetCount ties the element to that set, and any other value, such as kNoPageSet,
// leaves it out of the page bookkeeping.
std::shared_ptr<AssignableWidgetBase>
GrovelleHalvarWidget::insertElement(const std::shared_ptr<TWL::Bar>& parent, const std::string& id,
                                    const std::string& styleClass, const char* page, unsigned pageSet)
{
    auto element = DETAIL::styleGeneratedControl(
        insertAssignableWidget<TWL::Button>(parent, id, "", "AssignableButton", TWL::eAlignTopToBottom, false,
                                            false, false, true, false),
        styleClass, page, nullptr);
    // Named as its control, which the style class need not be ("Pad13_TRIGGER" is drawn as "Pad13").
    if (m_pModel != nullptr)
        element->setCaption(getPictureCaption(m_pModel->getReadableAssignmentName(id)));
    // The bound check keeps kNoPageSet from indexing past the sets. The entry is a raw pointer, so
    // it is usable only while the element lives.
    if (pageSet < DETAIL::eHalvarPageSetCount)
        m_vecPageElements[pageSet][id] = element.get();
    m_mapElementWidgets[id] = element;
    return element;
}

void GrovelleHalvarWidget::createUpperPart()
{
    // The skin places every element inside the panel; the picture's own arrangement leaves it alone.
    m_pMainPanel->style(TWL::eAlignTopToBottom, "SubPanel");
    m_pMainPanel->setNoAlign(true);
    const char* const upper[] = {
        Halvar::FOOTSWITCH_1_TIP_ID, Halvar::FOOTSWITCH_2_TIP_ID, Halvar::BUTTON_CHANNEL_ID,
        Halvar::BUTTON_PLUGIN_ID,    Halvar::BUTTON_ARRANGE_ID,   Halvar::BUTTON_MIX_ID,
        Halvar::BUTTON_BROWSE_ID,    Halvar::BUTTON_SAMPLING_ID,  Halvar::BUTTON_ALL_ID,
        Halvar::BUTTON_AUTOWRITE_ID, Halvar::BUTTON_IN1_ID,       Halvar::BUTTON_IN2_ID,
        Halvar::BUTTON_IN3_ID,       Halvar::BUTTON_IN4_ID,       Halvar::BUTTON_MASTER_ID,
        Halvar::BUTTON_GROUP_ID,     Halvar::BUTTON_SOUND_ID,     Halvar::BUTTON_PREHEAR_ID};
    // The id doubles as the style class here. The last eight ids are the ones pageSwitchesOf
    // returns for the master pages; they still get kNoPageSet because they are what shows while
    // that set is off.
    for (const char* id : upper)
        insertElement(m_pMainPanel, id, id, DETAIL::s_szGeneratedTemplatePage, kNoPageSet);
}

// Adds the group buttons with their page twins and the two transport rows.
void GrovelleHalvarWidget::createLowerPart()
{
    for (const char* id : {Halvar::BUTTON_TAP_ID, Halvar::BUTTON_SNAP_ID, Halvar::BUTTON_MACRO_ID,
                           Halvar::BUTTON_NOTEREPEAT_ID})
        insertElement(m_pMainPanel, id, id, DETAIL::s_szGeneratedTemplatePage, kNoPageSet);
    // The twins are lettered as the group buttons they stand for, "A" to "H".
    char letter = 'A';
    // Each twin is a plain button made outside insertElement, so it has no assignment and is in
    // neither element map. It takes the group button's id as its style class, and the id plus
    // "Navi" as its child name.
    for (const char* id : s_aHalvarGroups)
    {
        insertElement(m_pMainPanel, id, id, DETAIL::s_szGeneratedTemplatePage, kNoPageSet);
        auto twin = std::make_shared<TWL::Button>();
        m_pMainPanel->insertChild(twin, std::string(id) + "Navi");
        twin->style(std::string(1, letter++), id);
        // The list is read back through lock(), so it does not keep the twins alive; the panel
        // they were inserted into has to.
        m_vecGroupNaviButtons.push_back(twin);
    }
    for (unsigned page = 0; page < m_vecGroupNaviButtons.size(); ++page)
    {
        const std::shared_ptr<TWL::Button> twin = m_vecGroupNaviButtons[page].lock();
        // Twins start hidden and disabled, and stay so until enablePageSet turns the pad pages on.
        twin->setVisible(false);
        twin->setEnabled(false);
        // The page index is captured by value, so each twin keeps its own number: the one lettered
        // "C" selects page 2.
        twin->connect<TWL::Button::eSignalClick>([this, page](const TWL::Button::tSignalData*)
                                                 { m_pModel->selectPage(DETAIL::eHalvarPadPages, page); });
        // A press on a twin selects its page instead of starting a box selection.
        twin->setAttribute("mouseInput", "true");
    }

    std::shared_ptr<TWL::Bar> transport = createTransportPanel();
    m_pMainPanel->insertChild(transport, "TransportPanel");
    transport->style(TWL::eAlignTopToBottom, "TransportPanel");
    transport->styleBreathMaxAndLengthByExtent();
    transport->setAttribute("forController", "GVH");
    transport->setAttribute("isTransport", "false");
    std::shared_ptr<TWL::Bar> rows[2];
    for (unsigned row = 0; row < 2; ++row)
    {
        // Rows count from 0 but are named from 1: row 0 is "TransportRow1". The name serves as
        // both child name and style class.
        const std::string name = GP::format("TransportRow%1%", row + 1);
        rows[row] = std::make_shared<TWL::Bar>();
        transport->insertChild(rows[row], name);
        rows[row]->style(TWL::eAlignLeftToRight, name.c_str());
        rows[row]->styleBreathMaxAndLengthByExtent();
    }
    // The number beside each id is the index into rows, giving four buttons in the first row and
    // three in the second.
    const std::pair<const char*, unsigned> elements[] = {
        {Halvar::BUTTON_TRNSPLOOP_ID, 0},   {Halvar::BUTTON_TRNSPMETRO_ID, 0},
        {Halvar::BUTTON_TRNSPSELECT_ID, 0}, {Halvar::BUTTON_TRNSPGRID_ID, 0},
        {Halvar::BUTTON_TRNSPPLAY_ID, 1},   {Halvar::BUTTON_TRNSPREC_ID, 1},
        {Halvar::BUTTON_TRNSPERASE_ID, 1}};
    for (const auto& [id, row] : elements)
        addTransportWidget(insertElement(rows[row], id, id, DETAIL::s_szGeneratedTemplatePage, kNoPageSet),
                           false);
}

void GrovelleHalvarWidget::createPadsPart()
{
    const char* const pads[] = {
        Halvar::BUTTON_SCENE_ID,    Halvar::BUTTON_PATTERN_ID,   Halvar::BUTTON_PADMODE_ID,
        Halvar::BUTTON_NAVIGATE_ID, Halvar::BUTTON_DUPLICATE_ID, Halvar::BUTTON_SELECT_ID,
        Halvar::BUTTON_SOLO_ID,     Halvar::BUTTON_MUTE_ID,      Halvar::BUTTON_COPY_ID,
        Halvar::BUTTON_PASTE_ID,    Halvar::BUTTON_NOTE_ID,      Halvar::BUTTON_NUDGE_ID,
        Halvar::BUTTON_UNDO_ID,     Halvar::BUTTON_REDO_ID,      Halvar::BUTTON_QUANTIZE_ID,
        Halvar::BUTTON_CLEAR_ID,    Halvar::BUTTON_BACK_ID,      Halvar::BUTTON_NAVLEFT_ID,
        Halvar::BUTTON_NAVRIGHT_ID, Halvar::BUTTON_ENTER_ID};
    for (const char* id : pads)
        insertElement(m_pMainPanel, id, id, DETAIL::s_szGeneratedTemplatePage, kNoPageSet);
}

void GrovelleHalvarWidget::createOtherParts()
{
    struct tPageSet
    {
        const char* menu;
        const char* caption;
        const char* menuStyle;
        const char* page;
    };
    // Rows are read by page set number, so their order must follow the values of the set
    // constants, as must any row added.
    const tPageSet sets[DETAIL::eHalvarPageSetCount] = {
        {"KnobSelectionMenu", "Knob", "KnobSelectionStyle", "Knob"},
        {"GroupSelectionMenu", "Group", "GroupSelectionStyle", "Group"},
        {"MasterSelectionMenu", "Master", "MasterSelectionStyle", "Master"},
        {"JogwheelSelectionMenu", "Jogwheel", "JogwheelSelectionStyle", "Jogwheel"},
    };
    // Element id and style class per set, in the order of the unit: the pads from the top row down.
    std::vector<std::pair<std::string, std::string>> elements[DETAIL::eHalvarPageSetCount];
    for (unsigned column = 1; column <= 8; ++column)
    {
        const std::string button = GP::format("Button%1%", column);
        elements[DETAIL::eHalvarKnobPages].emplace_back(button, button);
    }
    for (unsigned column = 1; column <= 8; ++column)
    {
        const std::string knob = GP::format("EncoderKnob%1%", column);
        elements[DETAIL::eHalvarKnobPages].emplace_back(knob, knob);
    }
    // Each start value opens a row of four, giving 13 to 16, 9 to 12, 5 to 8, then 1 to 4. Pad 13
    // gets the id "Pad13_TRIGGER" and the style class "Pad13".
    for (unsigned first : {13u, 9u, 5u, 1u})
        for (unsigned pad = first; pad < first + 4; ++pad)
        {
            const std::string name = GP::format("Pad%1%", pad);
            elements[DETAIL::eHalvarPadPages].emplace_back(GP::format("%1%_TRIGGER", name), name);
        }
    elements[DETAIL::eHalvarMasterPages].emplace_back(Halvar::ENCODER_LEVEL_ID, Halvar::ENCODER_LEVEL_ID);
    elements[DETAIL::eHalvarJogwheelPages].emplace_back(Halvar::LEDCHAIN_JOGWHEEL_RING_ID,
                                                        Halvar::LEDCHAIN_JOGWHEEL_RING_ID);
    elements[DETAIL::eHalvarJogwheelPages].emplace_back(Halvar::DIAL_JOGWHEEL_TURN_ID,
                                                        Halvar::DIAL_JOGWHEEL_TURN_ID);

    for (unsigned set = 0; set < DETAIL::eHalvarPageSetCount; ++set)
    {
        // The menu goes in ahead of the set's elements, which are all tied to the set by its
        // index.
        insertPageMenu(set, sets[set].menu, sets[set].caption, sets[set].menuStyle);
        for (const auto& [id, styleClass] : elements[set])
            insertElement(m_pMainPanel, id, styleClass, sets[set].page, set);
    }
}

// Switches one set's page controls on or off. Twins and group buttons change over in the same
// call, so both never compete for one place.
void GrovelleHalvarWidget::enablePageSet(unsigned pageSet, bool on)
{
    // For the pad pages the page twins take the group buttons' places.
    if (pageSet == DETAIL::eHalvarPadPages)
        for (const auto& weakTwin : m_vecGroupNaviButtons)
            if (const auto twin = weakTwin.lock())
            {
                twin->setVisible(on);
                twin->setEnabled(on);
            }
    // The group buttons' twins stand in their places: they select the pad pages.
    showPageSwitches(pageSet, pageSwitchesOf(pageSet), on, pageSet != DETAIL::eHalvarPadPages);
    // The selection may be out of date after the twins were hidden, so it is set afresh when they
    // appear.
    if (pageSet == DETAIL::eHalvarPadPages && on)
        markCurrentPadPage();
}

// Runs the base update first, then moves the twins' selection, which the base class does not know
// about.
void GrovelleHalvarWidget::updatePageEntries(unsigned pageSet)
{
    GeneratedPageSetPicture::updatePageEntries(pageSet);
    if (pageSet == DETAIL::eHalvarPadPages)
        markCurrentPadPage();
}

// Selects the twin of the model's current pad page and deselects the others. With current at 2,
// only "C" is selected; a value of 8 or more selects none.
void GrovelleHalvarWidget::markCurrentPadPage()
{
    std::vector<std::string> names;
    // Only the returned page index matters here; the names are filled in because the call requires
    // a list.
    const unsigned long current = m_pModel->getAllPageNames(DETAIL::eHalvarPadPages, names);
    for (std::size_t page = 0; page < m_vecGroupNaviButtons.size(); ++page)
        if (const auto twin = m_vecGroupNaviButtons[page].lock())
            twin->setSelected(page == current);
}

// A set number out of range falls back to the knob pages' menu.
std::shared_ptr<TWL::ButtonMenu> GrovelleHalvarWidget::getPageMenu(unsigned pageSet)
{
    return findPageMenu(pageSet < DETAIL::eHalvarPageSetCount ? pageSet : DETAIL::eHalvarKnobPages);
}

} // namespace VX
