/*
 * Shows the main facts of the open site, such as its preview, dates, size and icons, and writes
 * edits of its name, author, notes and head values straight into the site object. LoadSummary
 * fills the controls from the site, and the change handlers carry the values back. Filling a
 * control emits the same signals as typing, so the FUpdating flag is raised during a load or a
 * translation and the handlers for those signals return while it is set. The open site is fetched
 * from the main form on each use and may be null. The advice line is refreshed apart from the
 * load, through RefreshAdvice.
 */
#include "steps/sites/fqxSiteSummary.h"

#include "SharedUni/sNKDateTime.h"
#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKUtilsHttp.h"
#include "SharedUni/sNKUtilsOS.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "app/fqxMainForm.h"
#include "app/sNKColorBox.h"
#include "app/sNKColorDialog.h"
#include "app/sNKLabel.h"
#include "app/uqxDataModule.h"
#include "locale/sNKLocale.h"
#include "locale/uqxTranslate.h"
#include "locale/widgets/uqxTranslateForms.h"
#include "model/uqxDirectories.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxTopicList.h"
#include "settings/uqxSiteHome.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Sizes here are in logical pixels; LoadPicture multiplies the label's size by the screen's pixel
// ratio when it scales a picture.
constexpr int kInfoIconSize = 20;
constexpr int kIconPictureSize = 48;
constexpr QSize kPreviewSize(400, 250);

// N_ only marks the text for the catalogues; the translation happens with _() when the file box is
// opened. The part before the bar is the label and the part after it the patterns, a form that
// ChooseFileToOpen takes apart.
const char *const kFaviconFilter =
    N_("Image files (*.jpg;*.jpeg;*.webp;*.gif;*.png;*.ico)|*.jpg;*.jpeg;*.webp;*.gif;*.png;*.ico");
const char *const kPinFilter = N_("PNG images (*.png)|*.png");

// Creates a control owned by its parent and gives it an object name, by which it can be found from
// outside.
template <class T>
T *Make(QWidget *parent, const QString &name)
{
    auto *control = new T(parent);
    control->setObjectName(name);
    return control;
}

TNKLabel *MakeLink(QWidget *parent, const QString &name)
{
    auto *label = Make<TNKLabel>(parent, name);
    label->SetHyperLink(true);
    return label;
}

// Gives an empty icon when there is no data module, so the page can still be built, just without
// pictures.
QIcon NamedIcon(const char *name)
{
    TDataModule1 *icons = DataModule1();
    return icons ? icons->Icon(QString::fromLatin1(name)) : QIcon();
}

// The icon in front of an information line; its hint names the line.
QLabel *InfoIcon(QWidget *parent, const QString &name, const char *icon)
{
    auto *image = Make<QLabel>(parent, name);
    image->setFixedSize(kInfoIconSize, kInfoIconSize);
    image->setPixmap(NamedIcon(icon).pixmap(kInfoIconSize, kInfoIconSize));
    return image;
}

QToolButton *IconButton(QWidget *parent, const QString &name, const char *icon)
{
    auto *button = Make<QToolButton>(parent, name);
    button->setIcon(NamedIcon(icon));
    button->setAutoRaise(true);
    button->setFixedSize(28, 28);
    return button;
}

TNKLabel *HelpIcon(QWidget *parent, const QString &name)
{
    auto *label = MakeLink(parent, name);
    label->setPixmap(NamedIcon("help-circle-outline").pixmap(18, 18));
    label->setFixedSize(20, 20);
    return label;
}

// Gives the date in the short format of the user's locale, or the fallback text when the site has
// no such date.
QString DateLine(const TQxSite &site, TQxSiteHomeDate which, const QString &fallback)
{
    TDateTime value = 0;
    if (!SiteHomeDate(site, which, value))
        return fallback;
    return GetUserLocale().toString(DateTimeToQDateTime(value), QLocale::ShortFormat);
}

// The label's pixmap doubles as the record of whether an icon is set: the clear buttons and
// sbtClearIcoClick go by it.
bool HoldsPicture(const QLabel *image)
{
    return !image->pixmap().isNull();
}

