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
    TKeyPressFilter(QObject *parent, std::function<bool(QKeyEvent *)> onKey)
        : QObject(parent)
        , FOnKey(std::move(onKey))
    {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        return event->type() == QEvent::KeyPress && FOnKey(static_cast<QKeyEvent *>(event));
    }

private:
    std::function<bool(QKeyEvent *)> FOnKey;
};

// A box whose whole face is painted by its owner.
class TPaintBox : public QWidget
{
public:
    TPaintBox(QWidget *parent, std::function<void(QPainter &)> onPaint)
        : QWidget(parent)
        , FOnPaint(std::move(onPaint))
    {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        FOnPaint(painter);
    }

private:
    std::function<void(QPainter &)> FOnPaint;
};

// A list whose entries are drawn by their owner from the entry's text.
class TEntryDelegate : public QStyledItemDelegate
{
public:
    using TDraw = std::function<void(QPainter *, const QStyleOptionViewItem &, const QString &)>;
    TEntryDelegate(QObject *parent, TDraw draw)
        : QStyledItemDelegate(parent)
        , FDraw(std::move(draw))
    {}
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        FDraw(painter, option, index.data(Qt::DisplayRole).toString());
    }

private:
    TDraw FDraw;
};

TColor ToTColor(const QColor &color)
{
    return TColor(color.red() | (color.green() << 8) | (color.blue() << 16));
}

// A file name from a list or a field: only a plain name, so that it cannot reach out of the
// folder it is looked up in.
bool IsPlainFileName(const QString &name)
{
    return !name.isEmpty() && name != "."_L1 && name != ".."_L1 && !name.contains(u'/') &&
           !name.contains(u'\\');
}

// Draws the picture centred in the rectangle.
void DrawCentred(QPainter *painter, const QRect &rect, const TBitmap32 &picture)
{
    painter->drawImage(rect.left() + (rect.width() - picture.Width()) / 2,
                       rect.top() + (rect.height() - picture.Height()) / 2, picture.ToImage());
}

QGroupBox *Group(QWidget *parent, QVBoxLayout *column, const QString &name, const char *caption)
{
    auto *group = new QGroupBox(QString::fromUtf8(caption), parent);
    group->setObjectName(name);
    column->addWidget(group);
    return group;
}

} // namespace

// Construction

