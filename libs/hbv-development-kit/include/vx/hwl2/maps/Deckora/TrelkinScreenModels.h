#pragma once

#include "vx/hwl2/maps/Deckora/DJDisplayMapHandler.h"

#include <atomic>

// The map handlers and screen threads of the three Trelkin models with colour screens. Their behaviour is
// shared (DJDisplayMapHandler, DJScreenThread, DJScreenDrawer); each model brings its numbers and templates.

namespace VX::HWL2::Deckora::TrelkinV3
{

using DisplayDrawer = DETAIL::ScreenDrawer;

/// The V3's screen thread: one display, knobs and faders of the unit.
class MapUpdateThread final : public DETAIL::ScreenThread
{
public:
    explicit MapUpdateThread(ControllerBase* controller);
    ~MapUpdateThread() override;
};

/// One V3 unit; its device id chooses the configuration file and the channels of new templates.
class MapHandler : public DETAIL::DisplayMapHandler
{
public:
    MapHandler(ControllerBase* controller, unsigned deviceID);
    ~MapHandler() override;

    /// A new id is stored under the write lock; the unit's configuration is loaded after it is released.
    void setDeviceID(unsigned id) override;
    unsigned getDeviceID() const override { return m_nDeviceID.load(); }
    bool getPagesOfTypeEnabled(unsigned set) const override { return set == 0; }
    void setPagesOfTypeEnabled(unsigned, bool) override {}
    ControllerMap* createNewItem() override;

private:
    std::atomic<unsigned> m_nDeviceID;
};

} // namespace VX::HWL2::Deckora::TrelkinV3

namespace VX::HWL2::Deckora::TrelkinR6
{

using DisplayDrawer = DETAIL::ScreenDrawer;

/// The R6's screen thread: two displays with encoders; the arrows and loop encoders set the colours.
class MapUpdateThread final : public DETAIL::ScreenThread
{
public:
    explicit MapUpdateThread(ControllerBase* controller);
    ~MapUpdateThread() override;
};

class MapHandler : public DETAIL::DisplayMapHandler
{
public:
    explicit MapHandler(ControllerBase* controller);
    ~MapHandler() override;

    bool getPagesOfTypeEnabled(unsigned set) const override { return set == 0; }
    void setPagesOfTypeEnabled(unsigned, bool) override {}
    ControllerMap* createNewItem() override;
};

} // namespace VX::HWL2::Deckora::TrelkinR6

namespace VX::HWL2::Deckora::TrelkinR9
{

using DisplayDrawer = DETAIL::ScreenDrawer;

/// The R9's screen thread: two displays with knobs and faders.
class MapUpdateThread final : public DETAIL::ScreenThread
{
public:
    explicit MapUpdateThread(ControllerBase* controller);
    ~MapUpdateThread() override;
};

class MapHandler : public DETAIL::DisplayMapHandler
{
public:
    explicit MapHandler(ControllerBase* controller);
    ~MapHandler() override;

    ControllerMap* createNewItem() override;
};

} // namespace VX::HWL2::Deckora::TrelkinR9
