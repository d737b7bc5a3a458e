#pragma once

#include "vx/gp/Rect.h"
#include "vx/mapwright/IGuiMultipleSectionSupport.h"

#include <memory>
#include <string>

namespace VX
{

namespace TWL
{
class Bar;
class ButtonMenu;
} // namespace TWL

/// The frame of the pictures of the DJ models with displays (R6, R9): the picture ("Group", top to bottom)
/// holds the navigation strip "WidgetNavi" (three equal thirds: left deck, mixer, right deck; raised above
/// its siblings), the main panel "MainPanel" ("SubPanel") that parents every element and the one page menu
/// of both decks, and the rubber-band box. The main panel's attribute "section" ("S1" to "S3") follows the
/// current device section, so the skin draws each section's backdrop; only the current section's elements
/// show. Main thread only.
///
/// A picture builds itself in its constructor: `createMainPanel` (which calls the three section builders),
/// then `finishFrame`.
class DeckoraDisplayPicture : public IGuiMultipleSectionSupport
{
public:
    ~DeckoraDisplayPicture() override;

    Model* getModel() const override { return m_pModel; }
    /// The main panel's "section" = "S<current section + 1>"; nothing before the main panel exists. The
    /// picture itself keeps no such attribute.
    void updateGuiSectionAttribute() override;

    const std::shared_ptr<TWL::Bar>& getMainPanel() const { return m_pMainPanel; }

protected:
    /// The picture's style, the navigation strip (which switches sections, the model following) and the
    /// empty main panel.
    explicit DeckoraDisplayPicture(Model* model);

    /// Styles the main panel ("SubPanel", `size`), runs the three section builders in order, then inserts
    /// the page menu "PageSelectionMenu" (caption "Page", "PageSelectionStyle") that lists the pages of
    /// page set 0 each time it opens, registered for the left (section 0) and right deck (section 2).
    void createMainPanel(const GP::Point& size);
    /// The navigation strip raised above its siblings, then the rubber-band box and the current section
    /// applied (forced).
    void finishFrame();

    /// The section builders: the left deck (section 0), the mixer (1) and the right deck (2).
    virtual void createPanelForSection1() = 0;
    virtual void createPanelForSection2() = 0;
    virtual void createPanelForSection3() = 0;

    /// One assignable element of a section, as every element of these pictures is made: a bound button
    /// element appended to the main panel as "AssignableButton" with no caption, filed under (section,
    /// key), styled with its control id (ASCII) as class, "page" = "<Page>" and "selected" = "false".
    void insertSectionElement(unsigned section, unsigned key, const std::string& controlId);

private:
    std::shared_ptr<TWL::Bar> m_pMainPanel;
    Model* m_pModel;
};

} // namespace VX
