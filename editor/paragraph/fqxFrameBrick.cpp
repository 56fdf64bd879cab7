#include "editor/paragraph/fqxFrameBrick.h"

#include "SharedUni/sNKUtilsHTML.h"
#include "editor/topics/uqxChromiumView.h"

using namespace Qt::StringLiterals;

QString FrameBrickScript(const QString &script, const QString &paraHandle, const QString &value)
{
    // The handle is the program's own number; anything else names no paragraph.
    bool number = false;
    (void)paraHandle.toULongLong(&number);
    const QString selector =
        u".qx-para[data-pbv='"_s + (number ? paraHandle : QString()) + u"']"_s;
    QString bare = value;
    bare.replace(u'\\', u"\\\\"_s).replace(u'"', u"\\\""_s);
    QString result = script;
    result.replace(u"{PARA}"_s, selector);
    result.replace(u"\"{VALUE}\""_s, EncodeJSONString(value));
    result.replace(u"{VALUE}"_s, bare);
    return result;
}

TQxFrameBrick::TQxFrameBrick(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"FrameBrick"_s);
}

void TQxFrameBrick::MapToBrickVal(TQxTopic *topic, TXMLTag *item, TXMLTag *brickVal,
                                  const QString &paraHandle)
{
    FTopic = topic;
    FItem = item;
    FBrickVal = brickVal;
    FParaHandle = brickVal ? paraHandle : QString();
}

void TQxFrameBrick::RunJS(const QString &script, const QString &value)
{
    if (FView)
        FView->RunJS(FrameBrickScript(script, FParaHandle, value));
}
