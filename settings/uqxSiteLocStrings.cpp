// The texts of a site that exist once per language, and the language operations built on them.
#include "model/uqxSite.h"

#include "SharedUni/sNKLog.h"
#include "SharedUni/sNKUtilsFiles.h"
#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/sNKXML.h"
#include "locale/sNKLocale.h"
#include "locale/sNKPOFile.h"
#include "media/uqxMediaLib.h"
#include "model/uqxElementRows.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicList.h"
#include "theme/uqxTheme.h"

#include <QHash>

#include <initializer_list>
#include <stdexcept>
#include <utility>

static const QString kLanguagesPath = QStringLiteral("site.multilingual.languages");

// Adds the keys with base as their base element. A base that the document does not hold has no
// texts in any language, so it adds nothing.
static void AddKeys(QList<TQxSite::TLocString> &sl, TXMLTag *base,
                    std::initializer_list<const char16_t *> keys)
{
    if (!base)
        return;
    for (const char16_t *key : keys)
        sl.append({QString::fromUtf16(key), base});
}

using TLocRow = QxSettings::TRow<QxSettings::TKind::LocString>;

// Adds the per-language values of rows, with base as their base element.
static void AddRows(QList<TQxSite::TLocString> &sl, TXMLTag *base,
                    std::initializer_list<const TLocRow *> rows)
{
    if (!base)
        return;
    for (const auto *row : rows)
        sl.append({QxSettings::StoredPath(*row), base});
}

// The children named childName of the element at path below parent, in document order.
static TXMLTags ChildrenAt(TXMLTag *parent, const QString &path, const QString &childName)
{
    const TXMLTag *list = parent ? parent->FindTag(path, false) : nullptr;
    return list ? list->FindTags(childName) : TXMLTags();
}

static void EnumParagraphTexts(QList<TQxSite::TLocString> &sl, TXMLTag *para)
{
    using namespace QxElementRows;
    AddRows(sl, para, {&kRowPara_Title, &kRowPara_Text, &kRowTable_Caption, &kRowTable_Legend});
    const int cols = QxSettings::Get(para, QxElementRows::kRowTable_Columns);
    const int rows = QxSettings::Get(para, QxElementRows::kRowTable_Rows);
    // Cells are named by row, then column: "c1r0" is row 1 of column 0.
    for (int col = 0; col < cols; ++col) {
        for (int row = 0; row < rows; ++row)
            sl.append({QStringLiteral("table.cells.c%1r%2").arg(row).arg(col), para});
    }
    for (TXMLTag *pic : ChildrenAt(para, QStringLiteral("picture.piclist"), QStringLiteral("pic")))
        AddKeys(sl, pic, {u"#muid"});
    AddKeys(sl, para, {u"form.submitbtntitle", u"form.resetbtntitle", u"form.submit.okmsg"});
    for (TXMLTag *field :
         ChildrenAt(para, QStringLiteral("form.formfields"), QStringLiteral("formfield")))
    {
        AddRows(sl, field,
                {&kRowForm_FieldLabel, &kRowForm_FieldHint, &kRowForm_FieldRegExp,
                 &kRowForm_FieldRegExpMessage, &kRowForm_FieldDefaultValue});
        AddKeys(sl, field, {u"=list"});
    }
    for (TXMLTag *plan :
         ChildrenAt(para, QStringLiteral("planprice.planprices"), QStringLiteral("planprice")))
        AddKeys(sl, plan, {u"=label", u"=value", u"=details", u"=msg", u"link"});
    for (TXMLTag *card : ChildrenAt(para, QStringLiteral("vcard.vcards"), QStringLiteral("vcard")))
        AddKeys(sl, card, {u"=name", u"=text"});
    for (TXMLTag *figure :
         ChildrenAt(para, QStringLiteral("keyfigure.keyfigures"), QStringLiteral("keyfigure")))
        AddKeys(sl, figure, {u"=label", u"=value"});
    for (TXMLTag *bar :
         ChildrenAt(para, QStringLiteral("percentage.percentages"), QStringLiteral("percentage")))
        AddKeys(sl, bar, {u"=label"});
    AddKeys(sl, para, {u"=postit.title", u"=postit.text", u"=postit.author"});
}

