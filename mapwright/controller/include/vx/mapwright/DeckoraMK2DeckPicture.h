#pragma once

#include "vx/gp/Rect.h"
#include "vx/mapwright/IGuiMultipleSectionSupport.h"

#include <initializer_list>
#include <memory>
#include <string>

namespace VX
{

namespace TWL
{
class Bar;
} // namespace TWL

/// One element of a second-generation deck picture: the device section it shows in and its control name.
struct tDeckoraMK2Element
{
    unsigned nSection;
    const char* szName;
};

/// What tells the pictures of the second-generation decks (R3 MK2, R5 MK2) apart.
struct tDeckoraMK2PictureRow
{
    /// The picture's class, by which the skin places this model's elements: other decks have controls of
    /// the same names.
    const char* szClass;
    /// The main panel's fixed size.
    GP::Point aPanelSize;
    /// The template's own controls, filed under no page set (key 8): a page change leaves their labels
    /// alone. The pushes under the encoders and jog wheels have no element: they are selected with their
    /// turning control.
    std::initializer_list<tDeckoraMK2Element> collTemplateElements;
    /// The deck controls whose assignments change with the deck's page, filed under page set 0.
    std::initializer_list<tDeckoraMK2Element> collPageElements;
};

/// The picture of a second-generation deck: one element per control on a fixed "MainPanel" ("SubPanel")
/// that the picture's own arrangement leaves alone, a strip "WidgetNavi" of three equal thirds (left side,
/// mixer, right side) and the rubber-band box. The picture's attribute "section" ("S1" to "S3") names the
/// shown device section; only that section's elements show. Every element is an "AssignableButton" styled
/// with its control name, "page" = "<Page>" and "selected" = "false"; one page menu of page set 0 serves
/// both sides, the mixer has none. Built completely by the constructor from the row, on the left side
/// whatever the model's current section; main thread only.
class DeckoraMK2DeckPictureBase : public IGuiMultipleSectionSupport
{
public:
    ~DeckoraMK2DeckPictureBase() override;

    Model* getModel() const override { return m_pModel; }
    const std::shared_ptr<TWL::Bar>& getMainPanel() const { return m_pMainPanel; }

protected:
    /// `model` is the controller's instance model (three device sections); it must outlive the picture.
    DeckoraMK2DeckPictureBase(Model* model, const tDeckoraMK2PictureRow& row);

private:
    /// The page menu of both sides and the page elements.
    void createPageWidgets(const tDeckoraMK2PictureRow& row);
    /// One element as every element of this picture is made: appended to the main panel as
    /// "AssignableButton" without caption, filed under (section, key), laid out right to left, styled with
    /// its control name (ASCII), "page" = "<Page>" and "selected" = "false".
    void insertElement(unsigned section, unsigned key, const char* name);

    std::shared_ptr<TWL::Bar> m_pMainPanel;
    Model* m_pModel;
};

/// The picture of the second-generation deck of row `TRow`.
template <const tDeckoraMK2PictureRow& TRow>
class DeckoraMK2DeckPicture final : public DeckoraMK2DeckPictureBase
{
public:
    explicit DeckoraMK2DeckPicture(Model* model) : DeckoraMK2DeckPictureBase(model, TRow) {}

    static const std::string& getClassStatic()
    {
        static const std::string s_strName(TRow.szClass);
        return s_strName;
    }
    const std::string& getClass() const override { return getClassStatic(); }
};

namespace DETAIL
{
/// The rows of the R3 MK2 and R5 MK2 pictures, in DeckoraMK2DeckPictures.cpp.
extern const tDeckoraMK2PictureRow s_aR3MK2PictureRow;
extern const tDeckoraMK2PictureRow s_aR5MK2PictureRow;
} // namespace DETAIL

} // namespace VX
