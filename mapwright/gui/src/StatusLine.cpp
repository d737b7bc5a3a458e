/*
 * Shows a list of text lines as a column of labels, and rewrites the labels when a newly set list
 * differs from the last one.
 */
#include "vx/mapwright/StatusLine.h"

#include "vx/twl/MultilineText.h"

namespace VX
{

StatusLine::StatusLine()
{
    style(TWL::eAlignTopToBottom, "StatusLine");
    styleLengthByExtent();
}

StatusLine::~StatusLine() = default;

void StatusLine::setLines(const std::vector<tLine>& lines)
{
    if (lines == m_vecLines)
        return;
    m_vecLines = lines;
    // Labels are added but never removed: going from three lines to one keeps three labels and
    // deactivates the last two, ready for a longer list later.
    while (m_vecLabels.size() < lines.size())
    {
        auto label = std::make_shared<TWL::MultilineLabel>();
        label->setAutoResize(true);
        insertChild(label, "StatusText");
        label->style("StatusText");
        m_vecLabels.push_back(label);
    }
    for (std::size_t i = 0; i < m_vecLabels.size(); ++i)
    {
        const bool shown = i < lines.size();
        m_vecLabels[i]->setActive(shown);
        if (!shown)
            continue;
        m_vecLabels[i]->setAttribute("attention", lines[i].m_bAttention ? "true" : "false");
        m_vecLabels[i]->setText(lines[i].m_strText);
    }
    setAlign();
}

std::string StatusLine::getText() const
{
    std::string text;
    for (const tLine& line : m_vecLines)
        text += (text.empty() ? "" : "\n") + line.m_strText;
    return text;
}

} // namespace VX
