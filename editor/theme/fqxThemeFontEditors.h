#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class QComboBox;
class QLineEdit;
class QToolButton;
class QWidget;
class TNKColorBox;
class TQxSite;
class TQxTheme;
class TQxThemeStylePages;

// What the font editors use of the topics step that owns them.
struct TQxThemeFontHost
{
    // The one road of a property of the selected element into the theme and the design page
    // (an empty value deletes it; an unsound one is refused with a message).
    std::function<void(const QString &prop, const QString &value)> SetStyle;
    // The selector of the selected element; empty without one.
    std::function<QString()> Selector;
    std::function<TQxTheme *()> Theme;
    std::function<TQxSite *()> Site;
    // Loads a web font ("Roboto:700italic") into the design page.
    std::function<void(const QString &fontFamilies)> LoadWebFont;
    std::function<void()> ReloadPage;
};

// The font and text editors of the theme editor: the "Font" page of the property pages (family,
// sizes, weight and the other plain lists, colour, letter spacing, content, text shadow and its
// presets) and the font fields of the quick "Logo" panel. Every change handler returns at once
// while the topics step fills controls (its FUpdating), and writes through the host.
class TQxThemeFontEditors : public QObject
{
    Q_OBJECT

public:
    // `updating` is the topics step's FUpdating. Connects the controls of the pages' "Font" page.
    TQxThemeFontEditors(TQxThemeStylePages &pages, bool &updating, TQxThemeFontHost host,
                        QObject *parent = nullptr);

    // Makes the quick panel's font fields (sizes, smartphone sizes and colours of the logo's
    // left text, right text and slogan) in the panel and connects them.
    void BuildLogoFields(QWidget *panel);
    // Shows the logo's stored sizes and colours; the caller holds FUpdating.
    void LoadLogoFields(TQxTheme &theme);

    // The family list; `sender` is the list itself, or the weight or style list whose change
    // asks for the web font again with its new variant.
    void cbxFontFChange(QObject *sender);
    // The nine plain lists, each writing its help keyword's property.
    void cbxStyleChange(QComboBox *sender);
    void edtFontSZChange();
    void edtFontMobileSZChange();
    void nkcFontCChange();
    // Writes a sound letter spacing as it is typed; an unsound one waits for the end of the
    // typing, then goes to the host, which refuses it with a message.
    void edtLetterSpacingChange();
    void edtLetterSpacingDone();
    void edtContentChange();
    void OnFontSHChange();
    void cbxFontSHPresetChange();
    // The smartphone button of a size field: shows the field, and says once what it is for.
    void sbtFontMobileSZClick(QToolButton *sender);
    // Shows the button and hides its smartphone field (showButton), or the other way round.
    void ShowMobileFontSize(QToolButton *button, bool showButton);
    // The nine font fields of the quick logo panel.
    void nkcFontLogoLeftQChange(QObject *sender);

    // The text of a smartphone size field's hint.
    static QString MobileSizeHint();

    // The quick logo panel's fields, made by BuildLogoFields.
    TNKColorBox *nkcFontLogoLeftQ = nullptr, *nkcFontLogoRightQ = nullptr,
                *nkcFontLogoSloganQ = nullptr;
    QLineEdit *edtLogoLeftFontSZQ = nullptr, *edtLogoRightFontSZQ = nullptr,
              *edtLogoSloganFontSZQ = nullptr;
    QLineEdit *edtLogoLeftFontMobileSZQ = nullptr, *edtLogoRightFontMobileSZQ = nullptr,
              *edtLogoSloganFontMobileSZQ = nullptr;
    QToolButton *sbtLogoLeftFontMobileSZQ = nullptr, *sbtLogoRightFontMobileSZQ = nullptr,
                *sbtLogoSloganFontMobileSZQ = nullptr;

    // What the editors reach of the topics step; a test may wrap its members.
    TQxThemeFontHost FHost;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // A smartphone button with its field and the normal size field beside it.
    struct TMobilePair
    {
        QToolButton *Button = nullptr;
        QLineEdit *Field = nullptr;
        QLineEdit *Normal = nullptr;
    };
    TMobilePair PairOf(const QToolButton *button) const;
    // A logo field: its fixed selector and the property it writes.
    struct TLogoField
    {
        QObject *Control = nullptr;
        QString Selector;
        QString Property;
        QToolButton *MobileButton = nullptr;
    };
    const TLogoField *LogoFieldOf(const QObject *control) const;
    // Copies the archive into the site's data and unpacks it into the design output; false for a
    // name that is no plain file name.
    bool UseFontArchive(TQxTheme &theme, TQxSite &site, const QString &selector,
                        const QString &zipName);
    void PaintFontList();

    TQxThemeStylePages &FPages;
    bool &FUpdating;
    QList<TMobilePair> FMobilePairs;
    QList<TLogoField> FLogoFields;
};
