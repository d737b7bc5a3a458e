#pragma once

#include "vx/twl/TextPanel.h"

namespace VX::TWL
{

/// A text panel that only shows its text.
class Label : public TextPanel<Label>
{
public:
    Label() = default;
    ~Label() override;

    static const std::string& getClassStatic();
    const std::string& getClass() const override;

    /// The text panel's painting, the text, then the style class.
    virtual Label& style(const std::string& text, const char* styleClass);
};

} // namespace VX::TWL
