/*
 * Runs a two-page dialog that makes a form field from a preset or edits a stored one. ApplyPreset
 * or Load sets FKind and fills the widgets, RefreshControls shows the controls that fit that kind,
 * Values gathers the widgets into one record, and Save hands the record to QxFormField. FUpdating
 * is the shared guard: while it is raised, widget signals start no further refresh, so code that
 * sets many widgets raises it first and refreshes at the end. FAllowAppend and FFormFields must be
 * set before Load, which already uses both.
 */
#include "steps/forms/fqxDialogFormField.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "app/sNKColorBox.h"
#include "app/uqxDataModule.h"
#include "editor/dialogs/uqxEditorDialogs.h"
#include "editor/uqxEditorHooks.h"
#include "locale/uqxLocale.h"
#include "locale/uqxTranslate.h"
#include "model/uqxElementRows.h"
#include "model/uqxMainServices.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QScreen>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTreeWidget>

#include <algorithm>

using namespace Qt::StringLiterals;
using QxFormField::TKind;

namespace {

constexpr int kPresetIconSize = 28;
// The row's preset index, and the on/off list row's Display value.
constexpr int kPresetRole = Qt::UserRole;
// Has the same number as kPresetRole without a clash, because the two are read from different
// widgets. In the on/off tree this role belongs to column 1; column 0 keeps the field's index in
// FFormFields under Qt::UserRole.
constexpr int kShownRole = Qt::UserRole;
// The row's icon name, for those who look for it.
constexpr int kPresetIconRole = Qt::UserRole + 1;

// The order must match kPresets, since these values index that table. The order also carries a
// rule: FillPresets drops everything from pConfirm on for an order field, so a preset added after
// pConfirm is not offered there.
enum TPreset {
    pShortText,
    pLongText,
    pRadioList,
    pCheckList,
    pPopupList,
    pOnOff,
    pEmail,
    pInteger,
    pDecimal,
    pDate,
    pDateRange,
    pUrl,
    pLabel,
    pRange,
    pColor,
    pConfirm,
    pPassword,
    pFile,
};

// Validator is an index into QxFormField's validators, not a code. Label may be null, in which
// case ApplyPreset empties the label box. Caption and Label hold the source strings and are
// translated with _() at the moment they are shown.
struct TPresetEntry
{
    const char *Caption;
    const char *Icon;
    TKind Kind;
    int Validator;
    const char *Label;
};

// Kind alone does not identify a preset. Radio buttons and check boxes are both ChoiceList and are
// told apart by FRadioPreset. Short text, long message and password are all Text with validator 0,
// and ApplyPreset separates them by the line count (4 against 1) and the password box.
const TPresetEntry kPresets[] = {
    {N_("Short text (only one line)"), "form-textbox", TKind::Text, 0, N_("Name")},
    {N_("Long message (multiple lines)"), "text-box-outline", TKind::Text, 0, N_("Message")},
    {N_("Single selection list (radio buttons)"), "radiobox-marked", TKind::ChoiceList, 0,
     N_("List of choices")},
    {N_("Multiple selection list (check boxes)"), "checkbox-outline", TKind::ChoiceList, 0,
     N_("List of choices")},
    {N_("Popup list"), "form-dropdown", TKind::PopupList, 0, N_("List of choices")},
    {N_("On/Off button"), "toggle-switch-outline", TKind::OnOff, 0, nullptr},
    {N_("Email"), "at", TKind::Text, 5, N_("Email")},
    {N_("Integer value"), "numeric", TKind::Text, 3, N_("Value")},
    {N_("Decimal value"), "decimal", TKind::Text, 4, N_("value")},
    {N_("Date"), "clock-time-eight-outline", TKind::Text, 6, N_("Date")},
    {N_("Date range"), "calendar-range-outline", TKind::Text, 8, N_("Date range")},
    {N_("URL (web address)"), "web", TKind::Text, 11, N_("URL (web address)")},
    {N_("Label"), "information-box-outline", TKind::Label, 0, N_("Message")},
    {N_("Range"), "electric-switch-closed", TKind::Range, 0, N_("Range")},
    {N_("Color"), "palette-outline", TKind::Color, 0, N_("Color")},
    {N_("Confirmation"), "check-bold", TKind::Confirm, 0, nullptr},
    {N_("Password"), "form-textbox-password", TKind::Text, 0, N_("password")},
    {N_("Attached files"), "paperclip", TKind::File, 0, N_("File")},
};

// "Default value (leave empty if none)" gives "Default value". A translation without a parenthesis
// comes back whole, so the caption is never lost; the caller puts the full text in the tooltip.
QString CopyBeforeParenthesis(const QString &text)
{
    const qsizetype at = text.indexOf(u'(');
    return at < 0 ? text : text.left(at).trimmed();
}

// The target "help" leads nowhere by itself: the label only emits linkActivated, and the
// constructor connects that signal to a message. The caption is escaped because the label is rich
// text, where a "<" or "&" in a translation would be read as markup.
QLabel *MakeLink(QWidget *parent, const QString &name, const QString &caption)
{
    auto *label = Named(new QLabel(parent), name);
    label->setTextFormat(Qt::RichText);
    label->setText(u"<a href=\"help\">"_s + caption.toHtmlEscaped() + u"</a>"_s);
    return label;
}

QLineEdit *MakeNumberBox(QWidget *parent, const QString &name)
{
    // The relative date bounds and the longest range: up to four digits, nothing else.
    auto *edit = Named(new QLineEdit(parent), name);
    // The pattern also matches an empty text, so Bound and Values can return an empty string for
    // these boxes.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9]{0,4}"_s), edit));
    edit->setMaxLength(4);
    edit->setMaximumWidth(60);
    return edit;
}

QComboBox *MakeSignBox(QWidget *parent, const QString &name)
{
    auto *combo = Named(new QComboBox(parent), name);
    // Plus must stay at index 0 and minus at 1: the constructor and SetBound select by index,
    // while Bound reads the first character of the selected text.
    combo->addItems({u"+"_s, u"-"_s});
    return combo;
}

QString NameHelpText()
{
    return _("To customize the form's field NAME and VALUE data, add them between double "
             "parenthesis (( )) after the Label field (for the NAME) and/or after each item of "
             "your list  (for the VALUE in popup and choice list). Here is a popup list field "
             "sample which use this syntax :\r\n\r\nThe label :\r\nChoose your "
             "color((color))\r\n\r\nThe list:\r\nRed((R))\r\nGreen((G))\r\n\r\nWhen the form "
             "will be submitted (for instance sent to you by email), you will (for instance) "
             "receive \"color=R\" in the result. Without the use of the (( )) syntax, Zanvo "
             "build NAMEs itself, so you would have received instead "
             "\"chooseyourcolor=Red\".\r\n");
}

// An on/off button's first message: the site's "New user" without its first question mark.
QString SwitchMessage(const TQxSite &site)
{
    QString text = site._LC(u"New user"_s);
    const qsizetype at = text.indexOf(u'?');
    if (at >= 0)
        text.remove(at, 1);
    return text;
}

} // namespace

