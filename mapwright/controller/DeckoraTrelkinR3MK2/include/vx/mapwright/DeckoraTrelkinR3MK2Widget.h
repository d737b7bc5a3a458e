#pragma once

#include "vx/mapwright/IGuiMultipleSectionSupport.h"

#include <memory>
#include <string>

namespace VX
{

namespace TWL
{
class Bar;
} // namespace TWL

/// The picture of the Deckora Trelkin R3 MK2: one element per control on a fixed 999 × 666 "MainPanel"
/// ("SubPanel") that the picture's own arrangement leaves alone, a strip "WidgetNavi" of three equal thirds
/// (left side, mixer, right side) and the rubber-band box. The picture's attribute "section" ("S1" to
/// "S3") names the shown device section; only that section's elements show. Every element is an
/// "AssignableButton" styled with its control name, "page" = "<Page>" and "selected" = "false"; the
/// template's controls are filed under key 8, the decks' controls under page set 0, whose one page menu
/// serves both decks. Built completely by the constructor; main thread only.
class DeckoraTrelkinR3MK2Widget : public IGuiMultipleSectionSupport
{
public:
    /// `model` is the controller's R3 MK2 instance model; it must outlive the picture.
    explicit DeckoraTrelkinR3MK2Widget(Model* model);
    ~DeckoraTrelkinR3MK2Widget() override;

    Model* getModel() const override { return m_pModel; }

    static const std::string& getClassStatic();
    /// "DeckoraTrelkinR3MK2Widget": the skin places this model's controls by it, as other decks have
    /// controls of the same names.
    const std::string& getClass() const override;

    const std::shared_ptr<TWL::Bar>& getMainPanel() const { return m_pMainPanel; }

private:
    /// The main panel's style and size, the navigation strip, then the template's and the pages' elements.
    void createMainPanel();
    /// The 42 controls of the template itself (effect units, mixer, cue mix), filed under key 8.
    void createTemplateWidgets();
    /// The page menu of both decks and the 28 deck controls, filed under page set 0.
    void createPageWidgets();

    std::shared_ptr<TWL::Bar> m_pMainPanel;
    Model* m_pModel;
};

} // namespace VX
