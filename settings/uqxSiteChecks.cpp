// The optimizer's checks over the site's topics: what the optimizer lists and the site summary
// counts. Everything is read from the document at each call and nothing is written, so that a
// check never marks the site modified nor leaves a cache that an edit would make stale.
#include "model/uqxSite.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKLog.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsOS.h"
#include "SharedUni/sNKXML.h"
#include "locale/uqxTranslate.h"
#include "media/uqxMediaLib.h"
#include "model/uqxDirectories.h"
#include "model/uqxElementRows.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicList.h"

#include <QStringList>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Runs the optimizer's checks on a site and returns each result as text: topic UIDs separated by
// CR LF, ready-made advice on the menu, or records of external links. The checks walk the topic
// list, pass over what Filtered and the type tests exclude, and read stored values through helpers
// that cope with missing elements. The title, description and file name checks share
// PerLanguageCheck, while the form and picture checks go through ForEachParagraph. The link scan
// collects its records in one TLinkScan.
const QString CRLF = u"\r\n"_s;

// Characters as the visitor reads them: an emoji or any character outside the basic plane
// counts once, not as its two UTF-16 units.
qsizetype VisibleLength(const QString &text)
{
    qsizetype n = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The bounds test keeps at(i + 1) inside the text. A surrogate without its partner still
        // counts as one character.
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        ++n;
    }
    return n;
}

int LinkNumber(QLatin1StringView key)
{
    // Finds the number by trying 1 to 100 against WebLinkKey; 0 means that none matched. A link
    // numbered above 100 would need a higher bound here.
    for (int i = 1; i <= 100; ++i)
        if (WebLinkKey(i) == key)
            return i;
    return 0;
}

int MenuBtnTextMaxLen()
{
    // The length from which a menu text counts as long, 22 unless the settings say otherwise. It
    // is compared with >=, so a text of exactly 22 characters is already reported.
    return ProgramServices().Settings().ReadInteger(u"General"_s, u"MenuBtnTextMaxLen"_s, 22);
}

int MenuBtnMaxCount()
{
    // The number of buttons from which the advice appears: with the default, nine buttons are
    // reported and eight are not.
    return ProgramServices().Settings().ReadInteger(u"General"_s, u"MenuBtnMaxCount"_s, 9);
}

// The topic's values are read without making their elements: a check leaves the document as it
// found it, and a missing element reads as its default.
template <QxSettings::TKind K>
auto Existing(const TQxTopic &topic, const QxSettings::TRow<K> &row,
              const QxSettings::TValue<K> &def)
{
    return QxSettings::ReadExisting(QxSettings::TopicSite(topic), QxSettings::TopicBase(topic), row,
                                    def);
}

bool HasGeneral(const TQxTopic &topic)
{
    // as_const selects the const FindTag, so the lookup treats the document as read-only. A topic
    // with a null document counts as having no such element.
    return topic.FXMLData && std::as_const(*topic.FXMLData).FindTag(u"general"_s);
}

QString TopicNameOf(const TQxTopic &topic)
{
    return Existing(topic, TQxTopic::kRowTopicName, u"topic"_s);
}

bool IsGroupArticle(const TQxTopic &topic)
{
    // The group type counts only on a topic of type group, so a value stored on another type has
    // no effect. A group without a stored type reads as a portal and gives false.
    return topic.GetType() == u"group"_s &&
           Existing(topic, TQxTopic::kRowTopicGroupType, u"portal"_s) == u"article"_s;
}

QString IntroPageUID(const TQxSite &site)
{
    return QxSettings::Get(site, TQxSite::kRowSiteIntroPageUID);
}

// The mark as the topic's own accessor reads it: a site of one topic and its intro page keep
// their pages whatever is stored.
bool UnderConstruction(const TQxSite &site, const TQxTopic &topic, const QString &introUID)
{
    if (!site.FTopicList || site.FTopicList->Count() < 2 || topic.GetTopicUID() == introUID)
        return false;
    return Existing(topic, TQxTopic::kRowUnderConstruction, false);
}

