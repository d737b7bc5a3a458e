#pragma once

#include <map>
#include <memory>
#include <string>

namespace VX
{

namespace TWL
{
class ButtonMenu;
}

class IAssignable;
class IAssignmentSupport;

/// The page menus of a controller picture, as the main widget refreshes them when the page list of a page
/// set changed.
class IGuiPageSupport
{
public:
    virtual ~IGuiPageSupport();

    /// The elements of the page set show their current labels.
    virtual void updatePageEntries(unsigned pageSet) = 0;
    /// The set's page menu shows the name, "<unnamed>" when empty; nothing without a menu.
    virtual void updatePageMenuTitle(unsigned pageSet, const std::string& title);
    /// Shows or hides the set's page menu; nothing without one.
    virtual void enablePageSet(unsigned pageSet, bool enabled);
    /// Null when the set has no menu.
    virtual std::shared_ptr<TWL::ButtonMenu> getPageMenu(unsigned pageSet) = 0;
    /// Nothing here.
    virtual void setPageMenu(const std::shared_ptr<TWL::ButtonMenu>& menu, unsigned pageSet, unsigned section,
                             bool active);
};

/// The page support of a picture with one page menu, whose page set is never switched off: it keeps the
/// elements that show page assignments (name to element) and relabels them from the model.
class IGuiSinglePageSupport : public IGuiPageSupport
{
public:
    using tPageEntries = std::map<std::string, std::shared_ptr<IAssignable>>;

    /// The labels come from `labels`, which outlives the picture.
    explicit IGuiSinglePageSupport(const IAssignmentSupport* labels) : m_pLabels(labels) {}
    ~IGuiSinglePageSupport() override;

    /// Every page entry shows the model's label for its name.
    void updatePageEntries(unsigned pageSet) override;
    /// Nothing: the menu always shows.
    void enablePageSet(unsigned pageSet, bool enabled) override;

    tPageEntries& getPageEntries() { return m_mapPageEntries; }

private:
    const IAssignmentSupport* m_pLabels;
    tPageEntries m_mapPageEntries;
};

} // namespace VX
