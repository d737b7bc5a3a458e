#pragma once

#include <memory>
#include <string>

namespace VX
{

namespace TWL
{
class SelectableTextEdit;
}

/// An element of a controller picture that stands for one control: it shows the control's assignment
/// label.
class IAssignable
{
public:
    virtual ~IAssignable();

    /// Shows the text in the element's label.
    virtual void setLabelText(const std::string& text) = 0;
    /// The label: a text shown as a button that becomes an input on a double click.
    virtual std::shared_ptr<TWL::SelectableTextEdit> getTextEdit() const = 0;
};

} // namespace VX
