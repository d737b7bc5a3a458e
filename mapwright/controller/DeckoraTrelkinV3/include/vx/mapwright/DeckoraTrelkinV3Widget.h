#pragma once

#include "vx/mapwright/IGuiSectionSupport.h"

#include <memory>

namespace VX
{

/// The picture of one Deckora Trelkin V3 unit in the generated style: a fixed 415 × 800 "MainPanel"
/// holding every control as a flat "AssignableButton" styled with its control-id name (where each sits
/// and how it looks is the skin's), the 13 FX-section controls filed as template controls ("page"
/// "<Page>"), the 34 deck controls under page set 0 ("page" "Page"), and the page menu of page set 0.
class DeckoraTrelkinV3Widget : public IGuiSingleSectionSupport
{
public:
    explicit DeckoraTrelkinV3Widget(Model* model);
    ~DeckoraTrelkinV3Widget() override;

    void updatePageEntries(unsigned pageSet) override;
    Model* getModel() const override { return m_pModel; }

private:
    void createMainPanel();

    std::shared_ptr<TWL::Bar> m_pMainPanel;
    Model* m_pModel;
};

} // namespace VX