// Builds the controls of all field kinds up front, so ApplyPreset, Load and Values can use any
// widget without testing that it exists. The starting states are set before the field controls are
// connected, so they trigger no refresh. The dialog opens on the preset page with OK disabled;
// Load moves it on for a stored field.
TQxDialogFormField::TQxDialogFormField(QWidget *AOwner, bool bUseISForm2mail,
                                       int UploadFieldAccepted, bool bOrderField)
    : TQxCustomDialog(AOwner)
    , FSite(QxMainServices().FCurrentSite)
    , FUseISForm2mail(bUseISForm2mail)
    , FOrderField(bOrderField)
    , FUploadFieldAccepted(UploadFieldAccepted)
{
    setObjectName(u"QxDialogFormField"_s);
    setWindowTitle(_("New Form Field"));

    pcPages = Named(new QStackedWidget(this), u"pcPages"_s);
    // The preset page.
    tsPresets = Named(new QWidget(pcPages), u"tsPresets"_s);
    lblPresets = Named(new QLabel(_("Select the type of fields you want to add to your form and "
                                    "click on the 'Next' button"),
                                  tsPresets),
                       u"lblPresets"_s);
    lblPresets->setWordWrap(true);
    lvPresets = Named(new QListWidget(tsPresets), u"lvPresets"_s);
    lvPresets->setIconSize(QSize(kPresetIconSize, kPresetIconSize));
    auto *presetsLayout = new QVBoxLayout(tsPresets);
    presetsLayout->addWidget(lblPresets);
    presetsLayout->addWidget(lvPresets);
    pcPages->addWidget(tsPresets);

    // The field page.
    tsField = Named(new QWidget(pcPages), u"tsField"_s);
    auto *props = Named(new QGroupBox(_("Field properties"), tsField), u"grpFieldProps"_s);
    lblFieldTypeCaption = Named(new QLabel(_("Field type :"), props), u"lblFieldTypeCaption"_s);
    imgFieldType = Named(new QLabel(props), u"imgFieldType"_s);
    lblFieldType = Named(new QLabel(props), u"lblFieldType"_s);
    QFont bold = lblFieldType->font();
    bold.setBold(true);
    lblFieldType->setFont(bold);
    edtLabel = Named(new QLineEdit(props), u"edtLabel"_s);
    lblNameHelp = MakeLink(props, u"lblNameHelp"_s, _("Use (( )) to set the NAME..."));
    edtHint = Named(new QLineEdit(props), u"edtHint"_s);
    lblWidth = Named(new QLabel(_("Field width"), props), u"lblWidth"_s);
    cbxWidth = Named(new QComboBox(props), u"cbxWidth"_s);
    // Items follow the index order of QxFormField::Width, because Values and Load pass the combo's
    // index as WidthIndex without any mapping. The validator box below follows the same rule for
    // ValidatorIndex.
    for (int i = 0; i < QxFormField::kWidthCount; ++i)
        cbxWidth->addItem(_(QxFormField::Width(i).Caption));
    edtWidth = Named(new QLineEdit(u"150"_s, props), u"edtWidth"_s);
    edtWidth->setMaximumWidth(70);

    pcProps = Named(new QStackedWidget(props), u"pcProps"_s);

    // Input page.
    tsInput = Named(new QWidget(pcProps), u"tsInput"_s);
    lblValidator = Named(new QLabel(_("Validator"), tsInput), u"lblValidator"_s);
    cbxValidator = Named(new QComboBox(tsInput), u"cbxValidator"_s);
    for (int i = 0; i < QxFormField::kValidatorCount; ++i)
        cbxValidator->addItem(QxFormField::ValidatorCaption(i));
    QString minCaption = _("Min. length"), maxCaption = _("Max. length");
    // Shortens the two Spanish captions, which share one row with their boxes. The replacement is
    // case-sensitive, so a capitalised "Longitud" would stay whole.
    if (GetUILanguage() == u"es"_s) {
        minCaption.replace(u"longitud"_s, u"long."_s);
        maxCaption.replace(u"longitud"_s, u"long."_s);
    }
    lblMinLen = Named(new QLabel(minCaption, tsInput), u"lblMinLen"_s);
    lblMaxLen = Named(new QLabel(maxCaption, tsInput), u"lblMaxLen"_s);
    edtMinLen = Named(new QLineEdit(u"0"_s, tsInput), u"edtMinLen"_s);
    edtMaxLen = Named(new QLineEdit(u"50"_s, tsInput), u"edtMaxLen"_s);
    lblLines = Named(new QLabel(_("Lines"), tsInput), u"lblLines"_s);
    spnLines = Named(new QSpinBox(tsInput), u"spnLines"_s);
    // Load clamps a stored height to these same limits, so both places must change together.
    // RefreshControls raises the minimum to 2 for a field of several lines.
    spnLines->setRange(1, 25);
    const QString defaultCaption = _("Default value (leave empty if none)");
    lblDefault = Named(new QLabel(CopyBeforeParenthesis(defaultCaption), tsInput), u"lblDefault"_s);
    lblDefault->setToolTip(defaultCaption);
    edtDefault = Named(new QLineEdit(tsInput), u"edtDefault"_s);
    chkRequired = Named(new QCheckBox(_("Required field"), tsInput), u"chkRequired"_s);
    chkHidden = Named(new QCheckBox(_("Hidden"), tsInput), u"chkHidden"_s);
    chkConfirmed = Named(new QCheckBox(_("Confirmed field"), tsInput), u"chkConfirmed"_s);
    chkConfirmed->setToolTip(
        _("Check this option if you want your visitor to enter twice this field"));
    chkPassword = Named(new QCheckBox(_("Password"), tsInput), u"chkPassword"_s);
    chkAutocomplete = Named(new QCheckBox(_("Autocomplete"), tsInput), u"chkAutocomplete"_s);
    chkAutocomplete->setChecked(true);
    chkSpellcheck = Named(new QCheckBox(_("Spell check"), tsInput), u"chkSpellcheck"_s);
    lblSpellNew = Named(new QLabel(_("New !"), tsInput), u"lblSpellNew"_s);
    chkAppend = Named(
        new QCheckBox(_("Append the value of this field to the subject of the email"), tsInput),
        u"chkAppend"_s);
    chkSender =
        Named(new QCheckBox(_("Use the value of this field as the sender of the email"), tsInput),
              u"chkSender"_s);

    pnlRegExp = Named(new QWidget(tsInput), u"pnlRegExp"_s);
    edtRegExp = Named(new QLineEdit(pnlRegExp), u"edtRegExp"_s);
    edtRegExpMsg = Named(new QLineEdit(pnlRegExp), u"edtRegExpMsg"_s);
    chkIgnoreCase = Named(new QCheckBox(_("Ignore case"), pnlRegExp), u"chkIgnoreCase"_s);
    auto *regLayout = new QFormLayout(pnlRegExp);
    regLayout->setContentsMargins(0, 0, 0, 0);
    regLayout->addRow(_("Javascript regular expression"), edtRegExp);
    regLayout->addRow(_("Error message if not match"), edtRegExpMsg);
    regLayout->addRow(QString(), chkIgnoreCase);

    pnlDates = Named(new QWidget(tsInput), u"pnlDates"_s);
    // Builds one of two mirrored groups and stores its widgets in the matching Min or Max members,
    // so SetBound and Bound can pick between them with the same flag. Object names are composed
    // from the prefix: "Min" gives "rbtMinToday" and "edtMinDate". The group becomes a child of
    // pnlDates, which must exist before the call.
    const auto makeBoundGroup = [this](bool isMin) {
        auto *group = Named(new QGroupBox(isMin ? _("Minimum date") : _("Maximum date"), pnlDates),
                            isMin ? u"grpMinDate"_s : u"grpMaxDate"_s);
        group->setCheckable(true);
        group->setChecked(false);
        const QString p = isMin ? u"Min"_s : u"Max"_s;
        auto *today = Named(new QRadioButton(_("Today"), group), u"rbt"_s + p + u"Today"_s);
        auto *date = Named(new QRadioButton(_("Date"), group), u"rbt"_s + p + u"Date"_s);
        date->setChecked(true);
        auto *yearSign = MakeSignBox(group, u"cbx"_s + p + u"YearSign"_s);
        auto *years = MakeNumberBox(group, u"edt"_s + p + u"Years"_s);
        auto *daySign = MakeSignBox(group, u"cbx"_s + p + u"DaySign"_s);
        auto *days = MakeNumberBox(group, u"edt"_s + p + u"Days"_s);
        auto *fixed = Named(new QLineEdit(isMin ? u"01/01/1900"_s : u"01/01/2099"_s, group),
                            u"edt"_s + p + u"Date"_s);
        // With 1 year and 0 days, these signs make the untouched relative bounds run from one year
        // before today to one year after. SetBound restores the same starting values.
        yearSign->setCurrentIndex(isMin ? 1 : 0);
        daySign->setCurrentIndex(isMin ? 1 : 0);
        years->setText(u"1"_s);
        days->setText(u"0"_s);
        auto *grid = new QGridLayout(group);
        grid->addWidget(today, 0, 0);
        grid->addWidget(yearSign, 0, 1);
        grid->addWidget(years, 0, 2);
        grid->addWidget(new QLabel(_("Years"), group), 0, 3);
        grid->addWidget(daySign, 0, 4);
        grid->addWidget(days, 0, 5);
        grid->addWidget(new QLabel(_("Days"), group), 0, 6);
        grid->addWidget(date, 1, 0);
        grid->addWidget(fixed, 1, 1, 1, 6);
        if (isMin) {
            grpMinDate = group;
            rbtMinToday = today;
            rbtMinDate = date;
            cbxMinYearSign = yearSign;
            edtMinYears = years;
            cbxMinDaySign = daySign;
            edtMinDays = days;
            edtMinDate = fixed;
        } else {
            grpMaxDate = group;
            rbtMaxToday = today;
            rbtMaxDate = date;
            cbxMaxYearSign = yearSign;
            edtMaxYears = years;
            cbxMaxDaySign = daySign;
            edtMaxDays = days;
            edtMaxDate = fixed;
        }
        return group;
    };
    chkShowWeek = Named(new QCheckBox(_("Show week numbers"), pnlDates), u"chkShowWeek"_s);
    pnlMaxDuration = Named(new QWidget(pnlDates), u"pnlMaxDuration"_s);
    chkMaxDuration =
        Named(new QCheckBox(_("Maximum duration"), pnlMaxDuration), u"chkMaxDuration"_s);
    edtMaxDuration = MakeNumberBox(pnlMaxDuration, u"edtMaxDuration"_s);
    edtMaxDuration->setText(u"7"_s);
    auto *durationLayout = new QHBoxLayout(pnlMaxDuration);
    durationLayout->setContentsMargins(0, 0, 0, 0);
    durationLayout->addWidget(chkMaxDuration);
    durationLayout->addWidget(edtMaxDuration);
    durationLayout->addWidget(new QLabel(_("Days"), pnlMaxDuration));
    durationLayout->addStretch();
    auto *datesLayout = new QVBoxLayout(pnlDates);
    datesLayout->setContentsMargins(0, 0, 0, 0);
    datesLayout->addWidget(makeBoundGroup(true));
    datesLayout->addWidget(makeBoundGroup(false));
    datesLayout->addWidget(pnlMaxDuration);
    datesLayout->addWidget(chkShowWeek);

    pnlFile = Named(new QWidget(tsInput), u"pnlFile"_s);
    cbxFileSize = Named(new QComboBox(pnlFile), u"cbxFileSize"_s);
    // The size is stored as item data, which Values reads back. Load selects with indexOf on the
    // same list, so the items must keep the order of FileSizes().
    for (const int size : QxFormField::FileSizes())
        cbxFileSize->addItem(QString::number(size), size);
    edtAcceptedFiles = Named(new QLineEdit(pnlFile), u"edtAcceptedFiles"_s);
    lblFilesHelp = MakeLink(pnlFile, u"lblFilesHelp"_s, _("Help..."));
    spnMaxFiles = Named(new QSpinBox(pnlFile), u"spnMaxFiles"_s);
    spnMaxFiles->setRange(1, 10);
    lblFilesNew = Named(new QLabel(_("New !"), pnlFile), u"lblFilesNew"_s);
    lblDefFiles = Named(new QLabel(_("Number of files by default"), pnlFile), u"lblDefFiles"_s);
    cbxDefFiles = Named(new QComboBox(pnlFile), u"cbxDefFiles"_s);
    // Matches the starting maximum of one file. MaxFilesChanged refills the list whenever the
    // maximum moves.
    cbxDefFiles->addItem(u"1"_s);
    auto *fileLayout = new QGridLayout(pnlFile);
    fileLayout->setContentsMargins(0, 0, 0, 0);
    fileLayout->addWidget(new QLabel(_("Maximum file size (KB)"), pnlFile), 0, 0);
    fileLayout->addWidget(cbxFileSize, 0, 1);
    fileLayout->addWidget(new QLabel(_("File types authorized"), pnlFile), 1, 0);
    fileLayout->addWidget(edtAcceptedFiles, 1, 1);
    fileLayout->addWidget(lblFilesHelp, 1, 2);
    fileLayout->addWidget(new QLabel(_("Maximum number of files"), pnlFile), 2, 0);
    fileLayout->addWidget(spnMaxFiles, 2, 1);
    fileLayout->addWidget(lblFilesNew, 2, 2);
    fileLayout->addWidget(lblDefFiles, 3, 0);
    fileLayout->addWidget(cbxDefFiles, 3, 1);

    auto *inputGrid = new QGridLayout;
    inputGrid->addWidget(lblValidator, 0, 0);
    inputGrid->addWidget(cbxValidator, 0, 1, 1, 3);
    inputGrid->addWidget(lblMinLen, 1, 0);
    inputGrid->addWidget(edtMinLen, 1, 1);
    inputGrid->addWidget(lblMaxLen, 1, 2);
    inputGrid->addWidget(edtMaxLen, 1, 3);
    inputGrid->addWidget(lblLines, 2, 0);
    inputGrid->addWidget(spnLines, 2, 1);
    inputGrid->addWidget(lblDefault, 3, 0);
    inputGrid->addWidget(edtDefault, 3, 1, 1, 3);
    auto *boxes = new QGridLayout;
    boxes->addWidget(chkRequired, 0, 0);
    boxes->addWidget(chkHidden, 0, 1);
    boxes->addWidget(chkConfirmed, 1, 0);
    boxes->addWidget(chkPassword, 1, 1);
    boxes->addWidget(chkAutocomplete, 2, 0);
    auto *spell = new QHBoxLayout;
    spell->addWidget(chkSpellcheck);
    spell->addWidget(lblSpellNew);
    spell->addStretch();
    boxes->addLayout(spell, 2, 1);
    auto *inputLayout = new QVBoxLayout(tsInput);
    inputLayout->addLayout(inputGrid);
    inputLayout->addWidget(pnlFile);
    inputLayout->addLayout(boxes);
    inputLayout->addWidget(chkAppend);
    inputLayout->addWidget(chkSender);
    inputLayout->addWidget(pnlRegExp);
    inputLayout->addWidget(pnlDates);
    inputLayout->addStretch();
    pcProps->addWidget(tsInput);

    // List page.
    tsList = Named(new QWidget(pcProps), u"tsList"_s);
    memList = Named(new QPlainTextEdit(tsList), u"memList"_s);
    lblValueHelp = MakeLink(tsList, u"lblValueHelp"_s, _("Use (( )) to set each VALUE..."));
    cbxDefaultChoice = Named(new QComboBox(tsList), u"cbxDefaultChoice"_s);
    chkListRequired = Named(new QCheckBox(_("Required field"), tsList), u"chkListRequired"_s);
    lblColumns = Named(new QLabel(_("Columns"), tsList), u"lblColumns"_s);
    cbxColumns = Named(new QComboBox(tsList), u"cbxColumns"_s);
    // The column count is the index plus one both in Values and in Load, so the items must stay
    // consecutive from 1.
    cbxColumns->addItems({u"1"_s, u"2"_s, u"3"_s, u"4"_s});
    auto *listLayout = new QGridLayout(tsList);
    listLayout->addWidget(new QLabel(_("List of choices (one item per line) :"), tsList), 0, 0);
    listLayout->addWidget(lblValueHelp, 0, 1);
    listLayout->addWidget(memList, 1, 0, 1, 2);
    listLayout->addWidget(new QLabel(_("Default choice"), tsList), 2, 0);
    listLayout->addWidget(cbxDefaultChoice, 2, 1);
    listLayout->addWidget(lblColumns, 3, 0);
    listLayout->addWidget(cbxColumns, 3, 1);
    listLayout->addWidget(chkListRequired, 4, 0);
    pcProps->addWidget(tsList);

    // Range page.
    tsRange = Named(new QWidget(pcProps), u"tsRange"_s);
    // The range is set before the value because a spin box clamps to its current range, which
    // starts as 0 to 99: a value of -5 set first would become 0.
    const auto makeRangeBox = [this](const QString &name, int least, int most, int value) {
        auto *box = Named(new QSpinBox(tsRange), name);
        box->setRange(least, most);
        box->setValue(value);
        return box;
    };
    spnRangeMin = makeRangeBox(u"spnRangeMin"_s, -99999, 99999, 0);
    spnRangeMax = makeRangeBox(u"spnRangeMax"_s, -99999, 99999, 10);
    spnRangeStep = makeRangeBox(u"spnRangeStep"_s, 1, 33000, 1);
    // The step moves by its arrows only.
    if (auto *edit = spnRangeStep->findChild<QLineEdit *>())
        edit->setReadOnly(true);
    // The range 0 to 10 repeats the starting values of the minimum and maximum boxes. From then on
    // RangeBoundsChanged keeps it in step.
    spnRangeDefault = makeRangeBox(u"spnRangeDefault"_s, 0, 10, 5);
    auto *rangeLayout = new QFormLayout(tsRange);
    rangeLayout->addRow(_("Min."), spnRangeMin);
    rangeLayout->addRow(_("Max."), spnRangeMax);
    rangeLayout->addRow(_("Step"), spnRangeStep);
    rangeLayout->addRow(CopyBeforeParenthesis(defaultCaption), spnRangeDefault);
    pcProps->addWidget(tsRange);

    // Colour page.
    tsColor = Named(new QWidget(pcProps), u"tsColor"_s);
    clrDefault = Named(new TNKColorBox(tsColor), u"clrDefault"_s);
    clrDefault->SetSelected(HTMLToColor(u"#ff0000"_s));
    auto *colorLayout = new QFormLayout(tsColor);
    colorLayout->addRow(_("Default color"), clrDefault);
    pcProps->addWidget(tsColor);

    // Confirm page.
    tsConfirm = Named(new QWidget(pcProps), u"tsConfirm"_s);
    memMessage = Named(new QPlainTextEdit(tsConfirm), u"memMessage"_s);
    memMessage->setMaximumHeight(90);
    lblDefState = Named(new QLabel(_("Default value"), tsConfirm), u"lblDefState"_s);
    cbxDefState = Named(new QComboBox(tsConfirm), u"cbxDefState"_s);
    // Index 1 must stay "on": Values tests for it, and the translated words play no part.
    cbxDefState->addItems({_("off"), _("on")});
    chkConfirmRequired =
        Named(new QCheckBox(_("Required field"), tsConfirm), u"chkConfirmRequired"_s);
    lblOnOffFields =
        Named(new QLabel(_("List of fields to show or hide when button is \"ON\""), tsConfirm),
              u"lblOnOffFields"_s);
    lvOnOffFields = Named(new QTreeWidget(tsConfirm), u"lvOnOffFields"_s);
    lvOnOffFields->setHeaderLabels({_("Field"), _("Display")});
    lvOnOffFields->setRootIsDecorated(false);
    lvOnOffFields->header()->setStretchLastSection(false);
    lvOnOffFields->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    auto *confirmLayout = new QGridLayout(tsConfirm);
    confirmLayout->addWidget(new QLabel(_("Message"), tsConfirm), 0, 0);
    confirmLayout->addWidget(memMessage, 0, 1);
    confirmLayout->addWidget(lblDefState, 1, 0);
    confirmLayout->addWidget(cbxDefState, 1, 1);
    confirmLayout->addWidget(chkConfirmRequired, 2, 1);
    confirmLayout->addWidget(lblOnOffFields, 3, 0, 1, 2);
    confirmLayout->addWidget(lvOnOffFields, 4, 0, 1, 2);
    pcProps->addWidget(tsConfirm);

    tsNone = Named(new QWidget(pcProps), u"tsNone"_s);
    pcProps->addWidget(tsNone);

    auto *typeRow = new QHBoxLayout;
    typeRow->addWidget(lblFieldTypeCaption);
    typeRow->addWidget(imgFieldType);
    typeRow->addWidget(lblFieldType);
    typeRow->addStretch();
    auto *head = new QGridLayout;
    head->addWidget(new QLabel(_("Label"), props), 0, 0);
    head->addWidget(edtLabel, 0, 1, 1, 2);
    head->addWidget(lblNameHelp, 1, 1);
    head->addWidget(
        new QLabel(_("Hint text (optional description about this field you may add to help your "
                     "visitors)"),
                   props),
        2, 0, 1, 3);
    head->addWidget(edtHint, 3, 0, 1, 3);
    head->addWidget(lblWidth, 4, 0);
    head->addWidget(cbxWidth, 4, 1);
    head->addWidget(edtWidth, 4, 2);
    auto *propsLayout = new QVBoxLayout(props);
    propsLayout->addLayout(typeRow);
    propsLayout->addLayout(head);
    // On a small screen the properties of a date scroll rather than crush their panels.
    auto *propsScroll = Named(new QScrollArea(props), u"scbProps"_s);
    propsScroll->setFrameShape(QFrame::NoFrame);
    propsScroll->setWidgetResizable(true);
    propsScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    propsScroll->setWidget(pcProps);
    propsLayout->addWidget(propsScroll, 1);
    // Only the page shown counts for the room the properties take.
    connect(pcProps, &QStackedWidget::currentChanged, this, [this] {
        // A stacked widget's size hint is the largest of its pages, but a page with an Ignored
        // policy counts as zero. Resetting the policies at each switch makes the hint follow the
        // current page, and RefreshControls relies on that hint when it enlarges the dialog.
        for (int i = 0; i < pcProps->count(); ++i) {
            QWidget *page = pcProps->widget(i);
            const bool shown = page == pcProps->currentWidget();
            page->setSizePolicy(shown ? QSizePolicy::Preferred : QSizePolicy::Ignored,
                                shown ? QSizePolicy::Preferred : QSizePolicy::Ignored);
        }
        pcProps->updateGeometry();
    });
    auto *fieldLayout = new QVBoxLayout(tsField);
    fieldLayout->addWidget(props);
    pcPages->addWidget(tsField);

    btnNext = Named(new QPushButton(_("Next >"), this), u"btnNext"_s);
    QHBoxLayout *buttons = MakeOKCancelRow(this, btnOK, btnCancel, _("OK"));
    buttons->insertWidget(0, btnNext);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pcPages, 1);
    layout->addLayout(buttons);

    // Creation.
    FillPresets();
    cbxColumns->setCurrentIndex(0);
    if (FOrderField) {
        lblWidth->setEnabled(false);
        cbxWidth->setEnabled(false);
    } else {
        // A password field is made from its preset only.
        chkPassword->setEnabled(false);
    }
    // Selects the 200 entry for new fields. indexOf gives -1 if the list has no such size, and
    // then nothing is selected.
    if (FUploadFieldAccepted != 0)
        cbxFileSize->setCurrentIndex(int(QxFormField::FileSizes().indexOf(200)));
    // These calls must come before FNewMarksShown is read, as the flag keeps what they decided for
    // the first label. That test uses isHidden because isVisible would be false for any label
    // while the dialog itself is not yet shown.
    MarkNewFeatureLabel(lblSpellNew, 0, 0);
    MarkNewFeatureLabel(lblFilesNew, 0, 0);
    // After the marking days the marks stay hidden, whatever the refresh shows.
    FNewMarksShown = !lblSpellNew->isHidden();
    btnOK->setEnabled(false);
    btnOK->setDefault(false);
    btnNext->setDefault(true);
    pcPages->setCurrentWidget(tsPresets);

    connect(lvPresets, &QListWidget::itemDoubleClicked, this, [this] { btnNextClick(); });
    connect(btnNext, &QPushButton::clicked, this, [this] { btnNextClick(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    // Without the guard each widget set by ApplyPreset or Load would refresh a half-filled page.
    // RefreshControls would also re-enter itself, since it can change spnLines and chkHidden.
    const auto refresh = [this] {
        if (!FUpdating)
            RefreshControls();
    };
    connect(cbxValidator, &QComboBox::currentIndexChanged, this, refresh);
    connect(spnLines, &QSpinBox::valueChanged, this, refresh);
    connect(cbxColumns, &QComboBox::currentIndexChanged, this, refresh);
    connect(cbxWidth, &QComboBox::currentIndexChanged, this, refresh);
    connect(chkPassword, &QCheckBox::toggled, this, refresh);
    connect(chkHidden, &QCheckBox::toggled, this, [this](bool hidden) {
        if (FUpdating)
            return;
        // A hidden field is neither validated, required nor confirmed. The choices are cleared
        // here because the refresh then disables their controls, and a tick left behind would
        // still be read by Values with no way for the user to remove it.
        if (hidden) {
            cbxValidator->setCurrentIndex(0);
            chkRequired->setChecked(false);
            chkConfirmed->setChecked(false);
        }
        RefreshControls();
    });
    connect(memList, &QPlainTextEdit::textChanged, this, [this] { RefillDefaultChoice(); });
    for (QSpinBox *box : {spnRangeMin, spnRangeMax, spnRangeStep, spnRangeDefault}) {
        connect(box, &QSpinBox::editingFinished, this, [this] { RangeBoundsChanged(); });
        connect(box, &QSpinBox::valueChanged, this, [this] { RangeBoundsChanged(); });
    }
    connect(spnMaxFiles, &QSpinBox::valueChanged, this, [this] { MaxFilesChanged(); });
    // Ticking a group, choosing a radio button or ticking the duration only changes which boxes
    // can be edited, so these signals skip the full refresh.
    for (QGroupBox *group : {grpMinDate, grpMaxDate})
        connect(group, &QGroupBox::toggled, this, [this] { DateControlsChanged(); });
    for (QRadioButton *radio : {rbtMinToday, rbtMinDate, rbtMaxToday, rbtMaxDate})
        connect(radio, &QRadioButton::toggled, this, [this] { DateControlsChanged(); });
    connect(chkMaxDuration, &QCheckBox::toggled, this, [this] { DateControlsChanged(); });
    const auto nameHelp = [] { qxMessageDlg(NameHelpText(), mtInformation, TQxMsgDlgButtons::OK); };
    connect(lblNameHelp, &QLabel::linkActivated, this, nameHelp);
    connect(lblValueHelp, &QLabel::linkActivated, this, nameHelp);
    connect(lblFilesHelp, &QLabel::linkActivated, this, [] {
        qxMessageDlg(QxFormField::AcceptedFilesHelp(), mtInformation, TQxMsgDlgButtons::OK);
    });
    // Ticks change column 0. Changes of column 1 are ignored here, because SetDisplay writes that
    // column when rows are filled as well as when the user flips one.
    connect(lvOnOffFields, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *, int column) {
        if (!FUpdating && column == 0)
            FOnOffScriptChanged = true;
    });
    // A double-click on either column flips Show and Hide. The change flag is set by hand because
    // SetDisplay silences the itemChanged handler. The flip is kept on an unticked row too, though
    // Values reads ticked rows only.
    connect(lvOnOffFields, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        SetDisplay(item, !item->data(1, kShownRole).toBool());
        FOnOffScriptChanged = true;
    });

    // The radio buttons got their starting state before the signals were connected, so the enabled
    // state of the date boxes is worked out once here.
    DateControlsChanged();
    AfterConstruction();
    setMinimumSize(560, 520);
    adjustSize();
}

