#include "editor/paragraph/fqxFrameBrick.h"

#include "SharedUni/sNKUtilsHTML.h"
#include "editor/topics/uqxChromiumView.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

QString FrameBrickScript(const QString &script, const QString &paraHandle, const QString &value)
{
    // The handle is the program's own number; anything else names no paragraph.
    bool number = false;
    (void)paraHandle.toULongLong(&number);
    const QString selector = u".qx-para[data-pbv='"_s + (number ? paraHandle : QString()) + u"']"_s;
    QString bare = value;
    bare.replace(u'\\', u"\\\\"_s).replace(u'"', u"\\\""_s);
    const QString literal = EncodeJSONString(value);
    // One pass over the script: a value that itself holds a token is never replaced again.
    static const QRegularExpression tokens(uR"re("\{VALUE\}"|\{VALUE\}|\{PARA\})re"_s);
    QString result;
    qsizetype from = 0;
    for (const QRegularExpressionMatch &match : tokens.globalMatch(script)) {
        result += QStringView(script).mid(from, match.capturedStart() - from);
        const QStringView token = match.capturedView();
        result += token == u"{PARA}" ? selector : token.startsWith(u'"') ? literal : bare;
        from = match.capturedEnd();
    }
    result += QStringView(script).mid(from);
    return result;
}

QString GetCollapseMarkChar(bool bClosed)
{
    return bClosed ? u"\u25B8"_s : u"\u25BE"_s;
}

TQxFrameBrick::TQxFrameBrick(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"FrameBrick"_s);
}

TQxFrameBrick::~TQxFrameBrick() = default;

void TQxFrameBrick::SetView(TQxChromiumView *view)
{
    FView = view;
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
