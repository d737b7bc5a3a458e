#include "UnitRig.h"

#include "vx/hwl2/Message.h"
#include "vx/hwl2/ProductDB.h"
#include "vx/mapwright/AssignableWidget.h"
#include "vx/mapwright/ControllerBindings.h"
#include "vx/mapwright/ControllerManager.h"
#include "vx/mapwright/DeckoraTrelkinK2MK2Controller.h"
#include "vx/mapwright/DeckoraTrelkinK2Model.h"
#include "vx/mapwright/DeckoraTrelkinP4Model.h"
#include "vx/mapwright/DeckoraTrelkinV3Controller.h"
#include "vx/twl/ButtonMenu.h"

#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <tuple>
#include <vector>

namespace DeckoraAddOnTests
{
namespace
{

constexpr std::uint32_t kInID = 0x496E4944;
constexpr std::uint32_t kLED0 = 0x4C454430;
constexpr std::uint32_t kStMM = 0x53744D4D;
constexpr std::uint32_t kDisB = 0x44697342;
constexpr std::uint32_t kNT0t = 0x4E543074;
constexpr std::uint32_t kET0t = 0x45543074;

/// The code and the words at offsets 16 and 20 of every request a client sent.
struct tWords
{
    std::uint32_t code;
    std::uint32_t word16;
    std::uint32_t word20;
};

class AddOnModelTest : public UnitRig::ServiceRig
{
protected:
    void SetUp() override
    {
        UnitRig::ServiceRig::SetUp();
        m_pService->m_fnClientRequest = [this](VX::HWL2::Message& message)
        {
            std::lock_guard<std::mutex> lock(m_mtx);
            const std::uint32_t size = message.getPayloadSize();
            m_vecWords.push_back({message.getCode(), size >= 8 ? message.readU32(16) : 0u,
                                  size >= 12 ? message.readU32(20) : 0u});
            return false;
        };
    }
    void TearDown() override
    {
        VX::ControllerManager::releaseInstance();
        UnitRig::ServiceRig::TearDown();
    }

    /// Gives the model a controller connected to the fake service as the unit `serial`.
    template <class Model>
    void connect(Model& model, const std::string& serial)
    {
        auto controller = std::make_unique<typename Model::tController>();
        ASSERT_TRUE(
            controller->connect(serial, VX::HWL2::s_nApplicationCode, VX::HWL2::eClientRoleMidi, nullptr));
        model.setController(controller.release());
    }

    /// Waits for a request of the code and answers its words; fails the test without one.
    tWords waitFor(std::uint32_t code, std::size_t nth = 1)
    {
        std::vector<tWords> found;
        VX::GP::Testing::waitUntil(
            [&]
            {
                std::lock_guard<std::mutex> lock(m_mtx);
                found.clear();
                for (const tWords& words : m_vecWords)
                    if (words.code == code)
                        found.push_back(words);
                return found.size() >= nth;
            });
        EXPECT_GE(found.size(), nth) << "code " << code;
        return found.size() >= nth ? found[nth - 1] : tWords{0, 0, 0};
    }

    std::size_t countOf(std::uint32_t code)
    {
        std::lock_guard<std::mutex> lock(m_mtx);
        std::size_t count = 0;
        for (const tWords& words : m_vecWords)
            count += words.code == code ? 1u : 0u;
        return count;
    }

