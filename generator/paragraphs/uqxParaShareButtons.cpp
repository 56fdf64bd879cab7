/*
 * Builds the bar of share buttons for a page, a paragraph or an item. A string of letters, one per
 * network, decides which buttons appear and in what order: letters of networks switched off in the
 * site are removed, and the rest are turned into markup one by one. The design page and snapshots
 * get plain links, while other pages get the networks' own scripts and markup. All buttons share
 * one address, which is cleaned first and then encoded separately for each place it goes into.
 * Making the bar also writes files, as the WhatsApp and Pinterest pictures are copied into the
 * output folder.
 */
#include "generator/paragraphs/uqxParaShareButtons.h"

#include "SharedUni/sNKCodePages.h"
#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/sNKXML.h"
#include "generator/paragraphs/uqxParaOutside.h"
#include "generator/uqxGenerator.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

static QString DesignFolder()
{
    return ProgramServices().TemplatesDir() + QStringLiteral("scripts/_design/");
}

// The English label is the section of the file and the language in capitals is the key, so "Share"
// in "de" reads DE under [Share]. The label itself is also the fallback, for a missing file as
// well as for a missing entry.
QString ShareButtonLabel(const QString &english, const QString &language)
{
    if (language == QLatin1String("en"))
        return english;
    const QString file = DesignFolder() + QStringLiteral("btn-lang.ini");
    if (!QFileInfo::exists(file))
        return english;
    TMemIniFile ini(file, TEncoding::UTF8);
    return ini.ReadString(english, language.toUpper(), english);
}

// A locale name of the networks' scripts: letters, "_" and "-" only.
static QString NetworkLocale(const QString &language, const char *const table[][2], int count)
{
    // The table holds the exceptions. A language not found in it is doubled, so "fr" becomes
    // "fr_FR".
    for (int i = 0; i < count; ++i) {
        if (language == QLatin1String(table[i][0]))
            return QLatin1String(table[i][1]);
    }
    QString locale = language + QLatin1Char('_') + language.toUpper();
    // The language comes from outside this function and LinkedInLocale's result goes into the page
    // unescaped, so other characters are dropped here. Table entries are returned before this
    // step.
    locale.removeIf(
        [](QChar c) { return !(c.isLetter() && c.unicode() < 128) && c != u'_' && c != u'-'; });
    return locale;
}

// Lists languages whose region differs from the language code, such as "da" with "da_DK"; "de" is
// not in it and falls through to "de_DE".
static QString FacebookLocale(const QString &language)
{
    static const char *const table[][2] = {
        {"en", "en_US"}, {"af", "af_ZA"}, {"gn", "gn_PY"}, {"ay", "ay_BO"}, {"ms", "ms_MY"},
        {"jv", "jv_ID"}, {"bs", "bs_BA"}, {"cs", "cs_CZ"}, {"da", "da_DK"}, {"se", "se_NO"},
        {"et", "et_EE"}, {"ko", "ko_KR"}, {"ka", "ka_GE"}, {"ja", "ja_JP"}, {"nb", "nb_NO"},
        {"nn", "nn_NO"}, {"sv", "sv_SE"}, {"vi", "vi_VN"}, {"zh", "zh_CN"}, {"el", "el_GR"},
        {"sr", "sr_RS"}, {"uk", "uk_UA"}, {"he", "he_IL"}, {"fa", "fa_IR"}, {"hi", "hi_IN"}};
    return NetworkLocale(language, table, int(std::size(table)));
}

// Thai and Chinese are written with a hyphen here, the other entries with an underscore.
static QString LinkedInLocale(const QString &language)
{
    static const char *const table[][2] = {
        {"en", "en_US"}, {"cs", "cs_CZ"}, {"ar", "ar_AE"}, {"da", "da_DK"}, {"in", "in_ID"},
        {"ja", "ja_JP"}, {"ko", "ko_KR"}, {"ms", "ms_MY"}, {"pt", "pt_BR"}, {"sv", "sv_SE"},
        {"tl", "tl_PH"}, {"th", "th-TH"}, {"zh", "zh-CN"}};
    return NetworkLocale(language, table, int(std::size(table)));
}

