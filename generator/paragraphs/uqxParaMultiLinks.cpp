/*
 * Builds the HTML of two paragraph objects, a list of links and a viewer for a PDF document, and
 * supplies sample names and addresses for links. Stored addresses pass a target check before they
 * are used, and texts are escaped on their way into the page. The width for the surrounding object
 * is returned through objW: the link list leaves it empty, while the viewer sets it and then fills
 * it completely. The samples lead to the maker's own pages, chosen by interface language.
 */
#include "generator/paragraphs/uqxParaMultiLinks.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKUtilsIni.h"
#include "SharedUni/sNKXML.h"
#include "generator/paragraphs/uqxPageHtml.h"
#include "generator/paragraphs/uqxParaOutside.h"
#include "generator/uqxGenerator.h"
#include "locale/uqxLocale.h"
#include "locale/uqxTranslate.h"
#include "model/uqxBlogNews.h"
#include "model/uqxDirectories.h"
#include "model/uqxElementRows.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include <QRegularExpression>
#include <QUrl>

using namespace QxElementRows;
using QxSettings::Get;
using QxSettings::GetOr;

QString BrickVal_GenerateMultiLinks(TQxGenerator &gen, TQxTopic &topic, TXMLTag *ABrickVal,
                                    QString &objW)
{
    objW.clear();
    // The site and the paragraph element are used without a test, so the caller must pass a topic
    // that has a site and a paragraph that is not null.
    TQxSite &site = *topic.FParentSite;
    const QString design = Get(site, ABrickVal, kRowLinks_Design);
    const bool basic = design == QLatin1String("basic");
    QString items;
    const TXMLTag *links = ABrickVal->FindTag(QStringLiteral("multilinks.links"));
    for (const TXMLTag *link : links ? links->FindTags(QStringLiteral("link")) : TXMLTags()) {
        // The target check works on the converted address, the one the page will really contain,
        // and the result is escaped for the attribute afterwards. A link without a stored address
        // leads to the maker's home page.
        const QString url = SafeLinkTarget(StoredAddressToPageAddress(
            gen, GetOr(site, link, kRowLinks_Address, MakerHomeAddress()), TAddressUse::Link));
        const QString name =
            PageHtml(gen, HTMLEscapeText(Get(site, link, kRowLinks_Name), QStringLiteral("<br>")));
        const QString anchor = QStringLiteral("<a href=\"") + HTMLEscapeAttr(url) +
                               QStringLiteral("\">") + name + QStringLiteral("</a>");
        // The form of an item has to suit the wrapper chosen below: lines ending in a break for
        // the basic design, list items for the bullet, button and number designs.
        items += basic ? anchor + QStringLiteral("<br>")
                       : QStringLiteral("<li>") + anchor + QStringLiteral("</li>");
    }
    // Without links nothing is returned, so the page gets no empty list and no button that opens
    // an empty menu.
    if (items.isEmpty())
        return items;
    QString r;
    if (design == QLatin1String("bullet")) {
        r = QStringLiteral("<ul>") + items + QStringLiteral("</ul>");
    } else if (design == QLatin1String("button")) {
        // The classes and the data-toggle attribute are Bootstrap's, whose script opens the menu.
        // The inline style undoes its absolute position and float, so the open menu pushes the
        // following content down instead of covering it.
        r = QStringLiteral("<div class=\"dropdown\"><button class=\"") +
            HTMLEscapeAttr(Get(site, ABrickVal, kRowLinks_ButtonType)) +
            QStringLiteral(" dropdown-toggle\" type=\"button\" data-toggle=\"dropdown\">") +
            PageHtml(gen, HTMLEscapeText(
                              GetOr(site, ABrickVal, kRowLinks_ButtonText, _("List of Links")),
                              QStringLiteral("<br>"))) +
            QStringLiteral("&nbsp;<span class=\"caret\"></span></button><ul "
                           "class=\"dropdown-menu\" style=\"position:relative;float:none;\">") +
            items + QStringLiteral("</ul></div>");
    } else if (design == QLatin1String("number")) {
        r = QStringLiteral("<ol>") + items + QStringLiteral("</ol>");
    } else {
        r = items;
    }
    return r;
}

// A size of the viewer as the paragraph stores it, when it is a plain CSS length; the default
// otherwise, so that no stored text can reach the style attribute.
static QString PdfViewerLength(const QString &stored, const QString &def)
{
    // The unit is required and the number is limited to four digits and two decimals: "33.33%" and
    // "500px" pass, while "500", "12345px" and "10pt" give the default.
    static const QRegularExpression length(
        QStringLiteral("^[0-9]{1,4}(\\.[0-9]{1,2})?(px|%|vh|em|rem)$"));
    const QString text = stored.trimmed();
    return length.match(text).hasMatch() ? text : def;
}

