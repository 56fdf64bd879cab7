// The languages page of the options step: the main language, the sub-languages and their flags,
// and the machine translation of the site's texts.
#include "steps/options/fqxMainFrameSettings.h"

#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsFiles.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogBuildProgress.h"
#include "app/fqxDialogLocaleSettings.h"
#include "app/fqxDialogSME.h"
#include "app/fqxDialogTranslateMode.h"
#include "app/fqxMainForm.h"
#include "locale/sNKLocale.h"
#include "locale/uqxTranslate.h"
#include "model/uqxMainServices.h"
#include "steps/forms/fqxDialogAddLanguage.h"
#include "steps/options/uqxSettingsControls.h"
#include "steps/options/uqxSiteTranslation.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

using namespace Qt::StringLiterals;

namespace {

// Row 0 of lbxML holds this marker in place of a language code, so the row stands for whatever
// main language the site has at the moment. The delegate paints the real language name over it,
// and lylAddLanguageClick swaps it for SiteISO639Code(). Code that reads an item's text has to
// treat row 0 apart, because the marker is not a language code.
const QString kMainLang = u"<mainlang>"_s;
// The box a flag is fitted into. The delegate paints the flag 4 pixels from the left edge and the
// name at 32, so a full-width flag leaves 32 - 4 - 24 = 4 pixels of gap. A wider box needs a
// larger text offset in paint().
constexpr int kFlagWidth = 24;
constexpr int kFlagHeight = 18;

// The text is translated first, with its %s still inside, and the name goes in afterwards, so the
// catalogue is searched for the constant text. Callers hand over the untranslated literal marked
// with N_. Without a %s in the translation, the name simply does not appear.
QString WithName(const char *text, const QString &name)
{
    return QString(_(text)).replace(u"%s"_s, name);
}

void ShowLanguageInfo(const QString &text)
{
    QApplication::beep();
    qxMessageDlg(text, mtInformation, TQxMsgDlgButtons::OK);
}

// Anything but Yes counts as a refusal, so No and Cancel have the same effect and the callers
// leave the site and the list as they are.
bool AskLanguageWarning(const QString &text)
{
    QApplication::beep();
    return qxMessageDlg(text, mtWarning, TQxMsgDlgButtons::YesNoCancel) == mrYes;
}

// The main entry in bold under the site's language name, a switched-off sub-language in grey,
// each behind its flag when the program has one.
class TLanguageListDelegate : public QStyledItemDelegate
{
public:
    explicit TLanguageListDelegate(QObject *parent)
        : QStyledItemDelegate(parent)
    {
    }

    // Paints in two layers: the style draws the background and selection of an emptied item, then
    // the flag and the language name go on top. The item's own text is a code or the kMainLang
    // marker and is not what the user sees while a site is open.
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        TQxSite *site = QxMainServices().FCurrentSite;
        if (!site) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem plain = option;
        // This call fills the text and icon from the model, so the two are cleared after it. In
        // the other order the raw code would show through under the language name.
        initStyleOption(&plain, index);
        plain.text.clear();
        plain.icon = QIcon();
        QApplication::style()->drawControl(QStyle::CE_ItemViewItem, &plain, painter,
                                           option.widget);

        // The row number decides which entry is the main one, not its text. This holds because
        // LoadLanguages adds the marker first and sbtMoveLangClick lets nothing pass above it.
        const bool main = index.row() == 0;
        const QString code = main ? site->SiteISO639Code() : index.data().toString();
        QString text;
        QColor colour = option.palette.color((option.state & QStyle::State_Selected)
                                                 ? QPalette::HighlightedText
                                                 : QPalette::Text);
        QFont font = option.font;
        if (main) {
            text = LCIDToLanguageName(quint32(site->SiteLCID()));
            font.setBold(true);
        } else {
            text = LanguageCodeToName(code);
            // Looked up at paint time, so a repaint is enough to show a changed "disabled"
            // attribute. A code without a tag keeps the normal colour, and a selected row keeps
            // its highlight colour even when its language is disabled.
            const TXMLTag *entry = site->GetLanguageTag(code);
            if (entry && entry->ReadBool(u"disabled"_s, false) &&
                !(option.state & QStyle::State_Selected))
                colour = QColor(192, 192, 192);
        }
        const QString flag = TQxMainFrameSettings::LanguageFlagFile(code);
        // The view uses the same painter for its other rows, so the font, pen and render hint set
        // below are undone by restore().
        painter->save();
        if (!flag.isEmpty()) {
            // The picture's proportions are asked for at four times the box, 96 x 72, and then
            // scaled down to fit it. An answer of 96 x 72 becomes 24 x 18, while a square 72 x 72
            // becomes 18 x 18 and is not stretched.
            QSize size = QIcon(flag).actualSize(QSize(kFlagWidth * 4, kFlagHeight * 4));
            size.scale(kFlagWidth, kFlagHeight, Qt::KeepAspectRatio);
            const QPixmap picture = QIcon(flag).pixmap(size);
            // Centres the flag vertically in its row: in a row 24 pixels high, a flag of 18 starts
            // (24 - 18) / 2 = 3 pixels down.
            const QRect target(option.rect.left() + 4,
                               option.rect.top() + (option.rect.height() - size.height()) / 2,
                               size.width(), size.height());
            painter->setRenderHint(QPainter::SmoothPixmapTransform);
            painter->drawPixmap(target, picture);
        }
        painter->setFont(font);
        painter->setPen(colour);
        // The indent stays at 32 pixels when there is no flag, so the names of all rows line up.
        painter->drawText(option.rect.adjusted(32, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                          text);
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // Makes room for the flag when the font is small: the row gets at least 18 + 6 = 24
        // pixels, which leaves 3 above and 3 below a flag of full height.
        size.setHeight(std::max(size.height(), kFlagHeight + 6));
        return size;
    }
};

// A locale whose language has no catalogue of the site's messages reads in grey.
class TLocaleComboDelegate : public QStyledItemDelegate
{
public:
    TLocaleComboDelegate(TQxMainFrameSettings *frame, QObject *parent)
        : QStyledItemDelegate(parent)
        , FFrame(frame)
    {
    }

