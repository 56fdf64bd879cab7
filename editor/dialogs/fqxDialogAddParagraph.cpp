/*
 * Builds and runs the modal dialog that collects what a new paragraph of a topic is to hold, and
 * hands the answers back as plain values without changing the topic itself. Four radio buttons
 * switch the pages of one stack: typed text, an object from the gallery, a catalogue product or an
 * imported file. OK goes through btnOKClick, which checks the chosen page, composes title and text
 * and closes the dialog; objects take a further step in ObjectOK. Result then reads the controls
 * and the composed members into one struct. The editor reaches the dialog through the hook set at
 * the end, which fills in the start values, runs it and returns that struct.
 */
#include "editor/dialogs/fqxDialogAddParagraph.h"

#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsOS.h"
#include "SharedUni/widgets/sNKControls.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "app/uqxDataModule.h"
#include "editor/dialogs/fqxAddParagraphProduct.h"
#include "editor/dialogs/fqxObjectOptionPages.h"
#include "editor/dialogs/uqxEditorDialogs.h"
#include "editor/dialogs/uqxObjectOptions.h"
#include "editor/paragraph/uqxDrawnItemDelegate.h"
#include "editor/uqxEditorHooks.h"
#include "locale/uqxTranslate.h"
#include "model/uqxDirectories.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include <QApplication>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QToolButton>

#include <iterator>

using namespace Qt::StringLiterals;

namespace {

// Numbers that GetWebLinkURL turns into the addresses opened by the two help pictures; eventFilter
// pairs each with its picture.
constexpr int kLinkParallaxHelp = 70;
constexpr int kLinkParagImportHelp = 71;

// The alert styles and the colour each is drawn in.
const struct
{
    // Becomes the text of a row in cbxParagAlertColor. The drawing code finds the colour again by
    // row index, so the combo box must keep the order of this table, with no other row put before
    // or between them.
    const char *Style;
    // Written as "#rrggbb", a form that QColor parses when the row is drawn.
    const char *Color;
} kAlertColors[] = {
    {"alert-success", "#dff0d8"},
    {"alert-info", "#d9edf7"},
    {"alert-warning", "#fcf8e3"},
    {"alert-danger", "#f2dede"},
};

// The button belongs to parent and does nothing yet: the caller connects its click. The object
// name lets it be found with findChild.
QToolButton *MakeIconButton(QWidget *parent, const QString &name, const QString &icon,
                            const QString &hint)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setIcon(ProgramIcon(icon));
    button->setToolTip(hint);
    return button;
}

// A help picture that opens its link when clicked (through the dialog's event filter).
QLabel *MakeHelpImage(QWidget *parent, const QString &name, QObject *filter)
{
    auto *help = new QLabel(parent);
    help->setObjectName(name);
    help->setPixmap(ProgramIcon(u"help-circle-outline"_s).pixmap(18, 18));
    help->setToolTip(_("Help"));
    help->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal, so the filter watches for the mouse release instead. It
    // tells the pictures apart by pointer, which means that another help picture also needs a
    // branch of its own in eventFilter.
    help->installEventFilter(filter);
    return help;
}

// A plain label that ignores clicks. The height pictures get their hand cursor and event filter
// from the constructor afterwards.
QLabel *MakePicture(QWidget *parent, const QString &name, const QPixmap &picture)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setPixmap(picture);
    return label;
}

// A sketch of a paragraph's height: a text block in a page of the content's height, or the text
// centred in a page as high as the screen.
QPixmap HeightPicture(bool fullHeight)
{
    QPixmap picture(72, 54);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setPen(QColor(u"#808080"_s));
    // A one pixel pen draws the right and bottom edges one pixel beyond the rectangle's size;
    // without the -1 both would fall outside the 72 by 54 picture and vanish.
    painter.drawRect(picture.rect().adjusted(0, 0, -1, -1));
    const QRect band = fullHeight ? QRect(4, 4, 64, 46) : QRect(4, 4, 64, 18);
    painter.fillRect(band, QColor(u"#d9edf7"_s));
    // The two text lines take 9 pixels together: 3, a gap of 3, and 3. They run from 9 to 18 in
    // the low band (4 to 22) and from 20 to 29 in the high one (4 to 50).
    const int textTop = fullHeight ? 20 : 9;
    painter.fillRect(QRect(12, textTop, 48, 3), QColor(u"#606060"_s));
    painter.fillRect(QRect(12, textTop + 6, 36, 3), QColor(u"#a0a0a0"_s));
    return picture;
}

// A sketch of `count` paragraphs side by side, with or without a margin between them.
QPixmap ColumnsPicture(int count, bool margin)
{
    QPixmap picture(96, 40);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setPen(QColor(u"#808080"_s));
    painter.drawRect(picture.rect().adjusted(0, 0, -1, -1));
    const int gap = margin ? 4 : 0;
    // What is left for the columns after a border of 4 on each side and the gaps. Three columns
    // with margin: 96 - 8 - 2 * 4 = 80, so each is 26 wide and they start at 4, 34 and 64. The
    // division drops the remainder, here 2 pixels, which stay white at the right. count must not
    // be 0.
    const int inner = picture.width() - 8 - gap * (count - 1);
    for (int i = 0; i < count; ++i) {
        const int left = 4 + i * (inner / count + gap);
        const QRect column(left, 4, inner / count, picture.height() - 8);
        // The two blues alternate so that columns can still be told apart when the gap is 0.
        painter.fillRect(column, i % 2 ? QColor(u"#c8dff0"_s) : QColor(u"#a9cce3"_s));
    }
    return picture;
}

} // namespace

