// The page-model picker of the new-topic page: the thumbnails of the models of a topic type in a
// small page of their own, and the wizard's options set to suit the model clicked.

#include "editor/topics/fqxMainFrameTopics.h"

#include <QLayout>
#include <QWebEngineView>

using namespace Qt::StringLiterals;

void TQxMainFrameTopics::CreateModelBrowser()
{
    crmWireFrames = new QWebEngineView(crwWireFrames);
    crmWireFrames->setObjectName(u"crmWireFrames"_s);
    crmWireFrames->setContextMenuPolicy(Qt::NoContextMenu);
    crwWireFrames->layout()->addWidget(crmWireFrames);
}

void TQxMainFrameTopics::WMWireFrameJsDialog() {}