QString BrickVal_GeneratePdfViewer(TQxGenerator &gen, TQxTopic &topic, TXMLTag *ABrickVal,
                                   QString &objW)
{
    Q_UNUSED(gen);
    Q_UNUSED(topic);
    // The width goes to the surrounding object and the viewer itself takes 100% of it. Applying it
    // in both places would shrink a width in percent twice.
    objW = PdfViewerLength(Get(ABrickVal, kRowPlayers_PdfWidth), QStringLiteral("100%"));
    const QString height =
        PdfViewerLength(Get(ABrickVal, kRowPlayers_PdfHeight), QStringLiteral("50vh"));
    // A document on the web; without one (or with an address a page may not load) the sample.
    const QString stored = Get(ABrickVal, kRowPlayers_PdfAddress).trimmed();
    const bool web = stored.startsWith(QLatin1String("https://"), Qt::CaseInsensitive) ||
                     stored.startsWith(QLatin1String("http://"), Qt::CaseInsensitive);
    // The frame check may also return an empty address; that case and an address without a web
    // scheme both keep the sample values set below.
    const QString address = web ? SafeFrameTarget(stored) : QString();
    QString D = QStringLiteral("../../../../Downloads/Zanvo.pdf#view=fith");
    QString name = QStringLiteral("My Pdf Name");
    if (!address.isEmpty()) {
        // The fragment asks the PDF viewer to fit the page width. An address with its own fragment
        // is left alone, since a second "#" would not start a new one.
        D = address.contains(QLatin1Char('#')) ? address : address + QStringLiteral("#view=fith");
        // The path excludes the query and fragment, so "/docs/Price%20List.pdf?v=2" is shown as
        // "Price List.pdf". A path ending in a slash has no file name, and the sample name stays.
        const QString path = QUrl(address).path();
        const QString file =
            QUrl::fromPercentEncoding(path.mid(path.lastIndexOf(u'/') + 1).toUtf8());
        if (!file.isEmpty())
            name = file;
    }
    const QString href = HTMLEscapeAttr(D);
    // The link inside the object element is its fallback: browsers that cannot show the document
    // in place display it, so the file stays reachable.
    return QStringLiteral("<object data=\"") + href +
           QStringLiteral("\" type=\"application/pdf\" trusted=\"yes\" application=\"yes\" "
                          "title=\"") +
           HTMLEscapeAttr(name) + QStringLiteral("\" style=\"width:100%;min-height:") + height +
           QStringLiteral("\">view=fith<a class=\"btn\" href=\"") + href + QStringLiteral("\">") +
           HTMLEscapeText(name, QString()) + QStringLiteral("</a></object>");
}

// A maker address of section General of "quorel13.ini" for the interface language, else the
// English one, else the fallback.
static QString MakerAddress(const QString &key, const QString &fallback)
{
    const QString file = ProgramServices().MakerFileName(QStringLiteral("quorel13.ini"));
    // The language code is appended in capitals, so for French the key "YouTubeChannel" is looked
    // up as "YouTubeChannelFR" and then as "YouTubeChannelEN".
    const QString address = IniReadString(file, QStringLiteral("General"),
                                          key + GetUILanguage().toUpper(), QString(), 200);
    if (!address.isEmpty())
        return address;
    return IniReadString(file, QStringLiteral("General"), key + QStringLiteral("EN"), fallback,
                         200);
}

QString GetMultiLinksSample(const QString &field, int index)
{
    // Brings any index into 0 to 2. The remainder of a negative number is negative in C++, hence
    // the added 3: -1 gives 2, and 4 gives 1.
    const int n = ((index % 3) + 3) % 3;
    if (field == QLatin1String("name")) {
        switch (n) {
        case 1:
            return _("Zanvo's blog");
        case 2:
            return _("Zanvo video tutorials");
        default:
            return _("Zanvo online help");
        }
    }
    // The cases must keep the order of the names above, so that one index gives a name and the
    // address belonging to it.
    if (field == QLatin1String("url")) {
        switch (n) {
        case 1:
            return BlogNewsAddress();
        case 2:
            return MakerAddress(QStringLiteral("YouTubeChannel"),
                                QLatin1String(QxHosts::MakerVideoChannel));
        default: {
            const QString language = GetUILanguage();
            // Only English and French take this address; every other language, German for
            // instance, gets the English help page under the maker's home address.
            if (language == QLatin1String("en") || language == QLatin1String("fr"))
                return GetWebLinkURL(6);
            return MakerHomeAddress() + QStringLiteral("/en/zanvo/help/");
        }
        }
    }
    return _("<no label>");
}
