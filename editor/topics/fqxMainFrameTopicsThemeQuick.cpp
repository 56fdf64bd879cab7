// The theme quick settings of the topics step: site-wide display settings of the theme editor.

#include "SharedUni/sNKGR32Bitmap.h"
#include "SharedUni/sNKGR32Drawing.h"
#include "SharedUni/sNKGR32Files.h"
#include "SharedUni/sNKGR32Operations.h"
#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsCSS.h"
#include "SharedUni/widgets/sNKControls.h"
#include "app/fqxMainForm.h"
#include "app/sNKLabel.h"
#include "editor/theme/fqxThemeFontEditors.h"
#include "editor/theme/fqxThemeOptionEditors.h"
#include "editor/theme/fqxThemeQuickPanels.h"
#include "editor/theme/fqxThemeSharePanel.h"
#include "editor/theme/fqxThemeSliderPanel.h"
#include "editor/theme/fqxThemeStylePages.h"
#include "editor/topics/fqxMainFrameTopics.h"
#include "editor/topics/uqxTopicsStepParts.h"
#include "generator/pages/uqxPageFooters.h"
#include "generator/uqxGenerator.h"
#include "locale/uqxTranslate.h"
#include "locale/widgets/uqxTranslateForms.h"
#include "model/uqxElementRows.h"
#include "model/uqxSite.h"
#include "settings/uqxSettings.h"
#include "theme/uqxTheme.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPainter>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QSlider>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace QxTopicsStep;

namespace {

// Hands the key presses of a control to a handler, which tells whether it took them.
class TKeyPressFilter : public QObject
{
public:
    // The filter becomes a child of the control given as parent and is deleted with it. It sees no
    // events until it is installed with installEventFilter, which BuildThemeQuickSettings does
    // after making it.
    TKeyPressFilter(QObject *parent, std::function<bool(QKeyEvent *)> onKey)
        : QObject(parent)
        , FOnKey(std::move(onKey))
    {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // A true result ends the event here, before the control sees it. Anything but a key press
        // gives false without asking the handler, so focus, mouse and paint events go on as usual.
        return event->type() == QEvent::KeyPress && FOnKey(static_cast<QKeyEvent *>(event));
    }

private:
    // Called without a check, so it has to hold a callable: an empty std::function throws when
    // called.
    std::function<bool(QKeyEvent *)> FOnKey;
};

// A list whose entries are drawn by their owner from the entry's text.
class TEntryDelegate : public QStyledItemDelegate
{
public:
    using TDraw = std::function<void(QPainter *, const QStyleOptionViewItem &, const QString &)>;
    // setItemDelegate does not take ownership, so the list is passed as parent to delete the
    // delegate along with it.
    TEntryDelegate(QObject *parent, TDraw draw)
        : QStyledItemDelegate(parent)
        , FDraw(std::move(draw))
    {}
    // The base class's painting is not called, so the drawing function is responsible for
    // everything in the row: background, selection colour and text. Row heights still come from
    // the base class.
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        FDraw(painter, option, index.data(Qt::DisplayRole).toString());
    }

private:
    TDraw FDraw;
};

// Red goes into the lowest byte and blue into the third, the reverse of QRgb. An orange of 255,
// 128, 0 gives 255 + 128 * 256 = 33023, or 0x0080FF. Alpha is dropped.
TColor ToTColor(const QColor &color)
{
    return TColor(color.red() | (color.green() << 8) | (color.blue() << 16));
}

// A file name from a list or a field: only a plain name, so that it cannot reach out of the
// folder it is looked up in.
bool IsPlainFileName(const QString &name)
{
    // Both kinds of slash are refused on every platform, while dots inside a name are fine:
    // "login_a.b.png" passes, "../login_a.png" does not.
    return !name.isEmpty() && name != "."_L1 && name != ".."_L1 && !name.contains(u'/') &&
           !name.contains(u'\\');
}

// Draws the picture centred in the rectangle.
void DrawCentred(QPainter *painter, const QRect &rect, const TBitmap32 &picture)
{
    // A picture 40 wide in a rectangle 100 wide starting at 10 is drawn at 10 + 30 = 40. A picture
    // larger than the rectangle gets a negative offset and sticks out on both sides, since nothing
    // is clipped here.
    painter->drawImage(rect.left() + (rect.width() - picture.Width()) / 2,
                       rect.top() + (rect.height() - picture.Height()) / 2, picture.ToImage());
}

} // namespace

// Construction

