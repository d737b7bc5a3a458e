// The instance list of the Halvar's screens and its LEDs.
#include "vx/hubvane/GrovelleHalvarInstanceModeHandler.h"

#include "vx/hwl2/ControllerBase.h"
#include "vx/hwl2/DisplayFamilies.h"
#include "vx/hwl2/Interfaces/LCDDisplay.h"

#include <mutex>

namespace VX::HWL2::SERVER
{

namespace
{
constexpr unsigned s_nHalvarListTop = 36;
constexpr unsigned s_nHalvarLoadColumn = 3;
constexpr std::uint8_t s_nHalvarLEDFull = 228;
} // namespace

using tHalvarInstanceModeHandler = GrovelleHalvar::InstanceModeHandler;

tHalvarInstanceModeHandler::InstanceModeHandler(ControllerBase* controller)
    : InstanceModeClient::UpdateThread(controller)
{
}

tHalvarInstanceModeHandler::~InstanceModeHandler() = default;

bool tHalvarInstanceModeHandler::handleSwitch(unsigned id, bool pressed)
{
    // Selection happens on the press; releases and other switches do nothing here but are still
    // answered with true.
    if ((id == 51 || id == 52 || id == 65) && pressed)
        selectHighlighted();
    return true;
}

void tHalvarInstanceModeHandler::onInstancesUpdated()
{
    HWL2::ControllerBase* controller = getController();
    // A client without focus leaves the LEDs alone, so it does not overwrite what the focused one
    // shows.
    if (controller == nullptr || !clientHasFocus())
        return;
    const bool loadable = hasInstances();
    // Each LED gets a level, so nothing stays lit from before: the load LED follows the list,
    // those from the first encoder LED on get 228, the rest 0.
    for (std::uint32_t led = 0; led < s_nLEDCount; ++led)
    {
        std::uint8_t level = 0;
        if (led == s_nLoadLED)
            level = loadable ? s_nHalvarLEDFull : 0;
        else if (led >= s_nFirstEncoderLED)
            level = s_nHalvarLEDFull;
        controller->setLEDLevelByte(led, level);
    }
}

void tHalvarInstanceModeHandler::drawDisplays(std::uint32_t)
{
    prepareResources();
    {
        // The family's drawers share one FreeType library across threads.
        const std::lock_guard<std::mutex> text(HWL2::GrovelleHalvar::s_mutexFT);
        renderBackground(s_nHalvarListTop);
        UIA::Picture& left = getScreenPicture(0);
        // The count and the rows are read under one hold of the list lock, so the button, the list
        // and the empty text agree. It is taken after the FreeType lock; code needing both must
        // keep that order.
        std::lock_guard<std::recursive_mutex> list(getListMutex());
        const bool loadable = m_aInstanceList.m_nCount != 0;
        renderTitle(left, "INSTANCES");
        if (loadable)
            renderButton(left, s_nHalvarLoadColumn, eButtonMenu, "LOAD", 0, 0);
        renderList(left, 0, "Instance", m_aInstanceList, s_nWhite, nullptr, false);
        if (!loadable)
            renderText(left, getTextFont(), {10, 36, 470, 226}, "No instances connected.", s_nGrey,
                       UIA::Font::eAlignCenter);
    }
    // Both locks are released by now, so sending the pictures to the device holds up neither the
    // list nor other drawers.
    if (Interfaces::LCDDisplay* lcd =
            getController() != nullptr ? getController()->getLCDDisplayInterface() : nullptr)
        drawTo(*lcd, needsFullRedraw());
    // Cleared last because the call above still reads it.
    clearFullRedraw();
}

} // namespace VX::HWL2::SERVER
