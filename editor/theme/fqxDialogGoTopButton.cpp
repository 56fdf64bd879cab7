/*
 * Builds and runs the modal dialog that edits the look of a site's floating scroll buttons. The
 * constructor makes the widgets, reads one TQxGoTopButtonLook from the site, selects the matching
 * rows and only then connects the signals. Until OK the edits live in the controls alone;
 * btnOKClick gathers them into a new look and stores it in one call. List rows and stored values
 * are converted by paired helpers, so a list's order has to agree with the helper that reads it
 * back. InstallGoTopButtonDialog hooks the dialog into the editor.
 */
#include "editor/theme/fqxDialogGoTopButton.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsOS.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/widgets/sNKControls.h"
#include "SharedUni/widgets/sNKHTMLText.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "app/sNKColorBox.h"
#include "editor/dialogs/fqxDialogInput.h"
#include "editor/dialogs/uqxEditorDialogs.h"
#include "editor/theme/fqxCaptionValueList.h"
#include "editor/theme/uqxGoTopButton.h"
#include "editor/uqxEditorHooks.h"
#include "locale/uqxTranslate.h"
#include "model/uqxMainServices.h"
#include "model/uqxSite.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

using namespace Qt::StringLiterals;

namespace {

// The size names stand a little further in than the other caption lists' captions.
constexpr int kIconSizeIndent = 4;

} // namespace

QString TQxDialogGoTopButton::IconFontFamily()
{
    // Added once for the whole run: a second dialog finds it there, and the dialogs that add the
    // same file for their own lifetime remove only their own copy.
    static const QString family = [] {
        // addApplicationFont gives -1 when the file can't be loaded. The family list is then left
        // empty and the name falls back to the literal below, which still works if the system has
        // a font of that name.
        const int id =
            QFontDatabase::addApplicationFont(ProgramServices().TemplatesDir() +
                                              u"scripts/bootstrap/fonts/fontawesome-webfont.ttf"_s);
        const QStringList families =
            id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
        return families.isEmpty() ? u"FontAwesome"_s : families.constFirst();
    }();
    return family;
}

QString TQxDialogGoTopButton::ButtonDownHelpMarkup()
{
    // The English text keeps its first two parenthesised items; a translation is cut the same
    // way when it has two commas.
    QString noNav = _("No navigation (no header, no menu, no footer)");
    // Cutting at the second comma turns "No navigation (no header, no menu, no footer)" into "No
    // navigation (no header, no menu)". With fewer than two commas the text stays whole.
    const qsizetype first = noNav.indexOf(u',');
    const qsizetype second = first < 0 ? -1 : noNav.indexOf(u',', first + 1);
    if (second >= 0)
        noNav = noNav.left(second) + u')';
    // Bold up to the parenthesis.
    const qsizetype paren = noNav.indexOf(u'(');
    // The two halves are escaped separately, because escaping the joined string would also escape
    // the bold tags. Without a parenthesis the whole text goes bold.
    const QString noNavItem = paren < 0 ? u"<b>"_s + noNav.toHtmlEscaped() + u"</b>"_s
                                        : u"<b>"_s + noNav.left(paren).toHtmlEscaped() + u"</b>"_s +
                                              noNav.mid(paren).toHtmlEscaped();
    const QString fullHeight = u"<b>"_s + _("Full height").toHtmlEscaped() + u"</b>"_s;
    // The sentence with %s is escaped before FormatText fills it in, since fullHeight already
    // holds markup that must survive. Escaping leaves %s itself unchanged.
    return _("The scroll down button appears automatically only when the following 3 options are "
             "activated in a topic:")
               .toHtmlEscaped() +
           u"<ul><li>"_s + noNavItem + u"</li><li><b>"_s + _("No theme").toHtmlEscaped() +
           u"</b></li><li>"_s +
           FormatText(_("whose first paragraph uses the %s option").toHtmlEscaped(), fullHeight) +
           u"</li></ul>"_s;
}