// The home page: the first topic that is no external link, not under construction, not the
// intro page and no group other than a portal.
const TQxTopic *HomeTopic(const TQxSite &site)
{
    if (!site.FTopicList)
        return nullptr;
    const QString introUID = IntroPageUID(site);
    for (const TQxTopic *topic : site.FTopicList->Topics()) {
        const QString type = topic->GetType();
        // UnderConstruction answers false for the intro page, so that page needs the separate test
        // on its UID. The test applies only when an intro page is set.
        if (type == u"external"_s || UnderConstruction(site, *topic, introUID) ||
            (!introUID.isEmpty() && topic->GetTopicUID() == introUID) ||
            (type == u"group"_s &&
             Existing(*topic, TQxTopic::kRowTopicGroupType, u"portal"_s) != u"portal"_s))
            continue;
        return topic;
    }
    return nullptr;
}

// The usual filter of the topic checks.
bool Filtered(const TQxSite &site, const TQxTopic &topic)
{
    // Each option turns on its own exclusion: the first passes over topics under construction, the
    // second those that disable robots. With both off, nothing is filtered.
    return (site.OptimTopicsNotPublished() && UnderConstruction(site, topic, IntroPageUID(site))) ||
           (site.OptimTopicsNotSEO() && Existing(topic, TQxTopic::kRowMETADisableRobots, false));
}

bool IsExternal(const TQxTopic &topic)
{
    return topic.GetType() == u"external"_s;
}

// The main language, then on a multilingual site the sub-languages in menu order.
QStringList CheckLanguages(const TQxSite &site)
{
    // The main code must stay first, because PerLanguageCheck takes codes.first() as the language
    // stored under the bare key.
    QStringList codes{site.SiteISO639Code()};
    if (site.SiteIsMultilingual()) {
        QStringList subs;
        site.FillLanguageList(subs);
        codes += subs;
    }
    return codes;
}

// Records a topic failing in a language. The languages are visited from the last to the first,
// so inserting each code right after the "(" leaves them in the list's order.
void RecordFailure(QString &result, const QString &line, const QString &code, bool multilingual,
                   const QString &countSuffix = QString())
{
    if (!multilingual) {
        if (!result.isEmpty())
            result += CRLF;
        result += line;
        return;
    }
    // The first failing language creates the entry and the others are put in front of it. For
    // topic ab and the languages en, fr, de, visited as de, fr, en, the entry grows from ab(de) to
    // ab(fr,de) to ab(en,fr,de).
    const QString open = line + u'(';
    // Only a whole line counts: "ab(" must not be found inside "xab(".
    const QString haystack = CRLF + result;
    // The match starts at the CR LF before the line, and haystack has two extra characters in
    // front. The two shifts cancel out, so at is the line's start in result and at + open.size()
    // the place just after the bracket.
    const qsizetype at = haystack.indexOf(CRLF + open);
    if (at >= 0) {
        result.insert(at + open.size(), code + u',');
        return;
    }
    if (!result.isEmpty())
        result += CRLF;
    // countSuffix is written once, when the entry is created, and stays last as further codes go
    // in front: ab(3)(fr=3) becomes ab(3)(en,fr=3).
    result += open + code + countSuffix + u')';
}

// A per-language value: the main language under the bare key, every other language under its
// own key only.
QString LangValue(const TXMLTag *element, const QString &key, const QString &mainCode,
                  const QString &code)
{
    // With en as the main language, key k is read as k for en and as k-fr for fr. The main text
    // never stands in for another language, so a missing translation is judged as it is.
    return element->ReadString(code == mainCode ? key : key + u'-' + code);
}

// Lists the topics whose text fails, in topic order. skip is asked once per topic before any text
// is read and may capture data, as the file name check does with the home page. fails is a plain
// function pointer, so only a lambda without captures fits.
template <QxSettings::TKind K, typename Skip>
QString PerLanguageCheck(const TQxSite &site, const QxSettings::TRow<K> &row, Skip skip,
                         bool (*fails)(const QString &))
{
    QString result;
    if (!site.FTopicList)
        return result;
    const QStringList codes = CheckLanguages(site);
    const bool multilingual = site.SiteIsMultilingual();
    const QString mainCode = codes.first();
    for (const TQxTopic *topic : site.FTopicList->Topics()) {
        if (skip(site, *topic))
            continue;
        const TXMLTag *element =
            QxSettings::Detail::ExistingElement(QxSettings::TopicBase(*topic), row);
        const QString uid = topic->GetTopicUID();
        for (qsizetype i = codes.size() - 1; i >= 0; --i) {
            // Without the element no language can have a text, so every language is recorded as
            // failing and the null pointer is never read.
            const bool failed =
                !element || fails(LangValue(element, row.StoredKey(), mainCode, codes.at(i)));
            if (failed)
                RecordFailure(result, uid, codes.at(i), multilingual);
        }
    }
    return result;
}