    // The base call fills the palette from the widget, so the grey is set after it. Changing the
    // option here is enough for the standard painting to pick it up, and no paint() of its own is
    // needed. The item's user data must hold the LCID, as BuildLanguagesTab stores it.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (!FFrame->LocaleHasCatalogue(index.data(Qt::UserRole).toUInt()))
            option->palette.setColor(QPalette::Text,
                                     option->palette.color(QPalette::Disabled, QPalette::Text));
    }

private:
    // Not owned. The frame is asked during painting, so it has to live as long as the combo box
    // that owns this delegate.
    TQxMainFrameSettings *FFrame;
};

QPushButton *LinkButton(QWidget *parent, const char *name, const QString &caption)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1StringView(name));
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// Made without a caption, because these buttons name the selected language. lbxMLClick writes
// their texts each time it runs.
QPushButton *SideButton(QWidget *parent, const char *name)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QLatin1StringView(name));
    return button;
}

} // namespace

// The code is checked before it becomes part of a file path. An empty result means "no flag",
// whether the code was refused or the file is absent, and the delegate then paints the name alone.
QString TQxMainFrameSettings::LanguageFlagFile(const QString &code)
{
    if (!IsValidLanguageCode(code))
        return {};
    const QString file = ProgramServices().TemplatesDir() + u"images/flags/"_s + code + u".svg"_s;
    return QFileInfo(file).isFile() ? file : QString();
}

// An empty file name and a name without a file behind it both count as no catalogue. The locale
// list uses the answer for its grey entries and cbxLocalesChange for the bold button, so the two
// cues agree.
bool TQxMainFrameSettings::LocaleHasCatalogue(quint32 lcid) const
{
    const QString file = GetLCSiteMessagesFile(lcid, false);
    return !file.isEmpty() && QFileInfo(file).isFile();
}

