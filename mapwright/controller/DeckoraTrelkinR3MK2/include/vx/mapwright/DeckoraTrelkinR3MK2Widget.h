#pragma once

#include "vx/mapwright/IGuiMultipleSectionSupport.h"

namespace VX
{

/// The picture of the Deckora Trelkin R3 MK2: three device sections, one shown at a time. For now a frame
/// without elements, so that the unit can be chosen and edited through the inspector.
class DeckoraTrelkinR3MK2Widget : public IGuiMultipleSectionSupport
{
public:
    explicit DeckoraTrelkinR3MK2Widget(Model* model);
    ~DeckoraTrelkinR3MK2Widget() override;
};

} // namespace VX
