/*
 * Keeps one constant style, built on the first call and shared by reference.
 */
#include "content/pages/PageStyle.h"

namespace tr {

const PageStyle& GamePageStyle() {
    static const PageStyle style;
    return style;
}

}  // namespace tr