bool SkipForMeta(const TQxSite &site, const TQxTopic &topic)
{
    // Only groups of type article are passed over; other groups, such as portals, still need their
    // meta texts.
    return IsGroupArticle(topic) || IsExternal(topic) || Filtered(site, topic);
}

// The paragraph is printed in the language being edited.
bool Generated(const TQxTopic &topic, const TXMLTag *brickval)
{
    // Only the exact value notgenerated excludes a paragraph; any other value counts as printed.
    return QxSettings::Get(topic, brickval, QxElementRows::kRowPara_GeneratedMode) !=
           u"notgenerated"_s;
}

// The fields of the paragraph's form; none when the form has no list of fields.
TXMLTags FormFields(const TXMLTag *brickval)
{
    const TXMLTag *fields = brickval->FindTag(u"form.formfields"_s);
    return fields ? fields->FindTags(u"formfield"_s) : TXMLTags();
}

// The pictures of a paragraph, counted as the paragraph lists them.
int PicCount(const TXMLTag *brickval)
{
    // A missing picture list counts as 0, so a loop over the pictures does not run.
    const TXMLTag *piclist = brickval->FindTag(u"picture.piclist"_s);
    return piclist ? int(piclist->FindTags(u"pic"_s).size()) : 0;
}

bool HasConsentField(const TXMLTags &fields)
{
    // One field of type confirm is enough, wherever it stands in the form.
    for (const TXMLTag *field : fields)
        if (QxSettings::Get(field, QxElementRows::kRowForm_FieldType) == u"confirm"_s)
            return true;
    return false;
}

// The topic's paragraphs, every item's, in document order.
template <typename F>
void ForEachParagraph(TQxTopic &topic, F &&f)
{
    for (TXMLTag *item : topic.Item_GetAllItems())
        for (TXMLTag *brickval : TQxTopic::Item_ReadBrickVals(item))
            f(item, brickval);
}

// The link scan of GetExternalURLs.
class TLinkScan
{
public:
    explicit TLinkScan(const TQxSite &site)
    {
        FMultilingual = site.SiteIsMultilingual();
        FMainCode = site.SiteISO639Code();
        if (FMultilingual)
            site.FillLanguageList(FSubs);
        FMakerHost = MakerHomeAddress();
        // Drops the scheme; the 3 is the length of "://". IsOwnLink puts "://" back in front of
        // the host, so a link matches whatever its scheme is.
        FMakerHost.remove(0, FMakerHost.indexOf(u"://"_s) + 3);
    }

    QString Lang(const QString &code) const
    {
        // Gives " [fr]" for fr on a multilingual site and nothing otherwise, so the records of a
        // site with one language carry no mark.
        return FMultilingual ? u" ["_s + code + u']' : QString();
    }

    // One field of an element: the main language, then each sub-language that has a text.
    void ScanField(const TQxTopic &topic, const TXMLTag *element, const QString &field,
                   const QString &place = QString())
    {
        if (!element)
            return;
        ScanLinks(topic, element->ReadString(field), place, Lang(FMainCode));
        if (!FMultilingual)
            return;
        for (const QString &code : FSubs) {
            const QString text = element->ReadString(field + u'-' + code);
            if (!text.isEmpty())
                ScanLinks(topic, text, place, Lang(code));
        }
    }

