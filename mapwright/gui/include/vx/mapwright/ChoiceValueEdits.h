#pragma once

#include "vx/hwl2/AssignmentEnums.h"
#include "vx/mapwright/IWidgetCreator.h"
#include "vx/mapwright/ModelEnums.h"
#include "vx/mapwright/Multiple.h"
#include "vx/twl/Bar.h"

#include <boost/signals2/signal.hpp>

#include <map>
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

/// What the inspector shows for a selection whose assignments disagree.
inline constexpr const char* kMultipleValueName = "...";

/// The drop-down edits of the assignment inspector: a title ("Label", style class "LeftColumn") on the
/// left and a menu button ("AssignMenuStyle") on the right whose text is the current choice. Showing a
/// value never emits; every pick from the menu emits `valueChanged`, also a pick of the shown value.
/// Used on the main thread.
class ChoiceValueEdit : public TWL::Bar, public IWidgetCreator
{
public:
    ~ChoiceValueEdit() override;

    const std::shared_ptr<TWL::ButtonMenu>& getMenuButton() const { return m_pMenuButton; }

protected:
    /// The left-to-right bar of full breadth with flex 1, its title and its menu button `menuName`.
    ChoiceValueEdit(const std::string& title, const char* menuName);
    /// Appends a menu item that runs `action`.
    void addItem(const std::string& text, std::function<void()> action);
    /// The button's text.
    void showText(const std::string& text);

private:
    std::shared_ptr<TWL::ButtonMenu> m_pMenuButton;
};

/// A button's behaviour ("Mode"): "Toggle", "Trigger", "Gate", "Inc"; a Note button offers no "Trigger"
/// and no "Inc".
class ButtonTypeEdit : public ChoiceValueEdit
{
public:
    using eButtonBehavior = HWL2::IButtonAssignment::eButtonBehavior;

    static const std::vector<std::string> m_ButtonTypeTitles;

    ButtonTypeEdit(HWL2::IMidiAssignment::eMidiRemoteType midiType, Multiple<eButtonBehavior> behavior);
    ~ButtonTypeEdit() override;

    void selectValue(eButtonBehavior behavior);

    boost::signals2::signal<void(eButtonBehavior)> valueChanged;
};

/// What drives an LED ("LED On"): "For MIDI In", "For MIDI Out" and, when offered, "Hybrid".
class ButtonLEDControl : public ChoiceValueEdit
{
public:
    ButtonLEDControl(Multiple<LEDControlType> type, bool hybridOffered);
    ~ButtonLEDControl() override;

    /// Texts of other values leave the button as it is; emits only with `emit`.
    void selectValue(LEDControlType type, bool emit);

    boost::signals2::signal<void(LEDControlType)> valueChanged;
};

/// How an LED shows a value ("LED Mode"): dot, bar or pan; a knob's LED strip (colour type 1) offers an
/// orange and a blue variant of each. Menu items 0 to 5: even ones plain (orange), odd ones blue; 0 and 1
/// dots, 2 and 3 bars, 4 and 5 pans. The blue variant is the colour bit, unless the bit is inverted.
class ButtonLEDStyle : public ChoiceValueEdit
{
public:
    static constexpr unsigned kItemCount = 6;

    ButtonLEDStyle(Multiple<LEDStyleType> style, LEDColorType colorType, bool colorBit,
                   bool colorBitInverted);
    ~ButtonLEDStyle() override;

    /// Shows the item's text and with `emit` emits its style and colour bit; nothing above item 5.
    void selectItem(unsigned item, bool emit);
    /// The text of an item for this edit's colour type; empty above item 5.
    std::string itemText(unsigned item) const;

    boost::signals2::signal<void(LEDStyleType, bool)> valueChanged;

private:
    LEDColorType m_eColorType;
    bool m_bColorBitInverted;
};

