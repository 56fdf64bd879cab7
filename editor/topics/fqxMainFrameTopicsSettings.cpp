// The topics step's settings view: the sections of the side panel, what a chosen topic shows in
// them, and the hand-over of a clicked paragraph to the paragraph editor.
#include "editor/topics/fqxMainFrameTopics.h"
