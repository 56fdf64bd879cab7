/*
 * Defines TQxLower::Count() on top of Upward(): 1 + 1 gives 2.
 */
#include "model/uqxLower.h"

int TQxLower::Count() const
{
    return Upward() + 1;
}
