#include "theme/uqxThemeCssCodec.h"
