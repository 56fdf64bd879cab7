// The font and text editors of the theme editor: the change handlers of the "Font" page and of
// the quick logo panel's font fields, and the drawing of the font list.

#include "editor/theme/fqxThemeFontEditors.h"

#include "SharedUni/sNKCSSValues.h"
#include "SharedUni/sNKLog.h"
#include "SharedUni/sNKUtilsCSS.h"
#include "SharedUni/sNKUtilsFiles.h"
#include "SharedUni/sNKZipUnzip.h"
#include "app/fqxDialogSME.h"
#include "app/sNKColorBox.h"
#include "app/sNKColorDialog.h"
#include "editor/theme/fqxThemeStylePages.h"
#include "locale/uqxTranslate.h"
#include "model/uqxSite.h"
#include "theme/uqxTheme.h"
#include "theme/uqxThemeCssCodec.h"

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScopedValueRollback>
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

const QString kFontFamily = u"font-family"_s;
const QString kFontSize = u"font-size"_s;
// The smartphone size is kept under a property of its own beside font-size, so the two sizes are
// written separately.
const QString kMobileFontSize = u"-qxmobile-font-size"_s;
const QString kColor = u"color"_s;

// Takes only bold and italic from the look and leaves the rest of the font alone. The open list
// and the closed box both use it, so an entry looks alike in both.
void ApplyLook(QFont &font, const TQxFontEntryLook &look)
{
    font.setBold(look.Bold);
    font.setItalic(look.Italic);
}

// Draws an entry of the font list as the family it names.
class TFontListDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        // The look depends on the row as well as the text; PaintFontList passes the current index
        // in the same way.
        const TQxFontEntryLook look =
            FontEntryLook(index.data(Qt::DisplayRole).toString(), index.row());
        const bool selected = option.state & QStyle::State_Selected;
        const bool enabled = option.state & QStyle::State_Enabled;
        // The view uses the same painter for other entries, so the font and pen set here have to
        // be undone by restore.
        painter->save();
        painter->fillRect(option.rect,
                          option.palette.brush(selected ? QPalette::Highlight : QPalette::Base));
        QFont font = option.font;
        ApplyLook(font, look);
        painter->setFont(font);
        // Disabled is tested before selected: an entry that is both gets the highlight background
        // but the disabled text colour.
        painter->setPen(!enabled   ? option.palette.color(QPalette::Disabled, QPalette::Text)
                        : selected ? option.palette.color(QPalette::HighlightedText)
                                   : option.palette.color(QPalette::Text));
        // Only the left edge moves, by 2 pixels: an entry starting at x 10 has its text start at
        // 12, and its right edge stays.
        painter->drawText(option.rect.adjusted(2, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                          look.Text);
        painter->restore();
    }
};

} // namespace

// Connects the controls of the Font page. The quick logo panel has its own controls, which
// BuildLogoFields creates and connects later to handlers of this same object.
TQxThemeFontEditors::TQxThemeFontEditors(TQxThemeStylePages &pages, bool &updating,
                                         TQxThemeFontHost host, QObject *parent)
    : QObject(parent)
    , FHost(std::move(host))
    , FPages(pages)
    , FUpdating(updating)
{
    TQxThemeStylePages &p = pages;
    // A combo box does not take ownership of its delegate, so the list is made its parent to have
    // it freed.
    p.cbxFontF->setItemDelegate(new TFontListDelegate(p.cbxFontF));
    // The closed list shows the chosen family as the open one does.
    p.cbxFontF->installEventFilter(this);
    // The list passes itself as sender, which is how cbxFontFChange tells a new family from a mere
    // change of weight or style.
    connect(p.cbxFontF, &QComboBox::currentIndexChanged, this,
            [this] { cbxFontFChange(FPages.cbxFontF); });
    // One handler serves these lists because each carries its CSS property in its HelpKeyword
    // property; a list added here needs that property set.
    for (QComboBox *list : {p.cbxFontW, p.cbxFontS, p.cbxFontV, p.cbxFontD, p.cbxFontT, p.cbxFontA,
                            p.cbxFontLH, p.cbxListStyleType, p.cbxVertAlign})
        connect(list, &QComboBox::currentIndexChanged, this,
                [this, list] { cbxStyleChange(list); });
    connect(p.edtFontSZ, &QLineEdit::textChanged, this, [this] { edtFontSZChange(); });
    connect(p.edtFontMobileSZ, &QLineEdit::textChanged, this, [this] { edtFontMobileSZChange(); });
    connect(p.nkcFontC, &TNKColorBox::OnChange, this, [this] { nkcFontCChange(); });
    connect(p.edtLetterSpacing, &QLineEdit::textChanged, this,
            [this] { edtLetterSpacingChange(); });
    // Letter spacing needs two signals: textChanged stores values that are complete, and
    // editingFinished deals with one that is still unsound when the user leaves the field.
    connect(p.edtLetterSpacing, &QLineEdit::editingFinished, this,
            [this] { edtLetterSpacingDone(); });
    connect(p.edtContent, &QLineEdit::textChanged, this, [this] { edtContentChange(); });
    for (QLineEdit *edit : {p.edtFontSHdx, p.edtFontSHdy, p.edtFontSHblur})
        connect(edit, &QLineEdit::textChanged, this, [this] { OnFontSHChange(); });
    connect(p.nkcFontSHC, &TNKColorBox::OnChange, this, [this] { OnFontSHChange(); });
    connect(p.cbxFontSHPreset, &QComboBox::currentIndexChanged, this,
            [this] { cbxFontSHPresetChange(); });
    // The Font page's own pair is registered here and the logo pairs in BuildLogoFields, so one
    // click handler can serve them all.
    FMobilePairs.append({p.sbtFontMobileSZ, p.edtFontMobileSZ, p.edtFontSZ});
    connect(p.sbtFontMobileSZ, &QToolButton::clicked, this,
            [this] { sbtFontMobileSZClick(FPages.sbtFontMobileSZ); });
}

