#include "editor/topics/fqxMainFrameTopics.h"

#include "support/TopicsStepFixture.h"

namespace fqxMainFrameTopicsPageOptions_test {} // namespace fqxMainFrameTopicsPageOptions_test
