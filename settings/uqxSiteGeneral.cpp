// The site's identity, language and shop switches, and the values derived from them.
#include "model/uqxSite.h"

#include "SharedUni/sNKCypher.h"
#include "SharedUni/sNKUtilsFiles.h"
#include "SharedUni/sNKXML.h"
#include "locale/sNKLocale.h"
#include "locale/uqxLocale.h"
#include "locale/uqxTranslate.h"
#include "model/uqxMainServices.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicList.h"
#include "settings/uqxSettings.h"

#include <QFileInfo>

#include <algorithm>

#include "settings/uqxRowsDefine.h"
#include "model/rows/uqxSiteGeneral.def"
#include "model/uqxRowsEnd.h"

// The stored locale id, or the user's own while the site has none. The language code below is
// derived from this value, so both follow the same choice.
int TQxSite::SiteLCID() const
{
    return QxSettings::GetOr(*this, kRowSiteLCID, int(GetUserLCID()));
}

QString TQxSite::SiteISO639Code() const
{
    return LCIDToLanguageCode(quint32(SiteLCID()), GetUILanguage());
}

QString TQxSite::CharSet() const
{
    // Fixed for the whole program: no setting is read here.
    return QStringLiteral("utf-8");
}

QString TQxSite::CharSetDirection() const
{
    // Gives the complete attribute, ready to stand in a tag, or nothing when the site is not
    // written from right to left.
    return FML_IsRTL ? QStringLiteral("dir=\"rtl\"") : QString();
}

QString TQxSite::UserDateFormat() const
{
    const QString format = QxSettings::Get(*this, kRowUserDateFormat);
    if (!format.isEmpty())
        return format;
    // Without a stored format the program's language decides, not the site's locale: 3 April is
    // written month first in English, and day first in every other language.
    return GetUILanguage().toLower() == QLatin1String("en") ? QStringLiteral("mm/dd/yyyy")
                                                            : QStringLiteral("dd/mm/yyyy");
}

// The id is made on the first read and stored at once. CtrSalt, GetSC_UID and GetCRC32Fn are all
// derived from it, so they would change from call to call if it were not kept. Without a document
// no id is made and the result is empty.
QString TQxSite::UniqueID() const
{
    QString id = QxSettings::Get(*this, kRowUniqueID);
    if (id.isEmpty() && FXMLData) {
        // A name for the site, not a change the user made: it does not count as unsaved work.
        id = NewUniqueID();
        // The cast is needed because this const method writes to the document.
        QxSettings::Write(const_cast<TQxSite &>(*this), FXMLData.get(), kRowUniqueID, id);
    }
    return id;
}

QString TQxSite::CtrSalt() const
{
    // The last eight characters of the hash, the same for as long as the site keeps its id.
    return MD5Hex(UniqueID()).right(8);
}

QString TQxSite::GetSC_UID() const
{
    return UniqueID().right(4);
}

QString TQxSite::GetISAdminHash() const
{
    const QString salt = CtrSalt();
    // The salt also stands between the two values, so login "ab" with password "c" and login "a"
    // with password "bc" are hashed from different texts. Code that compares against this hash
    // must join the parts in the same order.
    return MD5Hex(salt + ISAdminLogin() + salt + ISAdminPassword() + salt);
}

QString TQxSite::GetCRC32Fn() const
{
    return QStringLiteral("_crc32-") + UniqueID() + QStringLiteral(".txt");
}

// Measures the newer of the preview and publish folders plus the downloads. If no output can be
// measured, the text stored by an earlier call is shown.
QString TQxSite::GetStrSiteSize()
{
    // Each measured size is also stored as text, which is what the last lines of this method fall
    // back on.
    const auto store = [this](qint64 bytes) {
        const QString text = FormatByteSize(bytes, _("bytes"), _("KB"), _("MB"), _("GB"));
        QxSettings::Write(*this, FXMLData.get(), kRowStrSiteSize, text);
        return text;
    };

    // Sizes add up in 64 bits: a site with more than 2 GB of downloads is no rarity.
    const QString downloads = FDirData + QStringLiteral("_downloads");
    // A missing downloads folder counts as 0 bytes.
    const qint64 downloadsSize = QFileInfo(downloads).isDir() ? GetFolderSize(downloads) : 0;

    static const QString style = QStringLiteral("_frame/style.css");
    const QFileInfo previewStyle(FDirOutputPreview + style);
    const QFileInfo publishStyle(FDirOutputPublish + style);
    if (previewStyle.isFile() && publishStyle.isFile()) {
        // The date of the style sheet stands for the date of the whole output. With equal dates
        // the publish folder is measured.
        const bool previewNewer =
            GetFileDate(previewStyle.filePath()) > GetFileDate(publishStyle.filePath());
        return store(GetFolderSize(previewNewer ? FDirOutputPreview : FDirOutputPublish) +
                     downloadsSize);
    }
    // Reached when at least one of the two style sheets is missing. The preview folder is then
    // measured even if only the publish folder has its style sheet.
    if (QFileInfo(FDirOutputPreview).isDir())
        return store(GetFolderSize(FDirOutputPreview) + downloadsSize);

    const QString stored = QxSettings::Get(*this, kRowStrSiteSize);
    return stored.isEmpty() ? _("<preview to update>") : stored;
}