// The quick logo panel

void TQxThemeFontEditors::BuildLogoFields(QWidget *panel)
{
    // Lays out one row per logo text, with size, smartphone size and colour, and registers each
    // control in FLogoFields and FMobilePairs. Loading and change handling work from those lists,
    // so a further row in the table needs no new handler.
    auto *grid = new QGridLayout;
    grid->setContentsMargins(4, 0, 4, 0);
    grid->addWidget(new QLabel(QString::fromUtf8(N_("Size")), panel), 0, 1);
    grid->addWidget(new QLabel(QString::fromUtf8(N_("Color")), panel), 0, 3);
    // The double pointers hold the addresses of the class members, so the loop can store each new
    // control in its member.
    struct TRow
    {
        const char *caption, *selector, *name;
        QLineEdit **size, **mobile;
        QToolButton **button;
        TNKColorBox **color;
    };
    const TRow rows[] = {
        {N_("Left text"), "#logo #logo-lt", "Left", &edtLogoLeftFontSZQ, &edtLogoLeftFontMobileSZQ,
         &sbtLogoLeftFontMobileSZQ, &nkcFontLogoLeftQ},
        {N_("Right text"), "#logo #logo-rt", "Right", &edtLogoRightFontSZQ,
         &edtLogoRightFontMobileSZQ, &sbtLogoRightFontMobileSZQ, &nkcFontLogoRightQ},
        {N_("Slogan"), "#logo #logo-sl", "Slogan", &edtLogoSloganFontSZQ,
         &edtLogoSloganFontMobileSZQ, &sbtLogoSloganFontMobileSZQ, &nkcFontLogoSloganQ},
    };
    int line = 1;
    for (const TRow &row : rows) {
        const QString name = QString::fromLatin1(row.name);
        const QString selector = QString::fromLatin1(row.selector);
        auto *size = new QLineEdit(panel);
        // The names are put together from the row: Left gives edtLogoLeftFontSZQ, the same as the
        // member that holds the field.
        size->setObjectName(u"edtLogo"_s + name + u"FontSZQ"_s);
        size->setMaximumWidth(64);
        auto *mobile = new QLineEdit(panel);
        mobile->setObjectName(u"edtLogo"_s + name + u"FontMobileSZQ"_s);
        mobile->setMaximumWidth(64);
        // The field starts hidden with its button in view; ShowMobileFontSize and LoadLogoFields
        // swap the two.
        mobile->setVisible(false);
        auto *button = new QToolButton(panel);
        button->setObjectName(u"sbtLogo"_s + name + u"FontMobileSZQ"_s);
        button->setProperty("Tag", 15);
        button->setText(u"\u2610"_s);
        button->setToolTip(QString::fromUtf8(N_("Smartphone")));
        auto *color = new TNKColorBox(panel);
        color->setObjectName(u"nkcFontLogo"_s + name + u"Q"_s);
        color->SetShowAutomatic(true);
        color->SetShowAlpha(true);
        // Automatic stands for no stored colour. It is set before the box is connected below, so
        // this first selection writes nothing to the theme.
        color->SetSelected(clAutomatic);
        *row.size = size;
        *row.mobile = mobile;
        *row.button = button;
        *row.color = color;

        auto *sizes = new QHBoxLayout;
        sizes->addWidget(size);
        sizes->addWidget(mobile);
        sizes->addWidget(button);
        grid->addWidget(new QLabel(QString::fromUtf8(row.caption), panel), line, 0);
        // The sizes span columns 1 and 2, which leaves the colour box in column 3, under its
        // heading.
        grid->addLayout(sizes, line, 1, 1, 2);
        grid->addWidget(color, line, 3);
        ++line;

        FMobilePairs.append({button, mobile, size});
        FLogoFields.append({size, selector, kFontSize, nullptr});
        // Only the smartphone entry carries a button; the handlers recognise a smartphone field by
        // that pointer not being null.
        FLogoFields.append({mobile, selector, kMobileFontSize, button});
        FLogoFields.append({color, selector, kColor, nullptr});
        connect(size, &QLineEdit::textChanged, this,
                [this, size] { nkcFontLogoLeftQChange(size); });
        connect(mobile, &QLineEdit::textChanged, this,
                [this, mobile] { nkcFontLogoLeftQChange(mobile); });
        connect(color, &TNKColorBox::OnChange, this,
                [this, color] { nkcFontLogoLeftQChange(color); });
        connect(button, &QToolButton::clicked, this,
                [this, button] { sbtFontMobileSZClick(button); });
    }
    // The empty fifth column takes the spare width, so the fields stay together at the left.
    grid->setColumnStretch(4, 1);
    // A panel that already has a box layout gets the grid added to it; otherwise the grid becomes
    // the panel's layout.
    if (auto *column = qobject_cast<QBoxLayout *>(panel->layout()))
        column->addLayout(grid);
    else
        panel->setLayout(grid);
}

