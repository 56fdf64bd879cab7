#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QComboBox;
class QLineEdit;
class QWidget;
class TNKColorDialog;
class TQxThemeStylePages;

// The editors of the "Box" page of the theme editor: margins, paddings, border widths with the
// border style and colour, corners, the box shadow, their quick bars and preset lists. Each turns
// its controls into one CSS value (theme/uqxThemeCssCodec) and hands it to the topics step's
// style road. Every change handler returns at once while the step's FUpdating is set, which is
// while the pages are filled and while a handler fills several fields at once.
class TQxThemeBoxEditors : public QObject
{
    Q_OBJECT

public:
    // Writes one property of the selected element; an empty value deletes it.
    using TWriteStyle = std::function<void(const QString &prop, const QString &value)>;

    // `updating` is the topics step's FUpdating; the editors connect the pages' controls.
    TQxThemeBoxEditors(TQxThemeStylePages &pages, bool &updating, TWriteStyle writeStyle,
                       QObject *parent = nullptr);

    // One margin or padding field; the property is the field's help keyword.
    void OnMarginChange(QLineEdit *Sender);
    void OnPaddingChange(QLineEdit *Sender);
    void tbMarginWChange();
    void tbPaddingWChange();
    void tbBorderWChange();
    void tbRadiusChange();
    // The four border-width fields; a sender means that the user typed, and a width typed while
    // the border has no style gives it "solid" first.
    void edtBorderTRBLChange(QLineEdit *Sender);
    void cbxBorderSChange();
    void nkcBorderCChange();
    void edtRadiusChange();
    void OnBoxShadowChange();
    void cbxBorderPresetClick();
    void cbxRadiusPresetClick();
    void cbxBSPresetClick();
    // Stretches the element over the whole width of its toolbar (negative side margins, equal
    // paddings), or takes that back.
    void btn100PercentClick();

    // The colour dialog of a colour box is about to show: the parts that Qt draws follow the
    // interface language too.
    static void nkcBorderCTranslateColorDialog(TNKColorDialog *dialog);
    // Connects the colour boxes of the topics step under `root` that open a translated colour
    // dialog (those that exist so far).
    static void ConnectColorDialogs(QWidget *root);

private:
    void ConnectControls();
    // The pieces of the list's chosen preset: false for the first entry, which only resets, and
    // for an entry with fewer pieces than its group needs.
    bool PresetPieces(QComboBox *list, int count, QStringList &pieces) const;

    TQxThemeStylePages &FPages;
    bool &FUpdating;
    TWriteStyle FWriteStyle;
};
