#pragma once

#include "vx/mapwright/ControllerWidget.h"
#include "vx/mapwright/IGuiPageSupport.h"

#include <memory>

namespace VX
{

/// The picture of the Deckora Trelkin M4. So far only its frame: the picture and page support, without
/// elements or page menu.
class DeckoraTrelkinM4Widget : public ControllerWidget, public IGuiSinglePageSupport
{
public:
    explicit DeckoraTrelkinM4Widget(Model* model);
    ~DeckoraTrelkinM4Widget() override;

    /// Null: no page menu yet.
    std::shared_ptr<TWL::ButtonMenu> getPageMenu(unsigned pageSet) override;
    Model* getModel() const override { return m_pModel; }

private:
    Model* m_pModel;
};

} // namespace VX
