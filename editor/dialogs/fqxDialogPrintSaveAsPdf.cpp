/*
 * Collects what a PDF print of a topic needs: the target file, the orientation, page breaks and an
 * optional front page. The constructor opens the save dialog itself, so a caller has to look at
 * FHasPDF before showing this one; the hook set at the end returns early when no file was
 * accepted. The folder used last is kept in the program settings. The front page list carries
 * topic pointers as integers, which btnOKClick turns back into FFrontPage.
 */
#include "editor/dialogs/fqxDialogPrintSaveAsPdf.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsOS.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/widgets/sNKControls.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "app/uqxDataModule.h"
#include "editor/dialogs/uqxEditorDialogs.h"
#include "editor/uqxEditorHooks.h"
#include "locale/uqxLocale.h"
#include "locale/uqxTranslate.h"
#include "model/uqxDirectories.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicList.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// The web help link of the PDF copies of pages.
constexpr int kLinkSavePdfHelp = 92;

const QString kBrowseSection = u"DlgBrowseFile"_s;
const QString kLastPdfDir = u"LastPdfDir"_s;
const QString kLastOpenDir = u"LastOpenDir"_s;

// The word inside the parentheses of "Current (portrait)", with a capital.
QString OrientationCaption(const QString &translated)
{
    // In "Current (portrait)" the brackets stand at 8 and 17, so mid(9, 8) gives "portrait", shown
    // as "Portrait". The second search starts after the first bracket; a translation without the
    // pair is shown whole.
    const qsizetype open = translated.indexOf(u'(');
    const qsizetype close = translated.indexOf(u')', open + 1);
    if (open < 0 || close < 0)
        return translated;
    return UpperFirstChar(translated.mid(open + 1, close - open - 1));
}

// A title that only repeats the name, letter case aside, is left out: "contact" titled "Contact"
// shows as "contact", titled "Write to us" as "contact (Write to us)".
QString EntryOf(const TQxTopic &topic)
{
    const QString name = topic.TopicName();
    const QString title = topic.TopicTextTitle().trimmed();
    if (title.isEmpty() || title.toLower() == name.toLower())
        return name;
    return name + u" ("_s + title + u')';
}

// Undoes the cast made in FillFrontPages; 0 comes back as null. The pointer is not looked up in
// the site again, so the topics must live as long as the list.
TQxTopic *TopicOf(const QVariant &data)
{
    return reinterpret_cast<TQxTopic *>(data.value<quintptr>());
}

} // namespace

