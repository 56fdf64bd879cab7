#pragma once

#include "model/uqxMainServices.h"

#include <QMainWindow>

// The one main window of the program. For now it is the frame that later steps fill and the
// main window that the site model reaches (its current site, the program folders, questions).
class TQxMainForm : public QMainWindow, public TQxMainServices
{
    Q_OBJECT

public:
    explicit TQxMainForm(QWidget *parent = nullptr);
    ~TQxMainForm() override;

    [[noreturn]] void ShowCriticalSecurityError(const QString &folder) override;
    int ShowInfoOrQuestion(const QString &text, int flags) override;
    bool InputQuery(const QString &prompt, QString &value) override;

protected:
    void changeEvent(QEvent *event) override;

private:
    // Sets every caption in the user-interface language; again at each change of language.
    void retranslate();
};
