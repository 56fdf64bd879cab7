// The option controls of the new-topic page: the model option pages, their sample values and the
// handlers that keep them consistent while the user fills them.

#include "editor/topics/fqxMainFrameTopics.h"
#include "editor/topics/uqxTopicsStepParts.h"

#include <QStackedWidget>

using namespace Qt::StringLiterals;
using namespace QxTopicsStep;

void TQxMainFrameTopics::BuildPageOptionPages() {}

void TQxMainFrameTopics::SetPageOptionSamples() {}