// Creates the widgets and their connections; the site's values come later, through LoadLanguages.
// The page for this entry must already exist as a scroll area whose widget has a QVBoxLayout,
// since the code below uses both without a test.
void TQxMainFrameSettings::BuildLanguagesTab()
{
    using namespace QxSettingsControls;
    auto *page = qobject_cast<QScrollArea *>(PageOfEntry(u"lylML"_s));
    QWidget *body = page->widget();
    auto *layout = static_cast<QVBoxLayout *>(body->layout());

    Heading(body, layout, _("Main language of your website"));
    cbxLocales = new QComboBox(body);
    cbxLocales->setObjectName(u"cbxLocales"_s);
    QList<RLocaleListEntry> locales;
    FillLocaleList(locales);
    // The LCID travels as the item's user data. Selecting, reading and greying a locale go through
    // that value, so the names and their order can change freely.
    for (const RLocaleListEntry &entry : std::as_const(locales))
        cbxLocales->addItem(entry.Name, entry.LCID);
    cbxLocales->setItemDelegate(new TLocaleComboDelegate(this, cbxLocales));
    // The box is sized for about 32 characters instead of its longest entry, so a long locale name
    // does not widen the page.
    cbxLocales->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cbxLocales->setMinimumContentsLength(32);
    layout->addWidget(cbxLocales, 0, Qt::AlignLeft);
    // Connected after the list is filled: adding the first entry to an empty combo box selects it
    // and emits this signal, and cbxLocalesChange uses btnLocaleSettings, which is created further
    // down.
    connect(cbxLocales, &QComboBox::currentIndexChanged, this, [this] { cbxLocalesChange(); });

    chkSiteIsMultilingual = Box(body, layout, "chkSiteIsMultilingual",
                                _("Enable additional languages"));
    // The clicked signal comes from the user and not from setChecked(), so LoadLanguages and
    // btnToMonoLangClick can set the box without starting the handler, which may open the dialog
    // for adding a language.
    connect(chkSiteIsMultilingual, &QCheckBox::clicked, this,
            [this] { chkSiteIsMultilingualClick(); });

    // One card for a site with a single language and one for a multilingual site. The site's
    // SiteIsMultilingual setting decides which is shown, and each place that changes or loads it
    // has to switch the card too.
    CardPanelLang = new QStackedWidget(body);
    CardPanelLang->setObjectName(u"CardPanelLang"_s);
    layout->addWidget(CardPanelLang);

    cpnlSingleLang = new QWidget(CardPanelLang);
    cpnlSingleLang->setObjectName(u"cpnlSingleLang"_s);
    auto *single = new QVBoxLayout(cpnlSingleLang);
    Heading(cpnlSingleLang, single, _("Default texts translation"));
    btnLocaleSettings = new QPushButton(cpnlSingleLang);
    btnLocaleSettings->setObjectName(u"btnLocaleSettings"_s);
    single->addWidget(btnLocaleSettings, 0, Qt::AlignLeft);
    single->addStretch();
    connect(btnLocaleSettings, &QPushButton::clicked, this, [this] { btnLocaleSettingsClick(); });
    CardPanelLang->addWidget(cpnlSingleLang);

    cpnlMultiLang = new QWidget(CardPanelLang);
    cpnlMultiLang->setObjectName(u"cpnlMultiLang"_s);
    auto *multi = new QVBoxLayout(cpnlMultiLang);
    Heading(cpnlMultiLang, multi, _("Additional languages of your website"));
    auto *listRow = new QHBoxLayout;
    lbxML = new QListWidget(cpnlMultiLang);
    lbxML->setObjectName(u"lbxML"_s);
    lbxML->setItemDelegate(new TLanguageListDelegate(lbxML));
    lbxML->setMinimumHeight(150);
    lbxML->setMaximumWidth(320);
    listRow->addWidget(lbxML, 1);
    // The signal reports a changed row number, whoever changed it, and stays silent when the
    // number is the same. The handlers that edit the list therefore call lbxMLClick themselves
    // after setCurrentRow. The second run this can cause only computes the same state again.
    connect(lbxML, &QListWidget::currentRowChanged, this, [this] {
        if (!FUpdating)
            lbxMLClick();
    });
    auto *arrows = new QVBoxLayout;
    sbtMoveLangUp = new QToolButton(cpnlMultiLang);
    sbtMoveLangUp->setObjectName(u"sbtMoveLangUp"_s);
    sbtMoveLangUp->setArrowType(Qt::UpArrow);
    sbtMoveLangDown = new QToolButton(cpnlMultiLang);
    sbtMoveLangDown->setObjectName(u"sbtMoveLangDown"_s);
    sbtMoveLangDown->setArrowType(Qt::DownArrow);
    arrows->addWidget(sbtMoveLangUp);
    arrows->addWidget(sbtMoveLangDown);
    arrows->addStretch();
    listRow->addLayout(arrows);
    connect(sbtMoveLangUp, &QToolButton::clicked, this, [this] { sbtMoveLangClick(true); });
    connect(sbtMoveLangDown, &QToolButton::clicked, this, [this] { sbtMoveLangClick(false); });

    // The list's own commands beside it, the commands on the selected language below it: the
    // captions carry language names and must not widen the page.
    auto *actions = new QVBoxLayout;
    lylAddLanguage = LinkButton(cpnlMultiLang, "lylAddLanguage", _("Add language"));
    lylRemoveLanguage =
        LinkButton(cpnlMultiLang, "lylRemoveLanguage", _("Remove the selected language"));
    actions->addWidget(lylAddLanguage, 0, Qt::AlignLeft);
    actions->addWidget(lylRemoveLanguage, 0, Qt::AlignLeft);
    actions->addStretch();
    listRow->addLayout(actions, 1);
    multi->addLayout(listRow);
    btnLanguageEditSysLC = SideButton(cpnlMultiLang, "btnLanguageEditSysLC");
    btnLanguageEditUserLC = SideButton(cpnlMultiLang, "btnLanguageEditUserLC");
    btnToMonoLang = SideButton(cpnlMultiLang, "btnToMonoLang");
    for (QPushButton *button : {btnLanguageEditSysLC, btnLanguageEditUserLC, btnToMonoLang})
        multi->addWidget(button, 0, Qt::AlignLeft);
    connect(lylAddLanguage, &QPushButton::clicked, this, [this] { lylAddLanguageClick(); });
    connect(lylRemoveLanguage, &QPushButton::clicked, this, [this] { lylRemoveLanguageClick(); });
    connect(btnLanguageEditSysLC, &QPushButton::clicked, this,
            [this] { btnLanguageEditSysLCClick(); });
    connect(btnLanguageEditUserLC, &QPushButton::clicked, this,
            [this] { btnLanguageEditUserLCClick(); });
    connect(btnToMonoLang, &QPushButton::clicked, this, [this] { btnToMonoLangClick(); });

    pnlMLFlagsIcons = new QWidget(cpnlMultiLang);
    pnlMLFlagsIcons->setObjectName(u"pnlMLFlagsIcons"_s);
    auto *flags = new QVBoxLayout(pnlMLFlagsIcons);
    flags->setContentsMargins(0, 0, 0, 0);
    chkMLFlagsIcons = Box(pnlMLFlagsIcons, flags, "chkMLFlagsIcons", _("Use flag icons"));
    gbxMLFlagsIcons = new QGroupBox(pnlMLFlagsIcons);
    gbxMLFlagsIcons->setObjectName(u"gbxMLFlagsIcons"_s);
    auto *group = new QGridLayout(gbxMLFlagsIcons);
    group->addWidget(new QLabel(_("Size"), gbxMLFlagsIcons), 0, 0);
    cbxMLFlagsIconsSizes = new QComboBox(gbxMLFlagsIcons);
    cbxMLFlagsIconsSizes->setObjectName(u"cbxMLFlagsIconsSizes"_s);
    // The captions are bare numbers on purpose: the handler converts the text with toInt() and
    // LoadLanguages finds the stored size by comparing texts.
    for (const char *size : {"12", "16", "20", "24", "28", "32"})
        cbxMLFlagsIconsSizes->addItem(QLatin1StringView(size));
    group->addWidget(cbxMLFlagsIconsSizes, 0, 1);
    group->addWidget(new QLabel(_("Style"), gbxMLFlagsIcons), 0, 2);
    cbxMLFlagsIconsShapes = new QComboBox(gbxMLFlagsIcons);
    cbxMLFlagsIconsShapes->setObjectName(u"cbxMLFlagsIconsShapes"_s);
    // The position in this list is the stored meaning: cbxMLFlagsIconsShapesChange and
    // LoadLanguages translate between the index and two flags of the site. Reordering or inserting
    // a shape means changing both. N_ marks the literals for translation and _ fetches the
    // translated text.
    for (const char *shape : {N_("Rectangle"), N_("Circle"), N_("Square"), N_("Rounded")})
        cbxMLFlagsIconsShapes->addItem(_(shape));
    group->addWidget(cbxMLFlagsIconsShapes, 0, 3);
    chkMLFlagsIconsBorder = new QCheckBox(_("Border"), gbxMLFlagsIcons);
    chkMLFlagsIconsBorder->setObjectName(u"chkMLFlagsIconsBorder"_s);
    group->addWidget(chkMLFlagsIconsBorder, 1, 0, 1, 5);
    chkMLFlagsIconsText =
        new QCheckBox(_("Display the name of the language next to the flag"), gbxMLFlagsIcons);
    chkMLFlagsIconsText->setObjectName(u"chkMLFlagsIconsText"_s);
    group->addWidget(chkMLFlagsIconsText, 2, 0, 1, 5);
    // Column 4 stays empty apart from the two boxes that span it, and takes the spare width, so
    // the combo boxes keep to the left.
    group->setColumnStretch(4, 1);
    flags->addWidget(gbxMLFlagsIcons);
    multi->addWidget(pnlMLFlagsIcons);
    multi->addStretch();
    CardPanelLang->addWidget(cpnlMultiLang);

    connect(chkMLFlagsIcons, &QCheckBox::toggled, this, [this] { chkMLFlagsIconsClick(); });
    connect(cbxMLFlagsIconsSizes, &QComboBox::currentIndexChanged, this, [this] {
        // With no entry selected the text is empty and converts to 0, which the test below drops.
        // A stored size that is not in the list is therefore not overwritten when LoadLanguages
        // clears the selection.
        const int size = cbxMLFlagsIconsSizes->currentText().toInt();
        if (size > 0)
            EditSite([size](TQxSite &site) { site.SetMLIconSize(size); });
    });
    connect(cbxMLFlagsIconsShapes, &QComboBox::currentIndexChanged, this,
            [this] { cbxMLFlagsIconsShapesChange(); });
    connect(chkMLFlagsIconsBorder, &QCheckBox::toggled, this, [this](bool on) {
        EditSite([on](TQxSite &site) { site.SetMLIconBorder(on); });
    });
    connect(chkMLFlagsIconsText, &QCheckBox::toggled, this, [this](bool on) {
        EditSite([on](TQxSite &site) { site.SetMLIconLabel(on); });
    });
}