    std::mutex m_mtx;
    std::vector<tWords> m_vecWords;
};

template <class Model>
void expectFacts(std::uint32_t type, std::uint32_t usb, unsigned units, const char* name)
{
    Model model(0);
    EXPECT_EQ(model.getProductType(), type) << name;
    EXPECT_EQ(model.getUSBProductID(), usb) << name;
    EXPECT_EQ(model.getSupportedControllerDevices(), units) << name;
    EXPECT_EQ(model.getControllerName(), name);
    EXPECT_EQ(model.getNumberOfDeviceSections(), 1u) << name;
    EXPECT_EQ(model.getNumberOfPageSets(), 1u) << name;
    EXPECT_TRUE(model.arePagesOfTypeSupported(VX::IPagesSupport::eSetPages)) << name;
    EXPECT_FALSE(model.arePagesOfTypeSupported(VX::IPagesSupport::eSetGroups)) << name;
    EXPECT_TRUE(model.isDeviceEnabled()) << name;
    EXPECT_TRUE(model.getRequiredVDDFileName().empty()) << name;
    EXPECT_FALSE(model.isMidiPortSettingEditable()) << name;
    EXPECT_TRUE(model.init()) << name;
    // The common properties are every model's; the display and touch ones the V3's alone.
    for (std::uint32_t id : {kInID, kLED0, 0x4C454431u, kStMM})
        EXPECT_TRUE(model.queryModelPropertySupport(id)) << name;
    const bool v3 = type == VX::HWL2::ProductDB::eProductDeckoraTrelkinV3;
    for (std::uint32_t id : {kDisB, kNT0t, kET0t, 0x50543074u, 0x46543074u})
        EXPECT_EQ(model.queryModelPropertySupport(id), v3) << name;
    EXPECT_FALSE(model.queryModelPropertySupport(0x12345678)) << name;
}

TEST(DeckoraAddOnFacts, EachModelAnswersItsFacts)
{
    expectFacts<VX::DeckoraTrelkinV3InstanceModel>(11, 0x1400, 2, "Deckora Trelkin V3");
    expectFacts<VX::DeckoraTrelkinP4InstanceModel>(12, 0x1120, 4, "Deckora Trelkin P4");
    expectFacts<VX::DeckoraTrelkinK2InstanceModel>(19, 0x2305, 4, "Deckora Trelkin K2");
    expectFacts<VX::DeckoraTrelkinK2MK2InstanceModel>(20, 0x1220, 4, "Deckora Trelkin K2 MK2");
}

TEST_F(AddOnModelTest, CommonPropertiesReachTheUnit)
{
    VX::DeckoraTrelkinP4InstanceModel model(2);
    connect(model, "P4");
    model.setModelProperty(VX::HWL2::MapProperty::makeInteger(kInID, 258, 0));
    EXPECT_EQ(waitFor(VX::HWL2::eMsgSetDeviceId).word16, 2u);
    model.setModelProperty(VX::HWL2::MapProperty::makeInteger(kStMM, 5, 0));
    EXPECT_EQ(waitFor(VX::HWL2::eMsgSetStartupMode).word16, 0x1120u);
    // The P4 has no touch codes: nothing is sent for them.
    model.setModelProperty(VX::HWL2::MapProperty::makeInteger(kNT0t, 2, 0));
    model.setModelProperty(VX::HWL2::MapProperty::makeInteger(kLED0, 7, 0));
    EXPECT_EQ(waitFor(VX::HWL2::eMsgSetUIntProperty).word16, kLED0);
    EXPECT_EQ(countOf(VX::HWL2::eMsgSetUIntProperty), 1u);

    VX::HWL2::MapProperty floatRecord = VX::HWL2::MapProperty::makeInteger(kLED0, 1234, 0);
    floatRecord.m_nType = VX::HWL2::MapProperty::eTypeFloat;
    EXPECT_TRUE(model.getModelProperty(floatRecord));
    EXPECT_EQ(floatRecord.m_nValue, 1234u);

    VX::HWL2::MapProperty unknown = VX::HWL2::MapProperty::makeInteger(kDisB, 99, 0);
    EXPECT_FALSE(model.getModelProperty(unknown));
    EXPECT_EQ(unknown.m_nValue, 99u);
}

TEST_F(AddOnModelTest, V3TouchAndBacklightProperties)
{
    VX::DeckoraTrelkinV3InstanceModel model(1);
    connect(model, "V3");
    // The service does not answer: the middle level.
    VX::HWL2::MapProperty touch = VX::HWL2::MapProperty::makeInteger(kET0t, 7, 0);
    EXPECT_TRUE(model.getModelProperty(touch));
    EXPECT_EQ(touch.m_nValue, 1u);

    const std::tuple<float, std::uint32_t> levels[] = {{-0.5f, 1}, {0.5f, 50}, {1.0f, 100}};
    std::size_t backlights = 0;
    for (const auto& [level, sent] : levels)
    {
        model.setDisplayBacklight(level);
        const tWords words = waitFor(VX::HWL2::eMsgSetDisplayBacklight, ++backlights);
        EXPECT_EQ(words.word16, 0u) << level;
        EXPECT_EQ(words.word20, sent) << level;
    }

    model.onModelPropertyChanged(VX::HWL2::MapProperty::makeInteger(kNT0t, 2, 0));
    const tWords words = waitFor(VX::HWL2::eMsgSetUIntProperty);
    EXPECT_EQ(words.word16, kNT0t);
    EXPECT_EQ(words.word20, 2u);
    // Requests of one client arrive in order: once a marker request is there, every touch request sent
    // before it is.
    const auto touchRequestsBefore = [this](std::uint32_t marker)
    {
        std::size_t touch = 0;
        std::size_t nth = 0;
        for (tWords sent{}; sent.word16 != marker && !::testing::Test::HasFailure();)
        {
            sent = waitFor(VX::HWL2::eMsgSetUIntProperty, ++nth);
            touch += sent.word16 == kNT0t ? 1u : 0u;
        }
        return touch;
    };
    model.setModelProperty(VX::HWL2::MapProperty::makeInteger(kLED0, 3, 0));
    const std::size_t first = touchRequestsBefore(kLED0);
    EXPECT_GE(first, 1u);
    // The map handler's report of the same value (the echo of kind 8) sends nothing more.
    model.onModelPropertyChanged(VX::HWL2::MapProperty::makeInteger(kNT0t, 2, 0));
    model.setModelProperty(VX::HWL2::MapProperty::makeInteger(0x4C454431, 3, 0));
    EXPECT_EQ(touchRequestsBefore(0x4C454431), first);
}

TEST_F(AddOnModelTest, ControllersNameTheirUnitsAndShareTheMaster)
{
    {
        VX::DeckoraTrelkinV3Controller first(0);
        VX::DeckoraTrelkinV3Controller second(1);
        EXPECT_EQ(second.getDisplayName(), "Deckora Trelkin V3 - 2");
        EXPECT_EQ(first.getMasterModel(), second.getMasterModel());
        EXPECT_EQ(second.getModel()->getModelInstanceID(), 1u);
        EXPECT_EQ(second.getControllerPreferencePanel(), nullptr);
    }
    EXPECT_EQ(VX::DeckoraTrelkinV3MasterModel::s_pMasterInstanceModel, nullptr);
    for (const VX::tControllerModelBinding& row : VX::getControllerModelBindings())
    {
        if (std::strcmp(row.m_szName, "Deckora Trelkin K2 MK2") != 0)
            continue;
        ASSERT_NE(row.m_fnCreate, nullptr);
        auto controller = row.m_fnCreate(3);
        EXPECT_EQ(controller->getName(), "Deckora Trelkin K2 MK2");
        EXPECT_EQ(controller->getDisplayName(), "Deckora Trelkin K2 MK2 - 4");
    }
}

/// Every control of a generated picture: the children of "MainPanel" named "AssignableButton".
std::vector<std::shared_ptr<VX::TWL::Widget>> controlsOf(const VX::TWL::Widget& picture)
{
    std::vector<std::shared_ptr<VX::TWL::Widget>> controls;
    for (const auto& panel : picture.getChildren())
        if (panel->getId().str() == "MainPanel")
            for (const auto& child : panel->getChildren())
                if (child->getId().str() == "AssignableButton")
                    controls.push_back(child);
    return controls;
}

std::size_t countAttribute(const std::vector<std::shared_ptr<VX::TWL::Widget>>& controls, const char* key,
                           const char* value)
{
    std::size_t count = 0;
    for (const auto& control : controls)
    {
        const std::string* found = control->getAttribute(key);
        count += found != nullptr && *found == value ? 1u : 0u;
    }
    return count;
}

TEST(DeckoraAddOnPictures, V3GeneratedPicture)
{
    VX::DeckoraTrelkinV3InstanceModel model(0);
    auto pointer = std::make_shared<VX::DeckoraTrelkinV3Widget>(&model);
    VX::DeckoraTrelkinV3Widget& picture = *pointer;
    const auto controls = controlsOf(picture);
    ASSERT_EQ(controls.size(), 47u);
    for (const auto& control : controls)
        EXPECT_EQ(control->getStyle().str(),
                  dynamic_cast<VX::AssignableWidgetBase&>(*control).getAssignmentName());
    EXPECT_EQ(countAttribute(controls, "page", "<Page>"), 13u);
    EXPECT_EQ(countAttribute(controls, "page", "Page"), 34u);
    auto menu = picture.getPageMenu(0);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getId().str(), "PageSelectionMenu");
    ASSERT_NE(menu->getAttribute("section"), nullptr);
    EXPECT_EQ(*menu->getAttribute("section"), "S1");
    EXPECT_TRUE(menu->isActive());
    EXPECT_EQ(picture.getPageMenu(1), nullptr);