// A site address as the line shows it: with its scheme once the site was published.
QString PublicAddress(const TQxSite &site)
{
    // Filled in by SiteHomeDate but not used; what counts is whether a publication date exists.
    // Without one the address stays empty, and the page shows "not published yet".
    TDateTime published = 0;
    const QString url = site.GetAbsoluteURL();
    if (url.isEmpty() || !SiteHomeDate(site, TQxSiteHomeDate::LastPublication, published))
        return QString();
    return AddURLScheme(url, false);
}

} // namespace

// Maps a stored rating to its row in cbxRating, so the numbers must follow the order in which
// retranslate adds the rows. An unknown or empty rating falls to row 0.
int SiteRatingItem(const QString &rating)
{
    if (rating == "14 Years"_L1)
        return 1;
    if (rating == "Mature"_L1)
        return 2;
    return 0;
}

// The reverse of SiteRatingItem. The default also covers -1, the index of a combo box with no
// current row.
QString SiteRatingValue(int item)
{
    switch (item) {
    case 1:
        return u"14 Years"_s;
    case 2:
        return u"Mature"_s;
    default:
        return u"General"_s;
    }
}

// Creates the controls without most of their texts, lays them out in two columns, connects them
// and finally calls retranslate for the wording. Widgets get a parent at creation, so Qt deletes
// them with the page.
TQxSiteSummary::TQxSiteSummary(TQxMainForm &mainForm, QWidget *parent)
    : QWidget(parent)
    , FMainForm(mainForm)
{
    // The page translates its own texts: several are built from pieces and counts.
    ExcludeFromTranslation(this);

    // Left column: the preview and the information lines.
    auto *left = new QVBoxLayout;
    lblPreview = Make<QLabel>(this, u"lblPreview"_s);
    QFont heading = lblPreview->font();
    heading.setBold(true);
    lblPreview->setFont(heading);
    imgSitePreview = Make<QLabel>(this, u"imgSitePreview"_s);
    imgSitePreview->setFixedSize(kPreviewSize);
    imgSitePreview->setAlignment(Qt::AlignCenter);
    imgSitePreview->setFrameShape(QFrame::StyledPanel);
    left->addWidget(lblPreview);
    left->addWidget(imgSitePreview);
    left->addSpacing(12);

    pnlSiteInfo = Make<QFrame>(this, u"pnlSiteInfo"_s);
    auto *info = new QGridLayout(pnlSiteInfo);
    info->setContentsMargins(0, 0, 0, 0);
    info->setHorizontalSpacing(10);
    info->setVerticalSpacing(8);
    int row = 0;
    // Adds one icon and its text as the next grid row. The row counter is captured by reference,
    // so the order of the calls is the order on the page.
    const auto addLine = [&](QLabel *icon, QLabel *line) {
        // The lines show the site's own values (its address): never taken as markup.
        line->setTextFormat(Qt::PlainText);
        line->setTextInteractionFlags(Qt::NoTextInteraction);
        info->addWidget(icon, row, 0, Qt::AlignVCenter);
        info->addWidget(line, row, 1);
        ++row;
    };
    imgSiteLastModification =
        InfoIcon(pnlSiteInfo, u"imgSiteLastModification"_s, "clock-time-eight-outline");
    lblSiteLastModification = Make<QLabel>(pnlSiteInfo, u"lblSiteLastModification"_s);
    addLine(imgSiteLastModification, lblSiteLastModification);
    imgSiteTopicCount = InfoIcon(pnlSiteInfo, u"imgSiteTopicCount"_s, "file-document-outline");
    nklSiteTopicCount = MakeLink(pnlSiteInfo, u"nklSiteTopicCount"_s);
    addLine(imgSiteTopicCount, nklSiteTopicCount);
    imgSiteLastPublication =
        InfoIcon(pnlSiteInfo, u"imgSiteLastPublication"_s, "cloud-upload-outline");
    nklSiteLastPublication = MakeLink(pnlSiteInfo, u"nklSiteLastPublication"_s);
    addLine(imgSiteLastPublication, nklSiteLastPublication);
    imgSiteLastBackup = InfoIcon(pnlSiteInfo, u"imgSiteLastBackup"_s, "archive-outline");
    nklSiteLastBackup = MakeLink(pnlSiteInfo, u"nklSiteLastBackup"_s);
    addLine(imgSiteLastBackup, nklSiteLastBackup);
    imgSiteSize = InfoIcon(pnlSiteInfo, u"imgSiteSize"_s, "folder-outline");
    lblSiteSize = Make<QLabel>(pnlSiteInfo, u"lblSiteSize"_s);
    addLine(imgSiteSize, lblSiteSize);
    imgSiteOptimizations = InfoIcon(pnlSiteInfo, u"imgSiteOptimizations"_s, "auto-fix");
    NKLabel2 = MakeLink(pnlSiteInfo, u"NKLabel2"_s);
    addLine(imgSiteOptimizations, NKLabel2);
    imgSiteURL = InfoIcon(pnlSiteInfo, u"imgSiteURL"_s, "earth");
    nklSiteURL = MakeLink(pnlSiteInfo, u"nklSiteURL"_s);
    addLine(imgSiteURL, nklSiteURL);
    info->setColumnStretch(1, 1);
    left->addWidget(pnlSiteInfo);
    left->addStretch(1);

    // Right column: the values of the site, then its two icons.
    auto *form = new QGridLayout;
    form->setHorizontalSpacing(10);
    form->setVerticalSpacing(8);
    lblSiteName = Make<QLabel>(this, u"lblSiteName"_s);
    edtSiteName = Make<QLineEdit>(this, u"edtSiteName"_s);
    lblAuthor = Make<QLabel>(this, u"lblAuthor"_s);
    edtAuthor = Make<QLineEdit>(this, u"edtAuthor"_s);
    lblRating = Make<QLabel>(this, u"lblRating"_s);
    cbxRating = Make<QComboBox>(this, u"cbxRating"_s);
    NKLabel17 = Make<TNKLabel>(this, u"NKLabel17"_s);
    cbxMetaGenerator = Make<QComboBox>(this, u"cbxMetaGenerator"_s);
    nklMetaGenerator = HelpIcon(this, u"nklMetaGenerator"_s);
    chkComplyToGDPR = Make<QCheckBox>(this, u"chkComplyToGDPR"_s);
    // The box's caption is long in every language: it wraps in a label of its own, which ticks
    // the box as the caption would.
    lblComplyToGDPR = Make<TNKLabel>(this, u"lblComplyToGDPR"_s);
    lblComplyToGDPR->setWordWrap(true);
    lblComplyToGDPR->setCursor(Qt::PointingHandCursor);
    imgGDPRHelp = HelpIcon(this, u"imgGDPRHelp"_s);
    lblReminders = Make<QLabel>(this, u"lblReminders"_s);
    mmoReminders = Make<QPlainTextEdit>(this, u"mmoReminders"_s);
    mmoReminders->setMinimumHeight(90);
    mmoReminders->setMaximumHeight(180);
    for (QLabel *label : {lblSiteName, lblAuthor, lblRating, static_cast<QLabel *>(NKLabel17)})
        label->setBuddy(nullptr);
    form->addWidget(lblSiteName, 0, 0);
    form->addWidget(edtSiteName, 0, 1, 1, 2);
    form->addWidget(lblAuthor, 1, 0);
    form->addWidget(edtAuthor, 1, 1, 1, 2);
    form->addWidget(lblRating, 2, 0);
    form->addWidget(cbxRating, 2, 1, 1, 2);
    form->addWidget(NKLabel17, 3, 0);
    form->addWidget(cbxMetaGenerator, 3, 1);
    form->addWidget(nklMetaGenerator, 3, 2);
    auto *gdpr = new QHBoxLayout;
    gdpr->addWidget(chkComplyToGDPR, 0, Qt::AlignTop);
    gdpr->addWidget(lblComplyToGDPR, 1);
    gdpr->addWidget(imgGDPRHelp, 0, Qt::AlignTop);
    form->addLayout(gdpr, 4, 1, 1, 2);
    form->addWidget(lblReminders, 5, 0, Qt::AlignTop);
    form->addWidget(mmoReminders, 5, 1, 1, 2);
    form->setColumnStretch(1, 1);

    // Builds one icon row: picture, title over comment, browse and clear buttons. The pointers are
    // taken by reference because the lambda creates the widgets and stores them in the page's
    // members; the arguments must therefore come in the order of the parameters.
    const auto iconBlock =
        [this](QLabel *&image, const QString &imageName, QLabel *&title, const QString &titleName,
               QLabel *&comment, const QString &commentName, QToolButton *&browse,
               const QString &browseName, QToolButton *&clear, const QString &clearName) {
            auto *block = new QHBoxLayout;
            image = Make<QLabel>(this, imageName);
            image->setFixedSize(kIconPictureSize, kIconPictureSize);
            image->setAlignment(Qt::AlignCenter);
            image->setFrameShape(QFrame::StyledPanel);
            title = Make<QLabel>(this, titleName);
            QFont bold = title->font();
            bold.setBold(true);
            title->setFont(bold);
            comment = Make<QLabel>(this, commentName);
            comment->setWordWrap(true);
            browse = IconButton(this, browseName, "folder-open-outline");
            clear = IconButton(this, clearName, "trash-can-outline");
            auto *texts = new QVBoxLayout;
            texts->setSpacing(2);
            texts->addWidget(title);
            texts->addWidget(comment);
            block->addWidget(image, 0, Qt::AlignTop);
            block->addLayout(texts, 1);
            block->addWidget(browse, 0, Qt::AlignTop);
            block->addWidget(clear, 0, Qt::AlignTop);
            return block;
        };
    auto *right = new QVBoxLayout;
    right->addLayout(form);
    right->addSpacing(16);
    // The favicon and the pinned picture get the same kind of row, and later share their browse
    // and clear handlers, which tell them apart by the button.
    right->addLayout(iconBlock(imgIco, u"imgIco"_s, lblIcoTitle, u"lblIcoTitle"_s, lblIcoComment,
                               u"lblIcoComment"_s, sbtBrowseIco, u"sbtBrowseIco"_s, sbtClearIco,
                               u"sbtClearIco"_s));
    right->addSpacing(8);
    right->addLayout(iconBlock(imgPinW8, u"imgPinW8"_s, lblPinW8Title, u"lblPinW8Title"_s,
                               lblPinW8Comment, u"lblPinW8Comment"_s, sbtBrowsePinW8,
                               u"sbtBrowsePinW8"_s, sbtClearPinW8, u"sbtClearPinW8"_s));
    // The colour of the tiles is no longer asked: the box stays for the stored value's sake.
    nkcTileBk = Make<TNKColorBox>(this, u"nkcTileBk"_s);
    nkcTileBk->hide();
    // Every edit is written at once: the page has no save of its own.
    nklSaveChanges = MakeLink(this, u"nklSaveChanges"_s);
    nklSaveChanges->hide();
    right->addStretch(1);

    auto *page = new QHBoxLayout(this);
    page->setContentsMargins(16, 16, 16, 16);
    page->setSpacing(32);
    // Stretch 0 keeps the preview column at its own width, and the form takes the extra width of
    // the window.
    page->addLayout(left, 0);
    page->addLayout(right, 1);

    // textChanged also fires when the program sets the text, which is why the handlers of these
    // fields test FUpdating.
    connect(edtSiteName, &QLineEdit::textChanged, this, [this] { edtSiteNameChange(); });
    connect(edtAuthor, &QLineEdit::textChanged, this, [this] { mmoMETAChange(); });
    connect(cbxRating, &QComboBox::currentIndexChanged, this, [this] { mmoMETAChange(); });
    connect(cbxMetaGenerator, &QComboBox::currentIndexChanged, this,
            [this] { cbxMetaGeneratorChange(); });
    connect(mmoReminders, &QPlainTextEdit::textChanged, this, [this] { mmoRemindersChange(); });
    // Connected to clicked, which setChecked does not emit, so loading a site does not run the
    // handler. The label calls click(), which toggles the box and does emit it.
    connect(chkComplyToGDPR, &QCheckBox::clicked, this, [this] { chkComplyToGDPRClick(); });
    connect(lblComplyToGDPR, &TNKLabel::Clicked, chkComplyToGDPR, &QCheckBox::click);
    for (QToolButton *button : {sbtBrowseIco, sbtBrowsePinW8})
        connect(button, &QToolButton::clicked, this, [this, button] { sbtBrowseIcoClick(button); });
    for (QToolButton *button : {sbtClearIco, sbtClearPinW8})
        connect(button, &QToolButton::clicked, this, [this, button] { sbtClearIcoClick(button); });
    connect(nklSiteTopicCount, &TNKLabel::Clicked, this, [this] { nklSiteTopicCountClick(); });
    // Both links lead to the same step; the label passed along selects the page within it.
    for (TNKLabel *label : {nklSiteLastPublication, NKLabel2})
        connect(label, &TNKLabel::Clicked, this,
                [this, label] { nklSiteLastPublicationClick(label); });
    connect(nklSiteLastBackup, &TNKLabel::Clicked, this, [this] { nklSiteLastBackupClick(); });
    connect(nklSiteURL, &TNKLabel::Clicked, this, [this] { nklSiteURLClick(); });
    connect(nklMetaGenerator, &TNKLabel::Clicked, this, [this] { nklMetaGeneratorClick(); });
    connect(imgGDPRHelp, &TNKLabel::Clicked, this, [this] { imgGDPRHelpClick(); });
    connect(NKLabel17, &TNKLabel::Clicked, this, [this] { NKLabel17Click(); });
    connect(nkcTileBk, &TNKColorBox::OnTranslateColorDialog, this,
            [this](TNKColorDialog *dialog) { nkcTileBkTranslateColorDialog(dialog); });

    // Has to come last, as it writes to controls from both columns and needs them to exist.
    retranslate();
}

