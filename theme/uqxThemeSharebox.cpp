// The widgets of the page skeleton that the theme writes or mirrors in the design preview: the
// share box, the logo, the search box, the cart icon and the footers.

#include "theme/uqxTheme.h"

#include "SharedUni/sNKGR32Files.h"
#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsCSS.h"
#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKUtilsNames.h"
#include "theme/uqxDesignPreview.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <exception>

// The profile pages of the networks whose buttons may be given an account name alone.
static const QString kLinkedInBase = QStringLiteral("https://www.linkedin.com/in/");
static const QString kPinterestBase = QStringLiteral("https://www.pinterest.com/");
static const QString kYoutubeBase = QStringLiteral("https://www.youtube.com/");
static const QString kInstagramBase = QStringLiteral("https://www.instagram.com/");

static const QString kShareIcon = QStringLiteral("qx-share-");
static const QString kCustomIcon = QStringLiteral("socialnetwork.png");
// Opens a link that does nothing when clicked, for the design preview. It leaves the tag open:
// whoever uses it must append the picture and the closing tag.
static const QString kDeadLink = QStringLiteral("<a href=\"#\" onclick=\"return false;\">");

static bool StartsWithWebScheme(const QString &address)
{
    return address.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
           address.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

// An address a visitor's click may follow: a relative address or one of the web and mail
// schemes; anything else (a script address) gives the empty text.
static QString FollowableAddress(const QString &address)
{
    const QString trimmed = address.trimmed();
    // A colon marks a scheme only when no slash stands before it. "page.html" has no colon and
    // "docs/a:b" has its slash first, so both pass as relative addresses; "tel:123" is neither
    // relative nor in the accepted list and gives the empty text.
    const qsizetype colon = trimmed.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return trimmed;
    const qsizetype slash = trimmed.indexOf(QLatin1Char('/'));
    if (slash >= 0 && slash < colon)
        return trimmed;
    if (StartsWithWebScheme(trimmed) ||
        trimmed.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
        return trimmed;
    return {};
}

// A picture of the box: a site-relative path or a web address; anything else (a script
// address) gives the empty text.
static QString PictureAddress(const QString &address)
{
    // Builds on the address rule above and then takes mail addresses out, since a picture cannot
    // be loaded from one.
    const QString followable = FollowableAddress(address);
    return followable.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive) ? QString()
                                                                                : followable;
}

// A custom link's target: only web and mail addresses and the site's own topic and media
// references.
static QString CustomLinkTarget(const QString &url)
{
    // Quotes go before the trimming, so blanks just inside a pair of quotes are trimmed too.
    // Schemes match in either letter case, but the two reference prefixes must match exactly.
    // Relative addresses, which FollowableAddress accepts, give the empty text here.
    QString target = url;
    target.remove(QLatin1Char('"'));
    target = target.trimmed();
    if (StartsWithWebScheme(target) ||
        target.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive) ||
        target.startsWith(QLatin1String("TOPIC_UID_")) ||
        target.startsWith(QLatin1String("MEDIA_UID_")))
        return target;
    return {};
}

// An address, or an account name appended to the network's profile address.
static QString ProfileAddress(const QString &address, const QString &base)
{
    // Only a full web address is taken as it stands. Other text counts as one account name and is
    // percent-encoded whole: "jane doe" becomes "jane%20doe", and a slash becomes "%2F". An empty
    // name leaves the bare base address.
    if (StartsWithWebScheme(address))
        return address;
    return base + QString::fromLatin1(QUrl::toPercentEncoding(address.trimmed()));
}

static void CopyWhenMissing(const QString &source, const QString &target)
{
    // An existing target is never replaced, so a caller that wants a fresh copy must remove the
    // old file first. A missing source leaves the target absent without an error.
    if (QFileInfo::exists(target) || !QFileInfo::exists(source))
        return;
    // QFile::copy does not create folders, so the target's folder has to exist before the copy.
    QDir().mkpath(QFileInfo(target).path());
    QFile::copy(source, target);
}

