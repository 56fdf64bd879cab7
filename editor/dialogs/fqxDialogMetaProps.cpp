/*
 * Edits the meta data of one topic, or of one item in it, on four tabs: Open Graph, custom head
 * code, date with author and reading time, and keywords. The constructor builds the controls and
 * LoadValues fills them from the values stored in TQxMetaProps. The click handlers then keep the
 * controls and the picture fields in step. OK gathers the controls into a new set of values and
 * commits it with a mask of the tabs that are shown; deleting an author is the one edit that goes
 * to TQxMetaProps straight away. FUpdating is raised while code fills the author box, so that its
 * change handler answers the user alone. The installed hook checks the arguments, chooses the tabs
 * and runs the dialog modally.
 */
#include "editor/dialogs/fqxDialogMetaProps.h"

#include "SharedUni/sNKGR32Files.h"
#include "SharedUni/sNKUtilsOS.h"
#include "SharedUni/sNKXML.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "app/uqxDataModule.h"
#include "app/uqxMainServicesUI.h"
#include "editor/dialogs/uqxEditorDialogs.h"
#include "editor/uqxEditorHooks.h"
#include "locale/uqxLocale.h"
#include "locale/uqxTranslate.h"
#include "locale/widgets/uqxTranslateForms.h"
#include "media/uqxMediaLib.h"
#include "model/uqxDirectories.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QToolButton>

#include <algorithm>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// Serves both as the fixed size of the preview label and as the box LoadPreview shrinks to, so the
// two cannot drift apart.
constexpr QSize kOGPreviewSize(240, 150);
// The side of the square author preview, and also the size asked of the media library for its
// variant.
constexpr int kAuthorPreviewSize = 75;

// The help address of a key of the maker's links.
QString HelpAddress(const QString &key)
{
    // Keys are compared from 1 up to 100 and the first match wins. A key that matches none of them
    // gets the address of number 0.
    for (int n = 1; n <= 100; ++n) {
        if (WebLinkKey(n) == key)
            return GetWebLinkURL(n);
    }
    return GetWebLinkURL(0);
}

// A picture file shrunk to fit the box; null when it is no picture the program reads. The file
// is site content: it is decoded at the box's size, never whole.
QPixmap LoadPreview(const QString &file, QSize box)
{
    // An empty path, a missing file and a folder all give the null pixmap that callers test for.
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return QPixmap();
    QImageReader reader(file);
    // A turn stored in the file is applied by read() after the scaling, so the size set below is
    // that of the unturned picture.
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // Bounding the box by the picture's own size keeps small pictures from being enlarged. For the
    // box 240 x 150, a 100 x 80 picture stays as it is, and a 300 x 100 one is bounded to 240 x
    // 100 and decoded at 240 x 80.
    if (size.isValid() && !size.isEmpty())
        reader.setScaledSize(size.scaled(box.boundedTo(size), Qt::KeepAspectRatio));
    const QImage image = reader.read();
    if (image.isNull())
        return QPixmap();
    // A picture turned on reading can still exceed the box. One stored as 4000 x 3000 is decoded
    // at 200 x 150, becomes 150 x 200 after a quarter turn, and is shrunk here to about 112 x 150.
    return QPixmap::fromImage(image.size().width() > box.width() ||
                                      image.size().height() > box.height()
                                  ? image.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                                  : image);
}

// The rows of the date formats: the picker's date as each format writes it, in the language
// being edited.
class TDateFormatDelegate : public QStyledItemDelegate
{
public:
    // The site and the date picker are borrowed, not owned, and must outlive the list. The site
    // may be null.
    TDateFormatDelegate(QObject *parent, TQxSite *site, QDateEdit *date)
        : QStyledItemDelegate(parent)
        , FSite(site)
        , FDate(date)
    {}

    // The date is formatted each time a row is drawn, while the item's own text stays the bare
    // format. LoadValues searches that text and ControlValues returns it, so the formatted date
    // must not be written into the items.
    QString displayText(const QVariant &value, const QLocale &) const override
    {
        // Without a site there is nothing to format with, so the row shows the format itself.
        if (!FSite)
            return value.toString();
        try {
            return FSite->FormatLocDate(FDate->date().toString(u"yyyy-MM-dd"_s), value.toString(),
                                        QString());
        } catch (const std::runtime_error &) {
            // An exception must not travel through Qt's painting code, so a format that fails
            // leaves its row blank.
            return QString();
        }
    }

    // A row holds the longest date of its format in full height.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The base height is kept when it is larger; otherwise the row is the font's height plus 4
        // pixels. The constructor reckons the list's fixed height from this result.
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(std::max(size.height(), option.fontMetrics.height() + 4));
        return size;
    }

    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        // The base class fills the option first, then the left edge alone moves, so the row's
        // right edge stays where it was.
        QStyledItemDelegate::initStyleOption(option, index);
        // Two pixels from the left, as the list's own rows.
        option->rect.adjust(2, 0, 0, 0);
    }

private:
    TQxSite *FSite;
    QDateEdit *FDate;
};

} // namespace