// Copies the site's values into the page. Several of the calls below run the same handlers as a
// user's action, and FUpdating is what those handlers test: with it set, cbxLocalesChange stops
// after styling its button and writes nothing to the site.
void TQxMainFrameSettings::LoadLanguages(TQxSite &site)
{
    const int at = cbxLocales->findData(quint32(site.SiteLCID()));
    {
        // The signal is held back and the handler called once by hand below. That way it runs
        // exactly once, also when the index happens to stay the same. A locale missing from the
        // list gives index -1, on which the handler returns at once.
        QSignalBlocker quiet(cbxLocales);
        cbxLocales->setCurrentIndex(at);
    }
    cbxLocalesChange();
    RefreshLocaleSettingsCaption();

    chkSiteIsMultilingual->setChecked(site.SiteIsMultilingual());
    CardPanelLang->setCurrentWidget(site.SiteIsMultilingual() ? cpnlMultiLang : cpnlSingleLang);
    QStringList codes;
    site.FillLanguageList(codes);
    lbxML->clear();
    // The marker has to go in before the codes, since row 0 means the main language everywhere on
    // this page. The sub-languages follow in the order the site gives them.
    lbxML->addItem(kMainLang);
    lbxML->addItems(codes);
    lbxML->setCurrentRow(0);
    lbxMLClick();

    chkMLFlagsIcons->setChecked(site.UseMLIcon());
    // Called by hand because the box emits nothing when its state does not change, and the group
    // beneath it must be enabled or disabled in either case.
    chkMLFlagsIconsClick();
    cbxMLFlagsIconsSizes->setCurrentIndex(
        cbxMLFlagsIconsSizes->findText(QString::number(site.MLIconSize())));
    const bool squared = site.MLIconSquare(), rounded = site.MLIconRounded();
    // The reverse of cbxMLFlagsIconsShapesChange: both flags give 1 (circle), squared alone 2
    // (square), rounded alone 3 (rounded), neither 0 (rectangle). The test for both has to come
    // first, or a circle would be read as a square.
    cbxMLFlagsIconsShapes->setCurrentIndex(squared && rounded ? 1 : squared ? 2 : rounded ? 3 : 0);
    chkMLFlagsIconsBorder->setChecked(site.MLIconBorder());
    chkMLFlagsIconsText->setChecked(site.MLIconLabel());
}

