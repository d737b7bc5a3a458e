// The instance list of the Pipsa models' screen.
#include "vx/hubvane/GVPInstanceModeHandler.h"

#include "vx/hwl2/ControllerBase.h"
#include "vx/hwl2/Interfaces/LCDDisplay.h"

#include <mutex>

namespace VX::HWL2::SERVER
{

namespace
{
constexpr unsigned s_nGVPShift = 0;
constexpr unsigned s_nGVPPush = 11;
constexpr unsigned s_nGVPF2 = 22;
constexpr unsigned s_nGVPF1 = 23;
} // namespace

GVPInstanceModeHandler::GVPInstanceModeHandler(ControllerBase* controller)
    : InstanceModeClient::UpdateThread(controller)
{
}

GVPInstanceModeHandler::~GVPInstanceModeHandler() = default;

// A Shift or F2 still marked as held from an earlier run would turn the next single press into a
// selection, so the flags start cleared.
void GVPInstanceModeHandler::onThreadStarted()
{
    UpdateThread::onThreadStarted();
    m_bShiftHeld.store(false);
    m_bF2Held.store(false);
    m_bF1Held.store(false);
}

// Selects on a press of Push, or on Shift together with F2 in either order: F2 then Shift selects
// in the Shift case, Shift then F2 in the F2 case. Shift, F1 and F2 return false and all other ids
// true, whether or not something was selected.
bool GVPInstanceModeHandler::handleSwitch(unsigned id, bool pressed)
{
    switch (id)
    {
    case s_nGVPShift:
        m_bShiftHeld.store(pressed);
        if (pressed && m_bF2Held.load())
            selectHighlighted();
        return false;
    case s_nGVPPush:
        if (pressed)
            selectHighlighted();
        return true;
    case s_nGVPF2:
    case s_nGVPF1:
        (id == s_nGVPF2 ? m_bF2Held : m_bF1Held).store(pressed);
        if (pressed && m_bShiftHeld.load())
            selectHighlighted();
        return false;
    default:
        return true;
    }
}

void GVPInstanceModeHandler::drawDisplays(std::uint32_t)
{
    // Made before the text lock, which making them takes.
    prepareFonts();
    {
        // The text lock comes before the list mutex, and both are dropped before the transfer to
        // the display.
        const tTextLock fonts;
        m_aScreen.clear(s_nWhite);
        m_aScreen.fillArea(0, 0, s_nWidth, 11, s_nBlack);
        renderTextExt(m_aScreen, getFont(s_nFontHeadline), {2, 1, 126, 12}, "INSTANCES", s_nWhite,
                      UIA::Font::eAlignLeft);
        std::lock_guard<std::recursive_mutex> list(getListMutex());
        renderList(m_aScreen, &m_aInstanceList);
    }
    // This drawTo takes a reference, so a controller without a display has to be caught first; the
    // picture is then composed but sent nowhere.
    if (Interfaces::LCDDisplay* lcd =
            getController() != nullptr ? getController()->getLCDDisplayInterface() : nullptr)
        drawTo(*lcd, needsFullRedraw());
    clearFullRedraw();
}

GVPMK1InstanceModeHandler::GVPMK1InstanceModeHandler(ControllerBase* controller)
    : GVPInstanceModeHandler(controller)
{
}

GVPMK1InstanceModeHandler::~GVPMK1InstanceModeHandler() = default;

GVPMK2InstanceModeHandler::GVPMK2InstanceModeHandler(ControllerBase* controller)
    : GVPInstanceModeHandler(controller)
{
}

GVPMK2InstanceModeHandler::~GVPMK2InstanceModeHandler() = default;

} // namespace VX::HWL2::SERVER