// ATopic must not be null, since it is dereferenced before the body runs. The order in the body
// matters: controls, layouts, connections, then the exchange of the code editor, and the stored
// values last.
TQxDialogMetaProps::TQxDialogMetaProps(QWidget *AOwner, TQxTopic *ATopic, TXMLTag *AItem)
    : TQxCustomDialog(AOwner)
    , FTopic(ATopic)
    , FItem(AItem)
    , FProps(std::make_unique<TQxMetaProps>(*ATopic, AItem))
{
    setObjectName(u"qxDialogMetaProps"_s);
    setWindowTitle(_("<head> section and other Meta tags ..."));
    setSizeGripEnabled(true);

    pgcMeta = Named(new QTabWidget(this), u"pgcMeta"_s);

    // Open Graph
    tabOG = Named(new QWidget(pgcMeta), u"tabOG"_s);
    Label1 = Named(new QLabel(_("Open Graph meta properties are data that can be used by some "
                                "social networks or search engines when sharing or presenting "
                                "the content of your page. It is recommanded to activate this "
                                "option and complete the fields below especially if you want "
                                "Facebook users to share this page."),
                              tabOG),
                   u"Label1"_s);
    Label1->setWordWrap(true);
    chkUseOG = Named(new QCheckBox(_("Add Open Graph tags"), tabOG), u"chkUseOG"_s);
    pnlOG = Named(new QWidget(tabOG), u"pnlOG"_s);
    lblOGTitle = Named(new QLabel(_("Title"), pnlOG), u"lblOGTitle"_s);
    edtOGTitle = Named(new QLineEdit(pnlOG), u"edtOGTitle"_s);
    lblOGDesc = Named(new QLabel(_("Description"), pnlOG), u"lblOGDesc"_s);
    mmoOGDEsc = Named(new QPlainTextEdit(pnlOG), u"mmoOGDEsc"_s);
    // Tab moves on to the next field instead of putting a tab character into the description.
    mmoOGDEsc->setTabChangesFocus(true);
    mmoOGDEsc->setFixedHeight(70);
    lblOGImg = Named(new QLabel(_("Picture"), pnlOG), u"lblOGImg"_s);
    cbxOGimg = Named(new QComboBox(pnlOG), u"cbxOGimg"_s);
    // The order of these entries is part of the data: the index is stored as OGImgChoice and
    // compared with ogFavicon, ogFirstImg and ogOtherPicture. A new or moved entry must be matched
    // there.
    cbxOGimg->addItems({_("No picture"), _("Use the favicon of your site"),
                        _("Use the first image present in this topic"), _("Use another picture")});
    btnOGOpenImg = Named(new QPushButton(_("Browse...."), pnlOG), u"btnOGOpenImg"_s);
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter in a text field
    // could then press this one.
    btnOGOpenImg->setAutoDefault(false);
    btnOGOpenImg->hide();
    imgOGImgPreview = Named(new QLabel(pnlOG), u"imgOGImgPreview"_s);
    imgOGImgPreview->setFixedSize(kOGPreviewSize);
    imgOGImgPreview->setAlignment(Qt::AlignCenter);
    imgOGImgPreview->setFrameShape(QFrame::StyledPanel);
    lblImgSize = Named(new QLabel(pnlOG), u"lblImgSize"_s);
    lblImgSize->setTextFormat(Qt::PlainText);
    // Shown by ShowOGPicturePreview in place of a picture when the favicon is chosen but no
    // favicon file is found.
    lblFaviconError =
        Named(new QLabel(_("No favicon defined for your site. You need to add one first from "
                           "\"Options > Favicon\"."),
                         pnlOG),
              u"lblFaviconError"_s);
    lblFaviconError->setWordWrap(true);
    lblFaviconError->setTextFormat(Qt::PlainText);
    {
        QPalette red = lblFaviconError->palette();
        red.setColor(QPalette::WindowText, Qt::red);
        lblFaviconError->setPalette(red);
    }
    lblFaviconError->hide();
    cbxOgPictureAlign = Named(new QComboBox(pnlOG), u"cbxOgPictureAlign"_s);
    cbxOgPictureAlign->addItems({u"left"_s, u"center"_s, u"right"_s});
    ExcludeFromTranslation(cbxOgPictureAlign);
    cbxOgPictureAlign->hide();
    Label2 =
        Named(new QLabel(_("Tags \"og:url\" and \"og:type\" will automatically be added by Zanvo"),
                         tabOG),
              u"Label2"_s);
    Label2->setWordWrap(true);

    auto *ogFields = new QFormLayout;
    ogFields->addRow(lblOGTitle, edtOGTitle);
    ogFields->addRow(lblOGDesc, mmoOGDEsc);
    auto *imgChoice = new QHBoxLayout;
    imgChoice->addWidget(cbxOGimg, 1);
    imgChoice->addWidget(btnOGOpenImg);
    ogFields->addRow(lblOGImg, imgChoice);
    auto *preview = new QVBoxLayout;
    preview->addWidget(imgOGImgPreview, 0, Qt::AlignLeft);
    preview->addWidget(lblImgSize);
    preview->addWidget(lblFaviconError);
    ogFields->addRow(QString(), preview);
    auto *ogPanel = new QVBoxLayout(pnlOG);
    ogPanel->setContentsMargins(16, 0, 0, 0);
    ogPanel->addLayout(ogFields);
    auto *ogTab = new QVBoxLayout(tabOG);
    ogTab->addWidget(Label1);
    ogTab->addWidget(chkUseOG);
    ogTab->addWidget(pnlOG);
    ogTab->addStretch();
    ogTab->addWidget(Label2);
    pgcMeta->addTab(tabOG, _("Open Graph Meta"));

    // HEAD
    tabHEAD = Named(new QWidget(pgcMeta), u"tabHEAD"_s);
    Label7 = Named(new QLabel(_("If you have any additional meta tags or code lines to place in "
                                "the <head> sections of ALL your pages enter them below"),
                              tabHEAD),
                   u"Label7"_s);
    Label7->setTextFormat(Qt::PlainText);
    Label7->setWordWrap(true);
    // This memo holds the place in the layout until replaceMemoBySynEdit is called at the end of
    // the constructor. It remains the fallback wherever FSynEdit is null.
    synSiteCustomHead = Named(new QPlainTextEdit(tabHEAD), u"synSiteCustomHead"_s);
    synSiteCustomHead->setLineWrapMode(QPlainTextEdit::NoWrap);
    chkUseParentCustomHead =
        Named(new QCheckBox(_("Add these lines of code not only to the main pages of your catalog "
                              "but also to each product pages"),
                            tabHEAD),
              u"chkUseParentCustomHead"_s);
    auto *headTab = new QVBoxLayout(tabHEAD);
    headTab->addWidget(Label7);
    headTab->addWidget(synSiteCustomHead, 1);
    headTab->addWidget(chkUseParentCustomHead);
    pgcMeta->addTab(tabHEAD, _("<HEAD>"));

    // Date & Author
    tabAuthor = Named(new QWidget(pgcMeta), u"tabAuthor"_s);
    chkUseDate = Named(new QCheckBox(_("Date"), tabAuthor), u"chkUseDate"_s);
    gbxDate = Named(new QGroupBox(tabAuthor), u"gbxDate"_s);
    dtpDate = Named(new QDateEdit(gbxDate), u"dtpDate"_s);
    dtpDate->setCalendarPopup(true);
    dtpDate->setDisplayFormat(u"yyyy-MM-dd"_s);
    chkShowDate = Named(new QCheckBox(_("Display"), gbxDate), u"chkShowDate"_s);
    lbxDateFormat = Named(new QListWidget(gbxDate), u"lbxDateFormat"_s);
    // Each item's text is the format string itself; the delegate set next turns it into a readable
    // date. The delegate takes dtpDate, which therefore has to exist by now.
    lbxDateFormat->addItems(MetaDateFormats());
    lbxDateFormat->setItemDelegate(
        new TDateFormatDelegate(lbxDateFormat, FTopic->FParentSite, dtpDate));
    // Every format shows at once, without scrolling.
    lbxDateFormat->setUniformItemSizes(true);
    lbxDateFormat->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The delegate must already be set, because sizeHintForRow asks it for the height. With 5 rows
    // of 20 pixels and a frame of 1, the list is 5 * 22 + 2 + 4 = 116 pixels high.
    lbxDateFormat->setFixedHeight(lbxDateFormat->count() * (lbxDateFormat->sizeHintForRow(0) + 2) +
                                  2 * lbxDateFormat->frameWidth() + 4);
    auto *dateRow = new QHBoxLayout;
    dateRow->addWidget(dtpDate);
    dateRow->addStretch();
    auto *showRow = new QHBoxLayout;
    showRow->addWidget(chkShowDate, 0, Qt::AlignTop);
    showRow->addSpacing(8);
    showRow->addWidget(lbxDateFormat, 1);
    auto *dateBox = new QVBoxLayout(gbxDate);
    dateBox->addLayout(dateRow);
    dateBox->addLayout(showRow);

    chkUseAuthor = Named(new QCheckBox(_("Author"), tabAuthor), u"chkUseAuthor"_s);
    gbxAuthor = Named(new QGroupBox(tabAuthor), u"gbxAuthor"_s);
    lblAuthorName = Named(new QLabel(_("Name"), gbxAuthor), u"lblAuthorName"_s);
    cbxAuthorName = Named(new QComboBox(gbxAuthor), u"cbxAuthorName"_s);
    // A new author can be typed as well as picked. With NoInsert, pressing Enter does not add the
    // text to the list, whose names come from FProps alone.
    cbxAuthorName->setEditable(true);
    cbxAuthorName->setInsertPolicy(QComboBox::NoInsert);
    // The names are the site's, never translated.
    ExcludeFromTranslation(cbxAuthorName);
    btnDeleteAuthor = Named(new QToolButton(gbxAuthor), u"btnDeleteAuthor"_s);
    btnDeleteAuthor->setToolTip(_("Delete"));
    btnDeleteAuthor->setIcon(ProgramIcon(u"trash-can-outline"_s));
    btnDeleteAuthor->setAutoRaise(true);
    imgAuthorImgPreview = Named(new QLabel(gbxAuthor), u"imgAuthorImgPreview"_s);
    imgAuthorImgPreview->setFixedSize(kAuthorPreviewSize, kAuthorPreviewSize);
    imgAuthorImgPreview->setAlignment(Qt::AlignCenter);
    imgAuthorImgPreview->setFrameShape(QFrame::StyledPanel);
    btnAddAuthorPicture =
        Named(new QPushButton(_("Add a picture..."), gbxAuthor), u"btnAddAuthorPicture"_s);
    btnAddAuthorPicture->setAutoDefault(false);
    btnDeleteAuthorPicture =
        Named(new QPushButton(_("Delete picture"), gbxAuthor), u"btnDeleteAuthorPicture"_s);
    btnDeleteAuthorPicture->setAutoDefault(false);
    btnDeleteAuthorPicture->hide();
    lblAuthorImgStyle = Named(new QLabel(_("Style"), gbxAuthor), u"lblAuthorImgStyle"_s);
    cbxAuthorImgStyle = Named(new QComboBox(gbxAuthor), u"cbxAuthorImgStyle"_s);
    auto *nameRow = new QHBoxLayout;
    nameRow->addWidget(lblAuthorName);
    nameRow->addWidget(cbxAuthorName, 1);
    nameRow->addWidget(btnDeleteAuthor);
    auto *pictureButtons = new QVBoxLayout;
    pictureButtons->addWidget(btnAddAuthorPicture);
    pictureButtons->addWidget(btnDeleteAuthorPicture);
    auto *styleRow = new QHBoxLayout;
    styleRow->addWidget(lblAuthorImgStyle);
    styleRow->addWidget(cbxAuthorImgStyle, 1);
    pictureButtons->addLayout(styleRow);
    pictureButtons->addStretch();
    auto *pictureRow = new QHBoxLayout;
    pictureRow->addWidget(imgAuthorImgPreview, 0, Qt::AlignTop);
    pictureRow->addLayout(pictureButtons, 1);
    auto *authorBox = new QVBoxLayout(gbxAuthor);
    authorBox->addLayout(nameRow);
    authorBox->addLayout(pictureRow);

    chkReadingTime = Named(new QCheckBox(_("Reading time"), tabAuthor), u"chkReadingTime"_s);
    gbxReadingTime = Named(new QGroupBox(tabAuthor), u"gbxReadingTime"_s);
    lblReadingMin = Named(
        new QLabel(_("Estimated time in minutes to read the content of this page"), gbxReadingTime),
        u"lblReadingMin"_s);
    lblReadingMin->setWordWrap(true);
    edtReadingMin = Named(new QSpinBox(gbxReadingTime), u"edtReadingMin"_s);
    // Zero is not in the range because no reading time is expressed by the unticked box, which
    // ControlValues writes as "0".
    edtReadingMin->setRange(1, 60);
    // Set by its arrows alone, so that it always holds a number of minutes.
    if (auto *typed = edtReadingMin->findChild<QLineEdit *>())
        typed->setReadOnly(true);
    lblReadingUnit = Named(new QLabel(_("min"), gbxReadingTime), u"lblReadingUnit"_s);
    auto *readingBox = new QHBoxLayout(gbxReadingTime);
    readingBox->addWidget(lblReadingMin, 1);
    readingBox->addWidget(edtReadingMin);
    readingBox->addWidget(lblReadingUnit);

    auto *authorTab = new QVBoxLayout(tabAuthor);
    authorTab->addWidget(chkUseDate);
    authorTab->addWidget(gbxDate);
    authorTab->addWidget(chkUseAuthor);
    authorTab->addWidget(gbxAuthor);
    authorTab->addWidget(chkReadingTime);
    authorTab->addWidget(gbxReadingTime);
    authorTab->addStretch();
    pgcMeta->addTab(tabAuthor, _("Date"));

    // Keywords
    tabKeywords = Named(new QWidget(pgcMeta), u"tabKeywords"_s);
    chkUseKeywords = Named(new QCheckBox(_("Keywords"), tabKeywords), u"chkUseKeywords"_s);
    gbxKeywords = Named(new QGroupBox(tabKeywords), u"gbxKeywords"_s);
    lblKeywords = Named(new QLabel(_("Enter one keyword per line"), gbxKeywords), u"lblKeywords"_s);
    mmoKeywords = Named(new QPlainTextEdit(gbxKeywords), u"mmoKeywords"_s);
    mmoKeywords->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto *keywordsBox = new QVBoxLayout(gbxKeywords);
    keywordsBox->addWidget(lblKeywords);
    keywordsBox->addWidget(mmoKeywords, 1);
    auto *keywordsTab = new QVBoxLayout(tabKeywords);
    keywordsTab->addWidget(chkUseKeywords);
    keywordsTab->addWidget(gbxKeywords, 1);
    pgcMeta->addTab(tabKeywords, _("Keywords"));

    btnHelp = Named(new QPushButton(_("Help"), this), u"btnHelp"_s);
    btnHelp->setAutoDefault(false);
    // btnOK and btnCancel are connected further down, so this row has to be made before the
    // connections.
    QHBoxLayout *closing = MakeOKCancelRow(this, btnOK, btnCancel, _("OK"));
    closing->insertWidget(0, btnHelp);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pgcMeta, 1);
    layout->addLayout(closing);

    // toggled is also emitted when code changes the tick, but not when the tick stays the same.
    // LoadValues therefore sets the enabled state itself as well.
    connect(chkUseOG, &QCheckBox::toggled, pnlOG, &QWidget::setEnabled);
    // activated comes from the user's choice alone, and also when the same entry is chosen again.
    // Setting the index from code thus never opens the picture chooser.
    connect(cbxOGimg, &QComboBox::activated, this, [this] { cbxOGimgChange(true); });
    connect(btnOGOpenImg, &QPushButton::clicked, this, [this] { cbxOGimgChange(false); });
    // clicked is not emitted by setChecked, so LoadValues has to call chkUseDateClick itself after
    // ticking the boxes.
    connect(chkUseDate, &QCheckBox::clicked, this, [this] { chkUseDateClick(); });
    connect(chkShowDate, &QCheckBox::clicked, this, [this] { chkShowDateClick(); });
    // The rows are drawn from the picker's date but the items do not change with it, so the list
    // has to be told to repaint.
    connect(dtpDate, &QDateEdit::dateChanged, lbxDateFormat,
            [this] { lbxDateFormat->viewport()->update(); });
    connect(chkUseAuthor, &QCheckBox::toggled, gbxAuthor, &QWidget::setEnabled);
    connect(chkReadingTime, &QCheckBox::toggled, gbxReadingTime, &QWidget::setEnabled);
    connect(chkUseKeywords, &QCheckBox::toggled, gbxKeywords, &QWidget::setEnabled);
    // This signal comes for typing, for picking and for changes made by code. Without the
    // FUpdating test, filling the list would run the handler and could replace the stored picture
    // and shape.
    connect(cbxAuthorName, &QComboBox::currentTextChanged, this, [this] {
        if (!FUpdating)
            cbxAuthorNameChange();
    });
    connect(btnDeleteAuthor, &QToolButton::clicked, this, [this] { btnDeleteAuthorClick(); });
    connect(btnAddAuthorPicture, &QPushButton::clicked, this,
            [this] { btnAddAuthorPictureClick(); });
    connect(btnDeleteAuthorPicture, &QPushButton::clicked, this,
            [this] { btnDeleteAuthorPictureClick(); });
    connect(btnHelp, &QPushButton::clicked, this, [this] { btnHelpClick(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    AfterConstruction();

    // The code editor takes the memo's place; the texts set from here on are the site's.
    FSynEdit = replaceMemoBySynEdit(this, synSiteCustomHead);
    // Has to follow the exchange of the editor, or the head code would be written to the memo that
    // was replaced.
    LoadValues();
    resize(640, 560);
}

TQxDialogMetaProps::~TQxDialogMetaProps() = default;

// Meant to run once per dialog: it appends to the label texts, so a second run would give "(
// og:title ) ( og:title )".
void TQxDialogMetaProps::LoadValues()
{
    // Stays raised to the end of the method, so the author name set below does not trigger
    // cbxAuthorNameChange.
    const QScopedValueRollback<bool> updating(FUpdating, true);
    const TQxMetaPropsValues &v = FProps->Stored();
    pgcMeta->setCurrentIndex(0);

    // The page's name and titles are the site's text: they go into plain texts only.
    QString caption = windowTitle();
    // The dots give way to the page's label: for a page labelled Home the title ends in "Meta tags
    // ( Home )". A translated title without three dots is left as it is.
    caption.replace(u"..."_s, u"( "_s + FProps->PageLabel() + u" )"_s);
    setWindowTitle(caption);
    lblOGTitle->setText(lblOGTitle->text() + u" ( og:title )"_s);
    lblOGDesc->setText(lblOGDesc->text() + u" ( og:description )"_s);
    lblOGImg->setText(lblOGImg->text() + u" ( og:image )"_s);

    chkUseOG->setChecked(v.UseOG);
    // Needed when the stored value is false: the box is already unticked, toggled is not emitted,
    // and the panel would stay enabled.
    pnlOG->setEnabled(v.UseOG);
    edtOGTitle->setText(v.OGTitle);
    // Shows the beginning of a long title rather than its end.
    edtOGTitle->setCursorPosition(0);
    mmoOGDEsc->setPlainText(v.OGDesc);
    FImgPath = v.OGImgPath;
    FImgUID = v.OGImgUID;
    cbxOGimg->setCurrentIndex(v.OGImgChoice);
    btnOGOpenImg->setVisible(v.OGImgChoice == ogOtherPicture);
    // Remembers the choice in force, to which cbxOGimgChange returns when the user cancels the
    // picture chooser.
    FCurrentImgSel = v.OGImgChoice;
    ShowOGPicturePreview();

    (FSynEdit ? FSynEdit : synSiteCustomHead)->setPlainText(v.CustomHead);
    // Hiding the box does not drop its value: it is still loaded below and handed back by
    // ControlValues.
    chkUseParentCustomHead->setVisible(FProps->ShowsParentCustomHead());
    if (FProps->IsAlbum())
        chkUseParentCustomHead->setText(_("Add these lines of code not only to the index page of "
                                          "your album but also to each picture pages"));
    chkUseParentCustomHead->setChecked(v.UseParentCustomHead);

    // Date & Author
    pgcMeta->setTabText(pgcMeta->indexOf(tabAuthor), DateAuthorTabCaption(GetUILanguage()));
    // Holds either a file path or the uid of a medium; ShowAuthorPicture tells them apart by
    // asking the library.
    FImgAuthorPath = v.AuthorPicture;
    ShowAuthorPicture(!FImgAuthorPath.isEmpty());
    cbxAuthorImgStyle->clear();
    // An entry has the form caption=shape. The part before the first "=" is shown, and the whole
    // entry is kept as item data, from which SelectAuthorShape and ControlValues read the shape.
    for (const QString &entry : AuthorShapeEntries())
        cbxAuthorImgStyle->addItem(entry.section(u'=', 0, 0), entry);
    SelectAuthorShape(v.AuthorShape);
    chkUseDate->setChecked(v.UseDate);
    chkUseAuthor->setChecked(v.UseAuthor);
    gbxAuthor->setEnabled(v.UseAuthor);
    // There is no separate flag for displaying the date: an empty format means that it is not
    // displayed.
    chkShowDate->setChecked(!v.DateFormat.isEmpty());
    lbxDateFormat->clearSelection();
    const QList<QListWidgetItem *> format =
        lbxDateFormat->findItems(v.DateFormat, Qt::MatchExactly);
    if (!v.DateFormat.isEmpty() && !format.isEmpty())
        lbxDateFormat->setCurrentItem(format.constFirst());
    else
        lbxDateFormat->setCurrentRow(-1);
    QDate date;
    // The parts are cut by position: "2024-03-09" gives 2024, 3 and 9. Text that is no number
    // becomes 0, and a date such as "2023-02-30" is invalid, so both end in the fallback below.
    if (!v.Date.isEmpty())
        date = QDate(v.Date.mid(0, 4).toInt(), v.Date.mid(5, 2).toInt(), v.Date.mid(8, 2).toInt());
    // A stored date that does not exist is shown as today's, as a missing one.
    dtpDate->setDate(date.isValid() ? date : QDate::currentDate());
    // Runs after both date boxes are set, since it reads the two of them to enable the group and
    // the list.
    chkUseDateClick();
    // The list is filled first and the stored name set after it. As the change handler is held
    // back here, the delete button has to be enabled by hand.
    FillAuthorNames();
    cbxAuthorName->setCurrentText(v.AuthorName);
    btnDeleteAuthor->setEnabled(FProps->AuthorExists(v.AuthorName));
    bool ok = false;
    const int minutes = v.ReadingMinutes.toInt(&ok);
    // Text that is no number and a stored 0 both mean no reading time. Other values are forced
    // into the spin box's range, so 75 is shown as 60.
    const bool reading = ok && minutes != 0;
    chkReadingTime->setChecked(reading);
    gbxReadingTime->setEnabled(reading);
    if (reading)
        edtReadingMin->setValue(minutes);

    chkUseKeywords->setChecked(v.UseKeywords);
    gbxKeywords->setEnabled(v.UseKeywords);
    mmoKeywords->setPlainText(v.Keywords);

    cbxOgPictureAlign->hide();
    FReloadPageNeeded = false;
    FAuthorListModified = false;
}

// The page is hidden rather than removed, so its controls keep their values and its index stays
// the same. A widget that is no page of pgcMeta is ignored.
void TQxDialogMetaProps::SetTabShown(QWidget *tab, bool shown)
{
    const int index = pgcMeta->indexOf(tab);
    if (index < 0)
        return;
    pgcMeta->setTabVisible(index, shown);
    // The first tab shown opens.
    if (!pgcMeta->isTabVisible(pgcMeta->currentIndex())) {
        // Looks for the first visible tab from the left. If all are hidden, none is opened.
        for (int i = 0; i < pgcMeta->count(); ++i) {
            if (pgcMeta->isTabVisible(i)) {
                pgcMeta->setCurrentIndex(i);
                break;
            }
        }
    }
}

// Asks the tab widget and not the page, because a page lying behind the current one is itself not
// visible although its tab is shown.
bool TQxDialogMetaProps::IsTabShown(QWidget *tab) const
{
    const int index = pgcMeta->indexOf(tab);
    return index >= 0 && pgcMeta->isTabVisible(index);
}

// Combines one flag per shown tab into a mask. btnOKClick passes it to Commit beside the values,
// which are gathered from hidden tabs too.
int TQxDialogMetaProps::ShownTabs() const
{
    int tabs = 0;
    if (IsTabShown(tabOG))
        tabs |= mtOpenGraph;
    if (IsTabShown(tabHEAD))
        tabs |= mtHead;
    if (IsTabShown(tabAuthor))
        tabs |= mtDateAuthor;
    if (IsTabShown(tabKeywords))
        tabs |= mtKeywords;
    return tabs;
}

// FControlHeld, when set, decides in place of the keyboard.
bool TQxDialogMetaProps::IsControlHeld() const
{
    return FControlHeld ? FControlHeld()
                        : QApplication::keyboardModifiers().testFlag(Qt::ControlModifier);
}

// With Control held the picture comes from the media library, otherwise from a file dialog. On
// true, file is an existing file and uid is the medium's uid, or empty for a plain file. On false
// neither argument has been touched, so callers can simply keep their state.
bool TQxDialogMetaProps::ChoosePicture(QString &file, QString &uid)
{
    TQxMediaLib *media = FTopic->MediaLib();
    if (IsControlHeld()) {
        TQxDialogOpenMediaPicsArgs args;
        args.AOwner = this;
        const TQxDialogOpenMediaPicsResult result = OpenDialogOpenMediaPics(args);
        // The word "empty" in place of a uid is an answer of its own, so it is tested before the
        // general check, which would take it for a real uid.
        if (result.MUID == u"empty"_s) {
            qxMessageDlg(_("No picture"), mtInformation, TQxMsgDlgButtons::OK);
            return false;
        }
        if (!result.IsOK() || result.MUID.isEmpty() || !media)
            return false;
        // The uid alone is not enough: the medium must also resolve to a file that exists, as
        // callers load the picture from that path.
        const QString path = media->GetMediaFullPath(result.MUID, 1600, false, false);
        if (path.isEmpty() || !QFileInfo(path).isFile())
            return false;
        file = path;
        uid = result.MUID;
        return true;
    }
    TQxMediaFileChoiceArgs args;
    args.AOwner = this;
    args.ACaption = _("Browse for a file");
    args.AFilter = _("Image files") + u" (*.jpg *.jpeg *.webp *.gif *.png *.ico)"_s;
    const QString chosen = ChooseFileToOpen(args);
    if (chosen.isEmpty() || !QFileInfo(chosen).isFile())
        return false;
    // The size is usually known from the header, which is cheap to read. The full read is tried
    // only when no size is given, with a fresh reader that starts at the beginning of the file.
    if (QImageReader(chosen).size().isEmpty() && QImageReader(chosen).read().isNull()) {
        QApplication::beep();
        qxMessageDlg(_("Your picture file is not recognized"), mtWarning, TQxMsgDlgButtons::OK);
        return false;
    }
    // An absolute path stays valid if the working folder changes before OK.
    file = QFileInfo(chosen).absoluteFilePath();
    uid.clear();
    return true;
}

// fromList is true for a choice in the list and false for the browse button, which is how the user
// replaces a picture already chosen.
void TQxDialogMetaProps::cbxOGimgChange(bool fromList)
{
    const int choice = cbxOGimg->currentIndex();
    if (choice == ogOtherPicture) {
        // Choosing again what is chosen asks for nothing; "Browse...." does.
        if (fromList && FCurrentImgSel == ogOtherPicture)
            return;
        QString file, uid;
        // On cancel the list goes back to the previous entry: going from the favicon to another
        // picture and cancelling shows the favicon again, with FImgPath and FImgUID unchanged.
        if (!ChoosePicture(file, uid)) {
            const QScopedValueRollback<bool> updating(FUpdating, true);
            cbxOGimg->setCurrentIndex(FCurrentImgSel);
            return;
        }
        FImgPath = file;
        FImgUID = uid;
        btnOGOpenImg->show();
    } else {
        // The path and uid of a picture chosen earlier are kept when another entry is taken, and
        // ControlValues still hands them over.
        btnOGOpenImg->hide();
    }
    // Updated only once the choice has gone through, because the cancel branch above relies on the
    // former value.
    FCurrentImgSel = choice;
    ShowOGPicturePreview();
}

// Turns the current entry into a file, then shows that file shrunk together with its size. The
// error and size texts are cleared first, so nothing remains from the entry shown before.
void TQxDialogMetaProps::ShowOGPicturePreview()
{
    lblFaviconError->hide();
    lblImgSize->clear();
    TQxSite *site = FTopic->FParentSite;
    TQxMediaLib *media = FTopic->MediaLib();
    QString file;
    switch (cbxOGimg->currentIndex()) {
    case ogFavicon:
        if (site) {
            // The file from GetFaviconExPath is preferred; GetFaviconPath is asked when the first
            // is missing.
            file = site->GetFaviconExPath(false);
            if (file.isEmpty() || !QFileInfo(file).isFile())
                file = site->GetFaviconPath(false);
        }
        if (file.isEmpty() || !QFileInfo(file).isFile()) {
            lblFaviconError->show();
            imgOGImgPreview->clear();
            return;
        }
        break;
    case ogFirstImg:
        if (media) {
            // FItem is passed along, and an empty uid leaves the path empty, from which
            // LoadPreview makes a null pixmap.
            const QString uid = FTopic->GetFirstTopicPictureUID(FItem);
            if (!uid.isEmpty())
                file = media->GetMediaFullPath(uid, 1600, false, false);
        }
        break;
    case ogOtherPicture:
        file = FImgPath;
        break;
    default:
        imgOGImgPreview->clear();
        return;
    }
    const QPixmap picture = LoadPreview(file, kOGPreviewSize);
    // A picture that cannot be read leaves the preview as it was.
    if (picture.isNull())
        return;
    imgOGImgPreview->setPixmap(picture);
    // Read from the file, since the pixmap has been shrunk. A picture of 1200 x 630 is previewed
    // at 240 x 126, and the label reads 1200 x 630 px.
    const QSize size = GetPictureDimensions(file);
    if (size.width() > 0 && size.height() > 0)
        lblImgSize->setText(_("Size") + u": "_s + QString::number(size.width()) + u" x "_s +
                            QString::number(size.height()) + u" px"_s);
}

// Reads FImgAuthorPath, so callers set that field before calling. The flag also switches the
// button between adding and modifying.
void TQxDialogMetaProps::ShowAuthorPicture(bool hasPicture)
{
    btnDeleteAuthorPicture->setVisible(hasPicture);
    btnAddAuthorPicture->setText(hasPicture ? _("Modify") + u"..."_s : _("Add a picture..."));
    QString file = FImgAuthorPath;
    TQxMediaLib *media = FTopic->MediaLib();
    // A medium of the library shows its small variant.
    if (!file.isEmpty() && media && media->MediaExists(file))
        file = media->GetMediaFullPath(file, kAuthorPreviewSize, false, false);
    const QPixmap picture =
        hasPicture ? LoadPreview(file, QSize(kAuthorPreviewSize, kAuthorPreviewSize)) : QPixmap();
    // Unlike the Open Graph preview, a picture that cannot be read empties this one.
    if (picture.isNull())
        imgAuthorImgPreview->clear();
    else
        imgAuthorImgPreview->setPixmap(picture);
}

void TQxDialogMetaProps::SelectAuthorShape(const QString &shape)
{
    // The "=" is part of what is compared, so the whole shape name has to match: "=circle" does
    // not fit an entry ending in "=semicircle". An empty shape counts as circle, and an unknown
    // one leaves the selection alone.
    const QString wanted = u"="_s + (shape.isEmpty() ? u"circle"_s : shape);
    for (int i = 0; i < cbxAuthorImgStyle->count(); ++i) {
        if (cbxAuthorImgStyle->itemData(i).toString().endsWith(wanted)) {
            cbxAuthorImgStyle->setCurrentIndex(i);
            return;
        }
    }
}

// Clearing and refilling the list changes the edit text, so the text is saved first and put back
// afterwards. The rollback restores the former FUpdating, which keeps the flag raised when
// LoadValues is the caller.
void TQxDialogMetaProps::FillAuthorNames()
{
    const QScopedValueRollback<bool> updating(FUpdating, true);
    const QString text = cbxAuthorName->currentText();
    cbxAuthorName->clear();
    cbxAuthorName->addItems(FProps->AuthorNames());
    cbxAuthorName->setCurrentText(text);
}

// Runs for each letter typed as well as for a pick from the list. While the text matches no known
// author, the picture is dropped and the shape goes back to circle; a known author brings the
// picture stored with the name.
void TQxDialogMetaProps::cbxAuthorNameChange()
{
    const QString name = cbxAuthorName->currentText();
    QString picture, shape;
    const bool listed = FProps->GetAuthorInfo(name, picture, shape);
    btnDeleteAuthor->setEnabled(listed);
    if (!listed) {
        FImgAuthorPath.clear();
        ShowAuthorPicture(false);
        SelectAuthorShape(u"circle"_s);
        return;
    }
    FImgAuthorPath = picture;
    if (picture.isEmpty())
        return;
    ShowAuthorPicture(true);
    SelectAuthorShape(shape);
}

void TQxDialogMetaProps::btnAddAuthorPictureClick()
{
    QString file, uid;
    if (!ChoosePicture(file, uid))
        return;
    // A medium is kept by its uid, so that OK does not import it a second time.
    FImgAuthorPath = uid.isEmpty() ? file : uid;
    ShowAuthorPicture(true);
}

// Forgets the picture in this dialog's field; the author's entry is not touched here.
void TQxDialogMetaProps::btnDeleteAuthorPictureClick()
{
    FImgAuthorPath.clear();
    ShowAuthorPicture(false);
}

// The steps depend on their order. The name is read before the box is emptied, and the box is
// emptied before FillAuthorNames, which would otherwise put the deleted name back.
void TQxDialogMetaProps::btnDeleteAuthorClick()
{
    FProps->DeleteAuthor(cbxAuthorName->currentText());
    btnDeleteAuthorPictureClick();
    {
        // Keeps cbxAuthorNameChange from running for the emptied name; the picture has already
        // been cleared above.
        const QScopedValueRollback<bool> updating(FUpdating, true);
        cbxAuthorName->setCurrentText(QString());
    }
    FillAuthorNames();
    FAuthorListModified = FProps->AuthorListModified();
    btnDeleteAuthor->setEnabled(false);
}

void TQxDialogMetaProps::chkShowDateClick()
{
    // Ticking the box preselects the format "M", matched as a whole text. Without a selected
    // format ControlValues would return an empty one, which means no display.
    if (chkShowDate->isChecked()) {
        const QList<QListWidgetItem *> format = lbxDateFormat->findItems(u"M"_s, Qt::MatchExactly);
        if (!format.isEmpty())
            lbxDateFormat->setCurrentItem(format.constFirst());
    } else {
        // Both the selection and the current row are dropped, because ControlValues looks at the
        // current item and at whether it is selected.
        lbxDateFormat->clearSelection();
        lbxDateFormat->setCurrentRow(-1);
    }
    chkUseDateClick();
}

void TQxDialogMetaProps::chkUseDateClick()
{
    // A disabled group disables what is in it, so the list's own state needs setting only while
    // the date is in use.
    gbxDate->setEnabled(chkUseDate->isChecked());
    if (chkUseDate->isChecked())
        lbxDateFormat->setEnabled(chkShowDate->isChecked());
}

void TQxDialogMetaProps::btnHelpClick()
{
    // The address depends on whether the date and author tab is shown at all, not on which tab is
    // open.
    const QString address =
        HelpAddress(IsTabShown(tabAuthor) ? u"AuthorDateHelp"_s : u"MetatagHelp"_s);
    if (FOpenUrl)
        FOpenUrl(address);
    else
        ShellOpenURL(address);
}

// Starts from a copy of the stored values, so a field that has no control here goes back to Commit
// unchanged. It changes nothing itself.
TQxMetaPropsValues TQxDialogMetaProps::ControlValues() const
{
    TQxMetaPropsValues v = FProps->Stored();
    v.UseOG = chkUseOG->isChecked();
    v.OGTitle = edtOGTitle->text();
    v.OGDesc = mmoOGDEsc->toPlainText();
    v.OGImgChoice = cbxOGimg->currentIndex();
    v.OGImgPath = FImgPath;
    v.OGImgUID = FImgUID;
    v.CustomHead = (FSynEdit ? FSynEdit : synSiteCustomHead)->toPlainText();
    v.UseParentCustomHead = chkUseParentCustomHead->isChecked();
    v.UseKeywords = chkUseKeywords->isChecked();
    v.Keywords = mmoKeywords->toPlainText();
    v.ReadingMinutes =
        chkReadingTime->isChecked() ? QString::number(edtReadingMin->value()) : u"0"_s;
    v.UseDate = chkUseDate->isChecked();
    // Written in the layout LoadValues cuts by position, and also when the date is not in use.
    v.Date = dtpDate->date().toString(u"yyyy-MM-dd"_s);
    const QListWidgetItem *format = lbxDateFormat->currentItem();
    // The current item can outlive its selection, so it must be selected too. In each other case
    // the empty format records that the date is not displayed.
    v.DateFormat =
        chkShowDate->isChecked() && format && format->isSelected() ? format->text() : QString();
    v.UseAuthor = chkUseAuthor->isChecked();
    v.AuthorName = cbxAuthorName->currentText();
    v.AuthorPicture = FImgAuthorPath;
    // Takes what follows the first "=": "Round=circle" gives "circle". With no entry selected the
    // result is empty, and circle is used.
    const QString shape = cbxAuthorImgStyle->currentData().toString().section(u'=', 1);
    v.AuthorShape = shape.isEmpty() ? u"circle"_s : shape;
    return v;
}

// Commit runs before the dialog closes, so its answer is ready in FReloadPageNeeded when the
// installed hook reads it.
void TQxDialogMetaProps::btnOKClick()
{
    FReloadPageNeeded = FProps->Commit(ControlValues(), ShownTabs());
    done(mrOK);
}

void InstallMetaPropsDialog()
{
    // The lambda captures nothing and makes a new dialog for each call, so the hook can be called
    // at any later time.
    EditorHooks().DialogMetaProps = [](const TQxDialogMetaPropsArgs &args) {
        TQxDialogMetaPropsResult result;
        // An item is edited only with the topic that holds it.
        if (!args.ATopic || !args.ATopic->FParentSite ||
            (args.AItem && !args.ATopic->ItemExists(args.AItem)))
            return result;
        TQxDialogMetaProps dialog(args.AOwner, args.ATopic, args.AItem);
        // Replaces the title built by LoadValues, which has already run inside the constructor.
        if (!args.Caption.isEmpty())
            dialog.setWindowTitle(args.Caption);
        // The tabs are settled before the dialog runs, since the help button and the mask for
        // Commit both read which ones are shown.
        dialog.SetTabShown(dialog.tabOG, args.ShowOpenGraphTab);
        dialog.SetTabShown(dialog.tabHEAD, args.ShowHeadTab);
        dialog.SetTabShown(dialog.tabAuthor, args.tabAuthor);
        dialog.SetTabShown(dialog.tabKeywords, args.tabKeywords);
        result.ModalResult = ExecModal(dialog);
        // The flag is copied out while the dialog still exists, and counts only when the user
        // closed it with OK.
        result.FReloadPageNeeded = result.IsOK() && dialog.FReloadPageNeeded;
        return result;
    };
}
