#pragma once

#include "vx/mapwright/DeckoraDisplayPicture.h"

#include <string>

namespace VX
{

/// The picture of the Deckora Trelkin R9: the display models' frame with an 889 × 800 main panel showing
/// the left deck ("S1"), the mixer ("S2") or the right deck ("S3"). Built on the left deck, whatever the
/// model's current section. Main thread only.
class DeckoraTrelkinR9Widget final : public DeckoraDisplayPicture
{
public:
    /// `model` is the controller's R9 instance model; it must outlive the picture.
    explicit DeckoraTrelkinR9Widget(Model* model);
    ~DeckoraTrelkinR9Widget() override;

    static const std::string& getClassStatic();
    /// "DeckoraTrelkinR9Widget": the skin tells the R9's frame from the other display models' by it.
    const std::string& getClass() const override;

private:
    void createPanelForSection1() override;
    void createPanelForSection2() override;
    void createPanelForSection3() override;
};

} // namespace VX