bool TQxSite::UseShipments() const
{
    // The switch alone is not enough: at least one shipment must also be marked as used.
    if (!QxSettings::Get(*this, kRowUseShipments))
        return false;
    const TXMLTag *shipments = FXMLData->FindTag(QStringLiteral("site.shopcart.shipments"));
    if (!shipments)
        return false;
    const TXMLTags modes = shipments->FindTags(QStringLiteral("shipment"));
    return std::any_of(modes.cbegin(), modes.cend(), [](const TXMLTag *shipment) {
        return shipment->GetAttr(QStringLiteral("used")) == QLatin1String("yes");
    });
}

// The widgets of the used shipments, joined with commas. A widget shared by two shipments appears
// twice.
QString TQxSite::GetShipmentWidgets() const
{
    if (!FXMLData || !QxSettings::Get(*this, kRowUseShipments))
        return QString();
    const TXMLTag *shipments = FXMLData->FindTag(QStringLiteral("site.shopcart.shipments"));
    if (!shipments)
        return QString();
    QStringList widgets;
    for (const TXMLTag *shipment : shipments->FindTags(QStringLiteral("shipment"))) {
        if (shipment->GetAttr(QStringLiteral("used")) != QLatin1String("yes"))
            continue;
        const QString widget = QxSettings::Get(shipment, QxElementRows::kRowShopShipping_Widget);
        // Shipments without a widget are left out, so the list has no empty items between its
        // commas.
        if (!widget.isEmpty())
            widgets.append(widget);
    }
    return widgets.join(u',');
}

// The first topic that is neither external nor the intro page: with the topics intro, external,
// page, the third is returned. Null when there is no topic or none qualifies.
TQxTopic *TQxSite::GetHomePage() const
{
    if (!FTopicList || FTopicList->Count() == 0)
        return nullptr;
    const QList<TQxTopic *> &topics = FTopicList->Topics();
    // While the site is being opened its intro page is not known yet: the first topic serves.
    if (!QxMainServices().FCurrentSite)
        return topics.first();
    const QString introUID = const_cast<TQxSite *>(this)->SiteIntroPageUID();
    for (TQxTopic *topic : topics) {
        if (topic->GetType() == QLatin1String("external"))
            continue;
        // The test for an empty id matters: without an intro page, a topic whose own id is empty
        // would otherwise be skipped.
        if (!introUID.isEmpty() && topic->GetTopicUID() == introUID)
            continue;
        return topic;
    }
    return nullptr;
}

bool TQxSite::IsHomePageValid(bool bShowMessage) const
{
    // GetHomePage skips external topics only once a current site is set. Before that it may return
    // one, so the type is tested again here.
    const TQxTopic *home = GetHomePage();
    // A site of external links alone has no page to open with either: the same advice fits.
    if (home && home->GetType() != QLatin1String("external"))
        return true;
    if (bShowMessage)
        ProgramServices().ShowMessage(
            _("Your home page (the first one in the topic list) cannot be an \"external "
              "website\" topic. Please change your website home page by placing another topic "
              "type (page, album, catalog..) in the first position of your topic list."));
    return false;
}

bool TQxSite::HasAlbum() const
{
    if (!FTopicList)
        return false;
    const QList<TQxTopic *> &topics = FTopicList->Topics();
    return std::any_of(topics.cbegin(), topics.cend(), [](const TQxTopic *topic) {
        return topic->GetType() == QLatin1String("album");
    });
}

// These tags belong to the site's document, so a write through one of them, as in
// SetPayPalDefaultEmail, changes the site itself.
TXMLTags TQxSite::GetXmlPayments()
{
    return FXMLData->FindTag(QStringLiteral("site.shopcart.payments"), true)
        ->FindTags(QStringLiteral("payment"));
}

int TQxSite::GetPaymentCount()
{
    return int(GetXmlPayments().size());
}

// Fills in the address only where the merchant field is still empty, so an address already entered
// is kept. Every payment named "PayPal" is visited, not just the first.
void TQxSite::SetPayPalDefaultEmail(const QString &address)
{
    for (TXMLTag *payment : GetXmlPayments()) {
        if (payment->ReadString(QStringLiteral("name")) != QLatin1String("PayPal"))
            continue;
        const TXMLTag *fields = payment->FindTag(QStringLiteral("fields"));
        TXMLTag *merchant =
            fields ? fields->FindAttrTag(QStringLiteral("field"), QStringLiteral("name"),
                                         QStringLiteral("merchant_1"))
                   : nullptr;
        if (merchant &&
            QxSettings::Get(merchant, QxElementRows::kRowPayment_FieldValue).isEmpty())
            QxSettings::Write(merchant, QxElementRows::kRowPayment_FieldValue, address);
    }
}

#include "settings/uqxRowsInfo.h"
static const QxSettings::TRowInfo kSiteGeneralRows[] = {
#include "model/rows/uqxSiteGeneral.def"
};
#include "model/uqxRowsEnd.h"

const QxSettings::TTable QxSettings::SiteGeneral{u"SiteGeneral", QxSettings::TBase::Site,
                                        kSiteGeneralRows};