// Takes the language from the site, not from the combo box, so it has to be called after the new
// LCID is stored, as cbxLocalesChange does.
void TQxMainFrameSettings::RefreshLocaleSettingsCaption()
{
    TQxSite *site = QxMainServices().FCurrentSite;
    if (site)
        btnLocaleSettings->setText(WithName(
            N_("Translate Zanvo's predefined texts to \"%s\"..."),
            LCIDToLanguageName(quint32(site->SiteLCID()))));
}

// Works in two parts. The first styles the settings button and also runs while the page is
// loading. The second, after the FUpdating test, stores the user's choice in the site.
void TQxMainFrameSettings::cbxLocalesChange()
{
    TQxSite *site = QxMainServices().FCurrentSite;
    if (cbxLocales->currentIndex() < 0 || !site)
        return;
    const quint32 lcid = cbxLocales->currentData().toUInt();
    QFont font = btnLocaleSettings->font();
    font.setBold(!LocaleHasCatalogue(lcid));
    btnLocaleSettings->setFont(font);
    if (FUpdating)
        return;
    const QString code = LCIDToLanguageCode(lcid);
    // A language cannot be main and additional at once. If the site has a sub-language "fr",
    // picking a locale whose code is "fr" is refused and the combo box returns to the site's
    // present locale.
    if (!code.isEmpty() && site->GetLanguageTag(code)) {
        ShowLanguageInfo(WithName(
            N_("The language \"%s\" is already in your additional language list. You must "
               "remove it from your additional language list before it can become your main "
               "language."),
            LanguageCodeToName(code)));
        // Resetting the index emits the signal and enters this method again. With FUpdating set,
        // the inner call only restores the button's font for the old locale and does not store
        // anything or ask again.
        QScopedValueRollback updating(FUpdating, true);
        cbxLocales->setCurrentIndex(cbxLocales->findData(quint32(site->SiteLCID())));
        return;
    }
    site->SetSiteLCID(int(lcid));
    RefreshLocaleSettingsCaption();
    // The text of row 0 is still the marker, so the list sees no change in its data. The delegate
    // reads the name from the site, and this repaint makes it do so.
    lbxML->viewport()->update();
    try {
        // By now the new language is stored. If copying throws, the user gets the message and the
        // language change stays.
        site->CopyDatePickerLangFiles();
    } catch (const std::exception &e) {
        qxMessageDlg(QString::fromUtf8(e.what()), mtError, TQxMsgDlgButtons::OK);
    }
}

// Serves the single-language card and, through btnLanguageEditSysLCClick, the main entry of the
// list. It takes the locale from the combo box, so nothing opens when none is selected.
void TQxMainFrameSettings::btnLocaleSettingsClick()
{
    if (cbxLocales->currentIndex() < 0)
        return;
    TQxDialogLocaleSettings dialog(this, cbxLocales->currentData().toUInt(), -1);
    ExecModal(dialog);
}

void TQxMainFrameSettings::chkSiteIsMultilingualClick()
{
    TQxSite *site = QxMainServices().FCurrentSite;
    if (FUpdating || !site)
        return;
    const bool on = chkSiteIsMultilingual->isChecked();
    site->SetSiteIsMultilingual(on);
    CardPanelLang->setCurrentWidget(on ? cpnlMultiLang : cpnlSingleLang);
    lbxML->setCurrentRow(0);
    // Needed besides setCurrentRow: row 0 is often current already and then no signal comes, yet
    // the "Add language" button depends on the box that was just clicked.
    lbxMLClick();
    // A count of 1 means that the list holds the main entry alone, so the user is asked for the
    // first additional language at once. Cancelling that dialog leaves the site multilingual with
    // no sub-language.
    if (on && lbxML->count() <= 1)
        lylAddLanguageClick();
}

