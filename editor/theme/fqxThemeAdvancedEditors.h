#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QLineEdit;
class TQxThemeStylePages;

// What the advanced editors use of the topics step that owns them.
struct TQxThemeAdvancedHost
{
    // The one road of a property of the selected element into the theme and the design page
    // (an empty value deletes it; an unsound one is refused with a message).
    std::function<void(const QString &prop, const QString &value)> SetStyle;
    // Loads the design page again.
    std::function<void()> ReloadPage;
};

// The editors of the "Advanced" page of the theme editor: sizes, positioning with its offsets and
// stacking order, float, transform, transition, the grey-scale filter and the focus outline.
// Each writes one property of the selected element through the host. Every change handler
// returns at once, writing nothing, while the topics step fills controls (its FUpdating).
class TQxThemeAdvancedEditors : public QObject
{
    Q_OBJECT

public:
    // `updating` is the topics step's FUpdating. Connects the controls of the "Advanced" page.
    TQxThemeAdvancedEditors(TQxThemeStylePages &pages, bool &updating, TQxThemeAdvancedHost host,
                            QObject *parent = nullptr);

    // Both size fields write "width", then "min-height". `sender` is the field the user changed;
    // the other one keeps a stored value that it shows without a number it can read.
    void OnSizeChange(QLineEdit *sender = nullptr);
    void edtMaxWChange();
    // Enables the stacking order and the offsets for a positioned element, also while the page is
    // filled; then writes "position". `sender` is the position list.
    void cbxPositionChange(QObject *sender);
    // One offset field; the property is the field's help keyword.
    void edtPosChange(QLineEdit *sender);
    void edtPosZIndexChange();
    void cbxFloatChange();
    // Writes a sound transform as it is typed or chosen; an unsound one waits for the end of the
    // typing, then goes to the host, which refuses it with a message.
    void edtTransformChange();
    void edtTransformDone();
    // The four transition controls.
    void OnTransitionChange();
    // Writes "filter" of the chosen entry of the list `sender`, then reloads the design page.
    void cbxGrayscaleChange(QObject *sender);
    void chkNoOutlineClick();

    // What the editors reach of the topics step; a test may wrap its members.
    TQxThemeAdvancedHost FHost;

private:
    void ConnectControls();

    TQxThemeStylePages &FPages;
    bool &FUpdating;
    // The unsound transform last refused, until the text changes.
    QString FRefusedTransform;
};
