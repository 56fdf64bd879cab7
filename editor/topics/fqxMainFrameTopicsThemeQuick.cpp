// The theme quick settings of the topics step: site-wide display settings of the theme editor.

#include "editor/topics/fqxMainFrameTopics.h"

void TQxMainFrameTopics::BuildThemeQuickSettings() {}
