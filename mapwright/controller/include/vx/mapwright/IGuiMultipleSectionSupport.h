#pragma once

#include "vx/mapwright/IGuiSectionSupport.h"

#include <boost/signals2/connection.hpp>

#include <memory>

namespace VX
{

class INavigationWidget;

/// A picture of several device sections (decks and mixer) of which one is edited at a time: only the
/// elements and page menus of the current section show, and the picture's attribute "section" ("S1" for
/// section 0) lets the style sheet mark it. A navigation strip, when the picture stores one, shows the
/// current section and switches sections when the user picks one.
class IGuiMultipleSectionSupport : public IGuiSectionSupport
{
public:
    explicit IGuiMultipleSectionSupport(Model* model) : IGuiSectionSupport(model) {}
    ~IGuiMultipleSectionSupport() override;

    const std::shared_ptr<INavigationWidget>& getNavigationWidget() const { return m_pNavigation; }
    /// Keeps the strip; a section the user picks there becomes current, and the model follows.
    void setNavigationWidget(const std::shared_ptr<INavigationWidget>& navigation);

    /// False.
    bool useAutoSelectionFrameForAssignment(const std::string& name) const override;
    /// The rubber-band box, then `updateCurrentSectionWidget(true, true)`.
    void insertBoxDragger() override;
    void showDeviceSection(unsigned section) override;
    /// The first page menu filed under the current section (lowest page set first) that shows: the decks'
    /// menus name the deck's page at its top, on its outer side; null when none shows (the mixer).
    const TWL::Widget* getSectionHeading() const override;
    /// The navigation strip keeps its place in the area while the picture scrolls sideways, so that the
    /// sections can be picked whichever part of the picture is in view.
    void followScrolledView(const GP::Point& offset) override;

    /// The menu of the set in the current section; null when none.
    std::shared_ptr<TWL::ButtonMenu> getPageMenu(unsigned pageSet) override;
    /// Files the menu for (section, set), replacing the one there, and makes it active or inactive.
    void setPageMenu(const std::shared_ptr<TWL::ButtonMenu>& menu, unsigned pageSet, unsigned section,
                     bool active) override;
    /// The elements filed under (current section, key) show the model's labels; then
    /// `updateCurrentSectionWidget(true, false)`.
    void updatePageEntries(unsigned key) override;

    /// `updateGuiSectionAttribute()`, then `switchToWidgetForSection(current, false, …)`.
    virtual void updateCurrentSectionWidget(bool updateNavigation, bool force);
    /// The picture's "section" = "S<current + 1>", then a restyle and re-alignment.
    virtual void updateGuiSectionAttribute();
    /// For a section the model has, when it is not current or with `force`: the old section's page menus
    /// go inactive, the section becomes current, every element filed under a section is shown and enabled
    /// exactly when that section is current (sections ascending: the highest filing decides), the new
    /// section's page menus get "section" and go active; with `selectInModel` the model follows. With
    /// `updateNavigation` the strip shows the current section in any case.
    virtual void switchToWidgetForSection(unsigned section, bool selectInModel, bool updateNavigation,
                                          bool force);

protected:
    /// Puts the strip above every child so far, the rubber-band box to come included: the box covers the
    /// whole picture and would take the strip's presses. By z index, as a picture under construction is
    /// not yet owned by a shared pointer its children could reach (moving the strip to the front would do
    /// nothing); the box's insertion renews the order. Nothing without a strip.
    void raiseNavigationWidget();

private:
    std::shared_ptr<INavigationWidget> m_pNavigation;
    boost::signals2::scoped_connection m_aNavigationConnection;
};

} // namespace VX