// Keeps a reference to the site, not a copy, so the site must outlive the dialog.
TQxDialogGoTopButton::TQxDialogGoTopButton(QWidget *AOwner, TQxSite &site)
    : TQxCustomDialog(AOwner)
    , FSite(site)
{
    setObjectName(u"qxDialogGoTopButton"_s);
    const QString topCaption = _("Button \"Back to top\"");

    chkUseButton = Named(new QCheckBox(_("Add this button to every pages of your website"), this),
                         u"chkUseButton"_s);
    // Holds everything the check box governs. The check box is a child of the dialog instead, so
    // it stays usable when the controls in here are disabled.
    pnlButtonProps = Named(new QWidget(this), u"pnlButtonProps"_s);

    lblIconStyle = Named(new QLabel(_("Icon"), pnlButtonProps), u"lblIconStyle"_s);
    cbxIconStyle = Named(new QComboBox(pnlButtonProps), u"cbxIconStyle"_s);
    lblIconSize = Named(new QLabel(_("Size"), pnlButtonProps), u"lblIconSize"_s);
    cbxIconSize = Named(new TQxCaptionValueList(pnlButtonProps), u"cbxIconSize"_s);
    cbxIconSize->SetCaptionIndent(kIconSizeIndent);
    lblIconColor = Named(new QLabel(_("Color"), pnlButtonProps), u"lblIconColor"_s);
    nkcIconColor = Named(new TNKColorBox(pnlButtonProps), u"nkcIconColor"_s);
    lblIconBkgColor = Named(new QLabel(_("Background"), pnlButtonProps), u"lblIconBkgColor"_s);
    nkcIconBkgColor = Named(new TNKColorBox(pnlButtonProps), u"nkcIconBkgColor"_s);
    lblIconStyle->setBuddy(cbxIconStyle);
    lblIconSize->setBuddy(cbxIconSize);
    lblIconColor->setBuddy(nkcIconColor);
    lblIconBkgColor->setBuddy(nkcIconBkgColor);
    auto *look = new QGridLayout;
    look->addWidget(lblIconStyle, 0, 0);
    look->addWidget(cbxIconStyle, 0, 1);
    look->addWidget(lblIconSize, 0, 2);
    look->addWidget(cbxIconSize, 0, 3);
    look->addWidget(lblIconColor, 1, 0);
    look->addWidget(nkcIconColor, 1, 1);
    look->addWidget(lblIconBkgColor, 1, 2);
    look->addWidget(nkcIconBkgColor, 1, 3);
    look->setColumnStretch(1, 1);
    look->setColumnStretch(3, 1);

    gbxButtonShape = Named(new QGroupBox(_("Style"), pnlButtonProps), u"gbxButtonShape"_s);
    // The three radio buttons share the group box as parent, which is what makes Qt treat them as
    // mutually exclusive.
    rbtShapeSquare = Named(new QRadioButton(_("Square"), gbxButtonShape), u"rbtShapeSquare"_s);
    rbtShapeRounded =
        Named(new QRadioButton(_("Round corners"), gbxButtonShape), u"rbtShapeRounded"_s);
    rbtShapeDisc = Named(new QRadioButton(_("Circle"), gbxButtonShape), u"rbtShapeDisc"_s);
    auto *shapes = new QHBoxLayout(gbxButtonShape);
    shapes->addWidget(rbtShapeSquare);
    shapes->addWidget(rbtShapeRounded);
    shapes->addWidget(rbtShapeDisc);
    shapes->addStretch(1);

    gbxBtnDown = Named(new QGroupBox(_("Button \"scroll down\""), pnlButtonProps), u"gbxBtnDown"_s);
    htmButtonDownHlp = Named(new TDzHTMLText(gbxBtnDown), u"htmButtonDownHlp"_s);
    htmButtonDownHlp->setWordWrap(true);
    lblBtnAnim = Named(new QLabel(_("Animation"), gbxBtnDown), u"lblBtnAnim"_s);
    cbxBtnAnim = Named(new TQxCaptionValueList(gbxBtnDown), u"cbxBtnAnim"_s);
    lblBtnAnimCount = Named(new QLabel(_("Loop"), gbxBtnDown), u"lblBtnAnimCount"_s);
    cbxBtnAnimCount = Named(new TQxCaptionValueList(gbxBtnDown), u"cbxBtnAnimCount"_s);
    lblBtnAnim->setBuddy(cbxBtnAnim);
    lblBtnAnimCount->setBuddy(cbxBtnAnimCount);
    auto *animation = new QHBoxLayout;
    animation->addWidget(lblBtnAnim);
    animation->addWidget(cbxBtnAnim, 1);
    animation->addSpacing(12);
    animation->addWidget(lblBtnAnimCount);
    animation->addWidget(cbxBtnAnimCount, 1);
    auto *down = new QVBoxLayout(gbxBtnDown);
    down->addWidget(htmButtonDownHlp);
    down->addLayout(animation);

    gbxBtnTop = Named(new QGroupBox(topCaption, pnlButtonProps), u"gbxBtnTop"_s);
    lblStartPos =
        Named(new QLabel(_("Show button after a scroll down of"), gbxBtnTop), u"lblStartPos"_s);
    edtStartPos = Named(new QLineEdit(gbxBtnTop), u"edtStartPos"_s);
    // Digits only, as many as the largest distance has.
    edtStartPos->setMaxLength(4);
    // The pattern also matches an empty text, so the edit can be blank when OK is clicked;
    // btnOKClick passes the raw text through GoTopStartPosOf rather than reading the arrows'
    // position.
    edtStartPos->setValidator(
        new QRegularExpressionValidator(QRegularExpression(u"[0-9]{0,4}"_s), edtStartPos));
    edtStartPos->setFixedWidth(edtStartPos->fontMetrics().horizontalAdvance(u"00000"_s) + 12);
    lblStartPos->setBuddy(edtStartPos);
    updStartPos = Named(new TQxUpDown(gbxBtnTop), u"updStartPos"_s);
    updStartPos->SetRange(1, kGoTopStartPosMax);
    updStartPos->SetAssociate(edtStartPos);
    lblStartPosUnit = Named(new QLabel(u"px"_s, gbxBtnTop), u"lblStartPosUnit"_s);
    // The edit 8 pixels right of its label, the unit 8 pixels right of the arrows.
    auto *start = new QHBoxLayout(gbxBtnTop);
    start->setSpacing(0);
    start->addWidget(lblStartPos);
    start->addSpacing(8);
    start->addWidget(edtStartPos);
    start->addWidget(updStartPos);
    start->addSpacing(8);
    start->addWidget(lblStartPosUnit);
    start->addStretch(1);

    auto *props = new QVBoxLayout(pnlButtonProps);
    props->setContentsMargins(0, 0, 0, 0);
    props->addLayout(look);
    props->addWidget(gbxButtonShape);
    props->addWidget(gbxBtnDown);
    props->addWidget(gbxBtnTop);

    // Also sets btnOK and btnCancel, so it has to run before they are connected below.
    QHBoxLayout *closing = MakeOKCancelRow(this, btnOK, btnCancel, _("OK"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(chkUseButton);
    layout->addWidget(pnlButtonProps, 1);
    layout->addLayout(closing);

    AfterConstruction();

    const TQxGoTopButtonLook stored = ReadGoTopButtonLook(FSite);
    chkUseButton->setChecked(stored.Show);
    // The distance is set through the arrows, which were associated with the edit above;
    // btnOKClick later reads it from the edit's text.
    updStartPos->SetPosition(stored.StartPos);

    cbxIconSize->addItems(GoTopSizeEntries());
    // A size outside the table shows none; OK then stores the empty size.
    cbxIconSize->setCurrentIndex(GoTopSizeRow(stored.Size));
    AutoSizeCheckBox(chkUseButton);

    // The designed caption + "Scroll down", taken from between the quotes of the group's caption.
    QString downName = CopyBetween(_("Button \"scroll down\""), u"\""_s, u"\""_s);
    if (downName.isEmpty())
        downName = _("Button \"scroll down\"");
    setWindowTitle(topCaption + u" + \""_s + UpperFirstChar(downName) + u'"');

    // The stored radius is reduced to one of three shapes. OK writes back the radius GoTopRadiusOf
    // gives for the checked shape, not the value read here.
    switch (GoTopShapeOf(stored.Radius)) {
    case TQxGoTopShape::Square:
        rbtShapeSquare->setChecked(true);
        break;
    case TQxGoTopShape::Rounded:
        rbtShapeRounded->setChecked(true);
        break;
    case TQxGoTopShape::Disc:
        rbtShapeDisc->setChecked(true);
        break;
    }
    nkcIconColor->SetSelected(HTMLToColor(stored.Color));
    nkcIconBkgColor->SetSelected(HTMLToColor(stored.BkgColor));
    for (QRadioButton *shape : {rbtShapeSquare, rbtShapeRounded, rbtShapeDisc})
        AutoSizeRadioButton(shape);

    htmButtonDownHlp->SetText(ButtonDownHelpMarkup());

    cbxBtnAnim->addItems(GoDownAnimEntries());
    // If no row is selected for the stored animation, the index is -1, which cbxBtnAnimChange
    // treats like row 0: the loop list is disabled.
    cbxBtnAnim->setCurrentIndex(cbxBtnAnim->IndexOfValue(stored.DownAnim));
    cbxBtnAnimCount->addItems(GoDownAnimCountEntries());
    cbxBtnAnimCount->setCurrentIndex(GoDownAnimCountRow(stored.DownAnimCount));

    // Connected after the stored values are set, so filling the form runs none of these handlers.
    // The direct call to chkUseButtonClick below therefore has to set the first enabled state.
    connect(chkUseButton, &QCheckBox::toggled, this, [this] { chkUseButtonClick(); });
    connect(cbxBtnAnim, &QComboBox::currentIndexChanged, this, [this] { cbxBtnAnimChange(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    chkUseButtonClick();

    // The glyphs a little larger than the text, so that the arrows can be told apart.
    QFont glyphs(IconFontFamily());
    // A 10 point dialog font gives 13 point glyphs.
    glyphs.setPointSizeF(font().pointSizeF() * 1.3);
    cbxIconStyle->setFont(glyphs);
    const auto &icons = GoTopIcons();
    // Rows are added in the order of GoTopIcons(), because btnOKClick uses the current row as an
    // index into that table. Sorting or filtering this list would store the wrong icon.
    for (int row = 0; row < kGoTopIconCount; ++row)
        cbxIconStyle->addItem(GoTopIconEntry(row), QString::fromUtf16(icons[row].Up));
    // An unknown icon shows the first row, which OK then stores.
    cbxIconStyle->setCurrentIndex(qMax(0, GoTopIconRow(stored.Icon)));
}

// Runs on each toggle of the check box and once from the constructor.
void TQxDialogGoTopButton::chkUseButtonClick()
{
    const bool used = chkUseButton->isChecked();
    // This switches the controls of the panel as a group, the loop list included. cbxBtnAnimChange
    // must come after it, to disable the loop list again when no animation is chosen. It is
    // skipped when the button is unused, as it could otherwise enable the loop list among disabled
    // controls.
    EnableControls(pnlButtonProps, {}, used, true);
    if (used)
        cbxBtnAnimChange();
}

void TQxDialogGoTopButton::cbxBtnAnimChange()
{
    // Row 0 is the entry without animation, and -1 means no selection; both leave the loop
    // disabled.
    const bool animated = cbxBtnAnim->currentIndex() > 0;
    lblBtnAnimCount->setEnabled(animated);
    cbxBtnAnimCount->setEnabled(animated);
}

void TQxDialogGoTopButton::btnOKClick()
{
    // Starts from a new look rather than the one read at construction, so a field added to
    // TQxGoTopButtonLook must also be filled here or its stored value is lost.
    TQxGoTopButtonLook look;
    look.StartPos = GoTopStartPosOf(edtStartPos->text());
    look.Show = chkUseButton->isChecked();
    const int icon = cbxIconStyle->currentIndex();
    // The range check covers a list without selection, whose index is -1; the icon is then stored
    // as an empty string.
    look.Icon =
        icon >= 0 && icon < kGoTopIconCount ? QString::fromUtf16(GoTopIcons()[icon].Up) : QString();
    look.Size = TQxCaptionValueList::Value(cbxIconSize->currentText());
    // Square is the fallback: it is stored when neither of the other two buttons is checked.
    look.Radius = GoTopRadiusOf(rbtShapeDisc->isChecked()      ? TQxGoTopShape::Disc
                                : rbtShapeRounded->isChecked() ? TQxGoTopShape::Rounded
                                                               : TQxGoTopShape::Square);
    look.Color = nkcIconColor->SelectedHTML();
    look.BkgColor = nkcIconBkgColor->SelectedHTML();
    // The animation is saved by the value part of its entry, but the loop count by its row,
    // through GoDownAnimCountOf, the counterpart of the GoDownAnimCountRow used in the
    // constructor. Both are read even while disabled, so switching the button off keeps its
    // settings.
    look.DownAnim = TQxCaptionValueList::Value(cbxBtnAnim->currentText());
    look.DownAnimCount = GoDownAnimCountOf(cbxBtnAnimCount->currentIndex());
    // The only write to the site. It comes before done, so the new look is already stored when
    // ExecModal returns.
    StoreGoTopButtonLook(FSite, look);
    done(mrOK);
}

void InstallGoTopButtonDialog()
{
    // The current site is looked up at each call, not when the hook is installed, so the dialog
    // follows whichever site is open. Without one the default result is returned and no dialog is
    // made.
    EditorHooks().DialogGoTopButton = [](const TQxDialogGoTopButtonArgs &args) {
        TQxDialogGoTopButtonResult result;
        TQxSite *site = QxMainServices().FCurrentSite;
        if (!site)
            return result;
        TQxDialogGoTopButton dialog(args.AOwner, *site);
        // Only the modal result goes back to the caller; the values themselves went into the site
        // in btnOKClick.
        result.ModalResult = ExecModal(dialog);
        return result;
    };
}
