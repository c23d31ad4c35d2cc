#pragma once

#include <string>

#include "platform/input/ScriptedInput.h"

namespace tr {

/// Reads a scripted-input file (at most 64 KiB) into the headless device. On a bad file prints why
/// (naming the line) and returns false; nothing is scheduled then.
bool LoadInputScript(const std::string& path, ScriptedInput& script);

}  // namespace tr
