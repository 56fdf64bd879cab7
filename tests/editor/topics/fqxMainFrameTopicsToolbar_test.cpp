#include "support/TopicsStepFixture.h"
