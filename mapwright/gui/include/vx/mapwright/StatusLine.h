#pragma once

#include "vx/twl/Bar.h"

#include <memory>
#include <string>
#include <vector>

namespace VX::TWL
{
class MultilineLabel;
} // namespace VX::TWL

namespace VX
{

/// The main window's status lines at the foot of the inspector column ("StatusLine"): one
/// "StatusText" label per line, top to bottom, each as tall as its wrapped text. The application says
/// what to show: the service's state, the controller shown and its device, the active template, the
/// last device that arrived. A line whose text asks for attention (the service is missing) carries the
/// attribute "attention" = "true". User-interface thread only.
class StatusLine : public TWL::Bar
{
public:
    struct tLine
    {
        std::string m_strText;
        bool m_bAttention = false;

        bool operator==(const tLine& other) const
        {
            return m_strText == other.m_strText && m_bAttention == other.m_bAttention;
        }
    };

    StatusLine();
    ~StatusLine() override;

    /// Shows the lines; nothing changes when they are those shown.
    void setLines(const std::vector<tLine>& lines);
    const std::vector<tLine>& getLines() const { return m_vecLines; }
    /// The lines as one text, separated by newlines.
    std::string getText() const;

private:
    std::vector<tLine> m_vecLines;
    std::vector<std::shared_ptr<TWL::MultilineLabel>> m_vecLabels;
};

} // namespace VX
