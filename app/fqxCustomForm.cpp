/*
 * Gives a form its translated texts and its colours, and supplies the base behaviour of dialogs
 * and step frames. AfterConstruction does the first translation and skinning, once;
 * HandleFormEvent calls it at the Polish event if it has not run yet, and translates again on a
 * language change. ApplySkin takes its colours mostly from the application palette and walks the
 * widget tree, treating each control first by class and then by object name. Translation has to
 * come before the first skinning, which measures captions and converts label texts.
 */
#include "app/fqxCustomForm.h"

#include "SharedUni/sNKLog.h"
#include "SharedUni/sNKUtilsOS.h"
#include "SharedUni/widgets/sNKControls.h"
#include "SharedUni/widgets/sNKHTMLText.h"
#include "SharedUni/widgets/sNKShape.h"
#include "locale/uqxTranslate.h"
#include "locale/widgets/uqxTranslateForms.h"
#include "model/uqxDirectories.h"
#include "settings/uqxSettings.h"

#include <QCheckBox>
#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QLineEdit>
#include <QPalette>
#include <QRadioButton>

#include <cstring>
#include <exception>
#include <typeinfo>

QString ApplicationTitle()
{
    return QStringLiteral("Quorel Zanvo");
}

TQxCustomForm::TQxCustomForm(QWidget *form)
    : FForm(form)
{}

TQxCustomForm::~TQxCustomForm() = default;

void TQxCustomForm::LoadContent() {}

void TQxCustomForm::AfterConstruction()
{
    if (FConstructed)
        return;
    // Set before the work starts, so a Polish event that arrives meanwhile does not start it a
    // second time.
    FConstructed = true;
    TranslateComponent(FForm);
    TranslateTextHints(false);
    ApplySkin(FForm, true);
}

void TQxCustomForm::HandleFormEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::Polish:
        // A form must not be shown untranslated, even when its constructor forgot to finish.
        if (!FConstructed)
            AfterConstruction();
        break;
    case QEvent::LanguageChange:
        // A form that is not finished yet is passed over, since AfterConstruction still has its
        // first translation to do.
        if (FConstructed) {
            RetranslateComponent(FForm);
            TranslateTextHints(true);
        }
        break;
    default:
        break;
    }
}

void TQxCustomForm::TranslateTextHints()
{
    TranslateTextHints(false);
}

// The flag tells the first translation (false) from a repeat after a language change (true) and is
// handed on to TranslateControlText, which gets the current hint and a setter to write the new
// one.
void TQxCustomForm::TranslateTextHints(bool again)
{
    const QList<QLineEdit *> edits = FForm->findChildren<QLineEdit *>();
    for (QLineEdit *edit : edits) {
        // Only the plain edit field: the derived ones hold hints of their own making.
        if (typeid(*edit) != typeid(QLineEdit) || edit->placeholderText().isEmpty())
            continue;
        TranslateControlText(
            edit, "hint", edit->placeholderText(),
            [edit](const QString &text) { edit->setPlaceholderText(text); }, again);
    }
}

// Skin

