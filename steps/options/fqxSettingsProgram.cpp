// The program's own settings page of the options step.
#include "steps/options/fqxMainFrameSettings.h"
#include "steps/options/uqxSettingsControls.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKProgramServices.h"
#include "app/fqxMainForm.h"
#include "locale/uqxLocale.h"
#include "locale/uqxTranslate.h"
#include "model/uqxDirectories.h"
#include "model/uqxMainServices.h"
#include "steps/options/uqxSettingsRules.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QIcon>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

using QxSettingsControls::Heading;

// A switch of [General] written at once by its box.
QCheckBox *ProgramBox(QWidget *parent, QLayout *layout, const char *name, const QString &caption,
                      const QString &key)
{
    // Creates a box named after its setting and adds it to the given layout. The caller gets the
    // pointer back, because LoadProgramSettings later fills the box.
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(QLatin1StringView(name));
    layout->addWidget(box);
    // An empty key makes no connection, so ticking such a box stores nothing here. The key is
    // captured by value because the reference parameter is gone by the time the box is toggled,
    // and the box serves as context object, so the connection ends with it.
    if (!key.isEmpty())
        QObject::connect(box, &QCheckBox::toggled, box, [key](bool on) {
            ProgramServices().Settings().WriteBool(u"General"_s, key, on);
        });
    return box;
}

} // namespace

