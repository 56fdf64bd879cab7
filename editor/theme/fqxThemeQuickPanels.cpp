// The quick page's logo texts and flags, the logo picture, the colour shift's two buttons and
// the links from the quick page to the full editor.

#include "editor/theme/fqxThemeQuickPanels.h"

#include "SharedUni/sNKGR32Bitmap.h"
#include "SharedUni/sNKGR32Files.h"
#include "app/fqxDialogSME.h"
#include "app/sNKLabel.h"
#include "app/uqxDataModule.h"
#include "app/uqxDirectoriesDialogs.h"
#include "editor/theme/fqxThemeFontEditors.h"
#include "editor/theme/fqxThemeOptionEditors.h"
#include "editor/theme/fqxThemeStylePages.h"
#include "locale/uqxTranslate.h"
#include "model/uqxSite.h"
#include "settings/uqxSettings.h"
#include "theme/uqxTheme.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSlider>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <exception>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// The step of the main window that shows the theme editor, and the tags that select the share
// box and the slider in its element tree.
constexpr int kTopicsFrame = 40;
constexpr int kShareboxTag = -20;
constexpr int kSliderTag = -14;

// The parent owns the new field, so nothing here deletes it; the caller still has to place it in a
// layout.
QLineEdit *MakeEdit(QWidget *parent, const QString &name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    return edit;
}

QCheckBox *MakeCheck(QWidget *parent, const QString &name, const char *caption)
{
    auto *box = new QCheckBox(QString::fromUtf8(caption), parent);
    box->setObjectName(name);
    return box;
}

// The form layout of the page that holds the control.
QFormLayout *FormOf(QWidget *control)
{
    QWidget *parent = control ? control->parentWidget() : nullptr;
    if (!parent)
        return nullptr;
    // The search also goes into nested widgets and layouts, so several forms can turn up. The
    // indexOf test picks the one that lays out the control itself.
    const auto forms = parent->findChildren<QFormLayout *>();
    for (QFormLayout *form : forms)
        if (form->indexOf(control) >= 0)
            return form;
    // Reached when the control sits in another kind of layout; callers must expect null.
    return nullptr;
}

} // namespace

TQxThemeQuickPanels::TQxThemeQuickPanels(TQxThemeStylePages &pages, TQxThemeFontEditors &fonts,
                                         TQxThemeOptionEditors &options, bool &updating,
                                         TQxThemeQuickHost host, QObject *parent)
    : QObject(parent)
    , FHost(std::move(host))
    , FPages(pages)
    , FFonts(fonts)
    , FOptions(options)
    , FUpdating(updating)
{
    // textEdited fires only for the user's typing, not for setText, so filling these fields from
    // the program does not write them back to the site.
    for (QLineEdit *edit : {pages.edtLogoLT, pages.edtLogoRT, pages.edtLogoSlogan})
        connect(edit, &QLineEdit::textEdited, this, [this, edit] { edtLogoChange(edit); });
    // clicked, unlike toggled, is not sent by setChecked, so filling the boxes stores nothing
    // either.
    for (QCheckBox *box : {pages.chkHideLogoOnPhones, pages.chkHideSloganOnPhones})
        connect(box, &QCheckBox::clicked, this, [this, box] { edtLogoChange(box); });

    // The logo picture is chosen on the "Logo/Brand" page.
    QWidget *logoPage = pages.edtLogoLT->parentWidget();
    btnChangeLogoPic = new QToolButton(logoPage);
    btnChangeLogoPic->setObjectName(u"btnChangeLogoPic"_s);
    btnChangeLogoPic->setIcon(ProgramIcon(u"image-outline"_s));
    btnChangeLogoPic->setToolTip(QString::fromUtf8(N_("Logo Picture")));
    btnRemoveLogoPic = new QToolButton(logoPage);
    btnRemoveLogoPic->setObjectName(u"btnRemoveLogoPic"_s);
    btnRemoveLogoPic->setIcon(ProgramIcon(u"trash-can-outline"_s));
    btnRemoveLogoPic->setToolTip(QString::fromUtf8(N_("Remove Logo Picture")));
    // Without a form the two buttons still exist as children of the page, but no layout places
    // them.
    if (QFormLayout *form = FormOf(pages.edtLogoLT)) {
        auto *buttons = new QHBoxLayout;
        buttons->addWidget(btnChangeLogoPic);
        buttons->addWidget(btnRemoveLogoPic);
        buttons->addStretch(1);
        // The form takes over the button row, and the page already owns the buttons and the label.
        form->addRow(new QLabel(QString::fromUtf8(N_("Logo Picture")), logoPage), buttons);
    }
    connect(btnChangeLogoPic, &QToolButton::clicked, this, [this] { btnChangeLogoPicClick(); });
    connect(btnRemoveLogoPic, &QToolButton::clicked, this, [this] { btnRemoveLogoPicClick(); });
}

