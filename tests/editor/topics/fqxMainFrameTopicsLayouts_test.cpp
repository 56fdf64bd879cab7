#include "editor/topics/fqxMainFrameTopics.h"

#include "support/TopicsStepFixture.h"

namespace fqxMainFrameTopicsLayouts_test {} // namespace fqxMainFrameTopicsLayouts_test