/// Whether a button acts on release or on press ("Action on"): "Up" and "Down", or on a knob's cap
/// "Release" and "Touch".
class ButtonReactionEdit : public ChoiceValueEdit
{
public:
    using eButtonReaction = HWL2::IButtonAssignment::eButtonReaction;

    static const std::vector<std::string> m_buttonActionTitles;
    static const std::vector<std::string> m_capActionTitles;

    explicit ButtonReactionEdit(bool capTitles);
    ~ButtonReactionEdit() override;

    void selectValue(eButtonReaction reaction);
    void setValueFrom(Multiple<eButtonReaction> reaction);

    boost::signals2::signal<void(eButtonReaction)> valueChanged;

private:
    const std::vector<std::string>& titles() const;

    bool m_bCapTitles;
};

/// A knob's value display ("Display"): "Unipolar" or "Bipolar"; the title can be hidden.
class KnobBipolarDisplayEdit : public ChoiceValueEdit
{
public:
    using eKnobBipolarDisplay = HWL2::IKnobAssignment::eKnobBipolarDisplay;

    static const std::vector<std::string> m_knobBipolarDisplayTitle;

    KnobBipolarDisplayEdit();
    ~KnobBipolarDisplayEdit() override;

    void selectValue(eKnobBipolarDisplay display);
    void setValueFrom(Multiple<eKnobBipolarDisplay> display);
    /// Shows or hides the title; the menu stays.
    void showLabel(bool show);

    boost::signals2::signal<void(eKnobBipolarDisplay)> valueChanged;

private:
    std::shared_ptr<TWL::Label> m_pLabel;
};

/// A knob's display direction ("Display"): "Horizontal" or "Vertical".
class KnobDisplayDirectionEdit : public ChoiceValueEdit
{
public:
    using eKnobDisplayDirection = HWL2::IKnobAssignment::eKnobDisplayDirection;

    static const std::vector<std::string> m_knobDisplayDirectionTitles;

    KnobDisplayDirectionEdit();
    ~KnobDisplayDirectionEdit() override;

    void selectValue(eKnobDisplayDirection direction);
    void setValueFrom(Multiple<eKnobDisplayDirection> direction);

    boost::signals2::signal<void(eKnobDisplayDirection)> valueChanged;
};

/// A choice among the entries of a value map, in key order. The map is the caller's (one of the static
/// maps here) and must outlive the edit. A value that is not a key is refused with `std::out_of_range`
/// before anything changes.
class SelectionButton : public ChoiceValueEdit
{
public:
    using tValueMap = std::map<unsigned, std::string>;

    static const tValueMap s_collKeyZoneTypeSelection;
    static const tValueMap s_collKeyZoneVelocityCurves;
    static const tValueMap s_collLedModeSelection;
    static const tValueMap s_collOnOffSelection;
    static const tValueMap s_collTouchstripModeSelection;
    static const tValueMap s_collTouchstripAbsRel;
    static const tValueMap s_collDisplaySelection;

    SelectionButton(const std::string& title, const tValueMap& values);
    ~SelectionButton() override;

    void selectValue(unsigned value);
    void setValue(Multiple<unsigned> value);

    boost::signals2::signal<void(unsigned)> valueChanged;

private:
    const tValueMap& m_rValues;
};

/// The colour mode of RGB LEDs ("Color Mode"): "Single", "Dual", and with the full modes "HSB" (when
/// offered) and "Indexed".
class ColorModeEdit : public ChoiceValueEdit
{
public:
    using eLEDColorMode = HWL2::ILEDProperties::eLEDColorMode;

    static const std::vector<std::string> m_ColorModeTitles;

    ColorModeEdit(Multiple<eLEDColorMode> mode, bool hsbOffered, bool fullModesOffered);
    ~ColorModeEdit() override;

    void selectValue(eLEDColorMode mode);

    boost::signals2::signal<void(eLEDColorMode)> valueChanged;
};

} // namespace VX
