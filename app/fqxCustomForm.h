#pragma once

#include <QDialog>
#include <QString>
#include <QWidget>

class QEvent;

// The application's title, the same in every language: the main window's caption and the title
// of the boxes that have none of their own.
QString ApplicationTitle();

// What every form, dialog and step frame of the program shares: it comes out of its construction
// translated into the user-interface language and coloured for the light or dark scheme, and it
// is translated again when the user switches language.
//
// Qt builds a base before the controls of the concrete form exist, so the concrete form ends its
// constructor with AfterConstruction(); a form shown without it catches up before it is first
// shown. Forms derive from TQxForm<QDialog>, TQxForm<QWidget> ... (see below), which gives this
// class its Qt widget.
class TQxCustomForm
{
public:
    virtual ~TQxCustomForm();
    TQxCustomForm(const TQxCustomForm &) = delete;
    TQxCustomForm &operator=(const TQxCustomForm &) = delete;

    // Fills the controls from the open site; the shop step's settings pages do it when shown.
    virtual void LoadContent();

    // Colours the control and every control below it by the current colour scheme: link,
    // new-feature, information and separator colours by class and by name. From a construction
    // it also puts the HTML labels' texts into label markup, which a later call (a switch of
    // colour scheme) leaves alone.
    static void ApplySkin(QWidget *AMainControl, bool bCalledFromCreate);
    // Translates the placeholder texts of the plain edit fields of the form (not of classes
    // derived from QLineEdit), the forms embedded in it included.
    void TranslateTextHints();

    QWidget *FormWidget() const { return FForm; }

protected:
    explicit TQxCustomForm(QWidget *form);

    // The end of the concrete form's construction: translation, text hints and colours.
    void AfterConstruction();
    // Called by TQxForm for every event of the form.
    void HandleFormEvent(QEvent *event);

private:
    void TranslateTextHints(bool again);

    QWidget *FForm;
    bool FConstructed = false;
};

// A form on a Qt widget class (QDialog, QWidget, QMainWindow).
template <class TBase>
class TQxForm : public TBase, public TQxCustomForm
{
public:
    explicit TQxForm(QWidget *parent = nullptr)
        : TBase(parent)
        , TQxCustomForm(this)
    {}

protected:
    bool event(QEvent *event) override
    {
        HandleFormEvent(event);
        return TBase::event(event);
    }
};

// The base of the program's dialogs: Escape and the window's close button answer 2 (Cancel),
// whatever buttons the dialog shows.
class TQxCustomDialog : public TQxForm<QDialog>
{
    Q_OBJECT

public:
    explicit TQxCustomDialog(QWidget *parent = nullptr);

public slots:
    void reject() override;
};

// The base of the six step frames the main window hosts: the step's id, the toolbar texts and
// flags the main window shows while it is active, and the operations by which the main window
// activates it.
class TQxCustomMainForm : public TQxForm<QWidget>
{
    Q_OBJECT

public:
    explicit TQxCustomMainForm(QWidget *parent = nullptr);

    int FFrameID = 0; // 10 sites, 20 site home, 30 shop, 40 topics, 45 options, 50 publish
    QString FUITitle;
    QString FUIComment;
    bool FUIAllowNext = false;
    bool FUIAllowPrev = false;
    bool FUIShowToolbar = false;
    // Set by a frame once it has filled its controls from the site, so that later activations
    // skip the refill; the main window clears it whenever the site changes under the frames.
    bool FSkipOnActivate = false;

    // With false and 0 on the frame being left, with true and the requested tag on the frame
    // being shown. The base leaves theme editing; frames that override it call the base first.
    virtual void OnActivate(bool bActivate, int Tag);
    // The frame's help topic for the help key; -1 for none.
    virtual int OnContextHelp();
    virtual void ShowSidePanel(bool bShow);
    virtual bool IsSidePanelVisible();
    // The window is about to close, its site already closed: the frame ends what still runs
    // (its browsers) and returns when it has.
    virtual void OnBeforeClose();
    // The site language being edited changed while the frame is shown; the base shows the frame
    // again with tag 0.
    virtual void OnEditedLanguageChanged();
    // The site's size may have changed: frames that show it read it again.
    virtual void RefreshSiteSizeLabel() {}
    // The main window's Ctrl+F11, offered to the active frame before the main window opens its
    // own support; true when the frame took it.
    virtual bool TakeSupportShortcut() { return false; }
};