static void EnumTopicTexts(QList<TQxSite::TLocString> &sl, const TQxTopic *topic, bool bQuorelMode)
{
    if (!topic->FXMLData)
        return;
    TXMLTag *general = topic->FXMLData->FindTag(QStringLiteral("general"), false);
    AddKeys(sl, general, {u"name", u"groupname", u"title", u"summary"});
    if (!bQuorelMode)
        AddKeys(sl, general, {u"htmlfilename"});
    AddKeys(sl, general, {u"description", u"meta.title", u"meta.description"});

    for (TXMLTag *item :
         ChildrenAt(topic->FXMLData, QStringLiteral("data.items"), QStringLiteral("item"))) {
        if (const TXMLTag *brickvals = item->FindTag(QStringLiteral("brickvals"), false)) {
            for (TXMLTag *para : brickvals->Children)
                EnumParagraphTexts(sl, para);
        }
        for (TXMLTag *def : ChildrenAt(item, QStringLiteral("shopinfo.subitems_defs"),
                                       QStringLiteral("subitem_def")))
            AddKeys(sl, def, {u"*name"});
    }
}

// The fields of a payment mode that its customers read.
static void EnumPaymentTexts(QList<TQxSite::TLocString> &sl, TXMLTag *payment)
{
    const TXMLTags fields = ChildrenAt(payment, QStringLiteral("fields"), QStringLiteral("field"));
    for (const char16_t *name :
         {u"payment_title", u"payment_desc", u"payment_instr", u"button_text", u"email_instr"}) {
        // The first field of a name is the one the payment mode uses.
        for (TXMLTag *field : fields) {
            if (field->GetAttr(QStringLiteral("name")) == QStringView(name)) {
                AddKeys(sl, field, {u"value"});
                break;
            }
        }
    }
}

void TQxSite::EnumLocStrings(QList<TLocString> &sl, bool bQuorelMode)
{
    sl.clear();
    if (!FXMLData)
        return;
    TXMLTag *doc = FXMLData.get();
    const auto at = [doc](const char16_t *path) {
        return doc->FindTag(QString::fromUtf16(path), false);
    };

    TXMLTag *general = doc->FindTag(QStringLiteral("site.general"), true);
    if (!bQuorelMode)
        AddKeys(sl, general, {u"title"});
    AddKeys(sl, general,
            {u"ads.other.scripts.banner468", u"ads.other.scripts.square200",
             u"ads.other.scripts.skyscraper160"});
    AddKeys(sl, at(u"site.themedata"),
            {u"logo.lefttext", u"logo.righttext", u"logo.slogan", u"searchbox.placeholder"});
    AddKeys(sl, at(u"site.themedata.footer_fat.sections"),
            {u"section1.text", u"section2.text", u"section3.text", u"section4.text",
             u"section5.text", u"section6.text"});
    AddKeys(sl, at(u"site.themedata.footer_small.sections"),
            {u"section1.text", u"section2.text", u"section3.text"});
    AddKeys(sl, at(u"site.tos"), {u"title", u"text"});

    TXMLTag *shopcart = at(u"site.shopcart");
    AddKeys(sl, shopcart, {u"organization.name", u"organization.address", u"organization.contact"});
    for (TXMLTag *tax : ChildrenAt(shopcart, QStringLiteral("taxes"), QStringLiteral("tax")))
        AddKeys(sl, tax, {u"label"});
    for (TXMLTag *shipment :
         ChildrenAt(shopcart, QStringLiteral("shipments"), QStringLiteral("shipment"))) {
        AddKeys(sl, shipment, {u"name"});
        for (TXMLTag *zone : ChildrenAt(shipment, QStringLiteral("shipping_zones"),
                                        QStringLiteral("shipping_zone")))
            AddKeys(sl, zone, {u"zonename", u"description"});
    }

    AddKeys(sl, at(u"site.iserv.mailinglist.config"),
            {u"mailprompt", u"subbtntext", u"subconfirmsubject", u"subconfirmtext",
             u"unsubconfirmsubject", u"unsubconfirmtext"});

    if (FTopicList) {
        for (TQxTopic *topic : FTopicList->Topics()) {
            if (bQuorelMode && topic->UnderConstruction())
                continue;
            EnumTopicTexts(sl, topic, bQuorelMode);
        }
    }

    for (TXMLTag *payment :
         ChildrenAt(shopcart, QStringLiteral("payments"), QStringLiteral("payment")))
        EnumPaymentTexts(sl, payment);

    if (const TXMLTag *polls = at(u"site.iserv.polls")) {
        for (TXMLTag *poll : polls->Children)
            AddKeys(sl, poll, {u"intro", u"choices"});
    }
}