// Call this once, after the option editors' BuildQuickFields has made the two buttons: a button
// still null is passed over and stays dead, and a second call would run each handler twice per
// click.
void TQxThemeQuickPanels::ConnectColorButtons()
{
    if (FOptions.btnApplyColors)
        connect(FOptions.btnApplyColors, &QPushButton::clicked, this,
                [this] { btnApplyColorsClick(); });
    if (FOptions.btnResetColors)
        connect(FOptions.btnResetColors, &QPushButton::clicked, this,
                [this] { btnResetColorsClick(); });
}

// Construction of the quick controls

void TQxThemeQuickPanels::BuildLogoTexts(QWidget *panel)
{
    // A panel that already has a box layout gets the form below its present content; a bare one
    // gets a column of its own first.
    auto *column = qobject_cast<QBoxLayout *>(panel->layout());
    if (!column) {
        column = new QVBoxLayout(panel);
        column->setContentsMargins(4, 0, 4, 0);
    }
    auto *form = new QFormLayout;
    edtLogoLTQ = MakeEdit(panel, u"edtLogoLTQ"_s);
    form->addRow(new QLabel(QString::fromUtf8(N_("Left text")), panel), edtLogoLTQ);
    edtLogoRTQ = MakeEdit(panel, u"edtLogoRTQ"_s);
    form->addRow(new QLabel(QString::fromUtf8(N_("Right text")), panel), edtLogoRTQ);
    edtLogoSloganQ = MakeEdit(panel, u"edtLogoSloganQ"_s);
    form->addRow(new QLabel(QString::fromUtf8(N_("Slogan")), panel), edtLogoSloganQ);
    column->addLayout(form);
    // Each connection hands over its own field, because edtLogoChange tells by the sender which
    // text changed and whether the quick or the full page was edited.
    for (QLineEdit *edit : {edtLogoLTQ, edtLogoRTQ, edtLogoSloganQ})
        connect(edit, &QLineEdit::textEdited, this, [this, edit] { edtLogoChange(edit); });
}

void TQxThemeQuickPanels::BuildLogoFlags(QWidget *panel)
{
    chkHideSloganOnPhonesQ = MakeCheck(panel, u"chkHideSloganOnPhonesQ"_s, N_("Hide on phones"));
    chkHideLogoOnPhonesQ = MakeCheck(panel, u"chkHideLogoOnPhonesQ"_s, N_("Hide on phones"));
    // The logo box is loaded with the stored flag but kept hidden, and the click handler below
    // stores the slogan flag alone.
    chkHideLogoOnPhonesQ->setVisible(false);
    if (auto *column = qobject_cast<QBoxLayout *>(panel->layout())) {
        column->addWidget(chkHideSloganOnPhonesQ);
        column->addWidget(chkHideLogoOnPhonesQ);
    }
    for (QCheckBox *box : {chkHideSloganOnPhonesQ, chkHideLogoOnPhonesQ})
        connect(box, &QCheckBox::clicked, this, [this] { chkHideLogoOnPhonesQClick(); });
}

// Makes a link at the end of the panel's box or form layout and remembers it by name:
// "nklMoreSliderQ" becomes the slider link, and any other name takes the share box member,
// replacing a link kept there before. The click handler compares against these members to choose
// its target.
TNKLabel *TQxThemeQuickPanels::MakeMoreLink(QWidget *panel, const QString &name,
                                            const char *caption)
{
    auto *link = new TNKLabel(QString::fromUtf8(caption), panel);
    link->setObjectName(name);
    link->SetHyperLink(true);
    if (auto *column = qobject_cast<QBoxLayout *>(panel->layout()))
        column->addWidget(link);
    else if (auto *form = qobject_cast<QFormLayout *>(panel->layout()))
        form->addRow(link);
    if (name == "nklMoreSliderQ"_L1)
        nklMoreSliderQ = link;
    else
        nklMoreShareboxQ = link;
    connect(link, &TNKLabel::Clicked, this, [this, link] { nklMoreShareboxQClick(link); });
    return link;
}

// Loading

void TQxThemeQuickPanels::LoadLogoTexts(TQxSite &site)
{
    const auto stored = [&site](const auto &row) {
        return QxSettings::ReadExisting(site, QxSettings::SiteBase(site), row, row.Default);
    };
    // One test stands for all three fields, since BuildLogoTexts makes them together. Before that
    // call, loading does nothing.
    if (edtLogoLTQ) {
        edtLogoLTQ->setText(stored(TQxSite::kRowLogoLeftText));
        edtLogoRTQ->setText(stored(TQxSite::kRowLogoRightText));
        edtLogoSloganQ->setText(stored(TQxSite::kRowLogoSlogan));
    }
}

