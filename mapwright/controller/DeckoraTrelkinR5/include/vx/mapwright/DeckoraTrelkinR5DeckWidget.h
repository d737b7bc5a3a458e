#pragma once

#include "vx/mapwright/DeckoraSectionWidget.h"
#include "vx/mapwright/IGuiPageSupport.h"

#include <memory>

namespace VX
{

namespace TWL
{
class ButtonMenu;
}

class DeckoraTrelkinR5Widget;

/// A section of the R5 picture (a side deck or the mixer), built on the R5 picture. A side deck has a page
/// menu of page set 0, which answers every page set; the mixer has none. The page entries of its own are
/// never filled: the controls are filed in the picture's section registries.
class DeckoraTrelkinR5DeckWidget : public DeckoraSectionWidget, public IGuiSinglePageSupport
{
public:
    DeckoraTrelkinR5DeckWidget(Model* model, DeckoraTrelkinR5Widget& picture);
    ~DeckoraTrelkinR5DeckWidget() override;

    /// Relabels the own page entries for page set 0; nothing for another set.
    void updatePageEntries(unsigned pageSet) override;
    /// The page menu whatever the set; null before `createElements()` and on the mixer.
    std::shared_ptr<TWL::ButtonMenu> getPageMenu(unsigned pageSet) override;

protected:
    /// The picture, for `createElements()` only.
    DeckoraTrelkinR5Widget& picture() const { return *m_pR5Picture; }
    /// The page menu inserted into `parent` as "PageSelectionMenu" with the caption and the class
    /// "AT1PageSelectionStyle"; each time it is about to open it lists the pages of page set 0.
    void insertPageMenu(TWL::Widget& parent, const std::string& caption);

private:
    DeckoraTrelkinR5Widget* m_pR5Picture;
    std::shared_ptr<TWL::ButtonMenu> m_pPageMenu;
};

} // namespace VX
