#pragma once

#include "vx/mapwright/ControllerWidget.h"

#include <cstdint>
#include <memory>
#include <string>

namespace VX
{

namespace TWL
{
class Label;
}

template <class T>
class AssignableWidget;
class DeckoraSectionPicture;

/// A device section of a first-generation deck picture (a side deck or the mixer): a single layer bar as
/// its only child, on which the picture puts the section's box dragger and the selection frames. A section
/// builds its whole tree once, in `createElements()`, registering every control through the picture, which
/// it is given by reference for that build: a widget under construction cannot hand out a shared reference
/// to itself, and the section keeps none afterwards.
class DeckoraSectionWidget : public ControllerWidget
{
public:
    enum eDeckType : std::uint32_t
    {
        eDeckLeft = 0,
        eDeckRight = 1,
    };

    /// Deck type 0; the layer bar is made by `createElements()`.
    DeckoraSectionWidget(Model* model, DeckoraSectionPicture& picture);
    ~DeckoraSectionWidget() override;

    /// Builds the section into itself, registering its controls in the picture.
    virtual void createElements() = 0;
    Model* getModel() const override { return m_pModel; }
    /// The section is a picture of its own to the framework, whose box dragger reports to the nearest
    /// picture above it: the box goes on to the deck picture that shows the section.
    void selectBoxedWidgetsLocal(const std::weak_ptr<TWL::BoxDragger>& dragger, const GP::Rect& rect,
                                 bool tracking) override;

    const std::shared_ptr<TWL::Bar>& getLayerBar() const { return m_pLayerBar; }
    eDeckType getDeckType() const { return m_eDeckType; }

    /// How a control's parts look: the classes of its label, of its drawn inner control and of the label's
    /// button and text-edit parts; null keeps a part's own class. The parts are set in that order, the
    /// edit part before the button part with `editPartFirst`.
    struct tPartStyles
    {
        const char* m_szLabel;
        const char* m_szElement;
        const char* m_szButtonPart;
        const char* m_szEditPart;
        bool m_bEditPartFirst;
    };
    static void styleParts(AssignableWidget<TWL::Label>& control, const tPartStyles& styles);

    /// One control of a section: its widget name, its control id before any suffix, alignment, class (null:
    /// none) and part styles.
    struct tControlEntry
    {
        const char* m_szWidget;
        const char* m_szId;
        TWL::eWidgetAlignment m_eAlignment;
        const char* m_szClass;
        tPartStyles m_aParts;
    };

protected:
    /// The picture, for `createElements()` only.
    DeckoraSectionPicture& sectionPicture() const { return *m_pPicture; }
    /// The section's sizing, then its layer bar under `name` (alignment top to bottom, maximum breadth and
    /// length by extent).
    const std::shared_ptr<TWL::Bar>& createLayerBar(const std::string& name);

    /// A bar under construction handed to code that inserts children into it: not owning, to be used only
    /// while the bar's constructor runs (its children are linked to it once it is inserted somewhere).
    static std::shared_ptr<TWL::Bar> borrowed(TWL::Bar& bar);

    eDeckType m_eDeckType = eDeckLeft;

private:
    DeckoraSectionPicture* m_pPicture;
    std::shared_ptr<TWL::Bar> m_pLayerBar;
    Model* m_pModel;
};

} // namespace VX
