#pragma once

#include "app/fqxCustomForm.h"

class QFrame;
class QLabel;
class QPushButton;
class QScrollArea;

// Shows one picture file at its natural size, with OK to close.
class TQxFormImagePreview : public TQxCustomDialog
{
    Q_OBJECT

public:
    // ImageFileName: the picture's full path. Throws std::runtime_error, with the loader's reason,
    // when the picture cannot be loaded; the window is then never shown.
    TQxFormImagePreview(QWidget *AOwner, const QString &ImageFileName);

    QFrame *Shape1;
    QScrollArea *ScrollBox;
    QLabel *ImagePreview;
    QFrame *pnlInfo;
    QPushButton *btnOK;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

// Installs the window as the editor's FormImagePreview.
void InstallImagePreviewForm();
