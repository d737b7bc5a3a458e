#pragma once

#include <string>

namespace VX
{

/// A picture that shows the selection itself instead of the main widget's frame: every control takes part
/// in the selection handling and the label visibility, and the picture marks the selected elements
/// ("selected" = "true") for the style sheet to draw. `TBase` is the picture's base (`ControllerWidget`
/// or one built on it); how the elements are found is the picture's.
template <class TBase>
class SelfSelectionPicture : public TBase
{
public:
    using TBase::TBase;

    /// False: the picture draws the selection.
    bool useAutoSelectionFrameForAssignment(const std::string&) const override { return false; }
    bool wantsSelectionHandling(const std::string&) const override { return true; }
    bool supportsLabelVisibility(const std::string&) const override { return true; }
};

} // namespace VX
