#pragma once

#include "vx/hwl2/maps/Deckora/DJMap.h"

/// The M3's template and mapping engine: a two-channel mixer (gain, three-band equaliser, filter, effect
/// button and fader per channel; cue mix, two cue buttons, two level meters and a crossfader in the
/// middle) with one page "Default" and no navigation.
///
/// Both programs make one `MapHandler(controller, 0)` per connected M3: the service for its mapping
/// client, the editor while it edits the unit.
namespace VX::HWL2::Deckora::TrelkinM3
{

inline constexpr char kTypeName[] = "DeckoraTrelkinM3";

/// The factory page: `pageArg` 0 gives the 20 factory assignments, any other value an empty page.
class Page : public AssignmentMap
{
public:
    explicit Page(unsigned pageArg);
    ~Page() override;
};

/// An M3 template: one page "Default", made with the page argument unit × 256, so only unit 0 gets the
/// factory assignments. It has no shift-mode property.
class Map : public DETAIL::UnitSingleSetMap<Page, Map>
{
public:
    explicit Map(unsigned char unit);
    ~Map() override;
};

class MapHandler : public DETAIL::DJMapHandler
{
public:
    /// `deviceID` is kept for the templates the handler makes; it selects no configuration file.
    MapHandler(ControllerBase* controller, unsigned deviceID);

    ControllerMap* createNewItem() override;
    /// LED 18 lit, the five button LEDs by their assignments and the two level meters on LED chains 0
    /// and 1; the LEDs are sent when one changed.
    void updateController(const tUpdateData& data) override;

private:
    const unsigned m_nDeviceID;
};

} // namespace VX::HWL2::Deckora::TrelkinM3
