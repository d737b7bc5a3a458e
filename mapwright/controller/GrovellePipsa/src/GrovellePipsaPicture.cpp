/*
 * Builds the on-screen picture of a Pipsa unit and keeps it in step with the model's pages. The
 * constructor lays out three columns from left to right, and insertElement makes every button,
 * knob and pad in them. The layout record decides the few captions and positions in which the
 * units differ. Afterwards the picture works by callbacks: opening a menu fills it with pages, the
 * arrows step pages or templates in the model, and updatePageEntries and enablePageSet bring
 * labels, selected pads and the GROUP state up to date.
 */
#include "vx/mapwright/GrovellePipsaPicture.h"

#include "vx/gp/Format.h"
#include "vx/mapwright/AssignableWidget.h"
#include "vx/mapwright/Model.h"
#include "vx/mapwright/PictureSymbols.h"
#include "vx/twl/Button.h"
#include "vx/twl/ButtonMenu.h"
#include "vx/twl/SelectableTextEdit.h"
#include "vx/uia/EventData.h"

#include <tuple>
#include <vector>

namespace VX::DETAIL
{

namespace
{

/// One element of a row: id, caption, child name, sizing full (else breadth only), face and element class.
struct tElement
{
    // A null id marks an empty place in a table of elements; the loop over the transport rows
    // skips it.
    const char* szId;
    const char* szCaption;
    const char* szChild;
    bool bFull;
    const char* szButtonClass;
    const char* szElementClass;
};

constexpr const char* s_szSmall = "GVP_btn_small";
constexpr const char* s_szLarge = "GVP_btn_large";
constexpr const char* s_szBlack = "GVP_btn_black";
constexpr const char* s_szBarSmall = "GVP_bar_btn_small";
constexpr const char* s_szBarLarge = "GVP_bar_btn_large";

/// The faces of the pads of pad pages 1 to 4 and 5 to 8.
constexpr unsigned s_nFirstPageRowPad = 13;
// Each constant is the leftmost pad of its row, and the page's place in the row is added to it:
// page 7 has index 6, so 9 + (6 - 4) gives pad 11.
constexpr unsigned s_nSecondPageRowPad = 9;

} // namespace

PipsaPicture::PipsaPicture(Model* model, const tLayout& layout)
    : IGuiTransportSupport<ControllerWidget>(model), m_aLayout(layout), m_pModel(model)
{
    style(TWL::eAlignTopToBottom, "Group");
    m_pMainPanel = std::make_shared<TWL::Bar>();
    insertChild(m_pMainPanel, "MainPanel");
    m_pMainPanel->style(TWL::eAlignLeftToRight, "SubPanel");
    m_pMainPanel->styleBreadthMax();
    // The three helpers insert into m_pMainPanel, so it must exist by now, and their order is the
    // order of the columns. createLeftPanel also reads m_aLayout, which the initialiser list has
    // already set.
    createLeftPanel();
    createFunctionPanel();
    createPadPanel();
    insertBoxDragger();
}

PipsaPicture::~PipsaPicture()
{
    // The references go in reverse order of declaration, as they would by themselves, but before
    // the base class destructors start. Keep this in step when adding a member that holds a
    // widget.
    m_pPadPanel.reset();
    m_pMainPanel.reset();
    m_pGroupButton.reset();
    m_pGroupMenu.reset();
    m_pPageMenu.reset();
    m_mapPadEntries.clear();
    m_mapKnobEntries.clear();
}

// The row joins its parent first and is styled afterwards. breadthMax chooses whether it also
// takes the full breadth or only gets its length by extent.
std::shared_ptr<TWL::Bar> PipsaPicture::insertRow(const std::shared_ptr<TWL::Bar>& parent,
                                                  const std::string& name, const char* styleClass,
                                                  bool breadthMax, const char* rowClass)
{
    auto row = std::make_shared<TWL::Bar>();
    parent->insertChild(row, name);
    row->style(TWL::eAlignLeftToRight, styleClass);
    if (breadthMax)
        row->styleBreathMaxAndLengthByExtent();
    else
        row->styleLengthByExtent();
    row->setStyle(rowClass);
    return row;
}

std::shared_ptr<AssignableWidget<TWL::Button>>
PipsaPicture::insertElement(const std::shared_ptr<TWL::Bar>& parent, const std::string& id,
                            const std::string& caption, const std::string& childName, bool full, bool inert,
                            const char* buttonClass, const char* elementClass)
{
    // full and inert are each passed twice, once negated, so an element is sized either fully or
    // by breadth only, and is either bound or inert. The cast must succeed, because the result is
    // used at once.
    auto element =
        std::dynamic_pointer_cast<AssignableWidget<TWL::Button>>(insertAssignableWidget<TWL::Button>(
            parent, id, caption, childName, TWL::eAlignTopToBottom, full, !full, false, !inert, inert));
    // Two separate looks: the button class goes to the control inside, the element class to the
    // widget around it.
    element->getControl()->setStyle(buttonClass);
    element->setStyle(elementClass);
    return element;
}

// Stacks the mode part, which is the page menu over four control rows, on top of the transport
// part. Insertion order is the order on screen.
void PipsaPicture::createLeftPanel()
{
    auto left = std::make_shared<TWL::Bar>();
    m_pMainPanel->insertChild(left, "LeftPanel");
    left->style(TWL::eAlignTopToBottom, "SubPanel");

    auto mode = std::make_shared<TWL::Bar>();
    left->insertChild(mode, "ModePanel");
    mode->style(TWL::eAlignTopToBottom, "SubPanel");
    mode->styleBreadthMax();

    m_pPageMenu = std::make_shared<TWL::ButtonMenu>();
    mode->insertChild(m_pPageMenu, "PageSelectionMenu");
    m_pPageMenu->style("Page1", "GVPPageSelectionStyle");
    // The handler is stored in the menu itself, so capturing a shared pointer would make the menu
    // own itself and never be freed. It also captures this, so it must not run after the picture
    // is gone.
    std::weak_ptr<TWL::ButtonMenu> pageMenu = m_pPageMenu;
    // The entries are set up at each opening, so the menu lists the pages as they are at that
    // moment.
    m_pPageMenu->connect<TWL::ButtonMenu::eSignalOpening>([this, pageMenu]
                                                          { setupPageMenuEntries(0, pageMenu); });

    auto row1 = insertRow(mode, "ControlRow1", "SubPanel", true, "GVP_bar_modeCR");
    // The first three buttons are the same on both units; the fourth comes from the layout, for
    // example "Main" with the caption "MAIN".
    const tElement first[] = {
        {"F1", "F1", "Button1", true, s_szBlack, s_szBarSmall},
        {"F2", "F2", "Button2", true, s_szBlack, s_szBarSmall},
        {"F3", "F3", "Button3", true, s_szBlack, s_szBarSmall},
        {m_aLayout.szRow1Id, m_aLayout.szRow1Caption, "Button4", true, s_szSmall, s_szBarSmall},
    };
    for (const tElement& e : first)
        insertElement(row1, e.szId, e.szCaption, e.szChild, e.bFull, false, e.szButtonClass,
                      e.szElementClass);

    auto row2 = insertRow(mode, "ControlRow2", "SubPanel", false, "GVP_bar_modeCR");
    insertElement(row2, "Dial", "Dial", "Dial", true, false, "GVP_knob_enc", "GVP_bar_knob");

    auto row3 = insertRow(mode, "ControlRow3", "SubPanel", true, "GVP_bar_modeCR");
    // "Nav" is a control of the unit that no template assigns: selected, it shows there is nothing to edit.
    insertElement(row3, "Nav", "Nav", "Button1", false, false, "GVP_btn_black_dummy", s_szBarSmall);
    // The arrows step pages or templates; they carry no assignment of their own, and show their symbols.
    const std::tuple<const char*, const char*, const char*> arrows[] = {
        {"Left", "NavLeft", s_szPictureArrowLeft}, {"Right", "NavRight", s_szPictureArrowRight}};
    for (const auto& [id, child, symbol] : arrows)
    {
        // The symbol takes the place of the caption, and the element is made inert because an
        // arrow has nothing to assign.
        auto arrow = insertElement(row3, id, symbol, child, false, true, s_szBlack, s_szBarSmall);
        arrow->getTextEdit()->setVisible(false);
        arrow->setAttribute("ignoreWidget", "true");
        // The handler captures this plain bool because a lambda cannot capture the structured
        // binding id before C++20. The std::string makes the comparison one of text, not of
        // pointers.
        const bool bNext = std::string(id) == "Right";
        arrow->getControl()->connect<TWL::Button::eSignalClick>(
            [this, bNext](const TWL::Button::tSignalData* data)
            {
                if (bNext)
                    selectNext(data);
                else
                    selectPrev(data);
            });
        // Although made inert, the arrow must still take clicks, so the control is enabled and
        // given mouse input explicitly.
        arrow->getControl()->setEnabled(true);
        arrow->getControl()->setAttribute("mouseInput", "true");
    }
    insertElement(row3, m_aLayout.szRow3Id, m_aLayout.szRow3Caption, "Button4", false, false, s_szSmall,
                  s_szBarSmall);

    auto row4 = insertRow(mode, "ControlRow4", "SubPanel", true, "GVP_bar_modeCR");
    // GROUP can stand in two places, so its creation is wrapped here and called exactly once
    // below. With bGroupFirst the row reads GROUP, BROWSE, SAMPLING, Repeat; without it BROWSE,
    // SAMPLING, GROUP, Repeat. The child name is the same in both cases, and enablePageSet relies
    // on the button kept here.
    auto group = [this, &row4]
    {
        m_pGroupButton =
            insertElement(row4, "Group", "GROUP", "GroupButton", true, false, s_szLarge, s_szBarLarge);
    };
    if (m_aLayout.bGroupFirst)
        group();
    insertElement(row4, "Browse", "BROWSE", "Button1", true, false, s_szLarge, s_szBarLarge);
    insertElement(row4, "Sampling", "SAMPLING", "Button2", true, false, s_szLarge, s_szBarLarge);
    if (!m_aLayout.bGroupFirst)
        group();
    insertElement(row4, "Repeat", "Repeat", "NoteRepeat", true, false, s_szLarge, s_szBarLarge);

    // The base class supplies the empty frame for the transport; its rows and buttons are added
    // below.
    std::shared_ptr<TWL::Bar> transport = createTransportPanel();
    left->insertChild(transport, "TransportPanel");
    transport->style(TWL::eAlignTopToBottom, "SubPanel");
    transport->styleBreathMaxAndLengthByExtent();
    transport->setAttribute("forController", m_aLayout.szController);
    transport->setAttribute("isTransport", "false");
    // The second row has only three buttons, so a null entry fills its fourth place.
    const tElement transportRows[2][4] = {
        {{"Restart", "RESTART", "Button1", true, s_szLarge, s_szBarLarge},
         {"Prev", s_szPictureArrowLeft, "Button2", true, s_szLarge, s_szBarLarge},
         {"Next", s_szPictureArrowRight, "Button3", true, s_szLarge, s_szBarLarge},
         {"Grid", "GRID", "Button4", true, s_szLarge, s_szBarLarge}},
        {{"Play", "PLAY", "Button1", true, s_szLarge, s_szBarLarge},
         {"Rec", "REC", "Button2", true, s_szLarge, s_szBarLarge},
         {"Erase", "ERASE", "Button3", true, s_szLarge, s_szBarLarge},
         {nullptr, nullptr, nullptr, true, nullptr, nullptr}},
    };
    for (unsigned r = 0; r < 2; ++r)
    {
        // These rows reuse the names ControlRow1 and ControlRow2 of the mode part; they are told
        // apart by their parent.
        auto row =
            insertRow(transport, GP::format("ControlRow%1%", r + 1), "SubPanel", false, "GVP_bar_transpCR");
        for (const tElement& e : transportRows[r])
        {
            // This test must come first: insertElement takes the id as a std::string, which may
            // not be built from a null pointer.
            if (e.szId == nullptr)
                continue;
            auto element = insertElement(row, e.szId, e.szCaption, e.szChild, e.bFull, false, e.szButtonClass,
                                         e.szElementClass);
            // Every button is drawn and assignable either way; this only decides which ones the
            // transport support handles. Without bGridIsTransport six of the seven are added and
            // "Grid" stays an ordinary button.
            if (m_aLayout.bGridIsTransport || std::string(e.szId) != "Grid")
                addTransportWidget(element, false);
        }
    }
}

void PipsaPicture::createFunctionPanel()
{
    auto function = std::make_shared<TWL::Bar>();
    m_pMainPanel->insertChild(function, "FunctionPanel");
    function->style(TWL::eAlignTopToBottom, "SubPanel");
    function->setStyle("GVP_bar_func");
    // The first text is the control id the model uses in its Shift-click ranges, the second only
    // the caption. They may differ, as with "Navigate" shown as "VIEW", so change a caption
    // without touching its id.
    const std::pair<const char*, const char*> buttons[] = {
        {"Scene", "SCENE"},         {"Pattern", "PATTERN"}, {"Pad Mode", "PAD MODE"}, {"Navigate", "VIEW"},
        {"Duplicate", "DUPLICATE"}, {"Select", "SELECT"},   {"Solo", "SOLO"},         {"Mute", "MUTE"},
    };
    // Counted up before use, so the child names run from Button1 to Button8.
    unsigned n = 0;
    for (const auto& [id, caption] : buttons)
        insertElement(function, id, caption, GP::format("Button%1%", ++n), true, false, s_szSmall,
                      s_szBarSmall);
}

void PipsaPicture::createPadPanel()
{
    auto right = std::make_shared<TWL::Bar>();
    m_pMainPanel->insertChild(right, "RightPanel");
    right->style(TWL::eAlignTopToBottom, "SubPanel");
    right->styleBreadthMax();

    m_pGroupMenu = std::make_shared<TWL::ButtonMenu>();
    right->insertChild(m_pGroupMenu, "GroupSelectionMenu");
    m_pGroupMenu->style("Group1", "GroupSelectionStyle");
    // Weak for the same reason as the page menu in createLeftPanel: the menu must not own itself
    // through its handler.
    std::weak_ptr<TWL::ButtonMenu> groupMenu = m_pGroupMenu;
    m_pGroupMenu->connect<TWL::ButtonMenu::eSignalOpening>([this, groupMenu]
                                                           { setupPageMenuEntries(1, groupMenu); });

    m_pPadPanel = std::make_shared<TWL::Bar>();
    right->insertChild(m_pPadPanel, "PadPanel");
    m_pPadPanel->style(TWL::eAlignTopToBottom, "SubPanel");
    // The top row holds pads 13 to 16, the bottom one pads 1 to 4, as on the unit.
    for (unsigned r = 1; r <= 4; ++r)
    {
        auto row = insertRow(m_pPadPanel, GP::format("PadRow%1%", r), "Panel", true, "GVP_bar_padRow");
        for (unsigned c = 1; c <= 4; ++c)
        {
            // Rows count downwards and pads upwards: r = 1, c = 1 gives 4 * 3 + 1 = 13, and r = 4,
            // c = 4 gives 4.
            const unsigned pad = 4 * (4 - r) + c;
            const std::string id = GP::format("Pad%1%", pad);
            // The map key is the control id, which updatePageEntries uses both to ask for labels
            // and to find a pad. The child name holds only the column, so it is unique within its
            // row but repeats from row to row.
            m_mapPadEntries[id] = insertElement(row, id, std::to_string(pad), GP::format("Pad%1%", c), true,
                                                false, "GVP_pad", "GVP_bar_pad");
        }
    }
}

void PipsaPicture::updatePageEntries(unsigned pageSet)
{
    // Needed because getPageEntries returns the pad entries for every set but 0, so a higher set
    // would relabel the pads.
    if (pageSet > 1)
        return;
    for (const auto& [id, entry] : getPageEntries(pageSet))
        entry->setLabelText(m_pModel->getAssignmentLabel(id));
    if (pageSet != 1)
        return;
    std::vector<std::string> names;
    // Only the returned index matters here, counted from 0; the names are filled because the call
    // asks for a list.
    const unsigned long current = m_pModel->getAllPageNames(1, names);
    // A pad that is not in the map, or whose entry is not a button element, is passed over
    // silently.
    auto selectFace = [this](unsigned pad, bool on)
    {
        auto found = m_mapPadEntries.find(GP::format("Pad%1%", pad));
        if (found == m_mapPadEntries.end())
            return;
        if (auto element = std::dynamic_pointer_cast<AssignableWidget<TWL::Button>>(found->second))
            element->getControl()->setSelected(on);
    };
    // Both loops set all eight pads on or off, which also clears the pad of the page shown before.
    // For page 6 current is 5: no pad of the first row matches, and in the second 5 - 4 = 1
    // selects pad 10.
    for (unsigned long i = 0; i < 4; ++i)
        selectFace(s_nFirstPageRowPad + i, current == i);
    // Unsigned: below page 5 no pad of the second row matches.
    for (unsigned long i = 0; i < 4; ++i)
        selectFace(s_nSecondPageRowPad + i, current - 4 == i);
}

void PipsaPicture::enablePageSet(unsigned pageSet, bool enable)
{
    // The extra work concerns only the pad pages, and only once GROUP has been made; other sets go
    // straight to the base class.
    if (pageSet == 1 && m_pGroupButton)
    {
        // With pad pages GROUP selects them on the unit: it has no assignment of its own then. It stays
        // on the picture, named; selected, it shows that there is nothing to edit.
        if (enable)
            m_pModel->removeAssignmentSelection("Group");
        m_pPadPanel->setAttribute("hasMenu", enable ? "true" : "false");
    }
    // The base class is called for every set, after GROUP has left the selection.
    IGuiPageSupport::enablePageSet(pageSet, enable);
}

std::shared_ptr<TWL::ButtonMenu> PipsaPicture::getPageMenu(unsigned pageSet)
{
    return pageSet == 0 ? m_pPageMenu : m_pGroupMenu;
}

void PipsaPicture::selectNext(const TWL::ButtonImpl::tSignalData* data)
{
    // A click without data counts as one without Shift. The bit test lets Shift work together with
    // other modifiers, and the page step always concerns set 0, never the pad pages.
    if (data != nullptr && (data->modifiers & UIA::eModShift) != 0)
        m_pModel->selectNextTemplate();
    else
        m_pModel->selectNextPage(0);
}

void PipsaPicture::selectPrev(const TWL::ButtonImpl::tSignalData* data)
{
    // Mirrors selectNext; keep the two conditions alike so that both arrows react to Shift in the
    // same way.
    if (data != nullptr && (data->modifiers & UIA::eModShift) != 0)
        m_pModel->selectPreviousTemplate();
    else
        m_pModel->selectPreviousPage(0);
}

} // namespace VX::DETAIL
