#pragma once

#include "vx/mapwright/DeckoraJogDeckLayout.h"
#include "vx/mapwright/DeckoraSectionPicture.h"
#include "vx/mapwright/DeckoraSectionWidget.h"
#include "vx/mapwright/IGuiPageSupport.h"
#include "vx/mapwright/IWidgetCreator.h"

#include <memory>
#include <string>

namespace VX
{

namespace TWL
{
class ButtonMenu;
}

/// The frame of a first-generation deck picture (R3, R5) over the deck's layout row: the picture builds
/// its left deck, mixer and right deck from the row, in this order, so that the own-selection list runs
/// left deck, mixer, right deck.
class DeckoraJogDeckPicture : public DeckoraSectionPicture
{
public:
    ~DeckoraJogDeckPicture() override;

    const tDeckoraJogDeckLayout& getLayout() const { return *m_pLayout; }

protected:
    DeckoraJogDeckPicture(Model* model, const tDeckoraJogDeckLayout& layout);

    /// Builds the three sections and shows them; called by the picture's constructor once it is complete.
    void buildSections();

private:
    const tDeckoraJogDeckLayout* m_pLayout;
};

/// A first-generation deck picture whose side decks have page menus (the R5): the menus are reached by the
/// model's current section, not by the shown one.
class DeckoraJogDeckPagedPicture : public DeckoraJogDeckPicture, public IGuiSinglePageSupport
{
public:
    ~DeckoraJogDeckPagedPicture() override;

    /// Nothing while the model is in the mixer; otherwise the side deck's menu shows the title,
    /// "<unnamed>" when empty.
    void updatePageMenuTitle(unsigned pageSet, const std::string& title) override;
    /// Whatever the set: the shown section's controls show the model's labels, the navigation strip marks
    /// the shown section and the model goes back to it when it is elsewhere.
    void updatePageEntries(unsigned pageSet) override;
    /// The page menu of the section the model is in; null in the mixer.
    std::shared_ptr<TWL::ButtonMenu> getPageMenu(unsigned pageSet) override;

protected:
    DeckoraJogDeckPagedPicture(Model* model, const tDeckoraJogDeckLayout& layout);
};

/// The picture of the first-generation deck of layout row `TLayout` on the frame `TFrame`
/// (`DeckoraJogDeckPicture`, or `DeckoraJogDeckPagedPicture` for a deck with page menus). Main thread only.
template <class TFrame, const tDeckoraJogDeckLayout& TLayout>
class DeckoraJogDeckPictureOf final : public TFrame
{
public:
    /// `model` is the controller's instance model; it must outlive the picture.
    explicit DeckoraJogDeckPictureOf(Model* model) : TFrame(model, TLayout) { this->buildSections(); }

    static const std::string& getClassStatic()
    {
        static const std::string s_strName(TLayout.szClass);
        return s_strName;
    }
    /// The row's class.
    const std::string& getClass() const override { return getClassStatic(); }
};

/// A section of a first-generation deck picture (a side deck or the mixer), built on the picture. A side
/// deck whose layout names a page menu has one of page set 0, which answers every page set; the mixer and
/// the other decks have none. The page entries of its own are never filled: the controls are filed in the
/// picture's section registries.
class DeckoraJogDeckSectionWidget : public DeckoraSectionWidget, public IGuiSinglePageSupport
{
public:
    DeckoraJogDeckSectionWidget(Model* model, DeckoraJogDeckPicture& picture);
    ~DeckoraJogDeckSectionWidget() override;

    /// Relabels the own page entries for page set 0; nothing for another set.
    void updatePageEntries(unsigned pageSet) override;
    /// The page menu whatever the set; null before `createElements()` and without one.
    std::shared_ptr<TWL::ButtonMenu> getPageMenu(unsigned pageSet) override;

protected:
    /// The picture, for `createElements()` only.
    DeckoraJogDeckPicture& picture() const { return *m_pJogPicture; }
    /// The page menu inserted into `parent` as "PageSelectionMenu" with the caption and the class
    /// "AT1PageSelectionStyle"; each time it is about to open it lists the pages of page set 0.
    void insertPageMenu(TWL::Widget& parent, const std::string& caption);
    /// The bar (or `parent` itself for a bar without name) with its controls in `section`, each id followed
    /// by "_" and `suffix` when there is one.
    void insertBar(const std::shared_ptr<TWL::Bar>& parent, const tDeckoraJogBar& bar, unsigned section,
                   const char* suffix) const;
    /// One control in `parent`, as `insertBar` makes it; answers it.
    std::shared_ptr<DeckoraSectionPicture::tLabelElement>
    insertControl(const std::shared_ptr<TWL::Bar>& parent, const tDeckoraJogControl& control,
                  unsigned section, const char* suffix) const;

private:
    DeckoraJogDeckPicture* m_pJogPicture;
    std::shared_ptr<TWL::ButtonMenu> m_pPageMenu;
};

/// A side deck page of a first-generation deck picture (see `tDeckoraJogSideLayout`): the left deck (section
/// 0) or the right deck (section 2), laid out by the picture's row.
class DeckoraJogSideDeckWidget : public DeckoraJogDeckSectionWidget
{
public:
    DeckoraJogSideDeckWidget(Model* model, DeckoraJogDeckPicture& picture, eDeckType deck);
    ~DeckoraJogSideDeckWidget() override;

    void createElements() override;
};

/// The mixer page of a first-generation deck picture (see `tDeckoraJogMixerLayout`), laid out by the
/// picture's row. It has no page menu.
class DeckoraJogMasterDeckWidget : public DeckoraJogDeckSectionWidget
{
public:
    /// A channel strip of channel `channel` (0 to 3: "A" to "D"): gain, the effect-assign buttons (own
    /// selection), the equaliser and the monitor cue, as the row has them.
    class tChannelStrip : public TWL::Bar, public IWidgetCreator
    {
    public:
        tChannelStrip(DeckoraJogMasterDeckWidget& mixer, unsigned channel);
        ~tChannelStrip() override;
    };

    /// The master strip, as the row has it.
    class tMasterStrip : public TWL::Bar, public IWidgetCreator
    {
    public:
        explicit tMasterStrip(DeckoraJogMasterDeckWidget& mixer);
        ~tMasterStrip() override;
    };

    DeckoraJogMasterDeckWidget(Model* model, DeckoraJogDeckPicture& picture);
    ~DeckoraJogMasterDeckWidget() override;

    void createElements() override;
    /// "PageRowLower": level meters (own selection), channel faders and crossfader.
    void createLowerElements();
};

} // namespace VX
