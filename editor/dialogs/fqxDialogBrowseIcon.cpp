/*
 * Lets the user choose an icon font glyph, a text symbol or a picture file and returns the choice
 * as strings. The constructor splits the current icon into its segments, fills the controls while
 * FUpdating is set and connects the signals at the end. UpdateButtons then keeps the list
 * selections, the tick for an own picture and the OK button consistent. FSelIcon has two meanings:
 * a picture while the dialog is open, and the class text of a glyph once btnOKClick accepted one.
 * The installed hook copies the result fields before the dialog is destroyed.
 */
#include "editor/dialogs/fqxDialogBrowseIcon.h"

#include "SharedUni/sNKGR32Bitmap.h"
#include "SharedUni/sNKGR32Operations.h"
#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsFiles.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "app/sNKColorBox.h"
#include "app/sNKColorDialog.h"
#include "app/uqxDataModule.h"
#include "editor/dialogs/uqxEditorDialogs.h"
#include "editor/dialogs/uqxIconGlyphs.h"
#include "editor/dialogs/uqxLinkMarkup.h"
#include "editor/paragraph/uqxDrawnItemDelegate.h"
#include "editor/uqxEditorHooks.h"
#include "locale/uqxTranslate.h"
#include "media/uqxMediaLib.h"
#include "model/uqxMainServices.h"
#include "model/uqxSite.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// The section of the settings file that remembers the last choices.
const QString kSection = u"DlgBrowseIcon"_s;
const QString kLastSize = u"LastSize"_s;
const QString kLastColor = u"LastColor"_s;
const QString kLastOpenDir = u"LastOpenDir"_s;
const QString kLastPos = u"LastPos"_s;

// The size classes of the size entries 1 to 5, and the font height factors of the entries.
const QString kSizeClasses[] = {u"fa-lg"_s, u"fa-2x"_s, u"fa-3x"_s, u"fa-4x"_s, u"fa-5x"_s};
// This table and kItemSpacing are indexed by the size entry itself. kSizeClasses has no element
// for the normal size, so its element i belongs to entry i + 1.
constexpr double kSizeFactors[] = {1.0, 4.0 / 3.0, 2, 3, 4, 5};
// The item spacing of the lists per size entry: larger glyphs need more room between them.
constexpr QSize kItemSpacing[] = {{1, 1}, {1, 1}, {1, 1}, {12, 1}, {24, 8}, {36, 16}};

// The glyph list's font height at the normal size, at 96 dots per inch.
constexpr int kBaseHeight = 14;
// A very light colour is hard to see on the list's usual background.
const QColor kLightColorBackground(128, 128, 128);

TCustomIniFile &Settings()
{
    return ProgramServices().Settings();
}

