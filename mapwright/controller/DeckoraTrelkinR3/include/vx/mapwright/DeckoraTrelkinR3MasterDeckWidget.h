#pragma once

#include "vx/mapwright/DeckoraTrelkinR3DeckWidget.h"
#include "vx/mapwright/IWidgetCreator.h"

namespace VX
{

/// The mixer page of the R3 picture (section 1, layer "PageMaster"): the channel strips A and B around the
/// master strip, and below them the level meters, channel faders and crossfader.
class DeckoraTrelkinR3MasterDeckWidget : public DeckoraTrelkinR3DeckWidget
{
public:
    /// A channel strip: gain, the effect-assign buttons (own selection), the equaliser and the monitor
    /// cue of channel `channel` ("A", "B", ...).
    class tChannelStrip : public TWL::Bar, public IWidgetCreator
    {
    public:
        tChannelStrip(DeckoraTrelkinR3Widget& picture, unsigned channel);
        ~tChannelStrip() override;
    };

    /// The master strip: volume, effect-unit assignment, browse encoder and load buttons.
    class tMasterStrip : public TWL::Bar, public IWidgetCreator
    {
    public:
        explicit tMasterStrip(DeckoraTrelkinR3Widget& picture);
        ~tMasterStrip() override;
    };

    DeckoraTrelkinR3MasterDeckWidget(Model* model, DeckoraTrelkinR3Widget& picture);
    ~DeckoraTrelkinR3MasterDeckWidget() override;

    void createElements() override;
    /// "PageRowLower": level meters (own selection), channel faders and crossfader.
    void createLowerElements();
};

} // namespace VX