// Lists the presets this form may use: 15 for an order field, 17 when no upload field is accepted,
// otherwise all 18. Both rules drop entries from the end of the table, so row and preset index are
// equal, but ApplyPreset still goes through FPresetRows, which keeps the mapping right if an
// earlier entry is ever skipped.
void TQxDialogFormField::FillPresets()
{
    lvPresets->clear();
    FPresetRows.clear();
    for (int i = 0; i < int(std::size(kPresets)); ++i) {
        if (FOrderField && i >= pConfirm)
            continue;
        if (i == pFile && FUploadFieldAccepted == 0)
            continue;
        // Passing the list as parent appends the item and makes the list its owner, so clear()
        // deletes it.
        auto *item = new QListWidgetItem(ProgramIcon(QString::fromLatin1(kPresets[i].Icon)),
                                         _(kPresets[i].Caption), lvPresets);
        item->setData(kPresetRole, i);
        item->setData(kPresetIconRole, QString::fromLatin1(kPresets[i].Icon));
        FPresetRows.append(i);
    }
    // Selects a row at once so that Next works before the user has clicked anything.
    lvPresets->setCurrentRow(0);
}

void TQxDialogFormField::SetValidator(int index)
{
    cbxValidator->setCurrentIndex(index);
}

// Fills the field page from a preset row and returns true. It returns false and stays on the
// preset page if the row is out of range, as -1 is when nothing is selected, or if a file field is
// refused. The refusals come before any widget changes. FUpdating stays raised while the widgets
// are set, and one refresh follows.
bool TQxDialogFormField::ApplyPreset(int row)
{
    if (row < 0 || row >= FPresetRows.size())
        return false;
    const int preset = FPresetRows.at(row);
    // With the value 2 the preset is listed but refused here, so the user is told to edit the
    // existing field. With 0 FillPresets adds no such row at all.
    if (preset == pFile && FUploadFieldAccepted == 2) {
        qxMessageDlg(_("Only one file field per form is authorized.") + u' ' +
                         _("If you need multiple files, please select the \"file\" field already "
                           "existing in your form in order to update the maximum number of "
                           "files that can be sent by this form."),
                     mtInformation, TQxMsgDlgButtons::OK);
        return false;
    }
    if (preset == pFile && !FUseISForm2mail) {
        qxMessageDlg(_("The form i-service must be activated first in order to use the file "
                       "attachment field"),
                     mtInformation, TQxMsgDlgButtons::OK);
        return false;
    }
    const TPresetEntry &entry = kPresets[preset];
    FUpdating = true;
    pcPages->setCurrentWidget(tsField);
    btnNext->setText(_("< Back"));
    btnNext->setDefault(false);
    btnOK->setEnabled(true);
    btnOK->setDefault(true);
    cbxWidth->setCurrentIndex(0);
    edtDefault->clear();
    edtDefault->setEnabled(true);
    chkSpellcheck->setChecked(false);
    // Outside order forms the constructor disables this box, so this line is what turns the
    // password option on, and also what clears it when another preset is chosen after going back.
    chkPassword->setChecked(preset == pPassword);
    // RefreshControls may have left the minimum at 2 after a long message. Without lowering it
    // first, setValue(1) would be clamped to 2 and a short text would open with several lines.
    spnLines->setMinimum(1);
    spnLines->setValue(preset == pLongText ? 4 : 1);
    FKind = entry.Kind;
    SetValidator(entry.Validator);
    // A new date field is saved without the browser's filling in: the box says so.
    chkAutocomplete->setChecked(
        !QxFormField::IsDateCode(QLatin1String(QxFormField::Validator(entry.Validator).Code)));
    edtLabel->setText(entry.Label ? _(entry.Label) : QString());
    switch (preset) {
    case pLongText:
        chkSpellcheck->setChecked(true);
        break;
    case pRadioList:
    case pCheckList:
        cbxColumns->setCurrentIndex(0);
        break;
    // An on/off button and a confirmation share memMessage and chkConfirmRequired. Each case
    // therefore sets both again, or going back from one preset to the other would keep the wrong
    // text and tick.
    case pOnOff:
        chkConfirmRequired->setChecked(false);
        memMessage->setPlainText(FSite ? SwitchMessage(*FSite) : QString());
        cbxDefState->setCurrentIndex(0);
        break;
    case pConfirm:
        chkConfirmRequired->setChecked(true);
        memMessage->setPlainText(FSite ? FSite->GetAdviceMsg(14, false, false) : QString());
        break;
    case pFile:
        edtAcceptedFiles->clear();
        break;
    default:
        break;
    }
    // Set for each preset, so that a former radio choice does not stick to a later check box list.
    // Values passes it on as RadioList.
    FRadioPreset = preset == pRadioList;
    FUpdating = false;
    // This cannot happen in the constructor, because the caller sets FFormFields only after
    // creating the dialog.
    if (FKind == TKind::OnOff && !FFormFields.isEmpty() && lvOnOffFields->topLevelItemCount() == 0)
        FillOnOffFieldList();
    RefreshControls();
    btnOK->setFocus();
    return true;
}

