#pragma once

#include "vx/mapwright/IGuiPageSupport.h"
#include "vx/mapwright/IGuiTransportSupport.h"

#include <map>
#include <memory>
#include <string>

namespace VX
{

namespace TWL
{
class ButtonMenu;
namespace ButtonImpl
{
struct tSignalData;
}
} // namespace TWL

template <class T>
class AssignableWidget;
class IAssignable;

namespace DETAIL
{

/// The picture of both Pipsa units, built in code after the front panel: the mode and navigation part
/// with the page menu of the knob pages (set 0), the transport buttons, the eight function buttons and
/// the sixteen pads under the menu of the pad pages (set 1). The pads 13 to 16 and 9 to 12 show which pad
/// page is current; GROUP leaves the picture while pad pages are on. Looks come from the skin. Main
/// thread only; the model outlives the picture.
class PipsaPicture : public IGuiTransportSupport<ControllerWidget>, public IGuiPageSupport
{
public:
    using tEntries = std::map<std::string, std::shared_ptr<IAssignable>>;

    /// Where the two units differ.
    struct tLayout
    {
        /// The transport panel's "forController".
        const char* szController;
        /// ControlRow1's fourth button and ControlRow3's fourth: (id, caption) each.
        const char* szRow1Id;
        const char* szRow1Caption;
        const char* szRow3Id;
        const char* szRow3Caption;
        /// GROUP leads its row (else it follows BROWSE and SAMPLING).
        bool bGroupFirst;
        /// "Grid" is one of the host's transport buttons.
        bool bGridIsTransport;
    };

    PipsaPicture(Model* model, const tLayout& layout);
    ~PipsaPicture() override;

    /// Set 1: the pads' labels, and the pad of the current pad page selected (pads 13 to 16 for pages 1
    /// to 4, 9 to 12 for pages 5 to 8). Set 0 has no entries.
    void updatePageEntries(unsigned pageSet) override;
    /// Set 1 on: GROUP disabled and hidden (a press on it starts no box), out of the selection, the pad
    /// panel "hasMenu"; off reverses it all but the selection. The set's menu follows.
    void enablePageSet(unsigned pageSet, bool enable) override;
    /// The knob pages' menu for set 0, the pad pages' for any other.
    std::shared_ptr<TWL::ButtonMenu> getPageMenu(unsigned pageSet) override;
    Model* getModel() const override { return m_pModel; }

    /// The arrows: with Shift the next (previous) template, else the next (previous) knob page.
    void selectNext(const TWL::ButtonImpl::tSignalData* data);
    void selectPrev(const TWL::ButtonImpl::tSignalData* data);

    const tEntries& getPageEntries(unsigned pageSet) const
    {
        return pageSet == 0 ? m_mapKnobEntries : m_mapPadEntries;
    }

private:
    void createLeftPanel();
    void createFunctionPanel();
    void createPadPanel();
    /// One element of the picture: made, its face and itself styled; `inert` ones are not bound.
    std::shared_ptr<AssignableWidget<TWL::Button>>
    insertElement(const std::shared_ptr<TWL::Bar>& parent, const std::string& id, const std::string& caption,
                  const std::string& childName, bool full, bool inert, const char* buttonClass,
                  const char* elementClass);
    std::shared_ptr<TWL::Bar> insertRow(const std::shared_ptr<TWL::Bar>& parent, const std::string& name,
                                        const char* styleClass, bool breadthMax, const char* rowClass);

    const tLayout m_aLayout;
    tEntries m_mapKnobEntries;
    tEntries m_mapPadEntries;
    std::shared_ptr<TWL::ButtonMenu> m_pPageMenu;
    std::shared_ptr<TWL::ButtonMenu> m_pGroupMenu;
    std::shared_ptr<AssignableWidget<TWL::Button>> m_pGroupButton;
    std::shared_ptr<TWL::Bar> m_pMainPanel;
    std::shared_ptr<TWL::Bar> m_pPadPanel;
    Model* m_pModel;
};

/// The picture of one Pipsa unit, the layout row its own.
template <const PipsaPicture::tLayout& Layout>
class PipsaWidget final : public PipsaPicture
{
public:
    explicit PipsaWidget(Model* model) : PipsaPicture(model, Layout) {}
};

} // namespace DETAIL

} // namespace VX
