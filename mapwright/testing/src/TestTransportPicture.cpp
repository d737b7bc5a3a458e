/*
 * Builds a picture with a row of four knobs above a transport panel that holds three transport
 * buttons and one ordinary button. The constructor does all of it, passing each control through
 * one local function so that they share size and styling. There are no page menus, so a change of
 * pages comes down to refreshing the assignment labels.
 */
#include "vx/mapwright/testing/TestTransportPicture.h"

#include "vx/mapwright/AssignableWidget.h"
#include "vx/twl/Button.h"
#include "vx/twl/ButtonMenu.h"

namespace VX::TESTING
{

namespace
{

/// Control and caption of an element.
struct tTransportPictureElement
{
    const char* name;
    const char* caption;
};

const tTransportPictureElement s_aTransportPictureKnobs[] = {
    {"Knob1", "cutoff"}, {"Knob2", "reso"}, {"Knob3", "volume"}, {"Knob4", "gain"}};
const tTransportPictureElement s_aTransportPictureButtons[] = {
    {"Button1", "play"}, {"Button2", "stop"}, {"Button3", "record"}};

// Two lines of 20 for label and control make 40, which leaves 4 to spare.
constexpr int kElementHeight = 44;

} // namespace

// Sits in the transport panel but is missing from getTransportButtonNames(), as it is not
// registered as a transport widget.
const char* const TestTransportPicture::s_szPanelControl = "Button4";

const std::vector<std::string>& TestTransportPicture::getTransportButtonNames()
{
    // Repeats the names in s_aTransportPictureButtons, so a button added to or removed from one
    // has to be changed in the other.
    static const std::vector<std::string> s_collNames = {"Button1", "Button2", "Button3"};
    return s_collNames;
}

TestTransportPicture::TestTransportPicture(Model* model)
    : IGuiTransportSupport<ControllerWidget>(model), m_pControls(std::make_shared<TWL::Bar>())
{
    style(TWL::eAlignTopToBottom, "TestTransportPicture");

    // An element 60 x 44: its label above its control, 20 high each.
    const auto insertElement =
        [this](const std::shared_ptr<TWL::Bar>& parent, const char* name, const char* caption)
    {
        // The control name serves twice, as the name of the element and as its style class.
        auto element = std::dynamic_pointer_cast<AssignableWidgetBase>(insertAssignableWidget<TWL::Button>(
            parent, name, caption, name, TWL::eAlignTopToBottom, false, false, false, true, false));
        // The control id is the element's style class, by which the skin draws it (as device pictures do).
        element->style(TWL::eAlignTopToBottom, name);
        element->setMinSize(GP::Point{60, kElementHeight});
        for (const auto& child : element->getChildren())
            child->setMinSize(GP::Point{0, 20});
        return element;
    };

    insertChild(m_pControls, "Controls").style(TWL::eAlignLeftToRight, "TestControls");
    m_pControls->setMinSize(GP::Point{0, kElementHeight});
    // Four knobs of 60 need at least 240 in width, the same as the four buttons in the row below.
    for (const tTransportPictureElement& knob : s_aTransportPictureKnobs)
        insertElement(m_pControls, knob.name, knob.caption);

    const std::shared_ptr<TWL::Bar> panel = createTransportPanel();
    insertChild(panel, "TransportPanel").style(TWL::eAlignTopToBottom, "TransportPanel");
    panel->setAttribute("forController", "TestDevice");
    panel->setAttribute("isTransport", "false");
    auto row = std::make_shared<TWL::Bar>();
    panel->insertChild(row, "TransportRow").style(TWL::eAlignLeftToRight, "TransportRow");
    row->setMinSize(GP::Point{0, kElementHeight});
    // The row and the panel's margins.
    panel->setMinSize(GP::Point{0, kElementHeight + 8});
    // Insertion places a button in the row; addTransportWidget() is the further step that makes it
    // a transport control, and the one the last button goes without.
    for (const tTransportPictureElement& button : s_aTransportPictureButtons)
        addTransportWidget(insertElement(row, button.name, button.caption), false);
    // In the panel, but an ordinary control: its selection frame stays on the picture.
    insertElement(row, s_szPanelControl, "loop");
}

TestTransportPicture::~TestTransportPicture() = default;

void TestTransportPicture::updatePageEntries(unsigned)
{
    // There are no page entries to update, but the labels can still depend on the page.
    updateAssignmentLabels();
}

std::shared_ptr<TWL::ButtonMenu> TestTransportPicture::getPageMenu(unsigned)
{
    // Callers have to cope with null for every section.
    return nullptr;
}

} // namespace VX::TESTING
