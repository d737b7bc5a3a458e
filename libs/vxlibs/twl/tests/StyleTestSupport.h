#pragma once

#include "vx/twl/ManagerContainer.h"
#include "vx/twl/StyleSheet.h"

#include <string>
#include <vector>

namespace StyleTestSupport
{

/// Collects the error texts of the style system while it lives.
class ErrorSink
{
public:
    ErrorSink()
    {
        VX::TWL::StyleSheetErrorsLogSource::m_logSinks.push_back([this](const std::string& text)
                                                                 { m_vecTexts.push_back(text); });
    }
    ~ErrorSink() { VX::TWL::StyleSheetErrorsLogSource::m_logSinks.pop_back(); }
    ErrorSink(const ErrorSink&) = delete;
    ErrorSink& operator=(const ErrorSink&) = delete;

    std::vector<std::string> m_vecTexts;
};

/// The rules of one property of a sheet, empty when it has none.
inline const VX::TWL::StyleSheet::tRuleList& rulesOf(const VX::TWL::StyleSheet& sheet,
                                                     const std::string& name)
{
    static const VX::TWL::StyleSheet::tRuleList s_empty;
    const auto found = sheet.getRules().find(name);
    return found == sheet.getRules().end() ? s_empty : found->second;
}

} // namespace StyleTestSupport