void TQxMainFrameTopics::BuildThemeQuickSettings()
{
    // The quick panels, font, option, slider and share editors and the property pages are used
    // below without a null check, so they must all exist before this runs. The page's tab and
    // lbxBtnStyles must exist too.
    sbxThemeQuick = new QScrollArea(tabEditThemeQuick);
    sbxThemeQuick->setObjectName(u"sbxThemeQuick"_s);
    sbxThemeQuick->setWidgetResizable(true);
    sbxThemeQuick->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget(sbxThemeQuick);
    content->setObjectName(u"pnlThemeQuick"_s);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(4);
    sbxThemeQuick->setWidget(content);
    if (auto *quick = qobject_cast<QVBoxLayout *>(tabEditThemeQuick->layout())) {
        // The sections take the whole height of the page: the stretch that held the page's
        // place until now would take half of it, and the sections would scroll in the other half.
        if (QLayoutItem *stretch = quick->itemAt(quick->count() - 1);
            stretch && stretch->spacerItem())
            delete quick->takeAt(quick->count() - 1);
        quick->addWidget(sbxThemeQuick, 1);
    }

    // The quick panels: sections that open and close like those of the topic settings.
    pnlQuickLogo = AddSettingsSection(content, u"pnlQuickLogo"_s, nklQuickLogo, u"nklQuickLogo"_s);
    // Three builders share the logo section: texts, then fields, then flags. LoadQuickData fills
    // them in the same order.
    FQuickPanels->BuildLogoTexts(pnlQuickLogo);
    FFontEditors->BuildLogoFields(pnlQuickLogo);
    FQuickPanels->BuildLogoFlags(pnlQuickLogo);
    pnlQuickPage = AddSettingsSection(content, u"pnlQuickPage"_s, nklQuickPage, u"nklQuickPage"_s);
    {
        // The layout is made here, ahead of FOptionEditors->BuildQuickFields, which is handed this
        // same panel further down.
        auto *rows = new QVBoxLayout(pnlQuickPage);
        rows->setContentsMargins(4, 0, 4, 0);
        chkTopicTitleFullPage = Make<QCheckBox>(pnlQuickPage, u"chkTopicTitleFullPage"_s,
                                                N_("Page title always above side panels"));
        rows->addWidget(chkTopicTitleFullPage);
    }
    pnlQuickSlides =
        AddSettingsSection(content, u"pnlQuickSlides"_s, nklQuickSlides, u"nklQuickSlides"_s);
    FSliderPanel->BuildQuickSlides(pnlQuickSlides);
    FQuickPanels->MakeMoreLink(pnlQuickSlides, u"nklMoreSliderQ"_s, N_("More..."));
    pnlQuickSocial =
        AddSettingsSection(content, u"pnlQuickSocial"_s, nklQuickSocial, u"nklQuickSocial"_s);
    FSharePanel->BuildQuickSocial(pnlQuickSocial);
    // Its "More..." link leads to the share box's full page, as the slides' does to theirs.
    connect(FSharePanel->nklMoreShareboxQ, &TNKLabel::Clicked, FQuickPanels,
            [this] { FQuickPanels->nklMoreShareboxQClick(FSharePanel->nklMoreShareboxQ); });
    pnlQuickColors =
        AddSettingsSection(content, u"pnlQuickColors"_s, nklQuickColors, u"nklQuickColors"_s);
    pnlQuickHeader =
        AddSettingsSection(content, u"pnlQuickHeader"_s, nklQuickHeader, u"nklQuickHeader"_s);
    {
        auto *form = new QFormLayout(pnlQuickHeader);
        form->setContentsMargins(4, 0, 4, 0);
        // Made from translated words: kept out of the form's translation.
        cbxFixedHeaderEffect =
            MakeList(pnlQuickHeader, u"cbxFixedHeaderEffect"_s,
                     {_("None"), _("Show") + u'/' + _("Hide"), _("Reduce size")}, false);
        form->addRow(Make<QLabel>(pnlQuickHeader, u"lblFixedHeaderEffect"_s, N_("Effect")),
                     cbxFixedHeaderEffect);
        chkNoHeaderEffectInDesign = Make<QCheckBox>(pnlQuickHeader, u"chkNoHeaderEffectInDesign"_s,
                                                    N_("Do not apply this feature in design mode"));
        form->addRow(chkNoHeaderEffectInDesign);
    }
    // Comes after the header's form and its effect list are made, because both are passed in. The
    // colours panel is given no layout or controls by this method before this call.
    FOptionEditors->BuildQuickFields(pnlQuickHeader, cbxFixedHeaderEffect, pnlQuickPage,
                                     pnlQuickColors);
    FQuickPanels->ConnectColorButtons();
    // The array copies the header pointers as they are now, so it has to stay below the calls that
    // make the sections. N_ only marks the words for translation; the lookup happens in the loop
    // through _().
    const std::pair<TNKLabel *, const char *> captions[] = {
        {nklQuickLogo, N_("Logo")},     {nklQuickPage, N_("Page")},
        {nklQuickSlides, N_("Slides")}, {nklQuickSocial, N_("Social Buttons")},
        {nklQuickColors, N_("Colors")}, {nklQuickHeader, N_("Header")}};
    for (const auto &[header, caption] : captions) {
        header->setText(_(caption));
        FinishSettingsSection(header);
    }
    // Takes up the spare height under the last section, so that closed sections gather at the top
    // instead of spreading out.
    column->addStretch(1);

    // The controls of the theme's display settings live on the property pages.
    TQxThemeStylePages &pages = *FThemePages;
    // These are only second pointers to controls of the pages: the handlers below and the pages
    // work on the same widgets. They are copied once, so they would dangle if the pages were ever
    // rebuilt without running this again.
    tabPhotoAlbums = pages.tabPhotoAlbums;
    cbxGalleryIdxFrm = pages.cbxGalleryIdxFrm;
    cbxGalleryIdxSize = pages.cbxGalleryIdxSize;
    cbxMaxPhotoH = pages.cbxMaxPhotoH;
    tabTimeStamp = pages.tabTimeStamp;
    cbxHDateSize = pages.cbxHDateSize;
    cbxHDateType = pages.cbxHDateType;
    chkHDateFlat = pages.chkHDateFlat;
    cbxLoginIcon = pages.cbxLoginIcon;
    chkUseSearchBtn = pages.chkUseSearchBtn;
    pnlSearchBtn = pages.pnlSearchBtn;
    chkUseSEBox = pages.chkUseSEBox;
    cbxFFNSec = pages.cbxFFNSec;
    for (int n = 0; n < 6; ++n) {
        lblFFSecW[n] = pages.lblFFSecW[n];
        tbFFSecW[n] = pages.tbFFSecW[n];
    }
    cbxSbPos = pages.cbxSbPos;
    cbxSbWidth = pages.cbxSbWidth;
    chxSbFullH = pages.chxSbFullH;
    chkBkImgHomepageOnly = pages.chkBkImgHomepageOnly;
    rbtBkImg = pages.rbtBkImg;
    edtBkFile = pages.edtBkFile;
    pbxElmBkg = pages.pbxElmBkg;
    chkImgNoZoomBorder = pages.chkImgNoZoomBorder;
    nklRSSMore = pages.nklRSSMore;
    cbxAnimEffect = pages.cbxAnimEffect;
    edtAnimDur = pages.edtAnimDur;
    cbxAnimFunc = pages.cbxAnimFunc;
    edtAnimDelay = pages.edtAnimDelay;
    cbxAnimFillMode = pages.cbxAnimFillMode;
    cbxOpacity = pages.cbxOpacity;
    chkFlatButtons = pages.chkFlatButtons;

    // currentIndexChanged also fires when code fills a list or selects an entry, not just on a
    // user's choice. That is why the handlers look at FUpdating, or compare with the stored value,
    // before they write anything.
    const auto onChange = [this](QComboBox *list, void (TQxMainFrameTopics::*handler)()) {
        connect(list, &QComboBox::currentIndexChanged, this,
                [this, handler](int) { (this->*handler)(); });
    };
    // Unlike a list's signal, clicked is not emitted by setChecked, so ticking a box from code
    // does not reach the handler through this connection.
    const auto onClick = [this](QAbstractButton *box, void (TQxMainFrameTopics::*handler)()) {
        connect(box, &QAbstractButton::clicked, this, [this, handler] { (this->*handler)(); });
    };
    onChange(cbxGalleryIdxFrm, &TQxMainFrameTopics::cbxGalleryIdxFrmChange);
    onChange(cbxGalleryIdxSize, &TQxMainFrameTopics::cbxGalleryIdxSizeChange);
    onChange(cbxMaxPhotoH, &TQxMainFrameTopics::cbxMaxPhotoHChange);
    onChange(cbxHDateSize, &TQxMainFrameTopics::cbxHDateSizeChange);
    onChange(cbxHDateType, &TQxMainFrameTopics::cbxHDateTypeChange);
    onClick(chkHDateFlat, &TQxMainFrameTopics::chkHDateFlatClick);
    cbxLoginIcon->setItemDelegate(new TEntryDelegate(
        cbxLoginIcon, [this](QPainter *painter, const QStyleOptionViewItem &option,
                             const QString &entry) { DrawLoginIcon(painter, option, entry); }));
    onChange(cbxLoginIcon, &TQxMainFrameTopics::cbxLoginIconChange);
    onClick(chkUseSearchBtn, &TQxMainFrameTopics::chkUseSearchBtnClick);
    onClick(chkUseSEBox, &TQxMainFrameTopics::chkUseSEBoxClick);
    onChange(cbxFFNSec, &TQxMainFrameTopics::onFFSecChange);
    // valueChanged comes for a value set by code as well as for a drag, where by default it fires
    // again and again while the handle moves.
    for (QSlider *width : tbFFSecW)
        connect(width, &QSlider::valueChanged, this, [this](int) { onFFSecChange(); });
    onChange(cbxSbPos, &TQxMainFrameTopics::cbxSbPosChange);
    onChange(cbxSbWidth, &TQxMainFrameTopics::cbxSbWidthChange);
    onClick(chxSbFullH, &TQxMainFrameTopics::chxSbFullHClick);
    onClick(chkBkImgHomepageOnly, &TQxMainFrameTopics::chkBkImgHomepageOnlyClick);
    onClick(chkImgNoZoomBorder, &TQxMainFrameTopics::chkImgNoZoomBorderClick);
    connect(nklRSSMore, &TNKLabel::Clicked, this, [this] { nklRSSMoreClick(); });
    onClick(chkTopicTitleFullPage, &TQxMainFrameTopics::chkTopicTitleFullPageClick);
    onClick(chkNoHeaderEffectInDesign, &TQxMainFrameTopics::chkNoHeaderEffectInDesignClick);
    lbxBtnStyles->setItemDelegate(new TEntryDelegate(
        lbxBtnStyles, [this](QPainter *painter, const QStyleOptionViewItem &option,
                             const QString &entry) { DrawButtonStyle(painter, option, entry); }));
    // The flat or normal picture is chosen at each painting, so a repaint is all the switch needs.
    // toggled rather than clicked makes the list follow a box set by code too.
    connect(chkFlatButtons, &QCheckBox::toggled, lbxBtnStyles,
            [this] { lbxBtnStyles->viewport()->update(); });
    // Five controls lead to one handler because the animation is written as a single style value:
    // a change in one of them rebuilds the whole of it.
    for (QComboBox *list : {cbxAnimEffect, cbxAnimFunc, cbxAnimFillMode})
        onChange(list, &TQxMainFrameTopics::cbxAnimEffectChange);
    for (QLineEdit *field : {edtAnimDur, edtAnimDelay})
        connect(field, &QLineEdit::textChanged, this, [this] { cbxAnimEffectChange(); });
    // The text's signal catches typed values as well as chosen entries; the index's signal would
    // miss what is typed.
    connect(cbxOpacity, &QComboBox::currentTextChanged, this, [this] { cbxOpacityChange(); });
    auto *keys = new TKeyPressFilter(
        cbxOpacity, [this](QKeyEvent *event) { return cbxOpacityKeyPress(event); });
    // The filter sits on both the list and its inner field, so a key is checked whichever of the
    // two receives it. The list has to be editable by now, since lineEdit() returns null
    // otherwise.
    cbxOpacity->installEventFilter(keys);
    cbxOpacity->lineEdit()->installEventFilter(keys);
    BuildDropMenuChoice();
}

