/*
 * Sets up a text widget: style installs the painting, text and style class, and returns the label
 * so that calls can be chained.
 */
#include "vx/twl/Label.h"

namespace VX::TWL
{

Label::~Label() = default;

const std::string& Label::getClassStatic()
{
    static const std::string s_strName("Label");
    return s_strName;
}

const std::string& Label::getClass() const
{
    return getClassStatic();
}

Label& Label::style(const std::string& text, const char* styleClass)
{
    installTextPanelPainting();
    setInvalid(0);
    setText(text);
    styleDefault(styleClass);
    return *this;
}

} // namespace VX::TWL
