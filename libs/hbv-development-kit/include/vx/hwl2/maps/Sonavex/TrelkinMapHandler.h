#pragma once

#include "vx/hwl2/maps/Deckora/DJMap.h"
#include "vx/hwl2/maps/Sonavex/TrelkinMap.h"

#include <functional>
#include <mutex>
#include <set>

/// The keyboard's mapping engine. The keyboard makes its MIDI itself, so the handler only navigates
/// (switch 1 previous, switch 3 next template), keeps the template buttons' LEDs right, edits key zones
/// and tells the editor when the keyboard holds outdated settings.
namespace VX::HWL2::Sonavex::Trelkin
{

class MapHandler : public Deckora::DETAIL::UnitMapHandler
{
public:
    /// Runs on the thread that set or cleared the unsynced-changes flag.
    using UnsyncedChangesHandler = std::function<void()>;
    static constexpr unsigned kNoKey = 0xFFFFFFFFu;

    MapHandler(ControllerBase* controller, unsigned deviceID);

    // The keyboard sends its own MIDI for these: nothing to do here.
    void onPedalEvents(MsgPedalsChanged&) override {}
    /// No MIDI either; in the editor a turned knob is reported as touched (its assignment on the current
    /// page), so that the editor can select it.
    void onPotiEvents(MsgPotisChanged& record) override;
    void onEncoderEvents(MsgEncodersChanged&) override {}
    void onJogwheelEvents(MsgJogwheelsChanged&) override {}
    void onPadEvents(MsgPadsChanged&) override {}
    void onTouchEvents(MsgTouchControlsChanged&) override {}
    void onMidiEvents(MsgMidiBase&) override {}
    using ControllerCallback::onMidiEvents;

    /// "FS0C" sets the template's foot-switch mode, "CPag" selects an existing knob page.
    void onUIntPropertyChanged(std::uint32_t id, std::uint32_t value) override;
    void updateController(const tUpdateData& data) override;
    bool updateVisualisationLEDs(ControllerMap*) override { return false; }
    bool updateMappedLEDs(ControllerMap* map) override;
    bool updateUnmappedLEDs(ControllerMap* map) override;
    bool getPagesOfTypeEnabled(unsigned) const override { return false; }
    void setPagesOfTypeEnabled(unsigned, bool) override {}
    /// Consumes every switch event: no switch makes MIDI here.
    bool handleNavigationSwitch(unsigned switchIndex, bool pressed) override;
    ControllerMap* createNewItem() override;

    // --- key zones of the current template ---

    KeyZone getKeyZoneAtIndex(unsigned index) const;
    std::set<KeyZone> getKeyZones() const;
    void appendKeyZone();
    void splitKeyZone(unsigned key);
    void deleteKeyZone(std::size_t index);
    void updateKeyZone(std::size_t index, const KeyZone& zone);
    /// Moves the lower border unless `lower` is `kNoKey`, else the upper one unless `upper` is.
    void changeKeyZoneLimit(std::size_t index, unsigned lower, unsigned upper);

    // --- outdated settings on the keyboard ---

    bool hasUnsyncedChanges() const;
    void resetUnsyncedChanges();
    void setUnsyncedChangesHandler(UnsyncedChangesHandler handler);

private:
    template <class TEdit>
    void editKeyZones(TEdit edit);
    void setUnsynced(bool unsynced);

    bool m_bUnsyncedChanges = false;
    /// The handler is none of the templates' state: it has a mutex of its own, so that setting it (at the
    /// model's start, before the configuration is loaded) does not count as a write of the handler, after
    /// which the first loading would build the template again.
    std::mutex m_mtxUnsyncedHandler;
    UnsyncedChangesHandler m_fnUnsyncedChanges;

protected:
    ~MapHandler() override;
};

} // namespace VX::HWL2::Sonavex::Trelkin
