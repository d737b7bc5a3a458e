#pragma once

#include "vx/mapwright/ICalibrationDialog.h"
#include "vx/twl/Bar.h"
#include "vx/twl/Button.h"
#include "vx/twl/Label.h"
#include "vx/twl/MultilineText.h"
#include "vx/uia/EventData.h"
#include "vx/uia/testing/HeadlessBackend.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace CalibrationWizard
{

/// A view of the shown wizard: what the user sees and the buttons they can press.
class WizardView
{
public:
    /// The toolkit's control-key code of Return.
    static constexpr std::uint32_t s_nReturnKey = 5;

    explicit WizardView(VX::UIA::Testing::HeadlessWindowImpl& window)
        : m_rDialog(dynamic_cast<const VX::ICalibrationDialog&>(window.getWindow())), m_rWindow(window)
    {
    }

    const VX::TWL::Widget& root() const { return *m_rDialog.getRoot(); }
    std::string heading() const
    {
        return static_cast<const VX::TWL::Label&>(*root().getChildren().at(0)->getChildren().at(0)).getText();
    }
    std::string message() const
    {
        return static_cast<const VX::TWL::MultilineLabel&>(*root().getChildren().at(1)->getChildren().at(0))
            .getText();
    }
    /// The captions of the buttons the user can press, left to right.
    std::vector<std::string> pressable() const
    {
        std::vector<std::string> captions;
        for (const auto& child : root().getChildren().at(2)->getChildren())
            if (auto* button = dynamic_cast<const VX::TWL::Button*>(child.get()))
                if (button->isActive() && button->isEnabled())
                    captions.push_back(button->getText());
        return captions;
    }
    /// Clicks the pressable button of the caption; a failure when there is none.
    void press(const std::string& caption) const
    {
        for (const auto& child : root().getChildren().at(2)->getChildren())
            if (auto* button = dynamic_cast<VX::TWL::Button*>(child.get()))
                if (button->isActive() && button->isEnabled() && button->getText() == caption)
                {
                    // Return on the focused button clicks it, as the mouse does.
                    button->keyAction = 1;
                    VX::UIA::KeyDownEventData key;
                    key.key = s_nReturnKey;
                    EXPECT_TRUE(button->onKey(VX::UIA::eEventKeyDown, &key));
                    return;
                }
        ADD_FAILURE() << "no pressable " << caption;
    }
    std::string finished(const std::string& caption) const
    {
        for (const auto& child : root().getChildren().at(2)->getChildren())
            if (auto* button = dynamic_cast<const VX::TWL::Button*>(child.get()))
                if (button->getText() == caption && button->isActive())
                    return button->getAttribute("isFinished") ? *button->getAttribute("isFinished") : "";
        return "none";
    }
    VX::UIA::Testing::HeadlessWindowImpl& window() const { return m_rWindow; }

private:
    const VX::ICalibrationDialog& m_rDialog;
    VX::UIA::Testing::HeadlessWindowImpl& m_rWindow;
};

} // namespace CalibrationWizard