// Creates the controls page by page, then groups, layouts, start values and connections, and last
// the gallery and product page, which need their panels to exist. ATopic must not be null: its
// type decides the allowed positions and its site supplies the products. Here AddWhat changes just
// the wording of the position heading, where 2 means a panel.
TQxDialogAddParagraph::TQxDialogAddParagraph(QWidget *AOwner, TQxTopic *ATopic, int AddWhat)
    : TQxCustomDialog(AOwner)
    , FTopic(ATopic)
    , FAddWhat(AddWhat)
{
    // Checked in debug builds only; the hook at the end of the file turns a null topic away before
    // it gets here.
    Q_ASSERT(ATopic);
    setObjectName(u"QxDialogAddParagraph"_s);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(_("New Paragraph"));
    // The start picture, passed to the object option pages and reported by Result.
    FPicture = ProgramServices().DataDir() + u"templates/images/picture1.png"_s;

    NKLabel1 = new QLabel(_("New paragraph content"), this);
    NKLabel1->setObjectName(u"NKLabel1"_s);
    QFont heading = NKLabel1->font();
    heading.setBold(true);
    NKLabel1->setFont(heading);

    // The content choice; the pages are switched only through these buttons.
    rbtText = new QRadioButton(_("Text") + u" / "_s + _("Background"), this);
    rbtText->setObjectName(u"rbtText"_s);
    rbtObject = new QRadioButton(_("Object"), this);
    rbtObject->setObjectName(u"rbtObject"_s);
    rbtProduct = new QRadioButton(_("Copy from a catalog product"), this);
    rbtProduct->setObjectName(u"rbtProduct"_s);
    rbtImport = new QRadioButton(_("Import a Zanvo paragraph file"), this);
    rbtImport->setObjectName(u"rbtImport"_s);
    pgcParagContent = new QStackedWidget(this);
    pgcParagContent->setObjectName(u"pgcParagContent"_s);
    // These three arrays run in parallel: entry i of each describes the same page. Their order is
    // also the page order in pgcParagContent, so a new kind of content must be put at the same
    // place in all three, and the loop count raised.
    const QList<QRadioButton *> choices = {rbtText, rbtObject, rbtProduct, rbtImport};
    const char *const pageNames[] = {"Text", "Object", "Product", "Import"};
    QWidget **pages[] = {&tabText, &tabObject, &tabProduct, &tabImport};
    for (int i = 0; i < 4; ++i) {
        // The index of the button's page, read back by rbtContentClick.
        choices[i]->setProperty("Tag", i);
        *pages[i] = new QWidget(pgcParagContent);
        (*pages[i])->setObjectName(QString::fromLatin1(pageNames[i]));
        pgcParagContent->addWidget(*pages[i]);
    }
    rbtText->setChecked(true);
    // Both choices start closed. The object choice opens when the gallery reports its address, the
    // product choice when SetProductChoice is told that there are catalogues.
    rbtObject->setEnabled(false);
    rbtProduct->setEnabled(false);

    // Page "Text": title and text.
    nklTexts = new QLabel(_("Title") + u" / "_s + _("Text"), tabText);
    nklTexts->setObjectName(u"nklTexts"_s);
    edtParagTitle = new QLineEdit(tabText);
    edtParagTitle->setObjectName(u"edtParagTitle"_s);
    mmoParagText = new QPlainTextEdit(tabText);
    mmoParagText->setObjectName(u"mmoParagText"_s);
    mmoParagText->setMinimumHeight(90);
    sbtDelBrick =
        MakeIconButton(tabText, u"sbtDelBrick"_s, u"trash-can-outline"_s, _("Delete texts"));
    sbtParagBookmark = MakeIconButton(tabText, u"sbtParagBookmark"_s, u"anchor"_s, _("Bookmark"));

    // Height.
    imgContentHeight = MakePicture(tabText, u"imgContentHeight"_s, HeightPicture(false));
    imgFullHeight = MakePicture(tabText, u"imgFullHeight"_s, HeightPicture(true));
    for (QLabel *picture : {imgContentHeight, imgFullHeight}) {
        picture->setCursor(Qt::PointingHandCursor);
        picture->installEventFilter(this);
    }
    rbtContentHeight = new QRadioButton(_("Content"), tabText);
    rbtContentHeight->setObjectName(u"rbtContentHeight"_s);
    rbtFullHeight = new QRadioButton(_("Full height"), tabText);
    rbtFullHeight->setObjectName(u"rbtFullHeight"_s);

    // Width and number of paragraphs.
    NKLabel8 = new QLabel(_("Width") + u" / "_s + _("Paragraphs"), tabText);
    NKLabel8->setObjectName(u"NKLabel8"_s);
    rbtOneParag = new QRadioButton(_("A full width paragraph"), tabText);
    rbtOneParag->setObjectName(u"rbtOneParag"_s);
    rbtMultipleParags = new QRadioButton(_("Multiple paragraphs aligned with each other"), tabText);
    rbtMultipleParags->setObjectName(u"rbtMultipleParags"_s);
    // The settings for several paragraphs share this panel so that rbtParagCountClick can enable
    // or disable them in one call.
    pnlMultipleParags = new QWidget(tabText);
    pnlMultipleParags->setObjectName(u"pnlMultipleParags"_s);
    cbxNbParag = new QComboBox(pnlMultipleParags);
    cbxNbParag->setObjectName(u"cbxNbParag"_s);
    // The index is what counts, not the text: 0, 1 and 2 stand for 2, 3 and 4 paragraphs, both in
    // Result and in the choice of the picture.
    cbxNbParag->addItems({u"2"_s, u"3"_s, u"4"_s});
    lblNbParag = new QLabel(_("Paragraphs"), pnlMultipleParags);
    lblNbParag->setObjectName(u"lblNbParag"_s);
    chkNoParagMargin = new QCheckBox(_("No margin"), pnlMultipleParags);
    chkNoParagMargin->setObjectName(u"chkNoParagMargin"_s);
    // One sketch for each count, with a margin and, in the names ending in b, without.
    // cbxNbParagChange shows one of the six at a time.
    imgParag2 = MakePicture(pnlMultipleParags, u"imgParag2"_s, ColumnsPicture(2, true));
    imgParag3 = MakePicture(pnlMultipleParags, u"imgParag3"_s, ColumnsPicture(3, true));
    imgParag4 = MakePicture(pnlMultipleParags, u"imgParag4"_s, ColumnsPicture(4, true));
    imgParag2b = MakePicture(pnlMultipleParags, u"imgParag2b"_s, ColumnsPicture(2, false));
    imgParag3b = MakePicture(pnlMultipleParags, u"imgParag3b"_s, ColumnsPicture(3, false));
    imgParag4b = MakePicture(pnlMultipleParags, u"imgParag4b"_s, ColumnsPicture(4, false));

    // Background.
    NKLabel6 = new QLabel(_("Background"), tabText);
    NKLabel6->setObjectName(u"NKLabel6"_s);
    // "background video", the words between the quotes of the help question.
    QString video = _("How to get a \"background video\" ?");
    // In the English question the quotes stand at 13 and 30, so mid(14, 16) gives "background
    // video", and the caption becomes "Background video". A translation without two such quotes
    // keeps the whole question as its caption.
    if (const qsizetype open = video.indexOf(u'"'), close = video.indexOf(u'"', open + 1);
        open >= 0 && close > open)
        video = video.mid(open + 1, close - open - 1);
    // Indexing an empty string would be out of range, which could happen with a translation that
    // has nothing between its quotes.
    if (!video.isEmpty())
        video[0] = video[0].toUpper();
    chkUseBkgVideo = new QCheckBox(video, tabText);
    chkUseBkgVideo->setObjectName(u"chkUseBkgVideo"_s);
    chkUseBkgColor = new QCheckBox(_("Color"), tabText);
    chkUseBkgColor->setObjectName(u"chkUseBkgColor"_s);
    chkUseBkgImage = new QCheckBox(_("Picture"), tabText);
    chkUseBkgImage->setObjectName(u"chkUseBkgImage"_s);
    chkUseParallax = new QCheckBox(_("Parallax effect"), tabText);
    chkUseParallax->setObjectName(u"chkUseParallax"_s);
    chkUseParallax->hide();
    btnParallaxHelp = MakeHelpImage(tabText, u"btnParallaxHelp"_s, this);
    btnParallaxHelp->hide();
    chkUseBkgAlert = new QCheckBox(EntryName(_("Alert=alert")), tabText);
    chkUseBkgAlert->setObjectName(u"chkUseBkgAlert"_s);
    cbxParagAlertColor = new TQxDrawnComboBox(tabText);
    cbxParagAlertColor->setObjectName(u"cbxParagAlertColor"_s);
    for (const auto &alert : kAlertColors)
        cbxParagAlertColor->addItem(QString::fromLatin1(alert.Style));
    cbxParagAlertColor->SetDrawItem(
        [this](QPainter *painter, int index, const QRect &rect, bool) {
            cbxParagAlertColorDrawItem(painter, index, rect);
        },
        20);
    cbxParagAlertColor->setMinimumWidth(80);

    // Button link.
    NKLabel4 = new QLabel(_("Button"), tabText);
    NKLabel4->setObjectName(u"NKLabel4"_s);
    chkUseLink = new QCheckBox(_("End text with a button link"), tabText);
    chkUseLink->setObjectName(u"chkUseLink"_s);
    cbxLinkStyle = new TQxDrawnComboBox(tabText);
    cbxLinkStyle->setObjectName(u"cbxLinkStyle"_s);
    // Each entry is a caption, "=" and the CSS classes of the button. Drawing uses the caption,
    // btnOKClick the classes. The order matters as well, since the row number selects the picture
    // file in cbxLinkStyleDrawItem.
    cbxLinkStyle->addItems(
        {_("Standard Button") + u"=btn"_s, _("Primary Button") + u"=btn btn-primary"_s,
         _("Info Button") + u"=btn btn-info"_s, _("Success Button") + u"=btn btn-success"_s,
         _("Warning Button") + u"=btn btn-warning"_s, _("Danger Button") + u"=btn btn-danger"_s,
         _("Inverse Button") + u"=btn btn-inverse"_s, _("Disabled Button") + u"=btn disabled"_s});
    cbxLinkStyle->SetDrawItem([this](QPainter *painter, int index, const QRect &rect,
                                     bool) { cbxLinkStyleDrawItem(painter, index, rect); },
                              32);
    cbxLinkStyle->setMinimumWidth(160);
    // Follows chkUseLink, which starts unchecked; the connection further down keeps the two in
    // step.
    cbxLinkStyle->setEnabled(false);

    // Page "Object": the gallery and the option pages come from their own units.
    pnlObjectName = new QWidget(tabObject);
    pnlObjectName->setObjectName(u"pnlObjectName"_s);
    lblObjTitle = new QLabel(_("Title"), pnlObjectName);
    lblObjTitle->setObjectName(u"lblObjTitle"_s);
    edtObjTitle = new QLineEdit(pnlObjectName);
    edtObjTitle->setObjectName(u"edtObjTitle"_s);
    lblObjTitle->setBuddy(edtObjTitle);
    pnlWireFrames = new QWidget(tabObject);
    pnlWireFrames->setObjectName(u"pnlWireFrames"_s);
    // The layout is made now although it is empty, because the gallery is added through
    // pnlWireFrames->layout() at the end of the constructor. pnlProduct is prepared in the same
    // way.
    pnlWireFrames->setLayout(new QVBoxLayout);
    pnlWireFrames->layout()->setContentsMargins(0, 0, 0, 0);
    pgcObjectOptions = new QStackedWidget(tabObject);
    pgcObjectOptions->setObjectName(u"pgcObjectOptions"_s);
    pgcObjectOptions->hide();

    // Page "Product": filled by the product page.
    pnlProduct = new QWidget(tabProduct);
    pnlProduct->setObjectName(u"pnlProduct"_s);
    pnlProduct->setLayout(new QVBoxLayout);
    pnlProduct->layout()->setContentsMargins(0, 0, 0, 0);

    // Page "Import".
    NKLabel7 = new QLabel(rbtImport->text(), tabImport);
    NKLabel7->setObjectName(u"NKLabel7"_s);
    NKLabel7->setFont(heading);
    lblImportParaFile = new QLabel(ImportFileHeading(), tabImport);
    lblImportParaFile->setObjectName(u"lblImportParaFile"_s);
    btnImportParaFileHelp = MakeHelpImage(tabImport, u"btnImportParaFileHelp"_s, this);
    edtImportParaFile = new QLineEdit(tabImport);
    edtImportParaFile->setObjectName(u"edtImportParaFile"_s);
    btnImportParaFile = new QPushButton(_("Browse..."), tabImport);
    btnImportParaFile->setObjectName(u"btnImportParaFile"_s);
    // Push buttons in a dialog are auto-default, so Enter in the path line could otherwise press
    // this one and open the file browser.
    btnImportParaFile->setAutoDefault(false);
    gbxImportParaInfo = new QGroupBox(_("Information"), tabImport);
    gbxImportParaInfo->setObjectName(u"gbxImportParaInfo"_s);
    lblImportParaInfo = new QLabel(ImportFileNoInfo(), gbxImportParaInfo);
    lblImportParaInfo->setObjectName(u"lblImportParaInfo"_s);
    lblImportParaInfo->setWordWrap(true);
    // The text describes a file picked by the user; as plain text, any markup in it is displayed
    // rather than interpreted.
    lblImportParaInfo->setTextFormat(Qt::PlainText);

    // Position.
    nklParagPos = new QLabel(FAddWhat == 2 ? _("Position of the new panel in your page")
                                           : _("Position of the new paragraph in your page"),
                             this);
    nklParagPos->setObjectName(u"nklParagPos"_s);
    rbtParagPos0 = new QRadioButton(_("At the beginning of the page"), this);
    rbtParagPos0->setObjectName(u"rbtParagPos0"_s);
    rbtParagPos1 = new QRadioButton(_("After the selected paragraph"), this);
    rbtParagPos1->setObjectName(u"rbtParagPos1"_s);
    rbtParagPos2 = new QRadioButton(_("At the end of the page"), this);
    rbtParagPos2->setObjectName(u"rbtParagPos2"_s);

    // Radio buttons of one parent exclude one another; each choice is a group of its own.
    const QList<QList<QRadioButton *>> groups = {choices,
                                                 {rbtContentHeight, rbtFullHeight},
                                                 {rbtOneParag, rbtMultipleParags},
                                                 {rbtParagPos0, rbtParagPos1, rbtParagPos2}};
    for (const QList<QRadioButton *> &group : groups) {
        auto *buttonGroup = new QButtonGroup(this);
        for (QRadioButton *radio : group)
            buttonGroup->addButton(radio);
    }

    // Also sets btnOK and btnCancel, so it has to come before they are connected below.
    QHBoxLayout *buttons = MakeOKCancelRow(this, btnOK, btnCancel, _("OK"));

    // Layout of the page "Text": texts on the left, options on the right.
    auto *titleRow = new QHBoxLayout;
    titleRow->addWidget(edtParagTitle, 1);
    titleRow->addWidget(sbtDelBrick);
    titleRow->addWidget(sbtParagBookmark);
    auto *heights = new QGridLayout;
    heights->addWidget(imgContentHeight, 0, 0);
    heights->addWidget(imgFullHeight, 0, 1);
    heights->addWidget(rbtContentHeight, 1, 0);
    heights->addWidget(rbtFullHeight, 1, 1);
    auto *texts = new QVBoxLayout;
    texts->addWidget(nklTexts);
    texts->addLayout(titleRow);
    texts->addWidget(mmoParagText, 1);
    texts->addLayout(heights);

    auto *countRow = new QHBoxLayout;
    countRow->addWidget(cbxNbParag);
    countRow->addWidget(lblNbParag);
    countRow->addSpacing(12);
    countRow->addWidget(chkNoParagMargin);
    countRow->addStretch();
    auto *countPictures = new QHBoxLayout;
    // Hidden widgets take no room in a layout, so whichever picture is visible moves to the left
    // end of the row.
    for (QLabel *picture : {imgParag2, imgParag3, imgParag4, imgParag2b, imgParag3b, imgParag4b})
        countPictures->addWidget(picture);
    countPictures->addStretch();
    auto *multiple = new QVBoxLayout(pnlMultipleParags);
    multiple->setContentsMargins(20, 0, 0, 0);
    multiple->addLayout(countRow);
    multiple->addLayout(countPictures);
    auto *imageRow = new QHBoxLayout;
    imageRow->addWidget(chkUseBkgImage);
    imageRow->addWidget(chkUseParallax);
    imageRow->addWidget(btnParallaxHelp);
    imageRow->addStretch();
    auto *alertRow = new QHBoxLayout;
    alertRow->setSpacing(8);
    alertRow->addWidget(chkUseBkgAlert);
    alertRow->addWidget(cbxParagAlertColor);
    alertRow->addStretch();
    auto *linkRow = new QHBoxLayout;
    linkRow->addWidget(chkUseLink);
    linkRow->addWidget(cbxLinkStyle);
    linkRow->addStretch();
    auto *options = new QVBoxLayout;
    options->addWidget(NKLabel8);
    options->addWidget(rbtOneParag);
    options->addWidget(rbtMultipleParags);
    options->addWidget(pnlMultipleParags);
    options->addSpacing(6);
    options->addWidget(NKLabel6);
    options->addWidget(chkUseBkgVideo);
    options->addWidget(chkUseBkgColor);
    options->addLayout(imageRow);
    options->addLayout(alertRow);
    options->addSpacing(6);
    options->addWidget(NKLabel4);
    options->addLayout(linkRow);
    options->addStretch();
    auto *textPage = new QHBoxLayout(tabText);
    textPage->addLayout(texts, 1);
    textPage->addSpacing(12);
    textPage->addLayout(options);

    // The options of the chosen model stand beside the gallery, under the object's title; the
    // gallery keeps the room of the page.
    auto *objTitleRow = new QHBoxLayout(pnlObjectName);
    objTitleRow->setContentsMargins(0, 0, 0, 0);
    objTitleRow->addWidget(lblObjTitle);
    objTitleRow->addWidget(edtObjTitle, 1);
    auto *objectOptions = new QVBoxLayout;
    objectOptions->addWidget(pnlObjectName);
    objectOptions->addWidget(pgcObjectOptions, 1);
    objectOptions->addStretch();
    auto *objectPage = new QHBoxLayout(tabObject);
    objectPage->addWidget(pnlWireFrames, 1);
    objectPage->addLayout(objectOptions);
    pnlWireFrames->setMinimumSize(420, 360);
    // Title and options share one fixed width, so changing from one model's options to another's
    // does not resize the gallery beside them.
    pnlObjectName->setFixedWidth(300);
    pgcObjectOptions->setFixedWidth(300);

    auto *productPage = new QVBoxLayout(tabProduct);
    productPage->addWidget(pnlProduct, 1);

    auto *importHeading = new QHBoxLayout;
    importHeading->setSpacing(4);
    importHeading->addWidget(lblImportParaFile);
    importHeading->addWidget(btnImportParaFileHelp);
    importHeading->addStretch();
    auto *importFile = new QHBoxLayout;
    importFile->addWidget(edtImportParaFile, 1);
    importFile->addWidget(btnImportParaFile);
    auto *info = new QVBoxLayout(gbxImportParaInfo);
    info->addWidget(lblImportParaInfo);
    auto *importPage = new QVBoxLayout(tabImport);
    importPage->addWidget(NKLabel7);
    importPage->addLayout(importHeading);
    importPage->addLayout(importFile);
    importPage->addWidget(gbxImportParaInfo);
    importPage->addStretch();

    auto *choiceRow = new QHBoxLayout;
    for (QRadioButton *choice : choices)
        choiceRow->addWidget(choice);
    choiceRow->addStretch();
    auto *positions = new QHBoxLayout;
    positions->addWidget(rbtParagPos0);
    positions->addWidget(rbtParagPos1);
    positions->addWidget(rbtParagPos2);
    positions->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(NKLabel1);
    layout->addLayout(choiceRow);
    layout->addWidget(pgcParagContent, 1);
    layout->addSpacing(6);
    layout->addWidget(nklParagPos);
    layout->addLayout(positions);
    layout->addSpacing(10);
    layout->addLayout(buttons);

    for (QRadioButton *radio : {rbtText, rbtOneParag, rbtMultipleParags})
        AutoSizeRadioButton(radio);
    for (QCheckBox *check : {chkUseBkgVideo, chkUseBkgAlert})
        AutoSizeCheckBox(check);
    // A box or a radio button reacts to its caption, not to the empty room beside it.
    for (QAbstractButton *button : findChildren<QAbstractButton *>())
        if (qobject_cast<QCheckBox *>(button) || qobject_cast<QRadioButton *>(button))
            button->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);

    // Position: a catalogue's first item stays first, so nothing goes before it.
    if (FTopic->GetType() == u"catalogue"_s) {
        // The remembered position is not read for a catalogue, since it could be 0, the one that
        // is closed here. The end of the page is preselected instead.
        rbtParagPos0->setEnabled(false);
        rbtParagPos2->setChecked(true);
    } else {
        // 0 is the beginning and 1 after the selected paragraph; any other stored value falls back
        // to the end of the page.
        const int position = ReadAddParagPos();
        (position == 0   ? rbtParagPos0
         : position == 1 ? rbtParagPos1
                         : rbtParagPos2)
            ->setChecked(true);
    }
    rbtContentHeight->setChecked(true);
    cbxParagAlertColor->setCurrentIndex(0);
    cbxParagAlertColor->setEnabled(false);
    cbxLinkStyle->setCurrentIndex(0);

    // Connected after the start values are set, so those assignments run no handler. Whatever the
    // handlers would have set up is done by direct calls at the end of the constructor.
    connect(cbxNbParag, &QComboBox::currentIndexChanged, this, [this] { cbxNbParagChange(); });
    connect(chkNoParagMargin, &QCheckBox::toggled, this, [this] { cbxNbParagChange(); });
    for (QRadioButton *choice : choices)
        connect(choice, &QRadioButton::clicked, this, [this, choice] { rbtContentClick(choice); });
    // clicked is emitted for the user's clicks but not by setChecked, so chkUseBkgClick can
    // uncheck the other boxes without being called again for each of them. With toggled it would
    // re-enter itself.
    for (QCheckBox *box : {chkUseBkgVideo, chkUseBkgColor, chkUseBkgImage, chkUseBkgAlert})
        connect(box, &QCheckBox::clicked, this, [this, box] { chkUseBkgClick(box); });
    connect(chkUseLink, &QCheckBox::toggled, cbxLinkStyle, &QWidget::setEnabled);
    for (QRadioButton *count : {rbtOneParag, rbtMultipleParags})
        connect(count, &QRadioButton::clicked, this, [this] { rbtParagCountClick(); });
    // QPlainTextEdit::clear also empties the undo history, so the deleted text cannot be brought
    // back with undo.
    connect(sbtDelBrick, &QToolButton::clicked, mmoParagText, &QPlainTextEdit::clear);
    connect(sbtParagBookmark, &QToolButton::clicked, this, [this] { sbtParagBookmarkClick(); });
    connect(btnImportParaFile, &QPushButton::clicked, this, [this] { btnImportParaFileClick(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });

    pgcParagContent->setCurrentWidget(tabText);
    cbxNbParag->setCurrentIndex(0);
    // Called directly because the box already stood at index 0 after its items were added: setting
    // 0 again emits no signal, and all six pictures would stay visible.
    cbxNbParagChange();
    // The models: the object choice opens once the gallery is shown; a click on a model sets its
    // title and options.
    FGallery = new TQxParagModelGallery(pnlWireFrames);
    pnlWireFrames->layout()->addWidget(FGallery);
    FObjectOptions = MakeObjectOptionPages(pgcObjectOptions);
    // The title line belongs to this dialog, not to the option pages, so it is put into the struct
    // before the struct is handed on.
    FObjectOptions.edtObjTitle = edtObjTitle;
    FObjectPages = new TQxObjectOptionPages(this, FObjectOptions, FTopic, FPicture);
    connect(FGallery, &TQxParagModelGallery::AddressChanged, this,
            [this] { SetObjectChoiceEnabled(true); });
    // The chosen model is kept in FSelectedWireFrame, on which ContainsObj and Result rely;
    // ObjectOK may replace it with the value that comes out of its step.
    connect(FGallery, &TQxParagModelGallery::ModelChosen, this, [this](const QString &wireFrame) {
        FSelectedWireFrame = wireFrame;
        ApplyModelChoice(FObjectOptions, wireFrame, GetCurrentUILanguage());
    });

    // The products of the site's catalogues; the choice only when there is one.
    FProduct = new TQxAddParagraphProduct(pnlProduct, FTopic ? FTopic->FParentSite : nullptr);
    pnlProduct->layout()->addWidget(FProduct);
    // The dialog keeps the function and calls it on OK, so the product is read at that moment and
    // not when it is selected.
    SetProductChoice(
        [this](const QString &linkClass, QString &title, QString &text) {
            return FProduct->ComputeResult(linkClass, title, text);
        },
        FProduct->HasCatalogues());
    // Answers with an empty string unless the product choice is active, so Result can ask under
    // any kind of content. The badge below works the same way.
    GetProductPicMUID = [this] {
        return rbtProduct->isChecked() ? FProduct->GetProductPicMUID() : QString();
    };
    GetProductPicBadge = [this] {
        return rbtProduct->isChecked() ? FProduct->GetProductPicBadge() : QString();
    };

    UpdateBkgControls();
    // click() rather than setChecked(), because the clicked handler has to run too: it disables
    // the panel for several paragraphs.
    rbtOneParag->click();
    AfterConstruction();
    // Taken last, when the gallery and the product page are in their layouts, so that the minimum
    // size makes room for them.
    setMinimumSize(sizeHint());
}

