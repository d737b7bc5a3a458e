#include "vx/mapwright/SplashScreen.h"

#include "vx/gp/DebugTrace.h"
#include "vx/gp/Format.h"
#include "vx/uia/EventData.h"

namespace VX
{

SplashScreen::~SplashScreen()
{
    if (m_hEndTimer != nullptr)
        killEventTimer(m_hEndTimer);
}

void SplashScreen::onPreCreate(UIA::Dialog::CreateData& data)
{
    TWL::ProgressDialog::onPreCreate(data);
    data.setTitle("Starting Mapwright");
    m_bPainted = false;
}

void SplashScreen::finished()
{
    if (m_bPainted || !UIA::WindowBase::hasImpl())
    {
        endNow();
        return;
    }
    if (m_hEndTimer == nullptr)
        m_hEndTimer = setEventTimer(s_nUnpaintedEndMs, s_nEndTimerId);
    // Without a timer manager nothing would end the wait but the paint: better gone unseen than stuck.
    if (m_hEndTimer == nullptr)
        endNow();
}

void SplashScreen::endNow()
{
    if (m_hEndTimer != nullptr)
    {
        killEventTimer(m_hEndTimer);
        m_hEndTimer = nullptr;
    }
    TWL::ProgressDialog::finished();
}

bool SplashScreen::onEvent(unsigned id, UIA::EventData* data)
{
    if (id == UIA::eEventTimer && m_hEndTimer != nullptr && data != nullptr &&
        static_cast<UIA::TimerEventData*>(data)->timer == m_hEndTimer)
    {
        endNow();
        return true;
    }
    const bool handled = TWL::ProgressDialog::onEvent(id, data);
    if (id == UIA::eEventWndPaint && !m_bPainted)
    {
        m_bPainted = true;
        // The splash screen may be on screen for a single frame: its paint is told, as the main window's.
        const GP::Point size = UIA::WindowBase::getSize(true);
        GP::DebugTrace::printLine(
            "+Mapwright.Startup",
            GP::CharSequence<char>(GP::format("Splash screen painted (%1% x %2%)", size.x, size.y).c_str()));
        if (m_hEndTimer != nullptr)
            endNow();
    }
    return handled;
}

} // namespace VX
