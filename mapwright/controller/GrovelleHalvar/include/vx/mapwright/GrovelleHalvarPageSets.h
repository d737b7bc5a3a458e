#pragma once

namespace VX::DETAIL
{

/// The Grovelle Halvar's page sets, as its model numbers them and its picture shows them.
enum eHalvarPageSet : unsigned
{
    eHalvarKnobPages = 0,
    eHalvarPadPages = 1,
    /// The I/O and level pages.
    eHalvarMasterPages = 2,
    eHalvarJogwheelPages = 3,
    eHalvarPageSetCount = 4,
};

} // namespace VX::DETAIL