void TQxDialogAddParagraph::SetObjectChoiceEnabled(bool enabled)
{
    rbtObject->setEnabled(enabled);
}

// Connects the product page to OK. compute fills title and text and returns false when there is
// nothing to copy, which makes btnOKClick refuse. available decides only whether the choice can be
// selected.
void TQxDialogAddParagraph::SetProductChoice(
    std::function<bool(const QString &linkClass, QString &title, QString &text)> compute,
    bool available)
{
    FComputeProduct = std::move(compute);
    rbtProduct->setEnabled(available);
}

bool TQxDialogAddParagraph::ContainsObj(const QString &name) const
{
    // The :: is needed, because the member of the same name hides the free function.
    return ::ContainsObj(FSelectedWireFrame, name);
}

// The typed text with CR LF line ends, while the edit box itself uses LF: two lines "a" and "b"
// give "a\r\nb". The hook at the end of the file converts the other way when it fills the box.
QString TQxDialogAddParagraph::ParagText() const
{
    return mmoParagText->toPlainText().replace(u'\n', u"\r\n"_s);
}

// Takes a snapshot of the controls together with the members set on OK. It is read after the
// dialog has closed, but also while it is open, by the completeness check and by ObjectOK, so it
// must change nothing. FParagTitle and FParagText are the composed forms and stay empty until OK
// is accepted or ObjectOK sets them; mmoParagText is the text as typed.
TQxAddParagraphResult TQxDialogAddParagraph::Result() const
{
    TQxAddParagraphResult result;
    result.FParagTitle = FParagTitle;
    result.FParagText = FParagText;
    result.FSelectedWireFrame = FSelectedWireFrame;
    result.FPicture = FPicture;
    result.FAddress = FAddress;
    result.FMapLatLong = FMapLatLong;
    result.FMapTitle = FMapTitle;
    result.rbtText = rbtText->isChecked();
    result.rbtObject = rbtObject->isChecked();
    result.rbtProduct = rbtProduct->isChecked();
    result.rbtImport = rbtImport->isChecked();
    // Two flags carry three positions: when neither is set, the paragraph goes after the selected
    // one.
    result.rbtParagPos0 = rbtParagPos0->isChecked();
    result.rbtParagPos2 = rbtParagPos2->isChecked();
    // Despite the button's name this is the bookmark text, not a state of the button.
    result.sbtParagBookmark = FParagBookmark;
    result.rbtOneParag = rbtOneParag->isChecked();
    result.rbtMultipleParags = rbtMultipleParags->isChecked();
    // An index, so 0 means two paragraphs and 2 means four.
    result.cbxNbParag = cbxNbParag->currentIndex();
    result.chkNoParagMargin = chkNoParagMargin->isChecked();
    result.rbtFullHeight = rbtFullHeight->isChecked();
    result.chkUseBkgColor = chkUseBkgColor->isChecked();
    result.chkUseBkgImage = chkUseBkgImage->isChecked();
    result.chkUseParallax = chkUseParallax->isChecked();
    result.chkUseBkgVideo = chkUseBkgVideo->isChecked();
    result.chkUseBkgAlert = chkUseBkgAlert->isChecked();
    result.cbxParagAlertColor = cbxParagAlertColor->currentIndex() < 0
                                    ? QString()
                                    : EntryValue(cbxParagAlertColor->currentText());
    result.mmoParagText = ParagText();
    result.edtImportParaFile = edtImportParaFile->text();
    result.edtObjTitle = edtObjTitle->text();
    // The whole entry, caption and classes; btnOKClick takes the classes out of it for the link.
    result.cbxLinkStyle = cbxLinkStyle->currentText();
    FObjectPages->GetValues(result);
    // Both functions may be unset, and calling an empty std::function throws.
    if (GetProductPicMUID)
        result.GetProductPicMUID = GetProductPicMUID();
    if (GetProductPicBadge)
        result.GetProductPicBadge = GetProductPicBadge();
    return result;
}