TQxDialogPrintSaveAsPdf::TQxDialogPrintSaveAsPdf(QWidget *AOwner, TQxTopic *ACurrentTopic)
    : TQxCustomDialog(AOwner)
    , FPdfTopic(ACurrentTopic)
    , FLang(GetUILanguage())
{
    setObjectName(u"qxDialogPrintSaveAsPdf"_s);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setMinimumWidth(460);

    grpFile = new QGroupBox(this);
    grpFile->setObjectName(u"grpFile"_s);
    NKLabel2 = new QLabel(grpFile);
    NKLabel2->setObjectName(u"NKLabel2"_s);
    edtPdfFilename = new QLineEdit(grpFile);
    edtPdfFilename->setObjectName(u"edtPdfFilename"_s);
    // A path cannot be typed, so one gets here through AskPdfFileName, with its suffix and its
    // replace question.
    edtPdfFilename->setReadOnly(true);
    sbtBrowsePDF = new QToolButton(grpFile);
    sbtBrowsePDF->setObjectName(u"sbtBrowsePDF"_s);
    sbtBrowsePDF->setIcon(ProgramIcon(u"folder-open-outline"_s));
    sbtBrowsePDF->setToolTip(_("Browse for a file"));
    auto *file = new QVBoxLayout(grpFile);
    file->addWidget(NKLabel2);
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(edtPdfFilename, 1);
    fileRow->addWidget(sbtBrowsePDF);
    file->addLayout(fileRow);

    grpLayout = new QGroupBox(_("Layout"), this);
    grpLayout->setObjectName(u"grpLayout"_s);
    rbtPortrait = new QRadioButton(OrientationCaption(_("Current (portrait)")), grpLayout);
    rbtPortrait->setObjectName(u"rbtPortrait"_s);
    rbtLandscape = new QRadioButton(OrientationCaption(_("Current (landscape)")), grpLayout);
    rbtLandscape->setObjectName(u"rbtLandscape"_s);
    rbtPortrait->setChecked(true);
    auto *orientation = new QHBoxLayout(grpLayout);
    orientation->addWidget(rbtPortrait);
    orientation->addSpacing(20);
    orientation->addWidget(rbtLandscape);
    orientation->addStretch();

    grpFrontPage = new QGroupBox(_("Front page"), this);
    grpFrontPage->setObjectName(u"grpFrontPage"_s);
    lblFrontPage = new QLabel(_("Select the page you want to use as front page in your PDF file"),
                              grpFrontPage);
    lblFrontPage->setObjectName(u"lblFrontPage"_s);
    lblFrontPage->setWordWrap(true);
    cbxPdfFrontpage = new QComboBox(grpFrontPage);
    cbxPdfFrontpage->setObjectName(u"cbxPdfFrontpage"_s);
    auto *front = new QVBoxLayout(grpFrontPage);
    front->addWidget(lblFrontPage);
    front->addWidget(cbxPdfFrontpage);

    grpPageBreak = new QGroupBox(_("Page break"), this);
    grpPageBreak->setObjectName(u"grpPageBreak"_s);
    chxPageBreak = new QCheckBox(_("Add a page break at the end of each page"), grpPageBreak);
    chxPageBreak->setObjectName(u"chxPageBreak"_s);
    auto *pageBreak = new QVBoxLayout(grpPageBreak);
    pageBreak->addWidget(chxPageBreak);

    btnHelp = new QPushButton(_("Help"), this);
    btnHelp->setObjectName(u"btnHelp"_s);
    // A push button in a QDialog is auto-default unless told otherwise, and Enter could then open
    // the help instead of accepting.
    btnHelp->setAutoDefault(false);
    QHBoxLayout *closing = MakeOKCancelRow(this, btnOK, btnCancel, _("OK"));
    closing->insertWidget(0, btnHelp);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grpFile);
    layout->addWidget(grpLayout);
    layout->addWidget(grpFrontPage);
    layout->addWidget(grpPageBreak);
    layout->addSpacing(8);
    layout->addLayout(closing);

    connect(sbtBrowsePDF, &QToolButton::clicked, this, [this] { sbtBrowsePDFClick(); });
    connect(btnHelp, &QPushButton::clicked, this, [this] { btnHelpClick(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    AfterConstruction();

    AutoSizeCheckBox(chxPageBreak);
    for (QRadioButton *radio : {rbtPortrait, rbtLandscape})
        AutoSizeRadioButton(radio);
    setWindowTitle(_("Save as PDF"));
    // "Page filename": the file name alone, with its extension.
    QString caption = _("Page filename");
    // "Page filename" loses its first five characters and ends as "Filename (.pdf)". A translation
    // without "Page " keeps its full text.
    const qsizetype page = caption.indexOf(u"Page "_s);
    if (page >= 0)
        caption.remove(page, 5);
    NKLabel2->setText(UpperFirstChar(caption) + u" (.pdf)"_s);
    FillFrontPages();

    // The widgets must exist by now, because AskPdfFileName writes to edtPdfFilename. FHasPDF
    // records this first answer; cancelling a later browse changes neither it nor the path.
    if (edtPdfFilename->text().isEmpty())
        FHasPDF = !AskPdfFileName().isEmpty();
    adjustSize();
}

void TQxDialogPrintSaveAsPdf::FillFrontPages()
{
    cbxPdfFrontpage->clear();
    // "<none>" with a capital after the bracket.
    QString none = _("<none>");
    if (const qsizetype bracket = none.indexOf(u'<'); bracket >= 0)
        none.remove(bracket, 1);
    // Row 0 with pointer 0 is what btnOKClick reads as no front page, so this entry has to stay
    // first.
    cbxPdfFrontpage->addItem(u'<' + UpperFirstChar(none), QVariant::fromValue(quintptr(0)));
    // A missing topic or site ends in a null list, which the loop tests first, so the entry above
    // is then the only choice.
    const TQxSite *site = FPdfTopic ? FPdfTopic->FParentSite : nullptr;
    const TQxTopicList *list = site ? site->FTopicList.get() : nullptr;
    for (int i = 0; list && i < list->Count(); ++i) {
        // The null test has to come first, as the other tests read the topic. The topic being
        // printed is left out, so it cannot become its own front page.
        TQxTopic *topic = list->Topic(i);
        // Pages of the top level only: a grouped page is printed with its group.
        if (!topic || !topic->FXMLData || topic == FPdfTopic || topic->GetType() != u"page"_s ||
            !topic->ParentTopicUID().isEmpty())
            continue;
        cbxPdfFrontpage->addItem(EntryOf(*topic), QVariant::fromValue(quintptr(topic)));
    }
    cbxPdfFrontpage->setCurrentIndex(0);
}

// Cancelling the file dialog returns before the settings are written, so the remembered folder
// stays. Refusing to replace a file goes on to the end and stores an empty folder.
QString TQxDialogPrintSaveAsPdf::AskPdfFileName()
{
    TCustomIniFile &settings = ProgramServices().Settings();
    // A folder forgotten after a refused replacement counts as none.
    QString folder = settings.ReadString(kBrowseSection, kLastPdfDir, QString());
    if (folder.isEmpty())
        folder = settings.ReadString(kBrowseSection, kLastOpenDir, QString());
    if (folder.isEmpty())
        folder = QDir::currentPath();

    QFileDialog dialog(this, _("Save as PDF"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // The program asks before a file is replaced, in its own words.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(_("PDF file") + u" (*.pdf)"_s);
    // The suffix is added before the check for an existing file: "report" becomes "report.pdf",
    // and the replace question is about that file.
    dialog.setDefaultSuffix(u"pdf"_s);
    dialog.setDirectory(folder);
    if (ExecModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    QString chosen = QFileInfo(dialog.selectedFiles().constFirst()).absoluteFilePath();
    if (QFileInfo::exists(chosen)) {
        // The question is rich text, so the file name is escaped; characters such as "&" or "<" in
        // it would otherwise be read as markup.
        const QString question =
            FormatText(_("The file %s already exists in the directory you selected.<br><br>Do "
                         "you want to replace it ?"),
                       u"<b>"_s + QFileInfo(chosen).fileName().toHtmlEscaped() + u"</b>"_s);
        if (ShowMessageEx(mtWarning, question, smeOKCancel, u"exportCat"_s) != mrOK)
            chosen.clear();
    }
    if (!chosen.isEmpty())
        edtPdfFilename->setText(chosen);
    // For "/docs/report.pdf" this stores "/docs". After a refusal the empty value makes the next
    // call start from kLastOpenDir, or else from the current directory.
    settings.WriteString(kBrowseSection, kLastPdfDir,
                         chosen.isEmpty() ? QString() : QFileInfo(chosen).absolutePath());
    return chosen;
}

void TQxDialogPrintSaveAsPdf::sbtBrowsePDFClick()
{
    AskPdfFileName();
}

QString TQxDialogPrintSaveAsPdf::HelpAddress(const QString &address, const QString &lang)
{
    // An empty language has to leave here: its folder would be "//", which matches the slashes
    // after the scheme of a web address. For "de", "/de/pdf" becomes "/en/pdf"; an address without
    // that folder is returned unchanged.
    if (lang == u"fr"_s || lang == u"en"_s || lang.isEmpty())
        return address;
    QString result = address;
    const QString folder = u'/' + lang + u'/';
    if (const qsizetype at = result.indexOf(folder); at >= 0)
        result.replace(at, folder.size(), u"/en/"_s);
    return result;
}

void TQxDialogPrintSaveAsPdf::btnHelpClick()
{
    const QString address = HelpAddress(GetWebLinkURL(kLinkSavePdfHelp), FLang);
    if (FOpenUrl)
        FOpenUrl(address);
    else
        ShellOpenURL(address);
}

// Row 0 stands for no front page and -1 for no selection, so both give null. A cancelled dialog
// does not come through here and leaves FFrontPage null.
void TQxDialogPrintSaveAsPdf::btnOKClick()
{
    const int index = cbxPdfFrontpage->currentIndex();
    FFrontPage = index <= 0 ? nullptr : TopicOf(cbxPdfFrontpage->itemData(index));
    done(mrOK);
}

void InstallPrintSaveAsPdfDialog()
{
    EditorHooks().DialogPrintSaveAsPdf = [](const TQxDialogPrintSaveAsPdfArgs &args) {
        TQxDialogPrintSaveAsPdfResult result;
        if (!args.ATopic || !args.ATopic->FXMLData)
            return result;
        // The file comes first: without one there is nothing to show.
        TQxDialogPrintSaveAsPdf dialog(args.AOwner, args.ATopic);
        // These two are filled before the early return, so the caller can still tell that no file
        // was accepted.
        result.FPdfTopic = dialog.FPdfTopic;
        result.FHasPDF = dialog.FHasPDF;
        if (!dialog.FHasPDF)
            return result;
        // The two buttons share a parent and so exclude each other; opposite values leave exactly
        // one checked, whatever the constructor had set.
        dialog.rbtLandscape->setChecked(args.rbtLandscape);
        dialog.rbtPortrait->setChecked(!args.rbtLandscape);
        dialog.chxPageBreak->setChecked(args.chxPageBreak);
        result.ModalResult = ExecModal(dialog);
        // These are copied after a cancel as well; only FFrontPage depends on mrOK, so the caller
        // has to look at ModalResult before using the others.
        result.rbtPortrait = dialog.rbtPortrait->isChecked();
        result.rbtLandscape = dialog.rbtLandscape->isChecked();
        result.chxPageBreak = dialog.chxPageBreak->isChecked();
        result.edtPdfFilename = dialog.edtPdfFilename->text();
        result.FFrontPage = result.ModalResult == mrOK ? dialog.FFrontPage : nullptr;
        return result;
    };
}
