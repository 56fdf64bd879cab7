#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class TQxChromiumView;
class TQxTopic;
class TXMLTag;

// The script of the paragraph editor for the design page: "{PARA}" becomes the selector of the
// paragraph whose handle is paraHandle, and "{VALUE}" the value. A "{VALUE}" written between
// double quotes becomes the value as a JavaScript string literal, quotes and all, so that model
// text never ends the string; a bare "{VALUE}" (a number, a script's own literal) is the value
// with its double quotes and backslashes escaped.
QString FrameBrickScript(const QString &script, const QString &paraHandle, const QString &value);

// The mark in front of a collapsible header's caption: a small right triangle while its panel
// is closed, a small down triangle while it is open.
QString GetCollapseMarkChar(bool bClosed);

// The paragraph editor beside the design page. For now the shell that the topics step binds:
// the topic, item and paragraph it edits, and the scripts it runs in the page.
class TQxFrameBrick : public QWidget
{
    Q_OBJECT

public:
    explicit TQxFrameBrick(QWidget *parent = nullptr);
    ~TQxFrameBrick() override;

    // Binds the editor to a paragraph of the topic (item: the item that holds it); the page
    // names the paragraph by its handle, paraHandle.
    void MapToBrickVal(TQxTopic *topic, TXMLTag *item, TXMLTag *brickVal,
                       const QString &paraHandle);
    // Runs FrameBrickScript of the bound paragraph in the design page.
    void RunJS(const QString &script, const QString &value = QString());
    // The view the scripts go to; not owned.
    void SetView(TQxChromiumView *view);

    TQxTopic *FTopic = nullptr;
    TXMLTag *FItem = nullptr;
    TXMLTag *FBrickVal = nullptr;

private:
    QString FParaHandle;
    QPointer<TQxChromiumView> FView;
};