// Builds the whole share box for one of three uses. "design" gives dead links with a changing
// picture query, "publish" gives working links, and any other mode is like "publish" except that
// the feed link stays dead. The network buttons and the custom links are collected in two separate
// texts and joined at the end, because their order is a choice of the site.
QString TQxTheme::GetSharedLinksHtml(const QString &mode, bool bEmail, bool bFacebook,
                                     bool bTwitter, bool bGoogle, bool bRSS, bool bLinkedIn,
                                     bool bPinterest, bool bYoutube, bool bInstagram,
                                     const QString &hrefEmail, const QString &hrefFB,
                                     const QString &hrefTW, const QString &hrefGG,
                                     const QString &hrefRSS, const QString &hrefLI,
                                     const QString &hrefPI, const QString &hrefYT,
                                     const QString &hrefIN, const QString &iconQuery)
{
    // The Google switch and address are accepted but produce no button.
    Q_UNUSED(bGoogle);
    Q_UNUSED(hrefGG);
    const bool design = mode == QLatin1String("design");
    const QString animation = GetShareLinksAnim();
    const QString ANIM = animation.isEmpty() ? QString()
                                             : QStringLiteral(" class=\"anim-") +
                                                   HTMLEscapeAttr(animation) + QLatin1Char('"');
    // The facebook icon decides for the whole set: if its SVG file exists, the other buttons use
    // SVG as well, so a theme must supply its icons in one format.
    const bool svg = QFileInfo::exists(FThemeWkDir + kShareIcon + QStringLiteral("facebook.svg"));
    const QString EXT = svg ? QStringLiteral(".svg") : QStringLiteral(".png");
    QString SZ;
    QString X2;
    if (svg) {
        // Only 1 and 3 have widths of their own. Any other value gets 2rem, including a text that
        // is not a number, which toInt turns into 0.
        const int size = GetHtmlPropValue(QStringLiteral("Sharebox"),
                                          QStringLiteral("buttons-size"), QStringLiteral("2"))
                             .toInt();
        SZ = QStringLiteral(" style=\"width:") +
             (size == 1   ? QStringLiteral("1.5rem")
              : size == 3 ? QStringLiteral("2.5rem")
                          : QStringLiteral("2rem")) +
             QStringLiteral("\"");
    } else {
        // Without SVG icons the double-size picture sets the dimensions: it is shown at half its
        // pixels, so a file of 64 by 64 is displayed at 32px by 32px and stays sharp on dense
        // screens.
        const QString twin = FThemeWkDir + kShareIcon + QStringLiteral("facebook@2x.png");
        QSize size(-1, -1);
        if (QFileInfo::exists(twin)) {
            try {
                size = GetPictureDimensions(twin);
            } catch (const std::exception &) {
                size = QSize(-1, -1);
            }
        }
        // A missing or unreadable picture leaves the size at -1. The buttons then get neither a
        // style nor the "@2x" suffix and use the plain PNG files.
        if (size.width() > 0 && size.height() > 0) {
            SZ = QStringLiteral(" style=\"width:") + QString::number(size.width() / 2) +
                 QStringLiteral("px;height:") + QString::number(size.height() / 2) +
                 QStringLiteral("px\"");
            X2 = QStringLiteral("@2x");
        }
    }
    // The lambda looks for the extension chosen above, so it can be used only after EXT is
    // settled.
    auto iconExists = [&](const char *network) {
        return QFileInfo::exists(FThemeWkDir + kShareIcon + QLatin1String(network) + EXT);
    };
    // Only letters, digits and "_" reach the address, whoever passed the text.
    QString R;
    // A new query text makes the browser load the icon again instead of showing the one it has
    // cached. An empty or unsuitable text from the caller is replaced by a random one; outside the
    // design preview R stays empty and is not used.
    if (design)
        R = !iconQuery.isEmpty() && IsIdentifierText(iconQuery) ? iconQuery : RandomString(5);

    struct TButton
    {
        bool on;
        const char *network;
        const char *label;
        QString address;
    };
    // The order of this list is the order of the buttons on the page. Each address is checked or
    // completed here, so the loop below only has to escape it. The mail button appears only when
    // the theme has an icon for it; the networks are not tested for theirs.
    const QList<TButton> buttons = {
        {bFacebook, "facebook", "facebook", FollowableAddress(hrefFB)},
        {bTwitter, "twitter", "twitter", FollowableAddress(hrefTW)},
        {bLinkedIn, "linkedin", "linkedin", ProfileAddress(hrefLI, kLinkedInBase)},
        {bPinterest, "pinterest", "pinterest", ProfileAddress(hrefPI, kPinterestBase)},
        {bYoutube, "youtube", "youtube", ProfileAddress(hrefYT, kYoutubeBase)},
        {bInstagram, "instagram", "instagram", ProfileAddress(hrefIN, kInstagramBase)},
        {bEmail && iconExists("mail"), "mail", "email", FollowableAddress(hrefEmail)},
    };
    QString networks;
    for (const TButton &b : buttons) {
        if (!b.on)
            continue;
        const QString icon = kShareIcon + QLatin1String(b.network);
        // The design preview uses the plain file name even when a double-size picture exists; the
        // style still carries the size worked out above.
        if (design)
            networks += kDeadLink + QStringLiteral("<img") + SZ + QStringLiteral(" src=\"_frame/") +
                        icon + EXT + QStringLiteral("?p=") + R + QLatin1Char('"') + ANIM +
                        QStringLiteral(" alt=\"") + QLatin1String(b.label) +
                        QStringLiteral("\"></a>");
        else
            // A mail opens in the visitor's mail program: a new tab would stay empty.
            networks +=
                (qstrcmp(b.network, "mail") == 0 ? QStringLiteral("<a href=\"")
                                                 : QStringLiteral("<a target=\"_blank\" href=\"")) +
                HTMLEscapeAttr(b.address) + QStringLiteral("\"><img") + SZ +
                QStringLiteral(" src=\"_frame/") + icon + X2 + EXT + QLatin1Char('"') + ANIM +
                QStringLiteral(" alt=\"") + QLatin1String(b.label) + QStringLiteral("\"></a>");
    }
    // The feed stands outside the list because its link needs a type attribute and is live only in
    // "publish". Like the mail button, it is dropped when the theme has no icon for it.
    if (bRSS && iconExists("rss")) {
        const QString img = QStringLiteral("<img") + SZ + QStringLiteral(" src=\"_frame/") +
                            kShareIcon + QStringLiteral("rss") +
                            (design ? EXT + QStringLiteral("?p=") + R : X2 + EXT) +
                            QLatin1Char('"') + ANIM + QStringLiteral(" alt=\"rss\"></a>");
        const QString feed = FollowableAddress(hrefRSS);
        if (mode == QLatin1String("publish"))
            networks += QStringLiteral("<a target=\"_blank\" href=\"") + HTMLEscapeAttr(feed) +
                        QStringLiteral("\" type=\"application/rss+xml\">") + img;
        else
            networks += kDeadLink + img;
    }

    QString custom;
    const QString output = GetDirOutput();
    // The default picture is removed from the output before the loop. It comes back only if some
    // link needs it, and CopyWhenMissing would otherwise keep the old copy.
    if (!design && !output.isEmpty())
        QFile::remove(output + kCustomIcon);
    const QString templateIcon =
        ProgramServices().TemplatesDir() + QStringLiteral("images/") + kCustomIcon;
    const QList<TQxThemeOwner::TShareLink> links =
        FParentSite ? FParentSite->ThemeShareCustomLinks() : QList<TQxThemeOwner::TShareLink>();
    for (const TQxThemeOwner::TShareLink &link : links) {
        QString SRC;
        if (!link.Img.isEmpty() && FParentSite)
            SRC = PictureAddress(FParentSite->ThemeMediaRelPath(link.Img, 1600));
        // The default picture stands in for a link without a picture, for an unknown media uid and
        // for an address that PictureAddress turns down.
        if (SRC.isEmpty()) {
            if (design) {
                // The design preview takes the default picture from the theme's data folder, and
                // the generated page from "_frame/", so the file is copied to a different place in
                // each case.
                CopyWhenMissing(templateIcon, FThemeDirData + kCustomIcon);
                SRC = QStringLiteral("../data/_frame/") + kCustomIcon;
            } else {
                if (!output.isEmpty())
                    CopyWhenMissing(templateIcon, output + kCustomIcon);
                SRC = QStringLiteral("_frame/") + kCustomIcon;
            }
        }
        QString name = link.Name;
        name.remove(QLatin1Char('"'));
        // This text ends with the closing tag of the link, so it may only follow an opening tag,
        // as in both branches below.
        const QString img = QStringLiteral("<img src=\"") + HTMLEscapeAttr(SRC) + QLatin1Char('"') +
                            ANIM + SZ + QStringLiteral(" alt=\"") + HTMLEscapeAttr(name) +
                            QStringLiteral("\"></a>");
        // In the design preview a custom link is shown even when its target could not be used, so
        // the user still sees its picture.
        if (design) {
            custom += kDeadLink + img;
            continue;
        }
        // On a generated page a link without an acceptable target is left out together with its
        // picture.
        const QString target = CustomLinkTarget(link.Url);
        if (!target.isEmpty())
            custom += QStringLiteral("<a target=\"_blank\" href=\"") + HTMLEscapeAttr(target) +
                      QStringLiteral("\">") + img;
    }

    // A generated page gets no empty box. The design preview does, because SetSharedLinks finds
    // the box by its id and needs an element to replace when buttons are switched on later.
    if (!design && networks.isEmpty() && custom.isEmpty())
        return {};
    const bool customFirst = FParentSite && FParentSite->ThemeShareCustomFirst();
    return QStringLiteral("<div id=\"sharebox\">") + (customFirst ? custom : QString()) + networks +
           (customFirst ? QString() : custom) + QStringLiteral("</div>");
}

