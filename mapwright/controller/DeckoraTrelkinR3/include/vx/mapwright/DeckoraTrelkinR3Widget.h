#pragma once

#include "vx/mapwright/DeckoraSectionPicture.h"

#include <memory>
#include <string>

namespace VX
{

class DeckoraTrelkinR3MasterDeckWidget;
class DeckoraTrelkinR3SideDeckWidget;

/// The picture of the Deckora Trelkin R3: the deck frame (navigation strip over the stack of sections)
/// with the R3's left deck, two-channel mixer and right deck. The jog wheels, level meters and channel
/// effect-assign buttons (the own-selection list) show their selection through their selected state
/// instead of a frame. Main thread only.
class DeckoraTrelkinR3Widget : public DeckoraSectionPicture
{
public:
    explicit DeckoraTrelkinR3Widget(Model* model);
    ~DeckoraTrelkinR3Widget() override;

    static const std::string& getClassStatic();
    /// "DeckoraTrelkinR3Widget".
    const std::string& getClass() const override;
};

} // namespace VX
