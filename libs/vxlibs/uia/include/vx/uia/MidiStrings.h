#pragma once

#include "vx/gp/CharSequence.h"

#include <string>

namespace VX::UIA
{

/// MIDI note names: "C-2" for note 0 up to "G8" for note 127, sharps only.
class MidiStrings
{
public:
    static constexpr int s_nInvalidNote = 0xFFFF;

    /// The (translated) name of a note 0..127, kept for the life of the process; an empty text for any
    /// other number.
    static const std::string& getMidiNoteName(int note);

    /// The note number of a typed name such as "C#3" or "c -1", or s_nInvalidNote. Reads no further than
    /// the sequence's length and stops at a NUL.
    static int parseMidiNoteName(const GP::CharSequence<char>& text);
};

} // namespace VX::UIA