// Thumbnails

void TQxMainFrameTopics::cbxGalleryIdxFrmChange()
{
    TQxSite *site = Site();
    if (FUpdating || !site || !site->FNewTheme || cbxGalleryIdxFrm->currentIndex() < 0)
        return;
    // The widget's name is built from the entry's text, so an entry "wood" asks for "thbfrm-wood".
    // Renaming an entry in the list changes which widget is imported.
    site->FNewTheme->ImportWidget(u"PA-THBIMG"_s, u"thbfrm-"_s + cbxGalleryIdxFrm->currentText(),
                                  -1);
}

// The size goes by the entry's position, not its text: 1 is medium, 2 is large and 0 falls to the
// default branch as small. Reordering the list would change what gets stored.
void TQxMainFrameTopics::cbxGalleryIdxSizeChange()
{
    TQxSite *site = Site();
    if (FUpdating || !site || !FCurrentTopic)
        return;
    switch (cbxGalleryIdxSize->currentIndex()) {
    case 1:
        QxSettings::Set(*site, TQxSite::kRowGalleryThumbnailSize, u"medium"_s);
        break;
    case 2:
        // Large is what a missing value reads.
        QxSettings::Clear(*site, QxSettings::SiteBase(*site), TQxSite::kRowGalleryThumbnailSize);
        break;
    default:
        QxSettings::Set(*site, TQxSite::kRowGalleryThumbnailSize, u"small"_s);
        break;
    }
    site->SetModified(true);
    sbtReloadClick();
}