// Changes the page and the buttons but resets no field value; ApplyPreset does that when a preset
// is chosen again. OK is disabled because nothing on this page can be confirmed as a field.
void TQxDialogFormField::ShowPresets()
{
    pcPages->setCurrentWidget(tsPresets);
    btnNext->setText(_("Next >"));
    btnNext->setDefault(true);
    btnOK->setDefault(false);
    btnOK->setEnabled(false);
}

// One button serves as Next and Back, and the current page decides which. A refused preset leaves
// the page as it was, so the next click tries again.
void TQxDialogFormField::btnNextClick()
{
    if (pcPages->currentWidget() == tsField)
        ShowPresets();
    else
        ApplyPreset(lvPresets->currentRow());
}

// Reads the widgets into one record, including controls that are not shown for the current kind.
// Required, List, DefaultValue and Subfields depend on FKind. RefreshControls calls this at the
// start of each pass and Save calls it at the end, so it must not change any widget.
QxFormField::TValues TQxDialogFormField::Values() const
{
    QxFormField::TValues v;
    v.Kind = FKind;
    v.Label = edtLabel->text();
    v.Hint = edtHint->text();
    v.Confirmed = chkConfirmed->isChecked();
    v.Hidden = chkHidden->isChecked();
    v.Password = chkPassword->isChecked();
    // A combo without a selection has index -1, which becomes 0 here, so the record holds no
    // negative index. The validator index below is treated alike.
    v.WidthIndex = qMax(0, cbxWidth->currentIndex());
    v.WidthValue = edtWidth->text();
    v.Height = spnLines->value();
    v.Spellcheck = chkSpellcheck->isChecked();
    v.AppendToSubject = chkAppend->isChecked();
    v.MailAsSender = chkSender->isChecked();
    v.Autocomplete = chkAutocomplete->isChecked();
    v.ValidatorIndex = qMax(0, cbxValidator->currentIndex());
    v.MinLength = edtMinLen->text();
    v.MaxLength = edtMaxLen->text();
    v.RegExp = edtRegExp->text();
    v.RegExpMessage = edtRegExpMsg->text();
    v.RegExpIgnoreCase = chkIgnoreCase->isChecked();
    v.DefaultValue = edtDefault->text();
    v.ShowWeek = chkShowWeek->isChecked();
    v.MinDate = Bound(true);
    v.MaxDate = Bound(false);
    v.MaxDaysUsed = chkMaxDuration->isChecked();
    v.MaxDays = edtMaxDuration->text();
    v.RadioList = FRadioPreset;
    v.ListColumns = cbxColumns->currentIndex() + 1;
    // A stored size that is not in the list leaves the combo at -1. The size read by Load is then
    // returned unchanged, so opening and confirming a field does not alter it until the user picks
    // an entry.
    v.FileSize =
        cbxFileSize->currentIndex() >= 0 ? cbxFileSize->currentData().toInt() : FStoredFileSize;
    v.AcceptedFiles = edtAcceptedFiles->text();
    v.MaxUploadFiles = spnMaxFiles->value();
    // RefreshControls hides this combo when one file is the maximum, and then the default is 1.
    // Otherwise the third entry, index 2, gives 3. isHidden is used because Save runs after the
    // dialog has closed, when isVisible would be false for all widgets.
    v.DefUploadFiles = cbxDefFiles->isHidden() ? 1 : qMax(1, cbxDefFiles->currentIndex() + 1);
    v.RangeMin = spnRangeMin->value();
    v.RangeMax = spnRangeMax->value();
    v.RangeStep = spnRangeStep->value();
    v.RangeValue = spnRangeDefault->value();
    v.DefColor = clrDefault->SelectedHTML();
    v.Message = memMessage->toPlainText();
    v.SwitchOn = cbxDefState->currentIndex() == 1;
    v.FromPreset = !FLoaded;
    switch (FKind) {
    case TKind::PopupList:
    case TKind::ChoiceList:
        v.Required = chkListRequired->isChecked();
        // An empty box splits into a single empty string, which is then dropped, so the list ends
        // up empty. Blank lines in the middle stay as items: "Red", "", "Green" keeps all three.
        v.List = memList->toPlainText().split(u'\n');
        // The box's last line break ends the last line; it adds no empty line.
        if (!v.List.isEmpty() && v.List.last().isEmpty())
            v.List.removeLast();
        // Replaces the text of edtDefault read above, because lists take their default from the
        // combo of choices.
        v.DefaultValue = cbxDefaultChoice->currentText();
        break;
    case TKind::Confirm:
    case TKind::OnOff:
        v.Required = chkConfirmRequired->isChecked();
        break;
    default:
        v.Required = chkRequired->isChecked();
        break;
    }
    if (FKind == TKind::OnOff) {
        // Only ticked rows are returned, each as a field with its Show or Hide state. The index
        // check drops a row whose field was not found in FFormFields, for which indexOf stored -1.
        for (int i = 0; i < lvOnOffFields->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *item = lvOnOffFields->topLevelItem(i);
            if (item->checkState(0) != Qt::Checked)
                continue;
            const int at = item->data(0, Qt::UserRole).toInt();
            if (at >= 0 && at < FFormFields.size())
                v.Subfields.append({FFormFields.at(at), item->data(1, kShownRole).toBool()});
        }
    }
    return v;
}

