#pragma once

// The LED layout of the Deckora Trelkin V3, which the R9 repeats for each of its two units (LED numbers
// shifted by 118, switch numbers by 64).
#define VX_TRELKIN_V3_RUNS(o)                                                                                \
    rgb(0 + (o), 23 + (o)), compound(44 + (o), 51 + (o)), compound(53 + (o), 54 + (o)),                      \
        compound(56 + (o), 57 + (o)), ring(60 + (o), 67 + (o), 4, 2), chain(68 + (o), 117 + (o), 25, 2)

// The switch LEDs of a V3 unit: the deck switches 0-23 (`s` the unit's first switch, `o` its LED shift)...
#define VX_TRELKIN_V3_DECK_SWITCHES(s, o)                                                                    \
    sw(0 + (s), 31 + (o)), sw(4 + (s), 30 + (o)), sw(5 + (s), 29 + (o)), sw(6 + (s), 24 + (o)),              \
        sw(7 + (s), 25 + (o)), sws(8 + (s), 10 + (s), 28 + (o), -1), sws(11 + (s), 14 + (s), 33 + (o)),      \
        sw(16 + (s), 39 + (o)), sws(17 + (s), 20 + (s), 43 + (o), -1), sw(21 + (s), 38 + (o)),               \
        sw(22 + (s), 32 + (o)), sw(23 + (s), 37 + (o))

// ...and the player switches (`s` the first), 32-55 on the V3 (after switches 24-27, LEDs 118-121, which the
// R9 lacks) and straight after the deck switches on the R9.
#define VX_TRELKIN_V3_PLAYER_SWITCHES(s, o)                                                                  \
    sw(0 + (s), 6 + (o)), sw(1 + (s), 9 + (o)), sw(8 + (s), 3 + (o)), sw(9 + (s), 21 + (o)),                 \
        sw(10 + (s), 53 + (o), 1), sw(11 + (s), 0 + (o)), sw(12 + (s), 52 + (o)), sw(13 + (s), 12 + (o)),    \
        sw(14 + (s), 15 + (o)), sw(15 + (s), 18 + (o)), sw(16 + (s), 50 + (o), 1),                           \
        sw(17 + (s), 48 + (o), 1), sw(18 + (s), 46 + (o), 1), sw(19 + (s), 44 + (o), 1),                     \
        sw(20 + (s), 59 + (o)), sw(21 + (s), 58 + (o)), sw(22 + (s), 56 + (o), 1), sw(23 + (s), 55 + (o))
