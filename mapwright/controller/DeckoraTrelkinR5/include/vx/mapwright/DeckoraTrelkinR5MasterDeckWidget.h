#pragma once

#include "vx/mapwright/DeckoraTrelkinR5DeckWidget.h"
#include "vx/mapwright/IWidgetCreator.h"

namespace VX
{

/// The mixer of the R5 picture (section 1, layer "PageMaster"): the channel strips C, A, the master strip,
/// the strips B, D, and below them the level meters and channel faders of C and A, the crossfader, those of
/// B and D. It has no page menu.
class DeckoraTrelkinR5MasterDeckWidget : public DeckoraTrelkinR5DeckWidget
{
public:
    /// A channel strip: gain, the effect-assign buttons (own selection), the equaliser, the filter and the
    /// monitor cue of channel `channel` (0 to 3: "A" to "D").
    class tChannelStrip : public TWL::Bar, public IWidgetCreator
    {
    public:
        tChannelStrip(DeckoraTrelkinR5Widget& picture, unsigned channel);
        ~tChannelStrip() override;
    };

    /// The master strip: tempo encoder, dry/wet knob and the sampler's buttons.
    class tMasterStrip : public TWL::Bar, public IWidgetCreator
    {
    public:
        explicit tMasterStrip(DeckoraTrelkinR5Widget& picture);
        ~tMasterStrip() override;
    };

    DeckoraTrelkinR5MasterDeckWidget(Model* model, DeckoraTrelkinR5Widget& picture);
    ~DeckoraTrelkinR5MasterDeckWidget() override;

    void createElements() override;
    /// "PageRowLower": level meters (own selection), channel faders and crossfader.
    void createLowerElements();
};

} // namespace VX
