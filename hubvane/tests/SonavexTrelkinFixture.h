#pragma once

// A Sonavex Trelkin keyboard on its rig with its own mapping client and an application client "App".
#include "ModelServerFixture.h"
#include "vx/hubvane/ControllerHandle.h"
#include "vx/hubvane/SonavexTrelkin.h"

namespace SonavexTrelkinFixtureHelpers
{

using ModelServerFixtureHelpers::Bytes;

/// The factory data block: the product id in the upper half of the header, the revision at 16.
inline Bytes factoryBlock(std::uint16_t productId, std::uint8_t revision)
{
    Bytes block(32, 0);
    block[2] = std::uint8_t(productId);
    block[3] = std::uint8_t(productId >> 8);
    block[16] = revision;
    return block;
}

class SonavexTrelkinFixture : public ModelServerFixtureHelpers::ModelServerFixture
{
protected:
    void TearDown() override
    {
        m_pKeyboard.reset();
        ModelServerFixture::TearDown();
    }
    void restart()
    {
        m_pKeyboard.reset();
        m_pRig.reset();
        m_pRig = std::make_unique<VX::HBV1::TESTING::HIDModelRig>();
    }
    /// A keyboard of this product id and firmware, its factory data of this revision and root key 48 in its
    /// input report: attached, not connected yet.
    void build(std::uint16_t productId = VX::HWL2::SERVER::SonavexTrelkin::s_nProductId,
               std::uint16_t firmware = 60, std::uint8_t revision = 3)
    {
        rig().plug(productId, "KB-1", firmware);
        rig().setFeatureReport(0xD8, factoryBlock(productId, revision));
        Bytes state(37, 0);
        state[36] = 48;
        rig().setInputReport(VX::HWL2::SERVER::SonavexTrelkin::s_nInputReportId, state);
        m_pKeyboard = VX::HWL2::SERVER::makeController<VX::HWL2::SERVER::SonavexTrelkin>();
        rig().attach(m_pKeyboard);
        m_nApp = clients().addClient(m_pKeyboard, VX::HWL2::eClientRolePrimary, "App");
    }

    std::shared_ptr<VX::HWL2::SERVER::SonavexTrelkin> m_pKeyboard;
    std::uint64_t m_nApp = 0;
};

} // namespace SonavexTrelkinFixtureHelpers