// Brings the buttons, arrows and captions in line with the current row. It has to run after each
// change of the list, the selection or the multilingual box, because the states are not kept up to
// date anywhere else on this page.
void TQxMainFrameSettings::lbxMLClick()
{
    // The services object need not be the main form; when it is not, the cast gives null and the
    // form's own language list is left out.
    if (auto *main = dynamic_cast<TQxMainForm *>(&QxMainServices()))
        main->FillLangList();
    TQxSite *site = QxMainServices().FCurrentSite;
    const int row = lbxML->currentRow();
    const bool first = row == 0;
    const QString code = row > 0 ? lbxML->item(row)->text() : QString();
    // True when a sub-language is selected and the site has a tag for it. The commands that need a
    // real sub-language depend on it, while those that also make sense for the main language
    // accept row 0 as well.
    const bool entry = site && row > 0 && site->GetLanguageTag(code);
    btnLanguageEditSysLC->setEnabled(entry || first);
    btnToMonoLang->setEnabled(entry || first);
    btnLanguageEditUserLC->setEnabled(entry);
    lylRemoveLanguage->setEnabled(entry);
    lylAddLanguage->setEnabled(chkSiteIsMultilingual->isChecked());
    // With the rows main, fr, de: on row 0 both arrows are off, on row 1 only "down" is on, on row
    // 2 only "up". Row 1 cannot go up because it would take the place of the main entry.
    sbtMoveLangUp->setEnabled(row >= 2);
    sbtMoveLangDown->setEnabled(row >= 1 && row < lbxML->count() - 1);

    QScopedValueRollback updating(FUpdating, true);
    // Without a valid sub-language the captions name the site's main language, which covers row 0
    // and an empty selection. The name is empty when no site is open.
    const QString name = entry   ? LanguageCodeToName(code)
                         : site ? LCIDToLanguageName(quint32(site->SiteLCID()))
                                : QString();
    btnLanguageEditSysLC->setText(
        WithName(N_("Translate Zanvo's predefined texts to \"%s\"..."), name));
    btnLanguageEditUserLC->setText(
        WithName(N_("Translate automatically your website texts to \"%s\"..."), name));
    btnToMonoLang->setText(WithName(N_("Remove all languages but keep \"%s\"..."), name));
}

void TQxMainFrameSettings::lylAddLanguageClick()
{
    TQxSite *site = QxMainServices().FCurrentSite;
    if (!site)
        return;
    QStringList excluded;
    // Builds the codes the dialog is told to leave out, for example "en;fr;de" for a site in
    // English with two sub-languages. The marker of row 0 is replaced by the main language's real
    // code.
    for (int i = 0; i < lbxML->count(); ++i)
        excluded << (lbxML->item(i)->text() == kMainLang ? site->SiteISO639Code()
                                                         : lbxML->item(i)->text());
    TQxDialogAddLanguage dialog(this, QString(), QString(), excluded.join(u';'));
    if (ExecModal(dialog) != QDialog::Accepted)
        return;
    const QString code = dialog.SelectedCode();
    if (code.isEmpty())
        return;
    // The choice is checked again after the dialog, whatever it offered. MatchFixedString ignores
    // case, so "FR" is found when the list holds "fr".
    if (!lbxML->findItems(code, Qt::MatchFixedString).isEmpty()) {
        ShowLanguageInfo(WithName(N_("\"%s\" is already in your language list"),
                                  LanguageCodeToName(code)));
        return;
    }
    // The search above cannot find the main language, because its row holds the marker instead of
    // a code. It needs this test of its own.
    if (code.compare(site->SiteISO639Code(), Qt::CaseInsensitive) == 0) {
        ShowLanguageInfo(WithName(N_("\"%s\" is already the main language of your website."),
                                  LanguageCodeToName(code)));
        return;
    }
    // The site goes first and the list follows only if it agrees, so a refused language does not
    // leave a row without a tag.
    if (!site->AddLanguage(code))
        return;
    lbxML->addItem(code.toLower());
    lbxML->setCurrentRow(lbxML->count() - 1);
    lbxMLClick();
    try {
        site->CopyDatePickerLangFiles();
    } catch (const std::exception &e) {
        qxMessageDlg(QString::fromUtf8(e.what()), mtError, TQxMsgDlgButtons::OK);
    }
    lbxML->viewport()->update();
}

