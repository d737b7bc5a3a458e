#pragma once

#include "vx/mapwright/GeneratedSelectionPicture.h"
#include "vx/mapwright/IGuiPageSupport.h"
#include "vx/mapwright/IGuiTransportSupport.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace VX
{

/// A generated picture with a transport panel and page sets of its own (the Grovelle Halvar and Zentro):
/// one page menu per set in the main panel, the elements each set relabels, and the buttons that switch a
/// set's pages on the unit, which leave the picture while the set is on. Main thread only; the model
/// outlives the picture.
class GeneratedPageSetPicture : public GeneratedSelectionPicture<IGuiTransportSupport<ControllerWidget>>,
                                public IGuiPageSupport
{
public:
    using tElements = DETAIL::tGeneratedElements;
    using tPageElements = DETAIL::tGeneratedPageElements;

    GeneratedPageSetPicture(Model* model, unsigned pageSets);
    ~GeneratedPageSetPicture() override;

    /// The labels of the set's elements; nothing for a set the picture does not have.
    void updatePageEntries(unsigned pageSet) override;
    Model* getModel() const override { return m_pModel; }

    const tPageElements& getPageElements(unsigned pageSet) const { return m_vecPageElements.at(pageSet); }

protected:
    /// The set's menu, made in the main panel under `name` and styled with `caption` and `menuStyle`; it
    /// lists the set's pages when it opens.
    void insertPageMenu(unsigned pageSet, const char* name, const char* caption, const char* menuStyle);
    /// The set's menu; null for a set the picture does not have.
    std::shared_ptr<TWL::ButtonMenu> findPageMenu(unsigned pageSet) const;
    /// The buttons that switch the set's pages on the unit: hidden and disabled while the set is on, shown
    /// and enabled when it is off. Then the set's menu follows. While hidden, each stands on the picture as
    /// a printed key: a disabled bar of its look and name (named "AssignableButton" and of its style class,
    /// which the skin places and draws as the switch) that takes no press, so that the key the unit has
    /// there keeps its name; unless `printed` is false, where the picture puts keys of its own in their
    /// places.
    void showPageSwitches(unsigned pageSet, const std::vector<std::string>& ids, bool on,
                          bool printed = true);

    Model* const m_pModel;
    std::vector<tPageElements> m_vecPageElements;
    std::vector<std::shared_ptr<TWL::ButtonMenu>> m_vecPageMenus;
    /// The printed keys of the page switches, by control id, made when their set is first on.
    std::map<std::string, std::shared_ptr<TWL::Bar>> m_mapPrintedSwitches;
    /// Declared last: it goes first, before the menus and elements it holds.
    std::shared_ptr<TWL::Bar> m_pMainPanel;
};

} // namespace VX