    // Appends one record per link: address, superscript two, topic UID, equals sign, place with
    // language mark, superscript two, link text, CR LF. The place is the topic's name unless the
    // caller gives another, as it does for the footers.
    void ScanLinks(const TQxTopic &topic, const QString &text, const QString &place,
                   const QString &lang)
    {
        // Finds only a lower-case href after a blank, with a double-quoted address that starts
        // with http. Relative and mail addresses are therefore not listed.
        static const QString kStart = u" href=\"http"_s;
        qsizetype pos = 0;
        while (true) {
            const qsizetype found = text.indexOf(kStart, pos);
            if (found < 0)
                return;
            // The 7 steps over the blank, href, the equals sign and the quote, so the address
            // starts at its http.
            const qsizetype begin = found + 7;
            const qsizetype end = text.indexOf(u'"', begin);
            // Without a closing quote the end of the address is unknown, so the rest of this text
            // is given up. Records already added stay, and the other fields are still scanned.
            if (end < 0) {
                LogEvent(u"XML ERROR: topic \""_s + TopicNameOf(topic) +
                         u"\" has a corrupted XML content with a non ending link"_s);
                return;
            }
            const QString address = text.mid(begin, end - begin);
            // Must move on before the continue below, or a link of the maker would be found again
            // without end.
            pos = end + 1;
            if (IsOwnLink(address))
                continue;
            const qsizetype gt = text.indexOf(u'>', end);
            QString linkText;
            if (gt >= 0) {
                const qsizetype lt = text.indexOf(u'<', gt + 1);
                // The link text reaches to the next tag, or to the end of the text when none
                // follows. A link that opens with another tag, such as bold or an image, gives an
                // empty link text.
                linkText = text.mid(gt + 1, lt < 0 ? -1 : lt - gt - 1);
            }
            FResult += address + u'\u00b2' + topic.GetTopicUID() + u'=' +
                       (place.isEmpty() ? TopicNameOf(topic) : place) + lang + u'\u00b2' +
                       linkText + CRLF;
        }
    }

    // The maker's own pages are no links the user has to keep alive.
    bool IsOwnLink(const QString &address) const
    {
        // The two account pages match by prefix, so addresses below them count as well. On the
        // maker's own host only addresses with /?topic right after it match; its other pages are
        // listed.
        return address.startsWith(u"https://www.facebook.com/quorel"_s, Qt::CaseInsensitive) ||
               address.startsWith(u"https://x.com/quorel"_s, Qt::CaseInsensitive) ||
               address.contains(u"://"_s + FMakerHost + u"/?topic"_s);
    }

    bool FMultilingual = false;
    QString FMainCode;
    QStringList FSubs;
    QString FMakerHost;
    // GetExternalURLs appends its menu records here too, so they and the links found in texts come
    // out in topic order.
    QString FResult;
};

} // namespace

QString TQxSite::GetTopicsWithoutMetaTitle() const
{
    // Passes titles of 10 to 70 visible characters; an empty title fails like a short one.
    return PerLanguageCheck(*this, TQxTopic::kRowMETATitle, SkipForMeta, [](const QString &t) {
        const qsizetype n = VisibleLength(t);
        return n <= 9 || n > 70;
    });
}

QString TQxSite::GetTopicsWithoutMetaDescr() const
{
    // Passes descriptions of 1 to 267 visible characters.
    return PerLanguageCheck(*this, TQxTopic::kRowMETADescription, SkipForMeta,
                            [](const QString &t) { return t.isEmpty() || VisibleLength(t) > 267; });
}

QString TQxSite::GetTopicsWithoutFilename() const
{
    // The home page needs no file name of its own here and is recognised by its pointer. With no
    // home page found, home is null and no topic is exempt on that ground.
    const TQxTopic *home = HomeTopic(*this);
    const auto skip = [home](const TQxSite &site, const TQxTopic &topic) {
        return &topic == home || IsExternal(topic) || Filtered(site, topic) ||
               IsGroupArticle(topic);
    };
    return PerLanguageCheck(*this, TQxTopic::kRowTopicHTMLFilename, skip,
                            [](const QString &t) { return t.isEmpty(); });
}