// Creates the widgets of the page and connects them; the stored values come later from
// LoadProgramSettings. Changes go to three places: the program's ini file for boxes and toolbar
// lists, the main form for language and colors, and the site for the date format.
void TQxMainFrameSettings::BuildProgramTab()
{
    // PageOfEntry has to return a scroll area whose widget already carries a QVBoxLayout. Neither
    // cast is checked here, so the page must exist before this method runs.
    auto *page = qobject_cast<QScrollArea *>(PageOfEntry(u"lylZanvoSettings"_s));
    QWidget *body = page->widget();
    auto *layout = static_cast<QVBoxLayout *>(body->layout());

    Heading(body, layout, _("User interface"));
    auto *form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    cbxUILang = new QComboBox(body);
    cbxUILang->setObjectName(u"cbxUILang"_s);
    QStringList languages;
    AddUILanguages(languages);
    // Each language beside its flag; the templates hold them as SVG, a missing one leaves the name.
    cbxUILang->setIconSize(QSize(24, 18));
    const QString flags = ProgramServices().TemplatesDir() + u"images/flags/"_s;
    for (const QString &entry : std::as_const(languages)) {
        // An entry has the form caption=code. The part before the sign is shown, the part after it
        // names the flag file, and the whole entry is kept as item data so that cbxUILangChange
        // can cut out the code again.
        const QString code = entry.section(u'=', 1);
        QIcon flag;
        // The PNG is tried first and the SVG only while no flag is loaded. For a code "fr" that
        // means fr.png, then fr.svg, both in images/flags/.
        for (const QString &ext : {u".png"_s, u".svg"_s})
            if (flag.isNull() && QFileInfo::exists(flags + code + ext))
                flag = QIcon(flags + code + ext);
        cbxUILang->addItem(flag, entry.section(u'=', 0, 0), entry);
    }
    cbxUILang->setCurrentIndex(SelectEntryByValue(languages, GetUILanguage(), true));
    form->addRow(_("Language"), cbxUILang);
    layout->addLayout(form);
    lblUILangHint = new QLabel(_("Close and restart Zanvo to apply the new language"), body);
    lblUILangHint->setObjectName(u"lblUILangHint"_s);
    lblUILangHint->setStyleSheet(u"color: red; font-weight: bold;"_s);
    lblUILangHint->hide();
    layout->addWidget(lblUILangHint);

    Heading(body, layout, _("Color mode"));
    rbtColorModeAuto = new QRadioButton(_("Syncs with your Windows setting"), body);
    rbtColorModeAuto->setObjectName(u"rbtColorModeAuto"_s);
    // The property carries the scheme name that rbtColorModeAutoClick hands to SetAppColorScheme.
    // LoadProgramSettings compares the stored scheme with the same words, so a renamed value must
    // change in both places.
    rbtColorModeAuto->setProperty("HelpKeyword", u"auto"_s);
    rbtColorModeLight = new QRadioButton(_("Light"), body);
    rbtColorModeLight->setObjectName(u"rbtColorModeLight"_s);
    rbtColorModeLight->setProperty("HelpKeyword", u"light"_s);
    rbtColorModeDark = new QRadioButton(_("Dark"), body);
    rbtColorModeDark->setObjectName(u"rbtColorModeDark"_s);
    rbtColorModeDark->setProperty("HelpKeyword", u"dark"_s);
    // The three buttons share the parent body, which makes them exclude each other without a
    // button group. They use clicked, not toggled: setChecked in LoadProgramSettings then saves
    // nothing, and a choice is handled once instead of also for the button that goes off.
    for (QRadioButton *button : {rbtColorModeAuto, rbtColorModeLight, rbtColorModeDark}) {
        layout->addWidget(button);
        connect(button, &QRadioButton::clicked, this,
                [this, button] { rbtColorModeAutoClick(button); });
    }

    auto *toolbar = new QGroupBox(_("Design toolbar buttons"), body);
    toolbar->setObjectName(u"gbxDesignToolbar"_s);
    auto *toolbarForm = new QFormLayout(toolbar);
    toolbarForm->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    cbxDesignToolbarAlign = new QComboBox(toolbar);
    cbxDesignToolbarAlign->setObjectName(u"cbxDesignToolbarAlign"_s);
    // The position counts: index 0 is stored as DesignToolbarOnLeft = true, index 1 as false.
    cbxDesignToolbarAlign->addItems({_("Left"), _("Right")});
    toolbarForm->addRow(_("Alignment"), cbxDesignToolbarAlign);
    cbxDesignToolbarSize = new QComboBox(toolbar);
    cbxDesignToolbarSize->setObjectName(u"cbxDesignToolbarSize"_s);
    // The index itself is the stored DesignToolbarSize, from 0 to 2. Reordering the entries would
    // change the meaning of values already saved.
    cbxDesignToolbarSize->addItems({_("Default"), _("Medium"), _("Small")});
    toolbarForm->addRow(_("Size"), cbxDesignToolbarSize);
    lblNewDesigntoolbar = new QLabel(_("New !"), toolbar);
    lblNewDesigntoolbar->setObjectName(u"lblNewDesigntoolbar"_s);
    toolbarForm->addRow(lblNewDesigntoolbar);
    layout->addWidget(toolbar);

    Heading(body, layout, _("Spell check"));
    chkSpellChecking = ProgramBox(body, layout, "chkSpellChecking",
                                  _("Enable spell checking in Topics step editor"),
                                  u"SpellChecking"_s);
    chkHideSidebar = ProgramBox(
        body, layout, "chkHideSidebar",
        _("Hide or show the Zanvo sidebar by clicking the main step buttons multiple times"),
        u"HideSidebar"_s);

    Heading(body, layout, _("Date format"));
    auto *dateForm = new QFormLayout;
    dateForm->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    cbxUserDateFormat = new QComboBox(body);
    cbxUserDateFormat->setObjectName(u"cbxUserDateFormat"_s);
    cbxUserDateFormat->addItems({_("Date (dd/mm/yyyy)"), _("Date (mm/dd/yyyy)")});
    dateForm->addRow(cbxUserDateFormat, new QLabel(_("(used in Zanvo and in forms)"), body));
    layout->addLayout(dateForm);

    Heading(body, layout, _("Warning messages"))->setObjectName(u"lylWarningDebug"_s);
    // Stored for a closing warning that nothing shows yet.
    chkOldBackupWarning = ProgramBox(body, layout, "chkOldBackupWarning",
                                     _("Display a warning when closing Zanvo if the last backup "
                                       "of your site is older than 2 days"),
                                     u"CheckOldBackup"_s);
    chkHtaccessWarning = ProgramBox(body, layout, "chkHtaccessWarning",
                                    _("Display a warning message regarding htaccess file"), {});

    // QComboBox emits activated only for a choice by the user, so the setCurrentIndex calls while
    // building and loading do not come back here as edits.
    connect(cbxUILang, &QComboBox::activated, this, [this] { cbxUILangChange(); });
    connect(cbxDesignToolbarAlign, &QComboBox::activated, this, [](int index) {
        ProgramServices().Settings().WriteBool(u"General"_s, u"DesignToolbarOnLeft"_s, index == 0);
    });
    connect(cbxDesignToolbarSize, &QComboBox::activated, this, [](int index) {
        if (index >= 0)
            ProgramServices().Settings().WriteInteger(u"General"_s, u"DesignToolbarSize"_s, index);
    });
    // Unlike the lists above, the date format belongs to the site, so it goes through EditSite and
    // marks the site modified. Index 0 is dd/mm/yyyy, the same mapping LoadProgramSettings uses to
    // select the entry.
    connect(cbxUserDateFormat, &QComboBox::activated, this, [this](int index) {
        EditSite([index](TQxSite &site) {
            site.SetUserDateFormat(index == 0 ? u"dd/mm/yyyy"_s : u"mm/dd/yyyy"_s);
            site.SetModified(true);
        });
    });
}

