#pragma once

#include <QLabel>

// A label that can act as a link: hand pointer, and an underline while the mouse is over it.
// The base form gives such labels the link colour of the colour scheme.
class TNKLabel : public QLabel
{
    Q_OBJECT
    Q_PROPERTY(bool HyperLink READ HyperLink WRITE SetHyperLink)

public:
    explicit TNKLabel(QWidget *parent = nullptr);
    explicit TNKLabel(const QString &text, QWidget *parent = nullptr);

    bool HyperLink() const { return FHyperLink; }
    void SetHyperLink(bool Value);

signals:
    // A click of the left button, pressed and released over the enabled label.
    void Clicked();

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void SetUnderline(bool on);

    bool FHyperLink = false;
    bool FPressed = false;
};