QString TQxSite::GetTopicsNotComplyingToGDPR() const
{
    QString result;
    if (!FTopicList)
        return result;
    // A stored choice wins, even a stored no; only when nothing is stored does ComplyToGDPR()
    // decide.
    const bool privacyUsed =
        QxSettings::IsStored(*this, QxSettings::SiteBase(*this), kRowISMLPrivacyUsed)
            ? bool(QxSettings::Get(*this, kRowISMLPrivacyUsed))
            : ComplyToGDPR();
    for (TQxTopic *topic : FTopicList->Topics()) {
        if (IsExternal(*topic) || IsGroupArticle(*topic) || Filtered(*this, *topic))
            continue;
        int n = 0;
        ForEachParagraph(*topic, [&](TXMLTag *, TXMLTag *brickval) {
            const TXMLTags fields = FormFields(brickval);
            if (!fields.isEmpty() && topic->BrickVal_GetFieldUsed(brickval, u"form"_s, false) &&
                Generated(*topic, brickval)) {
                const TXMLTag *form = std::as_const(*brickval).FindTag(u"form"_s);
                const QString status =
                    form ? QxSettings::Get(form, QxElementRows::kRowForm_GdprStatus) : u"auto"_s;
                // Status ok always passes, and auto passes only with a consent field. Any other
                // status counts as a failure, even when the form has such a field.
                if (status != u"ok"_s && (!HasConsentField(fields) || status != u"auto"_s))
                    ++n;
            }
            // Counted apart from the form, so a paragraph with a failing form and a mailing list
            // adds 2.
            if (topic->BrickVal_GetFieldUsed(brickval, u"mailinglist"_s, false) && !privacyUsed)
                ++n;
        });
        if (n > 0) {
            if (!result.isEmpty())
                result += CRLF;
            // A single failure gives the bare UID; from two on the number follows, as in ab(2).
            result +=
                topic->GetTopicUID() + (n >= 2 ? u'(' + QString::number(n) + u')' : QString());
        }
    }
    return result;
}

QString TQxSite::GetTopicsWithoutAltOnImages() const
{
    QString result;
    if (!FTopicList)
        return result;
    const QStringList codes = CheckLanguages(*this);
    const bool multilingual = SiteIsMultilingual();
    for (TQxTopic *topic : FTopicList->Topics()) {
        if (IsExternal(*topic) || IsGroupArticle(*topic) || Filtered(*this, *topic))
            continue;
        int n = 0;
        ForEachParagraph(*topic, [&](TXMLTag *, TXMLTag *brickval) {
            // The return leaves only this call of the lambda, so the walk goes on with the next
            // paragraph.
            if (!topic->BrickVal_GetFieldUsed(brickval, u"picture"_s, false) ||
                !topic->BrickVal_HasPic(brickval) || !Generated(*topic, brickval))
                return;
            const int count = PicCount(brickval);
            for (int k = 0; k < count; ++k) {
                const QString media = topic->BrickVal_GetPicUID(brickval, k);
                // Without a media library no alternative text can be looked up, so each picture
                // counts as lacking one.
                if (!FMediaLib || FMediaLib->GetMediaAlt(media).isEmpty())
                    ++n;
            }
        });
        if (n == 0)
            continue;
        const QString e = topic->GetTopicUID() + u'(' + QString::number(n) + u')';
        if (!multilingual) {
            if (!result.isEmpty())
                result += CRLF;
            result += e;
            continue;
        }
        // The number stands in the entry twice: three pictures of topic ab on a site in en and fr
        // give ab(3)(en,fr=3). The languages run backwards because RecordFailure inserts each one
        // in front.
        for (qsizetype i = codes.size() - 1; i >= 0; --i)
            RecordFailure(result, e, codes.at(i), true, u'=' + QString::number(n));
    }
    return result;
}

