/*
 * Runs a modal dialog that edits either the date stamp or the bookmark name of one paragraph, each
 * on its own page of a stacked widget. The constructor builds both pages, picks one, and fills the
 * fields through ReadParagProps when it has a paragraph and its topic. OK cleans and checks the
 * bookmark name, writes the date values if the date page was showing, and leaves the name in
 * FBrickvalBookmark. The hook set at the end makes, places and runs one dialog per call and copies
 * the answer into its result.
 */
#include "editor/dialogs/fqxDialogParagProps.h"

#include "SharedUni/sNKUtilsOS.h"
#include "SharedUni/widgets/sNKControls.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "app/uqxDataModule.h"
#include "editor/dialogs/uqxEditorDialogs.h"
#include "editor/dialogs/uqxParagProps.h"
#include "editor/uqxEditorHooks.h"
#include "locale/uqxTranslate.h"
#include "model/uqxDirectories.h"
#include "model/uqxTopic.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShowEvent>
#include <QStackedWidget>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// The web help links of the date stamp and of bookmarks.
constexpr int kLinkParagDisplayHelp = 61;
constexpr int kLinkLinksHelp = 51;

// The validator matches the whole text: "7" and "0930" pass, "7h" is refused as it is typed, and
// an empty field passes because the pattern allows zero digits.
QLineEdit *MakeDigitsEdit(QWidget *parent, const QString &name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(u"\\d*"_s), edit));
    edit->setMaximumWidth(40);
    return edit;
}

} // namespace

