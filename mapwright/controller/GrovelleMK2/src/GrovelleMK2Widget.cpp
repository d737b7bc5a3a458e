/*
 * Builds the on-screen picture of the unit, panel by panel, from static tables that give each
 * control its id, caption and style. The constructor sets the order: north panel, south-west
 * panel, pad mode buttons, then group menu and pads. insertElementsMK2 turns a table into
 * assignable buttons and, when given a map, files them by control id, so that screen controls land
 * in the knob page map and pads in the pad page map. The group buttons exist twice, once as
 * assignable controls and once as page buttons, in the two bars of one stack.
 */
#include "vx/mapwright/GrovelleMK2Widget.h"

#include "vx/hwl2/ControlNames.h"
#include "vx/mapwright/AssignableWidget.h"
#include "vx/mapwright/GrovellePictureParts.h"
#include "vx/mapwright/IAssignable.h"
#include "vx/mapwright/Model.h"
#include "vx/mapwright/PictureSymbols.h"
#include "vx/twl/Button.h"
#include "vx/twl/Label.h"

#include <vector>

namespace VX
{

namespace
{

namespace MK2 = HWL2::GrovelleMK2;
namespace PictureParts = DETAIL::GrovellePictureParts;
using eSizing = PictureParts::eSizing;
using PictureParts::insertBar;
using PictureParts::insertLabel;

/// An element: its child name, its control, the caption printed on the device and its caption class.
struct tMK2Element
{
    // Not unique, even within one bar: the eight screen buttons are all called "Button". Use the
    // control id to tell elements apart.
    const char* child;
    // Both the control the widget is made for and its key in an element map, so it must be unique
    // among the tables that share a map.
    const char* name;
    // Need not match the number in the id: the pads' captions count from 1 and their ids from 0. A
    // line break is allowed, as in "Note\nRepeat".
    const char* caption;
    // Set on the inner button once the assignable widget around it has been made.
    const char* styleClass;
};

// The position in a table is the position on screen, since elements are inserted in table order.
// This holds for the tables below as well.
const tMK2Element s_aMK21stRow[] = {{"Button1", MK2::BUTTON_CONTROL_ID, "Control", "GRV2_button_slim"},
                                    {"Button2", MK2::BUTTON_STEP_ID, "Step", "GRV2_button_slim"}};
const tMK2Element s_aMK23rdRow[] = {{"Button1", MK2::BUTTON_BROWSE_ID, "Browse", "GRV2_button"},
                                    {"Button2", MK2::BUTTON_SAMPLING_ID, "Sampling", "GRV2_button"}};
const tMK2Element s_aMK24thRow[] = {{"Button1", MK2::BUTTON_ALL_ID, "All", "GRV2_button"},
                                    {"Button2", MK2::BUTTON_AUTO_WRITE_ID, "Auto Write", "GRV2_button"}};
const tMK2Element s_aMK2ScreenButtons[] = {{"Button", MK2::BUTTON_SCREEN_1_ID, "1", "GRV2_button_screen"},
                                           {"Button", MK2::BUTTON_SCREEN_2_ID, "2", "GRV2_button_screen"},
                                           {"Button", MK2::BUTTON_SCREEN_3_ID, "3", "GRV2_button_screen"},
                                           {"Button", MK2::BUTTON_SCREEN_4_ID, "4", "GRV2_button_screen"},
                                           {"Button", MK2::BUTTON_SCREEN_5_ID, "5", "GRV2_button_screen"},
                                           {"Button", MK2::BUTTON_SCREEN_6_ID, "6", "GRV2_button_screen"},
                                           {"Button", MK2::BUTTON_SCREEN_7_ID, "7", "GRV2_button_screen"},
                                           {"Button", MK2::BUTTON_SCREEN_8_ID, "8", "GRV2_button_screen"}};
// The encoders are drawn as buttons too; only the style class sets them apart from the row of
// screen buttons.
const tMK2Element s_aMK2ScreenEncoders[] = {{"Button", MK2::ENCODER_SCREEN_1_ID, "1", "GRV2_encoder_screen"},
                                            {"Button", MK2::ENCODER_SCREEN_2_ID, "2", "GRV2_encoder_screen"},
                                            {"Button", MK2::ENCODER_SCREEN_3_ID, "3", "GRV2_encoder_screen"},
                                            {"Button", MK2::ENCODER_SCREEN_4_ID, "4", "GRV2_encoder_screen"},
                                            {"Button", MK2::ENCODER_SCREEN_5_ID, "5", "GRV2_encoder_screen"},
                                            {"Button", MK2::ENCODER_SCREEN_6_ID, "6", "GRV2_encoder_screen"},
                                            {"Button", MK2::ENCODER_SCREEN_7_ID, "7", "GRV2_encoder_screen"},
                                            {"Button", MK2::ENCODER_SCREEN_8_ID, "8", "GRV2_encoder_screen"}};
const tMK2Element s_aMK2MasterColumn1[] = {{"Button", MK2::BUTTON_VOLUME_ID, "Volume", "GRV2_button_slim"},
                                           {"Button", MK2::BUTTON_SWING_ID, "Swing", "GRV2_button_slim"}};
const tMK2Element s_aMK2MasterColumn2[] = {{"Dial", MK2::DIAL_ID, "Dial", "GRV2_dial"}};
const tMK2Element s_aMK2MasterColumn3[] = {
    {"ButtonNoteRepeat", MK2::BUTTON_NOTE_REPEAT_ID, "Note\nRepeat", "GRV2_button"}};
const tMK2Element s_aMK2MasterRow2[] = {
    {"Button", MK2::BUTTON_TEMPO_ID, "Tempo", "GRV2_button_slim"},
    {"Button", MK2::BUTTON_MASTER_LEFT_ID, s_szPictureArrowLeft, "GRV2_button_left"},
    {"Button", MK2::BUTTON_MASTER_RIGHT_ID, s_szPictureArrowRight, "GRV2_button_right"},
    {"Button", MK2::BUTTON_ENTER_ID, "Enter", "GRV2_button_slim"}};
// Must keep four entries, like the E to H table below: groupButtonIdsMK2 reads both through plain
// pointers with a fixed count of 4.
const tMK2Element s_aMK2GroupsAD[] = {{"Button", MK2::BUTTON_A_ID, "A", "GRV2_button_group"},
                                      {"Button", MK2::BUTTON_B_ID, "B", "GRV2_button_group"},
                                      {"Button", MK2::BUTTON_C_ID, "C", "GRV2_button_group"},
                                      {"Button", MK2::BUTTON_D_ID, "D", "GRV2_button_group"}};
const tMK2Element s_aMK2GroupsEH[] = {{"Button", MK2::BUTTON_E_ID, "E", "GRV2_button_group"},
                                      {"Button", MK2::BUTTON_F_ID, "F", "GRV2_button_group"},
                                      {"Button", MK2::BUTTON_G_ID, "G", "GRV2_button_group"},
                                      {"Button", MK2::BUTTON_H_ID, "H", "GRV2_button_group"}};
// This table and the one for the second row are registered as transport widgets after insertion. A
// button that should not be registered needs a table of its own, as Grid and Shift have.
const tMK2Element s_aMK2Transport1stRow[] = {
    {"Button1", MK2::BUTTON_RESTART_ID, "RESTART", "GRV2_button_mid"},
    {"Button2", MK2::BUTTON_STEP_LEFT_ID, s_szPictureArrowLeft, "GRV2_button_left"},
    {"Button3", MK2::BUTTON_STEP_RIGHT_ID, s_szPictureArrowRight, "GRV2_button_right"}};
// Named "Button4" because it goes into the same bar as the three buttons of the table above.
const tMK2Element s_aMK2Grid[] = {{"Button4", MK2::BUTTON_GRID_ID, "GRID", "GRV2_button_mid"}};
const tMK2Element s_aMK2Transport2ndRow[] = {{"Button1", MK2::BUTTON_PLAY_ID, "PLAY", "GRV2_button_mid"},
                                             {"Button2", MK2::BUTTON_REC_ID, "REC", "GRV2_button_mid"},
                                             {"Button3", MK2::BUTTON_ERASE_ID, "ERASE", "GRV2_button_mid"}};
/// Shift has no assignment in the factory template (it serves the unit's navigation), but it is a control
/// of its own: selected, it shows that there is nothing to edit.
const tMK2Element s_aMK2Shift[] = {{"ButtonShift", MK2::BUTTON_SHIFT_ID, "SHIFT", "GRV2_button_mid"}};
const tMK2Element s_aMK2ModeButtons[] = {
    {"SceneButton", MK2::BUTTON_SCENE_ID, "SCENE", "GRV2_button_slim"},
    {"PatternButton", MK2::BUTTON_PATTERN_ID, "PATTERN", "GRV2_button_slim"},
    {"16LvlButton", MK2::BUTTON_PAD_MODE_ID, "PAD MODE", "GRV2_button_slim"},
    {"NavButton", MK2::BUTTON_NAVIGATE_ID, "NAVIGATE", "GRV2_button_slim"},
    {"DuplicateButton", MK2::BUTTON_DUPLICATE_ID, "DUPLICATE", "GRV2_button_slim"},
    {"SelectButton", MK2::BUTTON_SELECT_ID, "SELECT", "GRV2_button_slim"},
    {"SoloButton", MK2::BUTTON_SOLO_ID, "SOLO", "GRV2_button_slim"},
    {"MuteButton", MK2::BUTTON_MUTE_ID, "MUTE", "GRV2_button_slim"}};
/// The pads as on the device: pads 13-16 in the top row, pads 1-4 in the bottom row.
const tMK2Element s_aMK2PadRows[4][4] = {{{"Buton1", MK2::PAD_12_ID, "13", "GRV2_button_pad"},
                                          {"Buton2", MK2::PAD_13_ID, "14", "GRV2_button_pad"},
                                          {"Buton3", MK2::PAD_14_ID, "15", "GRV2_button_pad"},
                                          {"Buton4", MK2::PAD_15_ID, "16", "GRV2_button_pad"}},
                                         {{"Buton1", MK2::PAD_8_ID, "9", "GRV2_button_pad"},
                                          {"Buton2", MK2::PAD_9_ID, "10", "GRV2_button_pad"},
                                          {"Buton3", MK2::PAD_10_ID, "11", "GRV2_button_pad"},
                                          {"Buton4", MK2::PAD_11_ID, "12", "GRV2_button_pad"}},
                                         {{"Buton1", MK2::PAD_4_ID, "5", "GRV2_button_pad"},
                                          {"Buton2", MK2::PAD_5_ID, "6", "GRV2_button_pad"},
                                          {"Buton3", MK2::PAD_6_ID, "7", "GRV2_button_pad"},
                                          {"Buton4", MK2::PAD_7_ID, "8", "GRV2_button_pad"}},
                                         {{"Buton1", MK2::PAD_0_ID, "1", "GRV2_button_pad"},
                                          {"Buton2", MK2::PAD_1_ID, "2", "GRV2_button_pad"},
                                          {"Buton3", MK2::PAD_2_ID, "3", "GRV2_button_pad"},
                                          {"Buton4", MK2::PAD_3_ID, "4", "GRV2_button_pad"}}};
// Entry n names the bar of pad row n, counted from the top, so there must be at least as many
// names as pad rows.
const char* const s_aMK2PadRowNames[] = {"Group1stBar", "Group2ndBar", "Group3rdBar", "Group4thBar"};
// Indexed together with m_aGroupPageButtons: 0 to 3 are the A to D row, 4 to 7 the E to H row.
const char* const s_aMK2PageButtonCaptions[] = {"A", "B", "C", "D", "E", "F", "G", "H"};

// Fixes the sizing mode for the bars of this picture, so callers choose only name, alignment and
// style. The returned bar is already a child of `parent` and can be filled afterwards without
// changing its place among its siblings.
std::shared_ptr<TWL::Bar> insertRowMK2(TWL::Widget& parent, const char* name, TWL::eWidgetAlignment alignment,
                                       const char* styleClass = "SubPanel")
{
    return insertBar(parent, name, alignment, styleClass, eSizing::eBreadthMaxAndLength);
}

/// Inserts the elements, in order, each a button with its caption class; files them in `map` when given.
template <std::size_t N>
std::vector<std::shared_ptr<IAssignable>>
insertElementsMK2(ControllerWidget& picture, const std::shared_ptr<TWL::Bar>& parent,
                  const tMK2Element (&elements)[N], GrovelleMK2Widget::tElementMap* map,
                  TWL::eWidgetAlignment alignment = TWL::eAlignTopToBottom)
{
    // Keeps the table's order and holds one entry per element, so createTransport can pass the
    // result straight on for registration.
    std::vector<std::shared_ptr<IAssignable>> made;
    for (const tMK2Element& element : elements)
    {
        made.push_back(picture.insertAssignableWidget<TWL::Button>(parent, element.name, element.caption,
                                                                   element.child, alignment, true, false,
                                                                   false, true, false));
        // The list holds the general interface, which is cast back to the concrete widget to reach
        // its button. The type named here must stay the same as the one inserted above, because
        // the result of the cast is used at once.
        std::dynamic_pointer_cast<AssignableWidget<TWL::Button>>(made.back())
            ->getControl()
            ->setStyle(element.styleClass);
        // Assignment through the index means that a second element with the same id would replace
        // the first in the map, while both stay on screen.
        if (map != nullptr)
            (*map)[element.name] = made.back();
    }
    return made;
}

/// The control ids of the group buttons A to H.
std::vector<std::string> groupButtonIdsMK2()
{
    std::vector<std::string> ids;
    // The list holds pointers, so the array lengths are lost and the inner loop has to state the 4
    // itself. The result runs A, B, C, D and then E, F, G, H.
    for (const tMK2Element* row : {s_aMK2GroupsAD, s_aMK2GroupsEH})
        for (std::size_t i = 0; i < 4; ++i)
            ids.emplace_back(row[i].name);
    return ids;
}

} // namespace

// The ids are passed to the base before this object's own members exist, which works because
// groupButtonIdsMK2 is a free function that reads only the static tables. The body then adds the
// panels from top to bottom and, within the south row, from left to right; moving a block moves
// its panel on screen.
GrovelleMK2Widget::GrovelleMK2Widget(Model* model) : GrovelleGroupPagePicture(model, groupButtonIdsMK2())
{
    style(TWL::eAlignTopToBottom, "Group");
    createNorthPanel();
    auto south = insertRowMK2(*this, "PanelSouth", TWL::eAlignLeftToRight);
    // The new bar is placed in the south row first and then handed over to be filled, so the
    // south-west panel comes before the centre one.
    createSouthWestPanel(insertRowMK2(*south, "PanelSouthWest", TWL::eAlignTopToBottom));
    auto center = insertRowMK2(*south, "PanelSouthCenter", TWL::eAlignTopToBottom);
    insertLabel(*center, "PadsHeading", "PADS");
    // Uses insertBar directly because this bar needs another sizing mode than insertRowMK2 gives:
    // breadth only, with its share of the length set by the flex below.
    auto spacer =
        insertBar(*center, "PadsSpacerBar", TWL::eAlignLeftToRight, "SubPanel", eSizing::eBreadthMax);
    auto modes = insertRowMK2(*spacer, "PadsButtonBar", TWL::eAlignTopToBottom);
    insertLabel(*spacer, "PadsSpacerLabel", "");
    spacer->setFlex(1);
    // The bar was placed before the spacer label and is filled only now; its place in the row does
    // not change. No map is passed, as the mode buttons belong to neither knob pages nor pad
    // pages.
    insertElementsMK2(*this, modes, s_aMK2ModeButtons, nullptr);
    auto groupPanel = std::make_shared<TWL::Bar>();
    south->insertChild(groupPanel, "LowerRightGroupPanel").style(TWL::eAlignTopToBottom, "SubPanel");
    // Called on the bar itself because it was made by hand and not by insertRowMK2, which would
    // have chosen the sizing.
    groupPanel->styleBreathMaxAndLengthByExtent();
    createPadPanel(groupPanel);
    insertBoxDragger();
}

GrovelleMK2Widget::~GrovelleMK2Widget() = default;

const std::string& GrovelleMK2Widget::getClassStatic()
{
    // Created on the first call and kept for the rest of the program, so callers may hold on to
    // the returned reference.
    static const std::string s_strName("GrovelleMK2Widget");
    return s_strName;
}

const std::string& GrovelleMK2Widget::getClass() const
{
    return getClassStatic();
}

void GrovelleMK2Widget::createNorthPanel()
{
    // The north panel has two parts side by side: three rows of two buttons on the left, and the
    // knob page area with menu, screen buttons, displays and encoders on the right.
    auto north = insertRowMK2(*this, "PanelNorth", TWL::eAlignLeftToRight);
    auto northWest = insertRowMK2(*north, "PanelNorthWest", TWL::eAlignTopToBottom);
    insertElementsMK2(*this, insertRowMK2(*northWest, "1stRow", TWL::eAlignLeftToRight), s_aMK21stRow,
                      nullptr);
    // The child names are labels and not positions: "3rdRow" is the second bar inserted, directly
    // below "1stRow".
    insertElementsMK2(*this, insertRowMK2(*northWest, "3rdRow", TWL::eAlignLeftToRight), s_aMK23rdRow,
                      nullptr);
    insertElementsMK2(*this, insertRowMK2(*northWest, "4thRow", TWL::eAlignLeftToRight), s_aMK24thRow,
                      nullptr);

    auto main = insertRowMK2(*north, "PanelMain", TWL::eAlignTopToBottom, nullptr);
    // Inserted before the centre panel so that the menu stands above the controls whose pages it
    // belongs to.
    insertKnobPageMenu(*main);
    auto center = insertRowMK2(*main, "PanelCenter", TWL::eAlignTopToBottom, "Panel");
    // Screen buttons and encoders share one map, since a knob page covers both rows. The ids
    // differ, so neither row overwrites entries of the other.
    insertElementsMK2(*this, insertRowMK2(*center, "ScreenButtons", TWL::eAlignLeftToRight, "Panel"),
                      s_aMK2ScreenButtons, &m_mapKnobPageElements);
    auto displays = insertRowMK2(*center, "ScreenDisplays", TWL::eAlignLeftToRight, "Group");
    for (const char* name : {"LeftDisplay", "RightDisplay"})
    {
        // The displays are plain labels: they have no control id, cannot be selected for
        // assignment and go into no map.
        auto display = std::make_shared<TWL::Label>();
        displays->insertChild(display, name).style("", nullptr);
        display->setStyle("GRV2_display");
    }
    insertElementsMK2(*this, insertRowMK2(*center, "ScreenEncoders", TWL::eAlignLeftToRight, "Panel"),
                      s_aMK2ScreenEncoders, &m_mapKnobPageElements);
}

void GrovelleMK2Widget::createSouthWestPanel(const std::shared_ptr<TWL::Bar>& parent)
{
    insertLabel(*parent, "MasterHeading", "MASTER");
    // Two rows: the first is split into three columns, with Volume and Swing, the dial, and Note
    // Repeat; the second holds Tempo, the two arrows and Enter. None of them depends on a page, so
    // no map is passed.
    auto master = insertRowMK2(*parent, "MasterControls", TWL::eAlignTopToBottom);
    auto row1 = insertRowMK2(*master, "MasterControlsRow1", TWL::eAlignLeftToRight);
    insertElementsMK2(*this, insertRowMK2(*row1, "MasterControlsColumn1", TWL::eAlignTopToBottom),
                      s_aMK2MasterColumn1, nullptr);
    insertElementsMK2(*this, insertRowMK2(*row1, "MasterControlsColumn2", TWL::eAlignTopToBottom),
                      s_aMK2MasterColumn2, nullptr);
    insertElementsMK2(*this, insertRowMK2(*row1, "MasterControlsColumn3", TWL::eAlignTopToBottom),
                      s_aMK2MasterColumn3, nullptr);
    insertElementsMK2(*this, insertRowMK2(*master, "MasterControlsRow2", TWL::eAlignLeftToRight),
                      s_aMK2MasterRow2, nullptr);

    insertLabel(*parent, "GroupHeading", "GROUPS");
    createGroupButtons(parent);
    insertLabel(*parent, "TransportHeading", "TRANSPORT");
    createTransport(parent);
}

void GrovelleMK2Widget::createGroupButtons(const std::shared_ptr<TWL::Bar>& parent)
{
    // Has to come first: the lines below dereference the two group bars, and nothing else in this
    // method provides them.
    insertGroupButtonStack(*parent);
    // Only the group buttons replace the default alignment, here and in the row below, with bottom
    // to top.
    insertElementsMK2(*this, insertRowMK2(*m_pAssignableGroupBar, "GroupButtonsAD", TWL::eAlignLeftToRight),
                      s_aMK2GroupsAD, nullptr, TWL::eAlignBottomToTop);
    insertElementsMK2(*this, insertRowMK2(*m_pAssignableGroupBar, "GroupButtonsEH", TWL::eAlignLeftToRight),
                      s_aMK2GroupsEH, nullptr, TWL::eAlignBottomToTop);

    // The second bar repeats the layout and the child names of the first. The names do not clash
    // because the parents differ.
    auto pagesAD = insertRowMK2(*m_pNotAssignableGroupBar, "GroupButtonsAD", TWL::eAlignLeftToRight);
    auto pagesEH = insertRowMK2(*m_pNotAssignableGroupBar, "GroupButtonsEH", TWL::eAlignLeftToRight);
    // Fills each slot of the array, the first four in the upper row and the others in the lower
    // one: i = 5 goes to pagesEH with the caption "F". The array must not be larger than the
    // caption table.
    for (std::size_t i = 0; i < m_aGroupPageButtons.size(); ++i)
    {
        m_aGroupPageButtons[i] = PictureParts::insertGroupPageButton(i < 4 ? *pagesAD : *pagesEH, "Button",
                                                                     s_aMK2PageButtonCaptions[i]);
        // The same style class as the assignable group buttons, so both bars of the stack look
        // alike.
        m_aGroupPageButtons[i]->setStyle("GRV2_button_group");
    }
    // Called after the loop, when each slot holds a button that can be connected.
    connectGroupPageButtons();
}

void GrovelleMK2Widget::createTransport(const std::shared_ptr<TWL::Bar>& parent)
{
    // The panel is made first, then placed and sized by hand, and only afterwards filled with its
    // two rows.
    const std::shared_ptr<TWL::Bar> transport = createTransportPanel();
    parent->insertChild(transport, "TransportPanel").style(TWL::eAlignTopToBottom, "SubPanel");
    transport->styleBreathMaxAndLengthByExtent();
    transport->setAttribute("forController", "GVCMK2");
    // Attribute values are text, so this is the word "false" and not a bool.
    transport->setAttribute("isTransport", "false");
    // Registers the widgets of one table. insertElementsMK2 returns them as IAssignable, while
    // addTransportWidget takes the widget base, hence the cast for each element.
    const auto addTransport = [this](const std::vector<std::shared_ptr<IAssignable>>& elements)
    {
        for (const std::shared_ptr<IAssignable>& element : elements)
            addTransportWidget(std::dynamic_pointer_cast<AssignableWidgetBase>(element), false);
    };
    auto firstRow = insertRowMK2(*transport, "TransportButtons1stRow", TWL::eAlignLeftToRight);
    addTransport(insertElementsMK2(*this, firstRow, s_aMK2Transport1stRow, nullptr));
    // "Grid" sits among the transport buttons but does not follow the host's transport.
    insertElementsMK2(*this, firstRow, s_aMK2Grid, nullptr);
    auto secondRow = insertRowMK2(*transport, "TransportButtons2ndRow", TWL::eAlignLeftToRight);
    addTransport(insertElementsMK2(*this, secondRow, s_aMK2Transport2ndRow, nullptr));
    // Takes the fourth place of the second row, below Grid. The returned list is dropped, so Shift
    // is not registered as a transport widget.
    insertElementsMK2(*this, secondRow, s_aMK2Shift, nullptr);
}

void GrovelleMK2Widget::createPadPanel(const std::shared_ptr<TWL::Bar>& parent)
{
    // Inserted before the pads so that the group menu stands above them in this top-to-bottom
    // panel.
    insertGroupMenu(parent, "GRV2GroupSelectionStyle");

    auto pads = insertRowMK2(*parent, "LowerRightPanel", TWL::eAlignTopToBottom);
    // Each row of the table becomes one bar, from the top down: row 0 is "Group1stBar" with PAD_12
    // to PAD_15, row 3 is "Group4thBar" with PAD_0 to PAD_3. All rows file into the same map,
    // which ends up with the sixteen pads under their ids, whatever their place on screen.
    for (std::size_t row = 0; row < std::size(s_aMK2PadRows); ++row)
        insertElementsMK2(*this, insertRowMK2(*pads, s_aMK2PadRowNames[row], TWL::eAlignLeftToRight, "Panel"),
                          s_aMK2PadRows[row], &m_mapPadPageElements);
}

} // namespace VX
