#pragma once

#include "vx/mapwright/IController.h"

#include <memory>

namespace VX
{

/// An editor controller that makes the pictures of its model: `Widget`, a `ControllerWidget` built on
/// the controller's editing model (`Widget(Model*)`). The widget tree owns each picture; the controller
/// only follows the newest one.
template <class Widget>
class IControllerWithWidget : public IController
{
public:
    IControllerWithWidget() = default;
    ~IControllerWithWidget() override = default;

    /// A new picture of the controller's model, which the caller puts into the widget tree. From now on
    /// `getGUI` follows this one; an earlier picture lives on as long as its holders keep it.
    std::shared_ptr<ControllerWidget> createGUI() override
    {
        auto widget = std::make_shared<Widget>(this->getModel());
        m_pWidget = widget;
        return widget;
    }

    /// The newest picture while it lives; empty before the first `createGUI` and once it is gone.
    std::weak_ptr<ControllerWidget> getGUI() const override { return m_pWidget; }

protected:
    /// Stops following the picture (which lives on as long as the widget tree holds it).
    void releaseWidget() { m_pWidget.reset(); }

private:
    std::weak_ptr<Widget> m_pWidget;
};

} // namespace VX
