#pragma once

#include "vx/mapwright/DeckoraHandBuiltPicture.h"

namespace VX
{

/// The picture of one Deckora Trelkin K2 unit, built by hand under "LoopFXPage": the page menu, then the
/// FX, encoder and deck panels. Its 40 elements carry no style class (the skin finds them by widget name:
/// the knobs are all "LoopFXKnob", the encoders "LoopFXDial"); the encoders' pushes have no element. Its
/// page entries are the 40 elements.
class DeckoraTrelkinK2Widget : public DeckoraHandBuiltWidget
{
public:
    explicit DeckoraTrelkinK2Widget(Model* model);
    ~DeckoraTrelkinK2Widget() override;

    /// Whatever the set: relabels the 40 elements, then shows the shift state.
    void updatePageEntries(unsigned pageSet) override;
};

} // namespace VX
