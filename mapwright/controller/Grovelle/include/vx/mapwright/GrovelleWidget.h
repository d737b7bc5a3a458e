#pragma once

#include "vx/mapwright/GrovelleGroupPagePicture.h"

#include <memory>
#include <string>

namespace VX
{

namespace TWL::ButtonImpl
{
struct tSignalData;
} // namespace TWL::ButtonImpl

/// The picture of the Grovelle controller MK1: its front panel as nested bars, one element per assignable
/// control (54 buttons, 11 knobs), named as on the device, laid out and drawn by the skin alone.
///
/// Two page sets switch parts of it. The knob pages (set 0, "PageSelectionMenu", the arrow buttons, with
/// Shift the templates) switch the eight screen buttons and knobs. The pad-group pages (set 1) switch the
/// sixteen pads; while they are on, the group buttons A to H become the page selectors "ButtonA" to
/// "ButtonH" and "LowerRightGroupPanel" is selected. The seven transport buttons sit in the transport panel
/// ("forController" "GVCMK1"). The model outlives the picture. Main thread only.
class GrovelleWidget : public GrovelleGroupPagePicture
{
public:
    /// Builds the whole picture for a model that is not null.
    explicit GrovelleWidget(Model* model);
    ~GrovelleWidget() override;

    /// "GrovelleWidget", the picture's type in the style sheets.
    static const std::string& getClassStatic();
    const std::string& getClass() const override;

    /// The left arrow: the previous template with Shift, else the previous knob page.
    void selectPrev(const TWL::ButtonImpl::tSignalData* data);
    /// The right arrow: the next template with Shift, else the next knob page.
    void selectNext(const TWL::ButtonImpl::tSignalData* data);

    const tElementMap& getScreenElements() const { return m_mapKnobPageElements; }
    const tElementMap& getPadElements() const { return m_mapPadPageElements; }

private:
    void createUpperPanel();
    void createLowerPanel();
    void createLowerLeftPanel(const std::shared_ptr<TWL::Bar>& parent);
    void createGroupPanel(const std::shared_ptr<TWL::Bar>& parent);
};

} // namespace VX