void TQxSite::FillLanguageList(QStringList &sl) const
{
    sl.clear();
    const TXMLTag *languages =
        FXMLData ? std::as_const(*FXMLData).FindTag(kLanguagesPath) : nullptr;
    if (!languages)
        return;
    // The names become key and file-name suffixes: an element that a hand-edited or hostile
    // document slipped in under another name is no language of the site.
    for (const TXMLTag *language : languages->Children) {
        if (IsValidLanguageCode(language->Name()))
            sl.append(language->Name());
    }
}

// The first language element whose name is code in any letter case; null when none. Elements
// whose names are no language codes are never found.
static TXMLTag *FindLanguage(const TXMLTags &languages, const QString &code)
{
    for (TXMLTag *language : languages) {
        if (language->Name().compare(code, Qt::CaseInsensitive) == 0 &&
            IsValidLanguageCode(language->Name()))
            return language;
    }
    return nullptr;
}

bool TQxSite::AddLanguage(const QString &ISO639Code)
{
    const QString code = ISO639Code.toLower();
    if (!FXMLData || !IsValidLanguageCode(code))
        return false;
    TXMLTag *language = FXMLData->FindTag(kLanguagesPath, true)->AddChild(code);
    QxSettings::Write(language, QxElementRows::kRowLang_Disabled, false);
    QxSettings::Write(language, QxElementRows::kRowLang_LinkName, LanguageCodeToName(ISO639Code));
    if (FNewTheme && UseMLIcon()) {
        // The language is in the document whatever happens to its picture: the site must still
        // be marked modified so that it is saved.
        try {
            FNewTheme->AddLangFlag(code);
        } catch (const std::exception &e) {
            LogEvent(QStringLiteral("The flag of the language \"%1\" was not added: %2")
                         .arg(code, QString::fromStdString(e.what())));
        }
    }
    SetModified(true);
    return true;
}

bool TQxSite::MoveLanguage(const QString &ISO639Code, bool bUp)
{
    bool moved = false;
    if (TXMLTag *list = FXMLData ? FXMLData->FindTag(kLanguagesPath, false) : nullptr) {
        const TXMLTags &languages = list->Children;
        for (qsizetype i = 0; i < languages.size(); ++i) {
            if (languages.at(i)->Name() != ISO639Code)
                continue;
            const qsizetype neighbour = bUp ? i - 1 : i + 1;
            if (neighbour >= 0 && neighbour < languages.size())
                moved = list->ExchangeTags(languages.at(i), languages.at(neighbour));
            break;
        }
    }
    SetModified(true);
    return moved;
}

TXMLTag *TQxSite::GetLanguageTag(const QString &ISO639Code) const
{
    const TXMLTag *list = FXMLData ? std::as_const(*FXMLData).FindTag(kLanguagesPath) : nullptr;
    return list ? FindLanguage(list->Children, ISO639Code) : nullptr;
}

// The element path of an element, marked-element or picture entry.
static QString ElementPath(const QString &key)
{
    return key.startsWith(u'=') || key.startsWith(u'#') ? key.mid(1) : key;
}

void TQxSite::RemoveLanguage(const QString &ISO639Code)
{
    if (!FXMLData)
        return;
    TXMLTag *language = FindLanguage(FXMLData->FindTag(kLanguagesPath, true)->Children, ISO639Code);
    if (!language)
        return;
    const QString suffix = u'-' + language->Name();

    QList<TLocString> sl;
    EnumLocStrings(sl, false);
    for (const TLocString &entry : std::as_const(sl)) {
        if (entry.Key.startsWith(u'*'))
            entry.Base->SetAttr(entry.Key.mid(1) + suffix, QString());
        else
            entry.Base->DeleteTag(ElementPath(entry.Key) + suffix);
    }

    TXMLTag::Remove(language);
    SetModified(true);
}

