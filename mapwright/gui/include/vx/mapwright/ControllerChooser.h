#pragma once

#include "vx/twl/Bar.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace VX::TWL
{
class ButtonMenu;
class Label;
} // namespace VX::TWL

namespace VX
{

class ControllerManager;

/// The main window's controller chooser, always shown: a heading and a menu button ("ControllerChooser")
/// that names the shown controller. Its menu lists every controller of the controller manager, connected
/// or not, in the manager's order, by display name (several units of one model by their unit names); a
/// connected one is marked. Choosing one selects it in the manager, which shows its picture, lists and
/// inspector. User-interface thread only.
class ControllerChooser : public TWL::Bar
{
public:
    /// The mark after a connected controller's name in the menu.
    static constexpr const char* s_strConnectedMark = "  (connected)";
    /// The caption while no controller is shown.
    static constexpr const char* s_strNoneShown = "No controller";

    /// The heading and the menu button; the menu is filled each time it opens.
    static std::shared_ptr<ControllerChooser> create();

    ControllerChooser();
    ~ControllerChooser() override;

    /// The menu's entries as they stand: one per controller, marked when connected.
    static std::vector<std::string> makeEntries(const ControllerManager& manager);
    /// The caption as the button shows it in `room` pixels (`width` measures a text): whole when it fits,
    /// else the name shortened with "…" and the connected mark kept whole.
    static std::string fitCaption(const std::string& caption, int room,
                                  const std::function<int(const std::string&)>& width);
    /// The button names the selected controller (with the mark when it is connected); nothing changes
    /// when the caption is the same.
    void refresh();

    const std::shared_ptr<TWL::ButtonMenu>& getButton() const { return m_pButton; }

private:
    void build();
    void fillMenu();

    std::shared_ptr<TWL::Label> m_pHeading;
    std::shared_ptr<TWL::ButtonMenu> m_pButton;
    std::string m_strCaption;
};

} // namespace VX
