/*
 * Leads the user through adding a web font in two steps, first the style sheet and then the ZIP of
 * its font files, and stores the result. The dialog keeps its state in its widgets: the shown page
 * is the step, mmoCSS the style sheet, edtFontName the family found in it and the hidden
 * lblFontFilePath the chosen ZIP. A change of the style sheet runs CheckFontCSS, which fills in
 * the family and opens or closes the way on; FUpdating keeps the program's own writes to mmoCSS
 * from starting that check again. AddWebFontByDialog reads the widgets after OK to store the
 * archive.
 */
#include "editor/theme/fqxDialogAddFont.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsIni.h"
#include "SharedUni/sNKUtilsOS.h"
#include "SharedUni/sNKZipUnzip.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "editor/dialogs/uqxEditorDialogs.h"
#include "editor/uqxEditorHooks.h"
#include "locale/uqxTranslate.h"
#include "model/uqxDirectories.h"
#include "theme/uqxThemeCssCodec.h"

#include <QApplication>
#include <QBoxLayout>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// The web help link of custom web fonts.
constexpr int kLinkWebFontHlp = 79;

// The outside page that offers the CSS code and ZIP files of web fonts, from the maker's file;
// empty when it gives no web address.
QString WebFontsHelperAddress()
{
    const QString value = IniReadString(ProgramServices().MakerFileName(u"quorel13.ini"_s),
                                        u"WebFonts"_s, u"google-webfonts-helper"_s, QString(), 200)
                              .trimmed();
    const QUrl url(value, QUrl::StrictMode);
    if (value.size() > 4 && url.isValid() &&
        (url.scheme() == "https"_L1 || url.scheme() == "http"_L1) && !url.host().isEmpty())
        return value;
    return {};
}

} // namespace

