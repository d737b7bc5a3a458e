#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace VX
{

/// What a calibration driver hands to a calibration wizard: the callbacks that command the device at the
/// wizard's fixed points, the answers the wizard asks for, and its texts, each under its type number. A
/// type without an entry is not called. A plain value: the wizard keeps a copy.
class IDialogConfiguration
{
public:
    enum eCalibrationFunctionType : std::uint32_t
    {
        eCalibrationFinish = 0,        ///< knobs: the completed page; jog wheel: a closing page, cancel
        eCalibrationOpen = 1,          ///< knobs: before the first page
        eCalibrationCancel = 2,        ///< knobs: the user cancels
        eCalibrationFirstEnd = 3,      ///< knobs: page 1 is shown
        eCalibrationSecondEnd = 4,     ///< knobs: page 2 is shown
        eCalibrationCentre = 5,        ///< knobs: the centre page is shown
        eCalibrationJogLeaveIntro = 6, ///< jog wheel: NEXT on the introduction
        eCalibrationJogLeave12 = 7,    ///< jog wheel: leaving the 12 o'clock page
        eCalibrationJogLeave3 = 8,     ///< jog wheel: leaving the 3 o'clock page
        eCalibrationJogLeave6 = 9,     ///< jog wheel: leaving the 6 o'clock page
        eCalibrationJogLeave9 = 10,    ///< jog wheel: leaving the 9 o'clock page
        eCalibrationJogRestore = 11,   ///< jog wheel: RESTORE
    };

    enum eConfirmationFunctionType : std::uint32_t
    {
        eConfirmJogwheelStep = 0, ///< jog wheel: the last step succeeded
        eConfirmSkipCentre = 1,   ///< knobs: true skips the centre page
        /// Knobs: the finishing request reached the service; false turns the completed page into a failure
        /// page. Without an entry the completed page reports success.
        eConfirmFinished = 2,
    };

    enum eTextRetrievalFunctionType : std::uint32_t
    {
        eTextTitle = 0,     ///< both: title and heading
        eTextSubject = 1,   ///< knobs: the controls and the action (%1%)
        eTextFirstEnd = 2,  ///< knobs: the first end position (%2% of page 1)
        eTextSecondEnd = 3, ///< knobs: the second end position (%2% of page 2)
    };

    using tCalibrationFunction = std::function<void()>;
    using tConfirmationFunction = std::function<bool()>;
    using tTextRetrievalFunction = std::function<void(std::string&)>;

    std::map<eCalibrationFunctionType, tCalibrationFunction> m_mapCalibrationFunctions;
    std::map<eConfirmationFunctionType, tConfirmationFunction> m_mapConfirmationFunctions;
    std::map<eTextRetrievalFunctionType, tTextRetrievalFunction> m_mapTextRetrievalFunctions;

    /// A confirmation that always agrees: drivers bind it to skip the centre page.
    static bool alwaysConfirmTrue() { return true; }
};

} // namespace VX
