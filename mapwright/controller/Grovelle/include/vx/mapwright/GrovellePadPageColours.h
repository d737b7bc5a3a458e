#pragma once

#include "vx/mapwright/Model.h"

namespace VX
{

/// A Grovelle family model (`Base`, a model over its own map handler) whose pad pages carry a colour,
/// kept by the map handler, when `Kept`; without, the model's defaults.
template <class Base, bool Kept>
class GrovellePadPageColours : public Base
{
public:
    using Base::Base;

    /// Stores the colour in the current template's current pad page, then notifies.
    void setCurrentGroupPageColor(unsigned colour) override
    {
        if constexpr (Kept)
            this->getMapHandler().setCurrentGroupPageColor(colour);
        this->Model::setCurrentGroupPageColor(colour);
    }
    /// The colour of the current template's current pad page.
    unsigned getCurrentGroupPageColor() const override
    {
        if constexpr (Kept)
            return this->getMapHandler().getCurrentGroupPageColor();
        else
            return this->Model::getCurrentGroupPageColor();
    }

protected:
    ~GrovellePadPageColours() override = default;
};

} // namespace VX
