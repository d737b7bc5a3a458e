#pragma once

#include "vx/mapwright/DeckoraTrelkinR3DeckWidget.h"

#include <memory>

namespace VX
{

/// A side deck page of the R3 picture: the left deck (section 0, suffix "_A", effects unit 1, layer
/// "PageLeft") or the right deck (section 2, suffix "_B", effects unit 2, layer "PageRight", with the
/// headphone cue-mix knob in "PageCueMic"). The right deck lays its lower half and jog wheel out right
/// to left, so that the tempo fader sits on the outer edge of each deck.
class DeckoraTrelkinR3SideDeckWidget : public DeckoraTrelkinR3DeckWidget
{
public:
    DeckoraTrelkinR3SideDeckWidget(Model* model, DeckoraTrelkinR3Widget& picture, eDeckType deck);
    ~DeckoraTrelkinR3SideDeckWidget() override;

    void createElements() override;

private:
    /// "PageFXKnobs" and "PageFXButtons" with the deck's effects unit.
    void createFXPanel(const std::shared_ptr<TWL::Bar>& parent, unsigned deck);
    /// "PageRow" with the jog wheel.
    void createUpperPanel(const std::shared_ptr<TWL::Bar>& parent, unsigned deck);
    /// The tempo fader and reset, the loop row, hotcues and transport buttons.
    void createLowerPanel(const std::shared_ptr<TWL::Bar>& parent, unsigned deck);
};

} // namespace VX
