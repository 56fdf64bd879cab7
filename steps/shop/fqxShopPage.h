#pragma once

#include "app/fqxCustomForm.h"

#include <QDialog>
#include <QString>

class QHBoxLayout;
class QPushButton;
class QTabWidget;
class QVBoxLayout;
class TQxSite;

// One settings page of the shop step. Docked in the step (bCreateAsFrame), it reads nothing from
// the site until the step shows it, and writes the whole page back on every change the user
// makes, so leaving the step has nothing left to save. Shown on its own as a modal dialog, it is
// filled at once, writes nothing while the user edits, and writes on OK only: there, and only
// there, may it refuse its values and stay open.
//
// A page builds its controls into Body(), connects every change to SetModified() (through its
// change operation, which keeps the page's own name), and ends its constructor with
// FinishConstruction().
class TQxShopPage : public TQxForm<QDialog>
{
    Q_OBJECT

public:
    // changeName names the page's change operation in the debugger line of every save.
    TQxShopPage(QWidget *owner, bool bCreateAsFrame, const char *changeName);

    // Docked in the shop step.
    const bool FCreateAsFrame;
    // Set while the page fills its controls: the change handlers then write nothing.
    bool FUpdating = false;

    // Fills the controls from the open site; FUpdating is cleared again on every way out.
    void LoadContent() override;

    // The page's change operation: when docked and not loading, writes the whole page into the
    // site. Nothing without an open site.
    void SetModified();

    // The area of the page's own controls, above the dialog buttons.
    QWidget *Body() const { return FBody; }
    // The bottom bar: a page puts its own buttons (help) before OK and Cancel.
    QHBoxLayout *ButtonBar() const { return FButtonBar; }

    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

    // OK of the dialog use: writes the page unless it refuses its values.
    void accept() override;
    // Docked, the page is no window: Escape leaves it where it is.
    void reject() override;

protected:
    // The open site; null when none is open.
    static TQxSite *Site();

    // Fills every control from the site; runs under FUpdating.
    virtual void Load(TQxSite &site) = 0;
    // Writes every control into the site; false refuses the values (the dialog use then stays
    // open, nothing written).
    virtual bool Save(TQxSite &site) = 0;

    // The end of the page's constructor: translation and colours, then, as a dialog, the page is
    // filled at once.
    void FinishConstruction();

private:
    const char *FChangeName;
    QWidget *FBody;
    QHBoxLayout *FButtonBar;
};

// A designed caption: written in English, put into the user's language by the form's
// translation, which also follows a later change of language (the pages live as long as the
// program).
QString En(const char *text);
// A tab of a page, its content scrolled when the step is smaller than the page; the content is
// given back, named, under its caption.
QWidget *ScrolledTab(QTabWidget *tabs, const QString &name, const QString &caption);
