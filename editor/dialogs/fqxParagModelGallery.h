#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QStackedWidget;
class QWebEngineView;
class TDzHTMLText;

// The paragraph model gallery of the add-paragraph dialog: the model pictures as thumbnails in a
// small page of their own, and what choosing one of them does to the dialog's object options.

// The controls of the object options that a model choice sets. The title box is the owner's; the
// others lie on the options pages.
struct TQxObjectOptionControls
{
    QLineEdit *edtObjTitle = nullptr;
    QStackedWidget *pgcObjectOptions = nullptr;
    QListWidget *lbxNewPics = nullptr;       // on "tabPhotos": the sample pictures' paths
    QCheckBox *chkVCardScrollUsed = nullptr; // on "tabPhotos", under the list
    QPlainTextEdit *mmoAddress = nullptr;    // on "tabMap"
    TDzHTMLText *htmObjYT = nullptr;         // on "tabYouTube": the hint over the address
    QLineEdit *edtObjYT = nullptr;           // on "tabYouTube": the video's address
};

// Adds one page per options page of the model word table, named after it ("tabPhoto" ...
// "tabYouTube"), with the controls that a model choice sets; the pages are otherwise empty until
// their options are laid on them. edtObjTitle stays for the owner to set.
TQxObjectOptionControls MakeObjectOptionPages(QStackedWidget *pgcObjectOptions);

// What choosing a model does: its display name as the object's title, the options page of its
// first model word (none shown for a model without options), and the sample pictures, focus or
// video hints of some pages. uiLanguage chooses the sample video address.
void ApplyModelChoice(TQxObjectOptionControls &controls, const QString &wireFrame,
                      const QString &uiLanguage);

class TQxParagModelGallery : public QWidget
{
    Q_OBJECT

public:
    // Shows the models of the folder ("ui/parag/" of the program's data when empty).
    explicit TQxParagModelGallery(QWidget *parent = nullptr, const QString &paragDir = QString());

    // The page told of a click on a model (or of its first model, once loaded): only a name the
    // page listed is a model; anything else an alert could say changes nothing.
    void crmWireFramesJsdialog(const QString &message);

    QWebEngineView *crmWireFrames = nullptr;
    // The chosen model's file name; empty until the page has chosen its first.
    QString FSelectedWireFrame;
    // The model files the page lists, in page order.
    QStringList FWireFrameFiles;

signals:
    void ModelChosen(const QString &wireFrame);
    // The page has been shown for the first time.
    void AddressChanged();

private:
    Q_INVOKABLE void WMWireFrameJsDialog();
    void crmWireFramesAddressChange();

    bool FAddressShown = false;
};
