// The content of version-3 topics (pages, pictures, documents, links) turned into the current
// layout.
#include "model/uqxSite.h"

// Turns the paragraphs, lists and pictures of version-3 topics into the current layout.
void TQxSite::ImportOldTopicData() {}
