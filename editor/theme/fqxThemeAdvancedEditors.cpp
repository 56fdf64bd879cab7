#include "editor/theme/fqxThemeAdvancedEditors.h"

#include "SharedUni/sNKCSSValues.h"
#include "editor/theme/fqxThemeStylePages.h"
#include "theme/uqxThemeCssCodec.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {

const QString kTransform = u"transform"_s;

// The property a field edits, as the pages name it.
QString HelpKeyword(const QLineEdit *field)
{
    return field->property("HelpKeyword").toString();
}

// The list's chosen item; empty without a choice.
QString ChosenText(const QComboBox *list)
{
    return list->currentIndex() < 0 ? QString() : list->currentText();
}

} // namespace

TQxThemeAdvancedEditors::TQxThemeAdvancedEditors(TQxThemeStylePages &pages, bool &updating,
                                                 TQxThemeAdvancedHost host, QObject *parent)
    : QObject(parent)
    , FHost(std::move(host))
    , FPages(pages)
    , FUpdating(updating)
{
    setObjectName(u"ThemeAdvancedEditors"_s);
    ConnectControls();
}

void TQxThemeAdvancedEditors::ConnectControls()
{
    TQxThemeStylePages &p = FPages;
    for (QLineEdit *field : {p.edtSizeW, p.edtSizeMinH})
        connect(field, &QLineEdit::textChanged, this, [this, field] { OnSizeChange(field); });
    connect(p.edtMaxW, &QLineEdit::textChanged, this, [this] { edtMaxWChange(); });
    // The fill's own selection passes here too: it sets the enabled fields and writes nothing.
    connect(p.cbxPosition, &QComboBox::currentIndexChanged, this,
            [this] { cbxPositionChange(FPages.cbxPosition); });
    for (QLineEdit *field : {p.edtPosL, p.edtPosT, p.edtPosR, p.edtPosB})
        connect(field, &QLineEdit::textChanged, this, [this, field] { edtPosChange(field); });
    connect(p.edtPosZIndex, &QLineEdit::textChanged, this, [this] { edtPosZIndexChange(); });
    connect(p.cbxFloat, &QComboBox::currentIndexChanged, this, [this] { cbxFloatChange(); });
    // A typed transform belongs to the element, not to the list every element offers.
    p.edtTransform->setInsertPolicy(QComboBox::NoInsert);
    // The shown text changes both when an item is chosen and at every typed key.
    connect(p.edtTransform, &QComboBox::currentTextChanged, this, [this] { edtTransformChange(); });
    connect(p.edtTransform->lineEdit(), &QLineEdit::editingFinished, this,
            [this] { edtTransformDone(); });
    for (QComboBox *list : {p.cbxTransProp, p.cbxTransFunc})
        connect(list, &QComboBox::currentIndexChanged, this, [this] { OnTransitionChange(); });
    for (QLineEdit *field : {p.edtTransDur, p.edtTransDelay})
        connect(field, &QLineEdit::textChanged, this, [this] { OnTransitionChange(); });
    connect(p.cbxGrayscale, &QComboBox::currentIndexChanged, this,
            [this] { cbxGrayscaleChange(FPages.cbxGrayscale); });
    connect(p.chkNoOutline, &QCheckBox::clicked, this, [this] { chkNoOutlineClick(); });
}

void TQxThemeAdvancedEditors::OnSizeChange(QLineEdit *sender)
{
    if (FUpdating)
        return;
    for (QLineEdit *field : {FPages.edtSizeW, FPages.edtSizeMinH}) {
        const QString text = field->text();
        // A stored "calc(...)" is shown as it is: a change of the other size must not delete it.
        if (sender && field != sender && !text.trimmed().isEmpty() && !HoldsAdvancedLength(text))
            continue;
        FHost.SetStyle(field == FPages.edtSizeW ? u"width"_s : u"min-height"_s,
                       AdvancedLengthValue(text));
    }
}

void TQxThemeAdvancedEditors::edtMaxWChange()
{
    if (FUpdating)
        return;
    FHost.SetStyle(u"max-width"_s, AdvancedLengthValue(FPages.edtMaxW->text()));
}

void TQxThemeAdvancedEditors::cbxPositionChange(QObject *sender)
{
    auto *list = qobject_cast<QComboBox *>(sender);
    if (!list)
        list = FPages.cbxPosition;
    FPages.UpdatePositionEnablers();
    if (FUpdating)
        return;
    FHost.SetStyle(u"position"_s, ChosenText(list));
}

void TQxThemeAdvancedEditors::edtPosChange(QLineEdit *sender)
{
    if (FUpdating || !sender)
        return;
    const QString prop = HelpKeyword(sender);
    if (prop.isEmpty())
        return;
    FHost.SetStyle(prop, AdvancedLengthValue(sender->text()));
}

void TQxThemeAdvancedEditors::edtPosZIndexChange()
{
    if (FUpdating)
        return;
    FHost.SetStyle(u"z-index"_s, ZIndexValue(FPages.edtPosZIndex->text()));
}

void TQxThemeAdvancedEditors::cbxFloatChange()
{
    if (FUpdating)
        return;
    FHost.SetStyle(u"float"_s, ChosenText(FPages.cbxFloat));
}

void TQxThemeAdvancedEditors::edtTransformChange()
{
    if (FUpdating)
        return;
    const QString value = FPages.edtTransform->currentText();
    FRefusedTransform.clear();
    // "skew(5" on the way to "skew(5deg)" is no value yet: it is not worth a message at every key.
    if (value.trimmed().isEmpty() || IsSoundCSSDeclaration(kTransform, value))
        FHost.SetStyle(kTransform, value);
}

void TQxThemeAdvancedEditors::edtTransformDone()
{
    if (FUpdating)
        return;
    const QString value = FPages.edtTransform->currentText();
    // The message box takes the focus, which ends the typing once more: one message is enough.
    if (value == FRefusedTransform)
        return;
    if (!value.trimmed().isEmpty() && !IsSoundCSSDeclaration(kTransform, value)) {
        FRefusedTransform = value;
        FHost.SetStyle(kTransform, value);
    }
}

void TQxThemeAdvancedEditors::OnTransitionChange()
{
    if (FUpdating)
        return;
    FHost.SetStyle(u"transition"_s,
                   TransitionValue(ChosenText(FPages.cbxTransProp), FPages.edtTransDur->text(),
                                   ChosenText(FPages.cbxTransFunc), FPages.edtTransDelay->text()));
}

void TQxThemeAdvancedEditors::cbxGrayscaleChange(QObject *sender)
{
    if (FUpdating)
        return;
    auto *list = qobject_cast<QComboBox *>(sender);
    if (!list)
        list = FPages.cbxGrayscale;
    const QString entry = ChosenText(list);
    FHost.SetStyle(u"filter"_s, entry.isEmpty() ? QString() : ListEntryValue(entry));
    if (FHost.ReloadPage)
        FHost.ReloadPage();
}

void TQxThemeAdvancedEditors::chkNoOutlineClick()
{
    if (FUpdating)
        return;
    FHost.SetStyle(u"outline"_s, FPages.chkNoOutline->isChecked() ? u"none"_s : QString());
}
