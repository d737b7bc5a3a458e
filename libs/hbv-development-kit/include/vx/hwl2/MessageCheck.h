#pragma once

#include "vx/hwl2/Message.h"

namespace VX::HWL2
{

/// Checks a received record before anyone reads it: it carries a type, its payload lies inside the
/// view's memory, it is at least as long as the catalogue says for its code, and every count it
/// carries (entries, words, string lengths, data sizes) fits its payload. A record that fails is
/// dropped by its receiver. Codes outside the catalogue pass when they carry a type; their handlers
/// decide.
bool isRecordConsistent(const Message& record);

} // namespace VX::HWL2
