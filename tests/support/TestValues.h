#pragma once

#include "SharedUni/sNKDateTime.h"
#include "SharedUni/sNKWinCompat.h"

#include <gtest/gtest.h>

// A colour as the program stores it: red in the lowest byte.
constexpr TColor Rgb(int r, int g, int b)
{
    return TColor(r | (g << 8) | (b << 16));
}

// A date and time the test means to be valid; a failure names the one that was not.
inline TDateTime encode(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    TDateTime result = -999999999;
    EXPECT_TRUE(TryEncodeDateTime(y, mo, d, h, mi, s, ms, result))
        << y << "-" << mo << "-" << d << " " << h << ":" << mi << ":" << s << "." << ms;
    return result;
}