// Fills the logo fields from the theme. Setting a text or colour can fire the change handler,
// which stays quiet only while FUpdating is set, so the caller has to set it or the values are
// written back and the page reloaded.
void TQxThemeFontEditors::LoadLogoFields(TQxTheme &theme)
{
    for (const TLogoField &field : std::as_const(FLogoFields)) {
        if (auto *edit = qobject_cast<QLineEdit *>(field.Control)) {
            edit->setText(theme.GetStyle(field.Selector, field.Property, QString()));
            if (field.MobileButton) {
                // A stored smartphone size shows the field, and an empty one shows the button
                // instead.
                edit->setVisible(!edit->text().isEmpty());
                // isHidden reports the field's own setting. isVisible would also be false while
                // the panel itself is not shown, and the button would then appear beside a filled
                // field.
                field.MobileButton->setVisible(edit->isHidden());
            }
        } else if (auto *box = qobject_cast<TNKColorBox *>(field.Control)) {
            TAlphaColor color = 0;
            // A colour that is missing or cannot be read shows as automatic.
            if (theme.ExtractCSSColor(field.Selector, field.Property, color))
                box->SetSelectedA(color);
            else
                box->SetSelected(clAutomatic);
        }
    }
}

// The result points into FLogoFields and holds only until that list changes. A control that was
// never registered gives null.
const TQxThemeFontEditors::TLogoField *
TQxThemeFontEditors::LogoFieldOf(const QObject *control) const
{
    for (const TLogoField &field : FLogoFields) {
        if (field.Control == control)
            return &field;
    }
    return nullptr;
}

// Serves all nine logo controls, not just the left text: the sender's entry in FLogoFields
// supplies the selector and property to write.
void TQxThemeFontEditors::nkcFontLogoLeftQChange(QObject *sender)
{
    if (FUpdating)
        return;
    const TLogoField *field = LogoFieldOf(sender);
    TQxTheme *theme = FHost.Theme();
    TQxSite *site = FHost.Site();
    if (!field || !theme || !site)
        return;
    // Stays empty for the automatic colour, which removes the stored one.
    QString value;
    if (auto *box = qobject_cast<TNKColorBox *>(sender)) {
        // The automatic entry takes the stored colour away, as it does on the full editor: the
        // box then shows what the page shows.
        if (box->Selected() != clAutomatic)
            value = box->SelectedHSL();
    } else if (auto *edit = qobject_cast<QLineEdit *>(sender)) {
        value = NormalizeCSSLength(edit->text(), QString(), false);
        // Emptying the smartphone field brings its button back and moves the focus to the normal
        // size.
        if (field->MobileButton && edit->text().trimmed().isEmpty())
            ShowMobileFontSize(field->MobileButton, true);
    }
    // Writes straight to the theme with the row's fixed selector, because FHost.SetStyle takes no
    // selector and the logo texts are edited whatever element is selected.
    theme->SetStyle(field->Selector, field->Property, value, site->FML_IsRTL);
    FHost.ReloadPage();
}