void TQxMainFrameTopics::BuildThemeQuickSettings()
{
    sbxThemeQuick = new QScrollArea(tabEditThemeQuick);
    sbxThemeQuick->setObjectName(u"sbxThemeQuick"_s);
    sbxThemeQuick->setWidgetResizable(true);
    sbxThemeQuick->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget(sbxThemeQuick);
    content->setObjectName(u"pnlThemeQuick"_s);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(4, 4, 4, 4);
    sbxThemeQuick->setWidget(content);
    if (auto *quick = qobject_cast<QVBoxLayout *>(tabEditThemeQuick->layout()))
        quick->insertWidget(quick->count() - 1, sbxThemeQuick, 1);

    const auto onChange = [this](QComboBox *list, void (TQxMainFrameTopics::*handler)()) {
        connect(list, &QComboBox::currentIndexChanged, this,
                [this, handler](int) { (this->*handler)(); });
    };
    const auto onClick = [this](QAbstractButton *box, void (TQxMainFrameTopics::*handler)()) {
        connect(box, &QAbstractButton::clicked, this, [this, handler] { (this->*handler)(); });
    };

    // Thumbnails
    tabPhotoAlbums = Group(content, column, u"tabPhotoAlbums"_s, N_("Thumbnails"));
    {
        auto *form = new QFormLayout(tabPhotoAlbums);
        cbxGalleryIdxFrm = MakeList(tabPhotoAlbums, u"cbxGalleryIdxFrm"_s, {}, false);
        form->addRow(Make<QLabel>(tabPhotoAlbums, u"lblGalleryIdxFrm"_s, N_("Thumbnails style")),
                     cbxGalleryIdxFrm);
        cbxGalleryIdxSize = MakeList(tabPhotoAlbums, u"cbxGalleryIdxSize"_s,
                                     {N_("Small"), N_("Medium"), N_("Large")}, true);
        form->addRow(Make<QLabel>(tabPhotoAlbums, u"lblGalleryIdxSize"_s, N_("Size")),
                     cbxGalleryIdxSize);
        QStringList heights{QString()};
        for (int h = 300; h <= 900; h += 100)
            heights << QString::number(h) + u"px"_s;
        cbxMaxPhotoH = MakeList(tabPhotoAlbums, u"cbxMaxPhotoH"_s, heights, false);
        form->addRow(Make<QLabel>(tabPhotoAlbums, u"lblMaxPhotoH"_s, N_("Maximum image height")),
                     cbxMaxPhotoH);
        onChange(cbxGalleryIdxFrm, &TQxMainFrameTopics::cbxGalleryIdxFrmChange);
        onChange(cbxGalleryIdxSize, &TQxMainFrameTopics::cbxGalleryIdxSizeChange);
        onChange(cbxMaxPhotoH, &TQxMainFrameTopics::cbxMaxPhotoHChange);
    }

    // Date
    tabTimeStamp = Group(content, column, u"tabTimeStamp"_s, N_("Date"));
    {
        auto *form = new QFormLayout(tabTimeStamp);
        cbxHDateSize = MakeList(tabTimeStamp, u"cbxHDateSize"_s,
                                {u"36"_s, u"42"_s, u"48"_s, u"56"_s, u"64"_s, u"72"_s}, false);
        form->addRow(Make<QLabel>(tabTimeStamp, u"lblHDateSize"_s, N_("Size")), cbxHDateSize);
        cbxHDateType = MakeList(tabTimeStamp, u"cbxHDateType"_s,
                                {N_("Full date (date and time)"), N_("Short date (no time)"),
                                 N_("Bubble (day month)"), N_("Calendar (day month)"),
                                 N_("Milestone (month day)")},
                                true);
        form->addRow(Make<QLabel>(tabTimeStamp, u"lblHDateType"_s, N_("Type")), cbxHDateType);
        chkHDateFlat = Make<QCheckBox>(tabTimeStamp, u"chkHDateFlat"_s, N_("Flat"));
        form->addRow(chkHDateFlat);
        onChange(cbxHDateSize, &TQxMainFrameTopics::cbxHDateSizeChange);
        onChange(cbxHDateType, &TQxMainFrameTopics::cbxHDateTypeChange);
        onClick(chkHDateFlat, &TQxMainFrameTopics::chkHDateFlatClick);
    }

    // Login
    auto *login = Group(content, column, u"tabLogin"_s, N_("Login"));
    {
        auto *rows = new QVBoxLayout(login);
        cbxLoginIcon = MakeList(login, u"cbxLoginIcon"_s, {}, false);
        cbxLoginIcon->setItemDelegate(new TEntryDelegate(
            cbxLoginIcon, [this](QPainter *painter, const QStyleOptionViewItem &option,
                                 const QString &entry) { DrawLoginIcon(painter, option, entry); }));
        rows->addWidget(cbxLoginIcon);
        onChange(cbxLoginIcon, &TQxMainFrameTopics::cbxLoginIconChange);
    }

    // Search
    auto *search = Group(content, column, u"tabSearch"_s, N_("Search"));
    {
        auto *rows = new QVBoxLayout(search);
        chkUseSearchBtn = Make<QCheckBox>(search, u"chkUseSearchBtn"_s, N_("Search button"));
        rows->addWidget(chkUseSearchBtn);
        pnlSearchBtn = Group(search, rows, u"pnlSearchBtn"_s, N_("Search button"));
        auto *inner = new QVBoxLayout(pnlSearchBtn);
        chkUseSEBox = Make<QCheckBox>(pnlSearchBtn, u"chkUseSEBox"_s,
                                      N_("Display the search field after clicking"));
        inner->addWidget(chkUseSEBox);
        onClick(chkUseSearchBtn, &TQxMainFrameTopics::chkUseSearchBtnClick);
        onClick(chkUseSEBox, &TQxMainFrameTopics::chkUseSEBoxClick);
    }

    // Footer (fat)
    auto *footer = Group(content, column, u"tabFooterFat"_s, N_("Footer (fat)"));
    {
        auto *form = new QFormLayout(footer);
        cbxFFNSec = MakeList(footer, u"cbxFFNSec"_s,
                             {u"0"_s, u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s}, false);
        form->addRow(Make<QLabel>(footer, u"lblFFNSec"_s, N_("Sections")), cbxFFNSec);
        onChange(cbxFFNSec, &TQxMainFrameTopics::onFFSecChange);
        for (int n = 0; n < 6; ++n) {
            const QString number = QString::number(n + 1);
            lblFFSecW[n] = Make<QLabel>(footer, u"lblFFSec"_s + number + u"W"_s);
            lblFFSecW[n]->setText(_("Section %1").arg(number));
            tbFFSecW[n] = new QSlider(Qt::Horizontal, footer);
            tbFFSecW[n]->setObjectName(u"tbFFSec"_s + number + u"W"_s);
            tbFFSecW[n]->setRange(1, 12);
            tbFFSecW[n]->setValue(4);
            tbFFSecW[n]->setPageStep(1);
            form->addRow(lblFFSecW[n], tbFFSecW[n]);
            connect(tbFFSecW[n], &QSlider::valueChanged, this, [this](int) { onFFSecChange(); });
        }
    }

    // Sidebar
    auto *sidebar = Group(content, column, u"tabSidebar"_s, N_("Sidebar"));
    {
        auto *form = new QFormLayout(sidebar);
        cbxSbPos = MakeList(sidebar, u"cbxSbPos"_s, {N_("Left"), N_("Right")}, true);
        form->addRow(Make<QLabel>(sidebar, u"lblSbPos"_s, N_("Position")), cbxSbPos);
        // The entries show their caption; the number of columns is their data.
        cbxSbWidth = MakeList(sidebar, u"cbxSbWidth"_s, {}, true);
        cbxSbWidth->addItem(QString::fromUtf8(N_("Small (17%)")), 2);
        cbxSbWidth->addItem(QString::fromUtf8(N_("Normal (25%)")), 3);
        cbxSbWidth->addItem(QString::fromUtf8(N_("Large (33%)")), 4);
        form->addRow(Make<QLabel>(sidebar, u"lblSbWidth"_s, N_("Width")), cbxSbWidth);
        chxSbFullH = Make<QCheckBox>(sidebar, u"chxSbFullH"_s, N_("Full height sidebar"));
        form->addRow(chxSbFullH);
        onChange(cbxSbPos, &TQxMainFrameTopics::cbxSbPosChange);
        onChange(cbxSbWidth, &TQxMainFrameTopics::cbxSbWidthChange);
        onClick(chxSbFullH, &TQxMainFrameTopics::chxSbFullHClick);
    }

    // Background
    auto *background = Group(content, column, u"tabBackground"_s, N_("Background"));
    {
        auto *rows = new QVBoxLayout(background);
        rbtBkImg = Make<QRadioButton>(background, u"rbtBkImg"_s, N_("Image"));
        edtBkFile = Make<QLineEdit>(background, u"edtBkFile"_s);
        ExcludeFromTranslation(edtBkFile);
        pbxElmBkg =
            new TPaintBox(background, [this](QPainter &painter) { pbxElmBkgPaint(painter); });
        pbxElmBkg->setObjectName(u"pbxElmBkg"_s);
        pbxElmBkg->setFixedSize(120, 90);
        chkBkImgHomepageOnly =
            Make<QCheckBox>(background, u"chkBkImgHomepageOnly"_s, N_("Apply only to home page"));
        chkBkImgHomepageOnly->setProperty("Tag", 0);
        rows->addWidget(rbtBkImg);
        rows->addWidget(edtBkFile);
        rows->addWidget(pbxElmBkg);
        rows->addWidget(chkBkImgHomepageOnly);
        // The preview follows the picture named and the choice of a picture.
        connect(rbtBkImg, &QRadioButton::toggled, pbxElmBkg, [this] { pbxElmBkg->update(); });
        connect(edtBkFile, &QLineEdit::textChanged, pbxElmBkg, [this] { pbxElmBkg->update(); });
        onClick(chkBkImgHomepageOnly, &TQxMainFrameTopics::chkBkImgHomepageOnlyClick);
    }

    // Picture
    auto *picture = Group(content, column, u"tabPicture"_s, N_("Picture"));
    {
        auto *rows = new QVBoxLayout(picture);
        chkImgNoZoomBorder = Make<QCheckBox>(picture, u"chkImgNoZoomBorder"_s,
                                             N_("Add a white border to images when zoomed in "
                                                "overlay"));
        rows->addWidget(chkImgNoZoomBorder);
        onClick(chkImgNoZoomBorder, &TQxMainFrameTopics::chkImgNoZoomBorderClick);
    }

    // Social buttons
    auto *social = Group(content, column, u"tabSocialButtons"_s, N_("Social Buttons"));
    {
        auto *rows = new QVBoxLayout(social);
        nklRSSMore = new TNKLabel(QString::fromUtf8(N_("More...")), social);
        nklRSSMore->setObjectName(u"nklRSSMore"_s);
        nklRSSMore->SetHyperLink(true);
        rows->addWidget(nklRSSMore);
        connect(nklRSSMore, &TNKLabel::Clicked, this, [this] { nklRSSMoreClick(); });
    }

    // Page
    auto *pageBox = Group(content, column, u"tabPage"_s, N_("Page"));
    {
        auto *rows = new QVBoxLayout(pageBox);
        chkTopicTitleFullPage = Make<QCheckBox>(pageBox, u"chkTopicTitleFullPage"_s,
                                                N_("Page title always above side panels"));
        rows->addWidget(chkTopicTitleFullPage);
        onClick(chkTopicTitleFullPage, &TQxMainFrameTopics::chkTopicTitleFullPageClick);
    }

    // Header
    auto *header = Group(content, column, u"tabHeader"_s, N_("Header"));
    {
        auto *rows = new QVBoxLayout(header);
        chkNoHeaderEffectInDesign = Make<QCheckBox>(header, u"chkNoHeaderEffectInDesign"_s,
                                                    N_("Do not apply this feature in design mode"));
        rows->addWidget(chkNoHeaderEffectInDesign);
        onClick(chkNoHeaderEffectInDesign, &TQxMainFrameTopics::chkNoHeaderEffectInDesignClick);
    }

    // Buttons: the list itself belongs to the theme editor's page.
    auto *buttons = Group(content, column, u"tabButtons"_s, N_("Buttons"));
    {
        auto *rows = new QVBoxLayout(buttons);
        chkFlatButtons = Make<QCheckBox>(buttons, u"chkFlatButtons"_s, N_("Flat buttons"));
        rows->addWidget(chkFlatButtons);
        lbxBtnStyles->setItemDelegate(new TEntryDelegate(
            lbxBtnStyles,
            [this](QPainter *painter, const QStyleOptionViewItem &option, const QString &entry) {
                DrawButtonStyle(painter, option, entry);
            }));
        connect(chkFlatButtons, &QCheckBox::toggled, lbxBtnStyles,
                [this] { lbxBtnStyles->viewport()->update(); });
    }

    // Advanced: CSS properties of the element selected in the theme tree. Their words are the
    // style sheet's own.
    auto *advanced = Group(content, column, u"tabAdvanced"_s, N_("Advanced"));
    {
        auto *form = new QFormLayout(advanced);
        cbxAnimEffect = MakeList(advanced, u"cbxAnimEffect"_s,
                                 {QString(), u"fadeIn"_s, u"blink"_s, u"clockwise"_s}, false);
        edtAnimDur = Make<QLineEdit>(advanced, u"edtAnimDur"_s);
        cbxAnimFunc = MakeList(advanced, u"cbxAnimFunc"_s,
                               {QString(), u"linear"_s, u"ease"_s, u"ease-in"_s, u"ease-out"_s,
                                u"ease-in-out"_s, u"step-start"_s, u"step-end"_s},
                               false);
        edtAnimDelay = Make<QLineEdit>(advanced, u"edtAnimDelay"_s);
        cbxAnimFillMode =
            MakeList(advanced, u"cbxAnimFillMode"_s,
                     {QString(), u"none"_s, u"forwards"_s, u"backwards"_s, u"both"_s}, false);
        form->addRow(Make<QLabel>(advanced, u"lblAnimEffect"_s, N_("Animation")), cbxAnimEffect);
        form->addRow(Make<QLabel>(advanced, u"lblAnimDur"_s, N_("Duration")), edtAnimDur);
        form->addRow(Make<QLabel>(advanced, u"lblAnimFunc"_s, N_("Timing")), cbxAnimFunc);
        form->addRow(Make<QLabel>(advanced, u"lblAnimDelay"_s, N_("Delay")), edtAnimDelay);
        form->addRow(Make<QLabel>(advanced, u"lblAnimFillMode"_s, N_("Fill mode")),
                     cbxAnimFillMode);
        for (QComboBox *list : {cbxAnimEffect, cbxAnimFunc, cbxAnimFillMode})
            onChange(list, &TQxMainFrameTopics::cbxAnimEffectChange);
        for (QLineEdit *field : {edtAnimDur, edtAnimDelay})
            connect(field, &QLineEdit::textChanged, this, [this] { cbxAnimEffectChange(); });

        QStringList opacities{QString(), u"0"_s};
        for (int tenth = 1; tenth <= 9; ++tenth)
            opacities << u"0."_s + QString::number(tenth);
        opacities << u"1"_s;
        cbxOpacity = MakeList(advanced, u"cbxOpacity"_s, opacities, false);
        cbxOpacity->setEditable(true);
        form->addRow(Make<QLabel>(advanced, u"lblOpacity"_s, N_("Opacity")), cbxOpacity);
        connect(cbxOpacity, &QComboBox::currentTextChanged, this, [this] { cbxOpacityChange(); });
        auto *keys = new TKeyPressFilter(
            cbxOpacity, [this](QKeyEvent *event) { return cbxOpacityKeyPress(event); });
        cbxOpacity->installEventFilter(keys);
        cbxOpacity->lineEdit()->installEventFilter(keys);
    }
    column->addStretch(1);
    BuildDropMenuChoice(content);
}