void TQxMainFrameSettings::cbxUILangChange()
{
    // Without a current item the data is empty, and so is the code; then no language is set and
    // the hint is hidden.
    const QString value = cbxUILang->currentData().toString().section(u'=', 1);
    if (!value.isEmpty())
        if (auto *main = dynamic_cast<TQxMainForm *>(&QxMainServices()))
            main->SetLanguage(value, false);
    // The comparison comes after SetLanguage and ignores case, so "FR" against "fr" counts as the
    // same language and keeps the hint hidden.
    lblUILangHint->setVisible(!value.isEmpty() &&
                              value.compare(GetUILanguage(), Qt::CaseInsensitive) != 0);
}

void TQxMainFrameSettings::rbtColorModeAutoClick(QRadioButton *sender)
{
    // While FUpdating is set, a click is ignored and the scheme stays as it is.
    if (FUpdating)
        return;
    // The main form recolors itself only when SetAppColorScheme returns true.
    if (SetAppColorScheme(sender->property("HelpKeyword").toString()))
        if (auto *main = dynamic_cast<TQxMainForm *>(&QxMainServices()))
            main->UpdateDarkColorMode();
}

// Shows the stored program settings and the site's date format on the page. The radio buttons and
// lists are set without triggering their handlers; the boxes do trigger theirs, through toggled.
void TQxMainFrameSettings::LoadProgramSettings(TQxSite &site)
{
    TCustomIniFile &ini = ProgramServices().Settings();
    // A missing key counts as auto. A stored value other than auto or dark selects Light.
    const QString scheme = ini.ReadString(u"General"_s, u"AppColorScheme"_s, u"auto"_s);
    (scheme == u"auto"_s ? rbtColorModeAuto
     : scheme == u"dark"_s ? rbtColorModeDark
                          : rbtColorModeLight)
        ->setChecked(true);
    cbxDesignToolbarAlign->setCurrentIndex(
        ini.ReadBool(u"General"_s, u"DesignToolbarOnLeft"_s, false) ? 0 : 1);
    const int size = ini.ReadInteger(u"General"_s, u"DesignToolbarSize"_s, 0);
    // A stored size outside 0 to 2, say 5, is shown as Default; the ini file keeps its value until
    // the user picks an entry.
    cbxDesignToolbarSize->setCurrentIndex(size >= 0 && size <= 2 ? size : 0);
    // Setting a box writes it back, so a missing key is stored with the value shown.
    const std::pair<QCheckBox *, std::pair<const char *, bool>> boxes[] = {
        {chkSpellChecking, {"SpellChecking", true}},
        {chkHideSidebar, {"HideSidebar", false}},
        {chkOldBackupWarning, {"CheckOldBackup", true}},
    };
    for (const auto &[box, key] : boxes) {
        const bool value = ini.ReadBool(u"General"_s, QLatin1StringView(key.first), key.second);
        // toggled fires only on a real change, so an equal value has to be written by hand. With
        // both keys missing and fresh, unticked boxes, HideSidebar (false) is written here, while
        // SpellChecking (true) is written by the handler that setChecked triggers.
        if (box->isChecked() == value)
            ini.WriteBool(u"General"_s, QLatin1StringView(key.first), value);
        box->setChecked(value);
    }
    // Any format other than dd/mm/yyyy selects the second entry.
    cbxUserDateFormat->setCurrentIndex(site.UserDateFormat() == u"dd/mm/yyyy"_s ? 0 : 1);
}
