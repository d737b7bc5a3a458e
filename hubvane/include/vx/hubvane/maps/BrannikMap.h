#pragma once

#include "vx/hwl2/maps/Deckora/DJMap.h"

/// The Brannik's templates, run by the service only: global transport, navigation, pedal and wheel
/// assignments, and knob pages of eight knobs, eight knob touches and eight page buttons.
namespace VX::HWL2::BRANNIK
{

inline constexpr char kTypeName[] = "Brannik";

/// Knob k's potentiometer, touch switch and page button k's switch.
inline constexpr unsigned s_arrIDOfPageKnob[8] = {0, 1, 2, 3, 4, 5, 6, 7};
inline constexpr unsigned s_arrIDOfTouchSwitch[8] = {30, 28, 26, 24, 31, 29, 27, 25};
inline constexpr unsigned s_arrIDOfPageButton[8] = {19, 18, 17, 16, 20, 21, 22, 23};
/// The LED of each switch, and of each knob (the LED of its touch switch).
inline constexpr unsigned s_arrIDOfButtonLEDs[32] = {28, 30, 26, 24, 27, 29, 31, 25, 22, 20, 16,
                                                     18, 17, 19, 21, 23, 4,  0,  12, 8,  11, 15,
                                                     3,  7,  6,  5,  2,  1,  14, 13, 10, 9};
inline constexpr unsigned s_arrIDOfKnobLEDs[8] = {10, 14, 2, 6, 9, 13, 1, 5};

/// A knob page: "Knob1".."Knob8" (CC 12..19), "Touch1".."Touch8" (gates, disabled), "Button1".."Button4"
/// (CC 80..83) and "Button5".."Button8" (CC 76..79) on the page buttons.
class SoundPage : public AssignmentMap
{
public:
    SoundPage();
    explicit SoundPage(unsigned hint);
    ~SoundPage() override;
};

/// "Template 1": the globals and one page set "pages" with "Page 1".
class Map : public Deckora::DETAIL::SingleSetMap<SoundPage>
{
public:
    Map();
    ~Map() override;
    std::unique_ptr<ControllerMap> createEmptyMap() const override { return std::make_unique<Map>(); }
};

} // namespace VX::HWL2::BRANNIK