// Thumbnails

void TQxMainFrameTopics::cbxGalleryIdxFrmChange()
{
    TQxSite *site = Site();
    if (FUpdating || !site || !site->FNewTheme || cbxGalleryIdxFrm->currentIndex() < 0)
        return;
    site->FNewTheme->ImportWidget(u"PA-THBIMG"_s, u"thbfrm-"_s + cbxGalleryIdxFrm->currentText(),
                                  -1);
}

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
    QString text = cbxMaxPhotoH->currentText().trimmed();
    if (text.endsWith(u"px"_s, Qt::CaseInsensitive))
        text.chop(2);
    if (text.isEmpty()) {
        QxSettings::Clear(*site, QxSettings::SiteBase(*site), TQxSite::kRowGalleryPictureMaxHeight);
    } else {
        bool ok = false;
        const int height = text.toInt(&ok);
        if (!ok || height <= 0)
            return;
        QxSettings::Set(*site, TQxSite::kRowGalleryPictureMaxHeight, height);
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
    site->FNewTheme->SetHDateSize(cbxHDateSize->currentText().toInt());
    sbtReloadClick();
}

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
    const int count = std::max(0, cbxFFNSec->currentIndex());
    // The controls follow the count also when they are filled from the site.
    for (int n = 0; n < 6; ++n) {
        lblFFSecW[n]->setEnabled(n < count);
        tbFFSecW[n]->setEnabled(n < count);
    }
    TQxSite *site = Site();
    if (FUpdating || !site || !site->FXMLData)
        return;
    TXMLTag *sections = site->FXMLData->FindTag(u"site.themedata.footer_fat.sections"_s, true);
    QxSettings::Write(sections, QxElementRows::kRowFooterSection_Count, count);
    // Every width is kept, so that sections shown again later keep theirs.
    for (int n = 0; n < 6; ++n)
        QxSettings::Write(sections->FindTag(u"section"_s + QString::number(n + 1), true),
                          QxElementRows::kRowFooterSection_Width, tbFFSecW[n]->value());
    site->SetModified(true);
    if (!site->FNewTheme)
        return;
    // The footer is generated as the design page around it was.
    const QScopedValueRollback<QString> output(site->FDirOutput, site->FDirOutputDesign);
    TQxGenerator gen(*site, u"design"_s);
    QString language = EditedLangCode();
    if (language.isEmpty())
        language = site->SiteISO639Code();
    gen.SetLanguage(language);
    gen.BeginPage();
    site->FNewTheme->UpdateFatFooter(GetFatFooterHtml(gen));
}

