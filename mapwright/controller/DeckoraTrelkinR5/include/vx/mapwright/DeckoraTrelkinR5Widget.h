#pragma once

#include "vx/mapwright/DeckoraSectionPicture.h"
#include "vx/mapwright/IGuiPageSupport.h"

#include <memory>
#include <string>

namespace VX
{

/// The picture of the Deckora Trelkin R5: the deck frame (navigation strip over the stack of sections)
/// with the left deck (decks A and C), the four-channel mixer and the right deck (decks B and D). The jog
/// wheels, pitch-range buttons, level meters and channel effect-assign buttons (the own-selection list)
/// show their selection through their selected state instead of a frame. The side decks' page menus are
/// reached by the model's current section, not by the shown one. Main thread only.
class DeckoraTrelkinR5Widget : public DeckoraSectionPicture, public IGuiSinglePageSupport
{
public:
    explicit DeckoraTrelkinR5Widget(Model* model);
    ~DeckoraTrelkinR5Widget() override;

    static const std::string& getClassStatic();
    /// "DeckoraTrelkinR5Widget".
    const std::string& getClass() const override;

    /// Nothing while the model is in the mixer; otherwise the side deck's menu shows the title,
    /// "<unnamed>" when empty.
    void updatePageMenuTitle(unsigned pageSet, const std::string& title) override;
    /// Whatever the set: the shown section's controls show the model's labels, the navigation strip marks
    /// the shown section and the model goes back to it when it is elsewhere.
    void updatePageEntries(unsigned pageSet) override;
    /// The page menu of the section the model is in; null in the mixer.
    std::shared_ptr<TWL::ButtonMenu> getPageMenu(unsigned pageSet) override;
};

} // namespace VX
