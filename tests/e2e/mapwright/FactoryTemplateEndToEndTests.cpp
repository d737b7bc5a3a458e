// The factory templates the build writes, in the editor: "Factory Templates" lists a model's template from
// the shared program files, and applying it after an edit plays the model's factory MIDI on the unit's
// port again, for an M3 and an M4 on the real service with a private JACK server.
#include "SelectByHardwareFixture.h"

#include "vx/gp/FileTypeManager.h"
#include "vx/hwl2/USBDeviceDB.h"
#include "vx/mapwright/DeckoraMixerBindings.h"
#include "vx/mapwright/DeckoraTrelkinM3Controller.h"
#include "vx/mapwright/DeckoraTrelkinM4Controller.h"
#include "vx/mapwright/FileTypes.h"
#include "vx/twl/ButtonMenu.h"
#include "vx/twl/MenuBar.h"
#include "vx/twl/PopupMenu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace FactoryTemplateEndToEndTests
{
namespace
{

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

/// Input report 1 of the M3 with the crossfader at `value`.
std::string m3Crossfader(std::uint16_t value)
{
    return HubvaneTest::m3Report(0, value);
}

/// Input report 2 of the M4: its 26 potentiometers centred but the crossfader (potentiometer 24).
std::string m4Crossfader(std::uint16_t value)
{
    Bytes report(1 + 52, 0);
    report[0] = 2;
    for (std::size_t p = 0; p < 26; ++p)
    {
        const std::uint16_t word = p == 24 ? value : 2048;
        report[1 + 2 * p] = std::uint8_t(word);
        report[2 + 2 * p] = std::uint8_t(word >> 8);
    }
    return HubvaneTest::hex(report);
}

struct tCase
{
    const char* szName;
    std::vector<VX::tControllerModelBinding> collBinding;
    std::uint32_t nProductId;
    std::function<std::map<std::string, unsigned>()> fnConnected;
    std::function<std::string(std::uint16_t)> fnCrossfaderReport;
    const char* szCrossfader;
    /// The crossfader at its top in the factory template: control change, MIDI channel, number.
    Bytes aFactoryTop;
};

const tCase s_arrCases[] = {
    {"M3",
     {{"Deckora Trelkin M3", 1, &VX::makeDeckoraTrelkinM3Controller}},
     VX::HWL2::Deckora::TrelkinM3::Controller::s_nProductId,
     [] { return VX::DeckoraTrelkinM3MasterModel::s_pMasterInstanceModel->getConnectedDevices(); },
     &m3Crossfader,
     "PotiXfader",
     {0xB2, 0x05, 0x7F}},
    {"M4",
     {{"Deckora Trelkin M4", 1, &VX::makeDeckoraTrelkinM4Controller}},
     VX::HWL2::Deckora::TrelkinM4::Controller::s_nProductId,
     [] { return VX::DeckoraTrelkinM4MasterModel::s_pMasterInstanceModel->getConnectedDevices(); },
     &m4Crossfader,
     "XFader",
     {0xB3, 0x1F, 0x7F}},
};

class FactoryTemplateEndToEndTest : public EditorEndToEnd::SelectByHardwareTest,
                                    public testing::WithParamInterface<tCase>
{
protected:
    void TearDown() override
    {
        SelectByHardwareTest::TearDown();
        VX::FileTypes::unregisterTypes();
        VX::GP::FileTypeManager::deInit();
    }
    /// The build's factory templates where the editor looks for them: the shared program files, with the
    /// template file types registered as the program registers them.
    void installFactoryTemplates()
    {
        ASSERT_TRUE(VX::GP::FileTypeManager::init());
        ASSERT_TRUE(VX::FileTypes::registerTypes());
        const std::filesystem::path target = m_strFolder + "/shared/Velmora/Mapwright/Factory Templates";
        std::filesystem::create_directories(target);
        std::filesystem::copy(VX_FACTORY_TEMPLATES_DIR, target, std::filesystem::copy_options::recursive);
    }
    bool moveCrossfader(std::uint16_t value)
    {
        return channel().request("input " + m_strHandle + " " + GetParam().fnCrossfaderReport(value)) == "ok";
    }
    std::size_t countReceived(const Bytes& event) const
    {
        const auto events = m_pHost->getEvents();
        return std::size_t(std::count(events.begin(), events.end(), event));
    }
    /// Moves the crossfader down and to its top; true when the host then receives `top` once more.
    bool crossfaderPlays(const Bytes& top)
    {
        const std::size_t before = countReceived(top);
        return moveCrossfader(0) && moveCrossfader(4095) &&
               pumpUntil([&] { return countReceived(top) > before; });
    }
    VX::Model* model() const
    {
        return VX::ControllerManager::getInstance()->getControllerAtIndex(0)->getModel();
    }
};

} // namespace

TEST_P(FactoryTemplateEndToEndTest, ApplyingTheFactoryTemplateAfterAnEditPlaysTheFactoryNumberAgain)
{
    const tCase& param = GetParam();
    installFactoryTemplates();
    ASSERT_TRUE(start());
    startEditor(param.collBinding);
    const std::string answer = channel().request(
        "plug hid vendor=" + std::to_string(VX::HWL2::USBDeviceDB::getMakerVendorId()) +
        " product=" + std::to_string(param.nProductId) + " version=0x0100 serial=FT" + param.szName);
    ASSERT_EQ(answer.rfind("ok ", 0), 0u) << answer;
    m_strHandle = answer.substr(3);
    ASSERT_TRUE(pumpUntil([&] { return param.fnConnected().size() == 1 && model()->hasFocus(); }))
        << service().errorOutput();
    ASSERT_TRUE(connectHost(param.collBinding.front().m_szName)) << service().errorOutput();

    // The crossfader selects itself; an edit of its number (30) reaches the port.
    ASSERT_TRUE(moveCrossfader(2048));
    ASSERT_TRUE(crossfaderPlays(param.aFactoryTop)) << service().errorOutput();
    ASSERT_TRUE(pumpUntil(
        [&]
        {
            const auto selected = model()->getSelectedAssignmentId();
            return selected.getState() == VX::Multiple<std::string>::eStateOne &&
                   selected.getValue() == param.szCrossfader &&
                   VX::ControllerManager::getInstance()->getSelectedController() ==
                       VX::ControllerManager::getInstance()->getControllerAtIndex(0);
        }));
    model()->setSelectedAssignmentMidiID(30, VX::IAssignmentSupport::eActionMain);
    const Bytes edited{param.aFactoryTop[0], 30, 0x7F};
    ASSERT_TRUE(crossfaderPlays(edited)) << service().errorOutput();

    // "Factory Templates" lists the model's template; applying it brings the factory number back.
    VX::TWL::ButtonMenu& factory = *m_pMain->getTemplateFactoryMenu();
    factory.openPopup(nullptr);
    ASSERT_NE(factory.getPopup(), nullptr);
    std::vector<std::string> entries;
    for (const auto& item : factory.getMenuBar()->getItems())
        entries.push_back(item.text);
    ASSERT_EQ(entries, std::vector<std::string>{"Factory Default"});
    factory.getPopup()->onMenuItemClicked(factory.getMenuBar()->getItems().front());
    EXPECT_TRUE(pumpUntil([&] { return model()->getNumTemplates() == 2; }));
    EXPECT_TRUE(crossfaderPlays(param.aFactoryTop)) << service().errorOutput();
    EXPECT_TRUE(stop()) << service().errorOutput();
}

INSTANTIATE_TEST_SUITE_P(TwoModels, FactoryTemplateEndToEndTest, testing::ValuesIn(s_arrCases),
                         [](const testing::TestParamInfo<tCase>& info)
                         { return std::string(info.param.szName); });

} // namespace FactoryTemplateEndToEndTests
