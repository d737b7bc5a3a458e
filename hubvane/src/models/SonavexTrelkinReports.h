#pragma once

// The configuration reports that set up a Sonavex Trelkin keyboard's own MIDI generation from its
// template: one builder per report, each giving the report's bytes (without the report id).
#include <cstddef>
#include <cstdint>
#include <vector>

namespace VX::HWL2
{
class Assignment;
class AssignmentMap;
namespace Sonavex::Trelkin
{
class Map;
} // namespace Sonavex::Trelkin
} // namespace VX::HWL2

namespace VX::HWL2::SERVER::TrelkinReports
{

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t s_nModeReport = 0xA0;
constexpr std::uint8_t s_nKnobDisplayReport = 0xA1;
constexpr std::uint8_t s_nButtonsReport = 0xA2;
constexpr std::uint8_t s_nPedalsReport = 0xA3;
constexpr std::uint8_t s_nKeyZoneReport = 0xA4;
constexpr std::uint8_t s_nKnobPageReport = 0xA5;
constexpr std::uint8_t s_nControllersReport = 0xA6;
constexpr std::uint8_t s_nSustainReport = 0xA7;
constexpr std::uint8_t s_nTemplateReport = 0xAF;

constexpr std::size_t s_nRecordSize = 12;
constexpr std::size_t s_nTouchstripRecordSize = 20;
constexpr std::size_t s_nKnobDisplayV1Size = 160;
constexpr std::size_t s_nKnobDisplayV2Size = 176;
constexpr std::size_t s_nButtonsSize = 144;
constexpr std::size_t s_nPedalsSize = 52;
constexpr std::size_t s_nKeyZoneSize = 128;
constexpr std::size_t s_nKnobPageSize = 170;
constexpr std::size_t s_nControllersSize = 76;
constexpr std::size_t s_nTemplateSize = 12;
/// Where the touch strips' two records sit in the 0xA3 and 0xA6 reports.
constexpr std::size_t s_nTouchstripsOffset = 12;
constexpr std::size_t s_nTouchstripsSize = 40;
/// The foot switch's tip and ring records in the 0xA6 report, and in the 0xA2 report.
constexpr std::size_t s_nTipOffset = 52;
constexpr std::size_t s_nRingOffset = 64;
constexpr std::size_t s_nButtonsTipOffset = 120;
constexpr std::size_t s_nButtonsRingOffset = 132;
/// Page index and changed-knob mask of a knob-page report.
constexpr std::size_t s_nPageIndexByte = 168;
constexpr std::size_t s_nPageMaskByte = 169;
/// Knob pages a template report can name.
constexpr std::size_t s_nMaxPages = 31;

/// The kind code of an assignment's MIDI kind: 0 when it is disabled or missing.
std::uint8_t kindCode(const Assignment* a);

void writeKnobRecord(const Assignment* a, std::uint8_t* out);
void writeButtonRecord(const Assignment* a, std::uint8_t* out);
void writePedalRecord(const Assignment* a, std::uint8_t* out);
void writeTouchstripRecord(const Assignment* a, std::uint8_t* out);

/// 0xA1: the current page's knobs and labels; version 2 adds the template and page names.
Bytes knobDisplay(const Sonavex::Trelkin::Map& map, const AssignmentMap& page, bool version2);
/// 0xA2: switches 24 to 31 of the current page, then "ButtonKeys", "ButtonArp", "FSwTip", "FSwRing".
Bytes buttons(const Sonavex::Trelkin::Map& map, const AssignmentMap* page);
/// 0xA3: "Pedal", then touch strips 0 and 1.
Bytes pedals(const Sonavex::Trelkin::Map& map);
/// 0xA6: as 0xA3, then the foot switch's tip and ring.
Bytes controllers(const Sonavex::Trelkin::Map& map);
/// 0xA7: the sustain pedal "FSwPedal".
Bytes sustain(const Sonavex::Trelkin::Map& map);
/// 0xA4: 16 zone slots, the last used zone up to key 127, the slots after it off.
Bytes keyZones(const Sonavex::Trelkin::Map& map);
/// 0xA4 of application mode: one zone over every key with this velocity curve.
Bytes velocityCurveZones(std::uint8_t curve);
/// 0xA5 with a zero mask: the page's eight knobs and labels and its index.
Bytes knobPage(const AssignmentMap* page, std::uint8_t index);
/// Sets the mask byte of `report`: bit i when knob i's record differs from that of `previous`.
void markChangedKnobs(Bytes& report, const Bytes& previous);
/// 0xAF: current page index, page count (each AND 63), the template name right-aligned.
Bytes templateReport(const Sonavex::Trelkin::Map& map);

} // namespace VX::HWL2::SERVER::TrelkinReports
