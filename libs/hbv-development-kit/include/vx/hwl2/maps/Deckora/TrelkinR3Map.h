#pragma once

#include "vx/hwl2/maps/Deckora/DeckDJMap.h"

#include <atomic>
#include <memory>

/// The R3's template and mapping engine: a deck on each side (sections 0 and 2) with one page set each,
/// the mixer and both effect units as global assignments. Its templates carry no shift mode, so the shift
/// buttons (switches 39 and 31) toggle their section's shift state, shown on their LEDs, and select no page.
namespace VX::HWL2::Deckora::TrelkinR3
{

inline constexpr char kTypeName[] = "DeckoraTrelkinR3";
inline constexpr unsigned kLeftShiftSwitch = 39;
inline constexpr unsigned kRightShiftSwitch = 31;

/// A deck page built for its hint: bits 8 and 9 the deck (even A, odd B), bit 0 the variant (1 shift:
/// numbers + 30); or an empty page.
class Page : public DETAIL::DeckPage
{
public:
    explicit Page(unsigned hint);
    ~Page() override;

    static Page* createEmpty();
    /// Adds the 17 deck controls of the deck and variant.
    void fillDeckPage(unsigned deck, unsigned variant);

private:
    struct tEmpty
    {
    };
    explicit Page(tEmpty);
};

using PageCollection = DETAIL::DeckPageCollection<Page>;

/// An R3 template: "Deck A" on the left (hint 0), "Deck B" on the right (hint 256), one "empty" mixer page.
class Map : public DETAIL::DeckDJMap
{
public:
    Map();
    ~Map() override;

    std::unique_ptr<ControllerMap> createEmptyMap() const override;

    void fillSharedMixerAssignments();
    /// Strip 0 (deck A) or 1 (deck B).
    void fillMixerAssignments(unsigned strip);
    /// Effect unit 0 or 1.
    void fillFXAssignments(unsigned unit);

private:
    PageCollection m_aLeftPages{"pagesLeft"};
    PageCollection m_aMixerPages{"pagesMixer"};
    PageCollection m_aRightPages{"pagesRight"};
};

class MapHandler : public DETAIL::DeckModelMapHandler<Map>
{
public:
    MapHandler(ControllerBase* controller, unsigned deviceID);

    /// 'LED1' is the brightness of a lit shift LED, 'LED0' of an unlit one, both in percent.
    void onUIntPropertyChanged(std::uint32_t id, std::uint32_t value) override;
    /// Level meters, button LEDs (hot cues on their second LED), the shift LEDs and the dark first
    /// LEDs of the hot cues; the LEDs are always sent.
    void updateController(const tUpdateData& data) override;

    /// The level of an idle shift LED for the brightnesses (each limited to 0..100 first).
    static std::uint8_t idleShiftLevel(std::uint32_t onBrightness, std::uint32_t offBrightness);

private:
    std::atomic<std::uint32_t> m_nOnBrightness{100};
    std::atomic<std::uint32_t> m_nOffBrightness{0};

protected:
    ~MapHandler() override;
};

} // namespace VX::HWL2::Deckora::TrelkinR3