void TQxTheme::SetSharedLinks(bool bEmail, bool bFacebook, bool bTwitter, bool bGoogle, bool bRSS,
                              bool bLinkedIn, bool bPinterest, bool bYoutube, bool bInstagram,
                              const QString &animation)
{
    // The animation is stored before the box is built, since GetSharedLinksHtml reads it back
    // through GetShareLinksAnim. The word "default" means that the stored animation stays; an
    // empty text is passed on to be stored.
    if (animation != QLatin1String("default"))
        SetHtmlPropValue(QStringLiteral("button-cart"), QStringLiteral("Animation"), animation);
    SetModified(true);
    if (!FWP)
        return;
    // The nine addresses can be empty because the design markup has only dead links. The last
    // argument, the icon query, is empty too, so a random one is made and the icons are loaded
    // afresh.
    const QString box = GetSharedLinksHtml(QStringLiteral("design"), bEmail, bFacebook, bTwitter,
                                           bGoogle, bRSS, bLinkedIn, bPinterest, bYoutube,
                                           bInstagram, {}, {}, {}, {}, {}, {}, {}, {}, {});
    // The markup is passed as an encoded string literal, so quotes in it cannot end the script
    // text early.
    FWP->RunJS(QStringLiteral("$(\"#sharebox\").replaceWith(") + EncodeJSONString(box) +
               QStringLiteral(");"));
}

