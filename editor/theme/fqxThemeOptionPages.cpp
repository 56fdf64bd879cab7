// The option pages of the theme editor: the change handlers of the menu, search box, cart
// button, buttons and small footer pages, and of the "Display" choice of the "Advanced" page.

#include "editor/theme/fqxThemeOptionPages.h"

#include "app/fqxDialogSME.h"
#include "editor/theme/fqxCaptionValueList.h"
#include "editor/theme/fqxThemeStylePages.h"
#include "editor/theme/uqxThemeOptionPages.h"
#include "generator/pages/uqxPageFooters.h"
#include "generator/uqxGenerator.h"
#include "locale/uqxTranslate.h"
#include "model/uqxSite.h"
#include "settings/uqxSettings.h"
#include "theme/uqxTheme.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QImageReader>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QToolButton>

using namespace Qt::StringLiterals;

TQxThemeOptionPages::TQxThemeOptionPages(TQxThemeStylePages &pages, bool &updating,
                                         TQxThemeOptionPagesHost host, QObject *parent)
    : QObject(parent)
    , FHost(std::move(host))
    , FPages(pages)
    , FUpdating(updating)
{
    TQxThemeStylePages &p = FPages;
    const auto onChange = [this](QComboBox *list, void (TQxThemeOptionPages::*handler)()) {
        connect(list, &QComboBox::currentIndexChanged, this,
                [this, handler](int) { (this->*handler)(); });
    };
    const auto onClick = [this](QAbstractButton *box, void (TQxThemeOptionPages::*handler)()) {
        connect(box, &QAbstractButton::clicked, this, [this, handler] { (this->*handler)(); });
    };
    onChange(p.cbxMenuCollapseWidth, &TQxThemeOptionPages::cbxMenuCollapseWidthChange);
    onClick(p.chkAutoOpenSubmenu, &TQxThemeOptionPages::chkAutoOpenSubmenuClick);
    connect(p.edtSearchPH, &QLineEdit::textChanged, this, [this] { edtSearchPHChange(); });
    onChange(p.cbxSearchStyle, &TQxThemeOptionPages::cbxSearchStyleChange);
    onChange(p.cbxSearchBtnSize, &TQxThemeOptionPages::cbxSearchBtnSizeChange);
    onClick(p.chkSearchBtnShadow, &TQxThemeOptionPages::chkSearchBtnShadowClick);
    onChange(p.cbxCartCOIcon, &TQxThemeOptionPages::cbxCartCOIconChange);
    onChange(p.cbxCartCOStyle, &TQxThemeOptionPages::cbxCartCOStyleChange);
    onClick(p.chkFlatButtons, &TQxThemeOptionPages::chkFlatButtonsClick);
    onClick(p.btnApplyBtnStyles, &TQxThemeOptionPages::btnApplyBtnStylesClick);
    // A choice checks one radio and unchecks another: only the checking one writes.
    for (QRadioButton *choice : {p.rbtSF0Sec, p.rbtSF1Sec, p.rbtSF2Sec, p.rbtSF3Sec})
        connect(choice, &QRadioButton::toggled, this, [this](bool checked) {
            if (checked)
                onSFooterChange();
        });
    onChange(p.cbxDisplay, &TQxThemeOptionPages::cbxDisplayChange);
    SizeButtonStyleRows();
}

void TQxThemeOptionPages::cbxSbWidthDrawItem(QPainter *painter, const QStyleOptionViewItem &option,
                                             int Index, const QString &text)
{
    TQxCaptionValueDelegate::cbxFontSHPresetDrawItem(painter, option, Index, text);
}

void TQxThemeOptionPages::SizeButtonStyleRows()
{
    QListWidget *list = FPages.lbxBtnStyles;
    for (int row = 0; row < list->count(); ++row) {
        QListWidgetItem *item = list->item(row);
        QString file = TQxCaptionValueList::Value(item->text());
        if (file.endsWith(u".ini"_s, Qt::CaseInsensitive))
            file = file.chopped(4) + u".png"_s;
        const QSize size = QImageReader(file).size();
        if (size.isValid())
            item->setSizeHint(QSize(size.width() + 8, size.height() + 8));
    }
}

void TQxThemeOptionPages::ReloadPage()
{
    if (FHost.ReloadPage)
        FHost.ReloadPage();
}

// Menu

// Runs also while the page is filled, which shows the stored width: the handler writes only a
// width other than the stored one, so that showing the page neither marks the theme nor reloads
// the design page.
void TQxThemeOptionPages::cbxMenuCollapseWidthChange()
{
    TQxTheme *theme = FHost.Theme ? FHost.Theme() : nullptr;
    QComboBox *list = FPages.cbxMenuCollapseWidth;
    if (!theme || list->currentIndex() < 0)
        return;
    bool ok = false;
    const int breakpoint = TQxCaptionValueList::Value(list->currentText()).toInt(&ok);
    if (!ok || breakpoint == theme->GetMenuCollapseBreakpoint())
        return;
    theme->SetMenuCollapseBreakpoint(breakpoint);
}

void TQxThemeOptionPages::chkAutoOpenSubmenuClick()
{
    TQxTheme *theme = FHost.Theme ? FHost.Theme() : nullptr;
    if (FUpdating || !theme)
        return;
    theme->SetOpenSubmenuOnHover(FPages.chkAutoOpenSubmenu->isChecked());
}

// Search box

