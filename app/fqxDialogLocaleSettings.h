#pragma once

#include "app/fqxCustomForm.h"

#include <QString>
#include <QStringList>

#include <array>

class QLabel;
class QPushButton;
class QTabWidget;
class QTableWidget;
class TNKLabel;
class TQxSite;
struct TTranslateResult;

// The editor of the open site's messages for one language ("Locale Messages"): one page per
// section of the site message table, one row per message with its description and its text as
// the site shows it. The user changes texts in place, reloads the language's default texts, has
// a translation service translate them, or mails the translation to the maker. OK writes the
// site's own catalogue of the language and marks the site modified; Cancel forgets every change.
class TQxDialogLocaleSettings : public TQxCustomDialog
{
    Q_OBJECT

public:
    // The editor for the language LocaleLCID on the page ATabIndex (-1: the page shown last).
    // Callers show it modally; mrOK says the catalogue was written.
    TQxDialogLocaleSettings(QWidget *AOwner, quint32 LocaleLCID, int ATabIndex);
    ~TQxDialogLocaleSettings() override;

    QLabel *lblTitle;
    QLabel *lblComment;
    QTabWidget *tabSections;
    QWidget *tabStdMsg;
    QWidget *tabShopMsg;
    QWidget *tabSE;
    QWidget *tabIServMsg;
    QWidget *tabErrors;
    QWidget *tabCustomerAccounts;
    QTableWidget *vleGeneral;
    QTableWidget *vleShop;
    QTableWidget *vleSE;
    QTableWidget *vleIServ;
    QTableWidget *vleErrors;
    QTableWidget *vleCustomerAccounts;
    TNKLabel *lylResetDefaults;
    TNKLabel *lylSendUsYourTranslation;
    QPushButton *btnAutoTranslate;
    QPushButton *btnOK;
    QPushButton *btnCancel;

    // The message ids in table order; a row's table position indexes it.
    QStringList FDefaultStrings;
    quint32 FLocaleLCID = 0;
    // False while the editors are filled: the marks of changed texts wait for it.
    bool FLoaded = false;
    // The language's native name, capitalised.
    QString FSLanguage;
    // The site's public address and the user's public IP address, for the first service only.
    QString FReferer;
    QString FUserIP;

    // Fills every row with the text the site shows for the message in that language.
    void LoadMessages(quint32 LCID);
    // Fills every row from one catalogue (the message id where the catalogue lacks it).
    void LoadMessagesFromFile(const QString &fileName);
    // Writes every row as one catalogue; false when it could not be written.
    bool SaveMessagesToFile(const QString &fileName);

    void btnOKClick();
    void btnAutoTranslateClick();
    void lylResetDefaultsClick();
    void lylSendUsYourTranslationClick();
    // Colours the description of the row red while its text differs from the stored one.
    void vleDrawCell(QTableWidget *editor, int row);

    // The editors in table order.
    std::array<QTableWidget *, 6> Editors() const;
    // The text of the message at a table position, as the rows hold it.
    QString MessageText(int position) const;

private:
    // The mark of a row for a text being typed, before the cell holds it.
    void MarkRow(QTableWidget *editor, int row, const QString &text);
    // Fills each row's text with the message at its table position.
    void FillTexts(const QStringList &texts);
    // The site's main-language texts, the sources of a translation, read when first needed.
    const QStringList &SourceTexts();
    // Translates one text into a message (one line). An empty translation of a text that has
    // words is a failure too: it would wipe the row.
    TTranslateResult Translate(const QString &service, const QString &source);
    // What the user is told of a failure of the service.
    QString FailureMessage(const QString &service, const TTranslateResult &result) const;
    void TranslateRows(const QString &service, bool bAllTexts);

    TQxSite *FSite = nullptr;
    // The texts the site holds now for the edited language, by table position.
    QStringList FStoredTexts;
    QStringList FSourceTexts;
};

// Opens the editor for the open site's language LocaleLCID on the page tabIndex; true when it was
// closed with OK. What the program registers with SetLocaleSettingsDialogOpener.
bool ExecLocaleSettingsDialog(QWidget *AOwner, quint32 LocaleLCID, int tabIndex);
