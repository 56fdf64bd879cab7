// The layout and behaviour options of the theme, each one key of an option section of
// "html.ini".

#include "theme/uqxTheme.h"

#include "SharedUni/sNKIniFiles.h"
#include "theme/uqxDesignPreview.h"

static const QString kMenu = QStringLiteral("Menu");
static const QString kSidebar = QStringLiteral("Sidebar");
static const QString kBtnOnOff = QStringLiteral("BtnOnOff");
static const QString kAccordeon = QStringLiteral("Accordeon");

// Without an open "html.ini", or without a stored value, the breakpoint is 0.
int TQxTheme::GetMenuCollapseBreakpoint()
{
    return FHtmlIni ? FHtmlIni->ReadInteger(kMenu, QStringLiteral("CollapseBreakpoint"), 0) : 0;
}

void TQxTheme::SetMenuCollapseBreakpoint(int breakpoint)
{
    if (!FHtmlIni)
        return;
    // The value is stored before the preview reloads, and SetModified comes last. The setters of
    // this file that reload keep this order. Without FHtmlIni they return first, so the theme is
    // not marked modified for a choice that was not stored.
    FHtmlIni->WriteInteger(kMenu, QStringLiteral("CollapseBreakpoint"), breakpoint);
    if (FWP)
        FWP->Reload();
    SetModified(true);
}

QString TQxTheme::GetDropMenuStyle()
{
    return GetHtmlPropValue(kMenu, QStringLiteral("DropButtonStyle"), QStringLiteral("icon"));
}

void TQxTheme::SetDropMenuStyle(const QString &dms)
{
    if (!FHtmlIni)
        return;
    FHtmlIni->WriteString(kMenu, QStringLiteral("DropButtonStyle"), dms);
    if (FWP)
        FWP->Reload();
    SetModified(true);
}

bool TQxTheme::GetOpenSubmenuOnHover()
{
    // The page script opens sub-menus on hover whatever the choice: the sheet always carries
    // the hover rule.
    return true;
}

void TQxTheme::SetOpenSubmenuOnHover(bool osoh)
{
    if (!FHtmlIni)
        return;
    FHtmlIni->WriteBool(kMenu, QStringLiteral("OpenSubmenuOnHover"), osoh);
    if (FWP)
        FWP->Reload();
    SetModified(true);
}

bool TQxTheme::GetUseFlatBootstrap()
{
    // The pointer test comes first in the expression, so a theme without "html.ini" answers false
    // and ReadBool is not reached.
    return FHtmlIni &&
           FHtmlIni->ReadBool(QStringLiteral("General"), QStringLiteral("FlatBS"), false);
}

void TQxTheme::SetUseFlatBootstrap(bool flatbs)
{
    if (!FHtmlIni)
        return;
    FHtmlIni->WriteBool(QStringLiteral("General"), QStringLiteral("FlatBS"), flatbs);
    if (FWP)
        FWP->Reload();
    SetModified(true);
}

bool TQxTheme::GetTopicTitleFullPage()
{
    return FHtmlIni &&
           FHtmlIni->ReadBool(QStringLiteral("TopicTitle"), QStringLiteral("FullPageWidth"), false);
}

void TQxTheme::SetTopicTitleFullPage(bool bFullPageWidth)
{
    if (!FHtmlIni)
        return;
    FHtmlIni->WriteBool(QStringLiteral("TopicTitle"), QStringLiteral("FullPageWidth"),
                        bFullPageWidth);
    if (FWP)
        FWP->Reload();
    SetModified(true);
}

bool TQxTheme::GetSidebarFullH()
{
    return FHtmlIni && FHtmlIni->ReadBool(kSidebar, QStringLiteral("FullHeight"), false);
}

void TQxTheme::SetSidebarFullH(bool bSidebarFullH)
{
    if (!FHtmlIni)
        return;
    FHtmlIni->WriteBool(kSidebar, QStringLiteral("FullHeight"), bSidebarFullH);
    if (FWP)
        FWP->Reload();
    SetModified(true);
}

bool TQxTheme::GetSidebarRight()
{
    // The test is the reverse of the other switches because the default here is true: the sidebar
    // stands on the right without "html.ini" and without the key, and only a stored false moves
    // it.
    return !FHtmlIni || FHtmlIni->ReadBool(kSidebar, QStringLiteral("Right"), true);
}

