/*
 * Turns gallery settings into web addresses, checks the template info that comes back, and rules
 * on the dialogs, navigations and new windows of the gallery and preview pages. Text from a page
 * passes through ReadTemplateInfo, whose form checks the address builders use again before a
 * template name enters an address. A base accepted by IsAllowedGalleryBase is reduced by
 * GalleryOrigin to a site root, and the navigation and web-font rules compare or build addresses
 * with that root; an empty root matches no address. The functions keep no state between calls: the
 * one flag that outlives a dialog belongs to the caller of DecideGalleryDialog.
 */
#include "model/uqxTemplateGallery.h"

#include "SharedUni/sNKUtilsText.h"

#include <QRegularExpression>

// ---- Template info ----------------------------------------------------------------------------

QString TemplateInfoValue(const QString &info, const QString &marker)
{
    return CopyBetween(info, marker, QStringLiteral(")"));
}

static bool IsTemplateName(const QString &name)
{
    static const QRegularExpression form(QStringLiteral("^[A-Za-z0-9_-]{1,64}$"));
    return form.match(name).hasMatch();
}

static bool IsLanguageCode(const QString &code)
{
    static const QRegularExpression form(QStringLiteral("^[A-Za-z]{2}$"));
    return form.match(code).hasMatch();
}

// Groups of digits separated by single dots: "13" and "13.0.2" pass, while "13." and ".5" do not.
static bool IsVersionText(const QString &version)
{
    static const QRegularExpression form(QStringLiteral("^[0-9]+(\\.[0-9]+)*$"));
    return form.match(version).hasMatch();
}

std::optional<TQxTemplateInfo> ReadTemplateInfo(const QString &text)
{
    if (!text.startsWith(QLatin1String("tpl(")))
        return std::nullopt;
    TQxTemplateInfo info;
    info.Text = text;
    info.Name = TemplateInfoValue(text, QStringLiteral("tpl("));
    if (!IsTemplateName(info.Name))
        return std::nullopt;

    const QString languages = TemplateInfoValue(text, QStringLiteral("langs("));
    // "langs()" has to skip the loop: splitting an empty string yields one empty item, which would
    // refuse the whole info.
    if (!languages.isEmpty()) {
        // An empty item ("fr,,de") is no language either: the list is refused like any other
        // value outside its form, rather than read in part.
        for (const QString &code : languages.split(u',')) {
            if (!IsLanguageCode(code))
                return std::nullopt;
            // Stored in lower case, so that "FR" and "fr" name the same demo page later.
            info.Languages.append(code.toLower());
        }
    }

    info.BackgroundVideo = text.contains(QLatin1String("bkvideo("));

    // "minver()" asks for no version, as an absent marker does.
    info.MinVersion = TemplateInfoValue(text, QStringLiteral("minver("));
    if (!info.MinVersion.isEmpty() && !IsVersionText(info.MinVersion))
        return std::nullopt;
    return info;
}

// ---- Addresses --------------------------------------------------------------------------------

static bool IsLoopbackHost(const QString &host)
{
    return host == QLatin1String("127.0.0.1") || host == QLatin1String("localhost") ||
           host == QLatin1String("::1");
}

bool IsAllowedGalleryBase(const QString &base)
{
    // The address builders append file names straight to the base, so without the final "/" the
    // name would run into the last folder or the host.
    if (!base.endsWith(u'/'))
        return false;
    const QUrl url(base, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty() || url.hasQuery() ||
        url.hasFragment())
        return false;
    const QString scheme = url.scheme();
    if (scheme == QLatin1String("https"))
        return true;
    return scheme == QLatin1String("http") && IsLoopbackHost(url.host());
}

// The port an address of that scheme reaches, its default one included, so that
// "https://host:443/" and "https://host/" are one site.
static int EffectivePort(const QUrl &url)
{
    if (url.scheme() == QLatin1String("https"))
        return url.port(443);
    if (url.scheme() == QLatin1String("http"))
        return url.port(80);
    // Another scheme has no default here, so the result is -1 unless the address names a port.
    return url.port();
}

QString GalleryOrigin(const QString &base)
{
    if (!IsAllowedGalleryBase(base))
        return {};
    const QUrl url(base, QUrl::StrictMode);
    // The encoded form keeps the origin plain ASCII even for an international host name.
    QString host = url.host(QUrl::FullyEncoded);
    // Only an IPv6 host holds ":". Its brackets, dropped by host(), must return or the port could
    // not be told from the address.
    if (host.contains(u':'))
        host = u'[' + host + u']';
    QString origin = url.scheme() + QStringLiteral("://") + host;
    const int defaultPort = url.scheme() == QLatin1String("https") ? 443 : 80;
    if (url.port() != -1 && url.port() != defaultPort)
        origin += u':' + QString::number(url.port());
    return origin + u'/';
}