    picture.selectAssignment("PotiFx1");
    EXPECT_EQ(countAttribute(controls, "selected", "true"), 1u);
    picture.selectAssignment("TouchFx1");
    EXPECT_EQ(countAttribute(controls, "selected", "true"), 1u);
    picture.deselectAssignment();
    EXPECT_EQ(countAttribute(controls, "selected", "false"), 47u);
}

TEST(DeckoraAddOnPictures, K2MK2GeneratedPicture)
{
    VX::DeckoraTrelkinK2MK2InstanceModel model(0);
    auto picture = std::make_shared<VX::DeckoraTrelkinK2MK2Widget>(&model);
    const auto controls = controlsOf(*picture);
    ASSERT_EQ(controls.size(), 48u);
    EXPECT_EQ(countAttribute(controls, "page", "Page"), 48u);
    // The right deck starts with its knobs.
    EXPECT_EQ(controls[25]->getStyle().str(), "PotiDrywetkRight");
    picture->setSize(VX::GP::Point{900, 1200});
    EXPECT_EQ(picture->getChildren().front()->getSize(), (VX::GP::Point{327, 799}));

    picture->selectAssignment("ButtonBrowsep");
    EXPECT_EQ(countAttribute(controls, "selected", "true"), 0u);
    picture->selectAssignment("DialBrowset");
    ASSERT_EQ(countAttribute(controls, "selected", "true"), 1u);
    EXPECT_EQ(*controls[23]->getAttribute("selected"), "true");
    picture->setLabelVisibility(false);
    std::size_t visible = 0;
    for (const auto& control : controls)
        visible += control->isVisible() ? 1u : 0u;
    EXPECT_EQ(visible, 1u);
    picture->deselectAssignment();
    EXPECT_EQ(countAttribute(controls, "selected", "false"), 48u);
    EXPECT_EQ(picture->getPageMenu(5), picture->getPageMenu(0));
    EXPECT_NE(picture->getPageMenu(0), nullptr);
}

} // namespace
} // namespace DeckoraAddOnTests