// Sets the fixed texts and refills both lists in the current language. It runs at the end of
// construction and again on a language change; texts that depend on the site come from
// LoadSummary.
void TQxSiteSummary::retranslate()
{
    // The lists are refilled: keep what they show.
    QScopedValueRollback updating(FUpdating, true);
    lblPreview->setText(_("Preview"));
    imgSiteLastModification->setToolTip(_("Last modification:"));
    imgSiteTopicCount->setToolTip(_("Number of topics:"));
    imgSiteLastPublication->setToolTip(_("Last publication:"));
    imgSiteLastBackup->setToolTip(_("Last backup:"));
    imgSiteSize->setToolTip(_("Size of your website:"));
    imgSiteOptimizations->setToolTip(_("Site optimizations:"));
    imgSiteURL->setToolTip(_("URL of your website:"));
    nklSiteTopicCount->setToolTip(_("Click here to jump to the topic management step"));
    nklSiteLastPublication->setToolTip(_("Click here to jump to the publish step"));
    nklSiteLastBackup->setToolTip(_("Click here to jump to the backup step"));
    NKLabel2->setToolTip(_("Site optimization tool"));
    nklSiteURL->setToolTip(_("Click here to see the internet version of your website"));
    lblSiteName->setText(_("Site name"));
    lblAuthor->setText(_("Author"));
    lblRating->setText(_("Audience"));
    NKLabel17->setText(_("Meta generator"));
    lblReminders->setText(_("Notes"));
    lblComplyToGDPR->setText(
        _("Site compliant to the European GDPR (General Data Protection Regulation)"));
    // The box has no caption of its own, so a screen reader needs the text of the label beside it.
    chkComplyToGDPR->setAccessibleName(lblComplyToGDPR->text());

    // clear() drops the current row, so the index is saved first and set again after the refill.
    // On the first run it is -1, which becomes row 0.
    const int rating = cbxRating->currentIndex();
    cbxRating->clear();
    // The order of these rows is fixed by SiteRatingItem and SiteRatingValue, which work with the
    // row index and not with the data stored beside the text.
    cbxRating->addItem(_("For all publics"), u"General"_s);
    cbxRating->addItem(_("Unsuitable for children under 14 years of age"), u"14 Years"_s);
    cbxRating->addItem(_("For adults only"), u"Mature"_s);
    cbxRating->setCurrentIndex(std::max(rating, 0));
    const int generator = cbxMetaGenerator->currentIndex();
    cbxMetaGenerator->clear();
    // Row 1 must remain "None": LoadSummary and cbxMetaGeneratorChange both test for that index.
    cbxMetaGenerator->addItem(u"Zanvo"_s, u"Zanvo version"_s);
    cbxMetaGenerator->addItem(_("None"), u"None"_s);
    cbxMetaGenerator->setCurrentIndex(std::max(generator, 0));

    lblIcoTitle->setText(_("Favicon"));
    lblIcoComment->setText(_("A favicon is an icon displayed by web browsers when your site is "
                             "visited or bookmarked (32x32)."));
    lblPinW8Title->setText(_("Metro, iOS & Android Icon"));
    // The catalogues keep the doubled "&" of the caption; a label shows it once.
    lblPinW8Comment->setText(_("This picture is used by Windows 8, Apple && Android devices. It "
                               "must be a 144x144 PNG image.")
                                 .replace("&&"_L1, "&"_L1));
    sbtBrowseIco->setToolTip(_("Browse for an icon file"));
    sbtBrowsePinW8->setToolTip(_("Browse for a Metro, iOS or Android icon file"));
}