void TQxSite::ConvertToMonoLang(const QString &ISO639Code)
{
    if (!FXMLData)
        return;
    QStringList languages;
    FillLanguageList(languages);

    const TXMLTag *languageList = FXMLData->FindTag(kLanguagesPath, false);
    if (const TXMLTag *language =
            languageList ? FindLanguage(languageList->Children, ISO639Code) : nullptr) {
        const QString suffix = u'-' + language->Name();
        QList<TLocString> sl;
        EnumLocStrings(sl, false);
        for (const TLocString &entry : std::as_const(sl)) {
            if (entry.Key.startsWith(u'*')) {
                const QString name = entry.Key.mid(1);
                entry.Base->SetAttr(
                    name, ReadLocStringISO639Ext(suffix, entry.Base, name, QString(), true));
                continue;
            }
            // Only a value of the language replaces the main one. Writing the fallback back
            // would leave an empty element where there was none, and a present empty element
            // reads as empty where a missing one gives the setting's default text.
            const QString path = ElementPath(entry.Key);
            const QString value = entry.Base->ReadString(path + suffix);
            if (!value.isEmpty())
                entry.Base->WriteString(path, value);
        }
    }

    for (qsizetype i = languages.size() - 1; i >= 0; --i)
        RemoveLanguage(languages.at(i));

    SetSiteLCID(int(LanguageCodeToLCID(ISO639Code)));
    // Forced: when the language was the one being edited, the state still holds its suffix and
    // later edits would go to values that no longer exist.
    SetFMLVars(ISO639Code, true);
    SetSiteIsMultilingual(false);
}

// Exports of the texts for translators

static const QString kCRLF = QStringLiteral("\r\n");

// Texts that read the same in every language: nothing for a translator.
static bool IsReservedWord(const QString &value)
{
    static const QStringList words = {QStringLiteral("&nbsp;"),   QStringLiteral("<br>"),
                                      QStringLiteral("<br/>"),    QStringLiteral("<br />"),
                                      QStringLiteral("<p></p>"),  QStringLiteral("<p>&nbsp;</p>"),
                                      QStringLiteral("-"),        QStringLiteral("http://"),
                                      QStringLiteral("https://"), QStringLiteral("mailto:")};
    return words.contains(value.trimmed(), Qt::CaseInsensitive);
}

// Blank texts, placeholders such as %QX-PRIVACY% that the pages replace, and reserved words.
static bool SkipForTranslators(const QString &value)
{
    if (value.trimmed().isEmpty() || IsReservedWord(value))
        return true;
    const QString plain = HTMLToText(value).trimmed();
    return plain.startsWith(u'%') && plain.endsWith(u'%');
}

// The text of an element, marked-element or attribute entry as the pages show it.
static QString ReadEntryText(const TQxSite::TLocString &entry)
{
    if (entry.Key.startsWith(u'*'))
        return entry.Base->GetAttr(entry.Key.mid(1));
    if (entry.Key.startsWith(u'='))
        return RemoveTextMarkers(entry.Base->ReadString(entry.Key.mid(1)));
    return entry.Base->ReadString(entry.Key);
}

namespace {

// The site in publish mode, so that page names are those of the published site, and the wait
// cursor, both for as long as the export runs, whatever passes.
class TPublishNamesScope
{
public:
    explicit TPublishNamesScope(TQxSite &site)
        : FSite(site)
    {
        FSite.SetMode(QStringLiteral("publish"));
    }
    ~TPublishNamesScope() { FSite.SetMode(QStringLiteral("design")); }
    TPublishNamesScope(const TPublishNamesScope &) = delete;
    TPublishNamesScope &operator=(const TPublishNamesScope &) = delete;

private:
    TQxSite &FSite;
    TNKWaitCursor FWaitCursor;
};

} // namespace

