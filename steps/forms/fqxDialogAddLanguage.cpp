/*
 * Builds a dialog that lists languages by name and hands back the code of the one picked. The
 * constructor does nearly all the work: it lays out the widgets, gathers the codes either from the
 * caller's text or from the full table, drops the excluded ones and fills the list. Each list
 * entry carries its code as hidden data, which SelectedCode reads through CodeAt. The caller runs
 * the dialog and asks for the code once it has closed with mrOK.
 */
#include "steps/forms/fqxDialogAddLanguage.h"

#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "editor/dialogs/uqxEditorDialogs.h"
#include "locale/sNKLocale.h"
#include "locale/uqxTranslate.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

using namespace Qt::StringLiterals;

TQxDialogAddLanguage::TQxDialogAddLanguage(QWidget *AOwner, const QString &ALangs,
                                           const QString &ATopicName,
                                           const QString &AExcludeLangs)
    : TQxCustomDialog(AOwner)
{
    setObjectName(u"QxDialogAddLanguage"_s);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(_("Add a Language"));

    lblNewLang = Named(new QLabel(_("New language to add"), this), u"lblNewLang"_s);
    lbxLocaleList = Named(new QListWidget(this), u"lbxLocaleList"_s);
    lbxLocaleList->setStyleSheet(u"QListWidget::item { padding-left: 2px; }"_s);
    lblNewLang->setBuddy(lbxLocaleList);
    // The country choice belongs to the form but no use of it asks for a country.
    pnlCountry = Named(new QWidget(this), u"pnlCountry"_s);
    lblCountry = Named(new QLabel(_("Country"), pnlCountry), u"lblCountry"_s);
    cbxCountry = Named(new QComboBox(pnlCountry), u"cbxCountry"_s);
    auto *country = new QHBoxLayout(pnlCountry);
    country->setContentsMargins(0, 0, 0, 0);
    country->addWidget(lblCountry);
    country->addWidget(cbxCountry, 1);
    pnlCountry->hide();
    QHBoxLayout *buttons = MakeOKCancelRow(this, btnAdd, btnCancel, _("Add"));
    btnAdd->setObjectName(u"btnAdd"_s);
    btnAdd->setDefault(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblNewLang);
    layout->addWidget(lbxLocaleList, 1);
    layout->addWidget(pnlCountry);
    layout->addLayout(buttons);

    // A caller's text such as "en\n fr\n" becomes "en" and "fr": blanks are trimmed first, so that
    // a line of blanks counts as empty and is removed as well.
    QStringList codes;
    if (!ALangs.isEmpty()) {
        codes = ALangs.split(u'\n');
        for (QString &code : codes)
            code = code.trimmed();
        codes.removeAll(QString());
        btnAdd->setText(_("OK"));
        lblNewLang->setText(_("Language"));
        // A topic named Home gives the caption: Open topic "Home". Without a name the caption
        // stops after the word topic.
        QString caption = _("Open") + u' ' + _("Topic").toLower();
        if (!ATopicName.isEmpty())
            caption += u" \""_s + ATopicName + u'"';
        setWindowTitle(caption);
    } else {
        FillLanguageCodeList(codes);
    }
    // A plain substring test, as the site's language list is stored: "<mainlang>" already
    // replaced by the main language's code.
    if (!AExcludeLangs.isEmpty()) {
        const QString excluded = AExcludeLangs + u';';
        // Runs from the end so that a removal does not shift the entries still to be tested.
        for (qsizetype i = codes.size() - 1; i >= 0; --i)
            if (excluded.contains(codes.at(i)))
                codes.removeAt(i);
    }
    for (const QString &code : codes) {
        auto *item = new QListWidgetItem(LanguageCodeToName(code), lbxLocaleList);
        // The entry shows a name, so the code has to travel with it for CodeAt to find.
        item->setData(Qt::UserRole, code);
    }
    // With nothing left to offer, the button stays disabled and no row is selected.
    btnAdd->setEnabled(lbxLocaleList->count() > 0);
    if (btnAdd->isEnabled())
        lbxLocaleList->setCurrentRow(0);

    connect(btnAdd, &QPushButton::clicked, this, [this] { done(mrOK); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(lbxLocaleList, &QListWidget::itemDoubleClicked, this, [this] {
        if (lbxLocaleList->currentRow() >= 0)
            done(mrOK);
    });
    AfterConstruction();
    resize(320, 400);
}

QString TQxDialogAddLanguage::CodeAt(int row) const
{
    // QListWidget returns null for a row outside the list, -1 included, which is how "no
    // selection" becomes an empty code.
    const QListWidgetItem *item = lbxLocaleList->item(row);
    return item ? item->data(Qt::UserRole).toString() : QString();
}

QString TQxDialogAddLanguage::SelectedCode() const
{
    return CodeAt(lbxLocaleList->currentRow());
}
