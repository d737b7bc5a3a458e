#include "vx/mapwright/DeckoraTrelkinR9Widget.h"

namespace VX
{

namespace
{
constexpr GP::Point s_aR9PanelSize{889, 800};
} // namespace

DeckoraTrelkinR9Widget::DeckoraTrelkinR9Widget(Model* model) : DeckoraDisplayPicture(model)
{
    createMainPanel(s_aR9PanelSize);
    finishFrame();
}

DeckoraTrelkinR9Widget::~DeckoraTrelkinR9Widget() = default;

const std::string& DeckoraTrelkinR9Widget::getClassStatic()
{
    static const std::string s_strName("DeckoraTrelkinR9Widget");
    return s_strName;
}

const std::string& DeckoraTrelkinR9Widget::getClass() const
{
    return getClassStatic();
}

// The decks' and the mixer's elements are not in the picture yet.
void DeckoraTrelkinR9Widget::createPanelForSection1() {}

void DeckoraTrelkinR9Widget::createPanelForSection2() {}

void DeckoraTrelkinR9Widget::createPanelForSection3() {}

} // namespace VX
