#include "vx/hwl2/GrovellePipsa/DisplayDrawer.h"

#include "../FamilyFreeType.h"

#include "vx/hwl2/Interfaces/LCDDisplay.h"
#include "vx/uia/FreeType.h"

namespace VX::HWL2::GrovellePipsa
{

namespace
{
const DETAIL::FamilyFreeType s_aFamily{s_mutexFT, s_libFreeType, s_uInstanceCount};
} // namespace

DisplayDrawer::DisplayDrawer()
{
    m_aScreen.setSize(s_nWidth, s_nHeight);
    m_aShown.setSize(s_nWidth, s_nHeight);
    m_aShown.clear(s_nWhite);
    s_aFamily.attach([this](UIA::DETAIL::FreeType& library) { initFonts(library); });
}

DisplayDrawer::~DisplayDrawer()
{
    s_aFamily.detach([this] { deInitFonts(); });
}

void DisplayDrawer::drawTo(Interfaces::LCDDisplay& display, bool full)
{
    if (full)
    {
        m_aShown.copyArea(0, 0, s_nWidth, s_nHeight, m_aScreen, 0, 0);
        display.drawDisplay(0, m_aScreen, 0, nullptr);
        return;
    }
    GP::Rect changed;
    if (hasUpdateRect(m_aShown, m_aScreen, changed, true))
        display.drawDisplay(0, m_aScreen, 0, &changed);
}

} // namespace VX::HWL2::GrovellePipsa