// Builds both pages and the button row, connects the handlers, then sets the state of the first
// step. The start state comes last because it needs the buttons that MakeOKCancelRow hands back.
TQxDialogAddFont::TQxDialogAddFont(QWidget *AOwner)
    : TQxCustomDialog(AOwner)
{
    setObjectName(u"qxDialogAddFont"_s);
    setWindowTitle(_("Add a web font"));
    setMinimumSize(850, 650);

    pgcWFont = Named(new QStackedWidget(this), u"pgcWFont"_s);
    tabCSS = Named(new QWidget(pgcWFont), u"tabCSS"_s);
    tabFile = Named(new QWidget(pgcWFont), u"tabFile"_s);
    pgcWFont->addWidget(tabCSS);
    pgcWFont->addWidget(tabFile);

    lblCSS = Named(new QLabel(_("Please copy/paste below the CSS code of your web font"), tabCSS),
                   u"lblCSS"_s);
    mmoCSS = Named(new QPlainTextEdit(tabCSS), u"mmoCSS"_s);
    mmoCSS->setLineWrapMode(QPlainTextEdit::NoWrap);
    btnPasteCSS = Named(new QPushButton(_("Paste"), tabCSS), u"btnPasteCSS"_s);
    // A push button in a dialog takes the Enter key by default when it has the focus; switched off
    // here, Enter is left to Next and OK.
    btnPasteCSS->setAutoDefault(false);
    lblCssFontStatus = Named(new QLabel(tabCSS), u"lblCssFontStatus"_s);
    lblCssFontStatus->setTextFormat(Qt::PlainText);
    MakeRed(lblCssFontStatus);
    auto *cssRow = new QHBoxLayout;
    cssRow->addWidget(btnPasteCSS);
    cssRow->addWidget(lblCssFontStatus, 1);
    auto *cssPage = new QVBoxLayout(tabCSS);
    cssPage->addWidget(lblCSS);
    cssPage->addWidget(mmoCSS, 1);
    cssPage->addLayout(cssRow);

    lblZIP = Named(new QLabel(_("Please select the ZIP file containing all the files of your web "
                                "font"),
                              tabFile),
                   u"lblZIP"_s);
    btnSelectZIPFont = Named(new QPushButton(_("Browse..."), tabFile), u"btnSelectZIPFont"_s);
    btnSelectZIPFont->setAutoDefault(false);
    grpNewFont = Named(new QGroupBox(_("New web font"), tabFile), u"grpNewFont"_s);
    edtFontName = Named(new QLineEdit(grpNewFont), u"edtFontName"_s);
    edtFontFilePath = Named(new QLineEdit(grpNewFont), u"edtFontFilePath"_s);
    mmoZipContent = Named(new QPlainTextEdit(grpNewFont), u"mmoZipContent"_s);
    mmoZipContent->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The family comes from the style sheet and the path from the chosen ZIP, so neither may be
    // typed: AddWebFontByDialog names the stored font after edtFontName.
    for (QLineEdit *shown : {edtFontName, edtFontFilePath})
        shown->setReadOnly(true);
    mmoZipContent->setReadOnly(true);
    auto *facts = new QFormLayout(grpNewFont);
    facts->addRow(_("Family"), edtFontName);
    facts->addRow(_("File"), edtFontFilePath);
    facts->addRow(_("Content"), mmoZipContent);
    // Never shown: it holds the path of the ZIP that counts. edtFontFilePath is for display and
    // starts with a placeholder text, so its content cannot be tested as a path.
    lblFontFilePath = Named(new QLabel(tabFile), u"lblFontFilePath"_s);
    lblFontFilePath->setVisible(false);
    auto *zipRow = new QHBoxLayout;
    zipRow->addWidget(lblZIP, 1);
    zipRow->addWidget(btnSelectZIPFont);
    auto *filePage = new QVBoxLayout(tabFile);
    filePage->addLayout(zipRow);
    filePage->addWidget(grpNewFont, 1);
    filePage->addWidget(lblFontFilePath);

    QString info = _("In order to add a new web font, you will need to copy/paste its CSS code and "
                     "add the ZIP file containing all the files of your font.");
    const QString helper = WebFontsHelperAddress();
    // Without the maker's address the pointer to the outside page is left out.
    if (!helper.isEmpty())
        info += u"<br><br>"_s +
                _("The CSS code and the ZIP files of many web fonts are available on <a "
                  "href=\"%s\">this page</a>.")
                    .replace(u"%s"_s, helper.toHtmlEscaped());
    // The label does not open links itself, so a click on one raises linkActivated and goes
    // through OpenAddress. As the text is read as HTML, the helper address was escaped above.
    lblActivateInfo = Named(new QLabel(info, this), u"lblActivateInfo"_s);
    lblActivateInfo->setTextFormat(Qt::RichText);
    lblActivateInfo->setWordWrap(true);

    btnDirectPublish = Named(new QPushButton(_("Help"), this), u"btnDirectPublish"_s);
    btnDirectPublish->setAutoDefault(false);
    btnPrevious = Named(new QPushButton(_("< Back"), this), u"btnPrevious"_s);
    btnPrevious->setAutoDefault(false);
    btnNext = Named(new QPushButton(_("Next >"), this), u"btnNext"_s);
    QHBoxLayout *closing = MakeOKCancelRow(this, btnOK, btnCancel, _("OK"));
    closing->insertWidget(0, btnDirectPublish);
    // Looked up after Help went in, as that moved OK by one. Both buttons are inserted at the same
    // place, so the later one ends up first: with OK at 2, Next takes 2, then Back takes 2, giving
    // Back, Next, OK.
    const int okAt = closing->indexOf(btnOK);
    closing->insertWidget(okAt, btnNext);
    closing->insertWidget(okAt, btnPrevious);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblActivateInfo);
    layout->addWidget(pgcWFont, 1);
    layout->addLayout(closing);

    connect(btnPasteCSS, &QPushButton::clicked, this, [this] { btnPasteCSSClick(); });
    connect(mmoCSS, &QPlainTextEdit::textChanged, this, [this] { mmoCSSChange(); });
    connect(btnNext, &QPushButton::clicked, this, [this] { btnNextClick(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnPrevious, &QPushButton::clicked, this, [this] { btnPreviousClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(btnSelectZIPFont, &QPushButton::clicked, this, [this] { btnSelectZIPFontClick(); });
    connect(btnDirectPublish, &QPushButton::clicked, this, [this] { btnDirectPublishClick(); });
    connect(lblActivateInfo, &QLabel::linkActivated, this,
            [this](const QString &address) { OpenAddress(address); });
    AfterConstruction();

    // Step 1 first, nothing to go on with yet.
    lblCssFontStatus->clear();
    lblFontFilePath->clear();
    btnOK->setEnabled(false);
    // The first step shows Next in the place of OK; btnOKClick and btnPreviousClick swap the two
    // along with the page.
    btnOK->setVisible(false);
    btnNext->setEnabled(false);
    btnNext->setDefault(true);
    btnOK->setDefault(false);
    btnPrevious->setEnabled(false);
    pgcWFont->setCurrentWidget(tabCSS);
    // The angle brackets are taken off the translated text, so "<not defined yet>" leaves "not
    // defined yet" for the field.
    QString undefined = _("<not defined yet>");
    undefined.remove(u'<').remove(u'>');
    edtFontFilePath->setText(UpperFirstChar(undefined));
}

// The shown page is the one record of the current step, so the step and the display cannot
// disagree.
bool TQxDialogAddFont::OnFileStep() const
{
    return pgcWFont->currentWidget() == tabFile;
}

// Looks at the disk on each call, so a ZIP that was moved or deleted after it was chosen no longer
// counts, nor does a folder.
bool TQxDialogAddFont::HasFontFile() const
{
    const QString file = lblFontFilePath->text();
    return !file.isEmpty() && QFileInfo(file).isFile();
}

void TQxDialogAddFont::ShowStatus(const QString &status)
{
    lblCssFontStatus->setText(status);
}

// Both buttons are disabled first, so the early return for a refused style sheet leaves no way on.
// In that case edtFontName keeps what it held; a caller that wants it empty clears it beforehand,
// as btnPasteCSSClick does.
QString TQxDialogAddFont::CheckFontCSS()
{
    btnOK->setEnabled(false);
    btnNext->setEnabled(false);
    const TQxFontCSSCheck check = ::CheckFontCSS(mmoCSS->toPlainText());
    // Written back only when the check changed something: setPlainText resets the cursor and the
    // undo history, which would disturb a user who is typing.
    if (check.Css != mmoCSS->toPlainText()) {
        // The cleaned text goes back without raising the change handler again.
        const QScopedValueRollback<bool> updating(FUpdating, true);
        mmoCSS->setPlainText(check.Css);
        mmoCSS->moveCursor(QTextCursor::End);
    }
    if (!check)
        return check.Status;
    edtFontName->setText(check.Family);
    // On the first step a usable style sheet is enough; on the second the ZIP has to be there as
    // well.
    const bool canGoOn = !OnFileStep() || HasFontFile();
    btnOK->setEnabled(canGoOn);
    btnNext->setEnabled(canGoOn);
    return {};
}

// Replaces the style sheet with the clipboard's text and checks it once. FUpdating is set
// throughout, since setPlainText would otherwise start a second check through mmoCSSChange.
void TQxDialogAddFont::btnPasteCSSClick()
{
    const QScopedValueRollback<bool> updating(FUpdating, true);
    // A paste replaces what the field held.
    QString css = QGuiApplication::clipboard()->text();
    // Points the usual relative folder at the one used here: "url(../fonts/a.woff2)" becomes
    // "url(../_fonts/a.woff2)". Other paths are left for NormalizeFontCSS on OK.
    css.replace(u"../fonts/"_s, u"../_fonts/"_s);
    mmoCSS->setPlainText(css);
    // Without this a refused paste would leave the family of the former style sheet on show.
    edtFontName->clear();
    const QString status = CheckFontCSS();
    ShowStatus(status);
    if (status.isEmpty())
        btnNext->setFocus();
}

// Runs for typed changes. A change made while FUpdating is set comes from the dialog itself, whose
// code does its own checking.
void TQxDialogAddFont::mmoCSSChange()
{
    if (FUpdating)
        return;
    const QScopedValueRollback<bool> updating(FUpdating, true);
    ShowStatus(CheckFontCSS());
}

// Next and OK share one handler, which tells by the shown page whether to turn to the second step
// or to finish.
void TQxDialogAddFont::btnNextClick()
{
    btnOKClick();
}

void TQxDialogAddFont::btnOKClick()
{
    if (!OnFileStep()) {
        btnPrevious->setEnabled(true);
        btnOK->setVisible(true);
        // OK can be usable at once: a ZIP chosen before a step back is still held in
        // lblFontFilePath.
        btnOK->setEnabled(HasFontFile());
        btnOK->setDefault(true);
        btnNext->setVisible(false);
        pgcWFont->setCurrentWidget(tabFile);
        return;
    }
    // The listing is empty when the ZIP did not unpack or gave no files, so such an archive is
    // refused here even though OK is enabled.
    if (!HasFontFile() || mmoZipContent->toPlainText().isEmpty()) {
        FBeep ? FBeep() : QApplication::beep();
        return;
    }
    {
        // Last change before the caller reads mmoCSS: the font references are brought to
        // "../_fonts/". The guard keeps the change handler from checking the text again.
        const QScopedValueRollback<bool> updating(FUpdating, true);
        mmoCSS->setPlainText(NormalizeFontCSS(mmoCSS->toPlainText(), u"../_fonts/"_s));
    }
    done(mrOK);
}

// Undoes the swap made by btnOKClick. The style sheet and the chosen ZIP both stay, so going
// forward again loses nothing.
void TQxDialogAddFont::btnPreviousClick()
{
    btnOK->setVisible(false);
    btnNext->setVisible(true);
    btnNext->setDefault(true);
    btnPrevious->setEnabled(false);
    pgcWFont->setCurrentWidget(tabCSS);
}

void TQxDialogAddFont::btnSelectZIPFontClick()
{
    TCustomIniFile &settings = ProgramServices().Settings();
    TQxMediaFileChoiceArgs args;
    args.AOwner = this;
    args.ACaption = _("Please select the ZIP file containing all the files of your web font");
    // The filter is written "caption|masks".
    const QStringList filter = _("Web font (ZIP)|*.zip").split(u'|');
    // Turns "Web font (ZIP)|*.zip" into "Web font (ZIP) (*.zip)", the form Qt's file dialogs take.
    // A translation without the bar still gets "*.zip".
    args.AFilter = filter.value(0) + u" ("_s + filter.value(1, u"*.zip"_s) + u')';
    args.AFolder = settings.ReadString(u"Fonts"_s, u"Path"_s, QString());
    const QString file = ChooseFileToOpen(args);
    const QFileInfo chosen(file);
    // A cancelled choice gives an empty path and leaves the former ZIP in place. The suffix is
    // compared without regard to case, so "FONT.ZIP" is taken.
    if (!file.isEmpty() && chosen.isFile() &&
        chosen.suffix().compare(u"zip"_s, Qt::CaseInsensitive) == 0) {
        settings.WriteString(u"Fonts"_s, u"Path"_s, chosen.absolutePath());
        edtFontFilePath->setText(chosen.absoluteFilePath());
        // Unpacked as it will be stored, with the cap of web-font archives, only to see that it
        // unpacks and what it holds.
        QDir().mkpath(ProgramServices().TempDir());
        // The X's are replaced to make a unique name, and the folder is deleted with its files
        // when this block ends. The real unpacking is left to StoreWebFontArchive's caller path
        // after OK.
        QTemporaryDir unpacked(ProgramServices().TempDir() + u"zanvofont-XXXXXX"_s);
        if (unpacked.isValid()) {
            lblFontFilePath->setText(chosen.absoluteFilePath());
            const QString error = UnzipFiles(
                chosen.absoluteFilePath(), unpacked.path() + u'/', {}, {}, u"*.*"_s, {},
                MediaArchiveMaxUnpackedSize(chosen.absoluteFilePath(), WEB_FONT_ARCHIVE_ALLOWANCE));
            // A ZIP that does not unpack lists nothing, so that OK does not take it.
            mmoZipContent->setPlainText(
                error.isEmpty()
                    ? QDir(unpacked.path()).entryList(QDir::Files, QDir::Name).join(u'\n')
                    : QString());
        }
    }
    // Asks for a family and a ZIP, not for a good listing; an archive that failed to unpack is
    // turned down by btnOKClick.
    const bool ready = !edtFontName->text().isEmpty() && !lblFontFilePath->text().isEmpty();
    btnOK->setEnabled(ready);
    if (ready)
        btnOK->setFocus();
}

void TQxDialogAddFont::btnDirectPublishClick()
{
    OpenAddress(GetWebLinkURL(kLinkWebFontHlp));
}

void TQxDialogAddFont::OpenAddress(const QString &address)
{
    if (FOpenUrl)
        FOpenUrl(address);
    else
        ShellOpenURL(address);
}

bool AddWebFontByDialog(QWidget *AOwner, const std::function<void()> &refresh)
{
    // The dialog stays alive to the end of this function, so its widgets can still be read after
    // it has closed.
    TQxDialogAddFont dialog(AOwner);
    if (ExecModal(dialog) != mrOK)
        return false;
    // The archive's name is the family the site's styles use: the @font-face rules take it too.
    const QString name = WebFontFileName(dialog.edtFontName->text());
    // An empty text means success. When no usable name comes out of the family, the store call is
    // skipped and nothing is written.
    const QString error =
        name.isEmpty()
            ? _("CSS font-family name is missing")
            : StoreWebFontArchive(name, SetFontFaceFamily(dialog.mmoCSS->toPlainText(), name),
                                  dialog.lblFontFilePath->text());
    if (!error.isEmpty()) {
        qxMessageDlg(error, mtError, TQxMsgDlgButtons::OK);
        return false;
    }
    if (refresh)
        refresh();
    qxMessageDlg(
        _("Font \"%s\" succcessfuly added at the begining of the list").replace(u"%s"_s, name),
        mtInformation, TQxMsgDlgButtons::OK);
    return true;
}