// Makes the field page match FKind and the current choices, working mainly from a snapshot taken
// before any widget changes. Call it with FUpdating lowered: it raises the flag and then clears it
// outright instead of restoring it, so a call from inside a guarded block would end that block's
// guard.
void TQxDialogFormField::RefreshControls()
{
    FUpdating = true;
    const QxFormField::TValues v = Values();
    const QString dateFormat = FSite ? FSite->UserDateFormat() : QString();
    const QxFormField::TTypeCaption caption = QxFormField::TypeCaption(v, dateFormat);
    lblFieldType->setText(caption.Caption);
    imgFieldType->setPixmap(ProgramIcon(caption.Icon).pixmap(20, 20));
    // Keeps the icon's name on the label, since a pixmap cannot tell which icon it was made from.
    imgFieldType->setProperty("icon", caption.Icon);

    const bool text = FKind == TKind::Text, file = FKind == TKind::File;
    // A change of page also runs the handler that resets the page size policies, so the size hint
    // used at the end of this method already belongs to the new page.
    switch (FKind) {
    case TKind::Text:
    case TKind::File:
        pcProps->setCurrentWidget(tsInput);
        break;
    case TKind::PopupList:
    case TKind::ChoiceList:
        pcProps->setCurrentWidget(tsList);
        break;
    case TKind::Range:
        pcProps->setCurrentWidget(tsRange);
        break;
    case TKind::Color:
        pcProps->setCurrentWidget(tsColor);
        break;
    case TKind::Confirm:
    case TKind::OnOff:
        pcProps->setCurrentWidget(tsConfirm);
        break;
    case TKind::Label:
        pcProps->setCurrentWidget(tsNone);
        break;
    }
    lblNameHelp->setVisible(FKind != TKind::Label && !file);

    // Width.
    const bool widthList = !FOrderField && (text || file || FKind == TKind::PopupList ||
                                            FKind == TKind::Range || FKind == TKind::Color);
    // Labels, confirmations, on/off buttons and choice lists have no width setting, and neither
    // has any field of an order form. The row is greyed out but stays in place.
    lblWidth->setEnabled(widthList);
    cbxWidth->setEnabled(widthList);
    // A colour stores no width of its own.
    edtWidth->setEnabled(widthList && FKind != TKind::Color &&
                         cbxWidth->currentIndex() == QxFormField::kWidthCustom);

    // Input page.
    const QString code = QLatin1String(QxFormField::Validator(v.ValidatorIndex).Code);
    // Range codes must count as date codes as well, because pnlMaxDuration appears only when both
    // tests hold.
    const bool date = text && QxFormField::IsDateCode(code);
    const bool hidden = chkHidden->isChecked();
    // More than one line comes from the long message preset or from a stored field. The minimum of
    // 2 set below then keeps the user from stepping down to one line, which would hide the box
    // with no way to get it back.
    const bool multi = spnLines->value() > 1;
    lblLines->setVisible(text && multi);
    spnLines->setVisible(text && multi);
    // A one-line field stays one line: the box shows only for several.
    spnLines->setMinimum(multi ? 2 : 1);
    lblValidator->setVisible(text && !date);
    cbxValidator->setVisible(text && !date);
    cbxValidator->setEnabled(!hidden);
    for (QWidget *w : {static_cast<QWidget *>(lblMinLen), static_cast<QWidget *>(edtMinLen),
                       static_cast<QWidget *>(lblMaxLen), static_cast<QWidget *>(edtMaxLen)}) {
        // A date keeps the length boxes visible but disabled. btnOKClick reads that state, so
        // leftover lengths cannot block a date field.
        w->setVisible(text);
        w->setEnabled(!date);
    }
    lblDefault->setVisible(text);
    edtDefault->setVisible(text);
    // A date field has no default here, so any text is discarded and not merely hidden; otherwise
    // Values would still return it.
    if (date)
        edtDefault->clear();
    edtDefault->setEnabled(!date);
    chkRequired->setEnabled(!hidden);
    chkHidden->setVisible(text && !date);
    // Unticked because the box is invisible for dates and the user could not clear it. The toggled
    // handler ignores this change, as FUpdating is raised.
    if (date)
        chkHidden->setChecked(false);
    chkConfirmed->setVisible(text);
    chkConfirmed->setEnabled(!hidden && !FOrderField);
    chkPassword->setVisible(text);
    chkAutocomplete->setVisible(QxFormField::AutocompleteOffered(v));
    const bool spell = QxFormField::SpellcheckOffered(v);
    chkSpellcheck->setVisible(spell);
    lblSpellNew->setVisible(spell && FNewMarksShown);
    chkSpellcheck->setEnabled(!hidden);
    // Tells QxFormField what the form allows, so that it can decide whether the two e-mail options
    // are offered. Without a site Form2mail is false.
    QxFormField::TContext context;
    context.OrderField = FOrderField;
    context.AllowAppend = FAllowAppend;
    context.Form2mail = FSite && FSite->UseISForm2mail();
    chkAppend->setVisible(QxFormField::AppendOffered(v, context));
    chkSender->setVisible(QxFormField::SenderOffered(v, context) && !date);
    pnlRegExp->setVisible(text && code == u"custom"_s);
    pnlDates->setVisible(date);
    pnlMaxDuration->setVisible(date && QxFormField::IsDateRangeCode(code));
    pnlFile->setVisible(file);
    const bool several = spnMaxFiles->value() > 1;
    lblDefFiles->setVisible(several);
    cbxDefFiles->setVisible(several);

    // List page.
    lblColumns->setVisible(FKind == TKind::ChoiceList);
    cbxColumns->setVisible(FKind == TKind::ChoiceList);

    // Confirm page.
    const bool onOff = FKind == TKind::OnOff;
    lblDefState->setVisible(onOff);
    cbxDefState->setVisible(onOff);
    // With no other fields in the form there is nothing to show or hide, so the list and its
    // caption both disappear.
    lblOnOffFields->setVisible(onOff && !FFormFields.isEmpty());
    lvOnOffFields->setVisible(onOff && !FFormFields.isEmpty());
    FUpdating = false;
    // Filled only while empty, so the user's ticks and Show or Hide choices survive later
    // refreshes. Without a site the list stays empty and the next refresh tries again.
    if (onOff && !FFormFields.isEmpty() && lvOnOffFields->topLevelItemCount() == 0)
        FillOnOffFieldList();
    // The panels of a date or a file need more room than the presets: the dialog grows to show
    // them whole instead of crushing them.
    if (pcPages->currentWidget() == tsField) {
        // Controls were just shown or hidden; activating the layout applies that now, so the sizes
        // measured below are current.
        layout()->activate();
        const auto *scroll = findChild<QScrollArea *>(u"scbProps"_s);
        // The height by which the page exceeds its scroll area. In a dialog 520 high, a page hint
        // of 700 in a viewport of 450 gives 250, so 770 is needed. If the screen offers 768, the
        // limit is 768 - 60 = 708 and the rest scrolls.
        const int missing =
            scroll ? pcProps->sizeHint().height() - scroll->viewport()->height() : 0;
        QSize needed(std::max(width(), sizeHint().width()), height() + std::max(0, missing));
        if (const QScreen *screen = this->screen())
            needed = needed.boundedTo(screen->availableGeometry().size() - QSize(40, 60));
        // Only ever enlarges the dialog: a side that is already big enough keeps its size, so a
        // window the user has widened is not pulled back.
        if (needed.height() > height() || needed.width() > width())
            resize(std::max(width(), needed.width()), std::max(height(), needed.height()));
    }
}

