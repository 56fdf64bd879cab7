// The background editors of the theme editor: the change handlers of the "Background" page and
// the drawing of its picture preview.

#include "editor/theme/fqxThemeBackgroundEditors.h"

#include "SharedUni/sNKGR32Drawing.h"
#include "SharedUni/sNKGR32Files.h"
#include "SharedUni/sNKGR32Operations.h"
#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsCSS.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "app/sNKColorBox.h"
#include "app/sNKColorDialog.h"
#include "app/uqxDirectoriesDialogs.h"
#include "editor/theme/fqxCaptionValueList.h"
#include "editor/theme/fqxThemeStylePages.h"
#include "locale/uqxTranslate.h"
#include "theme/uqxTheme.h"
#include "theme/uqxThemeCssCodec.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>

#include <exception>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

// Section and key under which btnBkBrowsePicClick keeps the folder of the last chosen file. They
// are stored in the user's settings, so renaming either makes the dialog forget its start folder.
const QString TQxThemeBackgroundEditors::kSettingsSection = u"ThemeEditor"_s;
const QString TQxThemeBackgroundEditors::kLastBrowseDirKey = u"LastBkBrowseDir"_s;

namespace {

// Each kind of background lives in its own property: a plain colour in "background-color", a
// gradient in "background-image", a picture with its colour, repeat and position in the shorthand
// "background". A change of kind must delete the others, or the old background would remain beside
// the new one.
const QString kBackground = u"background"_s;
const QString kBackgroundColor = u"background-color"_s;
const QString kBackgroundImage = u"background-image"_s;
const QString kBackgroundSize = u"background-size"_s;

// Only a plain name is looked up in a theme folder: a name from css.ini is the site's content,
// and "../x" must reach no file outside the folder.
bool IsPlainFileName(const QString &name)
{
    return !name.isEmpty() && name != "."_L1 && name != ".."_L1 && !name.contains(u'/') &&
           !name.contains(u'\\');
}

// The list's chosen text; empty without a choice.
QString Chosen(const QComboBox *list)
{
    // The text of an editable list need not match an entry, so its index says nothing about what
    // was typed. Typed text may carry stray blanks.
    if (list->isEditable())
        return list->currentText().trimmed();
    return list->currentIndex() < 0 ? QString() : list->currentText();
}

// Shared by both refusals of btnBkAutoSizeClick: an element whose width field is disabled, and a
// picture that can't be measured.
void ShowAutoSizeRefusal()
{
    qxMessageDlg(_("Auto sizing is not available for the selected element"), mtInformation,
                 TQxMsgDlgButtons::OK);
}

} // namespace

// Connects the page's controls to the handlers. FUpdating is a reference to the owner's flag, so
// setting it here also silences the other editors that share it, and a fill by the owner silences
// the handlers here.
TQxThemeBackgroundEditors::TQxThemeBackgroundEditors(TQxThemeStylePages &pages, bool &updating,
                                                     TQxThemeBackgroundHost host, QObject *parent)
    : QObject(parent)
    , FHost(std::move(host))
    , FPages(pages)
    , FUpdating(updating)
{
    TQxThemeStylePages &p = pages;
    for (QRadioButton *kind : {p.rbtBkDefault, p.rbtBkGradient, p.rbtBkImg})
        connect(kind, &QRadioButton::toggled, this, [this, kind](bool on) {
            // A change of kind toggles two buttons, the one left and the one chosen. Only the
            // chosen one goes on, so the background is written once.
            if (on)
                OnBkChange(kind);
        });
    for (TNKColorBox *box : {p.nkcBkGradC0, p.nkcBkGradC1, p.nkcBkGradC2, p.nkcBkGradC3})
        connect(box, &TNKColorBox::OnChange, this, [this, box] { OnBkChange(box); });
    for (QLineEdit *field : {p.edtBkGradP0, p.edtBkGradP1, p.edtBkGradP2, p.edtBkGradP3})
        connect(field, &QLineEdit::textChanged, this, [this, field] { OnBkChange(field); });
    connect(p.cbxGradDir, &QComboBox::currentIndexChanged, this,
            [this] { OnBkChange(FPages.cbxGradDir); });
    cbxGradientPresetDrawItem();
    // "activated" comes only from the user, and also when the current entry is chosen again, which
    // takes back a shift or hand-made changes.
    connect(p.cbxGradientPreset, &QComboBox::activated, this,
            [this] { cbxGradientPresetChange(); });
    for (QSlider *bar : {p.tbBkH, p.tbBkS, p.tbBkL})
        connect(bar, &QSlider::valueChanged, this, [this] { tbBkHSLChange(); });

    connect(p.btnBkBrowsePic, &QToolButton::clicked, this, [this] { btnBkBrowsePicClick(); });
    connect(p.edtBkFile, &QLineEdit::textChanged, this, [this] { edtBkFileChange(); });
    // A second connection of this button, for both directions: the preview shows a picture only
    // while "Image" is checked, so it must be redrawn on leaving too.
    connect(p.rbtBkImg, &QRadioButton::toggled, this, [this] { edtBkFileChange(); });
    connect(p.nkcBkImgColor, &TNKColorBox::OnChange, this, [this] { cbxBkStyleChange(); });
    for (QComboBox *list : {p.cbxBkRepeat, p.cbxBkAttach})
        connect(list, &QComboBox::activated, this, [this] { cbxBkStyleChange(); });
    // The free positions and the size are written once chosen or typed, not at every key.
    for (QComboBox *list : {p.cbxBkHPos, p.cbxBkVPos})
        OnListDone(list, [this] { cbxBkStyleChange(); });
    OnListDone(p.cbxBkSize, [this] { cbxBkSizeChange(); });
    connect(p.btnBkAutoSize, &QToolButton::clicked, this, [this] { btnBkAutoSizeClick(); });
    // This is a plain callback that Qt doesn't disconnect, so this object must live as long as the
    // preview box can be painted.
    p.pbxElmBkg->FOnPaint = [this](QPainter &painter) { pbxElmBkgPaint(painter); };
}