void TQxThemeQuickPanels::LoadLogoFlags(TQxSite &site)
{
    const auto stored = [&site](const auto &row) {
        return QxSettings::ReadExisting(site, QxSettings::SiteBase(site), row, row.Default);
    };
    if (chkHideSloganOnPhonesQ) {
        chkHideSloganOnPhonesQ->setChecked(stored(TQxSite::kRowHideSloganOnPhones));
        chkHideLogoOnPhonesQ->setChecked(stored(TQxSite::kRowHideLogoOnPhones));
        // setChecked does not send clicked, so the phone size controls have to be brought in line
        // by hand after loading.
        EnableSloganMobileSize();
    }
}

// A slogan hidden on phones needs no phone font size, so its controls are greyed while the box is
// checked. The box itself is not tested for null here: callers make sure first that it was built.
void TQxThemeQuickPanels::EnableSloganMobileSize()
{
    const bool shown = !chkHideSloganOnPhonesQ->isChecked();
    // The casts give the braced list a single element type. Either control may still be null, so
    // each is tested.
    for (QWidget *control : {static_cast<QWidget *>(FFonts.sbtLogoSloganFontMobileSZQ),
                             static_cast<QWidget *>(FFonts.edtLogoSloganFontMobileSZQ)})
        if (control)
            control->setEnabled(shown);
}

// Writing

TQxSite *TQxThemeQuickPanels::WritableSite() const
{
    // Null tells the handlers to write nothing: controls are being filled, the host offers no site
    // function, or there is no site at present.
    return FUpdating || !FHost.Site ? nullptr : FHost.Site();
}

// Serves the quick fields and the full page alike. The sender decides which set of fields is read,
// and afterwards whether one logo text is updated or the whole design page is made again. For
// example, typing in edtLogoRTQ makes `quick` true, stores all three quick texts, leaves the flags
// alone and ends in SetLogo with "RT".
void TQxThemeQuickPanels::edtLogoChange(QObject *sender)
{
    TQxSite *site = WritableSite();
    if (!site)
        return;
    const bool quick = sender == edtLogoLTQ || sender == edtLogoRTQ || sender == edtLogoSloganQ;
    const bool full = sender == FPages.edtLogoLT || sender == FPages.edtLogoRT ||
                      sender == FPages.edtLogoSlogan || sender == FPages.chkHideLogoOnPhones ||
                      sender == FPages.chkHideSloganOnPhones;
    if (!quick && !full)
        return;
    // All three texts are stored from the edited side, not just the changed one, so the other two
    // fields must already show the site's values. LoadLogoTexts sees to that for the quick ones.
    QLineEdit *left = quick ? edtLogoLTQ : FPages.edtLogoLT;
    QLineEdit *right = quick ? edtLogoRTQ : FPages.edtLogoRT;
    QLineEdit *slogan = quick ? edtLogoSloganQ : FPages.edtLogoSlogan;
    QxSettings::Set(*site, TQxSite::kRowLogoLeftText, left->text());
    QxSettings::Set(*site, TQxSite::kRowLogoRightText, right->text());
    QxSettings::Set(*site, TQxSite::kRowLogoSlogan, slogan->text());
    // The quick panel has no logo flag of its own: the full page's boxes, perhaps never filled
    // since the program started, would overwrite the stored flags.
    if (full) {
        QxSettings::Set(*site, TQxSite::kRowHideLogoOnPhones,
                        FPages.chkHideLogoOnPhones->isChecked());
        QxSettings::Set(*site, TQxSite::kRowHideSloganOnPhones,
                        FPages.chkHideSloganOnPhones->isChecked());
    }
    site->SetModified(true);

    TQxTheme *theme = FHost.Theme ? FHost.Theme() : nullptr;
    // The flags have no single text to replace in the page, so they reload it; a text goes to the
    // theme alone, without a reload.
    if (sender == FPages.chkHideLogoOnPhones || sender == FPages.chkHideSloganOnPhones) {
        if (FHost.ReloadPage)
            FHost.ReloadPage();
    } else if (theme) {
        // With the flags handled above and unknown senders turned away earlier, the last branch
        // can only be the slogan.
        if (sender == left)
            theme->SetLogo(u"LT"_s, left->text());
        else if (sender == right)
            theme->SetLogo(u"RT"_s, right->text());
        else
            theme->SetLogo(u"Slogan"_s, slogan->text());
    }
}