// Shows the page of the clicked choice and gives it the focus. The import choice opens the file
// browser at once, and does so again when it is clicked while already selected, since clicked is
// emitted then too.
void TQxDialogAddParagraph::rbtContentClick(QRadioButton *Sender)
{
    pgcParagContent->setCurrentIndex(Sender->property("Tag").toInt());
    if (Sender == rbtObject) {
        // The gallery put into the panel takes the keys.
        QWidget *gallery = pnlWireFrames->findChild<QWidget *>();
        (gallery ? gallery : pnlWireFrames)->setFocus();
    } else if (Sender == rbtImport) {
        btnImportParaFileClick();
    } else if (Sender == rbtText) {
        edtParagTitle->setFocus();
        edtParagTitle->selectAll();
    }
}

// Ticking Color while Picture is ticked clears Picture, and UpdateBkgControls then disables the
// parallax box. With all four clear there is no background, which is allowed; that is why these
// are check boxes and not radio buttons.
void TQxDialogAddParagraph::chkUseBkgClick(QCheckBox *Sender)
{
    // The backgrounds exclude one another; unchecking one leaves the others alone.
    if (Sender->isChecked())
        for (QCheckBox *box : {chkUseBkgVideo, chkUseBkgColor, chkUseBkgImage, chkUseBkgAlert})
            if (box != Sender)
                box->setChecked(false);
    UpdateBkgControls();
}

