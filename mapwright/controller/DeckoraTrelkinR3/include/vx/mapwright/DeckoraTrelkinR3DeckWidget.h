#pragma once

#include "vx/mapwright/DeckoraSectionWidget.h"

namespace VX
{

class DeckoraTrelkinR3Widget;

/// A section of the R3 picture (a side deck or the mixer), built on the R3 picture.
class DeckoraTrelkinR3DeckWidget : public DeckoraSectionWidget
{
public:
    DeckoraTrelkinR3DeckWidget(Model* model, DeckoraTrelkinR3Widget& picture);
    ~DeckoraTrelkinR3DeckWidget() override;

protected:
    /// The picture, for `createElements()` only.
    DeckoraTrelkinR3Widget& picture() const { return *m_pR3Picture; }

private:
    DeckoraTrelkinR3Widget* m_pR3Picture;
};

} // namespace VX