// The family

bool TQxThemeFontEditors::UseFontArchive(TQxTheme &theme, TQxSite &site, const QString &selector,
                                         const QString &zipName)
{
    // The name is appended to folder paths below, so it has to be a single path component; one
    // with a folder part could reach outside them. This is the only case that returns false.
    if (!IsSinglePathComponent(zipName)) {
        LogEvent(u"Font archive refused : "_s + zipName.left(80));
        return false;
    }
    // The user's archive of that name, else the program's.
    const QString archive = WebFontArchiveFile(zipName);
    // The site keeps its own copy, for its next generations and for another computer.
    const QString copies = site.FDirData + u"_fonts/"_s;
    // The archive itself is kept in _fonts/ under the site's data folder, while its unpacked files
    // go to Design/_fonts/ under the site's root.
    if (!archive.isEmpty() && QDir().mkpath(copies)) {
        // QFile::copy does not overwrite, so an older copy has to go first.
        QFile::remove(copies + zipName);
        if (!QFile::copy(archive, copies + zipName))
            LogEvent(u"Font archive not copied : "_s + copies + zipName);
    }
    const QString unpacked = site.FDirRoot + u"Design/_fonts/"_s;
    QDir().mkpath(unpacked);
    // A missing archive becomes an error text instead of an early return, so it is logged like a
    // failed unpack and the family is still recorded.
    const QString error =
        archive.isEmpty()
            ? u"no such archive"_s
            : UnzipFiles(archive, unpacked, {}, {}, u"*.*"_s, {},
                         MediaArchiveMaxUnpackedSize(archive, WEB_FONT_ARCHIVE_ALLOWANCE));
    // The family is recorded all the same: the archive may come back, and the site's copy serves.
    if (!error.isEmpty())
        LogEvent(u"Font archive not unpacked : "_s + zipName + u" : "_s + error);
    theme.UseWebFont(selector, zipName);
    return true;
}

// Handles three kinds of entry: a web font, a font archive and a plain family. Each first updates
// the theme's web font for the selector, then the font-family itself is written. It also runs when
// weight or style changes under a web font, with that list as the sender.
void TQxThemeFontEditors::cbxFontFChange(QObject *sender)
{
    if (FUpdating)
        return;
    TQxTheme *theme = FHost.Theme();
    TQxSite *site = FHost.Site();
    const QString selector = FHost.Selector();
    if (!theme || !site || selector.isEmpty())
        return;
    TQxThemeStylePages &p = FPages;
    const QString entry = p.cbxFontF->currentText();
    const QString value = ListEntryValue(entry);
    bool reload = false;
    if (IsWebFontEntry(value)) {
        // Done only when the family list is the sender. After a change of weight or style the
        // reset would throw away what the user has just picked.
        if (sender == p.cbxFontF) {
            // A new family starts from its plain variant.
            FHost.SetStyle(u"font-weight"_s, QString());
            FHost.SetStyle(u"font-style"_s, QString());
            // Without the flag, resetting the two lists would fire cbxStyleChange, which would
            // call this method again halfway through.
            const QScopedValueRollback<bool> updating(FUpdating, true);
            p.cbxFontW->setCurrentIndex(0);
            p.cbxFontS->setCurrentIndex(0);
        }
        // Built after the reset, so a new family is requested with the first entries of the weight
        // and style lists, and a weight change with the weight just chosen.
        const QString fontFamilies = WebFontSpecification(WebFontFamilyOfEntry(value),
                                                  ListEntryValue(p.cbxFontW->currentText()),
                                                  ListEntryValue(p.cbxFontS->currentText()));
        if (!fontFamilies.isEmpty())
            FHost.LoadWebFont(fontFamilies);
        theme->UseWebFont(selector, fontFamilies);
        // Among web fonts only a change on #site reloads the page; for other selectors LoadWebFont
        // and the style written below have to do.
        reload = selector == "#site"_L1;
    } else if (!IsFontArchiveEntry(value)) {
        // A plain family needs no web font, so an empty one is recorded for the selector in place
        // of any earlier one.
        theme->UseWebFont(selector, QString());
    } else {
        // A refused archive name leaves before font-family is written, so the element keeps its
        // former family.
        if (!UseFontArchive(*theme, *site, selector, value))
            return;
        reload = true;
    }
    FHost.SetStyle(kFontFamily, FontFamilyOfEntry(entry));
    if (reload)
        FHost.ReloadPage();
}

