#pragma once

#include "vx/mapwright/DeckoraDisplayPicture.h"

#include <string>

namespace VX
{

/// The picture of the Deckora Trelkin R6: the display models' frame with an 890 × 800 main panel showing
/// the left deck ("S1", 27 elements) or the mixer ("S2", 48 elements: strips C, A, the master controls,
/// strips B, D) or the right deck ("S3", the left deck's 27 controls on the right). Every element is filed
/// under no page set (key 8), so a page change relabels nothing here: the main window relabels the whole
/// section before it asks for the page entries. Built on the left deck, whatever the model's current
/// section. Main thread only.
class DeckoraTrelkinR6Widget final : public DeckoraDisplayPicture
{
public:
    /// `model` is the controller's R6 instance model; it must outlive the picture.
    explicit DeckoraTrelkinR6Widget(Model* model);
    ~DeckoraTrelkinR6Widget() override;

    static const std::string& getClassStatic();
    /// "DeckoraTrelkinR6Widget": the skin tells the R6's frame from the other display models' by it.
    const std::string& getClass() const override;

    /// The page set's elements of the current section relabelled (none on the R6), then the section's
    /// attribute and the strip's mark set again.
    void updatePageEntries(unsigned pageSet) override;

private:
    void createPanelForSection1() override;
    void createPanelForSection2() override;
    void createPanelForSection3() override;
};

} // namespace VX
