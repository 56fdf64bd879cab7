#pragma once

#include "theme/uqxThemePagePlan.h"

#include <QString>
#include <QWidget>

class QTabWidget;
class TQxSite;
class TQxTheme;

// The property pages of the theme editor: the page control `pgcStyle` with its twenty pages and
// every editor on them, and the fill that shows the pages an element of the element tree gets
// (theme/uqxThemePagePlan) with the element's values. The fill writes nothing: it holds the topics
// step's `FUpdating` for its whole length, and every editor's change handler returns at once
// while that flag is set.
class TQxThemeStylePages : public QWidget
{
    Q_OBJECT

public:
    // `updating` is the topics step's FUpdating.
    TQxThemeStylePages(bool &updating, QWidget *parent = nullptr);
    ~TQxThemeStylePages() override;

    // What the fill reads: the open site's theme and document, the element (a row of the theme
    // element table, 0 for none), its node's text, and whether the current topic folds its
    // paragraphs.
    struct TFillArgs
    {
        TQxTheme *Theme = nullptr;
        TQxSite *Site = nullptr;
        int ElementIndex = 0;
        QString TreeText;
        bool TopicFolds = false;
    };
    // Shows the element's pages and fills their editors; without an element the page control
    // hides. A fill that is running already makes a second call return at once.
    void FillElement(const TFillArgs &args);
    // The editors that do not depend on the element (the date badge, folding symbols and on/off
    // switch colours), from the theme's options; the tree refresh runs it.
    void FillThemeOptions(TQxTheme *theme);

    // The page control and its pages, in the order of TQxThemePage.
    QTabWidget *pgcStyle = nullptr;
    QWidget *Page(TQxThemePage page) const;

    QWidget *tabPos = nullptr;
    QWidget *tabFont = nullptr;
    QWidget *tabBkgnd = nullptr;
    QWidget *tabAdvanced = nullptr;
    QWidget *tabPictureFrame = nullptr;
    QWidget *tabTimeStamp = nullptr;
    QWidget *tabFoldUnfold = nullptr;
    QWidget *tabSlider = nullptr;
    QWidget *tabLogo = nullptr;
    QWidget *tabSearchbox = nullptr;
    QWidget *tabSidebar = nullptr;
    QWidget *tabMenu = nullptr;
    QWidget *tabButtons = nullptr;
    QWidget *tabFooterSmall = nullptr;
    QWidget *tabFooterFAt = nullptr;
    QWidget *tabShopcart = nullptr;
    QWidget *tabLogin = nullptr;
    QWidget *tabSharebox = nullptr;
    QWidget *tabPhotoAlbums = nullptr;
    QWidget *TabBtnOnOff = nullptr;

    // Every editor of the pages follows, as a public member named as its control.

private:
    bool &FUpdating;
    bool FFilling = false;
};