// Sidebar

void TQxMainFrameTopics::cbxSbPosChange()
{
    TQxSite *site = Site();
    if (FUpdating || !site || !site->FNewTheme)
        return;
    site->FNewTheme->SetSidebarRight(cbxSbPos->currentIndex() == 1);
}

void TQxMainFrameTopics::cbxSbWidthChange()
{
    TQxSite *site = Site();
    if (FUpdating || !site || !site->FNewTheme)
        return;
    bool ok = false;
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
    ProgramServices().Settings().WriteBool(u"General"_s, u"NoEffectsInDesign"_s,
                                           chkNoHeaderEffectInDesign->isChecked());
    sbtReloadClick();
}

// Advanced CSS properties

QString TQxMainFrameTopics::AnimationValue() const
{
    const QString duration = edtAnimDur->text().trimmed();
    if (cbxAnimEffect->currentIndex() <= 0 || duration.isEmpty() ||
        cbxAnimFunc->currentIndex() <= 0)
        return {};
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
    if (!number.match(value).hasMatch())
        return;
    if (FSetSelectedElementStyle)
        FSetSelectedElementStyle(u"opacity"_s, value);
}

bool TQxMainFrameTopics::cbxOpacityKeyPress(QKeyEvent *event)
{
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
    if (text.isEmpty() || (event->modifiers() & Qt::ControlModifier))
        return false;
    if (text == "."_L1 || (text.size() == 1 && text[0] >= u'0' && text[0] <= u'9'))
        return false;
    if (text == QLocale().decimalPoint()) {
        if (QLineEdit *edit = cbxOpacity->lineEdit())
            edit->insert(u"."_s);
        return true;
    }
    return true;
}