// Written whatever FUpdating: the theme editor fills the list with the stored height.
void TQxMainFrameTopics::cbxMaxPhotoHChange()
{
    TQxSite *site = Site();
    if (!site)
        return;
    // The unit is optional and its case does not matter: "600px", "600PX" and "600" all end up as
    // the number 600.
    QString text = cbxMaxPhotoH->currentText().trimmed();
    if (text.endsWith(u"px"_s, Qt::CaseInsensitive))
        text.chop(2);
    const auto &row = TQxSite::kRowGalleryPictureMaxHeight;
    // ReadExisting is given the row's default as its fallback, and the result is what the two
    // FUpdating tests below compare with to tell a mere filling from a change.
    const int stored =
        QxSettings::ReadExisting(*site, QxSettings::SiteBase(*site), row, row.Default);
    if (text.isEmpty()) {
        // The theme editor shows a stored 0 (no limit) as the empty entry: showing it is no
        // reason to drop it.
        if (FUpdating && stored == 0)
            return;
        // An emptied field drops the setting instead of storing a zero.
        QxSettings::Clear(*site, QxSettings::SiteBase(*site), row);
    } else {
        bool ok = false;
        const int height = text.toInt(&ok);
        // Filled with the height stored, the list leaves the site as it is.
        if (!ok || height <= 0 || (FUpdating && height == stored))
            return;
        // Only a whole number above zero gets this far. A half-typed or unreadable text has
        // already returned, leaving the stored height, the modified flag and the page untouched.
        QxSettings::Set(*site, row, height);
    }
    site->SetModified(true);
    sbtReloadClick();
}