void TQxThemeOptionPages::edtSearchPHChange()
{
    TQxSite *site = FHost.Site ? FHost.Site() : nullptr;
    if (FUpdating || !site)
        return;
    const QString text = FPages.edtSearchPH->text();
    // Written for the language being edited only: the other languages keep theirs.
    QxSettings::Set(*site, TQxSite::kRowSearchBoxPlaceholder, text);
    site->SetModified(true);
    if (TQxTheme *theme = FHost.Theme ? FHost.Theme() : nullptr)
        theme->SetSearchBoxPlaceholder(u"design"_s, text);
}

void TQxThemeOptionPages::cbxSearchStyleChange()
{
    TQxTheme *theme = FHost.Theme ? FHost.Theme() : nullptr;
    QComboBox *list = FPages.cbxSearchStyle;
    if (FUpdating || !theme || list->currentIndex() < 0)
        return;
    theme->ImportWidget(u"searchbox"_s, u"searchbox-"_s + list->currentText(), -1);
}

void TQxThemeOptionPages::cbxSearchBtnSizeChange()
{
    TQxSite *site = FHost.Site ? FHost.Site() : nullptr;
    QComboBox *list = FPages.cbxSearchBtnSize;
    if (FUpdating || !site || list->currentIndex() < 0)
        return;
    site->SetSEButtonSize(list->currentText());
    site->SetModified(true);
    ReloadPage();
}

void TQxThemeOptionPages::chkSearchBtnShadowClick()
{
    TQxSite *site = FHost.Site ? FHost.Site() : nullptr;
    if (FUpdating || !site)
        return;
    site->SetSEButtonShadow(FPages.chkSearchBtnShadow->isChecked());
    site->SetModified(true);
    ReloadPage();
}

// Shopcart buttons

void TQxThemeOptionPages::cbxCartCOIconChange()
{
    TQxTheme *theme = FHost.Theme ? FHost.Theme() : nullptr;
    QComboBox *list = FPages.cbxCartCOIcon;
    if (FUpdating || !theme || list->currentIndex() < 0)
        return;
    const QString name = list->currentText();
    // Only a picture of the program's cart icons becomes the theme's cart icon.
    if (!IsCartIconName(name) ||
        !QFileInfo(theme->FThemesWgDir + u"shopcart-icons/"_s + name).isFile())
        return;
    theme->SetShopcart(u"COIcon"_s, name);
}

void TQxThemeOptionPages::cbxCartCOStyleChange()
{
    TQxTheme *theme = FHost.Theme ? FHost.Theme() : nullptr;
    QComboBox *list = FPages.cbxCartCOStyle;
    if (FUpdating || !theme || list->currentIndex() < 0)
        return;
    theme->ImportWidget(u"button-cart"_s, u"cartbtn-"_s + list->currentText(), -1);
}

// Buttons

void TQxThemeOptionPages::chkFlatButtonsClick()
{
    TQxTheme *theme = FHost.Theme ? FHost.Theme() : nullptr;
    if (!theme)
        return;
    theme->SetUseFlatBootstrap(FPages.chkFlatButtons->isChecked());
    // The list shows each style as it looks with the flat buttons or without.
    FPages.lbxBtnStyles->viewport()->update();
}

void TQxThemeOptionPages::btnApplyBtnStylesClick()
{
    QListWidget *list = FPages.lbxBtnStyles;
    const int row =
        list->currentItem() && list->currentItem()->isSelected() ? list->currentRow() : -1;
    if (row < 0) {
        QApplication::beep();
        qxMessageDlg(_("Please select a choice among the list"), mtInformation,
                     TQxMsgDlgButtons::OK);
        list->setFocus();
        return;
    }
    TQxTheme *theme = FHost.Theme ? FHost.Theme() : nullptr;
    if (!theme)
        return;
    theme->ResetClass(u".btn*"_s);
    // The first row, the basic buttons, is the reset alone. A pack is program data, yet it is
    // read as a file that anyone could have edited: it may restyle buttons and nothing else.
    if (row > 0) {
        const QString file = TQxCaptionValueList::Value(list->item(row)->text());
        theme->ImportCssFileStyles(file, AcceptButtonStyleDeclaration);
    }
    theme->SetModified(true);
    ReloadPage();
}

// Footer (small)

void TQxThemeOptionPages::onSFooterChange()
{
    TQxSite *site = FHost.Site ? FHost.Site() : nullptr;
    if (FUpdating || !site)
        return;
    const QRadioButton *choices[] = {FPages.rbtSF0Sec, FPages.rbtSF1Sec, FPages.rbtSF2Sec,
                                     FPages.rbtSF3Sec};
    int count = -1;
    for (int n = 0; n < 4 && count < 0; ++n)
        if (choices[n]->isChecked())
            count = n;
    if (count < 0)
        return;
    QxSettings::Set(*site, TQxSite::kRowFooterSmallSectionCount, count);
    site->SetModified(true);
    TQxTheme *theme = FHost.Theme ? FHost.Theme() : nullptr;
    if (!theme)
        return;
    // The footer is generated as the design page around it was.
    const QScopedValueRollback<QString> output(site->FDirOutput, site->FDirOutputDesign);
    TQxGenerator gen(*site, u"design"_s);
    QString language = FHost.Language ? FHost.Language() : QString();
    if (language.isEmpty())
        language = site->SiteISO639Code();
    gen.SetLanguage(language);
    gen.BeginPage();
    theme->UpdateSmallFooter(GetSmallFooterHtml(gen));
}

// Advanced

void TQxThemeOptionPages::cbxDisplayChange()
{
    QComboBox *list = FPages.cbxDisplay;
    if (FUpdating || list->currentIndex() < 0 || !FHost.SetStyle)
        return;
    // The empty entry takes the property away.
    FHost.SetStyle(u"display"_s, list->currentText());
}