// Calls the handler for a chosen entry and for the end of typing. The last handled text is shared
// by the connections made here, hence the shared pointer that outlives this call.
void TQxThemeBackgroundEditors::OnListDone(QComboBox *list, const std::function<void()> &handler)
{
    // Return in the field ends the typing more than once (a choice of the list, the end of the
    // editing): a text is handled once until it changes.
    auto handled = std::make_shared<std::optional<QString>>();
    // Every change of the text forgets the handled one, so going from "left" to "right" and back
    // to "left" runs the handler again.
    connect(list, &QComboBox::currentTextChanged, this, [handled] { handled->reset(); });
    const auto done = [list, handler, handled] {
        const QString text = list->currentText();
        // Choosing "center" and then leaving the field gives two signals with the same text: the
        // first runs the handler, the second stops here.
        if (*handled == text)
            return;
        *handled = text;
        handler();
    };
    connect(list, &QComboBox::activated, this, done);
    if (QLineEdit *edit = list->lineEdit())
        connect(edit, &QLineEdit::editingFinished, this, done);
}

// Colours and gradients

void TQxThemeBackgroundEditors::OnBkChange(QObject *sender)
{
    TQxThemeStylePages &p = FPages;
    // The panels must follow the checked kind during a fill as well, so this stands before the
    // test of FUpdating.
    p.UpdateBackgroundPanels();
    if (FUpdating)
        return;
    // A second colour turns a colour into a two-stop gradient. The fields set here fire no
    // handler of their own: one pass writes the background.
    if (sender == p.nkcBkGradC1 && p.edtBkGradP1->text().trimmed().isEmpty()) {
        const QScopedValueRollback<bool> updating(FUpdating, true);
        // FUpdating alone would still let the field's signal in as far as UpdateBackgroundPanels.
        // The blocker keeps the signal from being sent at all.
        const QSignalBlocker quiet(p.edtBkGradP1);
        p.edtBkGradP1->setText(u"100%"_s);
    }
    if (p.rbtBkDefault->isChecked()) {
        // The properties go before the file, so the element no longer refers to the picture when
        // it is removed.
        for (const QString &prop :
             {kBackgroundColor, kBackgroundImage, kBackground, kBackgroundSize})
            FHost.SetStyle(prop, QString());
        DeleteBackgroundPicture();
    } else if (p.rbtBkGradient->isChecked()) {
        const QStringList colors{p.nkcBkGradC0->SelectedHSL(), p.nkcBkGradC1->SelectedHSL(),
                                 p.nkcBkGradC2->SelectedHSL(), p.nkcBkGradC3->SelectedHSL()};
        // The second position decides between gradient and colour. With "100%" in it all four
        // stops go into "background-image"; with it empty only the first colour is used, as
        // "background-color", whatever the other boxes hold.
        if (!p.edtBkGradP1->text().trimmed().isEmpty()) {
            // Without a choice the index is -1, which is no direction. The first entry is selected
            // so that the list shows the direction that is written.
            if (p.cbxGradDir->currentIndex() < 0) {
                const QScopedValueRollback<bool> updating(FUpdating, true);
                const QSignalBlocker quiet(p.cbxGradDir);
                p.cbxGradDir->setCurrentIndex(0);
            }
            const QStringList positions{p.edtBkGradP0->text(), p.edtBkGradP1->text(),
                                        p.edtBkGradP2->text(), p.edtBkGradP3->text()};
            // The shorthand "background" also sets the image in CSS, so it must not stay next to
            // the gradient written below.
            for (const QString &prop : {kBackgroundColor, kBackground, kBackgroundSize})
                FHost.SetStyle(prop, QString());
            DeleteBackgroundPicture();
            FHost.SetStyle(kBackgroundImage, BackgroundGradientValue(colors, positions,
                                                                     p.cbxGradDir->currentIndex()));
        } else {
            for (const QString &prop : {kBackgroundImage, kBackground, kBackgroundSize})
                FHost.SetStyle(prop, QString());
            DeleteBackgroundPicture();
            FHost.SetStyle(kBackgroundColor, colors.constFirst());
        }
    } else if (p.rbtBkImg->isChecked() && sender == p.rbtBkImg) {
        // Only the choice of "Image" asks for a picture; the gradient fields have nothing to say
        // to a picture background.
        btnBkBrowsePicClick();
    }
}

