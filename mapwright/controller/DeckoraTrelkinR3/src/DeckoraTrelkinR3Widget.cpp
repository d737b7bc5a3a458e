/*
 * Assembles the R3 picture from three sections, left deck, mixer and right deck, each built on
 * this picture and then handed over together to be shown.
 */
#include "vx/mapwright/DeckoraTrelkinR3Widget.h"

#include "vx/mapwright/DeckoraTrelkinR3MasterDeckWidget.h"
#include "vx/mapwright/DeckoraTrelkinR3SideDeckWidget.h"

namespace VX
{

DeckoraTrelkinR3Widget::DeckoraTrelkinR3Widget(Model* model) : DeckoraSectionPicture(model)
{
    // Built in this order, so that the own-selection list runs left deck, mixer, right deck.
    auto left =
        std::make_shared<DeckoraTrelkinR3SideDeckWidget>(model, *this, DeckoraSectionWidget::eDeckLeft);
    // A separate step after construction, needed for each section before showSections(). It adds
    // controls to this picture, whose base part is already complete.
    left->createElements();
    auto master = std::make_shared<DeckoraTrelkinR3MasterDeckWidget>(model, *this);
    master->createElements();
    auto right =
        std::make_shared<DeckoraTrelkinR3SideDeckWidget>(model, *this, DeckoraSectionWidget::eDeckRight);
    right->createElements();
    showSections(left, master, right);
}

DeckoraTrelkinR3Widget::~DeckoraTrelkinR3Widget() = default;

const std::string& DeckoraTrelkinR3Widget::getClassStatic()
{
    // A function static, so the returned reference stays valid after the call.
    static const std::string s_strName("DeckoraTrelkinR3Widget");
    return s_strName;
}

const std::string& DeckoraTrelkinR3Widget::getClass() const
{
    return getClassStatic();
}

} // namespace VX
