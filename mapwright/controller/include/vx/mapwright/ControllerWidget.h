#pragma once

#include "vx/mapwright/IControllerWidget.h"
#include "vx/mapwright/IWidgetCreator.h"
#include "vx/mapwright/PictureKeyMoves.h"
#include "vx/twl/Bar.h"

#include <boost/signals2/connection.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace VX
{

namespace TWL
{
class BoxDragger;
}

/// The base of every controller picture: a bar that files its assignable elements per device section and
/// page-set key, lets the user select them by a rubber-band box ("BoxDragger"), fills page menus and
/// hosts message overlays. The model outlives the picture. Main thread only.
class IModalOverlay;

class ControllerWidget : public TWL::Bar, public IControllerWidget, public IWidgetCreator
{
public:
    explicit ControllerWidget(Model* model);
    ~ControllerWidget() override;

    Model* getModel() const override { return m_pModel; }

    /// The layer on which the main widget draws the selection frame of a control, behind the layer's
    /// other children: the picture itself here. Pictures whose elements sit on bars of their own (or in a
    /// transport panel) answer that bar, so that the frame is not hidden behind it.
    virtual std::shared_ptr<TWL::Widget> getSelectionWidgetLayerForId(const std::string& name);
    virtual std::shared_ptr<const TWL::Widget> getSelectionWidgetLayerForId(const std::string& name) const;

    /// True.
    bool useAutoSelectionFrameForAssignment(const std::string& name) const override;
    /// False.
    bool wantsSelectionHandling(const std::string& name) const override;
    /// False.
    bool supportsLabelVisibility(const std::string& name) const override;
    /// Nothing.
    void selectAssignment(const std::string& name) override;
    void deselectAssignment() override;
    void setLabelVisibility(bool show) override;
    GP::Rect getGuiElementRectForAssignment(const std::string& name) const override;
    /// The element of the control in the current section's registry; null when it has none.
    std::shared_ptr<AssignableWidgetBase> findElementForAssignment(const std::string& name) const;

    /// Every element filed under the current section (all keys) shows the model's label for its name.
    void updateAssignmentLabels();
    /// The elements that belong to the current section show the model's label for their names. An element
    /// filed under another section as well (the deck pictures file every element also under the section
    /// that was current while they were built) belongs to that one, is not shown here and keeps its label.
    void updateCurrentSectionLabels();
    /// When the menu still exists: its menu bar gets one item per page of the set in the current
    /// template, in page order, named by the page ("<unnamed>" when empty); item i selects page i.
    void setupPageMenuEntries(unsigned pageSet, const std::weak_ptr<TWL::ButtonMenu>& menu);
    /// Called after the picture's children were aligned.
    void setMainGuiNotification(const std::function<void()>& notification)
    {
        m_fnMainGuiNotification = notification;
    }

    // --- box selection ---

    /// The rubber-band box over the whole picture, as its last child.
    virtual void insertBoxDragger();
    /// Shows the device section the model has switched to; pictures without sections do nothing.
    virtual void showDeviceSection(unsigned section);
    /// What heads the shown device section as a person reads it, and what the section's first view must
    /// show: its title widget where it has one; null here, where the top of the picture's drawing heads
    /// it.
    virtual const TWL::Widget* getSectionHeading() const;
    /// The area showing the picture scrolled it: its content now lies `offset` left of and above its
    /// place at rest. Parts of the picture that a person needs in sight whatever is shown (a strip that
    /// picks the section) follow; nothing here.
    virtual void followScrolledView(const GP::Point& offset);
    /// The rubber-band box "BoxDragger" (style class "BoxDragger") as the last child of the layer.
    virtual void insertBoxDraggerOnLayer(const std::shared_ptr<TWL::Widget>& layer);
    /// Box selection with a rectangle in window coordinates: while tracking, the controls the box would
    /// select (`sigBoxSelectionIds`); at the release they are selected.
    virtual void selectBoxedWidgetsWindow(const GP::Rect& rect, bool tracking);
    /// The dragger's rectangle in window coordinates (an empty side is one pixel), then
    /// `selectBoxedWidgetsWindow`.
    virtual void selectBoxedWidgetsLocal(const std::weak_ptr<TWL::BoxDragger>& dragger, const GP::Rect& rect,
                                         bool tracking);
    /// The names of the visible, enabled elements filed under the current section whose label meets the
    /// rectangle (window coordinates), "ignoreWidget" ones left out; each name once, in name order.
    void hitTestAssignmentWidgets(const GP::Rect& rect, std::vector<std::string>& names) const;

    // --- keyboard ---

    /// An element of the picture that the keys select: a control by its name, or another selectable
    /// element (a key zone) by a name no control has; where it lies (window coordinates), whether it is
    /// selected now, and how a press on it selects it.
    struct tKeyTarget
    {
        std::string m_strName;
        GP::Rect m_aRect;
        bool m_bSelected = false;
        std::function<void()> m_fnSelect;
    };
    /// The elements the keys select, in no particular order: every element filed under the current
    /// section that a press selects (shown with all its parents in the picture, enabled, not
    /// "ignoreWidget"), each control once, selected as a plain press selects it. Pictures with other
    /// selectable elements add theirs.
    virtual void collectKeyTargets(std::vector<tKeyTarget>& targets) const;
    /// Selects the element the move reaches from the selected one (`DETAIL::nearestInDirection`, Home and
    /// End the first and the last in reading order), as a press on it does, and gives it. The move starts
    /// from the element the keys chose last while it is still selected, else from the model's current
    /// control. At the edge the selection stays and the selected element is given; with nothing selected,
    /// every move selects the first element in reading order that lies in `view` (the stretch of the
    /// picture in sight, window coordinates), the first of all when none does. Nothing without any element.
    std::optional<tKeyTarget> selectByKey(eKeyMove move, const GP::Rect& view);

    // --- message overlays ---

    /// Where the picture's overlays show when it lies in a window: `show` lays one over the whole window,
    /// `close` removes it, `isShowing` says whether it is still shown there.
    struct tOverlayHost
    {
        std::function<void(const std::shared_ptr<IModalOverlay>&)> show;
        std::function<void(const std::shared_ptr<IModalOverlay>&)> close;
        std::function<bool(const std::shared_ptr<IModalOverlay>&)> isShowing;
    };
    /// A host for the overlays shown from now on; an empty one shows them over the picture again.
    void setMessageOverlayHost(tOverlayHost host) { m_aOverlayHost = std::move(host); }
    /// Through the host when there is one (a picture is larger than the part of it the window shows, and
    /// a notice centred over it could lie out of sight); else lays the overlay, centred, over the whole
    /// picture on a background that keeps input from the picture ("ControllerWidgetOverlayBackground",
    /// "ControllerWidgetOverlayBar", the overlay as "ControllerWidgetOverlay"). The overlay's close request
    /// removes it. A shown one is closed first.
    void showMessageOverlay(const std::shared_ptr<IModalOverlay>& overlay);
    /// Removes the overlay and its bars; nothing when none is shown.
    void closeMessageOverlay();
    bool isMessageOverlayShowing() const;
    /// The bars cover the picture again and the overlay is centred.
    void realignMessageOverlay();

    /// The store function, then the overlay's realignment.
    void onChildsAligned() override;

private:
    /// The box dragger as the last child of the layer, wired to the picture that holds it.
    void insertBoxDraggerInto(TWL::Widget& layer);
    Model* m_pModel;
    std::shared_ptr<TWL::Bar> m_pOverlayBackground;
    std::shared_ptr<TWL::Bar> m_pOverlayBar;
    std::shared_ptr<IModalOverlay> m_pOverlay;
    boost::signals2::scoped_connection m_aOverlayClose;
    std::function<void()> m_fnMainGuiNotification;
    tOverlayHost m_aOverlayHost;
    /// The modifier keys of the last box-selection event.
    std::uint32_t m_nBoxModifiers = 0;
    /// The element the keys selected last.
    std::string m_strKeyTarget;
};

} // namespace VX