void TQxMainFrameSettings::lylRemoveLanguageClick()
{
    TQxSite *site = QxMainServices().FCurrentSite;
    const int row = lbxML->currentRow();
    if (!site || row < 1)
        return;
    const QString code = lbxML->item(row)->text();
    if (!AskLanguageWarning(WithName(
            N_("Do you want to remove the language \"%s\" from your website ? If you continue, "
               "all your string translations for this language will be deleted."),
            LanguageCodeToName(code))))
        return;
    // The site drops the language before its row goes. Taking the row out moves the selection and
    // can run lbxMLClick through the signal, which then already finds the site without the
    // language.
    site->RemoveLanguage(code);
    // takeItem() hands the item over to the caller, so it has to be deleted here.
    delete lbxML->takeItem(row);
    // Selects the entry that moved into the gap, or the last one if the end was removed. With four
    // rows, removing row 1 keeps row 1 selected, and removing row 3 selects min(3, 2) = 2.
    lbxML->setCurrentRow(std::min(row, lbxML->count() - 1));
    lbxMLClick();
    try {
        site->CopyDatePickerLangFiles();
    } catch (const std::exception &e) {
        qxMessageDlg(QString::fromUtf8(e.what()), mtError, TQxMsgDlgButtons::OK);
    }
}

void TQxMainFrameSettings::sbtMoveLangClick(bool up)
{
    TQxSite *site = QxMainServices().FCurrentSite;
    const int row = lbxML->currentRow();
    // The main entry stays first: nothing passes above it.
    if (!site || (up && row < 2) || (!up && (row < 1 || row >= lbxML->count() - 1)))
        return;
    const QString code = lbxML->item(row)->text();
    if (!site->MoveLanguage(code, up))
        return;
    // The item is taken out and put back at its neighbour's old index, with no correction for the
    // gap. From main, fr, de, es, moving de down takes out row 2 and inserts at 3, giving main,
    // fr, es, de; moving it up inserts at 1, giving main, de, fr, es.
    const int other = up ? row - 1 : row + 1;
    QListWidgetItem *moved = lbxML->takeItem(row);
    lbxML->insertItem(other, moved);
    // Taking the item out moved the selection to another row. It goes back to the moved language,
    // so repeated clicks on an arrow carry the same one along.
    lbxML->setCurrentRow(other);
    lbxMLClick();
}

void TQxMainFrameSettings::btnLanguageEditSysLCClick()
{
    TQxSite *site = QxMainServices().FCurrentSite;
    const int row = lbxML->currentRow();
    if (!site || row < 0)
        return;
    // Row 0 holds the marker, which has no LCID of its own. Its locale comes from the combo box,
    // while a sub-language's LCID is worked out from its code.
    if (row == 0) {
        btnLocaleSettingsClick();
        return;
    }
    TQxDialogLocaleSettings dialog(this, LanguageCodeToLCID(lbxML->item(row)->text()), -1);
    ExecModal(dialog);
}

void TQxMainFrameSettings::btnToMonoLangClick()
{
    TQxSite *site = QxMainServices().FCurrentSite;
    const int row = lbxML->currentRow();
    if (!site || row < 0)
        return;
    // The language to keep: the main one on row 0, otherwise the selected sub-language. In the
    // second case the site's main locale may change, which is why the controls below are read back
    // from the site.
    const QString code = row == 0 ? site->SiteISO639Code() : lbxML->item(row)->text();
    if (!AskLanguageWarning(WithName(
            N_("Do you want to remove all the languages from your website and keep only the "
               "\"%s\" language ? If you continue, all your string translations for those "
               "languages will be lost."),
            LanguageCodeToName(code))))
        return;
    site->ConvertToMonoLang(code);
    // Rows are removed from the end until the marker is left. It needs no change, since it stands
    // for whatever main language the site now has.
    while (lbxML->count() > 1)
        delete lbxML->takeItem(lbxML->count() - 1);
    {
        // Setting the index emits the locale's signal. The guard keeps it from being taken for a
        // choice by the user, which could be refused or stored again.
        QScopedValueRollback updating(FUpdating, true);
        cbxLocales->setCurrentIndex(cbxLocales->findData(quint32(site->SiteLCID())));
        chkSiteIsMultilingual->setChecked(site->SiteIsMultilingual());
    }
    CardPanelLang->setCurrentWidget(site->SiteIsMultilingual() ? cpnlMultiLang : cpnlSingleLang);
    // Called after the guard has ended, so that it can go past its FUpdating test and on to the
    // date picker files, which the other language changes copy as well.
    cbxLocalesChange();
    RefreshLocaleSettingsCaption();
    lbxML->setCurrentRow(0);
    lbxMLClick();
}

void TQxMainFrameSettings::chkMLFlagsIconsClick()
{
    const bool on = chkMLFlagsIcons->isChecked();
    gbxMLFlagsIcons->setEnabled(on);
    EditSite([on](TQxSite &site) { site.SetUseMLIcon(on); });
}

void TQxMainFrameSettings::cbxMLFlagsIconsShapesChange()
{
    const int shape = cbxMLFlagsIconsShapes->currentIndex();
    if (shape < 0)
        return;
    // Rectangle, circle, square, rounded: a circle is a square with rounded corners.
    const bool squared = shape == 1 || shape == 2;
    const bool rounded = shape == 1 || shape == 3;
    // Both flags are written in one edit, since the shape lies in their combination. Index 1 sets
    // both, 2 only squared, 3 only rounded and 0 clears both, which LoadLanguages turns back into
    // the same index.
    EditSite([squared, rounded](TQxSite &site) {
        site.SetMLIconSquare(squared);
        site.SetMLIconRounded(rounded);
    });
}

