#pragma once

// The Halvar map handler on a fake controller with the Halvar's displays, level meters and palette, its
// screens drawn synchronously with test pictures and the shipped fonts.

#include "ConfigTestSupport.h"

#include "vx/hwl2/ControlId.h"
#include "vx/hwl2/GrovelleHalvar/MapUpdateThread.h"
#include "vx/hwl2/MsgControlEvents.h"
#include "vx/hwl2/maps/Grovelle/HalvarMap.h"
#include "vx/hwl2/maps/Grovelle/HalvarMapHandler.h"
#include "vx/hwl2/testing/FakeController.h"
#include "vx/hwl2/testing/SynchronousUpdates.h"
#include "vx/hwl2/testing/TestResources.h"
#include "vx/uia/Picture.h"

#include <memory>
#include <vector>

namespace VX::HWL2::Testing
{

/// A Halvar handler whose device is present and focused.
class TestHalvarHandler : public GrovelleHalvar::MapHandler
{
public:
    explicit TestHalvarHandler(ControllerBase* controller) : MapHandler(controller, 0)
    {
        m_bDevicePresent = true;
        m_bHasFocus = true;
    }
    GrovelleHalvar::Map& currentMap() { return static_cast<GrovelleHalvar::Map&>(*getCurMapUnlocked()); }
    void refresh()
    {
        tAutoLock lock(*this, eLockWrite);
        updateController(tUpdateData(eUpdateConnection));
    }
};

class HalvarFixture : public ConfigFolderTest
{
protected:
    /// A control index the Halvar does not have.
    static constexpr unsigned kNoControl = 200;

    void SetUp() override
    {
        ConfigFolderTest::SetUp();
        ASSERT_TRUE(m_aResources.addFont(18));
        ASSERT_TRUE(m_aResources.addFont(19));
        m_aResources.addPNG(13001, 12, 12, 6);
        m_aResources.addPNG(13002, 5, 25, 2);
        m_aResources.addPNG(13003, 480, 172, 1);
        m_aController.setLCDDisplayCount(2, Display::eDataFormat(0));
        m_aController.setLevelMeterCount(2);
        m_aController.setPaletteIndex(4);
        m_pHandler = VX::HWL2::MapHandler::make<TestHalvarHandler>(&m_aController);
        connect();
    }
    /// The device connects: the screen thread starts and draws, the knobs' first batch (their positions)
    /// goes by, and the record starts empty.
    void connect()
    {
        handler().onConnectionStateChanged(true, true);
        turn(kNoControl, 0.0f);
        encoder(kNoControl, 0);
        m_aController.clearLog();
    }
    void TearDown() override
    {
        m_pHandler.reset();
        ConfigFolderTest::TearDown();
    }

    TestHalvarHandler& handler() { return *m_pHandler; }
    GrovelleHalvar::MapUpdateThread& thread() { return m_pHandler->getScreenThread(); }
    std::uint8_t led(unsigned index) const { return m_aController.getLEDLevel(index); }

    void press(unsigned index, bool pressed)
    {
        ControlEventsRecord<MsgSwitchesChanged> record{Timestamp()};
        record.addEntry(SwitchEvent{index, pressed ? 1u : 0u});
        handler().onSwitchEvents(record);
    }
    void click(unsigned index)
    {
        press(index, true);
        press(index, false);
    }
    void turn(unsigned poti, float value)
    {
        ControlEventsRecord<MsgPotisChanged> record{Timestamp()};
        record.addEntry(ValueEvent{poti, value});
        handler().onPotiEvents(record);
    }
    void encoder(unsigned index, int steps)
    {
        ControlEventsRecord<MsgEncodersChanged> record{Timestamp()};
        record.addEntry(EncoderEvent{index, steps});
        handler().onEncoderEvents(record);
    }
    std::vector<MIDI::Event> sentEvents() const
    {
        std::vector<MIDI::Event> all;
        for (const auto& send : m_aController.getMidiSends())
            all.insert(all.end(), send.m_vecEvents.begin(), send.m_vecEvents.end());
        return all;
    }
    /// Every set of a device property with this id, in order.
    std::vector<TESTING::FakeController::tPropertySet> propertySets(std::uint32_t id) const
    {
        std::vector<TESTING::FakeController::tPropertySet> sets;
        for (const auto& set : m_aController.getPropertySets())
            if (set.m_nId == id)
                sets.push_back(set);
        return sets;
    }
    /// What a display shows: the pixels of its last draw.
    bool shown(std::uint32_t display, UIA::Picture& picture)
    {
        const auto draws = m_aController.getFakeLCDDisplay()->getDraws();
        for (auto it = draws.rbegin(); it != draws.rend(); ++it)
            if (it->m_nDisplay == display)
            {
                picture.setSize(it->m_nWidth, it->m_nHeight);
                std::copy(it->m_vecPixels.begin(), it->m_vecPixels.end(), picture.getPixels());
                return true;
            }
        return false;
    }
    std::size_t drawCount() { return m_aController.getFakeLCDDisplay()->getDraws().size(); }

    TESTING::TestResources m_aResources;
    TESTING::ScopedSynchronousUpdates m_aSynchronous;
    TESTING::FakeController m_aController{213};
    VX::HWL2::MapHandler::tHandle<TestHalvarHandler> m_pHandler;
};

} // namespace VX::HWL2::Testing