// Both quick boxes lead here, yet only the slogan flag is written, so the stored logo flag stays
// as the full page left it.
void TQxThemeQuickPanels::chkHideLogoOnPhonesQClick()
{
    TQxSite *site = WritableSite();
    if (!site || !chkHideSloganOnPhonesQ)
        return;
    QxSettings::Set(*site, TQxSite::kRowHideSloganOnPhones, chkHideSloganOnPhonesQ->isChecked());
    EnableSloganMobileSize();
    site->SetModified(true);
    if (FHost.ReloadPage)
        FHost.ReloadPage();
}

void TQxThemeQuickPanels::btnChangeLogoPicClick()
{
    TQxTheme *theme = FUpdating || !FHost.Theme ? nullptr : FHost.Theme();
    if (!theme)
        return;
    // The host's chooser, when set, takes the place of the dialog.
    const QString chosen =
        FHost.ChoosePicture ? FHost.ChoosePicture(QString()) : AskWebPicture(nullptr, QString());
    // A cancelled choice, a folder or a missing file ends here without a message.
    const QFileInfo file(chosen);
    if (chosen.isEmpty() || !file.isFile())
        return;
    // A file that is no picture would become a broken background of the logo.
    if (!IsReadablePictureFile(file.absoluteFilePath())) {
        qxMessageDlg(_("Your picture file is not recognized"), mtError, TQxMsgDlgButtons::OK);
        return;
    }
    // Qt does not support exceptions leaving a slot, so a failure to take the picture is caught
    // here and shown to the user.
    try {
        theme->SetPicLogo(file.absoluteFilePath());
    } catch (const std::exception &error) {
        qxMessageDlg(QString::fromUtf8(error.what()), mtError, TQxMsgDlgButtons::OK);
    }
}

void TQxThemeQuickPanels::btnRemoveLogoPicClick()
{
    TQxTheme *theme = FUpdating || !FHost.Theme ? nullptr : FHost.Theme();
    if (theme)
        theme->DelPicLogo(false);
}

void TQxThemeQuickPanels::btnApplyColorsClick()
{
    TQxTheme *theme = FUpdating || !FHost.Theme ? nullptr : FHost.Theme();
    if (!theme || !FOptions.tbH)
        return;
    // The bars must be read before they are reset below. With bars at 20, 0 and -10, that shift is
    // saved and the bars return to 0; left in place, a second click would shift the saved colours
    // by the same amounts again.
    theme->ShiftHSL(FOptions.tbH->value(), FOptions.tbS->value(), FOptions.tbL->value(), true);
    {
        // The bars' own handler would shift the saved colours once more.
        const QScopedValueRollback<bool> updating(FUpdating, true);
        // A bar moved less than 300 ms ago still has a shift waiting, which would run after the
        // buttons are gone.
        FOptions.TimerApplyShifHSL->stop();
        for (QSlider *bar : {FOptions.tbH, FOptions.tbS, FOptions.tbL})
            bar->setValue(0);
    }
    FOptions.btnApplyColors->setVisible(false);
    FOptions.btnResetColors->setVisible(false);
}

void TQxThemeQuickPanels::btnResetColorsClick()
{
    TQxTheme *theme = FUpdating || !FHost.Theme ? nullptr : FHost.Theme();
    if (!theme || !FOptions.tbH)
        return;
    {
        const QScopedValueRollback<bool> updating(FUpdating, true);
        // Stopped first, so that a waiting shift cannot fire after the colours were put back.
        FOptions.TimerApplyShifHSL->stop();
        for (QSlider *bar : {FOptions.tbH, FOptions.tbS, FOptions.tbL})
            bar->setValue(0);
    }
    // No shift, not saved: the page gets the theme's own colours back.
    if (FOptions.FShiftHSL)
        FOptions.FShiftHSL(*theme, 0, 0, 0);
    else
        theme->ShiftHSL(0, 0, 0, false);
    FOptions.btnApplyColors->setVisible(false);
    FOptions.btnResetColors->setVisible(false);
}

void TQxThemeQuickPanels::nklMoreShareboxQClick(QObject *sender)
{
    if (!FHost.GotoFrame)
        return;
    // The null test matters while no slider link exists: a null sender would otherwise equal the
    // null member and open the slider.
    if (sender && sender == nklMoreSliderQ) {
        FHost.GotoFrame(kTopicsFrame, kSliderTag);
        if (FHost.ShowStylePage)
            FHost.ShowStylePage(FPages.tabSlider);
        if (FHost.SetThemeMode)
            FHost.SetThemeMode();
        return;
    }
    // Any other sender, null included, leads to the share box; unlike the slider, it does not call
    // SetThemeMode.
    FHost.GotoFrame(kTopicsFrame, kShareboxTag);
    if (FHost.ShowStylePage)
        FHost.ShowStylePage(FPages.tabSharebox);
}
