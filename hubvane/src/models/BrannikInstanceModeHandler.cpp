/*
 * Renders the instance list and turns switch presses into cursor moves or a change of focus
 * client. Drawing and cursor moves share m_aInstanceList, so both hold the list mutex while they
 * touch it, and both let it go before the picture is sent or a redraw is asked for.
 */
#include "BrannikInstanceModeHandler.h"

namespace VX::HWL2::SERVER::BRANNIK
{

Controller::InstanceModeHandler::InstanceModeHandler(Controller* controller)
    : InstanceModeClient::UpdateThread(controller), m_pBrannik(controller)
{
}

Controller::InstanceModeHandler::~InstanceModeHandler() = default;

void Controller::InstanceModeHandler::drawDisplays(std::uint32_t)
{
    getPicture().clear(s_nBlack);
    renderMenuHeader("BRANNIK INSTANCES", "MIDI");
    {
        std::lock_guard<std::recursive_mutex> lock(getListMutex());
        renderList(m_aInstanceList);
    }
    drawTo(m_pBrannik, needsFullRedraw());
    clearFullRedraw();
}

bool Controller::InstanceModeHandler::handleSwitch(unsigned id, bool pressed)
{
    if (!pressed)
        return true;
    switch (id)
    {
    case 0:
    case 5:
    case 6:
        // The mode the list was opened from.
        m_pBrannik->chooseNewFocusClient(m_pBrannik->getPreviousMode(), true);
        break;
    case 2:
        m_pBrannik->chooseNewFocusClient(eModeMidi, true);
        break;
    case 3:
        selectHighlighted();
        break;
    case 9:
    case 10:
    {
        bool moved = false;
        {
            std::lock_guard<std::recursive_mutex> lock(getListMutex());
            std::uint32_t& cursor = m_aInstanceList.m_nHighlighted;
            // Both tests stop the cursor at the ends instead of wrapping. With a count of 0 and
            // the cursor at 0 the first test reads 0 + 1 < 0 and fails, so an empty list moves
            // nothing.
            if (id == 9 && cursor + 1 < m_aInstanceList.m_nCount)
                moved = (++cursor, true);
            else if (id == 10 && cursor > 0)
                moved = (--cursor, true);
            m_aInstanceList.m_fPosition = float(cursor);
        }
        if (moved)
            redraw();
        break;
    }
    default:
        break;
    }
    return true;
}

} // namespace VX::HWL2::SERVER::BRANNIK
