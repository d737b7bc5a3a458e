#pragma once

#include "vx/mapwright/IDialogConfiguration.h"
#include "vx/mapwright/IWidgetCreator.h"
#include "vx/twl/Window.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace VX
{

namespace TWL
{
class Bar;
class Button;
class Label;
class MultilineLabel;
} // namespace TWL

/// The common part of the calibration wizards: the driver's configuration, the page shown and the modal
/// run. The wizards own the pages, texts and buttons; everything that touches the hardware happens in the
/// configuration's callbacks. Made on the driver's stack for one calibration; user-interface thread only.
class ICalibrationDialog : public TWL::Dialog, public IWidgetCreator
{
public:
    static constexpr int s_nWidth = 380;
    static constexpr int s_nHeight = 152;

    explicit ICalibrationDialog(const IDialogConfiguration& configuration);
    ~ICalibrationDialog() override;

    /// Builds the wizard, shows its first page and runs it modally; returns when it has closed.
    virtual void showDialog() = 0;
    virtual void cancelDialog() = 0;
    virtual void constructDialog() = 0;
    virtual void navigateDialog(bool forward) = 0;
    /// Ends the modal run; `showDialog` then returns.
    virtual void closeDialog();
    /// False without an entry; otherwise runs it. An empty entry throws `std::bad_function_call`.
    virtual bool runCalibrationFunction(IDialogConfiguration::eCalibrationFunctionType type) const;
    /// False without an entry; otherwise the entry's answer.
    virtual bool runConfirmationFunction(IDialogConfiguration::eConfirmationFunctionType type) const;
    /// False without an entry (the text untouched); otherwise whether the entry left a text.
    virtual bool runTextRetrievalFunction(IDialogConfiguration::eTextRetrievalFunctionType type,
                                          std::string& text) const;

    std::int32_t getStep() const { return m_nStep; }
    bool isRestoring() const { return m_bRestoring; }

protected:
    /// Root "CalibrationRoot" with "Header" (the title from text 0) and "Body" (the message label); the
    /// footer bar, returned, is the caller's to fill.
    std::shared_ptr<TWL::Bar> constructFrame();
    /// A button without style class in the footer whose click calls `onClick`.
    std::shared_ptr<TWL::Button> addFooterButton(const std::string& name, const std::string& caption,
                                                 std::function<void()> onClick);
    /// A spacer label in the footer; `flexible` makes it take the free width.
    void addFooterSpace(bool flexible);
    void setMessage(const std::string& text);
    /// Lays the footer out again so that changed captions take effect.
    void relayoutFooter();
    /// Runs the dialog modally with the title (or `fallbackTitle` without one).
    void runModal(const char* fallbackTitle);

    static void setCaption(TWL::Button& button, const std::string& caption);
    static void setFinished(TWL::Button& button, bool finished);

    IDialogConfiguration m_aConfiguration;
    std::int32_t m_nStep = -1;
    bool m_bRestoring = false;
    std::shared_ptr<TWL::Bar> m_pFooterBar;
    std::shared_ptr<TWL::MultilineLabel> m_pMessageLabel;
};

} // namespace VX