QString TQxSite::GetMenuOptimizations() const
{
    // Holds the group names already counted, each between bars. The opening bar lets the first
    // name match like the later ones.
    QString groups = u"|"_s;
    int buttons = 0;
    bool bLong = false;
    const int maxCount = MenuBtnMaxCount();
    const int maxLen = MenuBtnTextMaxLen();
    if (FTopicList) {
        for (const TQxTopic *topic : FTopicList->Topics()) {
            if (Filtered(*this, *topic) || Existing(*topic, TQxTopic::kRowHideMenuButton, false))
                continue;
            if (!Existing(*topic, TQxTopic::kRowParentTopicUID, QString()).isEmpty()) {
                const TQxTopic *parent = topic->GetParentTopic();
                // A topic below a group or an article adds no button to the count. When the parent
                // cannot be found, the topic is counted like a top-level one.
                if (parent &&
                    (Existing(*parent, TQxTopic::kRowTopicGroupType, u"portal"_s) == u"article"_s ||
                     parent->GetType() == u"group"_s))
                    continue;
            }
            const QString group = Existing(*topic, TQxTopic::kRowTopicGroupName, QString());
            if (!group.isEmpty()) {
                // The bars on both sides compare whole names: |ab| is not found in |xab|. Only the
                // first topic of a group adds a button.
                if (groups.contains(u'|' + group + u'|'))
                    continue;
                groups += group + u'|';
                // With the default of 22 the limit below is 22 * 3 / 2 = 33 characters. The
                // multiplication must come first, since 3 / 2 alone is 1 in whole numbers.
                ++buttons;
                // A group's button takes a longer text before it reads as long.
                if (!bLong)
                    bLong = VisibleLength(group) >= (maxLen * 3) / 2;
                continue;
            }
            ++buttons;
            if (!bLong)
                bLong = VisibleLength(TopicNameOf(*topic)) >= maxLen;
            // A long paragraph title names the entry after the topic, which needs its element.
            const QString parags = HasGeneral(*topic) ? topic->GetParagsInMenu() : QString();
            // Each "(on)" stands for a paragraph with its own button. The list
            // (on)Prices;(off)Notes;(on)Contact gives 2, which with the topic itself makes three
            // buttons.
            const int on = int(parags.count(u"(on)"_s));
            if (on == 0)
                continue;
            buttons += on;
            if (!bLong) {
                // The names of the list, each after its "(on)" or "(off)" flag.
                for (const QString &entry : parags.split(u';', Qt::SkipEmptyParts)) {
                    // The name starts behind the first closing bracket, so (on)Prices is measured
                    // as Prices, 6 characters. An entry without a bracket is passed over.
                    const qsizetype close = entry.indexOf(u')');
                    if (close >= 0 && VisibleLength(entry.mid(close + 1)) >= maxLen) {
                        bLong = true;
                        break;
                    }
                }
            }
        }
    }
    QString result;
    // Takes the key of a help page, turns it into its number and puts the resulting address into
    // the translated sentence.
    const auto moreInfo = [](const char *link) {
        return _("For more information please <a href=\"%s\">check our advice</a>.")
            .replace(u"%s"_s, GetWebLinkURL(LinkNumber(QLatin1StringView(link))));
    };
    if (bLong)
        result += u"<br>"_s +
                  _("The menu of your website contains one or several buttons with a long text.") +
                  u"<br>→ <u>"_s + _("Action to take") + u"</u>: "_s +
                  _("You may want to use short words to improve its readability.") + u"<br>"_s +
                  moreInfo("LinksHelp") + u"<br>"_s;
    if (buttons >= maxCount)
        result += u"<br>"_s +
                  _("The menu of your website contains %d buttons.")
                      .replace(u"%d"_s, QString::number(buttons)) +
                  u"<br>→ <u>"_s + _("Action to take") + u"</u>: "_s +
                  _("You may want to reduce this number just to the most important pages of "
                    "your website.") +
                  u' ' +
                  _("The page footer of your site can contain several links to your topics and "
                    "therefore can be used as a secondary menu to reduce the size of your main "
                    "menu.") +
                  u"<br>"_s + moreInfo("SiteFooterHelp") + u"<br>"_s;
    // An empty result is returned as it is, so a menu with nothing to report gives an empty
    // string. The conversion runs once, over both pieces of advice together.
    return result.isEmpty() ? result : HTMLToLabelMarkup(result);
}