// The picture of a WhatsApp or Pinterest button, copied into the output's frame folder over an
// older copy.
static void CopyButtonPicture(const TQxSite &site, const QString &name)
{
    const QString source = DesignFolder() + QStringLiteral("img/") + name;
    // The output folder is joined without a separator, so FDirOutput has to end with one.
    const QString target = site.FDirOutput + QStringLiteral("_frame/") + name;
    QDir().mkpath(site.FDirOutput + QStringLiteral("_frame"));
    // QFile::copy does not overwrite, so an older picture has to go first. The result is not
    // checked, because a file that could not be removed makes the copy fail.
    QFile::remove(target);
    QFile file(source);
    // A failed copy throws, with the system's message and the target path, so it ends the
    // generation of the bar instead of leaving a button without its picture.
    if (!file.copy(target))
        throw std::runtime_error(
            (file.errorString() + QStringLiteral(" (") + target + QLatin1Char(')')).toStdString());
}

// The static picture link of the design page: the language's picture, else the English one.
static QString StaticPictureButton(const QString &kind, const QString &language,
                                   const QString &href)
{
    const QString folder = DesignFolder() + QStringLiteral("img/");
    QString file = kind + QLatin1Char('-') + language + QStringLiteral(".png");
    // A language containing a slash would point into another folder, so it takes the English
    // picture without a lookup. For "de" and "fblike" the file looked for is "fblike-de.png".
    if (language.contains(QLatin1Char('/')) || !QFileInfo::exists(folder + file))
        file = kind + QStringLiteral("-en.png");
    // The href is inserted as it comes, so callers pass it already escaped. The picture is loaded
    // from the templates folder through a file address, which needs forward slashes.
    return QStringLiteral("<a href=\"") + href +
           QStringLiteral("\" target=\"_blank\"><img src=\"") +
           HTMLEscapeAttr(QStringLiteral("file://") +
                          QString(folder).replace(QLatin1Char('\\'), QLatin1Char('/')) + file) +
           QStringLiteral("\" style=\"border:0;vertical-align:top\"/></a>");
}

// With log the loader tells the console whether the visitor's consent let the SDK load.
static QString FacebookLoader(const TQxSite &site, const QString &sdk, bool log)
{
    // The loader waits for consent only if all four site settings are on; with one of them off,
    // the SDK is loaded by a plain script tag.
    if (!(site.ComplyToGDPR() && site.ShowCookieConsent() && site.UseCustomCookieConsent() &&
          site.UseCustomCookieFacebook()))
        return QStringLiteral("<script async defer crossorigin=\"anonymous\" src=\"") +
               HTMLEscapeAttr(sdk) + QStringLiteral("\"></script>");
    // Nothing is loaded unless the visitor has agreed to "fb". The Like and Share buttons each
    // write this loader, but the second finds the script element by its id and returns the
    // existing object, so the SDK is requested once. Calls made through ready before the SDK has
    // arrived are collected in _e.
    return QStringLiteral("<script>if(getCookieConsent(\"fb\")){window.fbsdk=(function(d,s,id){"
                          "var js,fjs=d.getElementsByTagName(s)[0],t=window.fbsdk||{};"
                          "if(d.getElementById(id))return t;js=d.createElement(s);js.id=id;"
                          "js.src=") +
           EncodeJSONString(sdk) +
           QStringLiteral(";js.crossorigin=\"anonymous\";fjs.parentNode.insertBefore(js,fjs);"
                          "t._e=[];t.ready=function(f){t._e.push(f);") +
           (log ? QStringLiteral("console.log(\"facebook sdk on\");") : QString()) +
           QStringLiteral("};return t;}(document,\"script\",\"facebook-jssdk\"));}") +
           (log ? QStringLiteral("else{console.log(\"facebook sdk off\")}") : QString()) +
           QStringLiteral("</script>");
}

