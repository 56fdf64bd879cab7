#pragma once

#include <QColor>
#include <QWidget>

// A plain filled rectangle (a highlight laid under a selected entry, a separator), in the brush
// colour.
class TShape : public QWidget
{
    Q_OBJECT

public:
    explicit TShape(QWidget *parent = nullptr);

    QColor BrushColor() const { return FBrushColor; }
    void SetBrushColor(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor FBrushColor = Qt::white;
};