// Writes the state and its translated word together, because Values and the double-click handler
// read the role and not the text. The former FUpdating value is restored at the end, so a call
// from within FillOnOffFieldList leaves that method's guard raised.
void TQxDialogFormField::SetDisplay(QTreeWidgetItem *item, bool shown)
{
    const bool updating = FUpdating;
    FUpdating = true;
    item->setData(1, kShownRole, shown);
    item->setText(1, shown ? _("Show") : _("Hide"));
    FUpdating = updating;
}

// Rebuilds the list with each row unticked and set to Show; LoadOnOffStates then applies what was
// stored. Earlier ticks are lost, so Load calls it outright while the other callers first check
// that the list is empty.
void TQxDialogFormField::FillOnOffFieldList()
{
    const bool updating = FUpdating;
    FUpdating = true;
    lvOnOffFields->clear();
    if (FSite) {
        const QList<QxFormField::TOnOffRow> rows = QxFormField::OnOffFieldList(*FSite, FFormFields);
        for (const QxFormField::TOnOffRow &row : rows) {
            auto *item = new QTreeWidgetItem(lvOnOffFields);
            item->setText(0, row.Caption);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(0, Qt::Unchecked);
            // The row stores a position in FFormFields because OnOffFieldList decides which rows
            // appear, so row number and field position may differ. FFormFields must therefore not
            // change while the list is in use. A field that is not found gives -1, which the
            // readers skip.
            item->setData(0, Qt::UserRole, int(FFormFields.indexOf(row.Field)));
            SetDisplay(item, true);
        }
    }
    FUpdating = updating;
}