// Date badges

void TQxMainFrameTopics::cbxHDateSizeChange()
{
    TQxSite *site = Site();
    if (FUpdating || !site || !site->FNewTheme || cbxHDateSize->currentIndex() < 0)
        return;
    // The size is the number in the entry's text, so the entries must read as plain integers;
    // toInt gives 0 for other text.
    site->FNewTheme->SetHDateSize(cbxHDateSize->currentText().toInt());
    sbtReloadClick();
}

// The badge type is the entry's position in the list, unlike the size, which is read from the
// text. The order of the entries therefore has to match the theme's numbering.
void TQxMainFrameTopics::cbxHDateTypeChange()
{
    TQxSite *site = Site();
    if (FUpdating || !site || !site->FNewTheme || cbxHDateType->currentIndex() < 0)
        return;
    site->FNewTheme->SetHDateType(cbxHDateType->currentIndex());
    sbtReloadClick();
}

void TQxMainFrameTopics::chkHDateFlatClick()
{
    TQxSite *site = Site();
    if (FUpdating || !site || !site->FNewTheme)
        return;
    site->FNewTheme->SetHDateFlat(chkHDateFlat->isChecked());
    sbtReloadClick();
}

// Login, search

QString TQxMainFrameTopics::LoginIconName(const QString &entry)
{
    // The name lies between the first underscore and the following ".png": in "login_user.png"
    // they are at 5 and 10, so mid(6, 4) gives "user". Later underscores belong to the name, as in
    // "login_my_key.png", which gives "my_key". An entry lacking either mark gives an empty
    // string.
    const qsizetype start = entry.indexOf(u'_');
    if (start < 0)
        return {};
    const qsizetype end = entry.indexOf(u".png"_s, start + 1, Qt::CaseInsensitive);
    if (end < 0)
        return {};
    return entry.mid(start + 1, end - start - 1);
}

// Written whatever FUpdating: the theme editor fills the list with the stored icon.
void TQxMainFrameTopics::cbxLoginIconChange()
{
    TQxSite *site = Site();
    if (!site || cbxLoginIcon->currentIndex() < 0)
        return;
    const QString icon = LoginIconName(cbxLoginIcon->currentText());
    // A file that names no icon would leave the login button blank.
    if (icon.isEmpty())
        return;
    site->SetAccountsIcon(icon);
    sbtReloadClick();
}

void TQxMainFrameTopics::chkUseSearchBtnClick()
{
    // The panel follows the box also when it is filled from the site.
    EnableControls(pnlSearchBtn, {}, chkUseSearchBtn->isChecked(), true);
    // Only the saving is held back by FUpdating. With this test above the enabling, a call during
    // filling would leave the panel in its former state.
    TQxSite *site = Site();
    if (FUpdating || !site)
        return;
    site->SetUseSEButton(chkUseSearchBtn->isChecked());
    sbtReloadClick();
}

