#pragma once

#include "vx/mapwright/DeckoraTrelkinR5DeckWidget.h"

#include <memory>

namespace VX
{

/// A side deck of the R5 picture: the left deck (decks A and C, section 0, suffix "_AC", effects unit 1,
/// layer "PageLeft", with the footswitch in "PageFootpedal") or the right deck (decks B and D, section 2,
/// suffix "_BD", effects unit 2, layer "PageRight", with headphone mix and microphone volume in
/// "PageCueMic"). The right deck lays its lower half and jog-wheel row out right to left, so that the
/// pitch fader sits on the outer edge of each deck. Its page menu lists the pages of page set 0.
class DeckoraTrelkinR5SideDeckWidget : public DeckoraTrelkinR5DeckWidget
{
public:
    DeckoraTrelkinR5SideDeckWidget(Model* model, DeckoraTrelkinR5Widget& picture, eDeckType deck);
    ~DeckoraTrelkinR5SideDeckWidget() override;

    void createElements() override;

private:
    /// "PageFXKnobs" and "PageFXButtons" with the deck's effects unit.
    void createFXPanel(const std::shared_ptr<TWL::Bar>& parent, unsigned side);
    /// "PageRow" with the (disabled) assign button, the jog wheel and the jog mode button.
    void createUpperPanel(const std::shared_ptr<TWL::Bar>& parent, unsigned side);
    /// The pitch buttons and fader, the loop row, the play, cue and transport button bars.
    void createLowerPanel(const std::shared_ptr<TWL::Bar>& parent, unsigned side);
};

} // namespace VX