// Has to run after each change of the background boxes. It changes only what is enabled: a check
// mark stays as it was, and Result reads it whether or not its control is enabled.
void TQxDialogAddParagraph::UpdateBkgControls()
{
    chkUseParallax->setEnabled(chkUseBkgImage->isChecked());
    const bool alert = chkUseBkgAlert->isChecked();
    cbxParagAlertColor->setEnabled(alert);
    // An alert box is as high as its text.
    rbtContentHeight->setEnabled(!alert);
    rbtFullHeight->setEnabled(!alert);
}

void TQxDialogAddParagraph::rbtParagCountClick()
{
    // Both radio buttons lead here, so the state is read from rbtMultipleParags and not from the
    // button that was clicked.
    EnableControls(pnlMultipleParags, {}, rbtMultipleParags->isChecked(), true);
}

// Hides all six sketches and then shows the one that fits count and margin. Index 1 with "No
// margin" ticked shows imgParag3b, three columns without gaps.
void TQxDialogAddParagraph::cbxNbParagChange()
{
    QLabel *const withMargin[] = {imgParag2, imgParag3, imgParag4};
    QLabel *const withoutMargin[] = {imgParag2b, imgParag3b, imgParag4b};
    for (int i = 0; i < 3; ++i) {
        withMargin[i]->hide();
        withoutMargin[i]->hide();
    }
    const int index = cbxNbParag->currentIndex();
    // The index is -1 when the box has no current entry; all pictures then stay hidden and the
    // arrays are not read outside their bounds.
    if (index < 0 || index > 2)
        return;
    (chkNoParagMargin->isChecked() ? withoutMargin : withMargin)[index]->show();
}

