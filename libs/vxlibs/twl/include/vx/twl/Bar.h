#pragma once

#include "vx/twl/PanelDrawer.h"
#include "vx/twl/WidgetTemplate.h"

#include <functional>

namespace VX::TWL
{

/// The linear container: lays its children out one after another along one axis with a fixed spacing,
/// can give the length left over to one flexible child, and can size itself from its children (breadth
/// from their sizes, length from their summed extent). Along a horizontal bar the length is the width.
class Bar : public WidgetTemplate<Bar>
{
public:
    using tBreadthFunction = std::function<void(Bar&)>;

    Bar();
    ~Bar() override;

    static const std::string& getClassStatic();
    const std::string& getClass() const override;

    /// The direction, the panel painting and the style class.
    Bar& style(eWidgetAlignment alignment, const char* styleClass);

    eWidgetAlignment getAlignment() const { return m_eAlignment; }
    /// Left to right or right to left.
    bool isHorizontal() const
    {
        return m_eAlignment == eAlignLeftToRight || m_eAlignment == eAlignRightToLeft;
    }
    int getSpacing() const { return m_nSpacing; }
    /// The spacing the style's "spacing" sets, for bars built in code.
    void setSpacing(int spacing);
    int getFlex() const { return m_nFlex; }
    /// The flexible child by identity; -1 when it is not a child.
    void setFlex(const std::shared_ptr<Widget>& child);
    void setFlex(int index);
    bool isLengthByExtent() const { return m_bLengthByExtent; }

    // Sizing modes: each installs its steps and asks for an alignment.
    Bar& styleBreadthBestFit();
    Bar& styleBreadthMax();
    Bar& styleLengthByExtent();
    Bar& styleBreathMaxAndLengthByExtent();
    Bar& styleBreathBestFitAndLengthByExtent();

    // Sizing steps, public so that other widgets can install them as callbacks.
    void setBreadthBestFit();
    void setBreadthMax();
    void setLengthByExtent();
    void setBreadthMaxAndLengthByExtent();

    /// The summed outer length of the arranged visible children and the spacings between them; the
    /// bar's margins on the length axis when asked. Alignments other than the four give 0.
    int getExtent(bool withMargins) const;

    void onAlign() override;
    void onStyleSheetChanged() override;
    void setArrangedWidth(int w) override;
    void setArrangedHeight(int h) override;

protected:
    void setAlignment(eWidgetAlignment alignment);

private:
    bool isLayoutAlignment() const;
    /// Active, ancestors active and inside alignment.
    static bool isArranged(const Widget& child);
    int lengthOf(const GP::Point& p) const { return isHorizontal() ? p.x : p.y; }
    int breadthOf(const GP::Point& p) const { return isHorizontal() ? p.y : p.x; }
    /// A point with the length and breadth on their axes.
    GP::Point makePoint(int length, int breadth) const
    {
        return isHorizontal() ? GP::Point{length, breadth} : GP::Point{breadth, length};
    }
    int outerLength(const Widget& child) const;
    int outerBreadth(const Widget& child) const;
    /// Both margins on the length (breadth) axis.
    int lengthMargins(const Margin& margin) const;
    int breadthMargins(const Margin& margin) const;
    /// A breadth mode: the step before the children are placed and after they were aligned.
    Bar& installBreadth(void (Bar::*step)());
    void installLengthByExtent();
    /// Logs that a style rule gives a size the bar also computes ("Breadth" or "Length" in the text).
    void logSizeContradiction(const char* property, const char* computedBy) const;

    eWidgetAlignment m_eAlignment = eAlignTopToBottom;
    int m_nSpacing = 0;
    int m_nFlex = -1;
    tBreadthFunction m_fnBreadth;
    bool m_bLengthByExtent = false;
    PanelDrawer m_aDrawer;
};

} // namespace VX::TWL