namespace {
// Filled once per ApplySkin call and passed down unchanged, so all controls of one pass share the
// same colours.
struct TSkinColors
{
    QColor Link;
    QColor Text;
    QColor NewFeature;
    QColor InfoBackground;
    QColor InfoText;
    QColor Separator;
};

void SetFontColor(QWidget *control, const QColor &color)
{
    // Widgets draw their text in different palette roles: labels use WindowText, edit fields Text
    // and push buttons ButtonText. Setting all three makes the routine work whatever the control
    // is.
    QPalette palette = control->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    palette.setColor(QPalette::ButtonText, color);
    control->setPalette(palette);
}

// A control that its parent's layout places and sizes; the designed width of such a control
// is the layout's to keep.
bool IsAligned(const QWidget *control)
{
    const QWidget *parent = control->parentWidget();
    return parent && parent->layout() && parent->layout()->indexOf(control) >= 0;
}

bool ClassIs(const QWidget *control, const char *name)
{
    // Compares the exact class name, so a subclass with its own Q_OBJECT does not match, unlike in
    // the qobject_cast tests of SkinByClass.
    return std::strcmp(control->metaObject()->className(), name) == 0;
}

// The information strips ("pnlInfo..." panels) draw their own background.
bool InInformationStrip(const QWidget *control)
{
    // The search starts at the parent, so a strip does not count as lying in itself, and goes up
    // to the top, so a label nested deeper in a strip is found too.
    for (const QWidget *parent = control->parentWidget(); parent; parent = parent->parentWidget())
        if (parent->objectName().startsWith(QLatin1String("pnlInfo")))
            return true;
    return false;
}

void SkinByClass(QWidget *control, const TSkinColors &colors, bool bCalledFromCreate)
{
    if (auto *checkBox = qobject_cast<QCheckBox *>(control)) {
        if (!IsAligned(checkBox))
            AutoSizeCheckBox(checkBox);
    } else if (auto *radio = qobject_cast<QRadioButton *>(control)) {
        if (!IsAligned(radio))
            AutoSizeRadioButton(radio);
    } else if (ClassIs(control, "TNKColorBox")) {
        QFont font = control->font();
        font.setPointSize(8);
        control->setFont(font);
    } else if (ClassIs(control, "TNKLabel") && control->property("HyperLink").toBool()) {
        SetFontColor(control, colors.Link);
    } else if (auto *html = qobject_cast<TDzHTMLText *>(control)) {
        // A message whose markup cannot be converted still shows, as it stands.
        try {
            // Converted in the first pass only: afterwards the label holds label markup, which
            // must not go through the conversion again. The property is set after the conversion,
            // so when that throws, the label stays unmarked and keeps its former text and colours.
            if (bCalledFromCreate) {
                html->SetText(HTMLToLabelMarkup(html->Text()));
                html->setProperty("HelpContext", 1);
            }
            // On an information strip the text takes the strip's colours, links included.
            const bool onStrip = InInformationStrip(html);
            // The colours come from the table and not from the strip's palette, which Skin sets
            // only after the strip's children are done.
            SetFontColor(html, onStrip ? colors.InfoText : colors.Text);
            html->SetStyleLinkNormal(onStrip ? colors.InfoText : colors.Link);
            html->SetStyleLinkHover(onStrip ? colors.InfoText : colors.Link);
        } catch (const std::exception &error) {
            DebugLog(QStringLiteral("HTML label %1: %2")
                         .arg(html->objectName(), QString::fromUtf8(error.what())));
        }
    }
}

void SkinByName(QWidget *control, const TSkinColors &colors)
{
    const QString name = control->objectName();
    if (name.startsWith(QLatin1String("lblNew"))) {
        SetFontColor(control, colors.NewFeature);
        QFont font = control->font();
        font.setBold(true);
        font.setPointSize(8);
        control->setFont(font);
    } else if (name.startsWith(QLatin1String("pnlInfo"))) {
        QPalette palette = control->palette();
        palette.setColor(QPalette::Window, colors.InfoBackground);
        palette.setColor(QPalette::WindowText, colors.InfoText);
        palette.setColor(QPalette::Text, colors.InfoText);
        control->setPalette(palette);
        // A plain panel does not paint its Window colour unless it fills its own background.
        control->setAutoFillBackground(true);
    } else if (name == QLatin1String("shpST")) {
        if (auto *shape = qobject_cast<TShape *>(control))
            shape->SetBrushColor(colors.Separator);
    }
}

void Skin(QWidget *control, const TSkinColors &colors, bool bCalledFromCreate)
{
    // A copy of the list, so the loop does not depend on the control's own list staying unchanged
    // while the children are skinned.
    const QObjectList children = control->children();
    for (QObject *child : children)
        if (child->isWidgetType())
            Skin(static_cast<QWidget *>(child), colors, bCalledFromCreate);
    // The name comes after the class and so has the last word: an HTML label named "lblNew..."
    // first gets the ordinary text colour, then the new-feature colour with a bold 8 point font.
    SkinByClass(control, colors, bCalledFromCreate);
    SkinByName(control, colors);
}
} // namespace

void TQxCustomForm::ApplySkin(QWidget *AMainControl, bool bCalledFromCreate)
{
    if (!AMainControl)
        return;
    // The application palette is used because the controls' own palettes may carry colours from an
    // earlier pass. It is read at each call, so after a change of colour scheme the skin must be
    // applied again, with bCalledFromCreate false.
    const QPalette style = QGuiApplication::palette();
    const bool dark = DarkColorScheme();
    TSkinColors colors;
    colors.Link = dark ? QColor(0x99, 0xeb, 0xff) : style.color(QPalette::Highlight);
    colors.Text = style.color(QPalette::WindowText);
    colors.NewFeature = dark ? QColor(0x00, 0xff, 0x00) : QColor(0x32, 0xcd, 0x32);
    colors.InfoBackground = style.color(QPalette::Highlight);
    colors.InfoText = style.color(QPalette::HighlightedText);
    colors.Separator = style.color(QPalette::Light);
    Skin(AMainControl, colors, bCalledFromCreate);
}

// Dialogs

TQxCustomDialog::TQxCustomDialog(QWidget *parent)
    : TQxForm<QDialog>(parent)
{}

void TQxCustomDialog::reject()
{
    // Escape and the window's close button end up here, so they give the result 2 and not
    // QDialog::Rejected, which is 0. For a code that is neither Accepted nor Rejected QDialog
    // emits finished alone, so a slot connected to rejected is not called.
    done(2);
}

// Step frames

TQxCustomMainForm::TQxCustomMainForm(QWidget *parent)
    : TQxForm<QWidget>(parent)
{}

// The base version ignores both arguments and only turns theme editing off; an override that does
// not call it leaves that setting as it was.
void TQxCustomMainForm::OnActivate(bool, int)
{
    QxSettings::SetThemeEditing(false);
}

int TQxCustomMainForm::OnContextHelp()
{
    return -1;
}

void TQxCustomMainForm::ShowSidePanel(bool) {}

bool TQxCustomMainForm::IsSidePanelVisible()
{
    return false;
}

void TQxCustomMainForm::OnBeforeClose() {}

void TQxCustomMainForm::OnEditedLanguageChanged()
{
    // A change of the edited language is handled as a fresh activation, so whatever OnActivate
    // does must bear being repeated while the frame is already active.
    OnActivate(true, 0);
}
