// The display evaluation board server on a virtual device: LED output, input, the sleep client, draw
// requests, and which model classes the service makes controllers for.
#include "vx/hwl2/server/DisplayEvalBoard.h"
#include "ModelServerFixture.h"
#include "vx/hbv1/ModelControllers.h"
#include "vx/hwl2/MessageTypes.h"
#include "vx/hwl2/server/DeckoraTrelkinM3.h"

namespace DisplayEvalBoardTests
{

namespace
{

using namespace ModelServerFixtureHelpers;
using VX::HWL2::SERVER::DisplayEvalBoard;

class DisplayEvalBoardTest : public ModelServerFixture
{
protected:
    void SetUp() override
    {
        ModelServerFixture::SetUp();
        rig().plug(0xBABE, "EVAL-1");
        m_pBoard = std::make_shared<DisplayEvalBoard>();
        rig().attach(m_pBoard);
    }
    void TearDown() override
    {
        m_pBoard.reset();
        ModelServerFixture::TearDown();
    }
    /// An application that holds the board.
    std::uint64_t takeBoard()
    {
        const std::uint64_t app = clients().addClient(m_pBoard, VX::HWL2::eClientRolePrimary, "App");
        acquire(app);
        return app;
    }

    std::shared_ptr<DisplayEvalBoard> m_pBoard;
};

TEST_F(DisplayEvalBoardTest, WithOnlyTheSleepClientTheLEDsGoDark)
{
    EXPECT_EQ(clients().focusName(*m_pBoard), "Sleep Mode");
    EXPECT_TRUE(m_pBoard->setLEDLevelByte(3, 100));
    ASSERT_TRUE(rig().connect());
    EXPECT_EQ(m_pBoard->getLEDLevelByte(3), 0);
    const auto reports = rig().getOutputReports(0x80);
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back(), Bytes(80, 0));
    EXPECT_TRUE(clients()
                    .getMessagesOf(clients().keyOf("Sleep Mode"), VX::HWL2::MsgSwitchesChanged::s_nCode)
                    .empty());
}

TEST_F(DisplayEvalBoardTest, LevelsGoOutThroughTheBrightnessRuleInOneReport)
{
    ASSERT_TRUE(rig().connect());
    takeBoard();
    rig().clearWrites();
    EXPECT_TRUE(m_pBoard->updateLEDs(true));
    auto reports = rig().getOutputReports(0x80);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], Bytes(80, 0)) << "a forced update of zeros";

    const std::pair<std::uint32_t, std::uint8_t> levels[] = {{5, 100}, {6, 200},  {7, 178}, {8, 228},
                                                             {9, 240}, {10, 128}, {79, 127}};
    for (const auto& [led, level] : levels)
        EXPECT_TRUE(m_pBoard->setLEDLevelByte(led, level));
    EXPECT_FALSE(m_pBoard->setLEDLevelByte(80, 1));
    EXPECT_TRUE(m_pBoard->updateLEDs(false));
    reports = rig().getOutputReports(0x80);
    ASSERT_EQ(reports.size(), 2u);
    Bytes expected(80, 0);
    expected[5] = 100;
    expected[6] = 91;
    expected[7] = 64;
    expected[8] = 127;
    expected[9] = 127;
    expected[10] = 0;
    expected[79] = 127;
    EXPECT_EQ(reports[1], expected);
    EXPECT_TRUE(m_pBoard->updateLEDs(false));
    EXPECT_EQ(rig().getOutputReports(0x80).size(), 2u);
}

TEST_F(DisplayEvalBoardTest, ReportOneRaisesSwitchAndEncoderEventsOtherReportsNothing)
{
    ASSERT_TRUE(rig().connect());
    const std::uint64_t app = takeBoard();
    // The first report primes the encoders.
    ASSERT_TRUE(rig().pushInput({1, 0x00, 0x00, 0x00, 0x00, 0x00}));
    clients().clearMessages();
    ASSERT_TRUE(rig().pushInput({2, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_TRUE(clients().getMessages(app).empty());
    ASSERT_TRUE(rig().pushInput({1, 0x01, 0x21, 0x00, 0x00, 0x00}));
    const auto switches = clients().getMessagesOf(app, VX::HWL2::MsgSwitchesChanged::s_nCode);
    ASSERT_EQ(switches.size(), 1u);
    EXPECT_EQ(switchesOf(switches[0]),
              (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{0, 1}, {8, 1}, {13, 1}}));
    const auto encoders = clients().getMessagesOf(app, VX::HWL2::MsgEncodersChanged::s_nCode);
    ASSERT_EQ(encoders.size(), 1u);
    Bytes bytes = encoders[0];
    VX::HWL2::Message view(bytes.data(), bytes.size());
    const VX::HWL2::MsgEncodersChanged record(view);
    ASSERT_EQ(record.getEntryCount(), 2u);
    EXPECT_EQ(record.getEntry(0).m_nIndex, 0u);
    EXPECT_EQ(record.getEntry(0).m_nSteps, 1);
    EXPECT_EQ(record.getEntry(1).m_nIndex, 1u);
    EXPECT_EQ(record.getEntry(1).m_nSteps, 2);
}

TEST_F(DisplayEvalBoardTest, ADrawRequestWhileDisconnectedIsHandledAndDrawsNothing)
{
    ASSERT_TRUE(rig().connect());
    const std::uint64_t app = takeBoard();
    rig().disconnect();
    rig().clearWrites();
    Request draw(VX::HWL2::eMsgDisplayDraw, {0, 0, 0, 0, 0});
    EXPECT_TRUE(clients().request(app, draw));
    EXPECT_TRUE(rig().getBus().getWrites(rig().getHandle()).empty());
    Request backlight(VX::HWL2::makeMessageCode("dsB"), {0, 50});
    EXPECT_FALSE(clients().request(app, backlight)) << "without an LCD interface the base leaves it";
}

using ModelControllersTest = ModelServerFixture;

TEST_F(ModelControllersTest, TheServiceMakesTheM3AndTheBoardAndNothingForModelsWithoutAServer)
{
    auto m3 = VX::HBV1::makeModelController("Deckora Trelkin M3");
    // Made as the device class makes it: the registry is open while it lives.
    ASSERT_NE(std::dynamic_pointer_cast<VX::HWL2::SERVER::DeckoraTrelkinM3>(m3), nullptr);
    EXPECT_EQ(m3->getDeviceName(), "Deckora Trelkin M3");
    auto board = VX::HBV1::makeModelController("Display Eval Board");
    ASSERT_NE(std::dynamic_pointer_cast<DisplayEvalBoard>(board), nullptr);
    EXPECT_EQ(board->getDeviceName(), "Display Evaluation Board");
    EXPECT_EQ(VX::HBV1::makeModelController("Deckora Trelkin M4"), nullptr);
}

} // namespace

} // namespace DisplayEvalBoardTests
