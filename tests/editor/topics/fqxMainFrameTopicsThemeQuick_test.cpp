#include "editor/topics/fqxMainFrameTopics.h"

#include "support/TopicsStepFixture.h"

namespace fqxMainFrameTopicsThemeQuick_test {} // namespace fqxMainFrameTopicsThemeQuick_test