void TQxDialogAddParagraph::sbtParagBookmarkClick()
{
    TQxDialogParagPropsArgs args;
    args.AOwner = this;
    args.ATabIndex = -2;
    args.ATopic = FTopic;
    args.ABrickVal = nullptr;
    args.bEnableDatestamp = false;
    args.Anchor = sbtParagBookmark;
    // The name entered earlier goes in as the start value and is replaced only after OK, so
    // cancelling keeps it.
    args.edtBookmark = FParagBookmark;
    const TQxDialogParagPropsResult result = OpenDialogParagProps(args);
    // Taken as typed; the editor checks the name when it stores it.
    if (result.IsOK())
        FParagBookmark = result.edtBookmark;
}

// Lets the user pick a paragraph file, then shows its path and its information. Cancelling leaves
// both as they were. Nothing is imported here: OK and Result look only at the path line, which can
// also be typed by hand, and typing does not refresh the information.
void TQxDialogAddParagraph::btnImportParaFileClick()
{
    QFileDialog dialog(this, _("Browse for a file"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // "Paragraph files (*.qxp)|*.qxp": the dialog takes the part before the bar.
    dialog.setNameFilter(ImportFileFilter().section(u'|', 0, 0));
    if (ExecModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QFileInfo file(dialog.selectedFiles().constFirst());
    if (!file.isFile())
        return;
    // Override cursors are stacked, so each set needs its restore; a return added between the two
    // would leave the wait cursor on for the whole application.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    edtImportParaFile->setText(QDir::toNativeSeparators(file.absoluteFilePath()));
    lblImportParaInfo->setText(ImportFileInfo(file.absoluteFilePath()));
    QApplication::restoreOverrideCursor();
}

// Only shows the message. The dialog stays open because the callers return without calling done.
void TQxDialogAddParagraph::RefuseGeneral()
{
    qxMessageDlg(AddParagraphRefusal(windowTitle()), mtCustom, TQxMsgDlgButtons::OK);
}

// Checks the chosen kind of content, composes the title and text and closes the dialog. Each
// refusal returns before done, so the dialog stays open with its entries intact. Objects continue
// in ObjectOK, imports close at once, and text and product share the last part.
void TQxDialogAddParagraph::btnOKClick()
{
    const QString linkClass = EntryValue(cbxLinkStyle->currentText());
    // A title, a text or a button link is enough by itself. The test is for an empty string, so a
    // single space counts as content.
    if (rbtText->isChecked() && edtParagTitle->text().isEmpty() && ParagText().isEmpty() &&
        !chkUseLink->isChecked())
        return RefuseGeneral();
    if (rbtObject->isChecked()) {
        // The check works on the same snapshot that the caller would receive, so it sees the
        // current values of the option pages.
        if (!ObjectOptionsComplete(Result()))
            return RefuseGeneral();
        // Depends on both the chosen model and the topic: a poll is refused only when the topic
        // reports that it uses one already.
        if (ContainsObj(u"Poll"_s) && FTopic->UseISPoll()) {
            qxMessageDlg(_("Only one poll can be used per topic."), mtWarning,
                         TQxMsgDlgButtons::OK);
            return;
        }
    }
    if (rbtImport->isChecked()) {
        // The import is made by the editor; the position choice is not remembered for it.
        const QString file = edtImportParaFile->text();
        // The path may have been typed, or the file removed since it was picked, so it is tested
        // again here. A folder is refused as well.
        if (file.isEmpty() || !QFileInfo(file).isFile()) {
            qxMessageDlg(ImportFileMessage(), mtCustom, TQxMsgDlgButtons::OK);
            return;
        }
        done(mrOK);
        return;
    }
    if (rbtObject->isChecked())
        return ObjectOK();

    QString title, text;
    if (rbtProduct->isChecked()) {
        // No product chosen means nothing to copy: better say so than add an empty paragraph.
        if (!FComputeProduct || !FComputeProduct(linkClass, title, text))
            return RefuseGeneral();
    } else {
        title = AddParagraphTitle(edtParagTitle->text());
        text = AddParagraphText(
            ParagText(), chkUseLink->isChecked() ? AddParagraphButtonLink(linkClass) : QString());
    }
    // Set only after the content has been accepted; Result picks them up from here.
    FParagTitle = title;
    FParagText = text;
    // Stored as 0, 1 or 2 and read by the constructor the next time the dialog opens. "At the end
    // of the page" stores 2.
    WriteAddParagPos(rbtParagPos0->isChecked() ? 0 : rbtParagPos1->isChecked() ? 1 : 2);
    done(mrOK);
}

// Finishes an object. Title and text are set before Result is called, because the snapshot copies
// them. ObjectOKStep works on that snapshot, and what it leaves there is copied back into the
// members and the option pages. The position is remembered first, whatever the verdict turns out
// to be.
void TQxDialogAddParagraph::ObjectOK()
{
    WriteAddParagPos(rbtParagPos0->isChecked() ? 0 : rbtParagPos1->isChecked() ? 1 : 2);
    FParagTitle = AddParagraphTitle(edtObjTitle->text());
    FParagText.clear();
    TQxAddParagraphResult values = Result();
    TQxSite *site = FTopic->FParentSite;
    const TQxObjectOKVerdict verdict =
        ObjectOKStep(values, FObjectPages->MapTexts(), [site](bool menu, bool hidden) {
            // A topic without a site yields an empty site map rather than a call through a null
            // pointer.
            return site ? site->GenerateSiteMapObject(menu, hidden) : QString();
        });
    // Copied back before the verdict is looked at, so after a refusal the dialog goes on with the
    // values that the step left.
    FSelectedWireFrame = values.FSelectedWireFrame;
    FParagText = values.FParagText;
    FAddress = values.FAddress;
    FMapLatLong = values.FMapLatLong;
    FMapTitle = values.FMapTitle;
    FObjectPages->SetValues(values);
    switch (verdict.Answer) {
    case TQxObjectOKVerdict::Accept:
        done(mrOK);
        break;
    case TQxObjectOKVerdict::RefuseMessage:
        ShowMessageEx(mtError, verdict.Message);
        // The verdict may name a field that has no control; the focus then stays where it is.
        if (QWidget *faulty = FObjectPages->Control(verdict.Focus))
            faulty->setFocus();
        break;
    // The dialog stays open without a message.
    case TQxObjectOKVerdict::RefuseSilently:
        break;
    }
}

// Makes the height sketches and help pictures clickable. A sketch selects the radio button below
// it, but only while that button is enabled, so a picture cannot get round the lock that an alert
// background puts on the height. The event is never swallowed here: the base class gets it in each
// case and decides the result.
bool TQxDialogAddParagraph::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == imgContentHeight && rbtContentHeight->isEnabled())
            rbtContentHeight->setChecked(true);
        else if (watched == imgFullHeight && rbtFullHeight->isEnabled())
            rbtFullHeight->setChecked(true);
        else if (watched == btnParallaxHelp)
            ShellOpenURL(GetWebLinkURL(kLinkParallaxHelp));
        else if (watched == btnImportParaFileHelp)
            ShellOpenURL(GetWebLinkURL(kLinkParagImportHelp));
    }
    return TQxCustomDialog::eventFilter(watched, event);
}

