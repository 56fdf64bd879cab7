// A topic's date, author, group link, protection, album index, PDF copy and sitemap options, and
// the site's list of known authors.
#include "model/uqxTopic.h"

#include "SharedUni/sNKCypher.h"
#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKUtilsOS.h"
#include "SharedUni/sNKXML.h"
#include "media/uqxMediaLib.h"
#include "model/uqxSite.h"
#include "model/uqxSiteFieldList.h"
#include "model/uqxStoredSecrets.h"
#include "settings/uqxSettings.h"

#include <QFileInfo>
#include <QStringList>

// Date and author.
#include "settings/uqxRowsDefine.h"
#include "model/rows/uqxTopicOptions.def"
#include "model/uqxRowsEnd.h"
// The site's authors.
// Group link.
// Protection.
// Album index, PDF copy and sitemap.

static bool IsGroup(const TQxTopic &topic)
{
    return topic.GetType() == QLatin1String("group");
}

// Date and author

bool TQxTopic::UseDate() const
{
    return QxSettings::GetOr(*this, kRowUseDate, IsGroup(*this));
}

bool TQxTopic::UseAuthor() const
{
    if (IsGroup(*this))
        return QxSettings::GetOr(*this, kRowUseAuthor, true);
    // An author without a name has nothing to show.
    return QxSettings::Get(*this, kRowUseAuthor) && !AuthorName().isEmpty();
}

void TQxTopic::SetUseAuthor(bool Value)
{
    QX_COMPARE_FIRST(UseAuthor, UseAuthor(), Value)
    QxSettings::Set(*this, kRowUseAuthor, Value && (IsGroup(*this) || !AuthorName().isEmpty()));
}

void TQxTopic::SetAuthorPicture(const QString &Value)
{
    if (AuthorPicture() == Value)
        return;
    TQxMediaLib *library = MediaLib();
    // Without its media library the site cannot tell a picture from any other text.
    if (!library || !FXMLData)
        return;
    QString path = Value;
    path.replace(u'\\', u'/');
    // A picture of the design output is named after its medium.
    if (path.contains(FParentSite->FDirOutputDesign + QStringLiteral("_media/img/"))) {
        const QString uid = path.mid(path.lastIndexOf(u'/') + 1).replace(u'_', u'-');
        if (library->MediaExists(uid)) {
            QxSettings::Set(*this, kRowAuthorPicture, uid);
            return;
        }
    }
    QString uid;
    if (library->MediaExists(Value))
        uid = Value;
    else if (QFileInfo(Value).isFile())
        uid = library->AddMedia(Value, QString(), QString(), QString(), QString(), 0);
    // A file that could not be imported leaves no picture, as any other text does.
    if (uid.isEmpty())
        FXMLData->DeleteTag(kRowAuthorPicture.Element);
    else
        QxSettings::Write(*FParentSite, FXMLData, kRowAuthorPicture, uid);
    SetModified(true);
}

// The site's authors

static const QChar AuthorSeparator(0x00AC);
static const QString LineBreak = QStringLiteral("\r\n");

static QStringList AuthorLines(const TQxSite &site)
{
    return QxSettings::Get(site, TQxSite::kRowAuthors).split(LineBreak, Qt::SkipEmptyParts);
}

static void StoreAuthorLines(TQxSite &site, const QStringList &lines)
{
    // Every line ends with a line break, the last one included.
    QString text;
    for (const QString &line : lines)
        text += line + LineBreak;
    QxSettings::Set(site, TQxSite::kRowAuthors, text);
}

// The position of the first line of the author; -1 when there is none.
static qsizetype AuthorLine(const QStringList &lines, const QString &name)
{
    const QString start = name + AuthorSeparator;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines.at(i).startsWith(start))
            return i;
    }
    return -1;
}

void TQxSite::AddAuthor(const QString &AName, const QString &APicture, const QString &AShape)
{
    if (AName.isEmpty())
        return;
    DeleteAuthor(AName);
    QStringList lines = AuthorLines(*this);
    lines.prepend(AName + AuthorSeparator + APicture + AuthorSeparator + AShape);
    StoreAuthorLines(*this, lines);
}

void TQxSite::DeleteAuthor(const QString &AName)
{
    QStringList lines = AuthorLines(*this);
    const qsizetype at = AuthorLine(lines, AName);
    if (at < 0)
        return;
    lines.removeAt(at);
    StoreAuthorLines(*this, lines);
}

bool TQxSite::AuthorExists(const QString &AName) const
{
    return AuthorLine(AuthorLines(*this), AName) >= 0;
}

bool TQxSite::GetAuthorInfo(const QString &AName, QString &APicture, QString &AShape) const
{
    const QStringList lines = AuthorLines(*this);
    const qsizetype at = AuthorLine(lines, AName);
    if (at < 0)
        return false;
    QString rest = lines.at(at);
    FetchToken(rest, AuthorSeparator, QStringLiteral("\""));
    APicture = FetchToken(rest, AuthorSeparator, QStringLiteral("\""));
    AShape = FetchToken(rest, AuthorSeparator, QStringLiteral("\""));
    return true;
}

QString TQxSite::GetAuthorList(bool bNamesOnly) const
{
    QString text;
    for (const QString &line : AuthorLines(*this))
        text += (bNamesOnly ? line.section(AuthorSeparator, 0, 0) : line) + LineBreak;
    return text;
}

// Group link

QString TQxTopic::GroupLinkText() const
{
    return QxSettings::GetOr(
        *this, kRowGroupLinkText,
        HTMLEscapeAttr(_LC(QStringLiteral("Display text continuation prompt"))));
}

// Protection

// The seed earlier versions protected topic passwords with; a program setting may choose another
// one.
static quint16 TopicPasswordSeed()
{
    return StoredSecretSeed(QStringLiteral("TopicPasswordSeed"), kDefaultStoredSecretSeed);
}

bool TQxTopic::IsProtected() const
{
    if (!QxSettings::Get(*this, kRowIsProtected))
        return false;
    if (ProtectionMode() == QLatin1String("password"))
        return !Password().isEmpty();
    return !Users().isEmpty();
}

QString TQxTopic::Password() const
{
    return RevealStoredValue(QxSettings::Get(*this, kRowPassword), TopicPasswordSeed(),
                             QxSettings::Get(*this, kRowPasswordCheck));
}

void TQxTopic::SetPassword(const QString &Value)
{
    const quint16 seed = TopicPasswordSeed();
    // The check goes first: the password's write marks the topic for both.
    QxSettings::Set(*this, kRowPasswordCheck, StoredSecretCheck(seed));
    QxSettings::Set(*this, kRowPassword, EncryptStoredValue(Value, seed));
}

QString TQxTopic::Users() const
{
    const QString users = QxSettings::Get(*this, kRowUsers);
    // A list of users means nothing while the site has no accounts to match it.
    if (users != QLatin1String("all") &&
        (!FParentSite->FUsers || FParentSite->FUsers->Count() == 0))
        return QString();
    return users;
}

#include "settings/uqxRowsInfo.h"
static const QxSettings::TRowInfo kTopicOptionsRows[] = {
#include "model/rows/uqxTopicOptions.def"
};
#include "model/uqxRowsEnd.h"

const QxSettings::TTable QxSettings::TopicOptions{u"TopicOptions", QxSettings::TBase::Topic,
                                        kTopicOptionsRows};