// ABrickVal and ATopic are kept as plain pointers that the dialog does not own. btnOKClick uses
// them again, so both must live until the dialog has closed.
TQxDialogParagProps::TQxDialogParagProps(QWidget *AOwner, int ATabIndex, TQxTopic *ATopic,
                                         TXMLTag *ABrickVal, bool bEnableDatestamp)
    : TQxCustomDialog(AOwner)
    , FBrickVal(ABrickVal)
    , FTopic(ATopic)
{
    setObjectName(u"QxDialogParagProps"_s);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(_("Date of the paragraph"));

    pgcProps = new QStackedWidget(this);
    pgcProps->setObjectName(u"pgcProps"_s);

    tabDatestamp = new QWidget(pgcProps);
    tabDatestamp->setObjectName(u"tabDatestamp"_s);
    chkShowHDate = new QCheckBox(_("Display a datestamp on this paragraph"), tabDatestamp);
    chkShowHDate->setObjectName(u"chkShowHDate"_s);
    btnDatestampHelp = MakeHelpImage(tabDatestamp, u"btnDatestampHelp"_s);
    lblDate = new QLabel(_("Date"), tabDatestamp);
    lblDate->setObjectName(u"lblDate"_s);
    // A starting value that the paragraph's own date replaces further down. QDateEdit ignores an
    // invalid date, so 1 January 2000 stays if values.Date is not a real one.
    dtpParagDate = new QDateEdit(QDate(2000, 1, 1), tabDatestamp);
    dtpParagDate->setObjectName(u"dtpParagDate"_s);
    dtpParagDate->setCalendarPopup(true);
    lblHour = new QLabel(_("Hour"), tabDatestamp);
    lblHour->setObjectName(u"lblHour"_s);
    edtHours = MakeDigitsEdit(tabDatestamp, u"edtHours"_s);
    lblColon = new QLabel(u":"_s, tabDatestamp);
    lblColon->setObjectName(u"lblColon"_s);
    edtMin = MakeDigitsEdit(tabDatestamp, u"edtMin"_s);
    // The seconds are kept but not asked.
    lblColon2 = new QLabel(u":"_s, tabDatestamp);
    lblColon2->setObjectName(u"lblColon2"_s);
    // An explicit hide() outlasts the showing of the parent, and the layout gives hidden widgets
    // no room. edtSec still holds its text, so the seconds go back as they were read when the date
    // is written.
    lblColon2->hide();
    edtSec = MakeDigitsEdit(tabDatestamp, u"edtSec"_s);
    edtSec->hide();

    tabBookmark = new QWidget(pgcProps);
    tabBookmark->setObjectName(u"tabBookmark"_s);
    lblBookmark = new QLabel(_("Bookmark"), tabBookmark);
    lblBookmark->setObjectName(u"lblBookmark"_s);
    edtBookmark = new QLineEdit(tabBookmark);
    edtBookmark->setObjectName(u"edtBookmark"_s);
    imgLinkHelp = MakeHelpImage(tabBookmark, u"imgLinkHelp"_s);
    lblErrorName = new QLabel(tabBookmark);
    lblErrorName->setObjectName(u"lblErrorName"_s);
    lblErrorName->setWordWrap(true);
    lblErrorName->setStyleSheet(u"color: red"_s);

    cbxParagWidth = new QComboBox(this);
    cbxParagWidth->setObjectName(u"cbxParagWidth"_s);
    // The empty first entry makes the index equal the width: a RealWidth of 4 selects "span4", and
    // currentIndex() gives 4 back at OK. Another entry put in front would shift each width by one.
    cbxParagWidth->addItem(QString());
    for (int span = 1; span <= 12; ++span)
        cbxParagWidth->addItem(u"span"_s + QString::number(span));
    cbxParagWidth->hide();

    QHBoxLayout *buttons = MakeOKCancelRow(this, btnOK, btnCancel, _("OK"));

    AutoSizeCheckBox(chkShowHDate);
    auto *show = new QHBoxLayout;
    show->setSpacing(4);
    show->addWidget(chkShowHDate);
    show->addWidget(btnDatestampHelp);
    show->addStretch();
    auto *time = new QHBoxLayout;
    time->setSpacing(2);
    time->addWidget(edtHours);
    time->addWidget(lblColon);
    time->addWidget(edtMin);
    time->addWidget(lblColon2);
    time->addWidget(edtSec);
    time->addStretch();
    auto *when = new QGridLayout;
    when->addWidget(lblDate, 0, 0);
    when->addWidget(dtpParagDate, 1, 0);
    when->addWidget(lblHour, 0, 1);
    when->addLayout(time, 1, 1);
    when->setColumnStretch(1, 1);
    auto *datestamp = new QVBoxLayout(tabDatestamp);
    datestamp->setContentsMargins(0, 0, 0, 0);
    datestamp->addLayout(show);
    datestamp->addSpacing(6);
    datestamp->addLayout(when);
    datestamp->addStretch();

    auto *name = new QHBoxLayout;
    name->addWidget(edtBookmark, 1);
    name->addWidget(imgLinkHelp);
    auto *bookmark = new QVBoxLayout(tabBookmark);
    bookmark->setContentsMargins(0, 0, 0, 0);
    bookmark->addWidget(lblBookmark);
    bookmark->addLayout(name);
    bookmark->addWidget(lblErrorName);
    bookmark->addStretch();

    // The order of these two calls fixes the page numbers that PageIndex() returns and the rest of
    // the class tests.
    pgcProps->addWidget(tabDatestamp);
    pgcProps->addWidget(tabBookmark);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pgcProps);
    layout->addSpacing(8);
    layout->addLayout(buttons);

    chkShowHDate->setEnabled(bEnableDatestamp);
    // Without a paragraph there is only a name to ask.
    const int page = !FBrickVal ? 1 : ATabIndex < 0 ? -ATabIndex - 1 : ATabIndex;
    // An ATabIndex of -1 gives page 0 and -2 gives page 1. A page other than 0 ends as the
    // bookmark, so 5 shows page 1 instead of an index the stack does not have.
    pgcProps->setCurrentIndex(page == 0 ? 0 : 1);
    if (PageIndex() == 1) {
        // The title is built from a sentence already translated: "Date of the paragraph" becomes
        // "Bookmark of the paragraph". If the translated "Date" does not occur in it with the same
        // case, the words stay as they are.
        QString caption = _("Date of the paragraph");
        const QString date = _("Date");
        const qsizetype at = caption.indexOf(date);
        if (at >= 0)
            caption.replace(at, date.size(), _("Bookmark"));
        setWindowTitle(UpperFirstChar(caption.toLower()));
    }

    if (FBrickVal && FTopic) {
        const TQxParagPropsValues values = ReadParagProps(*FTopic, FBrickVal);
        // A disabled box keeps its check mark, so when it cannot be changed, OK on the date page
        // writes ShowHDate back as it was read.
        chkShowHDate->setChecked(values.ShowHDate);
        // A date stamp stands beside a title: without one there is nothing to stamp.
        if (!values.HasTitle)
            chkShowHDate->setEnabled(false);
        dtpParagDate->setDate(values.Date);
        edtHours->setText(values.Hour);
        edtMin->setText(values.Minute);
        edtSec->setText(values.Second);
        edtBookmark->setText(values.Bookmark);
        edtBookmark->setReadOnly(values.BookmarkReadOnly);
        cbxParagWidth->setCurrentIndex(values.RealWidth);
    }

    connect(btnDatestampHelp, &QToolButton::clicked, this, [this] { btnDatestampHelpClick(); });
    connect(imgLinkHelp, &QToolButton::clicked, this, [this] { imgLinkHelpClick(); });
    connect(edtBookmark, &QLineEdit::textChanged, this, [this] { edtBookmarkChange(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    AfterConstruction();
    adjustSize();
}

int TQxDialogParagProps::PageIndex() const
{
    return pgcProps->currentIndex();
}

// The button's lower edge is turned into a screen position: a button 24 pixels high with its top
// at 300 puts the dialog at 324. Without a button the dialog is not moved.
void TQxDialogParagProps::PlaceBelow(QWidget *button, int left)
{
    if (!button)
        return;
    move(left, button->mapToGlobal(QPoint(0, button->height())).y());
}

void TQxDialogParagProps::OpenHelp(const QString &address)
{
    if (FOpenUrl)
        FOpenUrl(address);
    else
        ShellOpenURL(address);
}

void TQxDialogParagProps::btnDatestampHelpClick()
{
    OpenHelp(GetWebLinkURL(kLinkParagDisplayHelp));
}

void TQxDialogParagProps::imgLinkHelpClick()
{
    OpenHelp(GetWebLinkURL(kLinkLinksHelp) + u"#bookmark"_s);
}

// An error message lasts until the next change of the name; btnOKClick puts it back if the new
// name fails too.
void TQxDialogParagProps::edtBookmarkChange()
{
    lblErrorName->clear();
}

// The cleaned name is the one checked and kept, so what passes the check is what the caller gets.
// A refused name returns without done(), which leaves the dialog open and the paragraph unwritten.
void TQxDialogParagProps::btnOKClick()
{
    // This is set even when the name is refused below, so a caller should read FBrickvalBookmark
    // only after mrOK.
    FBrickvalBookmark = CleanBookmarkName(edtBookmark->text());
    // The bookmark of a paragraph still to be made: its maker checks and stores it.
    if (!FBrickVal || !FTopic) {
        done(mrOK);
        return;
    }
    if (!BookmarkNameAvailable(*FTopic, FBrickVal, FBrickvalBookmark)) {
        lblErrorName->setText(_("Name reserved or already used.") + u' ' +
                              _("Please enter another name."));
        return;
    }
    // Only the page the user saw is written: the bookmark page leaves the date as it is.
    if (PageIndex() == 0) {
        // The values are read again and then changed, so the ones with no field on this page, such
        // as Bookmark, reach WriteParagDateStamp as ReadParagProps gives them.
        TQxParagPropsValues values = ReadParagProps(*FTopic, FBrickVal);
        values.ShowHDate = chkShowHDate->isChecked();
        values.Date = dtpParagDate->date();
        values.Hour = edtHours->text();
        values.Minute = edtMin->text();
        values.Second = edtSec->text();
        values.RealWidth = cbxParagWidth->currentIndex();
        WriteParagDateStamp(*FTopic, FBrickVal, values);
    }
    done(mrOK);
}

void TQxDialogParagProps::showEvent(QShowEvent *event)
{
    TQxCustomDialog::showEvent(event);
    if (PageIndex() == 1)
        edtBookmark->setFocus(Qt::OtherFocusReason);
}

// The function stored in the hooks captures nothing and works from args. Its dialog lives on the
// stack and is gone on return, so the answer has to be copied out before that.
void InstallParagPropsDialog()
{
    EditorHooks().DialogParagProps = [](const TQxDialogParagPropsArgs &args) {
        TQxDialogParagPropsResult result;
        // A paragraph is edited within its topic.
        if (args.ABrickVal && !args.ATopic)
            return result;
        TQxDialogParagProps dialog(args.AOwner, args.ATabIndex, args.ATopic, args.ABrickVal,
                                   args.bEnableDatestamp);
        // Without a paragraph the constructor loads no name, so the caller's text goes in here.
        if (!args.ABrickVal)
            dialog.edtBookmark->setText(args.edtBookmark);
        // With the parent's left edge at screen x 200, the editor's case gives a left of 212. A
        // paragraph opened with an ATabIndex of 0 or more is not moved here.
        if (QWidget *anchor = args.Anchor) {
            // Under the button that opened it: the add dialog's own bookmark button, or the
            // editor's buttons with the editor's left margin.
            if (!args.ABrickVal)
                dialog.PlaceBelow(anchor, anchor->mapToGlobal(QPoint(0, 0)).x());
            else if (args.ATabIndex < 0 && anchor->parentWidget())
                dialog.PlaceBelow(anchor, anchor->parentWidget()->mapToGlobal(QPoint(12, 0)).x());
        }
        result.ModalResult = ExecModal(dialog);
        if (result.IsOK()) {
            result.FBrickvalBookmark = dialog.FBrickvalBookmark;
            result.edtBookmark = dialog.edtBookmark->text();
        }
        return result;
    };
}