// Whether the address lies on the site of the gallery origin: the same scheme, host and port,
// and no user name (which would make the address read as the site's while it leads elsewhere).
static bool IsOnGallerySite(const QUrl &url, const QString &galleryOrigin)
{
    if (galleryOrigin.isEmpty() || !url.isValid())
        return false;
    const QUrl origin(galleryOrigin);
    return url.userInfo().isEmpty() && url.scheme() == origin.scheme() &&
           url.host() == origin.host() && EffectivePort(url) == EffectivePort(origin);
}

// Percent-encodes a parameter value, so that "&", "=" or "#" inside it cannot end the parameter or
// start another part of the address. The result is pure ASCII, which makes the Latin-1 conversion
// lossless.
static QString Encoded(const QString &value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

// "&sort_by=" and the key without its first character when there is a key, then "&sort_desc=1"
// when the key asks for a descending order.
static QString SortParameters(const QString &key)
{
    QString parameters;
    // The first character is dropped whatever it is, so a key needs its leading sign: "-date"
    // gives "&sort_by=date&sort_desc=1".
    if (!key.isEmpty())
        parameters += QStringLiteral("&sort_by=") + Encoded(key.mid(1));
    if (key.startsWith(u'-'))
        parameters += QStringLiteral("&sort_desc=1");
    return parameters;
}

QString TemplateGalleryAddress(const TQxTemplateGalleryQuery &query)
{
    return query.Base + QStringLiteral("index-v13.html?lang=") + Encoded(query.Language) +
           QStringLiteral("&mode=") +
           (query.Dark ? QStringLiteral("dark") : QStringLiteral("light")) +
           QStringLiteral("&bgcolor=") + Encoded(query.BackgroundColor) + QStringLiteral("&cat=") +
           Encoded(query.Category) + QStringLiteral("&dummy=") + Encoded(query.Random) +
           QStringLiteral("&ver=") + Encoded(query.Version) + SortParameters(query.SortKey) +
           QStringLiteral("&alertonclick");
}

QString ThemeGalleryAddress(const TQxThemeGalleryQuery &query)
{
    QString address = query.Base + QStringLiteral("index-v13.html");
    // The anchor brings the gallery back to the theme just seen; a name the checks refuse is not
    // put into the address.
    if (const auto current = ReadTemplateInfo(query.CurrentTemplate))
        address += u'#' + current->Name;
    return address + QStringLiteral("?lang=") + Encoded(query.Language) + QStringLiteral("&cat=") +
           Encoded(query.Category) + QStringLiteral("&ver=") + Encoded(query.Version) +
           QStringLiteral("&dummy=") + Encoded(query.Random) + SortParameters(query.SortKey) +
           QStringLiteral("&alertonclick");
}

QString NextGallerySortKey(const QString &key)
{
    if (key == QLatin1String("-date"))
        return {};
    if (key.isEmpty())
        return QStringLiteral("-id");
    return QStringLiteral("-date");
}

QString GalleryWaitPageAddress(const QString &templatesDir, const QString &uiLanguage)
{
    // Building the address from a local path encodes characters such as "#" or "?" in a folder
    // name, which would otherwise cut the path short.
    QUrl address = QUrl::fromLocalFile(templatesDir + QStringLiteral("scripts/img/wait.html"));
    address.setQuery(QStringLiteral("lang=") + Encoded(uiLanguage.toLower()), QUrl::StrictMode);
    return address.toString(QUrl::FullyEncoded);
}

QString TemplateDemoPageAddress(const QString &base, const TQxTemplateInfo &info,
                                const QString &uiLanguage)
{
    // The info is checked again: a hand-made one must not lead the desktop's browser out of the
    // gallery either.
    if (!IsAllowedGalleryBase(base) || !IsTemplateName(info.Name))
        return {};
    QString language = uiLanguage.toLower();
    bool hasDemo = false;
    // With languages "fr" and "de", a user language "FR" leads to "index-fr.html" and "it" to
    // "index.html". A longer code such as "pt-BR" equals no two-letter code and also falls back to
    // English.
    for (const QString &code : info.Languages)
        hasDemo = hasDemo || (IsLanguageCode(code) && code.toLower() == language);
    if (!hasDemo || !IsLanguageCode(language))
        language = QStringLiteral("en");
    const QString suffix = language == QLatin1String("en") ? QString() : u'-' + language;
    return base + info.Name + QStringLiteral("/html/index") + suffix + QStringLiteral(".html");
}

QUrl RewriteWebFontRequest(const QUrl &request, const QString &galleryOrigin)
{
    static const QString fontSheet = QStringLiteral("fonts.googleapis.com/css?family");
    // Host and path are compared on the parsed address, so the font address quoted inside another
    // site's query does not trigger the rewrite.
    if (galleryOrigin.isEmpty() || request.host() != QLatin1String("fonts.googleapis.com") ||
        request.path() != QLatin1String("/css"))
        return request;
    const QString address = request.toString(QUrl::FullyEncoded);
    const qsizetype at = address.indexOf(fontSheet);
    if (at < 0)
        return request;
    // The proxy is asked under the gallery's own scheme, whatever the page asked for.
    const QUrl origin(galleryOrigin);
    const qsizetype hostStart = galleryOrigin.indexOf(QLatin1String("://")) + 3;
    const QString hostAndPort = galleryOrigin.mid(hostStart, galleryOrigin.size() - hostStart - 1);
    // What follows "family" is carried over already encoded: "?family=Lato:400" stays the query of
    // the proxy address.
    const QString proxied = origin.scheme() + QStringLiteral("://") + hostAndPort +
                            QStringLiteral("/download/ggfontv9.php?family") +
                            address.mid(at + fontSheet.size());
    return QUrl(proxied, QUrl::StrictMode);
}

// ---- Alerts -----------------------------------------------------------------------------------

TQxGalleryDialog DecideGalleryDialog(bool isAlert, const QString &text, bool &swallowNext)
{
    // Tried before the swallow flag, so a second such alert in a row opens the demo page again and
    // leaves the flag set. The colon matters: a template info carries "bkvideo(" and does not
    // match.
    if (isAlert && text.contains(QLatin1String("bkvideo:"))) {
        swallowNext = true;
        return TQxGalleryDialog::OpenDemoPage;
    }
    // The flag covers one dialog only. The alerts "bkvideo:x", "tpl(a)", "tpl(b)" give
    // OpenDemoPage, Swallowed and TemplateChosen, so the caller must pass the same variable each
    // time.
    if (swallowNext) {
        swallowNext = false;
        return TQxGalleryDialog::Swallowed;
    }
    if (isAlert && text.startsWith(QLatin1String("tpl(")))
        return TQxGalleryDialog::TemplateChosen;
    return TQxGalleryDialog::Default;
}

// ---- Navigation -------------------------------------------------------------------------------

TQxGalleryNavigation DecideGalleryNavigation(const QUrl &url, const QString &galleryOrigin)
{
    // Must come before the site check, which counts an empty address as invalid and would refuse
    // it.
    if (url.isEmpty())
        return TQxGalleryNavigation::Stay;
    if (!IsOnGallerySite(url, galleryOrigin))
        return TQxGalleryNavigation::Refuse;
    // Only the path is looked at, so changes of the query or anchor keep the page in the gallery.
    if (url.path().endsWith(QLatin1String("index-v13.html")))
        return TQxGalleryNavigation::Stay;
    return TQxGalleryNavigation::ToPreview;
}

// The embedded player of the video service: a page of its own host whose path is "/embed/...".
static bool IsVideoPlayerEmbed(const QUrl &url)
{
    // Whole host names are compared, so a longer name that merely contains one of these does not
    // match.
    static const QStringList hosts{QStringLiteral("www.youtube.com"),
                                   QStringLiteral("youtube.com"),
                                   QStringLiteral("www.youtube-nocookie.com"),
                                   QStringLiteral("youtube-nocookie.com")};
    return url.scheme() == QLatin1String("https") && url.userInfo().isEmpty() &&
           hosts.contains(url.host()) && url.path().startsWith(QLatin1String("/embed/"));
}

bool PreviewNavigationAllowed(const QUrl &url, const QString &galleryOrigin)
{
    return url.isEmpty() || IsOnGallerySite(url, galleryOrigin) ||
           url.scheme() == QLatin1String("file") || IsVideoPlayerEmbed(url);
}

TQxPreviewWindow DecidePreviewWindow(const QUrl &target, bool helpAllowed)
{
    return helpAllowed && target.toString() == QLatin1String("about:help")
               ? TQxPreviewWindow::OpenHelp
               : TQxPreviewWindow::Refuse;
}

// ---- Device views -----------------------------------------------------------------------------

int DeviceViewWidth(int index)
{
    switch (index) {
    case 1:
        return 414;
    case 2:
        return 768;
    case 3:
        return 1024;
    default:
        return 0;
    }
}

int DeviceViewFor(int tag, int panelWidth)
{
    const int index = tag < 0 || tag > 3 ? 0 : tag;
    const int width = DeviceViewWidth(index);
    // Tag 2 gives 2 in a panel of 1000 (768 is below it) but -1 in one of 768. View 0 has width 0,
    // so the result is 1, 2, 3 or -1, never 0.
    return width > 0 && width < panelWidth ? index : -1;
}

int DeviceViewLeft(int panelWidth, int previewWidth)
{
    // Integer division leaves an odd pixel on the right: 1001 and 768 give 116. The result is not
    // negative as long as the preview is no wider than the panel, which holds for the views
    // DeviceViewFor returns.
    return (panelWidth - previewWidth) / 2;
}
