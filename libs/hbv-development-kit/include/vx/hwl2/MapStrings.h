/*
 * Fixed texts in two groups: labels that name MIDI messages on a screen, and words stored in or
 * matched against template files. Each is an inline constexpr array, so including files share one
 * definition and sizeof counts the terminating 0 ("PLAY" gives 5). Changing a file word changes
 * the format: elements saved with the former word would no longer match it.
 */
#pragma once

namespace VX::HWL2
{

// Names of the MIDI message kinds on the devices' screens.
inline constexpr char MIDIREMOTETYPE_NOTE_ID[] = "NOTE ON";
inline constexpr char MIDIREMOTETYPE_CC_ID[] = "CTRL CH";
inline constexpr char MIDIREMOTETYPE_POLYAT_ID[] = "POLY AT";
inline constexpr char MIDIREMOTETYPE_PC_ID[] = "PROG CH";
inline constexpr char MIDIREMOTETYPE_AT_ID[] = "CHAN AT";
inline constexpr char MIDIREMOTETYPE_PB_ID[] = "PITCHB";
inline constexpr char MIDIREMOTETYPE_SONGPOS_ID[] = "SONGPOS";
inline constexpr char MIDIREMOTETYPE_START_ID[] = "PLAY";
inline constexpr char MIDIREMOTETYPE_CONT_ID[] = "CONT";
inline constexpr char MIDIREMOTETYPE_STOP_ID[] = "STOP";
inline constexpr char MIDIREMOTETYPE_MCU_CHANNEL_ID[] = "MCU";
inline constexpr char MIDIREMOTETYPE_MCU_BUTTON_ID[] = "BUTTON";
inline constexpr char MIDIREMOTETYPE_MCU_BUTTON_DOWN_ID[] = "DN";
inline constexpr char MIDIREMOTETYPE_MCU_BUTTON_UP_ID[] = "UP";
inline constexpr char MIDIREMOTETYPE_MCU_VPOT_ID[] = "VPOT";
inline constexpr char MIDIREMOTETYPE_MCU_CHANNEL_FADER_ID[] = "CHANNEL";
// The trailing space belongs to the text, so a comparison with "MASTER" fails.
inline constexpr char MIDIREMOTETYPE_MCU_MASTER_FADER_ID[] = "MASTER "; // seven characters
inline constexpr char MIDIREMOTETYPE_MCU_WHEEL_ID[] = "WHEEL";
inline constexpr char MIDIREMOTETYPE_MCU_WHEEL_LEFT_ID[] = "L";
inline constexpr char MIDIREMOTETYPE_MCU_WHEEL_RIGHT_ID[] = "R";
inline constexpr char MIDIREMOTETYPE_UNKNOWN_ID[] = "GENERIC";

// Keywords of the assignment element, shared by its writer and reader.
inline constexpr char s_strAbs[] = "abs";
inline constexpr char s_strComp[] = "comp";
inline constexpr char s_strOffset[] = "offset";
// A prefix of "offset", as "on" is of "ondown" and "onup": compare whole words, since matching
// three characters would take "offset" for "off".
inline constexpr char s_strOff[] = "off";
inline constexpr char s_strOn[] = "on";
inline constexpr char s_strNone[] = "none";
inline constexpr char s_strTrigger[] = "trigger";
inline constexpr char s_strGate[] = "gate";
// Correcting the spelling would merely duplicate s_strToggle and leave old files' word unmatched.
inline constexpr char s_strToggle0[] = "toogle"; // an old misspelling, accepted when reading only
inline constexpr char s_strToggle[] = "toggle";
inline constexpr char s_strInc[] = "increment";
inline constexpr char s_strOnDown[] = "ondown";
inline constexpr char s_strOnUp[] = "onup";

// Words of the template's MIDI port attribute.
inline constexpr char s_strInternal[] = "internal";
// Property 'MpMp' holds this choice as the number 2, and "internal" as 1.
inline constexpr char s_strExternal[] = "external";

} // namespace VX::HWL2
