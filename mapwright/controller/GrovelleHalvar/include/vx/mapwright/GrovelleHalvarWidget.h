#pragma once

#include "vx/mapwright/GeneratedPageSetPicture.h"

#include <memory>
#include <string>
#include <vector>

namespace VX
{

namespace TWL
{
class Button;
}

/// The picture of the Grovelle Halvar: a no-align "MainPanel" holding its 92 controls as flat
/// "AssignableButton" elements styled with their control ids (a pad with its plain pad name, "Pad13" for
/// "Pad13_TRIGGER"), the transport panel ("forController" "GVH"), the page menus of the knob, pad, I/O and
/// level, and jog-wheel pages, and the eight page buttons that stand in for the group buttons while pad
/// pages are on. The skin places and draws everything. It shows the selection itself ("selected"). Main
/// thread only; the model outlives the picture.
class GrovelleHalvarWidget : public GeneratedPageSetPicture
{
public:
    explicit GrovelleHalvarWidget(Model* model);
    ~GrovelleHalvarWidget() override;

    /// "GrovelleHalvarWidget", the picture's type in the style sheets: its generated rules reach no other
    /// picture's "MainPanel".
    static const std::string& getClassStatic();
    const std::string& getClass() const override;

    /// While a set is on, the buttons that switch its pages on the unit leave the picture and the
    /// selection (for the pad pages the page twins take the group buttons' places); off, they come back.
    /// The set's menu follows.
    void enablePageSet(unsigned pageSet, bool on) override;
    /// The set's labels; for the pad pages also the twins: the current page's marked (selected).
    void updatePageEntries(unsigned pageSet) override;
    /// The menu of sets 1 to 3; the knob page menu for set 0 and any other.
    std::shared_ptr<TWL::ButtonMenu> getPageMenu(unsigned pageSet) override;
    /// Device present: the firmware check; absent: any message overlay closes and the next connection
    /// may show the firmware notice again.
    void onDeviceStatusChanged() override;
    /// In a pane: the firmware check at the first alignment of a picture built with its device present,
    /// the device status at every other; then what every picture does.
    void onChildsAligned() override;

    /// Puts the notice "Touch-Sensitive Knobs" up once per connection, unless another overlay shows, the
    /// user switched it off ("GrovelleHalvarNotifyFWUpdate") or the device's firmware (up to 21) is new
    /// enough or does not answer.
    void checkIfFWRevisionNeedsUpdate();
    bool isFirmwareNoticeShown() const { return m_bFirmwareNoticeShown; }

    const std::vector<std::weak_ptr<TWL::Button>>& getGroupNaviButtons() const
    {
        return m_vecGroupNaviButtons;
    }

private:
    /// Marks the twin of the current pad page, as the unit lights its group button.
    void markCurrentPadPage();
    void createUpperPart();
    void createLowerPart();
    void createPadsPart();
    void createOtherParts();
    /// One element: made bound, styled generated with `styleClass` and `page`, filed under its id (and in
    /// the page set's elements when `pageSet` is one of 0 to 3).
    std::shared_ptr<AssignableWidgetBase> insertElement(const std::shared_ptr<TWL::Bar>& parent,
                                                        const std::string& id, const std::string& styleClass,
                                                        const char* page, unsigned pageSet);

    bool m_bFirmwareNoticeShown = false;
    bool m_bDeviceAvailableAtStart;
    std::vector<std::weak_ptr<TWL::Button>> m_vecGroupNaviButtons;
};

} // namespace VX