// Works in three steps: choose the letters, settle address, alignment and language, then write one
// div per letter. An empty result means that there is no button to show.
QString BrickVal_GenerateShareButtons(TQxGenerator &gen, TQxTopic &topic, TXMLTag *ABrickVal)
{
    if (!ABrickVal || !topic.FParentSite || !topic.FXMLData)
        return QString();
    TQxSite &site = *topic.FParentSite;
    // The letters stand in display order. "S" has no entry in the table below and no case in the
    // switches, so it never produces a button.
    QString order = QStringLiteral("SWFfTLP");
    // Upper and lower case are different buttons: "f" is Facebook's Like and "F" its Share. The
    // removal below is case-sensitive, so switching off one keeps the other.
    const struct
    {
        char letter;
        const QxSettings::TRow<QxSettings::TKind::Bool> &row;
    } networks[] = {{'f', TQxSite::kRowShareFacebookLike}, {'F', TQxSite::kRowShareFacebookShare},
                    {'T', TQxSite::kRowShareTwitter},      {'L', TQxSite::kRowShareLinkedIn},
                    {'W', TQxSite::kRowShareWhatsApp},     {'P', TQxSite::kRowSharePinterest}};
    // A page generation adds nothing to the document: a site without the element reads the
    // defaults.
    for (const auto &n : networks) {
        if (!QxSettings::ReadExisting(site, site.FXMLData.get(), n.row, n.row.Default))
            order.remove(QLatin1Char(n.letter));
    }

    QString address = topic.BrickVal_GetAbsoluteURL(ABrickVal, true);
    const QString mode = QxSettings::Get(topic.FXMLData, TQxTopic::kRowShareButtonsMode);
    // In these modes each paragraph or item is shared on its own, so the address keeps its anchor
    // and a title goes along.
    const bool perParagraph =
        mode == QLatin1String("allparas") || mode == QLatin1String("allitems");
    if (!gen.Publish() && address.isEmpty())
        address = MakerDownloadPage();
    else if (!perParagraph)
        address = CopyBeforeChar(QLatin1Char('#'), address);
    // Has to come before href and the encoded forms below, which are all made from this result.
    address = SafeLinkTarget(address);
    const QString title = perParagraph ? topic.getShareButtonTitle() : QString();

    QString align = QxSettings::Get(topic.FXMLData, TQxTopic::kRowShareButtonsAlign);
    // Looks at the stored alignment, so it has to run before the swap for right-to-left pages:
    // only a stored "right" reverses the order of the letters.
    if (align == QLatin1String("right"))
        std::reverse(order.begin(), order.end());
    // Right-to-left pages mirror the bar. An alignment other than "right" or "center", an empty
    // one included, becomes "right".
    if (gen.IsRTL() && align != QLatin1String("center"))
        align = align == QLatin1String("right") ? QStringLiteral("left") : QStringLiteral("right");

    const QString language = gen.Lang().isEmpty() ? QStringLiteral("en") : gen.Lang();
    const QString languageAttr = HTMLEscapeAttr(language);
    // These pages show pictures or plain links, so that they run no script of a network.
    const bool isStatic = gen.Design() || gen.FGP_4Snapshot;
    // For use in attributes only; where the address becomes part of a query it is encoded from the
    // unescaped value instead, or its "&" would be escaped twice.
    const QString href = HTMLEscapeAttr(address);
    const QString share = ShareButtonLabel(QStringLiteral("Share"), language);
    const QString save = ShareButtonLabel(QStringLiteral("Save"), language);
    auto span = [](const QString &label) {
        return QStringLiteral("<span>") + HTMLEscapeText(label, QString()) +
               QStringLiteral("</span>");
    };

    QString r;
    const qsizetype n = order.size();
    for (qsizetype i = 1; i <= n; ++i) {
        const QChar letter = order.at(i - 1);
        // The margin goes between buttons: counted from 1, a row of three letters gives it to the
        // second and third when aligned right, and to the first and second otherwise.
        const bool margin = align == QLatin1String("right") ? i > 1 : i < n;
        QString content;
        QString suffix;
        // These two buttons take their picture from the output folder, through their extra class,
        // in static pages too. That is why the copy is made before the two kinds of page part
        // ways.
        if (letter == u'W' || letter == u'P') {
            CopyButtonPicture(site, letter == u'W' ? QStringLiteral("whatsapp.png")
                                                   : QStringLiteral("pinterest.png"));
            suffix = letter == u'W' ? QStringLiteral(" wa-btn") : QStringLiteral(" pi-btn");
        }
        if (isStatic) {
            switch (letter.unicode()) {
            case 'f':
                content = StaticPictureButton(QStringLiteral("fblike"), language, href);
                break;
            case 'F':
                content = StaticPictureButton(QStringLiteral("fbshare"), language, href);
                break;
            case 'T':
                content = StaticPictureButton(QStringLiteral("tweet"), language, href);
                break;
            case 'L':
                content = StaticPictureButton(QStringLiteral("linkedin"), language, href);
                break;
            case 'W':
            case 'P':
                content =
                    QStringLiteral("<a href=\"") + href +
                    QStringLiteral("\" target=\"_blank\" style=\"border:0;vertical-align:top\">") +
                    span(letter == u'W' ? share : save) + QStringLiteral("</a>");
                break;
            default:
                // Continues the loop over the letters, not just the switch, so an unknown letter
                // leaves no empty div behind.
                continue;
            }
        } else {
            // The language is part of the SDK's path, so it is chosen when the page is generated
            // and not in the browser.
            const QString sdk = QLatin1String(QxHosts::FacebookSdkBase) + FacebookLocale(language) +
                                QStringLiteral("/sdk.js#xfbml=1&version=v12.0");
            switch (letter.unicode()) {
            case 'f':
                content = QStringLiteral("<div id=\"fb-root\"></div>") +
                          FacebookLoader(site, sdk, gen.ConsoleLog()) +
                          QStringLiteral("<div class=\"fb-like\" data-href=\"") + href +
                          QStringLiteral("\" data-width=\"100\" data-layout=\"button\" "
                                         "data-action=\"like\" data-size=\"small\" "
                                         "data-share=\"false\">Facebook</div>");
                break;
            case 'F':
                // The address appears twice in different forms: escaped in data-href for the SDK,
                // and percent-encoded in the sharer link, which also works if the SDK does not
                // load.
                content = QStringLiteral("<div id=\"fb-root\"></div>") +
                          FacebookLoader(site, sdk, gen.ConsoleLog()) +
                          QStringLiteral("<div class=\"fb-share-button\" data-href=\"") + href +
                          QStringLiteral("\" data-layout=\"button\" data-size=\"small\"><a "
                                         "target=\"_blank\" href=\"") +
                          QLatin1String(QxHosts::FacebookSharer) + QStringLiteral("u=") +
                          EncodeURIComponent(address, false) +
                          QStringLiteral("&amp;src=sdkpreparse\" "
                                         "class=\"fb-xfbml-parse-ignore\">Facebook</a></div>");
                break;
            case 'T':
                content = QStringLiteral("<a href=\"") + QLatin1String(QxHosts::TwitterShare) +
                          QStringLiteral("\" class=\"twitter-share-button\" data-url=\"") + href +
                          QStringLiteral("\" data-lang=\"") + languageAttr +
                          QStringLiteral("\">Tweet</a>");
                break;
            case 'L':
                // LinkedIn's script reads its options from the text inside its own script tag,
                // which is why the locale stands there and not in an attribute.
                content = QStringLiteral("<script src=\"") +
                          QLatin1String(QxHosts::LinkedInScript) +
                          QStringLiteral("\" type=\"text/javascript\"> lang: ") +
                          LinkedInLocale(language) +
                          QStringLiteral("</script><script type=\"IN/Share\" data-url=\"") +
                          HTMLEscapeAttr(URLEncode(address)) +
                          QStringLiteral("\" data-counter=\"right\"></script>");
                break;
            case 'W':
                // The message is the title, a space and a line break ("%20%0A"), then the address.
                // Without a title it is the address alone.
                content = QStringLiteral("<a href=\"whatsapp://send?text=") +
                          EncodeURIComponent(title, true) +
                          (title.isEmpty() ? QString() : QStringLiteral("%20%0A")) +
                          EncodeURIComponent(address, true) +
                          QStringLiteral("\" class=\"wa_btn\">") + span(share) +
                          QStringLiteral("</a>");
                break;
            case 'P':
                // The shared address is encoded like the description: a "#" or "&" in it would
                // otherwise end the pin's address.
                content = QStringLiteral("<a data-pin-do=\"buttonPin\" data-pin-count=\"not "
                                         "shown\" data-pin-lang=\"") +
                          languageAttr + QStringLiteral("\" href=\"") +
                          QLatin1String(QxHosts::PinterestPinButton) + QStringLiteral("?url=") +
                          EncodeURIComponent(address, true) +
                          (title.isEmpty() ? QString()
                                           : QStringLiteral("&amp;description=") +
                                                 EncodeURIComponent(title, true)) +
                          QStringLiteral("\">Pinterest</a>");
                break;
            default:
                continue;
            }
        }
        // Combines into classes such as "qxsharebtn-margin wa-btn"; the suffix brings its own
        // leading space.
        r += QStringLiteral("<div class=\"qxsharebtn") +
             (margin ? QStringLiteral("-margin") : QString()) + suffix + QStringLiteral("\">") +
             content + QStringLiteral("</div>");
    }
    // With all networks switched off no bar is written, not even an empty one.
    if (r.isEmpty())
        return r;
    // The alignment becomes part of the class name, after the swap for right-to-left pages.
    return QStringLiteral("<div class=\"qxsharebtnbar-") + HTMLEscapeAttr(align) +
           QStringLiteral("\">") + r + QStringLiteral("</div>");
}

// An item is shared through its first brick value. If that is null, the check at the start of
// BrickVal_GenerateShareButtons returns an empty string.
QString Item_GenerateShareButtons(TQxGenerator &gen, TQxTopic &topic, TXMLTag *AItem)
{
    if (!AItem)
        return QString();
    return BrickVal_GenerateShareButtons(gen, topic, topic.Item_GetFirstBrickVal(AItem));
}