TPOFileResult TQxSite::RW2POFile(const QString &POFilename, bool bWrite)
{
    TPOFile catalogue;
    if (bWrite)
        ReadPOFile(POFilename, catalogue, true);

    const TPublishNamesScope scope(*this);
    const QString absoluteURL = GetAbsoluteURL();
    const QString pagesBase =
        (absoluteURL.isEmpty() ? QString() : absoluteURL + u'/') + SiteISO639Code() + u'/';
    // The address of the page that shows a text of a topic; empty for the site's own texts.
    const auto pageAddress = [this, &pagesBase](TXMLTag *base) {
        TXMLTag *item = nullptr;
        for (TXMLTag *tag = base; tag; tag = tag->Parent()) {
            if (!item && tag->Name().compare(QLatin1String("item"), Qt::CaseInsensitive) == 0)
                item = tag;
            if (tag->Name().compare(QLatin1String("topic"), Qt::CaseInsensitive) != 0)
                continue;
            TQxTopic *topic = FTopicList
                                  ? FTopicList->GetTopicByUID(tag->GetAttr(QStringLiteral("uid")))
                                  : nullptr;
            return topic ? pagesBase + GetPageFN(TQxPageRef(topic), item) : QString();
        }
        return QString();
    };

    QHash<QString, qsizetype> known;
    const auto add = [&catalogue, &known](const QString &text, const QString &comment,
                                          const QString &reference) {
        if (const auto found = known.constFind(text); found != known.constEnd()) {
            POEntry &entry = catalogue[*found];
            if (!comment.isEmpty() && !entry.extracted_comments.split(kCRLF).contains(comment))
                entry.extracted_comments +=
                    (entry.extracted_comments.isEmpty() ? QString() : kCRLF) + comment;
            return;
        }
        POEntry entry;
        entry.untranslated_string = text;
        const QString plain = HTMLToText(text);
        if (plain != text)
            entry.translator_comments = plain;
        entry.extracted_comments = comment;
        entry.references = reference;
        known.insert(text, catalogue.size());
        catalogue.append(entry);
    };

    QList<TLocString> sl;
    EnumLocStrings(sl, true);
    for (const TLocString &entry : std::as_const(sl)) {
        if (entry.Key.startsWith(u'#')) {
            if (!FMediaLib)
                continue;
            const QString muid =
                QxSettings::Get(entry.Base, QxElementRows::kRowPicture_MainMediaUID);
            const QString alt = FMediaLib->GetMediaAlt(muid);
            if (bWrite) {
                const QString translation = POTranslate(catalogue, alt);
                if (translation != alt)
                    FMediaLib->SetMediaAlt(muid, translation);
            } else if (!alt.isEmpty()) {
                // An empty source text would clash with the header entry of the file.
                add(alt, QStringLiteral("picture alt"), QStringLiteral("muid=") + muid);
            }
            continue;
        }

        const QString value = ReadEntryText(entry);
        if (bWrite) {
            // Only a translated text is written: writing every value back would turn missing
            // elements, which read as their settings' defaults, into empty ones.
            const QString translation = POTranslate(catalogue, value);
            if (translation == value)
                continue;
            if (entry.Key.startsWith(u'*'))
                entry.Base->SetAttr(entry.Key.mid(1), translation);
            else
                entry.Base->WriteString(ElementPath(entry.Key), translation);
        } else if (!SkipForTranslators(value)) {
            add(value, pageAddress(entry.Base), QString());
        }
    }

    if (bWrite) {
        SetModified(true);
        return {};
    }
    const TPOFileResult written = WritePOFile(POFilename, catalogue, false);
    if (!written)
        LogEvent(QStringLiteral("The PO file \"%1\" could not be written").arg(POFilename));
    return written;
}

QString TQxSite::EnumLocStringsAsHTML(bool bQuorelMode)
{
    const TPublishNamesScope scope(*this);
    QString result = QStringLiteral("<!DOCTYPE html><head><meta charset=\"utf-8\"><style>"
                                    "td{width:50%}</style></head><html><body><table>\r\n");
    QList<TLocString> sl;
    EnumLocStrings(sl, bQuorelMode);
    int number = 0;
    for (const TLocString &entry : std::as_const(sl)) {
        QString text;
        if (entry.Key.startsWith(u'#')) {
            if (FMediaLib)
                text = FMediaLib->GetMediaAlt(
                    QxSettings::Get(entry.Base, QxElementRows::kRowPicture_MainMediaUID));
        } else {
            text = ReadEntryText(entry);
            if (SkipForTranslators(text))
                continue;
        }
        ++number;
        const QString n = QString::number(number);
        result +=
            QStringLiteral("<tr") +
            (number % 2 == 0 ? QStringLiteral(" style=\"background-color:#E0E0E0\"") : QString()) +
            QStringLiteral("><td><!--EN-") + n + QStringLiteral("-->") + text +
            QStringLiteral("<!--------------></td><td>TODO_") + n + QStringLiteral("</td></tr>");
    }
    return result + QStringLiteral("</table></body></html>");
}
