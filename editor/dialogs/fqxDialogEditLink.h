#pragma once

#include "app/fqxCustomForm.h"

#include <QString>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPainter;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QWidget;
class TQxDrawnComboBox;
class TQxSite;
class TQxTopic;
class TQxTopicList;

// Edits one link or button: its kind (a website, an e-mail address, a topic of the site, a file
// to download, a phone number, an SMS, a script), its text, style, icon, visibility, window,
// title and rel. The caller describes the link as tagged segments (or, for an object's link, as
// its stored anchor) and reads the finished anchor and its parts after OK. The dialog writes
// nothing into the site document, except that a file chosen for download is imported into the
// media library at once.
class TQxDialogEditLink : public TQxCustomDialog
{
    Q_OBJECT

public:
    // ACurrentTopic: the topic being edited, or none. ATextLinkMode: a link inside a text or a
    // button (live-editing attributes; text, style and icon edited); otherwise an object's link.
    // AAllowImgFile false: a button, whose icon is a glyph or a symbol, with no visibility,
    // window choice or text check.
    TQxDialogEditLink(QWidget *AOwner, TQxTopic *ACurrentTopic, const QString &ALinkData,
                      bool ATextLinkMode, bool AAllowImgFile);

    // After OK: the anchor element and its parts.
    QString FHtmlLink;
    QString Fhref, Fcontent, Fclass, Ftarget, Ftitle, Frel;
    // The link's icon as an icon value; empty for none.
    QString FIconUID;
    bool FIconLeftAlign = true;
    bool FVScroll = false;
    bool FTextLinkMode = false;
    bool FAllowImgFile = false;
    TQxTopic *FCurrentTopic = nullptr;
    TQxSite *FCurrentSite = nullptr;
    TQxTopicList *FTopicList = nullptr;
    QString FParagID;
    QString FLinkFileUID;
    QString FLinkFilename;
    QString FBtnExt = QStringLiteral(".png");
    bool FUpdating = false;
    // Opens the help page; the shell's browser unless set.
    std::function<void(const QString &)> FOpenUrl;

    QLabel *lblLinkType;
    TQxDrawnComboBox *cbxLinkType;
    QStackedWidget *pgcLinkType;
    QWidget *tabUrl, *tabEmail, *tabTopic, *tabFile, *tabTel, *tabSMS, *tabScript;
    QLineEdit *edtURL;
    QLineEdit *edtEmail;
    QComboBox *cbxTopics;
    QWidget *pnlBookmark;
    QLabel *lblBookmarks;
    TQxDrawnComboBox *cbxBookmarks;
    QCheckBox *chkVScroll;
    QLineEdit *edtFile;
    QPushButton *btnBrowseFile;
    QLineEdit *edtPhoneNum;
    QLineEdit *edtSMSNum, *edtSMSBody;
    QLineEdit *edtJScode;
    QWidget *pnlLinkBtn;
    QLabel *lblText;
    QLineEdit *edtText;
    QLabel *lblLinkStyle;
    TQxDrawnComboBox *cbxLinkStyle;
    QToolButton *btnIconOn, *btnIconOff;
    QLabel *lblLinkVisi;
    QComboBox *cbxLinkVisi;
    QLabel *lblLinkRel;
    QComboBox *cbxLinkRel;
    QLabel *imgLinkHelp;
    QLabel *lblLinkTitle;
    QLineEdit *edtTitle;
    QLabel *lblLinkTarget;
    TQxDrawnComboBox *cbxLinkTarget;
    QLineEdit *edtLinkParams;
    QPushButton *btnOK, *btnCancel;

    // Shows the fields of the chosen kind; after the icon picker (`fromIcon`) only the icon
    // buttons are refreshed.
    void cbxLinkTypeChange(bool fromIcon = false);
    // Selects the topic of the uid (the terms entry when no topic has it) and the bookmark; with
    // no uid the selected topic's bookmarks are listed.
    void SelectTopicBookmark(const QString &ATopicUID = QString(),
                             const QString &ABookmark = QString());
    void cbxTopicsChange();
    void edtURLChange();
    void btnLinkIconClick();
    void btnBrowseFileClick();
    void imgLinkHelpClick();
    // Builds the link; false (the dialog staying open) when a field needs mending.
    bool btnOKClick();

    // The topic of an entry of the topic list; none for the terms entry.
    TQxTopic *TopicOfEntry(int index) const;
    bool IsTermsEntry(int index) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void DrawLinkType(QPainter *painter, int index, const QRect &rect, bool selected);
    void DrawLinkStyle(QPainter *painter, int index, const QRect &rect, bool selected);
    // Shows the error, puts the focus on the field named (when any) and keeps the dialog open.
    bool Refuse(const QString &message, QWidget *focus);
};

// Installs the dialog as the editor's DialogEditLink.
void InstallEditLinkDialog();