void TQxMainFrameTopics::chkUseSEBoxClick()
{
    TQxSite *site = Site();
    if (FUpdating || !site)
        return;
    site->SetUseSEBox(chkUseSEBox->isChecked());
    sbtReloadClick();
}

// Fat footer

void TQxMainFrameTopics::onFFSecChange()
{
    // The list's index is itself the number of sections, and no selection (-1) counts as 0. With
    // index 2, the label and slider of n = 0 and n = 1 are enabled and the other four are greyed.
    const int count = std::max(0, cbxFFNSec->currentIndex());
    // The controls follow the count also when they are filled from the site.
    for (int n = 0; n < 6; ++n) {
        lblFFSecW[n]->setEnabled(n < count);
        tbFFSecW[n]->setEnabled(n < count);
    }
    TQxSite *site = Site();
    if (FUpdating || !site || !site->FXMLData)
        return;
    // Tags count from 1 and the arrays from 0, so tbFFSecW[0] is written to "section1" and
    // tbFFSecW[5] to "section6".
    TXMLTag *sections = site->FXMLData->FindTag(u"site.themedata.footer_fat.sections"_s, true);
    QxSettings::Write(sections, QxElementRows::kRowFooterSection_Count, count);
    // Every width is kept, so that sections shown again later keep theirs.
    for (int n = 0; n < 6; ++n)
        QxSettings::Write(sections->FindTag(u"section"_s + QString::number(n + 1), true),
                          QxElementRows::kRowFooterSection_Width, tbFFSecW[n]->value());
    // The settings are stored and marked even when there is no theme object; only the refresh of
    // the shown footer below needs one.
    site->SetModified(true);
    if (!site->FNewTheme)
        return;
    // The footer is generated as the design page around it was.
    const QScopedValueRollback<QString> output(site->FDirOutput, site->FDirOutputDesign);
    // Made after the output folder is switched and destroyed before it is restored, so the
    // generator sees the design folder for its whole life. The old folder comes back even if
    // generating throws.
    TQxGenerator gen(*site, u"design"_s);
    // With no language being edited, the footer is made in the site's own language.
    QString language = EditedLangCode();
    if (language.isEmpty())
        language = site->SiteISO639Code();
    gen.SetLanguage(language);
    gen.BeginPage();
    // Language and page must be set before the HTML is asked for. Only the footer is handed over
    // and no reload is requested, which matters as a dragged width slider comes through here
    // repeatedly.
    site->FNewTheme->UpdateFatFooter(GetFatFooterHtml(gen));
}

// Sidebar

void TQxMainFrameTopics::cbxSbPosChange()
{
    TQxSite *site = Site();
    if (FUpdating || !site || !site->FNewTheme)
        return;
    // Only index 1 means right; every other index, no selection included, puts the sidebar on the
    // left.
    site->FNewTheme->SetSidebarRight(cbxSbPos->currentIndex() == 1);
}

void TQxMainFrameTopics::cbxSbWidthChange()
{
    TQxSite *site = Site();
    if (FUpdating || !site || !site->FNewTheme)
        return;
    bool ok = false;
    // The width comes from the data stored with the entry, not from its visible text. No
    // selection, or data that is no number, falls back to 3 columns.
    int columns = cbxSbWidth->currentData().toInt(&ok);
    if (cbxSbWidth->currentIndex() < 0 || !ok)
        columns = 3;
    site->FNewTheme->SetSidebarWidth(columns);
}

void TQxMainFrameTopics::chxSbFullHClick()
{
    TQxSite *site = Site();
    if (FUpdating || !site || !site->FNewTheme)
        return;
    site->FNewTheme->SetSidebarFullH(chxSbFullH->isChecked());
}

// Background, picture, page, header

void TQxMainFrameTopics::chkBkImgHomepageOnlyClick()
{
    TQxSite *site = Site();
    if (FUpdating || !site)
        return;
    const bool homepageOnly = chkBkImgHomepageOnly->isChecked();
    // One box serves two settings, and its "Tag" property tells which: non-zero writes the page's,
    // zero or no property the topic content's. Whoever fills the box has to set the tag to match.
    if (chkBkImgHomepageOnly->property("Tag").toInt() != 0)
        site->SetBkgImgHomepageOnly_Page(homepageOnly);
    else
        site->SetBkgImgHomepageOnly_TopicContent(homepageOnly);
    sbtReloadClick();
}

