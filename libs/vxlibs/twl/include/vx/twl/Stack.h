#pragma once

#include "vx/twl/WidgetTemplate.h"

namespace VX::TWL
{

/// Shows one of its children (the top), sized to fill the stack, and deactivates the others. The top
/// index counts every child in list order, those outside alignment too; -1 shows none.
class Stack : public WidgetTemplate<Stack>
{
public:
    Stack() = default;
    ~Stack() override;

    static const std::string& getClassStatic();
    const std::string& getClass() const override;

    /// Panel painting and the style class.
    Stack& style(const char* styleClass);

    int getTopIndex() const { return m_nTop; }
    /// The child's position in the child list, -1 when it is not a child.
    void setTop(const std::shared_ptr<Widget>& child);
    void setTop(int index);
    void setTopIndex(int index) { setTop(index); }
    /// The stack takes the top child's size with its outer margins and the stack's margins.
    void setSizeToTop();

    void onAlign() override;

private:
    int m_nTop = -1;
};

} // namespace VX::TWL