void TQxThemeBackgroundEditors::cbxGradientPresetChange()
{
    if (FUpdating)
        return;
    TQxThemeStylePages &p = FPages;
    {
        // The sliders, boxes and fields below would each call their handler and write a
        // half-filled gradient. They are set quietly, and the one call at the end writes the
        // result.
        const QScopedValueRollback<bool> updating(FUpdating, true);
        for (QSlider *bar : {p.tbBkH, p.tbBkS, p.tbBkL})
            bar->setValue(0);
        TNKColorBox *boxes[] = {p.nkcBkGradC0, p.nkcBkGradC1, p.nkcBkGradC2, p.nkcBkGradC3};
        QLineEdit *fields[] = {p.edtBkGradP0, p.edtBkGradP1, p.edtBkGradP2, p.edtBkGradP3};
        for (int i = 0; i < 4; ++i) {
            // Stops the preset doesn't have stay white and without a position. The first entry of
            // the list fills none, so the second position is empty and, with the colour kind
            // checked, OnBkChange writes plain white.
            boxes[i]->SetSelected(clWhite);
            fields[i]->clear();
        }
        if (p.cbxGradientPreset->currentIndex() > 0) {
            const QList<TQxGradientPresetStop> stops =
                GradientPresetStops(p.cbxGradientPreset->currentText());
            // The arrays above hold four controls, so a preset may have at most four stops.
            for (int i = 0; i < stops.size(); ++i) {
                boxes[i]->SetSelected(TColor(stops[i].Color));
                fields[i]->setText(stops[i].Position);
            }
        }
    }
    // With no sender the rule that adds "100%" for a second colour doesn't apply, and a checked
    // "Image" doesn't open the file dialog. The flag must be restored by now, or nothing would be
    // written.
    OnBkChange(nullptr);
}

void TQxThemeBackgroundEditors::cbxGradientPresetDrawItem()
{
    QComboBox *list = FPages.cbxGradientPreset;
    // A list doesn't own the delegate it is given, so the list is made its parent. Repeated calls
    // find the delegate and create no second one.
    if (!dynamic_cast<TQxCaptionValueDelegate *>(list->itemDelegate()))
        list->setItemDelegate(new TQxCaptionValueDelegate(list));
}

void TQxThemeBackgroundEditors::tbBkHSLChange()
{
    if (FUpdating)
        return;
    TQxThemeStylePages &p = FPages;
    // The shift starts from the preset's own colours and not from those in the boxes, so it
    // doesn't add up: moving a bar from 10 to 20 gives a shift of 20, not 30. Colours changed by
    // hand are replaced, positions stay.
    if (p.cbxGradientPreset->currentIndex() > 0) {
        const QScopedValueRollback<bool> updating(FUpdating, true);
        const QList<quint32> colors =
            ShiftedGradientPresetColors(p.cbxGradientPreset->currentText(), p.tbBkH->value(),
                                        p.tbBkS->value(), p.tbBkL->value());
        TNKColorBox *boxes[] = {p.nkcBkGradC0, p.nkcBkGradC1, p.nkcBkGradC2, p.nkcBkGradC3};
        for (int i = 0; i < colors.size(); ++i)
            boxes[i]->SetSelected(TColor(colors[i]));
    }
    OnBkChange(nullptr);
}

