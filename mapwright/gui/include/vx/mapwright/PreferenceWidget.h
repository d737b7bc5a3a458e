#pragma once

#include "vx/mapwright/IWidgetCreator.h"
#include "vx/twl/Bar.h"

#include <memory>
#include <string>
#include <vector>

namespace VX
{

namespace HWL2
{
struct MapProperty;
}

namespace TWL
{
class Button;
class Dialog;
class Scrollbar;
class Stack;
} // namespace TWL

class Model;
class PreferencePanel;

/// The content of the modal preferences dialog: a column of tabs ("General", then one per controller of
/// the controller manager, in its order) beside the shown page, the general options or the controller's
/// device preference panel. A controller's tab is active while its device is available; the first device
/// that comes shows its tab, a device that goes shows "General". Device events of the application reach
/// the shown panel; panels taller than 500 pixels scroll. The main window makes one for each opening of
/// the dialog; the controller framework brings a unit's panel to the front through the two statics, which
/// act on the dialog the main window has open and do nothing while none is open. User-interface thread
/// only.
class PreferenceWidget : public TWL::Bar, public IWidgetCreator
{
public:
    /// The tallest panel shown without a scroll bar, and the scroll bar's height; its arrows' step (the
    /// wheel scrolls by the toolkit's rule).
    static constexpr int s_nMaxUnscrolledHeight = 500;
    static constexpr int s_nScrollBarHeight = 482;
    static constexpr int s_nScrollStep = 8;

    /// Builds the tabs and pages; "OK" ends `dialog`.
    explicit PreferenceWidget(TWL::Dialog& dialog);
    ~PreferenceWidget() override;

    /// The "General" page.
    std::shared_ptr<TWL::Widget> createGeneralPrefs();
    /// The controller page with a page per controller.
    std::shared_ptr<TWL::Widget> createControllerPrefs();
    /// One page per controller ("<name without blanks>PreferencePanel"; an empty one for a controller
    /// without a panel), the selected controller's shown, then a device-change pass.
    void fillDeviceMenu(bool insertPanels);
    /// Tab `index`: 0 "General", k the controller at k - 1.
    void selectTab(int index);
    /// The tab of the controller the main window shows, when its device is there (its tab active).
    void selectShownControllerTab();
    /// Shows controller page `index` from its top and refreshes its panel; `name` is not used.
    void selectItem(const std::string& name, unsigned int index);
    /// Shows the page of the first controller of that display name (exact): selected in the manager by
    /// index (`select`) or by name. The tabs stay.
    void selectController(const std::string& displayName, bool select);

    /// A device became available or unavailable, or a device focus changed.
    virtual void onDeviceChange();
    /// A device property of a model changed: for the shown panel when it is the model's.
    virtual void onModelDevicePropertyChange(Model* model, const HWL2::MapProperty& property);
    /// A touch sensor was touched or released: for the shown panel.
    virtual void onAnyCapacitiveTouchChange(bool touched);
    /// The dialog returned: device events are ignored from now on; every panel stores its settings.
    virtual void onPreferenceDialogClosed();

    /// Shows the scroll bar exactly when the shown panel is taller than 500 pixels.
    void onScrollbarRequiredCheck();
    /// Scrolls the shown panel to the scroll bar's value.
    void onScrollbarChange();

    /// Shows the unit's page in the open dialog.
    static void selectPreferenceWidgetForModel(const Model* model);
    /// Refreshes the open dialog's shown page from the device.
    static void updateSelectedPreferenceWidget();

    void onShow(bool shown) override;
    void onWheel(UIA::MouseWheelEventData* data) override;
    void onChildsAligned() override;

    const std::vector<std::shared_ptr<TWL::Button>>& getTabButtons() const { return m_collTabButtons; }
    const std::shared_ptr<TWL::Stack>& getTabStack() const { return m_pTabStack; }
    const std::shared_ptr<TWL::Stack>& getControllerStack() const { return m_pControllerStack; }
    const std::shared_ptr<TWL::Scrollbar>& getScrollBar() const { return m_pScrollBar; }
    bool isDialogClosed() const { return m_bDialogClosed; }
    /// The shown controller page when it is a device preference panel, else null.
    PreferencePanel* getShownPanel() const;
    /// The "Read more..." address of the tracking explanation with the user's language; empty when the
    /// build names none.
    static std::string getTrackingInfoURL();

private:
    /// The height of the panel's sections; 0 while the panel is not shown.
    static int getContentHeight(const PreferencePanel& panel);
    /// Tab `index` selected, the others not.
    void selectTabButton(int index);
    void deactivateScrollBar();
    /// Enables the panel while its model holds the device focus.
    static void enableForFocus(PreferencePanel& panel);

    std::vector<std::shared_ptr<TWL::Button>> m_collTabButtons;
    std::shared_ptr<TWL::Stack> m_pTabStack;
    std::shared_ptr<TWL::Stack> m_pControllerStack;
    std::shared_ptr<TWL::Scrollbar> m_pScrollBar;
    bool m_bDialogClosed = false;
};

} // namespace VX
