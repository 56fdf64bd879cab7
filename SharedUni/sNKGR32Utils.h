#pragma once

// The picture library: 32-bit bitmaps, picture files and the operations on them.
#include "SharedUni/sNKGR32Bitmap.h"
#include "SharedUni/sNKGR32Drawing.h"
#include "SharedUni/sNKGR32Files.h"
#include "SharedUni/sNKGR32Operations.h"
#include "SharedUni/sNKGR32Transform.h"
