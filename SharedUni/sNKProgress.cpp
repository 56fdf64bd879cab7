/*
 * Defines the virtual destructor through which a job closes its progress.
 */
#include "SharedUni/sNKProgress.h"

TNKProgress::~TNKProgress() = default;
