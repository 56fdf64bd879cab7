// The texts of a site that exist once per language, and the language operations built on them.
#include "model/uqxSite.h"

#include "SharedUni/sNKLog.h"
#include "SharedUni/sNKXML.h"
#include "locale/sNKLocale.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicList.h"
#include "theme/uqxTheme.h"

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

// The children named childName of the element at path below parent, in document order.
static TXMLTags ChildrenAt(TXMLTag *parent, const QString &path, const QString &childName)
{
    const TXMLTag *list = parent ? parent->FindTag(path, false) : nullptr;
    return list ? list->FindTags(childName) : TXMLTags();
}

static void EnumParagraphTexts(QList<TQxSite::TLocString> &sl, TXMLTag *para)
{
    AddKeys(sl, para, {u"title", u"text", u"table.caption", u"table.legend"});
    const int cols = para->ReadInteger(QStringLiteral("table.cols"), 4);
    const int rows = para->ReadInteger(QStringLiteral("table.rows"), 4);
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
        AddKeys(sl, field,
                {u"label", u"hint.text", u"validator.regexp", u"validator.regexp_errmsg",
                 u"defaultvalue", u"=list"});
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
    language->WriteBool(QStringLiteral("disabled"), false);
    language->WriteString(QStringLiteral("linkname"), LanguageCodeToName(ISO639Code));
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
