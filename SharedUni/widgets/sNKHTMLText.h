#pragma once

// The HTML label of the program's forms. Its text is written in the label's own markup (what
// HTMLToLabelMarkup makes of simple HTML): <b>, <i>, <u>, <s>, <sup>, <sub>, <br>, <hr>, lists
// (<ul>, <ol>, <li>), centred and right-aligned blocks (<C>, <R>), font colour, background colour,
// size and name (<fc:#rrggbb>, <bc:#rrggbb>, <fs:10>, <fn:Name>, each closed by </fc> ...), links
// (<a:address>text</a>) and the entities &lt; &gt; &amp; &quot; &nbsp; and &#n;. Any other tag
// is left out; any other "&" is shown as it stands.

#include <QColor>
#include <QLabel>

class TDzHTMLText : public QLabel
{
    Q_OBJECT

public:
    explicit TDzHTMLText(QWidget *parent = nullptr);

    // The markup; the inherited text() is what the label renders from it.
    QString Text() const { return FText; }
    void SetText(const QString &markup);

    // Colours of the links, at rest and under the mouse; invalid colours take the palette's link
    // colour.
    QColor StyleLinkNormal() const { return FStyleLinkNormal; }
    void SetStyleLinkNormal(const QColor &color);
    QColor StyleLinkHover() const { return FStyleLinkHover; }
    void SetStyleLinkHover(const QColor &color);

    // Whether a clicked link is opened by the desktop (only web and mail addresses are; see
    // ShellOpenURL). On by default; the LinkClicked signal comes in either case.
    bool AutoOpenLink = true;

    // The label markup as Qt rich text, links coloured as given (the hovered one, when not empty,
    // in the hover colour).
    static QString MarkupToRichText(const QString &markup, const QColor &linkColor,
                                    const QColor &hoverColor = QColor(),
                                    const QString &hoveredLink = QString());

signals:
    void LinkClicked(const QString &address);

private:
    void Render();

    QString FText;
    QColor FStyleLinkNormal;
    QColor FStyleLinkHover;
    QString FHoveredLink;
};
