/*
 * Builds the dialog that asks which texts a machine translation is to cover. The constructor makes
 * every control, lays them out, calls AfterConstruction and only then looks up the service of the
 * settings in a small table, to put its link into the introduction and show its mark. The two
 * buttons end the dialog with mrOK or mrCancel; the choice itself stays in the radio buttons and
 * the edit field, which are public so that the caller can read them. Nothing here starts a
 * translation.
 */
#include "app/fqxDialogTranslateMode.h"

#include "SharedUni/widgets/sNKHTMLText.h"
#include "app/fqxDialogSME.h"
#include "app/uqxDataModule.h"
#include "locale/sNKLocale.h"
#include "locale/uqxTranslate.h"
#include "locale/widgets/uqxTranslateForms.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

// Sizes in logical pixels (two thirds of the design at 144 pixels per inch).
static constexpr int kClientWidth = 520;
static constexpr int kMarkSize = 20;

namespace {
// One known service. LinkText is only marked with N_ here; the constructor passes it through _()
// when it makes the link, so that the link appears in the language of that moment.
struct RTranslationService
{
    const char *Service;  // the value of [Translator] "Service" of the maker's settings
    const char *LinkText; // how the introduction names it
    const char *Address;  // its web page
};

// The constructor compares Service with the setting exactly, so the spelling and the lower case
// count. A further row also needs its own branch where the mark is chosen, since any row other
// than google and bing gets the MyMemory mark there.
constexpr RTranslationService kServices[] = {
    {"google", N_("Google translate service"), "https://translate.google.com/"},
    {"bing", N_("Microsoft Bing Translator"), "https://www.bing.com/translator"},
    {"mymemory", N_("MyMemory Translator"), "https://mymemory.translated.net/"},
};
} // namespace

// Makes a service's picture hidden; the constructor shows at most one of them. The pixmap is asked
// for at the parent's pixel ratio, so that the 20 by 20 mark stays sharp on a dense screen.
static QLabel *NewMark(QWidget *parent, const char *name, const char *icon)
{
    auto *mark = new QLabel(parent);
    mark->setObjectName(QLatin1String(name));
    mark->setFixedSize(kMarkSize, kMarkSize);
    // Tests and tools run without the program's data module: the dialog works without pictures.
    if (const TDataModule1 *module = DataModule1())
        mark->setPixmap(module->Icon(QLatin1String(icon))
                            .pixmap(QSize(kMarkSize, kMarkSize), parent->devicePixelRatioF()));
    mark->hide();
    return mark;
}

// The caption is read as Latin-1, so a source text with other characters would come out garbled.
static QRadioButton *NewChoice(QWidget *parent, const char *name, const char *caption)
{
    auto *choice = new QRadioButton(QLatin1String(caption), parent);
    choice->setObjectName(QLatin1String(name));
    return choice;
}

TQxDialogTranslateMode::TQxDialogTranslateMode(QWidget *AOwner)
    : TQxCustomDialog(AOwner)
{
    setObjectName(QStringLiteral("QxDialogTranslateMode"));
    setWindowTitle(N_("Automatic Translation"));

    HTMLabelIntro = new TDzHTMLText(this);
    HTMLabelIntro->setObjectName(QStringLiteral("HTMLabelIntro"));
    HTMLabelIntro->setWordWrap(true);
    // The %s must survive until the service is looked up at the end of the constructor: it is the
    // place the link is put into.
    HTMLabelIntro->SetText(
        N_("Select below the range of texts to translate with the %s. Please keep in mind that "
           "the most sophisticated software doesn't approach the skill of a professional "
           "translator, therefore the translated texts need to be reviewed by a human."));

    rbtSelText = NewChoice(this, "rbtSelText",
                           N_("Translate the selected text (you may change it below before "
                              "translation)"));
    rbtSelText->setChecked(true);
    mmoUText = new QPlainTextEdit(this);
    mmoUText->setObjectName(QStringLiteral("mmoUText"));
    mmoUText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mmoUText->setFixedHeight(80);
    rbtEmptyTextOnly =
        NewChoice(this, "rbtEmptyTextOnly", N_("Translate only the untranslated texts"));
    rbtEmptyAndFuzzyTextOnly =
        NewChoice(this, "rbtEmptyAndFuzzyTextOnly",
                  N_("Translate ALL the untranslated and approximately translated texts"));
    rbtAllTexts = NewChoice(
        this, "rbtAllTexts",
        N_("Translate ALL the texts (WARNING: this will replace all the translated texts)"));
    // The group makes the four choices exclude each other by itself, whatever widgets they are
    // placed in. It belongs to the dialog and draws nothing.
    auto *group = new QButtonGroup(this);
    for (QRadioButton *choice :
         {rbtSelText, rbtEmptyTextOnly, rbtEmptyAndFuzzyTextOnly, rbtAllTexts})
        group->addButton(choice);

    Label5 = new QLabel(N_("Powered by"), this);
    Label5->setObjectName(QStringLiteral("Label5"));
    imgGoogle = NewMark(this, "imgGoogle", "google");
    imgBing = NewMark(this, "imgBing", "microsoft-bing");
    imgMyMemory = NewMark(this, "imgMyMemory", "translate");

    btnOK = new QPushButton(N_("Translate"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(N_("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    connect(btnOK, &QPushButton::clicked, this, [this] { done(mrOK); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });

    // The marks stand right after "Powered by", one at a time in the same place.
    auto *bottom = new QHBoxLayout;
    bottom->setSpacing(4);
    bottom->addWidget(Label5);
    bottom->addWidget(imgGoogle);
    bottom->addWidget(imgBing);
    bottom->addWidget(imgMyMemory);
    bottom->addStretch();
    bottom->addWidget(btnOK);
    bottom->addWidget(btnCancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(HTMLabelIntro);
    layout->addSpacing(6);
    layout->addWidget(rbtSelText);
    layout->addWidget(mmoUText);
    layout->addWidget(rbtEmptyTextOnly);
    layout->addWidget(rbtEmptyAndFuzzyTextOnly);
    layout->addWidget(rbtAllTexts);
    layout->addStretch();
    layout->addLayout(bottom);
    // The choices keep their one line each; the introduction wraps at the dialog's width.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // With a layout of fixed size the dialog takes its width from its contents, so the wrapped
    // introduction needs a width of its own.
    HTMLabelIntro->setFixedWidth(kClientWidth);

    AfterConstruction();

    // This follows AfterConstruction on purpose: until then the introduction is still the plain N_
    // text with its %s, and the link carries a text that _() has already translated.
    const QString service = TranslationService();
    for (const RTranslationService &known : kServices) {
        if (service != QLatin1String(known.Service))
            continue;
        const QString link = QStringLiteral("<a:") + QLatin1String(known.Address) +
                             QStringLiteral(">") + _(known.LinkText) + QStringLiteral("</a>");
        HTMLabelIntro->SetText(HTMLabelIntro->Text().replace(QStringLiteral("%s"), link));
        // For "bing" the first test fails and the second gives imgBing; "mymemory" fails both and
        // gets imgMyMemory. A service outside the table never comes here, so no mark is shown for
        // it.
        QLabel *mark = service == QLatin1String("google") ? imgGoogle
                       : service == QLatin1String("bing") ? imgBing
                                                          : imgMyMemory;
        mark->show();
    }
}
