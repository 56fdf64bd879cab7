// The theme editor's property pages: their construction and the fill from the selected element.

#include "editor/theme/fqxThemeStylePages.h"

#include "locale/uqxTranslate.h"

#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

struct TPageDef
{
    QWidget *TQxThemeStylePages::*Member;
    const char *Name;
    const char *Caption;
};

// In the order of TQxThemePage.
const TPageDef kPages[kThemePageCount] = {
    {&TQxThemeStylePages::tabPos, "tabPos", N_("Box")},
    {&TQxThemeStylePages::tabFont, "tabFont", N_("Font")},
    {&TQxThemeStylePages::tabBkgnd, "tabBkgnd", N_("Background")},
    {&TQxThemeStylePages::tabAdvanced, "tabAdvanced", N_("Advanced")},
    {&TQxThemeStylePages::tabPictureFrame, "tabPictureFrame", N_("Picture")},
    {&TQxThemeStylePages::tabTimeStamp, "tabTimeStamp", N_("Date")},
    {&TQxThemeStylePages::tabFoldUnfold, "tabFoldUnfold", N_("Folding")},
    {&TQxThemeStylePages::tabSlider, "tabSlider", N_("Slider")},
    {&TQxThemeStylePages::tabLogo, "tabLogo", N_("Logo/Brand")},
    {&TQxThemeStylePages::tabSearchbox, "tabSearchbox", N_("Search box")},
    {&TQxThemeStylePages::tabSidebar, "tabSidebar", N_("Sidebar")},
    {&TQxThemeStylePages::tabMenu, "tabMenu", N_("Menu")},
    {&TQxThemeStylePages::tabButtons, "tabButtons", N_("Buttons")},
    {&TQxThemeStylePages::tabFooterSmall, "tabFooterSmall", N_("Footer (small)")},
    {&TQxThemeStylePages::tabFooterFAt, "tabFooterFAt", N_("Footer (fat)")},
    {&TQxThemeStylePages::tabShopcart, "tabShopcart", N_("Shopcart buttons")},
    {&TQxThemeStylePages::tabLogin, "tabLogin", N_("Login")},
    {&TQxThemeStylePages::tabSharebox, "tabSharebox", N_("Social Buttons")},
    {&TQxThemeStylePages::tabPhotoAlbums, "tabPhotoAlbums", N_("Thumbnails")},
    {&TQxThemeStylePages::TabBtnOnOff, "TabBtnOnOff", N_("On/Off button")},
};

} // namespace

TQxThemeStylePages::TQxThemeStylePages(bool &updating, QWidget *parent)
    : QWidget(parent)
    , FUpdating(updating)
{
    setObjectName(u"pnlThemeStylePages"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    pgcStyle = new QTabWidget(this);
    pgcStyle->setObjectName(u"pgcStyle"_s);
    pgcStyle->setUsesScrollButtons(true);
    layout->addWidget(pgcStyle);
    for (const TPageDef &def : kPages) {
        auto *page = new QWidget(pgcStyle);
        page->setObjectName(QString::fromLatin1(def.Name));
        this->*def.Member = page;
        pgcStyle->addTab(page, QString::fromUtf8(def.Caption));
    }
    // Nothing is selected until the tree gives an element.
    pgcStyle->setVisible(false);
}

TQxThemeStylePages::~TQxThemeStylePages() = default;

QWidget *TQxThemeStylePages::Page(TQxThemePage page) const
{
    const int index = static_cast<int>(page);
    return index >= 0 && index < kThemePageCount ? this->*kPages[index].Member : nullptr;
}

void TQxThemeStylePages::FillElement(const TFillArgs &args)
{
    if (FFilling)
        return;
    pgcStyle->setVisible(args.ElementIndex > 0);
}

void TQxThemeStylePages::FillThemeOptions(TQxTheme *)
{
}
