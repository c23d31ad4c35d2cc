/*
 * Maps each control method to a string literal, so callers never free the result.
 */
#include "core/ControlMethods.h"

namespace tr {

const char* ToString(ControlMethods method) {
    switch (method) {
        case ControlMethods::Joystick:
            return "Joystick";
        case ControlMethods::Tilt:
            return "Tilt";
    }
    return "";
}

}  // namespace tr
