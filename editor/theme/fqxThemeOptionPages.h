#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QPainter;
class QStyleOptionViewItem;
class TQxSite;
class TQxTheme;
class TQxThemeStylePages;

// What the option pages use of the topics step that owns them.
struct TQxThemeOptionPagesHost
{
    // The one road of a property of the selected element into the theme and the design page
    // (an empty value deletes it; an unsound one is refused with a message).
    std::function<void(const QString &prop, const QString &value)> SetStyle;
    std::function<TQxTheme *()> Theme;
    std::function<TQxSite *()> Site;
    // The code of the site language being edited; empty when the step shows none.
    std::function<QString()> Language;
    std::function<void()> ReloadPage;
};

// The option pages of theme elements that write theme options and site values: "Menu", "Search
// box", "Shopcart buttons", "Buttons" with the button style packs, "Footer (small)", and the
// "Display" choice of the "Advanced" page. Every change handler returns at once while the topics
// step fills controls (its FUpdating), except the collapse width, which the fill leaves as
// stored, and the two buttons of the "Buttons" page, which only a user's click reaches.
class TQxThemeOptionPages : public QObject
{
    Q_OBJECT

public:
    // `updating` is the topics step's FUpdating. Connects the controls of the pages.
    TQxThemeOptionPages(TQxThemeStylePages &pages, bool &updating, TQxThemeOptionPagesHost host,
                        QObject *parent = nullptr);

    void cbxMenuCollapseWidthChange();
    void chkAutoOpenSubmenuClick();
    // The placeholder of the search field, in the site language being edited.
    void edtSearchPHChange();
    void cbxSearchStyleChange();
    void cbxSearchBtnSizeChange();
    void chkSearchBtnShadowClick();
    void cbxCartCOIconChange();
    void cbxCartCOStyleChange();
    void chkFlatButtonsClick();
    // Resets the theme's button styles, then takes those of the chosen pack; without a choice
    // only says so.
    void btnApplyBtnStylesClick();
    // The one handler of the four section choices of the small footer.
    void onSFooterChange();
    void cbxDisplayChange();
    // The drawing of an entry of the "caption=value" lists of the pages (the sidebar width, the
    // collapse width): the lists' own drawing, which every such list shares.
    static void cbxSbWidthDrawItem(QPainter *painter, const QStyleOptionViewItem &option, int Index,
                                   const QString &text);

    // What the pages reach of the topics step; a test may wrap its members.
    TQxThemeOptionPagesHost FHost;

private:
    // The rows of the button style list get the height of their pictures.
    void SizeButtonStyleRows();
    void ReloadPage();

    TQxThemeStylePages &FPages;
    bool &FUpdating;
};
