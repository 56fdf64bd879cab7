/*
 * Converts between the design page's references and what serves them: output files become local
 * addresses, media uids become stored variants, topic references become page names.
 * DesignTopicTarget yields a file name with an optional anchor, and DesignTargetAddress splits
 * that form again to build the address. An empty string from either lookup means that nothing
 * matches.
 */
#include "editor/topics/uqxDesignAddresses.h"

#include "SharedUni/sNKXML.h"
#include "app/uqxWebEngine.h"
#include "generator/uqxGenerator.h"
#include "media/uqxMediaLib.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

// The variant shown for a picture of the design page: as large as a wide screen needs.
static constexpr int kDesignPictureSize = 1600;
static constexpr int kTermsOfSalePage = 5;

QUrl DesignAddress(const QString &relativePath)
{
    QUrl url;
    url.setScheme(QString::fromLatin1(kLocalScheme));
    url.setHost(QString::fromLatin1(kDesignHost));
    // DecodedMode takes the path literally, so a "%", "?" or "#" in a file name stays part of the
    // path.
    url.setPath(u'/' + relativePath, QUrl::DecodedMode);
    return url;
}

QUrl DesignTargetAddress(const QString &target)
{
    // Without a "#" the index is -1, and left(-1) returns the whole target.
    const qsizetype hash = target.indexOf(u'#');
    QUrl url = DesignAddress(target.left(hash));
    if (hash >= 0)
        url.setFragment(target.mid(hash + 1));
    return url;
}

bool IsDesignAddress(const QUrl &url)
{
    return url.scheme() == QLatin1String(kLocalScheme) &&
           url.host().compare(QLatin1String(kDesignHost), Qt::CaseInsensitive) == 0;
}

QString DesignMediaFile(const TQxSite &site, const QString &mediaUid)
{
    const TQxMediaLib *library = site.FMediaLib.get();
    if (!library || mediaUid.isEmpty())
        return QString();
    if (!library->MediaIsPic(mediaUid) &&
        !mediaUid.endsWith(QLatin1String(".ico"), Qt::CaseInsensitive))
        return QString();
    return library->GetMediaFullPath(mediaUid, kDesignPictureSize, false, false);
}

QString DesignTopicTarget(TQxSite &site, const QString &reference)
{
    // The query goes first, with all that follows it: "T1#p2?x=1" gives uid "T1" and anchor "#p2",
    // while "T1?x=1#p2" loses its anchor.
    QString uid = reference.left(reference.indexOf(u'?'));
    QString anchor;
    if (const qsizetype hash = uid.indexOf(u'#'); hash >= 0) {
        anchor = uid.mid(hash);
        uid.truncate(hash);
    }
    // Page names follow the generation under way: the design view's, in the shown language.
    TQxGenerationScope gen(site);
    if (uid == QLatin1String("PFN_TOPIC_TOS"))
        return site.GetPageFN(TQxPageRef::Special(kTermsOfSalePage));
    TQxTopic *topic = site.GetTopicFromUID(uid);
    if (!topic)
        return QString();
    TXMLTag *item = nullptr;
    const QString type = topic->GetType();
    if (!anchor.isEmpty() &&
        (type == QLatin1String("album") || type == QLatin1String("catalogue"))) {
        // The anchor names an item; one that is gone leads to the topic's own page.
        const TXMLTag *data = topic->FXMLData;
        // The stored uid has no "#", hence mid(1). With no match item stays null.
        if (const TXMLTag *items = data ? data->FindTag(QStringLiteral("data.items")) : nullptr)
            item = items->FindAttrTag(QStringLiteral("item"), QStringLiteral("uid"), anchor.mid(1));
        anchor.clear();
    }
    return site.GetPageFN(topic, item) + anchor;
}
