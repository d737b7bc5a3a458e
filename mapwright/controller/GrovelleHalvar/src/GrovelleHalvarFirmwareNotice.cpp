#include "vx/gp/Registry.h"
#include "vx/hwl2/Controller.h"
#include "vx/mapwright/GrovelleHalvarWidget.h"
#include "vx/mapwright/IModalOverlay.h"
#include "vx/mapwright/Model.h"
#include "vx/uia/External.h"

#include <cstdint>
#include <string>
#include <vector>

namespace VX
{

namespace
{

/// The maker's download page of the Flashwell, the firmware update tool.
constexpr const char* s_szHalvarFlashwellDownloadURL = "https://www.velmora.com/flashwell";
/// Non-zero: the user switched the notice off.
constexpr const char* s_szHalvarNotifyFWUpdateKey = "GrovelleHalvarNotifyFWUpdate";
/// Firmware up to this version lacks the touch-sensitivity features.
constexpr std::uint32_t s_nHalvarLastOldFirmware = 21;

const std::vector<std::string>& noticeLines()
{
    static const std::vector<std::string> s_vecLines = {
        "In Mapwright you have access to new touch sensitivity features for GROVELLE HALVAR. To enable these "
        "features, you have to update the firmware on your GROVELLE HALVAR hardware.",
        "Please download the Flashwell from the VX website and follow the indicated steps."};
    return s_vecLines;
}

} // namespace

void GrovelleHalvarWidget::onChildsAligned()
{
    if (getPane() != nullptr)
    {
        if (m_bDeviceAvailableAtStart)
        {
            m_bDeviceAvailableAtStart = false;
            checkIfFWRevisionNeedsUpdate();
        }
        else
        {
            onDeviceStatusChanged();
        }
    }
    ControllerWidget::onChildsAligned();
}

void GrovelleHalvarWidget::onDeviceStatusChanged()
{
    if (m_pModel != nullptr && m_pModel->isDeviceAvailable())
    {
        checkIfFWRevisionNeedsUpdate();
        return;
    }
    closeMessageOverlay();
    m_bFirmwareNoticeShown = false;
}

void GrovelleHalvarWidget::checkIfFWRevisionNeedsUpdate()
{
    if (isMessageOverlayShowing() || m_bFirmwareNoticeShown)
        return;
    int switchedOff = 0;
    if (GP::Registry::get(s_szHalvarNotifyFWUpdateKey, 0, switchedOff, GP::Registry::eGetUser) &&
        switchedOff != 0)
        return;
    // A device that left since the picture was built leaves no controller to ask: no notice.
    const HWL2::Controller* controller = m_pModel != nullptr ? m_pModel->getController() : nullptr;
    std::uint32_t version = 0xFFFFFFFFu;
    if (controller == nullptr || !controller->getFirmwareVersion(version) ||
        version > s_nHalvarLastOldFirmware)
        return;

    closeMessageOverlay();
    auto notice = std::make_shared<IModalOverlay>();
    notice->setTitleText("Touch-Sensitive Knobs");
    notice->setBodyText(noticeLines());
    notice->addButton(
        "Download", [](int) { UIA::External::openURL(s_szHalvarFlashwellDownloadURL); }, true);
    notice->addButton("Close", nullptr, true);
    // Return closes: opening the download page is a choice of its own.
    notice->setDefaultButton("Close");
    notice->addButton(
        IModalOverlay::s_strDontShowAgain,
        [](int ticked)
        { GP::Registry::set(s_szHalvarNotifyFWUpdateKey, ticked != 0 ? 1 : 0, GP::Registry::eSetUser); },
        true);
    m_bFirmwareNoticeShown = true;
    showMessageOverlay(notice);
}

} // namespace VX