// Drawings

void TQxMainFrameTopics::pbxElmBkgPaint(QPainter &painter)
{
    const QRect box = pbxElmBkg->rect();
    const QColor window = pbxElmBkg->palette().color(QPalette::Base);
    painter.fillRect(box, QColor(0x80, 0x80, 0x80));
    painter.fillRect(box.adjusted(1, 1, -1, -1), window);
    TQxSite *site = Site();
    const QString name = edtBkFile->text();
    if (!rbtBkImg->isChecked() || !IsPlainFileName(name) || !site || !site->FNewTheme)
        return;
    const QString file = QDir(site->FNewTheme->FThemeWkDir).filePath(name);
    if (!QFileInfo(file).isFile())
        return;
    TBitmap32 picture;
    LoadPictureFile(picture, file);
    if (picture.Empty())
        return;
    ResizeBitmapToFit(picture, box.width() - 2, box.height() - 2, u"TDraftResampler"_s);
    BlendBitmapOnColor(picture, ToTColor(window));
    painter.drawImage((box.width() - picture.Width() - 2) / 2 + 1,
                      (box.height() - picture.Height() - 2) / 2 + 1, picture.ToImage());
}

QString TQxMainFrameTopics::ButtonStyleFlatTwin(const QString &file)
{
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
    QString file = entry.mid(entry.indexOf(u'=') + 1);
    if (file.endsWith(u".ini"_s, Qt::CaseInsensitive))
        file = file.chopped(4) + u".png"_s;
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
            BlendBitmapOnColor(picture, ToTColor(back));
            DrawCentred(painter, option.rect, picture);
            return;
        }
    }
    const qsizetype equals = entry.indexOf(u'=');
    const QString caption = equals < 0 ? entry : entry.left(equals);
    QPalette::ColorRole role = selected ? QPalette::HighlightedText : QPalette::Text;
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
    const QString file = ProgramServices().DataDir() + u"ui/icons/"_s + entry;
    if (!IsPlainFileName(entry) || !QFileInfo(file).isFile())
        return;
    painter->fillRect(option.rect, back);
    TBitmap32 picture;
    LoadPictureFile(picture, file);
    if (picture.Empty())
        return;
    BlendBitmapOnColor(picture, ToTColor(back));
    ResizeBitmapToFit(picture, option.rect.width() + 1, option.rect.height() + 1,
                      u"TLinearResampler"_s);
    DrawCentred(painter, option.rect, picture);
}
