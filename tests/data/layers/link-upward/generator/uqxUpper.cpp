/*
 * Defines TQxLower::Upward(), the constant 1 that Count() builds on.
 */
#include "model/uqxLower.h"

int TQxLower::Upward() const
{
    return 1;
}
