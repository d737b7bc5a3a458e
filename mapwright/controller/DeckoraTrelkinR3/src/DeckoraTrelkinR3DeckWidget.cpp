/*
 * Sets up the common base of the R3's sections, which keeps the picture's address, so the picture
 * must outlive it.
 */
#include "vx/mapwright/DeckoraTrelkinR3DeckWidget.h"

#include "vx/mapwright/DeckoraTrelkinR3Widget.h"

namespace VX
{

DeckoraTrelkinR3DeckWidget::DeckoraTrelkinR3DeckWidget(Model* model, DeckoraTrelkinR3Widget& picture)
    : DeckoraSectionWidget(model, picture), m_pR3Picture(&picture)
{
}

DeckoraTrelkinR3DeckWidget::~DeckoraTrelkinR3DeckWidget() = default;

} // namespace VX