void TQxDialogAddParagraph::cbxLinkStyleDrawItem(QPainter *painter, int index, const QRect &rect)
{
    // A combo box without a current entry draws index -1, for which there is no picture.
    if (index < 0)
        return;
    painter->fillRect(rect, Qt::white);
    // Pictures are numbered from 1, rows from 0: the first row uses btn-1.png and the eighth
    // btn-8.png. Moving an entry in the constructor's list therefore means renumbering the files.
    // The file is loaded again at each drawing.
    const QString file =
        ProgramServices().DataDir() + u"ui/layout/btn-"_s + QString::number(index + 1) + u".png"_s;
    const QImage picture(file);
    if (picture.isNull()) {
        // Without the style's picture the entry reads its name.
        painter->setPen(isEnabled() && cbxLinkStyle->isEnabled() ? palette().color(QPalette::Text)
                                                                 : QColor(Qt::gray));
        painter->drawText(rect.adjusted(2, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                          EntryName(cbxLinkStyle->itemText(index)));
        return;
    }
    // The picture's transparent parts take the form's colour, as on the page it stands for.
    QImage blended(picture.size(), QImage::Format_RGB32);
    // A new QImage holds undefined pixels, and RGB32 has no transparency, so the ground has to be
    // filled before the picture is laid over it.
    blended.fill(palette().color(QPalette::Window));
    {
        // The inner block ends this painter before blended is drawn; an image should not be used
        // as a source while a painter is still active on it.
        QPainter blend(&blended);
        blend.drawImage(0, 0, picture);
    }
    // Centres the picture: one 100 wide in a row of 160 starts 30 pixels from the left. It is not
    // scaled, so for a larger picture the offset becomes negative and it reaches beyond the row on
    // both sides.
    const QPoint at(rect.left() + (rect.width() - blended.width()) / 2,
                    rect.top() + (rect.height() - blended.height()) / 2);
    painter->drawImage(at, blended);
}

void TQxDialogAddParagraph::cbxParagAlertColorDrawItem(QPainter *painter, int index,
                                                       const QRect &rect)
{
    // The row index is used directly in kAlertColors, so a missing selection or a row beyond the
    // table is left undrawn.
    if (index < 0 || index >= int(std::size(kAlertColors)))
        return;
    painter->fillRect(rect, Qt::white);
    // Leaves a white frame of 2 pixels around the colour, which keeps neighbouring rows apart in
    // the open list.
    painter->fillRect(rect.adjusted(2, 2, -2, -2),
                      QColor(QString::fromLatin1(kAlertColors[index].Color)));
}

// Must run before the editor asks for the dialog through EditorHooks. The stored function captures
// nothing and builds a new dialog for each call, so apart from the stored position no entry
// carries over from one call to the next.
void InstallAddParagraphDialog()
{
    EditorHooks().DialogAddParagraph = [](const TQxDialogAddParagraphArgs &args) {
        TQxDialogAddParagraphResult result;
        // Without a topic the default result is returned and no dialog is shown.
        if (!args.ATopic)
            return result;
        TQxDialogAddParagraph dialog(args.AOwner, args.ATopic, args.AAddWhat);
        // Empty arguments keep the constructor's own captions.
        if (!args.NKLabel1.isEmpty())
            dialog.NKLabel1->setText(args.NKLabel1);
        if (!args.rbtOneParag.isEmpty()) {
            dialog.rbtOneParag->setText(args.rbtOneParag);
            // The button was sized for its former caption in the constructor, so it is sized again
            // after the change.
            AutoSizeRadioButton(dialog.rbtOneParag);
        }
        dialog.edtParagTitle->setText(args.edtParagTitle);
        // The edit box works with LF; ParagText puts the CR LF back.
        dialog.mmoParagText->setPlainText(QString(args.mmoParagText).replace(u"\r\n"_s, u"\n"_s));
        // The caller can close the choice of several paragraphs; the constructor has already
        // selected the single one, so the selection remains valid.
        dialog.rbtMultipleParags->setEnabled(args.rbtMultipleParags);
        result.ModalResult = ExecModal(dialog);
        // Read while the dialog still exists, and after Cancel too, so the caller has to look at
        // ModalResult before using the values.
        result.Values = dialog.Result();
        return result;
    };
}