QString TQxTheme::GetShareLinksAnim()
{
    // The animation of the share buttons is kept in the "button-cart" section. SetSharedLinks
    // writes the same section and key, so the two must change together.
    return GetHtmlPropValue(QStringLiteral("button-cart"), QStringLiteral("Animation"), QString());
}

// The name that assistive technology gives the logo link. Its visible text names it, and a name
// of its own would hide that text from the visitors who hear the page. A logo without text (its
// picture is the link's background) is named "logo". Texts that are all hidden on phones would
// leave the link nameless there: the name is then the same text as shown elsewhere.
static QString LogoNameAttr(const QString &LT, const QString &RT, const QString &Slogan,
                            bool bHideLogoOnPhones, bool bHideSloganOnPhones, bool bRTL)
{
    // The two texts are joined in the order in which GetLogoHtml shows them, without a blank:
    // "Blue" and "Sky" give "BlueSky", or "SkyBlue" for right to left. Texts made only of blanks
    // count as empty.
    const QString logoText = (bRTL ? RT + LT : LT + RT).simplified();
    const QString slogan = Slogan.simplified();
    if (logoText.isEmpty() && slogan.isEmpty())
        return QStringLiteral(" aria-label=\"logo\"");
    // One text that stays visible on phones is enough to name the link there, so no attribute is
    // added.
    if ((!logoText.isEmpty() && !bHideLogoOnPhones) || (!slogan.isEmpty() && !bHideSloganOnPhones))
        return {};
    // Either part may be empty; the trimming then removes the blank that joined them.
    const QString shown = (logoText + QLatin1Char(' ') + slogan).trimmed();
    return QStringLiteral(" aria-label=\"") + HTMLEscapeAttr(shown) + QLatin1Char('"');
}

