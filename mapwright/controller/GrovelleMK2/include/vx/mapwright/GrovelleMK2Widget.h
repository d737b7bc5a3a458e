#pragma once

#include "vx/mapwright/GrovelleGroupPagePicture.h"

#include <memory>
#include <string>

namespace VX
{

/// The picture of the Grovelle controller MK2: its front panel as nested bars, one element per assignable
/// control (69: buttons, the eight screen knobs, the dial and the sixteen pads), named as on the device,
/// laid out and drawn by the skin alone; every element's caption button carries a "GRV2_" class.
///
/// The knob pages (set 0, "PageSelectionMenu") switch the screen buttons and knobs. The pad-group pages
/// (set 1) switch the pads; while they are on, the group buttons become the page selectors "A" to "H" and
/// "LowerRightGroupPanel" is selected. Six transport buttons follow the host's transport ("forController"
/// "GVCMK2"); "Grid" sits beside them without. The model outlives the picture. Main thread only.
class GrovelleMK2Widget : public GrovelleGroupPagePicture
{
public:
    /// Builds the whole picture for a model that is not null.
    explicit GrovelleMK2Widget(Model* model);
    ~GrovelleMK2Widget() override;

    /// "GrovelleMK2Widget", the picture's type in the style sheets.
    static const std::string& getClassStatic();
    const std::string& getClass() const override;

    const tElementMap& getKnobPageElements() const { return m_mapKnobPageElements; }
    const tElementMap& getPadPageElements() const { return m_mapPadPageElements; }

private:
    void createNorthPanel();
    void createSouthWestPanel(const std::shared_ptr<TWL::Bar>& parent);
    void createGroupButtons(const std::shared_ptr<TWL::Bar>& parent);
    void createTransport(const std::shared_ptr<TWL::Bar>& parent);
    void createPadPanel(const std::shared_ptr<TWL::Bar>& parent);
};

} // namespace VX