// Written whatever FUpdating, but only a change: filling the box from the site writes nothing.
void TQxMainFrameTopics::chkImgNoZoomBorderClick()
{
    TQxSite *site = Site();
    if (!site)
        return;
    // A tick stands for PictureZoomFrame() being true, whatever the box's name suggests. Unticking
    // removes the row instead of storing false, so the site keeps no entry for it.
    const bool ticked = chkImgNoZoomBorder->isChecked();
    if (ticked == site->PictureZoomFrame())
        return;
    if (ticked)
        site->SetPictureZoomFrame(true);
    else
        QxSettings::Clear(*site, QxSettings::SiteBase(*site), TQxSite::kRowPictureZoomFrame);
    site->SetModified(true);
}

void TQxMainFrameTopics::nklRSSMoreClick()
{
    if (TQxMainForm *main = MainWindow())
        main->GotoFrame(45, 7);
}

void TQxMainFrameTopics::chkTopicTitleFullPageClick()
{
    TQxSite *site = Site();
    if (FUpdating || !FCurrentTopic || !site || !site->FNewTheme)
        return;
    site->FNewTheme->SetTopicTitleFullPage(chkTopicTitleFullPage->isChecked());
}

void TQxMainFrameTopics::chkNoHeaderEffectInDesignClick()
{
    if (FUpdating || !FCurrentTopic)
        return;
    // Kept in the program's settings, not in the site, so it holds for whichever site is open and
    // does not mark one as modified. LoadQuickData reads the same section and key, and both must
    // change together.
    ProgramServices().Settings().WriteBool(u"General"_s, u"NoEffectsInDesign"_s,
                                           chkNoHeaderEffectInDesign->isChecked());
    sbtReloadClick();
}

// Advanced CSS properties

QString TQxMainFrameTopics::AnimationValue() const
{
    const QString duration = edtAnimDur->text().trimmed();
    // Effect, duration and timing function are all required. Index 0 counts as unset just like -1,
    // and the empty result then goes out as an empty "animation" value.
    if (cbxAnimEffect->currentIndex() <= 0 || duration.isEmpty() ||
        cbxAnimFunc->currentIndex() <= 0)
        return {};
    // The order matters: CSS takes the first time in an animation as its duration and the second
    // as its delay. The delay is written even when its field is empty, with "0s" handed to the
    // helper.
    QStringList parts{cbxAnimEffect->currentText(), NormalizeCSSTime(duration, u"0s"_s, false),
                      cbxAnimFunc->currentText(),
                      NormalizeCSSTime(edtAnimDelay->text().trimmed(), u"0s"_s, false)};
    // An unset fill mode adds no word.
    if (!cbxAnimFillMode->currentText().isEmpty())
        parts << cbxAnimFillMode->currentText();
    return parts.join(u' ');
}

void TQxMainFrameTopics::cbxAnimEffectChange()
{
    if (FUpdating)
        return;
    // The function is set in BuildThemeTree and does nothing before that. An empty value skips the
    // validity check in SetSelectedElementStyle and reaches the theme as it is.
    if (FSetSelectedElementStyle)
        FSetSelectedElementStyle(u"animation"_s, AnimationValue());
}

void TQxMainFrameTopics::cbxOpacityChange()
{
    if (FUpdating)
        return;
    const QString value = cbxOpacity->currentText().trimmed();
    // A pasted text may hold anything; only a number (or nothing) becomes a style.
    static const QRegularExpression number(u"^(\\d+(\\.\\d*)?|\\.\\d+)?$"_s);
    // The pattern looks only at the form: "0.5", ".5" and "1" pass, "50%", "-1" and "0,5" do not.
    // An empty text passes as well, so clearing the field is handed on as an empty style value.
    if (!number.match(value).hasMatch())
        return;
    if (FSetSelectedElementStyle)
        FSetSelectedElementStyle(u"opacity"_s, value);
}

// Returns true to swallow the key and false to let the field have it, as TKeyPressFilter expects.
bool TQxMainFrameTopics::cbxOpacityKeyPress(QKeyEvent *event)
{
    // These keys are let through first because several of them, such as Backspace, Tab and Return,
    // carry a control character as their text and would be swallowed by the last line.
    switch (event->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Delete:
        return false;
    default:
        break;
    }
    // Copying, selecting and moving stay; pasting could bring in anything.
    if (event->matches(QKeySequence::Paste))
        return true;
    const QString text = event->text();
    // Arrows, Home and the like have no text and pass here, as do Ctrl shortcuts such as copying.
    // Paste is such a shortcut too, so its test has to stay above this one.
    if (text.isEmpty() || (event->modifiers() & Qt::ControlModifier))
        return false;
    if (text == "."_L1 || (text.size() == 1 && text[0] >= u'0' && text[0] <= u'9'))
        return false;
    // Where the locale writes a decimal comma, the comma key enters a point instead: typing "0,5"
    // gives "0.5", the form CSS needs. The key itself is swallowed, or the comma would follow the
    // point.
    if (text == QLocale().decimalPoint()) {
        if (QLineEdit *edit = cbxOpacity->lineEdit())
            edit->insert(u"."_s);
        return true;
    }
    return true;
}