// Follows a change of language while the page exists. The load comes after retranslate because the
// dates, the topic count and the "not published yet" texts are put together anew from the site's
// values.
void TQxSiteSummary::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
        if (Site())
            LoadSummary();
    }
    QWidget::changeEvent(event);
}

// Fetched at each call and not kept, since the main form can open or close a site while the page
// lives. Null means no site is open.
TQxSite *TQxSiteSummary::Site() const
{
    return FMainForm.FCurrentSite;
}

// Scales a picture file into a label and tells whether it could be read. On failure the label is
// emptied, so a caller that wants to keep the old picture must save it first.
bool TQxSiteSummary::LoadPicture(QLabel *image, const QString &fileName)
{
    QImageReader reader(fileName);
    // Applies the orientation stored in the file, without which some photos would appear on their
    // side.
    reader.setAutoTransform(true);
    const QImage picture = reader.read();
    if (picture.isNull()) {
        image->clear();
        return false;
    }
    // Scaled to real pixels for sharpness: with a ratio of 2, the 48x48 icon label gets a picture
    // of up to 96x96 pixels. The aspect ratio is kept, so an 800x400 picture in the 400x250
    // preview becomes 400x200 at ratio 1.
    const qreal ratio = image->devicePixelRatioF();
    QPixmap pixmap = QPixmap::fromImage(
        picture.scaled(image->size() * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    // Tells Qt that the extra pixels are density; otherwise a picture made for ratio 2 would be
    // drawn at twice its intended size.
    pixmap.setDevicePixelRatio(ratio);
    image->setPixmap(pixmap);
    return true;
}

// Fills the page from the open site and leaves it untouched when there is none. FUpdating stays
// set until the method returns, so the signals of the filled fields do not write the values back.
void TQxSiteSummary::LoadSummary()
{
    TQxSite *site = Site();
    if (!site)
        return;
    QScopedValueRollback updating(FUpdating, true);

    // 1. The icons.
    const auto loadIcon = [](QLabel *image, QToolButton *clear, const QString &path) {
        // An icon counts when its path is set, the file exists and it can be read; otherwise the
        // label is emptied and its clear button disabled.
        if (path.isEmpty() || !QFileInfo(path).isFile() || !LoadPicture(image, path))
            image->clear();
        clear->setEnabled(HoldsPicture(image));
    };
    loadIcon(imgIco, sbtClearIco, site->GetFaviconPath(false));
    loadIcon(imgPinW8, sbtClearPinW8, site->GetFaviconExPath(false));

    // 2. The preview picture of the last build.
    imgSitePreview->clear();
    // Tried in this order, and the first file that exists ends the search. With none of them the
    // preview stays blank.
    for (const char *name : {"_frame/preview.jpg", "_frame/thumb.large.jpg", "_frame/thumb.jpg"}) {
        const QString path = site->FDirData + QString::fromLatin1(name);
        if (QFileInfo(path).isFile()) {
            LoadPicture(imgSitePreview, path);
            break;
        }
    }

    // 3. Name and notes.
    edtSiteName->setText(site->Name());
    mmoReminders->setPlainText(site->Reminders());

    // 4. The dates.
    lblSiteLastModification->setText(
        DateLine(*site, TQxSiteHomeDate::LastModification, _("your site has just been created")));
    nklSiteLastPublication->setText(
        DateLine(*site, TQxSiteHomeDate::LastPublication, _("not published yet")));
    nklSiteLastBackup->setText(DateLine(*site, TQxSiteHomeDate::LastBackup, _("not archived yet")));

    // 5. The topics.
    const int count = site->FTopicList ? site->FTopicList->Count() : 0;
    // Counts 0 and 1 take the singular text, so an empty site shows "0 topic" and two topics show
    // "2 topics". A site without a topic list counts as 0.
    nklSiteTopicCount->setText(
        (count < 2 ? _("%d topic") : _("%d topics")).replace("%d"_L1, QString::number(count)));

    // 6. The size. Measuring it keeps the text in the document for when the preview is gone;
    // a load of the page must leave the document as it found it, so that text goes back.
    {
        TXMLTag *base = QxSettings::SiteBase(*site);
        const auto &row = TQxSite::kRowStrSiteSize;
        // The flag is needed besides the value: a row that was not stored must be cleared again,
        // not written back, or the load would leave a new entry in the document.
        const bool bStored = QxSettings::IsStored(*site, base, row);
        const QString stored = QxSettings::Get(*site, row);
        RefreshSiteSizeLabel();
        // A stored row is written back just when the measuring changed its text, so an unchanged
        // size causes no write at all.
        if (!bStored)
            QxSettings::Clear(*site, base, row);
        else if (QxSettings::Get(*site, row) != stored)
            QxSettings::Write(*site, base, row, stored);
    }

    // 7. The public address, once the site is out.
    const QString address = PublicAddress(*site);
    nklSiteURL->setText(address.isEmpty() ? _("not published yet") : address);
    // With no address the line holds a plain message, and disabling it keeps that message from
    // acting as a link.
    nklSiteURL->setEnabled(!address.isEmpty());

    // 8. The head values.
    edtAuthor->setText(site->AuthorName());
    cbxRating->setCurrentIndex(SiteRatingItem(site->Rating()));
    // Any value other than "None" is shown as the first row.
    cbxMetaGenerator->setCurrentIndex(site->MetaGenerator() == "None"_L1 ? 1 : 0);
    chkComplyToGDPR->setChecked(site->ComplyToGDPR());
}

// Updates the line of the optimization link from the advice count at the current time. LoadSummary
// does not do this, so whoever shows the page must call it as well.
void TQxSiteSummary::RefreshAdvice()
{
    if (const TQxSite *site = Site())
        NKLabel2->setText(SiteAdviceText(SiteAdviceCount(*site, Now())));
}

// GetStrSiteSize may store the measured text in the site's document. LoadSummary puts the old text
// back afterwards; a direct call does not.
void TQxSiteSummary::RefreshSiteSizeLabel()
{
    if (TQxSite *site = Site())
        lblSiteSize->setText(site->GetStrSiteSize());
}

// Runs on each change of the text, so the window caption follows while the user types. Without the
// FUpdating test, loading a site would set its name again.
void TQxSiteSummary::edtSiteNameChange()
{
    TQxSite *site = Site();
    if (FUpdating || !site)
        return;
    site->SetName(edtSiteName->text());
    FMainForm.UpdateCaption();
}

// Serves both the author field and the audience list, and writes both values whichever of them
// changed.
void TQxSiteSummary::mmoMETAChange()
{
    TQxSite *site = Site();
    if (FUpdating || !site)
        return;
    site->SetAuthorName(edtAuthor->text());
    site->SetRating(SiteRatingValue(cbxRating->currentIndex()));
}

void TQxSiteSummary::cbxMetaGeneratorChange()
{
    TQxSite *site = Site();
    if (FUpdating || !site)
        return;
    // Stores the fixed value for the row and not its caption, which is translated for "None".
    site->SetMetaGenerator(cbxMetaGenerator->currentIndex() == 1 ? u"None"_s : u"Zanvo version"_s);
}

void TQxSiteSummary::mmoRemindersChange()
{
    TQxSite *site = Site();
    if (FUpdating || !site)
        return;
    site->SetReminders(mmoReminders->toPlainText());
}

void TQxSiteSummary::chkComplyToGDPRClick()
{
    // The setter leaves an unchanged value alone, so a load that ticks the box writes nothing.
    if (TQxSite *site = Site())
        site->SetComplyToGDPR(chkComplyToGDPR->isChecked());
}

// Lets the user pick one existing file and returns an empty string when the box is cancelled. When
// FChooseFileToOpen is set it answers instead, and no box appears.
QString TQxSiteSummary::ChooseFileToOpen(const QString &title, const QString &filter)
{
    if (FChooseFileToOpen)
        return FChooseFileToOpen(title, filter);
    // "Label|*.a;*.b" pairs become Qt's "Label (*.a *.b)" lines; the label already names them.
    const QStringList parts = filter.split(u'|');
    QStringList filters;
    // Takes the parts in pairs and ignores a label left over without patterns. "Image files
    // (*.jpg;*.png)|*.jpg;*.png" becomes "Image files (*.jpg *.png)": the label is cut at its
    // bracket and the semicolons turn into spaces.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString label = parts.at(i);
        const qsizetype open = label.indexOf(u'(');
        if (open >= 0)
            label.truncate(open);
        QString patterns = parts.at(i + 1);
        patterns.replace(u';', u' ');
        filters << label.trimmed() + " ("_L1 + patterns + u')';
    }
    QFileDialog dialog(this, title);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(filters);
    if (ExecModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

// Sets the favicon or the pinned picture from a chosen file. The picture is loaded into the label
// first, and the site is changed once that has worked.
void TQxSiteSummary::sbtBrowseIcoClick(QObject *Sender)
{
    TQxSite *site = Site();
    if (!site)
        return;
    // Any sender but the pinned picture's button means the favicon; sbtClearIcoClick uses the same
    // rule.
    const bool bFavicon = Sender != sbtBrowsePinW8;
    const QString fileName =
        bFavicon
            ? ChooseFileToOpen(_("Browse for an icon file"), _(kFaviconFilter))
            : ChooseFileToOpen(_("Browse for a Metro, iOS or Android icon file"), _(kPinFilter));
    if (fileName.isEmpty() || !QFileInfo(fileName).isFile())
        return;
    QLabel *image = bFavicon ? imgIco : imgPinW8;
    QToolButton *clear = bFavicon ? sbtClearIco : sbtClearPinW8;
    // A file that is no picture would become the site's icon in every page: it is refused, and
    // the icon the site had stays.
    const QPixmap previous = image->pixmap();
    // LoadPicture empties the label when it fails, which is why the old pixmap was copied
    // beforehand and is put back here.
    if (!LoadPicture(image, fileName)) {
        image->setPixmap(previous);
        clear->setEnabled(HoldsPicture(image));
        QApplication::beep();
        qxMessageDlg(_("Your picture file is not recognized"), mtWarning, TQxMsgDlgButtons::OK);
        return;
    }
    clear->setEnabled(HoldsPicture(image));
    if (bFavicon)
        site->SetFavicon(fileName);
    else
        site->SetFaviconEx(fileName);
}

// Removes one of the two icons after a Yes. The label, its clear button and the site are changed
// together, so the page needs no reload.
void TQxSiteSummary::sbtClearIcoClick(QObject *Sender)
{
    TQxSite *site = Site();
    if (!site)
        return;
    const bool bFavicon = Sender != sbtClearPinW8;
    QLabel *image = bFavicon ? imgIco : imgPinW8;
    if (!HoldsPicture(image))
        return;
    const QString question = bFavicon ? _("Clear favicon ?") : _("Clear pinned image ?");
    if (qxMessageDlg(question, mtWarning, TQxMsgDlgButtons::YesNoCancel) != mrYes)
        return;
    image->clear();
    (bFavicon ? sbtClearIco : sbtClearPinW8)->setEnabled(false);
    if (bFavicon)
        site->SetFavicon(QString());
    else
        site->SetFaviconEx(QString());
}

void TQxSiteSummary::nklSiteTopicCountClick()
{
    FMainForm.GotoFrame(40, 0);
}

void TQxSiteSummary::nklSiteLastPublicationClick(QObject *Sender)
{
    FMainForm.GotoFrame(50, Sender == NKLabel2 ? 4 : 2);
}

// Showing the backup page is left to whoever set OnShowBackupPage; until it is set the link does
// nothing.
void TQxSiteSummary::nklSiteLastBackupClick()
{
    if (OnShowBackupPage)
        OnShowBackupPage();
}

void TQxSiteSummary::nklSiteURLClick()
{
    // Takes the address from the label, which may hold a message instead, so the text is checked
    // before it goes to the system. Anything refused gives a beep.
    const QString address = nklSiteURL->text();
    if (!IsOpenableWebAddress(address)) {
        QApplication::beep();
        return;
    }
    ShellOpenURL(address);
}

void TQxSiteSummary::nklMetaGeneratorClick()
{
    ShellOpenURL(GetWebLinkURL(64));
}

void TQxSiteSummary::imgGDPRHelpClick()
{
    ShellOpenURL(GetWebLinkURL(75));
}

void TQxSiteSummary::nkcTileBkTranslateColorDialog(TNKColorDialog *dialog)
{
    // The colour dialog is one of the program's forms: it translates itself before it shows.
    Q_UNUSED(dialog);
}

void TQxSiteSummary::NKLabel17Click() {}

void TQxSiteSummary::nklSaveChangesClick()
{
    FMainForm.SaveSite(false);
}
