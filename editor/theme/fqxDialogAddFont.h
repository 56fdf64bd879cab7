#pragma once

#include "app/fqxCustomForm.h"

#include <functional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QWidget;

// A web font of the user's own, in two steps: the @font-face style sheet pasted, then the ZIP of
// its font files. Nothing is stored by the dialog: on OK, mmoCSS holds the style sheet with its
// references pointing at "../_fonts/", edtFontName the family and lblFontFilePath the ZIP, which
// the caller stores.
class TQxDialogAddFont : public TQxCustomDialog
{
    Q_OBJECT

public:
    explicit TQxDialogAddFont(QWidget *AOwner);

    // Opens a help or info address; unset, the system's browser does.
    std::function<void(const QString &)> FOpenUrl;
    // The refusal of OK on the second step; unset, the system's beep.
    std::function<void()> FBeep;

    QStackedWidget *pgcWFont;
    QWidget *tabCSS, *tabFile;
    QLabel *lblCSS;
    QPlainTextEdit *mmoCSS;
    QPushButton *btnPasteCSS;
    QLabel *lblCssFontStatus;
    QLabel *lblZIP;
    QPushButton *btnSelectZIPFont;
    QGroupBox *grpNewFont;
    QLineEdit *edtFontName, *edtFontFilePath;
    QPlainTextEdit *mmoZipContent;
    QLabel *lblFontFilePath;
    QLabel *lblActivateInfo;
    QPushButton *btnDirectPublish, *btnPrevious, *btnNext, *btnOK, *btnCancel;

    // Checks the style sheet of mmoCSS (writing it back cleaned), shows the family, sets the
    // buttons that go on; the status text, empty when the style sheet is usable.
    QString CheckFontCSS();
    void btnPasteCSSClick();
    void mmoCSSChange();
    void btnNextClick();
    void btnOKClick();
    void btnPreviousClick();
    void btnSelectZIPFontClick();
    void btnDirectPublishClick();

private:
    bool OnFileStep() const;
    bool HasFontFile() const;
    void ShowStatus(const QString &status);
    void OpenAddress(const QString &address);

    bool FUpdating = false;
};

// Runs the dialog owned by AOwner and stores the font it gives in the user's fonts folder;
// `refresh` puts the font list in order before the user is told. Errors are shown. True when a
// font was stored.
bool AddWebFontByDialog(QWidget *AOwner, const std::function<void()> &refresh);
