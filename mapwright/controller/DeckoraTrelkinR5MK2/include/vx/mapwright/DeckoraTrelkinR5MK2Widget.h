#pragma once

#include "vx/mapwright/IGuiMultipleSectionSupport.h"

#include <cstddef>
#include <memory>
#include <string>

namespace VX
{

namespace TWL
{
class Bar;
} // namespace TWL

/// The picture of the Deckora Trelkin R5 MK2: three device sections shown one at a time, the left side
/// (footswitch, FX unit 1, decks A and C: "S1"), the middle (the mixer's centre and the four channel
/// strips: "S2") and the right side (FX unit 2, headphone mix, microphone volume, decks B and D: "S3").
/// The picture ("Group", top to bottom) holds the main panel "MainPanel" ("SubPanel", 999 × 642, left out
/// of the picture's arrangement) that parents every element and the page menu, then the navigation strip
/// "WidgetNavi" (three equal thirds). Every element is an "AssignableButton" styled with its control name;
/// the skin places and draws it and the picture's "section" chooses the section's device picture. The
/// picture builds itself in its constructor and keeps its elements for its life. Main thread only.
class DeckoraTrelkinR5MK2Widget : public IGuiMultipleSectionSupport
{
public:
    /// `model` is the controller's R5 MK2 instance model (three device sections); it must outlive the
    /// picture. Built on the left side, whatever the model's current section.
    explicit DeckoraTrelkinR5MK2Widget(Model* model);
    ~DeckoraTrelkinR5MK2Widget() override;

    static const std::string& getClassStatic();
    /// "DeckoraTrelkinR5MK2Widget": the skin tells this picture from the other deck pictures by it.
    const std::string& getClass() const override;

    Model* getModel() const override { return m_pModel; }
    const std::shared_ptr<TWL::Bar>& getMainPanel() const { return m_pMainPanel; }

private:
    /// The strip "WidgetNavi": a section picked there becomes current and the model follows.
    void createNavigationPanel();
    /// The footswitch and FX unit 1 (section 0).
    void createLeftPart();
    /// Channel strips C and A, the mixer's centre, channel strips B and D (section 1).
    void createMiddlePart();
    /// FX unit 2, the headphone mix and the microphone volume (section 2).
    void createRightPart();
    /// The channel strips of decks C then A, and of decks B then D.
    void createMiddleAC();
    void createMiddleBD();
    /// The page menu of both sides and the deck controls that change with the page.
    void createPageWidgets();

    /// One element as every element of this picture is made: appended to the main panel as
    /// "AssignableButton" without caption, filed under (section, key), laid out right to left, styled with
    /// its control name (ASCII), "page" = "<Page>" and "selected" = "false".
    void insertElement(unsigned section, unsigned key, const char* name);
    /// `insertElement` for each name of a list, in order.
    template <std::size_t N>
    void insertElements(unsigned section, unsigned key, const char* const (&names)[N])
    {
        for (const char* name : names)
            insertElement(section, key, name);
    }

    std::shared_ptr<TWL::Bar> m_pMainPanel;
    Model* m_pModel;
};

} // namespace VX
