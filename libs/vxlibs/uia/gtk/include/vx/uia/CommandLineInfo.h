#pragma once

#include <cstdint>
#include <string>

namespace VX::UIA
{

/// Collects the switches and values of the command line. Shell flag 8 asks the program to open
/// `m_strFileName`.
class CommandLineInfo
{
public:
    CommandLineInfo() = default;
    // Not deleted through a base pointer.
    ~CommandLineInfo() = default;

    /// `param` without its leading '-' when `isSwitch`; `isLast` for the final argument. False when a value
    /// has nowhere to go.
    virtual bool parseParam(const char* param, bool isSwitch, bool isLast);

    std::uint32_t m_nShellFlags = 4;
    std::uint32_t m_nLastSwitch = 0;
    std::string m_strFileName;
    std::string m_strExtra1;
    std::string m_strExtra2;
    std::string m_strExtra3;
};

} // namespace VX::UIA
