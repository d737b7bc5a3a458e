// The instance list of the Grovelle MK1 and MK2 screens.
#include "vx/hubvane/GVCInstanceModeHandler.h"

#include "vx/hwl2/ControllerBase.h"

#include <mutex>

namespace VX::HWL2::SERVER
{

namespace
{
/// The drawer's fonts: (11, 8 px) the list's, (13, 6 px) the titles'.
constexpr std::uint32_t s_nGVCListFont = 1;
constexpr std::uint32_t s_nGVCTitleFont = 2;
} // namespace

GVCInstanceModeHandlerBase::GVCInstanceModeHandlerBase(ControllerBase* controller, unsigned width,
                                                       const tButtons& buttons)
    : InstanceModeClient::UpdateThread(controller), Grovelle::DisplayDrawer(width), m_aButtons(buttons)
{
}

GVCInstanceModeHandlerBase::~GVCInstanceModeHandlerBase() = default;

// The held flags start cleared on each run, after the base's own start, so a release that did not
// arrive in an earlier run cannot leave an arrow drawn as held.
void GVCInstanceModeHandlerBase::onThreadStarted()
{
    UpdateThread::onThreadStarted();
    m_bUpHeld.store(false);
    m_bDownHeld.store(false);
}

// Up and Down act on both edges because the navigation bar mirrors their held state, while the
// push switch acts on the press alone. True is returned for every id, including one that matches
// none of m_aButtons.
bool GVCInstanceModeHandlerBase::handleSwitch(unsigned id, bool pressed)
{
    if (id == m_aButtons.m_nUp || id == m_aButtons.m_nDown)
    {
        const bool up = id == m_aButtons.m_nUp;
        (up ? m_bUpHeld : m_bDownHeld).store(pressed);
        // Only the press moves the highlight: pressing and releasing Up once gives one step of -1
        // but two redraws.
        if (pressed)
            moveHighlightBy(up ? -1 : 1);
        // Also on release: the box shows held only while it is.
        redraw();
    }
    else if (id == m_aButtons.m_nLoad)
    {
        if (!hasInstances())
            redraw();
        if (pressed)
            selectHighlighted();
    }
    else if (id == m_aButtons.m_nPush && pressed)
        selectHighlighted();
    return true;
}

void GVCInstanceModeHandlerBase::drawDisplays(std::uint32_t)
{
    // Made before the text lock, which making them takes.
    prepareFonts();
    {
        // The text lock is taken first and the list mutex second; code that needs both must keep
        // this order or risk a deadlock. Both are released at the end of the block, before drawTo
        // transfers the pictures.
        const tTextLock fonts;
        UIA::Picture& left = getCurrentPicture(0);
        UIA::Picture& right = getCurrentPicture(1);
        left.clear(s_nWhite);
        right.clear(s_nWhite);
        renderSingleTextLine(left, getFont(s_nGVCTitleFont), {1, 1, 59, 10}, "Instance",
                             UIA::Font::eAlignCenter, {0, 1}, fBoxHighlighted);
        renderListNavigationBar(right, m_bUpHeld.load(), m_bDownHeld.load(), false);
        // The count and the entries are read under one lock, so the choice between list and
        // message fits what is then rendered.
        std::lock_guard<std::recursive_mutex> list(getListMutex());
        if (m_aInstanceList.m_nCount != 0)
            renderList(right, &m_aInstanceList);
        else
            renderSingleTextLine(right, getFont(s_nGVCListFont), {8, 41, 247, 52}, "No instances connected.",
                                 UIA::Font::eAlignCenter, {-1, 0}, 0);
    }
    drawTo(getController() != nullptr ? getController()->getLCDDisplayInterface() : nullptr,
           needsFullRedraw());
    // Cleared only after drawTo was given the flag; the other way round, a requested full redraw
    // would go out as an ordinary one.
    clearFullRedraw();
}

GVCMK1InstanceModeHandler::GVCMK1InstanceModeHandler(ControllerBase* controller)
    : GVCInstanceModeHandlerBase(controller, 255, {35, 34, 32, s_nNoSwitch})
{
}

GVCMK1InstanceModeHandler::~GVCMK1InstanceModeHandler() = default;

GVCMK2InstanceModeHandler::GVCMK2InstanceModeHandler(ControllerBase* controller)
    : GVCInstanceModeHandlerBase(controller, 256, {4, 5, 7, 23})
{
}

GVCMK2InstanceModeHandler::~GVCMK2InstanceModeHandler() = default;

} // namespace VX::HWL2::SERVER
