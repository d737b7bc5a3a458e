#pragma once

#include <cstddef>

/// The control-name constants of every supported model, each in its model's namespace below VX::HWL2
/// (for example `VX::HWL2::GrovelleHalvar::BUTTON_ENTER_ID` holding "ButtonEnter"). The text, not the
/// identifier, is what templates store and what pages look assignments up by. The constants are
/// character arrays initialised at compile time, so no static object can see them unset.

namespace VX::HWL2
{

#define VX_CONTROL_MODEL(ns, title)
#define VX_CONTROL_NAME(ns, identifier, text)                                                                \
    namespace ns                                                                                             \
    {                                                                                                        \
    inline constexpr char identifier[] = text;                                                               \
    }
#include "vx/hwl2/ControlNames.def"
#undef VX_CONTROL_NAME
#undef VX_CONTROL_MODEL

/// One entry of the control-name table: the constant's namespace below VX::HWL2, its identifier and
/// its text (the constant itself).
struct ControlNameEntry
{
    const char* strNamespace;
    const char* strIdentifier;
    const char* strText;
};

/// One model's run of entries in the table, in declaration order.
struct ControlNameModel
{
    const char* strNamespace;
    const char* strTitle;
    const ControlNameEntry* pEntries;
    std::size_t nCount;
};

/// The whole vocabulary: every constant of every model, in declaration order.
const ControlNameEntry* getControlNameTable(std::size_t& count);

/// The models of the vocabulary, in declaration order.
const ControlNameModel* getControlNameModels(std::size_t& count);

} // namespace VX::HWL2
