// Tests of the topics step frame.

#include "support/TopicsStepFixture.h"
