/*
 * Classifies primitive type codes for the reader and the writer: one function screens a raw byte
 * before it is cast to NrbfPrimitive, the other gives the width of a value stored as little-endian
 * bytes.
 */
#include "core/NrbfFormat.h"

namespace tr::nrbf {

// Code 4 is a gap in NrbfPrimitive, so 3 and 5 pass while 0, 4 and 17 fail.
bool IsMemberPrimitive(std::uint8_t code) { return code >= 1 && code <= 16 && code != 4; }

int PrimitiveSize(NrbfPrimitive primitive) {
    switch (primitive) {
        case NrbfPrimitive::Boolean:
        case NrbfPrimitive::Byte:
        case NrbfPrimitive::SByte:
            return 1;
        case NrbfPrimitive::Int16:
        case NrbfPrimitive::UInt16:
            return 2;
        case NrbfPrimitive::Int32:
        case NrbfPrimitive::UInt32:
        case NrbfPrimitive::Single:
            return 4;
        case NrbfPrimitive::Double:
        case NrbfPrimitive::Int64:
        case NrbfPrimitive::UInt64:
        case NrbfPrimitive::TimeSpan:
        case NrbfPrimitive::DateTime:
            return 8;
        // Both callers handle these two before they ask for a width.
        case NrbfPrimitive::Char:
        case NrbfPrimitive::Decimal:
            return 0;
    }
    return 0;
}

}  // namespace tr::nrbf
