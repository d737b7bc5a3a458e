/*
 * Builds the picture of the controller from tables, one per row of controls, and handles the two
 * arrow buttons. insertElements turns a table into assignable widgets, and only the screen
 * controls and the pads are also filed in maps, since their labels change with the page. The
 * constructor builds the upper panel and then the lower one, whose parts create the stacks and the
 * panel that enablePageSet in the base class needs. Within a bar, the order of insertion is the
 * order of the table.
 */
#include "vx/mapwright/GrovelleWidget.h"

#include "vx/hwl2/ControlNames.h"
#include "vx/mapwright/AssignableWidget.h"
#include "vx/mapwright/GrovellePictureParts.h"
#include "vx/mapwright/IAssignable.h"
#include "vx/mapwright/Model.h"
#include "vx/mapwright/PictureSymbols.h"
#include "vx/twl/Button.h"
#include "vx/twl/Dragger.h"
#include "vx/twl/Label.h"
#include "vx/uia/EventData.h"

#include <vector>

namespace VX
{

namespace
{

namespace MK1 = HWL2::Grovelle;

/// An element: its child name, its control and the caption printed on the device.
struct tElement
{
    // Rows in different bars reuse the same child names, such as "Button1", so this does not
    // identify an element across the picture.
    const char* child;
    // The id the control is assigned by. It is also the key in the element maps, so it must differ
    // between elements filed in the same map.
    const char* name;
    // Only shown. It may differ from the control's id, as with F1_ID, which reads "Snap".
    const char* caption;
};

namespace PictureParts = DETAIL::GrovellePictureParts;
using eSizing = PictureParts::eSizing;
using PictureParts::insertBar;
using PictureParts::insertButton;
using PictureParts::insertLabel;

// The page set that the arrows step through. The group pages are not affected by them.
constexpr unsigned s_nKnobPages = IPagesSupport::eSetPages;

const tElement s_aFirstRow[] = {{"Button1", MK1::CONTROL_ID, "Control"}, {"Button2", MK1::STEP_ID, "Step"}};
const tElement s_aSecondRow[] = {{"Button1", MK1::BROWSE_ID, "Browse"},
                                 {"Button2", MK1::SAMPLE_ID, "Sampling"}};
const tElement s_aThirdRow[] = {{"Button1", MK1::F1_ID, "Snap"}, {"Button2", MK1::F2_ID, "Auto Write"}};
/// The soft buttons and knobs under the displays, numbered as the display columns they serve.
const tElement s_aScreenButtons[] = {
    {"Button1", MK1::SCREEN_BUTTON1_ID, "1"}, {"Button2", MK1::SCREEN_BUTTON2_ID, "2"},
    {"Button3", MK1::SCREEN_BUTTON3_ID, "3"}, {"Button4", MK1::SCREEN_BUTTON4_ID, "4"},
    {"Button5", MK1::SCREEN_BUTTON5_ID, "5"}, {"Button6", MK1::SCREEN_BUTTON6_ID, "6"},
    {"Button7", MK1::SCREEN_BUTTON7_ID, "7"}, {"Button8", MK1::SCREEN_BUTTON8_ID, "8"}};
// Filed in the same map as the screen buttons, so one update of the knob pages relabels both rows.
const tElement s_aScreenKnobs[] = {
    {"Knob1", MK1::SCREEN_KNOB1_ID, "1"}, {"Knob2", MK1::SCREEN_KNOB2_ID, "2"},
    {"Knob3", MK1::SCREEN_KNOB3_ID, "3"}, {"Knob4", MK1::SCREEN_KNOB4_ID, "4"},
    {"Knob5", MK1::SCREEN_KNOB5_ID, "5"}, {"Knob6", MK1::SCREEN_KNOB6_ID, "6"},
    {"Knob7", MK1::SCREEN_KNOB7_ID, "7"}, {"Knob8", MK1::SCREEN_KNOB8_ID, "8"}};
// The order is that of insertion and does not follow the numbers in the child names: Tempo,
// "Dragger3", comes before Swing, "Dragger2".
const tElement s_aMasterKnobs[] = {{"Dragger1", MK1::VOLUME_ID, "Volume"},
                                   {"Dragger3", MK1::TEMPO_ID, "TEMPO"},
                                   {"Dragger2", MK1::SWING_ID, "Swing"}};
const tElement s_aRepeat[] = {{"Button1", MK1::REPEAT_ID, "Note\nRepeat"}};
const tElement s_aUpperGroups[] = {{"ButtonA", MK1::GROUP_A_ID, "A"},
                                   {"ButtonB", MK1::GROUP_B_ID, "B"},
                                   {"ButtonC", MK1::GROUP_C_ID, "C"},
                                   {"ButtonD", MK1::GROUP_D_ID, "D"}};
const tElement s_aLowerGroups[] = {{"ButtonE", MK1::GROUP_E_ID, "E"},
                                   {"ButtonF", MK1::GROUP_F_ID, "F"},
                                   {"ButtonG", MK1::GROUP_G_ID, "G"},
                                   {"ButtonH", MK1::GROUP_H_ID, "H"}};
// The first four of the seven transport controls. Captions and ids differ here too: the button for
// LOOP_ID reads "RESTART".
const tElement s_aTransportFirstRow[] = {{"Button1", MK1::LOOP_ID, "RESTART"},
                                         {"Button2", MK1::PREV_ID, s_szPictureArrowLeft},
                                         {"Button3", MK1::NEXT_ID, s_szPictureArrowRight},
                                         {"Button4", MK1::GRID_ID, "GRID"}};
const tElement s_aTransportSecondRow[] = {{"Button1", MK1::PLAY_ID, "PLAY"},
                                          {"Button2", MK1::RECORD_ID, "REC"},
                                          {"Button3", MK1::ERASE_ID, "ERASE"}};
// Some child names differ from the control and its caption: "16LvlButton" carries KEYBOARD_ID and
// reads "PAD MODE".
const tElement s_aModeButtons[] = {{"SceneButton", MK1::SCENE_ID, "SCENE"},
                                   {"PatternButton", MK1::PATTERN_ID, "PATTERN"},
                                   {"16LvlButton", MK1::KEYBOARD_ID, "PAD MODE"},
                                   {"NavButton", MK1::NAVIGATE_ID, "NAVIGATE"},
                                   {"DuplicateButton", MK1::DUPLICATE_ID, "DUPLICATE"},
                                   {"SelectButton", MK1::SELECT_ID, "SELECT"},
                                   {"SoloButton", MK1::SOLO_ID, "SOLO"},
                                   {"MuteButton", MK1::MUTE_ID, "MUTE"}};
/// The pads as on the device: pads 13-16 in the top row, pads 1-4 in the bottom row.
const tElement s_aPadRows[4][4] = {{{"Buton1", MK1::PAD13_TRIGGER_ID, "13"},
                                    {"Buton2", MK1::PAD14_TRIGGER_ID, "14"},
                                    {"Buton3", MK1::PAD15_TRIGGER_ID, "15"},
                                    {"Buton4", MK1::PAD16_TRIGGER_ID, "16"}},
                                   {{"Buton1", MK1::PAD9_TRIGGER_ID, "9"},
                                    {"Buton2", MK1::PAD10_TRIGGER_ID, "10"},
                                    {"Buton3", MK1::PAD11_TRIGGER_ID, "11"},
                                    {"Buton4", MK1::PAD12_TRIGGER_ID, "12"}},
                                   {{"Buton1", MK1::PAD5_TRIGGER_ID, "5"},
                                    {"Buton2", MK1::PAD6_TRIGGER_ID, "6"},
                                    {"Buton3", MK1::PAD7_TRIGGER_ID, "7"},
                                    {"Buton4", MK1::PAD8_TRIGGER_ID, "8"}},
                                   {{"Buton1", MK1::PAD1_TRIGGER_ID, "1"},
                                    {"Buton2", MK1::PAD2_TRIGGER_ID, "2"},
                                    {"Buton3", MK1::PAD3_TRIGGER_ID, "3"},
                                    {"Buton4", MK1::PAD4_TRIGGER_ID, "4"}}};
// One name for each row of s_aPadRows, by the same index. A further row of pads needs a further
// name, as the loop counts the rows and not the names.
const char* const s_aPadRowNames[] = {"Group1stBar", "Group2ndBar", "Group3rdBar", "Group4thBar"};
// The index is also the page that the button selects, and the letter after "Button" becomes its
// text. There must be a name for each slot of m_aGroupPageButtons.
const char* const s_aGroupPageButtonNames[] = {"ButtonA", "ButtonB", "ButtonC", "ButtonD",
                                               "ButtonE", "ButtonF", "ButtonG", "ButtonH"};

/// The control ids of the group buttons A to H.
std::vector<std::string> groupButtonIds()
{
    std::vector<std::string> ids;
    // The arrays decay to pointers in this list and lose their length, so the 4 below has to match
    // both tables.
    for (const tElement* row : {s_aUpperGroups, s_aLowerGroups})
        for (std::size_t i = 0; i < 4; ++i)
            ids.emplace_back(row[i].name);
    return ids;
}

} // namespace

// The ids are gathered before the base is built, which works because groupButtonIds reads only the
// static tables and nothing of the object.
GrovelleWidget::GrovelleWidget(Model* model) : GrovelleGroupPagePicture(model, groupButtonIds())
{
    style(TWL::eAlignTopToBottom, "Group");
    // The panels fill members of the base class as they go: the upper one the knob page menu and
    // its elements, the lower one the group stacks, the page buttons and the pads.
    createUpperPanel();
    createLowerPanel();
    insertBoxDragger();
}

GrovelleWidget::~GrovelleWidget() = default;

namespace
{

/// Inserts the elements of a row, in order, each a `T`; files them in `map` when given.
template <class T, std::size_t N>
std::vector<std::shared_ptr<IAssignable>>
insertElements(ControllerWidget& picture, const std::shared_ptr<TWL::Bar>& parent,
               const tElement (&elements)[N], GrovelleWidget::tElementMap* map)
{
    // Returned in table order, so a caller can process the new widgets further, as the transport
    // rows do. Other callers ignore the result.
    std::vector<std::shared_ptr<IAssignable>> made;
    for (const tElement& element : elements)
    {
        made.push_back(picture.insertAssignableWidget<T>(parent, element.name, element.caption, element.child,
                                                         TWL::eAlignTopToBottom, true, false, false, true,
                                                         false));
        // Filed by control id and not by child name, because updatePageEntries passes the key to
        // the model to get the label. A second element with the same id would replace the first in
        // the map.
        if (map != nullptr)
            (*map)[element.name] = made.back();
    }
    return made;
}

} // namespace

const std::string& GrovelleWidget::getClassStatic()
{
    // Built at the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::string s_strName("GrovelleWidget");
    return s_strName;
}

const std::string& GrovelleWidget::getClass() const
{
    return getClassStatic();
}

// Puts the fixed buttons and the arrows on the left and the knob page on the right. Only the
// screen buttons and screen knobs go into m_mapKnobPageElements. The rows on the left pass no map,
// as their labels do not change with the knob page.
void GrovelleWidget::createUpperPanel()
{
    auto upper =
        insertBar(*this, "UpperPanel", TWL::eAlignLeftToRight, "SubPanel", eSizing::eBreadthMaxAndLength);

    auto left = insertBar(*upper, "UpperLeftPanel", TWL::eAlignTopToBottom, "SubPanel", eSizing::eBreadthMax);
    insertElements<TWL::Button>(
        *this, insertBar(*left, "1stRow", TWL::eAlignLeftToRight, "SubPanel", eSizing::eBreadthMaxAndLength),
        s_aFirstRow, nullptr);
    // The bar named "3rdRow" is inserted second, and the arrows' "2ndRowButtons" follows it. The
    // order in the panel comes from the insertion and not from the numbers in the names.
    insertElements<TWL::Button>(
        *this, insertBar(*left, "3rdRow", TWL::eAlignLeftToRight, "SubPanel", eSizing::eBreadthMaxAndLength),
        s_aSecondRow, nullptr);
    insertLabel(*left, "2ndRowLabel", "");
    auto arrows = insertBar(*left, "2ndRowButtons", TWL::eAlignLeftToRight, "SubPanel", eSizing::eNone);
    // The arrows are plain buttons and not assignable elements: they have no control id, and a
    // click works on the editor's pages or templates.
    const auto leftArrow = insertButton(*arrows, "2ndRowLeftButton", s_szPictureArrowLeft);
    leftArrow->connect<TWL::Button::eSignalClick>([this](const TWL::Button::tSignalData* data)
                                                  { selectPrev(data); });
    const auto rightArrow = insertButton(*arrows, "2ndRowRightButton", s_szPictureArrowRight);
    rightArrow->connect<TWL::Button::eSignalClick>([this](const TWL::Button::tSignalData* data)
                                                   { selectNext(data); });
    // As the group page buttons: a press reaches the arrow instead of starting a box selection, which
    // would leave the arrows without a click.
    leftArrow->setAttribute("mouseInput", "true");
    rightArrow->setAttribute("mouseInput", "true");
    insertElements<TWL::Button>(
        *this, insertBar(*left, "4thRow", TWL::eAlignLeftToRight, "SubPanel", eSizing::eBreadthMaxAndLength),
        s_aThirdRow, nullptr);

    auto page =
        insertBar(*upper, "GrovellePage", TWL::eAlignTopToBottom, nullptr, eSizing::eBreadthMaxAndLength);
    // Goes in before the control panel, so the menu is the first child of the page bar, ahead of
    // the controls it switches.
    insertKnobPageMenu(*page);
    auto control = insertBar(*page, "PageControlPanel", TWL::eAlignTopToBottom, "Panel", eSizing::eNone);
    insertElements<TWL::Button>(
        *this, insertBar(*control, "Page1stBar", TWL::eAlignLeftToRight, "Panel", eSizing::eBreadthMax),
        s_aScreenButtons, &m_mapKnobPageElements);
    // Inserted between the screen buttons and the screen knobs, so the displays lie between the
    // two rows. Both are labels with no text.
    auto displays = insertBar(*control, "DisplayRow", TWL::eAlignLeftToRight, "Group", eSizing::eBreadthMax);
    insertLabel(*displays, "LeftDisplay", "");
    insertLabel(*displays, "RightDisplay", "");
    // Knobs are made as draggers where the rows above use buttons. Both kinds can share the map,
    // as insertElements returns them as IAssignable.
    insertElements<TWL::Dragger>(
        *this, insertBar(*control, "Page2ndBar", TWL::eAlignLeftToRight, "Panel", eSizing::eBreadthMax),
        s_aScreenKnobs, &m_mapKnobPageElements);
}

// Builds three columns from left to right: master, groups and transport, then the mode buttons,
// then the pads. The first creates the group button stack and the last the group menu stack, and
// enablePageSet uses both, so it must not be called before this method is done.
void GrovelleWidget::createLowerPanel()
{
    auto lower =
        insertBar(*this, "LowerPanel", TWL::eAlignLeftToRight, "SubPanel", eSizing::eBreadthMaxAndLength);
    createLowerLeftPanel(insertBar(*lower, "LowerLeftPanel", TWL::eAlignTopToBottom, "SubPanel",
                                   eSizing::eBreadthMaxAndLength));

    auto middle = insertBar(*lower, "LowerMiddlePanel", TWL::eAlignTopToBottom, "SubPanel",
                            eSizing::eBreadthMaxAndLength);
    insertLabel(*middle, "PadsHeading", "PADS");
    auto spacer =
        insertBar(*middle, "PadsSpacerBar", TWL::eAlignLeftToRight, "SubPanel", eSizing::eBreadthMax);
    // The mode buttons pass no map, as they belong to neither page set and keep their assignment
    // when a page changes.
    insertElements<TWL::Button>(*this,
                                insertBar(*spacer, "PadsButtonBar", TWL::eAlignTopToBottom, "SubPanel",
                                          eSizing::eBreadthMaxAndLength),
                                s_aModeButtons, nullptr);
    insertLabel(*spacer, "PadsSpacerLabel", "");
    spacer->setFlex(1);

    createGroupPanel(insertBar(*lower, "LowerRightGroupPanel", TWL::eAlignTopToBottom, "SubPanel",
                               eSizing::eBreadthMaxAndLength));
}

// Builds the master controls, the two forms of the group buttons and the transport panel. The
// assignable group buttons and the page selectors lie in one stack, which shows either the one or
// the other.
void GrovelleWidget::createLowerLeftPanel(const std::shared_ptr<TWL::Bar>& parent)
{
    insertLabel(*parent, "MasterHeading", "MASTER");
    auto master = insertBar(*parent, "MasterControls", TWL::eAlignLeftToRight, "SubPanel",
                            eSizing::eBreadthMaxAndLength);
    // The knobs and the Note Repeat button share one bar but need two calls, since each call makes
    // widgets of a single type.
    insertElements<TWL::Dragger>(*this, master, s_aMasterKnobs, nullptr);
    insertElements<TWL::Button>(*this, master, s_aRepeat, nullptr);

    insertLabel(*parent, "GroupHeading", "GROUPS");
    // Has to come first: it creates m_pAssignableGroupBar and m_pNotAssignableGroupBar, which the
    // rows below are inserted into.
    insertGroupButtonStack(*parent);
    insertElements<TWL::Button>(*this,
                                insertBar(*m_pAssignableGroupBar, "UpperGroupButtons", TWL::eAlignLeftToRight,
                                          "SubPanel", eSizing::eBreadthMaxAndLength),
                                s_aUpperGroups, nullptr);
    insertElements<TWL::Button>(*this,
                                insertBar(*m_pAssignableGroupBar, "LowerGroupButtons", TWL::eAlignLeftToRight,
                                          "SubPanel", eSizing::eBreadthMaxAndLength),
                                s_aLowerGroups, nullptr);
    // The same child names as in the assignable bar, "UpperGroupButtons" and "ButtonA" among them.
    // They do not clash, because each set lies under its own parent in the stack.
    auto upperPages = insertBar(*m_pNotAssignableGroupBar, "UpperGroupButtons", TWL::eAlignLeftToRight,
                                "SubPanel", eSizing::eBreadthMaxAndLength);
    auto lowerPages = insertBar(*m_pNotAssignableGroupBar, "LowerGroupButtons", TWL::eAlignLeftToRight,
                                "SubPanel", eSizing::eBreadthMaxAndLength);
    // Indexes 0 to 3 go to the upper bar and 4 to 7 to the lower one. The text starts after the
    // six letters of "Button": for i = 5, "ButtonF" + 6 points to "F". It points into the literal,
    // so nothing is copied or freed.
    for (std::size_t i = 0; i < m_aGroupPageButtons.size(); ++i)
    {
        const char* const name = s_aGroupPageButtonNames[i];
        // The button's text is its letter: the end of its name.
        m_aGroupPageButtons[i] =
            PictureParts::insertGroupPageButton(i < 4 ? *upperPages : *lowerPages, name, name + 6);
    }
    // Only now is each slot filled, and connectGroupPageButtons goes through the whole array. It
    // also puts the right bar on top for the model's present state.
    connectGroupPageButtons();

    insertLabel(*parent, "TransportHeading", "TRANSPORT");
    // The base class makes this bar, and here it gets its place, style and attributes before its
    // buttons are inserted.
    const std::shared_ptr<TWL::Bar> transport = createTransportPanel();
    parent->insertChild(transport, "TransportPanel").style(TWL::eAlignTopToBottom, "SubPanel");
    transport->styleBreathMaxAndLengthByExtent();
    transport->setAttribute("forController", "GVCMK1");
    transport->setAttribute("isTransport", "false");
    // Registers each element as a transport widget in addition to its place in the picture. The
    // cast is needed because insertElements returns IAssignable, and it yields null for an element
    // that is not an AssignableWidgetBase.
    const auto addTransport = [this](const std::vector<std::shared_ptr<IAssignable>>& elements)
    {
        for (const std::shared_ptr<IAssignable>& element : elements)
            addTransportWidget(std::dynamic_pointer_cast<AssignableWidgetBase>(element), false);
    };
    addTransport(
        insertElements<TWL::Button>(*this,
                                    insertBar(*transport, "TransportButtons1stRow", TWL::eAlignLeftToRight,
                                              "SubPanel", eSizing::eBreadthMaxAndLength),
                                    s_aTransportFirstRow, nullptr));
    auto secondRow = insertBar(*transport, "TransportButtons2ndRow", TWL::eAlignLeftToRight, "SubPanel",
                               eSizing::eBreadthMaxAndLength);
    // Three buttons here and four in the first row make the seven transport controls. The Shift
    // button below is not registered with them.
    addTransport(insertElements<TWL::Button>(*this, secondRow, s_aTransportSecondRow, nullptr));
    // The unit's Shift key has no control of its own on this model: printed, it takes no press.
    insertButton(*secondRow, "Button4", "SHIFT")->setEnabled(false);
}

// Builds the right column, the menu of the pad pages above the four rows of pads. The given bar
// becomes the panel that the base class marks as selected while the group pages are on.
void GrovelleWidget::createGroupPanel(const std::shared_ptr<TWL::Bar>& parent)
{
    // Called before the pads go in, so the menu stack is the panel's first child.
    insertGroupMenu(parent, "GroupSelectionStyle");

    auto pads = insertBar(*parent, "LowerRightPanel", TWL::eAlignTopToBottom, "SubPanel",
                          eSizing::eBreadthMaxAndLength);
    // All four rows file into one map, where the sixteen trigger ids are the keys. The child names
    // repeat from row to row, so they could not serve as keys.
    for (std::size_t row = 0; row < std::size(s_aPadRows); ++row)
        insertElements<TWL::Button>(*this,
                                    insertBar(*pads, s_aPadRowNames[row], TWL::eAlignLeftToRight, "Panel",
                                              eSizing::eBreadthMaxAndLength),
                                    s_aPadRows[row], &m_mapPadPageElements);
}

void GrovelleWidget::selectPrev(const TWL::ButtonImpl::tSignalData* data)
{
    // Tests only the Shift bit, so further modifiers held with it make no difference. A click
    // without data counts as one without Shift and turns the page.
    if (data != nullptr && (data->modifiers & UIA::eModShift) != 0)
        m_pModel->selectPreviousTemplate();
    else
        m_pModel->selectPreviousPage(s_nKnobPages);
}

// Mirrors selectPrev, so a change to how Shift is read belongs in both.
void GrovelleWidget::selectNext(const TWL::ButtonImpl::tSignalData* data)
{
    if (data != nullptr && (data->modifiers & UIA::eModShift) != 0)
        m_pModel->selectNextTemplate();
    else
        m_pModel->selectNextPage(s_nKnobPages);
}

} // namespace VX