// Ticks the rows whose field uid has a state in the stored text and sets them to Show or Hide
// accordingly. No state means the button does not control that field. Rows are never unticked
// here, so the list must be freshly filled.
void TQxDialogFormField::LoadOnOffStates(const QString &stored)
{
    const bool updating = FUpdating;
    FUpdating = true;
    for (int i = 0; i < lvOnOffFields->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = lvOnOffFields->topLevelItem(i);
        const int at = item->data(0, Qt::UserRole).toInt();
        if (at < 0 || at >= FFormFields.size())
            continue;
        const std::optional<bool> state =
            QxFormField::SubfieldState(stored, FFormFields.at(at)->GetAttr(u"uid"_s));
        if (!state)
            continue;
        item->setCheckState(0, Qt::Checked);
        SetDisplay(item, *state);
    }
    FUpdating = updating;
}

// Rebuilds the default choices from the list's lines and keeps the chosen text if it still exists.
// "Red" and "Green" give the entries "", "Red" and "Green". With "Green" chosen, adding "Blue"
// changes nothing, but renaming "Green" moves the choice back to the empty first entry. The search
// is exact, and among duplicates the first match wins.
void TQxDialogFormField::RefillDefaultChoice()
{
    const QString chosen = cbxDefaultChoice->currentText();
    QStringList lines = memList->toPlainText().split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    const bool updating = FUpdating;
    FUpdating = true;
    cbxDefaultChoice->clear();
    // No choice ticked at first: an empty entry, unless the first line is already one.
    if (lines.isEmpty() || !lines.first().isEmpty())
        cbxDefaultChoice->addItem(QString());
    cbxDefaultChoice->addItems(lines);
    const int at = chosen.isEmpty() ? -1 : cbxDefaultChoice->findText(chosen);
    cbxDefaultChoice->setCurrentIndex(at >= 0 ? at : (cbxDefaultChoice->count() ? 0 : -1));
    FUpdating = updating;
}

// Keeps minimum <= default <= maximum by limiting each box with its neighbours' values. With 0, 10
// and 5, raising the minimum to 7 bars the maximum from going below 7 and moves the default to 7.
// These limits can emit valueChanged again, and the guard stops that from re-entering.
void TQxDialogFormField::RangeBoundsChanged()
{
    if (FUpdating)
        return;
    FUpdating = true;
    spnRangeMax->setMinimum(spnRangeMin->value());
    spnRangeMin->setMaximum(spnRangeMax->value());
    // The default moves to the nearer bound when it falls outside.
    spnRangeDefault->setRange(spnRangeMin->value(), spnRangeMax->value());
    FUpdating = false;
}

// Offers 1 up to the maximum as the number of files shown at first and falls back to 1 each time,
// even if the old choice would still fit. A caller that wants another default must select it
// afterwards, as Load does. The refresh runs only when no outer guard is raised.
void TQxDialogFormField::MaxFilesChanged()
{
    const bool updating = FUpdating;
    FUpdating = true;
    cbxDefFiles->clear();
    for (int i = 1; i <= spnMaxFiles->value(); ++i)
        cbxDefFiles->addItem(QString::number(i));
    cbxDefFiles->setCurrentIndex(0);
    FUpdating = updating;
    if (!FUpdating)
        RefreshControls();
}

// Enables either the sign and number boxes or the fixed date for each bound. Testing Today is
// enough, because the two radio buttons of a group exclude each other. Only enabled states change,
// so it also works while FUpdating is raised.
void TQxDialogFormField::DateControlsChanged()
{
    const auto group = [](QRadioButton *today, std::initializer_list<QWidget *> relative,
                          QLineEdit *fixed) {
        for (QWidget *w : relative)
            w->setEnabled(today->isChecked());
        fixed->setEnabled(!today->isChecked());
    };
    group(rbtMinToday, {cbxMinYearSign, edtMinYears, cbxMinDaySign, edtMinDays}, edtMinDate);
    group(rbtMaxToday, {cbxMaxYearSign, edtMaxYears, cbxMaxDaySign, edtMaxDays}, edtMaxDate);
    edtMaxDuration->setEnabled(chkMaxDuration->isChecked());
}

// Shows a stored bound in its group. The starting values are restored first, so the controls the
// stored mode does not use hold sensible values if the user switches mode. A relative bound of
// minus, "2", plus, "10" selects Today with - 2 years and + 10 days; any sign other than '+' is
// shown as minus.
void TQxDialogFormField::SetBound(const QxFormField::TDateBound &bound, bool isMin)
{
    using TMode = QxFormField::TDateBound::TMode;
    QGroupBox *group = isMin ? grpMinDate : grpMaxDate;
    QRadioButton *today = isMin ? rbtMinToday : rbtMaxToday;
    QRadioButton *date = isMin ? rbtMinDate : rbtMaxDate;
    QComboBox *yearSign = isMin ? cbxMinYearSign : cbxMaxYearSign;
    QComboBox *daySign = isMin ? cbxMinDaySign : cbxMaxDaySign;
    QLineEdit *years = isMin ? edtMinYears : edtMaxYears;
    QLineEdit *days = isMin ? edtMinDays : edtMaxDays;
    QLineEdit *fixed = isMin ? edtMinDate : edtMaxDate;
    yearSign->setCurrentIndex(isMin ? 1 : 0);
    daySign->setCurrentIndex(isMin ? 1 : 0);
    years->setText(u"1"_s);
    days->setText(u"0"_s);
    fixed->setText(isMin ? u"01/01/1900"_s : u"01/01/2099"_s);
    group->setChecked(bound.Mode != TMode::None);
    if (bound.Mode == TMode::Relative) {
        today->setChecked(true);
        yearSign->setCurrentIndex(bound.YearSign == u'+' ? 0 : 1);
        daySign->setCurrentIndex(bound.DaySign == u'+' ? 0 : 1);
        years->setText(bound.Years);
        days->setText(bound.Days);
    } else {
        date->setChecked(true);
        if (bound.Mode == TMode::Fixed)
            fixed->setText(bound.Fixed);
    }
    DateControlsChanged();
}

// The reverse of SetBound. An unticked group returns a default-constructed bound whatever its
// boxes contain. Numbers are returned as text and may be empty; a fixed date is trimmed but not
// checked for being a date.
QxFormField::TDateBound TQxDialogFormField::Bound(bool isMin) const
{
    using TMode = QxFormField::TDateBound::TMode;
    QxFormField::TDateBound bound;
    const QGroupBox *group = isMin ? grpMinDate : grpMaxDate;
    if (!group->isChecked())
        return bound;
    if ((isMin ? rbtMinToday : rbtMaxToday)->isChecked()) {
        bound.Mode = TMode::Relative;
        bound.YearSign = (isMin ? cbxMinYearSign : cbxMaxYearSign)->currentText().front();
        bound.DaySign = (isMin ? cbxMinDaySign : cbxMaxDaySign)->currentText().front();
        bound.Years = (isMin ? edtMinYears : edtMaxYears)->text();
        bound.Days = (isMin ? edtMinDays : edtMaxDays)->text();
    } else {
        bound.Mode = TMode::Fixed;
        bound.Fixed = (isMin ? edtMinDate : edtMaxDate)->text().trimmed();
    }
    return bound;
}