// Translates the site's texts into the selected sub-language: it finds a service, asks which texts
// to treat, collects their places and runs the requests with a progress window. Row 0 is left out,
// because the main language is the source.
void TQxMainFrameSettings::btnLanguageEditUserLCClick()
{
    TQxSite *site = QxMainServices().FCurrentSite;
    const int row = lbxML->currentRow();
    if (!site || row < 1)
        return;
    const QString service = TranslationService();
    if (service.isEmpty() || service == u"no"_s) {
        ShowMessageEx(mtInformation,
                      _("The translation service providers (Microsoft, Google..) are not "
                        "currently available. Please retry later or contact the support service "
                        "for more information.<br><br>We are sorry for the inconvenience."));
        return;
    }
    TQxDialogTranslateMode mode(this);
    // The dialog is shared with other uses, so the choices that do not apply to a whole site are
    // hidden before it opens.
    mode.rbtSelText->hide();
    mode.rbtEmptyAndFuzzyTextOnly->hide();
    mode.mmoUText->hide();
    // Takes back the height of the hidden controls, but not below what the rest needs. At a height
    // of 400 with a minimum hint of 320, the result is max(300, 320) = 320.
    mode.resize(mode.width(), std::max(mode.height() - 100, mode.minimumSizeHint().height()));
    mode.rbtEmptyTextOnly->setChecked(true);
    if (ExecModal(mode) != QDialog::Accepted)
        return;
    const bool onlyUntranslated = !mode.rbtAllTexts->isChecked();

    TQxTranslationRequest request;
    request.Service = service;
    request.From = site->SiteISO639Code();
    // The code is copied into the request now, so the run does not depend on the list or its
    // selection. The suffix below is built from it, "-fr" for the code "fr".
    request.To = lbxML->item(row)->text();
    const QString suffix = u'-' + request.To;
    if (service == u"google"_s) {
        request.Referer = site->GetAbsoluteURL();
        request.UserIP = site->GetUserIP();
    }
    // Collected before the progress window opens, because the number of places gives the bar its
    // range.
    const QList<TQxTranslationPlace> places =
        CollectTranslationPlaces(*site, suffix, onlyUntranslated);

    // The run waits on the user-interface thread: the window is disabled meanwhile, so that
    // only Stop is heard, and a site closed under it ends the run.
    QWidget *owner = window();
    owner->setEnabled(false);
    // The guarded pointer turns null if the window is destroyed while events are handled during
    // the run. The callback and the clean-up both rely on that.
    const QPointer<TQxDialogBuildProgress> progress = new TQxDialogBuildProgress(owner);
    progress->setWindowTitle(_("Text Translation"));
    progress->ShowImgTranslation();
    progress->btnCancel->setText(_("Stop"));
    progress->lblDescription->setText(
        _("Please wait while Zanvo is translating your texts. This may take several minutes "
          "depending on the content of your website."));
    progress->SetRange(0, int(places.size()));
    progress->show();
    // The owner was disabled just before. This window has to accept clicks, or Stop could not be
    // pressed.
    progress->setEnabled(true);
    TQxTranslationOutcome outcome;
    {
        const TNKWaitCursor waitCursor;
        // Runs on each way out of the block, also when the translation throws, so the main window
        // does not stay disabled. Deleting a null pointer does nothing, which covers a progress
        // window that is already gone.
        const auto finish = qScopeGuard([owner, &progress] {
            owner->setEnabled(true);
            delete progress.data();
        });
        // The callback shows the progress and decides whether to go on. It answers false once the
        // window is gone, Stop was pressed or another site, or none, is current.
        outcome = RunSiteTranslation(
            *site, places, request, suffix,
            [&progress, site](int index, int count) {
                if (!progress)
                    return false;
                QString text = _("Translating text %d on %d");
                // Each turn fills the first %d still left, so index 3 and count 40 give
                // "Translating text 3 on 40". A translation has to keep the two numbers in this
                // order; one with fewer placeholders just shows fewer numbers.
                for (const int number : {index, count})
                    if (const qsizetype at = text.indexOf(u"%d"_s); at >= 0)
                        text.replace(at, 2, QString::number(number));
                progress->SetText(text);
                progress->SetPosition(index);
                // Stop is a click on the dialog: it is heard here, between two requests.
                QApplication::processEvents();
                // The window is tested again, because the events just handled may have destroyed
                // it. The site is compared by address and not read, so the test also works when it
                // has been closed.
                return progress && !progress->HasCancelled() &&
                       QxMainServices().FCurrentSite == site;
            },
            SiteTranslationService);
    }
    // Shown after the block has ended, when the progress window is gone, the wait cursor is
    // released and the main window takes input again.
    if (!outcome.Error.isEmpty())
        ShowMessageEx(mtError, outcome.Error);
}