void TQxTheme::SetSidebarRight(bool bSidebarRight)
{
    if (!FHtmlIni)
        return;
    FHtmlIni->WriteBool(kSidebar, QStringLiteral("Right"), bSidebarRight);
    if (FWP)
        FWP->Reload();
    SetModified(true);
}

int TQxTheme::GetSidebarWidth()
{
    // The width counts columns of a 12-column row. The default 3 leaves 9 for the content, and it
    // is written twice because it must be the same with and without "html.ini".
    return FHtmlIni ? FHtmlIni->ReadInteger(kSidebar, QStringLiteral("Width"), 3) : 3;
}

void TQxTheme::SetSidebarWidth(int SidebarW)
{
    if (!FHtmlIni)
        return;
    FHtmlIni->WriteInteger(kSidebar, QStringLiteral("Width"), SidebarW);
    // The open preview is changed in place, without a reload. A width of 4 gives the content
    // "span8" and the sidebar "span4"; the two numbers add up to 12. The classes taken away are
    // those of the widths 2 to 4, so a width outside that range would add a class that the next
    // call does not remove. Extend both lists together if the range grows.
    if (FWP)
        FWP->RunJS(QStringLiteral("$(\"#top-content\").removeClass(\"span8 span9 span10\")"
                                  ".addClass( \"span%1\");"
                                  "$(\"#top-sb\").removeClass(\"span2 span3 span4\")"
                                  ".addClass( \"span%2\");")
                       .arg(12 - SidebarW)
                       .arg(SidebarW));
    SetModified(true);
}

QString TQxTheme::GetBtnOnOffColorActivated()
{
    return GetHtmlPropValue(kBtnOnOff, QStringLiteral("coloron"), QStringLiteral("#99CCFF"));
}

void TQxTheme::SetBtnOnOffColorActivated(const QString &htmlcolor)
{
    // The colour goes through SetHtmlPropValue alone: this method neither tests FHtmlIni, nor
    // reloads the preview, nor calls SetModified itself. The text setters of the accordion work
    // the same way. The getter must name the same section and key, or it would return its default.
    SetHtmlPropValue(kBtnOnOff, QStringLiteral("coloron"), htmlcolor);
}

QString TQxTheme::GetBtnOnOffColorDeactivated()
{
    return GetHtmlPropValue(kBtnOnOff, QStringLiteral("coloroff"), QStringLiteral("#E3E3E3"));
}

void TQxTheme::SetBtnOnOffColorDeactivated(const QString &htmlcolor)
{
    SetHtmlPropValue(kBtnOnOff, QStringLiteral("coloroff"), htmlcolor);
}

QString TQxTheme::GetAccordeonIconColor()
{
    return GetHtmlPropValue(kAccordeon, QStringLiteral("color"), QStringLiteral("#000001"));
}

void TQxTheme::SetAccordeonIconColor(const QString &htmlcolor)
{
    SetHtmlPropValue(kAccordeon, QStringLiteral("color"), htmlcolor);
}

QString TQxTheme::GetAccordeonIcon()
{
    // The default holds two symbols in one text, a triangle pointing down and one pointing right,
    // with a single blank between them.
    return GetHtmlPropValue(kAccordeon, QStringLiteral("icon"), QStringLiteral(u"\u25BE \u25B8"));
}

void TQxTheme::SetAccordeonIcon(const QString &sicon)
{
    SetHtmlPropValue(kAccordeon, QStringLiteral("icon"), sicon);
}

QString TQxTheme::GetAccordeonIconSize()
{
    // The size is a text that includes its unit, "100%" by default, not a number.
    return GetHtmlPropValue(kAccordeon, QStringLiteral("size"), QStringLiteral("100%"));
}

void TQxTheme::SetAccordeonIconSize(const QString &sSize)
{
    SetHtmlPropValue(kAccordeon, QStringLiteral("size"), sSize);
}

bool TQxTheme::GetAccordeonIconInverted()
{
    return FHtmlIni && FHtmlIni->ReadBool(kAccordeon, QStringLiteral("switchicons"), false);
}

void TQxTheme::SetAccordeonIconInverted(bool bSwitchIcons)
{
    if (!FHtmlIni)
        return;
    // Unlike the switches of the menu and the sidebar, this one is stored and marked as a change
    // without reloading the preview.
    FHtmlIni->WriteBool(kAccordeon, QStringLiteral("switchicons"), bSwitchIcons);
    SetModified(true);
}
