#pragma once

#include "vx/mapwright/DeckoraDeckFamilyHandBuiltUnitWidget.h"

namespace VX
{

/// The picture of one Deckora Trelkin K2 unit, built by hand under "LoopFXPage": the page menu, then the
/// FX, encoder and deck panels. Its 40 elements carry no style class (the skin finds them by widget name:
/// the knobs are all "LoopFXKnob", the encoders "LoopFXDial"); the encoders' pushes have no element. Its
/// page entries are the 40 elements, relabelled whatever the set.
class DeckoraTrelkinK2Widget final : public DeckoraHandBuiltUnitWidget
{
public:
    explicit DeckoraTrelkinK2Widget(Model* model);
};

} // namespace VX