QString TQxTheme::GetLogoHtml(const QString &LT, const QString &RT, const QString &Slogan,
                              bool bHideLogoOnPhones, bool bHideSloganOnPhones,
                              const QString &hrefHome, bool bRTL)
{
    static const QString hidden = QStringLiteral(" class=\"hidden-phone\"");
    const QString C1 = bHideLogoOnPhones ? hidden : QString();
    const QString C2 = bHideSloganOnPhones ? hidden : QString();
    // The logo texts are plain text: the preview sets them with .text().
    const QString left = QStringLiteral("<span id=\"logo-lt\"") + C1 + QLatin1Char('>') +
                         HTMLEscapeText(LT, QString()) + QStringLiteral("</span>");
    const QString right = QStringLiteral("<span id=\"logo-rt\"") + C1 + QLatin1Char('>') +
                          HTMLEscapeText(RT, QString()) + QStringLiteral("</span>");
    // All three spans are written even when their text is empty, because SetLogo later fills them
    // by id in the open preview. Right to left swaps the two spans in the page itself, and the
    // slogan keeps its own line in both cases.
    return QStringLiteral("<a id=\"logo\" href=\"") + HTMLEscapeAttr(hrefHome) + QLatin1Char('"') +
           LogoNameAttr(LT, RT, Slogan, bHideLogoOnPhones, bHideSloganOnPhones, bRTL) +
           QLatin1Char('>') + (bRTL ? right + left : left + right) +
           QStringLiteral("<br><span id=\"logo-sl\"") + C2 + QLatin1Char('>') +
           HTMLEscapeText(Slogan, QString()) + QStringLiteral("</span></a>");
}

// Changes one logo text in the open preview only; nothing is stored or marked as modified here. A
// property other than the three known names is ignored.
void TQxTheme::SetLogo(const QString &prop, const QString &value)
{
    if (!FWP)
        return;
    QString id;
    if (prop == QLatin1String("LT"))
        id = QStringLiteral("#logo-lt");
    else if (prop == QLatin1String("RT"))
        id = QStringLiteral("#logo-rt");
    else if (prop == QLatin1String("Slogan"))
        id = QStringLiteral("#logo-sl");
    else
        return;
    FWP->RunJS(QStringLiteral("$(\"") + id + QStringLiteral("\").text(") + EncodeJSONString(value) +
               QStringLiteral(");"));
}

void TQxTheme::SetPicLogo(const QString &filename)
{
    if (!FWP || !QFileInfo(filename).isFile())
        return;
    // The old picture must go first: DelPicLogo finds it through the background the logo has now,
    // which is overwritten below. Run after AddImage, it could also delete the new file if both
    // have the same name.
    DelPicLogo(true);
    const QString name = AddImage(filename, -1, -1);
    if (name.isEmpty())
        return;
    const QString logo = QStringLiteral("#logo");
    // The separate colour and image properties are taken away so that they cannot override the
    // "background" shorthand set next.
    DelStyle(logo, QStringLiteral("background-color"));
    DelStyle(logo, QStringLiteral("background-image"));
    SetStyle(logo, QStringLiteral("background"),
             QStringLiteral("transparent ") + CSSUrl(name) + QStringLiteral(" no-repeat left top"));
    QSize size(0, 0);
    try {
        size = GetPictureDimensions(filename);
    } catch (const std::exception &) {
        size = QSize(0, 0);
    }
    // The padding moves the logo text to the right of the picture, with a gap of 16 pixels: a
    // picture 120 wide gives "136px". If the dimensions cannot be read, the width counts as 0 and
    // only the 16 pixels remain.
    SetStyle(logo, QStringLiteral("padding-left"),
             QString::number(std::max(size.width(), 0) + 16) + QStringLiteral("px"));
}

// Works in two stages: the picture file is removed even without an open preview, while the styles
// are removed only with one and only when bDelImgOnly is false. SetPicLogo asks for the first
// stage alone, as it sets the new styles itself.
void TQxTheme::DelPicLogo(bool bDelImgOnly)
{
    const QString logo = QStringLiteral("#logo");
    TAlphaColor col = 0;
    QString img, rep, att, posx, posy;
    if (ExtractCSSBackground(logo, QStringLiteral("background"), col, img, rep, att, posx, posy) &&
        !img.isEmpty()) {
        // Only the file name of the background address is used, so a folder in the address cannot
        // lead the removal outside the theme's working folder and the output folder.
        const QString name = QFileInfo(img).fileName();
        // The copy in the output folder is removed only when the working folder has the picture
        // too.
        if (!name.isEmpty() && QFileInfo::exists(FThemeWkDir + name)) {
            QFile::remove(FThemeWkDir + name);
            const QString output = GetDirOutput();
            if (!output.isEmpty())
                QFile::remove(output + name);
        }
    }
    if (!FWP || bDelImgOnly)
        return;
    for (const char *prop :
         {"background-color", "background-image", "background", "background-size", "padding-left"})
        DelStyle(logo, QLatin1String(prop));
}

