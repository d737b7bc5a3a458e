#pragma once

#include <cstdint>

namespace VX::HWL2::ProductDB
{

/// The hardware models the editor builds an editing model for. Two models of the same hardware model
/// (units of a multi-unit model) have the same product type; the numbers are stable.
enum eProductType : std::uint32_t
{
    eProductNone = 0,
    eProductSonavexTrelkinKeyboard = 1,
    eProductGrovelleMK1 = 4,
    eProductGrovelleMK2 = 5,
    eProductGrovellePipsa = 6,
    eProductGrovellePipsaMK2 = 7,
    eProductGrovelleHalvar = 8,
    eProductGrovelleZentro = 9,
    eProductDeckoraTrelkinV3 = 11,
    eProductDeckoraTrelkinP4 = 12,
    eProductDeckoraTrelkinR3 = 13,
    eProductDeckoraTrelkinR3MK2 = 14,
    eProductDeckoraTrelkinR5 = 15,
    eProductDeckoraTrelkinR5MK2 = 16,
    eProductDeckoraTrelkinR6 = 17,
    eProductDeckoraTrelkinR9 = 18,
    eProductDeckoraTrelkinK2 = 19,
    eProductDeckoraTrelkinK2MK2 = 20,
    eProductDeckoraTrelkinM3 = 21,
    eProductDeckoraTrelkinM4 = 22,
};

} // namespace VX::HWL2::ProductDB
