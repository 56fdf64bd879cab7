#pragma once

#include <QMainWindow>

// The one main window of the program. For now it is only the empty frame that later steps fill.
class TQxMainForm : public QMainWindow
{
    Q_OBJECT

public:
    explicit TQxMainForm(QWidget *parent = nullptr);
};