void TQxTheme::SetSearchBoxPlaceholder(const QString &mode, const QString &PH)
{
    // The mode makes no difference: the text is only set in the open preview, on an input that is
    // a direct child of the search box.
    Q_UNUSED(mode);
    if (FWP)
        FWP->RunJS(QStringLiteral("$(\"#searchbox > input\").attr(\"placeholder\", ") +
                   EncodeJSONString(PH) + QStringLiteral(");"));
}

void TQxTheme::SetShopcart(const QString &prop, const QString &value)
{
    // Only the icon property has an effect here; for another one the theme is not even marked as
    // modified.
    if (prop != QLatin1String("COIcon"))
        return;
    SetModified(true);
    if (!FWP)
        return;
    // The icon is chosen from the program's list: a name, never a path.
    const QString png = QFileInfo(value).fileName();
    // Each icon is a pair of files with the same base name: "cart2.png" also brings "cart2.svg".
    // Only the last extension is cut off, so "cart.v2.png" leads to "cart.v2.svg".
    const QString svg = QFileInfo(png).completeBaseName() + QStringLiteral(".svg");
    const QString icons = FThemesWgDir + QStringLiteral("shopcart-icons/");
    const QString output = GetDirOutput();
    // The pair goes to the theme's working folder and also to the output folder, which is skipped
    // when there is none.
    for (const QString &folder : {FThemeWkDir, output}) {
        if (folder.isEmpty())
            continue;
        QDir().mkpath(folder);
        // QFile::copy refuses to overwrite, so each old icon is removed first; without that the
        // previous choice would stay.
        QFile::remove(folder + QStringLiteral("cart-icon.png"));
        QFile::copy(icons + png, folder + QStringLiteral("cart-icon.png"));
        QFile::remove(folder + QStringLiteral("cart-icon.svg"));
        QFile::copy(icons + svg, folder + QStringLiteral("cart-icon.svg"));
    }
    // The icon has the same file name whatever the choice, so the random query is needed to make
    // the browser load the new picture.
    FWP->RunJS(QStringLiteral("$(\"#button-cart\").css(\"background-image\","
                              "\"url(\\\"_frame/cart-icon.svg?") +
               RandomString(5) + QStringLiteral("\\\")\");"));
}

void TQxTheme::UpdateSmallFooter(const QString &sfHtml)
{
    // Replaces the content of the footer and keeps the element itself. The text is inserted as
    // markup, unlike the logo texts, which SetLogo inserts as plain text.
    if (FWP)
        FWP->RunJS(QStringLiteral("$(\"#footersmall\").html(") + EncodeJSONString(sfHtml) +
                   QStringLiteral(");"));
}

void TQxTheme::UpdateFatFooter(const QString &ffHtml)
{
    // Like the small footer, this changes the open preview only and does nothing without one.
    if (FWP)
        FWP->RunJS(QStringLiteral("$(\"#footerfat\").html(") + EncodeJSONString(ffHtml) +
                   QStringLiteral(");"));
}

// Finds the toolbar that holds an element by searching six layout lists, "toolbar1_l" to
// "toolbar3_r", left before right, and the first hit wins. For an element listed in "toolbar2_r"
// the result is "toolbar2" when bMainParent is true and "toolbar2_r" otherwise. An element in none
// of the lists gives the empty text.
QString TQxTheme::GetParentToolbarName(const QString &sElm, bool bMainParent)
{
    if (!FHtmlIni || sElm.isEmpty())
        return {};
    for (int i = 1; i <= 3; ++i) {
        const QString toolbar = QStringLiteral("toolbar") + QString::number(i);
        for (const char *side : {"_l", "_r"}) {
            const QString list = toolbar + QLatin1String(side);
            // The name is looked for as a substring with letter case, so it also matches inside a
            // longer name in the list.
            if (FHtmlIni->ReadString(QStringLiteral("Layout"), list, QString()).contains(sElm))
                return bMainParent ? toolbar : list;
        }
    }
    return {};
}