// Pictures

QString TQxThemeBackgroundEditors::PictureFile() const
{
    // The host may leave the function unset or return null, and both mean that there is no theme.
    TQxTheme *theme = FHost.Theme ? FHost.Theme() : nullptr;
    const QString name = FPages.edtBkFile->text();
    if (!theme || theme->FThemeWkDir.isEmpty() || !IsPlainFileName(name))
        return {};
    return QDir(theme->FThemeWkDir).filePath(name);
}

// Runs for the browse button and when the user chooses "Image". Until the new picture is in the
// theme every way out leaves the element's properties alone, so after a cancel the button says
// "Image" while the former background is still stored.
void TQxThemeBackgroundEditors::btnBkBrowsePicClick()
{
    if (FUpdating)
        return;
    TQxTheme *theme = FHost.Theme ? FHost.Theme() : nullptr;
    if (!theme)
        return;
    TCustomIniFile &settings = ProgramServices().Settings();
    const QString folder = settings.ReadString(kSettingsSection, kLastBrowseDirKey, QString());
    const QString chosen =
        FHost.ChoosePicture ? FHost.ChoosePicture(folder) : AskWebPicture(nullptr, folder);
    const QFileInfo file(chosen);
    if (chosen.isEmpty() || !file.isFile())
        return;
    // Remembered before the file is tested, so the dialog opens in this folder again even when the
    // picture is refused.
    settings.WriteString(kSettingsSection, kLastBrowseDirKey, file.absolutePath());
    // A file that is no picture would reach the theme and the site as a broken background.
    if (!IsReadablePictureFile(file.absoluteFilePath())) {
        qxMessageDlg(_("Your picture file is not recognized"), mtError, TQxMsgDlgButtons::OK);
        return;
    }
    // The new picture is in the theme before the former one goes: a failed copy keeps the
    // background the element has.
    QString name;
    try {
        // The field gets the name returned here, not the chosen path, because PictureFile looks
        // the name up in the theme's working folder.
        name = theme->AddImage(file.absoluteFilePath(), -1, -1);
    } catch (const std::exception &error) {
        qxMessageDlg(QString::fromUtf8(error.what()), mtError, TQxMsgDlgButtons::OK);
        return;
    }
    if (name.isEmpty())
        return;
    // Must come before the field gets its new text: it removes the file the field names, which
    // would then be the new picture.
    DeleteBackgroundPicture();
    FHost.SetStyle(kBackgroundColor, QString());
    FHost.SetStyle(kBackgroundImage, QString());
    FPages.edtBkFile->setText(name);
    // The change of the field's text only redraws the preview, so the property has to be written
    // explicitly.
    WriteBackgroundPicture();
}

// Builds the whole shorthand from the controls each time, so a change of one part rewrites all of
// them. The size is not among them: cbxBkSizeChange writes it as a property of its own.
void TQxThemeBackgroundEditors::WriteBackgroundPicture()
{
    const TQxThemeStylePages &p = FPages;
    // The colour is one part of the shorthand here, so the automatic entry becomes a word of the
    // value instead of deleting a property.
    const QString color = p.nkcBkImgColor->Selected() == clAutomatic
                              ? u"transparent"_s
                              : p.nkcBkImgColor->SelectedHSL();
    FHost.SetStyle(kBackground, BackgroundPictureValue(color, p.edtBkFile->text(),
                                                       Chosen(p.cbxBkRepeat), Chosen(p.cbxBkAttach),
                                                       Chosen(p.cbxBkHPos), Chosen(p.cbxBkVPos)));
}

// Removes the picture named by the file field from the theme's working folder and its copy from
// the output folder, then empties the field. Without such a file it does nothing, and the field
// keeps its text.
void TQxThemeBackgroundEditors::DeleteBackgroundPicture()
{
    TQxTheme *theme = FHost.Theme ? FHost.Theme() : nullptr;
    const QString file = PictureFile();
    if (!theme || file.isEmpty() || !QFileInfo(file).isFile())
        return;
    // Copied now because the field is cleared below, while the name is still needed for the output
    // folder.
    const QString name = FPages.edtBkFile->text();
    // Failures are of no concern to the user: the theme's clean-up takes what stays behind.
    QFile::remove(file);
    const QString output = theme->GetDirOutput();
    if (!output.isEmpty()) {
        const QString copy = QDir(output).filePath(name);
        if (QFileInfo(copy).isFile())
            QFile::remove(copy);
    }
    // The field names no picture any more.
    const QScopedValueRollback<bool> updating(FUpdating, true);
    FPages.edtBkFile->clear();
}