// Makes a grid of characters that wraps anew when the dialog is resized and whose items cannot be
// dragged. Uniform item sizes spare the view from measuring each item, which counts with long
// lists.
QListWidget *MakeList(QWidget *parent, const QString &name)
{
    auto *list = new QListWidget(parent);
    list->setObjectName(name);
    list->setViewMode(QListView::IconMode);
    list->setMovement(QListView::Static);
    list->setResizeMode(QListView::Adjust);
    list->setWrapping(true);
    list->setUniformItemSizes(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    return list;
}

// Makes a list whose item texts are caption=value pairs. The value stays part of the text, so
// ValueOf and SelectValue take it from there: the entry 2x=fa-2x yields fa-2x.
TQxDrawnComboBox *MakeKeyedList(QWidget *parent, const QString &name, const QStringList &entries)
{
    auto *list = new TQxDrawnComboBox(parent);
    list->setObjectName(name);
    list->addItems(entries);
    list->SetDrawItem(
        [list](QPainter *painter, int index, const QRect &rect, bool selected) {
            // While the dialog fills itself the lists are not drawn half-made.
            auto *dialog = qobject_cast<TQxDialogBrowseIcon *>(list->window());
            if (dialog && dialog->FUpdating)
                return;
            DrawEntryName(list, painter, index, rect, selected);
        },
        0);
    return list;
}

// The value of the chosen entry of a caption=value list.
QString ValueOf(const QComboBox *list)
{
    // No choice and an entry with nothing after the equals sign, such as the normal size, both
    // give an empty string; callers cannot tell them apart.
    return list->currentIndex() < 0 ? QString() : EntryValue(list->currentText());
}

// Selects the first entry with that value. Without a match the current entry stays, so an unknown
// or empty alignment leaves the list as it was.
void SelectValue(QComboBox *list, const QString &value)
{
    for (int i = 0; i < list->count(); ++i)
        if (EntryValue(list->itemText(i)) == value) {
            list->setCurrentIndex(i);
            return;
        }
}

// A TColor holds red in the lowest byte and blue in the third, the reverse of an HTML colour:
// 0x00FF8000 becomes red 0, green 128, blue 255.
QColor QColorOf(TColor color)
{
    const TColor c = ColorToRGB(color);
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// The size digit "0" to "5" that may follow a symbol; -1 for none.
int SizeDigit(const QList<uint> &symbol)
{
    // The text is counted in code points, so a symbol outside the basic plane is still one element
    // and the digit is always the second. A star followed by 3 gives 3; a star alone, or followed
    // by 7, gives -1.
    if (symbol.size() < 2 || symbol[1] < u'0' || symbol[1] > u'5')
        return -1;
    return int(symbol[1] - u'0');
}

} // namespace

// Accepts an icon in one of three forms, symbol, icon font class or picture, or none at all. The
// controls are set before any signal is connected, so the handlers run only where they are called
// by name.
TQxDialogBrowseIcon::TQxDialogBrowseIcon(QWidget *AOwner, const QString &ADefaultIconFilename,
                                         bool AInsideLink)
    : TQxCustomDialog(AOwner)
    , FInsideLink(AInsideLink)
{
    TNKWaitCursor wait;
    setObjectName(u"QxDialogBrowseIcon"_s);
    // CustomizeWindowHint drops the default title bar buttons; only the title and the close button
    // are asked for.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(_("Select an Icon"));
    resize(1024, 638);
    setMinimumSize(708, 466);

    lblFAIconSize = new QLabel(_("Size"), this);
    lblFAIconSize->setObjectName(u"lblFAIconSize"_s);
    cbxFAIconSize = MakeKeyedList(this, u"cbxFAIconSize"_s,
                                  {_("normal") + u"="_s, _("larger (+33%)") + u"=fa-lg"_s,
                                   u"2x=fa-2x"_s, u"3x=fa-3x"_s, u"4x=fa-4x"_s, u"5x=fa-5x"_s});
    lblColor = new QLabel(_("Color"), this);
    lblColor->setObjectName(u"lblColor"_s);
    nklColor = new TNKColorBox(this);
    nklColor->setObjectName(u"nklColor"_s);
    nklColor->SetShowAutomatic(true);
    nklColor->setMinimumWidth(80);
    lblIconAlign = new QLabel(_("Alignment"), this);
    lblIconAlign->setObjectName(u"lblIconAlign"_s);
    cbxIconAlign =
        MakeKeyedList(this, u"cbxIconAlign"_s, {_("Left") + u"=left"_s, _("Right") + u"=right"_s});
    lblIconPos = new QLabel(_("Position"), this);
    lblIconPos->setObjectName(u"lblIconPos"_s);
    cbxIconPos =
        MakeKeyedList(this, u"cbxIconPos"_s,
                      {_("At the cursor position") + u"="_s, _("Top left") + u"=pull-left"_s,
                       _("Top right") + u"=pull-right"_s});
    cbxFAIconSize->setCurrentIndex(0);
    cbxIconAlign->setCurrentIndex(0);
    cbxIconPos->setCurrentIndex(0);
    rbtIcon = new QRadioButton(_("Icon"), this);
    rbtIcon->setObjectName(u"rbtIcon"_s);
    rbtSymbol = new QRadioButton(_("Symbol"), this);
    rbtSymbol->setObjectName(u"rbtSymbol"_s);

    lvwFA = MakeList(this, u"lvwFA"_s);
    lvwSymbols = MakeList(this, u"lvwSymbols"_s);
    lvwSymbols->setFont(QFont(u"Arial"_s));
    lvwSymbols->hide();

    chkUseIconFile = new QCheckBox(_("Use your own icon/image file"), this);
    chkUseIconFile->setObjectName(u"chkUseIconFile"_s);
    pbxPicture = new QWidget(this);
    pbxPicture->setObjectName(u"pbxPicture"_s);
    pbxPicture->setFixedSize(104, 64);
    // pbxPicture is a plain widget without a paint method of its own; its paint events reach
    // eventFilter, which draws the picture.
    pbxPicture->installEventFilter(this);
    sbtBrowseIcon = new QToolButton(this);
    sbtBrowseIcon->setObjectName(u"sbtBrowseIcon"_s);
    sbtBrowseIcon->setAutoRaise(true);
    sbtBrowseIcon->setText(_("Browse..."));
    if (TDataModule1 *module = DataModule1())
        sbtBrowseIcon->setIcon(module->Icon(u"folder-open-outline"_s));
    sbtBrowseIcon->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);

    QHBoxLayout *buttons = MakeOKCancelRow(this, btnOK, btnCancel, _("Insert icon"));
    btnOK->setEnabled(false);
    btnNoIcon = new QPushButton(_("No icon"), this);
    btnNoIcon->setObjectName(u"btnNoIcon"_s);
    btnNoIcon->setAutoDefault(false);
    btnNoIcon->hide();
    buttons->insertWidget(1, btnNoIcon);
    buttons->insertSpacing(2, 8);

    // One row of choices above the lists; hidden controls leave no gap, so the alignment takes
    // the colour's place and the position the alignment's.
    auto *choices = new QHBoxLayout;
    choices->addWidget(lblFAIconSize);
    choices->addWidget(cbxFAIconSize);
    choices->addSpacing(8);
    choices->addWidget(lblColor);
    choices->addWidget(nklColor);
    choices->addWidget(lblIconAlign);
    choices->addWidget(cbxIconAlign);
    choices->addSpacing(8);
    choices->addWidget(lblIconPos);
    choices->addWidget(cbxIconPos);
    choices->addSpacing(24);
    choices->addWidget(rbtIcon);
    choices->addSpacing(8);
    choices->addWidget(rbtSymbol);
    choices->addStretch();
    auto *own = new QHBoxLayout;
    own->addWidget(chkUseIconFile);
    own->addWidget(pbxPicture);
    own->addWidget(sbtBrowseIcon);
    own->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(choices);
    // Both lists get the same stretch, but only one is visible at a time and takes the whole
    // space.
    layout->addWidget(lvwFA, 1);
    layout->addWidget(lvwSymbols, 1);
    layout->addLayout(own);
    layout->addLayout(buttons);

    // The current icon.
    using namespace QxSegments;
    FSelColor = ReadSegment(ADefaultIconFilename, Color);
    FSelIcon = ReadSegment(ADefaultIconFilename, IcoFont);
    FSelSymbol = ReadSegment(ADefaultIconFilename, Symbol);
    // Has to be read here, because the branches below clear FSelIcon. It tells the caller what the
    // icon was on opening, not what was chosen.
    FFormerIconFont = !FSelIcon.isEmpty();
    const int lastSize = Settings().ReadInteger(kSection, kLastSize, 0);
    const QList<uint> symbol = FSelSymbol.toUcs4();
    QString glyphName;
    // A symbol is one code point, optionally followed by its size digit. With no valid digit the
    // size used last is taken.
    if (symbol.size() == 1 || symbol.size() == 2) {
        const int digit = SizeDigit(symbol);
        SelectSizeEntry(digit >= 0 ? digit : lastSize);
        FSelIcon.clear();
        btnNoIcon->show();
    } else if (!FSelIcon.isEmpty()) {
        // The first class found decides: fa-3x is element 2 and gives entry 3. Without a size
        // class the entry stays 0, the normal size.
        int entry = 0;
        for (int i = 0; i < 5 && entry == 0; ++i)
            if (FSelIcon.contains(kSizeClasses[i]))
                entry = i + 1;
        SelectSizeEntry(entry);
        FOriginalPos = FSelIcon.contains(u" pull-left"_s)    ? 1
                       : FSelIcon.contains(u" pull-right"_s) ? 2
                                                             : 0;
        cbxIconPos->setCurrentIndex(FOriginalPos);
        // Cuts the glyph name out of the class text. In "fa fa-star fa-3x" the search finds fa at
        // 0 and the next blank from position 3 at 10; the first ten characters without "fa fa-"
        // leave star. With no further blank the whole text is used.
        const qsizetype fa = FSelIcon.indexOf(u"fa "_s);
        const qsizetype blank = fa < 0 ? -1 : FSelIcon.indexOf(u' ', fa + 3);
        glyphName = (blank < 0 ? FSelIcon : FSelIcon.left(blank)).remove(u"fa fa-"_s);
        // From here on a filled FSelIcon stands for an own picture. A class text left in it would
        // be taken for one by UpdateButtons and btnOKClick.
        FSelIcon.clear();
        btnNoIcon->setVisible(!glyphName.isEmpty());
    } else {
        // A picture or an empty icon has no colour of its own, so the one used last is offered
        // further down.
        FSelColor.clear();
        SelectSizeEntry(lastSize);
        FSelIcon = ReadSegment(ADefaultIconFilename, IcoFile);
        chkUseIconFile->setChecked(!FSelIcon.isEmpty());
        const QString position = ReadSegment(ADefaultIconFilename, IcoClass);
        FOriginalPos = position == u"pull-left"_s ? 1 : position == u"pull-right"_s ? 2 : 0;
        cbxIconPos->setCurrentIndex(FOriginalPos);
        btnNoIcon->setVisible(chkUseIconFile->isChecked());
    }

    // The dialog is not shown yet, so isVisible would be false for every child. isHidden tells
    // whether the button itself was hidden.
    if (!btnNoIcon->isHidden())
        btnOK->setText(_("Update icon"));
    // Inside a link the alignment takes the place of colour and position. The automatic colour
    // makes btnOKClick return an empty colour.
    if (FInsideLink) {
        lblColor->hide();
        nklColor->hide();
        nklColor->SetSelected(clAutomatic);
        lblIconPos->hide();
        cbxIconPos->hide();
    } else {
        lblIconAlign->hide();
        cbxIconAlign->hide();
        // The icon's own colour comes first, then the one stored in the settings, then automatic.
        TColor colour = FSelColor.isEmpty() ? clNone : HTMLToColor(FSelColor);
        if (colour == clNone)
            colour = Settings().ReadInteger(kSection, kLastColor, clAutomatic);
        nklColor->SetSelected(colour);
    }

    {
        // The controls are filled before their handlers act.
        QScopedValueRollback updating(FUpdating, true);
        if (chkUseIconFile->isChecked()) {
            sbtBrowseIcon->setText(_("Browse..."));
        } else {
            // Without an own picture the Browse button offers one in the box's place.
            chkUseIconFile->hide();
            pbxPicture->hide();
            sbtBrowseIcon->setText(chkUseIconFile->text() + u"..."_s);
        }

        // The icon font is added for this program only, and only while the dialog lives.
        FFontId =
            QFontDatabase::addApplicationFont(ProgramServices().TemplatesDir() +
                                              u"scripts/bootstrap/fonts/fontawesome-webfont.ttf"_s);
        // A font that could not be loaded has the id -1 and gives an empty family; the lists then
        // ask for FontAwesome by name.
        const QStringList families =
            FFontId < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(FFontId);
        FFontFamily = families.value(0);
        QFont glyphFont(FFontFamily.isEmpty() ? u"FontAwesome"_s : FFontFamily);
        lvwFA->setFont(glyphFont);
        const QList<TIcon> &glyphs = IconGlyphs();
        const int chosen = glyphName.isEmpty() ? -1 : IconGlyphIndex(glyphName);
        for (int i = 0; i < glyphs.size(); ++i) {
            // Passing the list as parent adds the item and gives the list its ownership. The
            // length 1 is needed because a single code point has no terminator.
            auto *item = new QListWidgetItem(QString::fromUcs4(&glyphs[i].ch, 1), lvwFA);
            // Numbers start at 1, so an item without this data reads as 0. btnOKClick subtracts
            // the 1 again.
            item->setData(Qt::UserRole, i + 1);
            item->setTextAlignment(Qt::AlignCenter);
            item->setToolTip(IconGlyphClass(glyphs[i].Name));
            if (i == chosen)
                item->setSelected(true);
        }
        if (chosen >= 0)
            lvwFA->setCurrentRow(chosen);

        if (!FSelSymbol.isEmpty()) {
            FillSymbolList();
            rbtSymbol->setChecked(true);
        } else {
            rbtIcon->setChecked(true);
        }
        // Nothing is connected yet, so the handlers are called directly to bring lists, fonts and
        // colours in line. FUpdating keeps this one from clearing the glyph or symbol that was
        // just selected.
        rbtSymbolClick();
        cbxFAIconSizeChange();
        chkUseIconFileClick();
        nklColorChange();
    }
    UpdateButtons();

    connect(cbxFAIconSize, &QComboBox::currentIndexChanged, this,
            [this] { cbxFAIconSizeChange(); });
    connect(nklColor, &TNKColorBox::OnChange, this, [this] { nklColorChange(); });
    connect(nklColor, &TNKColorBox::OnTranslateColorDialog, this,
            [this](TNKColorDialog *dialog) { nklColorTranslateColorDialog(dialog); });
    // The clicked signal comes from the user only, while toggled would also answer setChecked and
    // fire for both buttons at each switch.
    for (QRadioButton *radio : {rbtIcon, rbtSymbol})
        connect(radio, &QRadioButton::clicked, this, [this] { rbtSymbolClick(); });
    for (QListWidget *list : {lvwFA, lvwSymbols}) {
        connect(list, &QListWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
        connect(list, &QListWidget::itemDoubleClicked, this, [this] { btnOKClick(); });
    }
    connect(chkUseIconFile, &QCheckBox::clicked, this, [this] { chkUseIconFileClick(); });
    connect(sbtBrowseIcon, &QToolButton::clicked, this, [this] { sbtBrowseIconClick(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnNoIcon, &QPushButton::clicked, this, [this] { btnNoIconClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    AfterConstruction();
}

TQxDialogBrowseIcon::~TQxDialogBrowseIcon()
{
    // Balances the load in the constructor; after a failed load there is nothing to remove.
    if (FFontId >= 0)
        QFontDatabase::removeApplicationFont(FFontId);
}

// Takes entries from the settings file as well, so a number outside the list falls back to the
// normal size: a stored 9 selects entry 0.
void TQxDialogBrowseIcon::SelectSizeEntry(int entry)
{
    cbxFAIconSize->setCurrentIndex(entry >= 0 && entry < cbxFAIconSize->count() ? entry : 0);
}

// Looks at both lists, hidden or not. This works because rbtSymbolClick clears the selections when
// the user switches, so the hidden list holds none.
bool TQxDialogBrowseIcon::HasSelection() const
{
    return !lvwFA->selectedItems().isEmpty() || !lvwSymbols->selectedItems().isEmpty();
}

// Once the signals are connected, clearing a list that had a selection runs UpdateButtons before
// this method returns.
void TQxDialogBrowseIcon::ClearSelections()
{
    lvwFA->clearSelection();
    lvwSymbols->clearSelection();
}

// Rebuilds the symbol list and selects the symbol the dialog was opened on, if there is one. Its
// size digit also sets the size list.
void TQxDialogBrowseIcon::FillSymbolList()
{
    // Without the blocker, selecting an item would run UpdateButtons on a half-filled list.
    // Callers have to run it afterwards.
    QSignalBlocker blocker(lvwSymbols);
    lvwSymbols->clear();
    const QList<uint> chosen = FSelSymbol.toUcs4();
    for (const uint code : IconSymbols.toUcs4()) {
        const char32_t ch = code;
        auto *item = new QListWidgetItem(QString::fromUcs4(&ch, 1), lvwSymbols);
        item->setTextAlignment(Qt::AlignCenter);
        // Only the first code point is compared, as the second may be the size digit.
        if (!chosen.isEmpty() && chosen[0] == code) {
            item->setSelected(true);
            lvwSymbols->setCurrentItem(item);
        }
    }
    const int digit = SizeDigit(chosen);
    if (digit >= 0)
        SelectSizeEntry(digit);
}

// Derives the button states from the current choice; it has to run after each change of a
// selection, of the tick or of the visibility of the own picture controls.
void TQxDialogBrowseIcon::UpdateButtons()
{
    const bool selected = HasSelection();
    // A glyph or symbol and an own picture exclude each other, and the newer selection wins by
    // taking the tick away. While the dialog fills itself the tick is left alone.
    if (selected && chkUseIconFile->isChecked() && !FUpdating) {
        chkUseIconFile->setChecked(false);
        chkUseIconFileClick();
    }
    // With the tick box hidden this button is the only way to an own picture, so it stays usable;
    // with the box shown it follows the tick.
    sbtBrowseIcon->setEnabled(chkUseIconFile->isChecked() || chkUseIconFile->isHidden());
    // A ticked box is not enough for OK; there also has to be a picture in FSelIcon.
    btnOK->setEnabled(selected || (chkUseIconFile->isChecked() && !FSelIcon.isEmpty()));
    if (chkUseIconFile->isChecked())
        pbxPicture->update();
}

// Shows the list of the chosen kind and drops the selections, so a choice made in the list now
// hidden cannot be returned.
void TQxDialogBrowseIcon::rbtSymbolClick()
{
    if (!FUpdating)
        ClearSelections();
    const bool symbols = rbtSymbol->isChecked();
    lvwSymbols->setVisible(symbols);
    lvwFA->setVisible(!symbols);
    // The symbols are filled in on the first switch to them, so opening the dialog on a font icon
    // does not wait for them.
    if (symbols && lvwSymbols->count() < 4) {
        TNKWaitCursor wait;
        FillSymbolList();
        cbxFAIconSizeChange();
        nklColorChange();
    }
    UpdateButtons();
}

// Scales the characters of both lists to show the chosen size. With no entry selected the index -1
// is raised to 0.
void TQxDialogBrowseIcon::cbxFAIconSizeChange()
{
    const int entry = qBound(0, cbxFAIconSize->currentIndex(), 5);
    const double dpi = logicalDpiY() > 0 ? logicalDpiY() : 96;
    // The 0.5 rounds to the nearest pixel. At 96 dots per inch entry 1 gives 14 * 4 / 3 = 18.67,
    // so 19; at 144 dots entry 2 gives 14 * 1.5 * 2 = 42.
    const int height = qMax(1, int(kBaseHeight * dpi / 96.0 * kSizeFactors[entry] + 0.5));
    ilFA = kItemSpacing[entry];
    for (QListWidget *list : {lvwFA, lvwSymbols}) {
        // Changing a copy of the list's own font keeps its family, which differs between the two
        // lists.
        QFont font = list->font();
        font.setPixelSize(height);
        list->setFont(font);
        // Only the width of the spacing counts here: entry 4 gives 24 / 2 + 4 = 16, entry 0 gives
        // 1 / 2 + 4 = 4 in whole numbers.
        list->setSpacing(ilFA.width() / 2 + 4);
    }
}

void TQxDialogBrowseIcon::nklColorChange()
{
    const TColor selected = nklColor->Selected();
    for (QListWidget *list : {lvwFA, lvwSymbols}) {
        // Starting from the dialog's palette each time removes the text and background colours of
        // the previous choice, so automatic needs no code of its own.
        QPalette palette = this->palette();
        if (selected != clAutomatic && selected != clNone) {
            const QColor colour = QColorOf(selected);
            palette.setColor(QPalette::Text, colour);
            // White has lightness 1.0 and gets the grey background; pure yellow has 0.5 and keeps
            // the usual one.
            if (colour.lightnessF() > 0.8)
                palette.setColor(QPalette::Base, kLightColorBackground);
        }
        list->setPalette(palette);
    }
}

void TQxDialogBrowseIcon::nklColorTranslateColorDialog(TNKColorDialog *dialog)
{
    // The colour dialog is one of the program's forms: it translates itself before it shows.
    Q_UNUSED(dialog);
}

void TQxDialogBrowseIcon::chkUseIconFileClick()
{
    if (chkUseIconFile->isChecked()) {
        ClearSelections();
        // Called explicitly because clearing lists that had no selection sends no signal, and the
        // buttons must still follow the tick.
        UpdateButtons();
    }
}

// Picking a file is a complete choice: it closes the whole dialog with OK, past btnOKClick, so the
// result fields are set here. Cancelling the file dialog changes nothing.
void TQxDialogBrowseIcon::sbtBrowseIconClick()
{
    QFileDialog dialog(this, _("Select an icon file"),
                       Settings().ReadString(kSection, kLastOpenDir, QString()));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // The masks of a filter are separated by blanks where the file dialog reads them.
    QString filter = _("Icon files (*.ico;*.png;*.gif)");
    // Only the part from the last bracket on is changed, so a semicolon in a translated caption
    // survives: "(*.ico;*.png;*.gif)" becomes "(*.ico *.png *.gif)".
    const qsizetype open = filter.lastIndexOf(u'(');
    if (open >= 0)
        filter = filter.left(open) + filter.mid(open).replace(u';', u' ');
    dialog.setNameFilter(filter);
    if (ExecModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QFileInfo file(dialog.selectedFiles().constFirst());
    if (!file.isFile())
        return;
    Settings().WriteString(kSection, kLastOpenDir, QDir::toNativeSeparators(file.absolutePath()));
    FSelIcon = file.absoluteFilePath();
    FSelPos = ValueOf(cbxIconPos);
    // The picture is the choice: a symbol the dialog was opened on no longer is.
    FSelSymbol.clear();
    done(mrOK);
}

// Draws the current picture, centred, when it comes from the site's media library. Any other value
// of FSelIcon, a missing site or an unreadable file leaves the box in its plain colour, which is
// why the background is filled first.
void TQxDialogBrowseIcon::pbxPicturePaint(QPainter &painter)
{
    const QRect area = pbxPicture->rect();
    const QColor face = palette().color(QPalette::Button);
    painter.fillRect(area, face);
    if (!FSelIcon.startsWith(u"MEDIA_UID_"_s))
        return;
    TQxSite *site = QxMainServices().FCurrentSite;
    if (!site || !site->FMediaLib)
        return;
    // The prefix MEDIA_UID_ has ten characters; what follows is the uid.
    const QString path = site->FMediaLib->GetMediaFullPath(FSelIcon.mid(10), 1600, false, false);
    QImage image(path);
    if (path.isEmpty() || image.isNull())
        return;
    // Transparent parts show the box's colour.
    QImage blended(image.size(), QImage::Format_ARGB32);
    // Laying the picture on an opaque ground before scaling means that the resampler meets no
    // transparent pixels at the edges.
    blended.fill(face);
    {
        QPainter onFace(&blended);
        onFace.drawImage(0, 0, image);
    }
    TBitmap32 bitmap = TBitmap32::FromImage(blended);
    ResizeBitmapToFit(bitmap, area.width(), area.height(), u"TLinearResampler"_s);
    const QImage fitted = bitmap.ToImage();
    // In the box of 104 x 64 a picture fitted to 64 x 64 is drawn at 20, 0.
    painter.drawImage((area.width() - fitted.width()) / 2, (area.height() - fitted.height()) / 2,
                      fitted);
}

// Accepts the first choice that holds: a glyph of the visible list, a symbol of the visible list,
// then a ticked picture. With none of them the dialog stays open, which also covers a double click
// without a selection.
void TQxDialogBrowseIcon::btnOKClick()
{
    setResult(0);
    // The symbol the dialog was opened on would otherwise be returned together with a newly chosen
    // glyph or picture.
    FSelSymbol.clear();
    const QString colour =
        nklColor->Selected() == clAutomatic ? QString() : nklColor->SelectedHTML();
    const QList<QListWidgetItem *> glyph = lvwFA->selectedItems();
    const QList<QListWidgetItem *> symbol = lvwSymbols->selectedItems();
    if (lvwFA->isVisibleTo(this) && !glyph.isEmpty()) {
        const int number = glyph.constFirst()->data(Qt::UserRole).toInt();
        // The class of an alias is its name alone: the suffix is no class of the icon font.
        const QString name = IconGlyphClass(IconGlyphs().value(number - 1).Name);
        // The parts are joined by blanks, and empty ones leave blanks behind: star with normal
        // size at the cursor is trimmed to "fa fa-star". The constructor takes the same text apart
        // when the icon is edited again.
        FSelIcon = (u"fa fa-"_s + name + u' ' + ValueOf(cbxFAIconSize) + u' ' + ValueOf(cbxIconPos))
                       .trimmed();
        FSelColor = colour;
        // Inside a link the colour is forced to automatic, so storing it would overwrite the
        // colour remembered for ordinary icons.
        if (!FInsideLink) {
            Settings().WriteInteger(kSection, kLastSize, cbxFAIconSize->currentIndex());
            Settings().WriteInteger(kSection, kLastPos, cbxIconPos->currentIndex());
            Settings().WriteInteger(kSection, kLastColor, nklColor->Selected());
        }
        done(mrOK);
    } else if (lvwSymbols->isVisibleTo(this) && !symbol.isEmpty()) {
        FSelSymbol = symbol.constFirst()->text();
        FSelColor = colour;
        // The size of a symbol is returned apart from it as a CSS length: entry 1 gives 1.33em,
        // entry 3 gives 3em. The normal size leaves FSymbolSize unchanged.
        const int entry = cbxFAIconSize->currentIndex();
        if (entry == 1)
            FSymbolSize = u"1.33em"_s;
        else if (entry >= 2)
            FSymbolSize = QString::number(entry) + u"em"_s;
        if (!FInsideLink) {
            Settings().WriteInteger(kSection, kLastSize, entry);
            Settings().WriteInteger(kSection, kLastColor, nklColor->Selected());
        }
        done(mrOK);
    } else if (chkUseIconFile->isChecked() && !FSelIcon.isEmpty()) {
        // FSelIcon already holds the picture, so only its position is read from the controls.
        FSelPos = ValueOf(cbxIconPos);
        done(mrOK);
    }
}

// Ends with OK rather than Cancel, so that the caller takes over the three empty fields as the
// removal of the icon.
void TQxDialogBrowseIcon::btnNoIconClick()
{
    FSelIcon.clear();
    FSelColor.clear();
    FSelSymbol.clear();
    done(mrOK);
}

void TQxDialogBrowseIcon::showEvent(QShowEvent *event)
{
    TQxCustomDialog::showEvent(event);
    // Scrolling waits for this event because the lists have their final geometry only once the
    // dialog is laid out for showing.
    for (QListWidget *list : {lvwFA, lvwSymbols})
        if (!list->selectedItems().isEmpty())
            list->scrollToItem(list->selectedItems().constFirst());
}

bool TQxDialogBrowseIcon::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == pbxPicture && event->type() == QEvent::Paint && !FUpdating) {
        QPainter painter(pbxPicture);
        pbxPicturePaint(painter);
        // The paint event counts as handled and does not reach the widget; all other events go on
        // to the base class.
        return true;
    }
    return TQxCustomDialog::eventFilter(watched, event);
}

// Sets the hook that opens the dialog. The caller's flags hide controls beyond those the
// constructor already hid, and nothing is shown again here.
void InstallBrowseIconDialog()
{
    EditorHooks().DialogBrowseIcon = [](const TQxDialogBrowseIconArgs &args) {
        TQxDialogBrowseIconResult result;
        TQxDialogBrowseIcon dialog(args.AOwner, args.AIcon, args.AInsideLink);
        if (args.AHideOwnFile) {
            dialog.chkUseIconFile->hide();
            dialog.pbxPicture->hide();
            dialog.sbtBrowseIcon->hide();
        }
        if (args.AHideAlignment) {
            dialog.lblIconAlign->hide();
            dialog.cbxIconAlign->hide();
        }
        if (args.AHidePosition) {
            dialog.lblIconPos->hide();
            dialog.cbxIconPos->hide();
        }
        SelectValue(dialog.cbxIconAlign, args.AAlignment);
        // Hiding the tick box above changes the condition under which the Browse button is
        // enabled, so the states are computed once more.
        dialog.UpdateButtons();
        result.ModalResult = ExecModal(dialog);
        // Without OK only ModalResult is filled in; the other fields stay as constructed.
        if (!result.IsOK())
            return result;
        result.FSelSymbol = dialog.FSelSymbol;
        result.FSymbolSize = dialog.FSymbolSize;
        result.FSelColor = dialog.FSelColor;
        result.FSelIcon = dialog.FSelIcon;
        result.FSelPos = dialog.FSelPos;
        result.FFormerIconFont = dialog.FFormerIconFont;
        // The alignment is read even when its list is hidden, and is then the value passed in or,
        // if that was unknown, the first entry.
        result.FAlignment = ValueOf(dialog.cbxIconAlign);
        return result;
    };
}
