/*
 * Throws a runtime_error with a fixed message, or wipes the preferences and saves them before
 * asking the application to quit.
 */
#include "devtools/ForceException.h"

#include <stdexcept>

#include "platform/core/Prefs.h"
#include "platform/scene/Application.h"

namespace tr {

void ForceException::ForceNonFatalException() { throw std::runtime_error(kMessage); }

void ForceException::ClearDataAndQuit() {
    Prefs::DeleteAll();
    Prefs::Save();
    Application::Quit();
}

}  // namespace tr