// Switches the dialog from creating to editing a stored field. Without a tag or a site it returns
// at once and the dialog stays on the presets. FUpdating is raised while widgets are set and
// lowered in between, above all for RangeBoundsChanged, which does nothing while the guard is
// raised. RefreshControls comes last, when all values are in place.
void TQxDialogFormField::Load(const TXMLTag *formField)
{
    if (!formField || !FSite)
        return;
    const QxFormField::TValues v = QxFormField::Load(*FSite, formField);
    FUpdating = true;
    FLoaded = true;
    FKind = v.Kind;
    FRadioPreset = v.RadioList;
    edtLabel->setText(v.Label);
    edtHint->setText(v.Hint);
    // Each of the three pages with a Required box has its own widget. All get the stored value,
    // and Values later reads the one that belongs to FKind.
    chkRequired->setChecked(v.Required);
    chkListRequired->setChecked(v.Required);
    chkConfirmRequired->setChecked(v.Required);
    chkConfirmed->setChecked(v.Confirmed);
    cbxWidth->setCurrentIndex(v.WidthIndex);
    edtWidth->setText(v.WidthValue);
    spnLines->setMinimum(1);
    // The minimum is lowered first so that one line can be set. Heights outside the box's limits
    // are pulled in: 40 becomes 25 and 0 becomes 1.
    spnLines->setValue(qBound(1, v.Height, 25));
    cbxValidator->setCurrentIndex(v.ValidatorIndex);
    edtMinLen->setText(v.MinLength);
    edtMaxLen->setText(v.MaxLength);
    edtRegExp->setText(v.RegExp);
    edtRegExpMsg->setText(v.RegExpMessage);
    chkIgnoreCase->setChecked(v.RegExpIgnoreCase);
    // Only text fields use this box. A list's default is selected in the combo further down, once
    // the choices are there.
    edtDefault->setText(v.Kind == TKind::Text ? v.DefaultValue : QString());
    chkPassword->setChecked(v.Password);
    chkAutocomplete->setChecked(v.Autocomplete);
    chkSpellcheck->setChecked(v.Spellcheck);
    chkAppend->setChecked(v.AppendToSubject);
    chkSender->setChecked(v.MailAsSender);
    chkShowWeek->setChecked(v.ShowWeek);
    SetBound(v.MinDate, true);
    SetBound(v.MaxDate, false);
    chkMaxDuration->setChecked(v.MaxDaysUsed);
    edtMaxDuration->setText(v.MaxDays);
    QString list;
    // Each line gets a break, including the last. RefillDefaultChoice and Values drop the one
    // empty line this produces, so loading and saving leaves the list as it was.
    for (const QString &line : v.List)
        list += line + u'\n';
    memList->setPlainText(list);
    FUpdating = false;
    RefillDefaultChoice();
    FUpdating = true;
    // The default can be found only after the refill has put the lines into the combo. A stored
    // default that is no longer among them selects the first entry.
    const int chosen = v.DefaultValue.isEmpty() ? -1 : cbxDefaultChoice->findText(v.DefaultValue);
    cbxDefaultChoice->setCurrentIndex(chosen >= 0 ? chosen : (cbxDefaultChoice->count() ? 0 : -1));
    // Counts outside 1 to 4 are clamped before being turned into an index: 3 gives index 2, while
    // 0 and 1 both give index 0.
    cbxColumns->setCurrentIndex(qBound(1, v.ListColumns, 4) - 1);
    FStoredFileSize = v.FileSize;
    cbxFileSize->setCurrentIndex(int(QxFormField::FileSizes().indexOf(v.FileSize)));
    edtAcceptedFiles->setText(v.AcceptedFiles);
    spnMaxFiles->setValue(qBound(1, v.MaxUploadFiles, 10));
    FUpdating = false;
    // Called directly because setting the spin box to the value it already has emits no signal. It
    // must run before the next selection, as it refills cbxDefFiles and resets it to 1.
    MaxFilesChanged();
    FUpdating = true;
    // The default cannot exceed the maximum: with 3 files allowed, a stored default of 5 is
    // clamped to 3 and selects index 2.
    cbxDefFiles->setCurrentIndex(qBound(1, v.DefUploadFiles, spnMaxFiles->value()) - 1);
    // The boxes are opened to the full range first, or the starting limits would cut stored
    // values: the default box begins at 0 to 10 and would turn 50 into 10. RangeBoundsChanged then
    // tightens them. A stored minimum of 20 with a maximum of 10 ends up as 20 and 20.
    spnRangeMin->setRange(-99999, 99999);
    spnRangeMax->setRange(-99999, 99999);
    spnRangeMin->setValue(v.RangeMin);
    spnRangeMax->setValue(v.RangeMax);
    spnRangeStep->setValue(v.RangeStep);
    spnRangeDefault->setRange(-99999, 99999);
    spnRangeDefault->setValue(v.RangeValue);
    FUpdating = false;
    RangeBoundsChanged();
    FUpdating = true;
    clrDefault->SetSelected(HTMLToColor(v.DefColor));
    memMessage->setPlainText(v.Message);
    cbxDefState->setCurrentIndex(v.SwitchOn ? 1 : 0);
    chkHidden->setChecked(v.Hidden);
    FUpdating = false;
    if (!FFormFields.isEmpty()) {
        FillOnOffFieldList();
        if (FKind == TKind::OnOff)
            LoadOnOffStates(QxSettings::GetText(formField, QxElementRows::kRowForm_FieldSubfields));
    }
    // Loading is not a change by the user. From here on the flag is set only by a tick or a
    // double-click in the list.
    FOnOffScriptChanged = false;
    RefreshControls();
    pcPages->setCurrentWidget(tsField);
    // A stored field keeps its kind, so the way back to the presets is removed. FLoaded also makes
    // Values report FromPreset as false.
    btnNext->hide();
    btnOK->setEnabled(true);
    btnOK->setDefault(true);
}

// Writes the current widget values into the tag, or does nothing without a tag or a site. The
// context repeats the form settings used by RefreshControls and adds whether other fields were
// known. The dialog object must still exist, because Values reads its widgets.
void TQxDialogFormField::Save(TXMLTag *formField)
{
    if (!formField || !FSite)
        return;
    QxFormField::TContext context;
    context.OrderField = FOrderField;
    context.AllowAppend = FAllowAppend;
    context.Form2mail = FSite->UseISForm2mail();
    context.HasFormFields = !FFormFields.isEmpty();
    QxFormField::Save(*FSite, formField, Values(), context);
}

// Closes with mrOK only when QxFormField::Check returns no refusal; Save is not called here.
// Otherwise each message is shown in turn and the dialog stays open. The flags tell the check
// which controls currently count.
void TQxDialogFormField::btnOKClick()
{
    QxFormField::TCheckInput in;
    in.Kind = FKind;
    in.Label = edtLabel->text();
    in.Hint = edtHint->text();
    in.OnOffListShown = FKind == TKind::OnOff && !FFormFields.isEmpty();
    in.FilePanelShown = FKind == TKind::File;
    in.AcceptedFiles = edtAcceptedFiles->text();
    // A disabled width or length box must not refuse the field, since the user could not correct
    // it. For example, leftover text in the custom width box is not in force while a preset width
    // is selected.
    in.WidthEnabled = edtWidth->isEnabled();
    in.WidthValue = edtWidth->text();
    in.LengthEnabled = FKind == TKind::Text && edtMinLen->isEnabled();
    in.MinLength = edtMinLen->text();
    in.MaxLength = edtMaxLen->text();
    const QList<QxFormField::TCheckMessage> refusals = QxFormField::Check(in);
    if (refusals.isEmpty()) {
        done(mrOK);
        return;
    }
    for (const QxFormField::TCheckMessage &refusal : refusals) {
        QApplication::beep();
        using TType = QxFormField::TCheckMessage::TType;
        // Warnings and information keep their own message kind, and any other type is shown as an
        // error.
        const int kind = refusal.Type == TType::Warning       ? mtWarning
                         : refusal.Type == TType::Information ? mtInformation
                                                              : mtError;
        qxMessageDlg(refusal.Text, kind, TQxMsgDlgButtons::OK);
    }
    // Focus goes to the control behind the first refusal, however many were shown, so the order of
    // the returned list decides where the user lands.
    switch (refusals.first().Target) {
    case QxFormField::TCheckTarget::Label:
        edtLabel->setFocus();
        break;
    case QxFormField::TCheckTarget::Hint:
        edtHint->setFocus();
        break;
    case QxFormField::TCheckTarget::AcceptedFiles:
        edtAcceptedFiles->setFocus();
        break;
    case QxFormField::TCheckTarget::Width:
        edtWidth->setFocus();
        break;
    case QxFormField::TCheckTarget::Length:
        edtMinLen->setFocus();
        break;
    case QxFormField::TCheckTarget::None:
        break;
    }
    setResult(mrNone);
}

// Registers the function through which the editor opens this dialog. The two public fields are set
// before Load, which needs the other fields to fill the on/off list. Without ALoad the dialog
// starts on the presets. The caller's tag is written only after mrOK, while FOnOffScriptChanged is
// reported for any result, so the caller should look at ModalResult as well.
void InstallFormFieldDialog()
{
    EditorHooks().DialogFormField = [](const TQxDialogFormFieldArgs &args) {
        TQxDialogFormFieldResult result;
        TQxDialogFormField dialog(args.AOwner, args.bUseISForm2mail, args.UploadFieldAccepted,
                                  args.bOrderField);
        if (!args.Caption.isEmpty())
            dialog.setWindowTitle(args.Caption);
        dialog.FAllowAppend = args.FAllowAppend;
        dialog.FFormFields = args.FFormFields;
        if (args.ALoad)
            dialog.Load(args.formField);
        result.ModalResult = ExecModal(dialog);
        if (result.ModalResult == mrOK)
            dialog.Save(args.formField);
        result.FOnOffScriptChanged = dialog.FOnOffScriptChanged;
        return result;
    };
}