void TQxThemeBackgroundEditors::edtBkFileChange()
{
    // There is no test of FUpdating, since nothing is written and the preview must also follow a
    // fill.
    FPages.pbxElmBkg->update();
}

void TQxThemeBackgroundEditors::cbxBkStyleChange()
{
    // The picture controls keep their contents under the other kinds. Writing them then would put
    // a picture over the colour or gradient.
    if (FUpdating || !FPages.rbtBkImg->isChecked())
        return;
    WriteBackgroundPicture();
}

void TQxThemeBackgroundEditors::cbxBkSizeChange()
{
    if (FUpdating || !FPages.rbtBkImg->isChecked())
        return;
    FHost.SetStyle(kBackgroundSize, FPages.cbxBkSize->currentText().trimmed());
}

void TQxThemeBackgroundEditors::btnBkAutoSizeClick()
{
    if (FUpdating)
        return;
    TQxThemeStylePages &p = FPages;
    if (!p.edtSizeW->isEnabled()) {
        ShowAutoSizeRefusal();
        return;
    }
    const QString file = PictureFile();
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return;
    // Stays negative when measuring throws, so a failure ends in the same refusal as a picture
    // without a size.
    QSize size(-1, -1);
    try {
        size = GetPictureDimensions(file);
    } catch (const std::exception &) {
    }
    // An unmeasured picture would give the element a width of "-1px".
    if (size.width() <= 0 || size.height() <= 0) {
        ShowAutoSizeRefusal();
        return;
    }
    {
        // A picture of 640 by 480 puts "640px" and "480px" into the fields. The size handler of
        // the advanced editors writes both sizes at each change and would see the new width with
        // the old height, so it is kept quiet and both are written below.
        const QScopedValueRollback<bool> updating(FUpdating, true);
        p.edtSizeW->setText(QString::number(size.width()) + u"px"_s);
        p.edtSizeMinH->setText(QString::number(size.height()) + u"px"_s);
    }
    FHost.SetStyle(u"width"_s, NormalizeCSSLength(p.edtSizeW->text(), QString(), false));
    FHost.SetStyle(u"min-height"_s, NormalizeCSSLength(p.edtSizeMinH->text(), QString(), false));
}

// The preview

void TQxThemeBackgroundEditors::pbxElmBkgPaint(QPainter &painter)
{
    QWidget *box = FPages.pbxElmBkg;
    const QRect rect = box->rect();
    const QColor window = box->palette().color(QPalette::Base);
    // Filling the box grey and then all but its outermost pixels with the base colour leaves a
    // frame one pixel wide.
    painter.fillRect(rect, QColor(0x80, 0x80, 0x80));
    painter.fillRect(rect.adjusted(1, 1, -1, -1), window);
    const QString file = PictureFile();
    if (!FPages.rbtBkImg->isChecked() || file.isEmpty())
        return;
    const QFileInfo info(file);
    if (!info.isFile())
        return;
    const QSize fit(rect.width() - 2, rect.height() - 2);
    if (FPreview.File != file || FPreview.Modified != info.lastModified() || FPreview.Box != fit) {
        // The key is stored before the file is read, so a broken picture is not loaded again at
        // every repaint, only once its date, its name or the box changes.
        FPreview = {file, info.lastModified(), fit, TBitmap32()};
        // A broken picture in the theme folder shows the empty box.
        try {
            LoadPictureFile(FPreview.Picture, file);
            if (!FPreview.Picture.Empty())
                ResizeBitmapToFit(FPreview.Picture, fit.width(), fit.height(),
                                  u"TDraftResampler"_s);
        } catch (const std::exception &) {
            FPreview.Picture = TBitmap32();
        }
    }
    if (FPreview.Picture.Empty())
        return;
    // Blending changes the bitmap itself. Working on a copy keeps the transparency of the cached
    // one for a later background colour.
    TBitmap32 picture = FPreview.Picture;
    // TColor has red in its lowest byte: red 240, green 241, blue 242 make 0xF2F1F0.
    BlendBitmapOnColor(picture,
                       TColor(window.red() | (window.green() << 8) | (window.blue() << 16)));
    // Centres the picture inside the frame: in a box 102 wide a picture 60 wide starts at (102 -
    // 60 - 2) / 2 + 1 = 21, which leaves 21 on the right too.
    painter.drawImage((rect.width() - picture.Width() - 2) / 2 + 1,
                      (rect.height() - picture.Height() - 2) / 2 + 1, picture.ToImage());
}