QString TQxSite::GetExternalURLs(bool bScanAllLangs, bool bIgnoreSameDomaineURLs) const
{
    // Both callers scan every language; the flag is kept for their calls.
    Q_UNUSED(bScanAllLangs);
    TLinkScan scan(*this);
    if (!FTopicList)
        return QString();
    const QString siteURL = GetAbsoluteURL(true);
    const auto ownSite = [&](const QString &u) {
        return bIgnoreSameDomaineURLs && u.startsWith(siteURL, Qt::CaseInsensitive);
    };
    bool footersDone = false;
    for (TQxTopic *topic : FTopicList->Topics()) {
        if (Filtered(*this, *topic))
            continue;
        const TXMLTag *general = std::as_const(*topic->FXMLData).FindTag(u"general"_s);
        const QString type = topic->GetType();
        if (type == u"external"_s) {
            if (!general)
                continue;
            const QString u = general->ReadString(u"title"_s);
            // This record names the site menu as its place and, unlike those of ScanLinks, has no
            // topic UID before it. The topic's title holds the address here, and its name serves
            // as the link text.
            if ((u.startsWith(u"http://"_s) || u.startsWith(u"https://"_s)) && !ownSite(u))
                scan.FResult += u + u'\u00b2' + _("Site menu") + scan.Lang(scan.FMainCode) +
                                u'\u00b2' + general->ReadString(u"name"_s) + CRLF;
            if (!scan.FMultilingual)
                continue;
            // The sub-languages' addresses are listed whatever their scheme.
            for (const QString &code : std::as_const(scan.FSubs)) {
                const QString ext = u'-' + code;
                // A sub-language without its own title element adds no record, so an address that
                // was never translated is not listed again.
                if (!general->FindTag(u"title"_s + ext))
                    continue;
                const QString lu = ReadLocStringISO639Ext(ext, general, u"title"_s, QString());
                if (ownSite(lu))
                    continue;
                scan.FResult += lu + u'\u00b2' + _("Site menu") + scan.Lang(code) + u'\u00b2' +
                                ReadLocStringISO639Ext(ext, general, u"name"_s, QString()) + CRLF;
            }
            continue;
        }
        if (type == u"group"_s)
            continue;
        // ScanField accepts a null element, so a topic without general elements simply adds
        // nothing here.
        scan.ScanField(*topic, general, u"title"_s);
        const bool withDescription = type == u"catalogue"_s || type == u"album"_s;
        if (withDescription)
            scan.ScanField(*topic, general, u"description"_s);
        for (TXMLTag *item : topic->Item_GetAllItems()) {
            // Only items of a catalogue have their shop summary scanned; the paragraphs below are
            // scanned for each type that gets this far.
            if (type == u"catalogue"_s)
                scan.ScanField(*topic, std::as_const(*item).FindTag(u"shopinfo"_s), u"summary"_s);
            for (const TXMLTag *brickval : TQxTopic::Item_ReadBrickVals(item)) {
                scan.ScanField(*topic, brickval, u"title"_s);
                scan.ScanField(*topic, brickval, u"text"_s);
            }
        }
        // The footers wait for the first topic that shows them. Filtered topics, external links
        // and groups have already left the loop, so if no other topic shows a footer, the footers
        // are not scanned at all.
        if (footersDone || Existing(*topic, TQxTopic::kRowNoNavStruct, false) ||
            Existing(*topic, TQxTopic::kRowNoFrame, false) ||
            Existing(*topic, TQxTopic::kRowNoFooter, false))
            continue;
        // The footers show on every page with the frame: scanned once, under this topic.
        footersDone = true;
        const TXMLTag *small =
            std::as_const(*FXMLData).FindTag(u"site.themedata.footer_small.sections"_s);
        // The small footer stores its number of sections, 2 when none is stored. Sections are
        // numbered from 1, and a missing one reaches ScanField as null and is passed over.
        const int smallCount = small ? small->ReadInteger(u"count"_s, 2) : 2;
        for (int n = 1; n <= smallCount; ++n)
            scan.ScanField(*topic,
                           small ? small->FindTag(u"section"_s + QString::number(n)) : nullptr,
                           u"text"_s, _("Small Footer"));
        const TXMLTag *fat =
            std::as_const(*FXMLData).FindTag(u"site.themedata.footer_fat.sections"_s);
        // The fat footer is tried for sections 1 to 6 whatever is stored. Its records carry this
        // topic's UID, but name the footer as their place.
        for (int n = 1; n <= 6; ++n)
            scan.ScanField(*topic, fat ? fat->FindTag(u"section"_s + QString::number(n)) : nullptr,
                           u"text"_s, _("Fat Footer"));
    }
    return scan.FResult;
}
