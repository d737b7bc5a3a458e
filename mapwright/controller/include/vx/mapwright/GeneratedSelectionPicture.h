#pragma once

#include "vx/mapwright/DeckoraGeneratedPicture.h"
#include "vx/mapwright/SelfSelectionPicture.h"

#include <string>

namespace VX
{

/// A picture in the generated style that shows the selection itself on its elements, filed by control id
/// in `m_mapElementWidgets` by the picture as it makes them; with labels hidden only the selected elements
/// stay. `TBase` is the picture's base (`ControllerWidget`, or one with a transport panel).
template <class TBase>
class GeneratedSelectionPicture : public SelfSelectionPicture<TBase>
{
public:
    using SelfSelectionPicture<TBase>::SelfSelectionPicture;

    /// "selected" = "true" on the control's element; nothing for a control without one.
    void selectAssignment(const std::string& name) override
    {
        DETAIL::selectGeneratedElement(m_mapElementWidgets, name);
    }
    /// "selected" = "false" on every element.
    void deselectAssignment() override { DETAIL::deselectGeneratedElements(m_mapElementWidgets); }
    /// An effectively enabled element shows when `show` or when it is selected; the others hide.
    void setLabelVisibility(bool show) override
    {
        DETAIL::setGeneratedLabelVisibility(m_mapElementWidgets, show);
    }

    const DETAIL::tGeneratedElements& getElementWidgets() const { return m_mapElementWidgets; }

protected:
    DETAIL::tGeneratedElements m_mapElementWidgets;
};

} // namespace VX