// Returning true for the paint event keeps the combo box from drawing itself over PaintFontList;
// other events go on as usual.
bool TQxThemeFontEditors::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == FPages.cbxFontF && event->type() == QEvent::Paint) {
        PaintFontList();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void TQxThemeFontEditors::PaintFontList()
{
    QComboBox *list = FPages.cbxFontF;
    QStylePainter painter(list);
    // Filled by hand, since QComboBox keeps its own initStyleOption protected. initFrom brings the
    // state, palette and rectangle.
    QStyleOptionComboBox option;
    option.initFrom(list);
    option.editable = false;
    option.frame = list->hasFrame();
    option.subControls = QStyle::SC_All;
    if (list->currentIndex() >= 0) {
        const TQxFontEntryLook look = FontEntryLook(list->currentText(), list->currentIndex());
        option.currentText = look.Text;
        QFont font = painter.font();
        ApplyLook(font, look);
        // The frame is drawn before the entry's font is set, so only the label comes out bold or
        // italic.
        painter.drawComplexControl(QStyle::CC_ComboBox, option);
        painter.setFont(font);
        painter.drawControl(QStyle::CE_ComboBoxLabel, option);
        return;
    }
    // With no current entry there is no label to draw, only the frame and the arrow.
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
}

// The plain lists and fields

void TQxThemeFontEditors::cbxStyleChange(QComboBox *sender)
{
    if (FUpdating || !sender)
        return;
    TQxThemeStylePages &p = FPages;
    // Under a web font, weight and style are part of the requested font, so the request is rebuilt
    // before the property is written. Passing the sender on keeps cbxFontFChange from resetting
    // the two lists.
    if ((sender == p.cbxFontW || sender == p.cbxFontS) &&
        IsWebFontEntry(ListEntryValue(p.cbxFontF->currentText())))
        cbxFontFChange(sender);
    // Read before the warning: the list is the user's again while it shows.
    const QString property = sender->property("HelpKeyword").toString();
    const QString value = sender->currentText();
    // This only warns: the list style is still written after the message is closed.
    if (sender == p.cbxListStyleType && p.cbxDisplay->currentText().startsWith("inline"_L1))
        qxMessageDlg(_("List style is not compatible with horizontal menu (display:inline)"),
                     mtWarning, TQxMsgDlgButtons::OK);
    FHost.SetStyle(property, value);
}

void TQxThemeFontEditors::edtFontSZChange()
{
    if (FUpdating)
        return;
    // Written at every key without a page reload, unlike the smartphone size below.
    FHost.SetStyle(kFontSize, NormalizeCSSLength(FPages.edtFontSZ->text(), QString(), false));
}

void TQxThemeFontEditors::edtFontMobileSZChange()
{
    if (FUpdating)
        return;
    QLineEdit *field = FPages.edtFontMobileSZ;
    FHost.SetStyle(kMobileFontSize, NormalizeCSSLength(field->text(), QString(), false));
    // An emptied field gives way to its button again; a text of blanks counts as empty.
    if (field->text().trimmed().isEmpty())
        ShowMobileFontSize(FPages.sbtFontMobileSZ, true);
    // The smartphone size lives in a media rule of the style sheet, which only a reload brings.
    FHost.ReloadPage();
}

void TQxThemeFontEditors::nkcFontCChange()
{
    if (FUpdating)
        return;
    TNKColorBox *box = FPages.nkcFontC;
    // The automatic entry is sent as an empty value, the same convention as for the logo colours.
    FHost.SetStyle(kColor, box->Selected() == clAutomatic ? QString() : box->SelectedHSL());
}

void TQxThemeFontEditors::edtLetterSpacingChange()
{
    if (FUpdating)
        return;
    const QString value = FPages.edtLetterSpacing->text();
    // "1" on the way to "1px" is no value yet: it is not worth a message at every key.
    if (value.trimmed().isEmpty() || IsSoundCSSDeclaration(u"letter-spacing"_s, value))
        FHost.SetStyle(u"letter-spacing"_s, value);
}

void TQxThemeFontEditors::edtLetterSpacingDone()
{
    if (FUpdating)
        return;
    const QString value = FPages.edtLetterSpacing->text();
    // Sound and empty values were already written while typing, so only an unsound one is handed
    // over here, once, when the user presses Enter or leaves the field.
    if (!value.trimmed().isEmpty() && !IsSoundCSSDeclaration(u"letter-spacing"_s, value))
        FHost.SetStyle(u"letter-spacing"_s, value);
}

void TQxThemeFontEditors::edtContentChange()
{
    if (FUpdating)
        return;
    // A CSS string, so that a quote or a backslash typed stays part of the text.
    FHost.SetStyle(u"content"_s, CSSString(FPages.edtContent->text()));
}

// The text shadow

void TQxThemeFontEditors::OnFontSHChange()
{
    if (FUpdating)
        return;
    // A text shadow is a single CSS value, so a change to any of its four controls reads all of
    // them and writes the whole value again.
    TQxThemeStylePages &p = FPages;
    const QString color =
        p.nkcFontSHC->Selected() == clAutomatic ? QString() : p.nkcFontSHC->SelectedHSL();
    FHost.SetStyle(u"text-shadow"_s, TextShadowValue(p.edtFontSHdx->text(), p.edtFontSHdy->text(),
                                                     p.edtFontSHblur->text(), color));
}

void TQxThemeFontEditors::cbxFontSHPresetChange()
{
    if (FUpdating)
        return;
    TQxThemeStylePages &p = FPages;
    {
        // Without the flag each control filled here would write a half-finished shadow. The inner
        // block ends the rollback before OnFontSHChange is called, which would otherwise return at
        // once.
        const QScopedValueRollback<bool> updating(FUpdating, true);
        p.edtFontSHdx->clear();
        p.edtFontSHdy->clear();
        p.edtFontSHblur->clear();
        p.nkcFontSHC->SetSelected(clAutomatic);
        TQxTextShadowPreset preset;
        // The first entry, or one that cannot be parsed, leaves the fields just cleared, so
        // choosing it resets the shadow.
        if (p.cbxFontSHPreset->currentIndex() > 0 &&
            ParseTextShadowPreset(ListEntryValue(p.cbxFontSHPreset->currentText()), preset)) {
            p.edtFontSHdx->setText(preset.Dx);
            p.edtFontSHdy->setText(preset.Dy);
            p.edtFontSHblur->setText(preset.Blur);
            // A preset without a colour keeps the automatic one set above.
            if (preset.HasColor)
                p.nkcFontSHC->SetSelectedA(preset.Color);
        }
    }
    // Writes the finished shadow once, from the fields as they now stand.
    OnFontSHChange();
}

// The smartphone sizes

TQxThemeFontEditors::TMobilePair TQxThemeFontEditors::PairOf(const QToolButton *button) const
{
    // Returns a copy. For an unknown button it is an empty pair with null pointers, which
    // ShowMobileFontSize recognises by its Button.
    for (const TMobilePair &pair : FMobilePairs) {
        if (pair.Button == button)
            return pair;
    }
    return {};
}

QString TQxThemeFontEditors::MobileSizeHint()
{
    return _("Size") + u" ("_s + _("Smartphone").toLower() + u')';
}

// Button and field take turns, so exactly one of the two is meant to show. The focus follows: to
// the normal size when the button comes back, to the smartphone field when that opens.
void TQxThemeFontEditors::ShowMobileFontSize(QToolButton *button, bool showButton)
{
    const TMobilePair pair = PairOf(button);
    if (!pair.Button)
        return;
    pair.Button->setVisible(showButton);
    pair.Field->setVisible(!showButton);
    pair.Field->setToolTip(MobileSizeHint());
    if (showButton)
        pair.Normal->setFocus();
    else
        pair.Field->setFocus();
}

void TQxThemeFontEditors::sbtFontMobileSZClick(QToolButton *sender)
{
    // Called by the Font page's button and the three logo buttons. The field is opened first, so
    // it is already in place when the message about the second size appears.
    ShowMobileFontSize(sender, false);
    ShowMessageEx(mtInformation,
                  _("In addition to the normal size, you may also enter a second size specific to "
                    "smartphones displays"),
                  smeNotAgain, u"SmartphoneSizeCSS"_s);
}