// Drawings

QString TQxMainFrameTopics::ButtonStyleFlatTwin(const QString &file)
{
    // "styles/blue.png" becomes "styles/blue-flat.png". The dot is looked for in the name alone,
    // so one in a folder is left alone: "v1.2/blue" gives "v1.2/blue-flat". Without a slash,
    // lastIndexOf gives -1, the folder is empty and the name is the whole text.
    const qsizetype slash = file.lastIndexOf(u'/');
    const QString folder = file.left(slash + 1);
    const QString name = file.mid(slash + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot <= 0)
        return folder + name + u"-flat"_s;
    return folder + name.left(dot) + u"-flat"_s + name.mid(dot);
}

QString TQxMainFrameTopics::ButtonStylePicture(const QString &entry) const
{
    // Entries read "caption=file". Without an equals sign indexOf gives -1, mid(0) keeps the whole
    // entry, and it is taken as the file.
    QString file = entry.mid(entry.indexOf(u'=') + 1);
    if (file.endsWith(u".ini"_s, Qt::CaseInsensitive))
        file = file.chopped(4) + u".png"_s;
    // "Blue=styles/blue.ini" leads to "styles/blue.png", and with the box ticked to
    // "styles/blue-flat.png". A style that has no flat picture on disk keeps its normal one.
    if (chkFlatButtons && chkFlatButtons->isChecked()) {
        const QString twin = ButtonStyleFlatTwin(file);
        if (QFileInfo(twin).isFile())
            return twin;
    }
    return file;
}

void TQxMainFrameTopics::DrawButtonStyle(QPainter *painter, const QStyleOptionViewItem &option,
                                         const QString &entry)
{
    const bool selected = option.state & QStyle::State_Selected;
    const QColor back = option.palette.color(selected ? QPalette::Highlight : QPalette::Base);
    painter->fillRect(option.rect, back);
    const QString file = ButtonStylePicture(entry);
    if (!file.isEmpty() && QFileInfo(file).isFile()) {
        TBitmap32 picture;
        LoadPictureFile(picture, file);
        if (!picture.Empty()) {
            // The row's colour is mixed into the transparent parts before drawing, so a selected
            // entry shows the highlight colour behind its picture.
            BlendBitmapOnColor(picture, ToTColor(back));
            DrawCentred(painter, option.rect, picture);
            return;
        }
    }
    // Reached when the picture is missing or loads empty: the entry then shows its caption, the
    // part before the equals sign, or all of it if there is none.
    const qsizetype equals = entry.indexOf(u'=');
    const QString caption = equals < 0 ? entry : entry.left(equals);
    QPalette::ColorRole role = selected ? QPalette::HighlightedText : QPalette::Text;
    // A disabled list uses the greyed text colour even for its selected row.
    if (!lbxBtnStyles->isEnabled())
        painter->setPen(option.palette.color(QPalette::Disabled, QPalette::Text));
    else
        painter->setPen(option.palette.color(role));
    painter->drawText(option.rect.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, caption);
}

void TQxMainFrameTopics::DrawLoginIcon(QPainter *painter, const QStyleOptionViewItem &option,
                                       const QString &entry)
{
    const bool selected = option.state & QStyle::State_Selected;
    const QColor back = option.palette.color(selected ? QPalette::Highlight : QPalette::Base);
    // The entry is itself the file name inside the icons folder. The path is put together first,
    // but the disk is not asked about it unless the entry has passed as a plain name.
    const QString file = ProgramServices().DataDir() + u"ui/icons/"_s + entry;
    if (!IsPlainFileName(entry) || !QFileInfo(file).isFile())
        return;
    painter->fillRect(option.rect, back);
    TBitmap32 picture;
    LoadPictureFile(picture, file);
    if (picture.Empty())
        return;
    // Blending comes before resizing, so the resampler works on pixels that already hold the row's
    // colour, and the softened edges fade into that background.
    BlendBitmapOnColor(picture, ToTColor(back));
    ResizeBitmapToFit(picture, option.rect.width() + 1, option.rect.height() + 1,
                      u"TLinearResampler"_s);
    DrawCentred(painter, option.rect, picture);
}
