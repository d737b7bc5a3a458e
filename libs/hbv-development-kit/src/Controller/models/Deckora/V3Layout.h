#pragma once

// The LED layout of the Deckora Trelkin V3, which the R9 repeats for each of its two units (LED numbers
// shifted by 118).
#define VX_TRELKIN_V3_RUNS(o)                                                                                \
    rgb(0 + (o), 23 + (o)), compound(44 + (o), 51 + (o)), compound(53 + (o), 54 + (o)),                      \
        compound(56 + (o), 57 + (o)), ring(60 + (o), 67 + (o), 4, 2), chain(68 + (o), 117 + (o), 25, 2)
