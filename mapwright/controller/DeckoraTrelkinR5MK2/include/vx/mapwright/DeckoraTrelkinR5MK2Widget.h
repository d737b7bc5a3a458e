#pragma once

#include "vx/mapwright/IGuiMultipleSectionSupport.h"

namespace VX
{

/// The picture of the Deckora Trelkin R5 MK2: three device sections, one shown at a time. For now a frame
/// without elements, so that the unit can be chosen and edited through the inspector.
class DeckoraTrelkinR5MK2Widget : public IGuiMultipleSectionSupport
{
public:
    explicit DeckoraTrelkinR5MK2Widget(Model* model);
    ~DeckoraTrelkinR5MK2Widget() override;
};

} // namespace VX
