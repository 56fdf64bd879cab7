// Page file names of topics, and the file name of the home page.
#include "model/uqxTopic.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKUtilsNames.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/sNKXML.h"
#include "locale/uqxTranslate.h"
#include "model/uqxPageNames.h"
#include "model/uqxSite.h"
#include "model/uqxSiteFieldList.h"
#include "model/uqxStoredSecrets.h"
#include "model/uqxTopicList.h"
#include "settings/uqxSettings.h"

#include <algorithm>

#include "settings/uqxRowsDefine.h"
#include "model/rows/uqxTopicFileNames.def"
#include "model/uqxRowsEnd.h"

// File systems of web hosts hold names of 255 bytes: the part before the extension keeps room
// for ".html" or ".php".
static constexpr qsizetype kMaxStemBytes = 250;

// The longest start of the text whose UTF-8 form holds at most maxBytes, never ending inside a
// character.
static QString CutToUtf8Bytes(const QString &text, qsizetype maxBytes)
{
    qsizetype bytes = 0;
    qsizetype at = 0;
    while (at < text.size()) {
        const char16_t unit = text.at(at).unicode();
        const bool pair = QChar::isHighSurrogate(unit) && at + 1 < text.size() &&
                          QChar::isLowSurrogate(text.at(at + 1).unicode());
        const qsizetype size = pair ? 4 : unit < 0x80 ? 1 : unit < 0x800 ? 2 : 3;
        if (bytes + size > maxBytes)
            break;
        bytes += size;
        at += pair ? 2 : 1;
    }
    return text.left(at);
}

// Where the extension of a file name begins (its last "." after any folder separator); -1 when
// it has none.
static qsizetype ExtensionAt(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    const qsizetype separator =
        std::max({name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'), name.lastIndexOf(u':')});
    return dot > separator ? dot : -1;
}

// The stored name as the page is written: web-safe in the language of the code, its stem cut to
// fit. Empty when nothing is left before the extension: a name such as ".html" would be a hidden
// file that web servers refuse to serve.
static QString StoredPageName(const QString &stored, const QString &languageCode)
{
    const QString name = MakeWebSafeName(stored, languageCode, false, false, true);
    const qsizetype at = ExtensionAt(name);
    const QString stem = at < 0 ? name : name.left(at);
    if (stem.isEmpty())
        return QString();
    return CutToUtf8Bytes(stem, kMaxStemBytes) + (at < 0 ? QString() : name.mid(at));
}

QString TQxTopic::TopicHTMLFilename() const
{
    const TQxSite &site = *FParentSite;
    const QString &suffix = site.FML_LangISO639Ext;
    const QString code = suffix.size() >= 2 ? suffix.right(2) : QString();

    QString name = StoredPageName(QxSettings::Get(*this, kRowTopicHTMLFilename), code);
    if (name.isEmpty()) {
        const auto webSafe = [&code](const QString &text) {
            return MakeWebSafeName(text, code, false, false, true);
        };
        // Read without making the topic's "general" element, and without the name's default.
        QString stem = webSafe(StripHTMLTags(
            QxSettings::ReadExisting(site, FXMLData, kRowTopicTitle, QString()), false));
        if (stem.isEmpty())
            stem = webSafe(QxSettings::ReadExisting(site, FXMLData, kRowTopicName, QString()));
        if (stem.isEmpty())
            stem = webSafe(GetTopicUID());
        if (stem.isEmpty())
            stem = QStringLiteral("topic");
        name = CutToUtf8Bytes(stem, kMaxStemBytes) + QStringLiteral(".html");
    }

    // The server checks the visitor's login before it sends a protected page.
    if (site.FGP_Publish && IsProtected()) {
        const qsizetype at = ExtensionAt(name);
        name = (at < 0 ? name : name.left(at)) + QStringLiteral(".php");
    }
    return name;
}

void TQxTopic::SetTopicHTMLFilename(const QString &Value)
{
    if (!Value.isEmpty()) {
        QxSettings::Set(*this, kRowTopicHTMLFilename, Value);
        return;
    }
    FParentSite->DeleteLocTag(FXMLData->FindTag(QStringLiteral("general")),
                              QStringLiteral("htmlfilename"));
    QxSettings::MarkTopic(*this, kRowTopicHTMLFilename.Notes);
}

QString TQxTopic::IsTopicHTMLFilenameValid(const QString &AFilename) const
{
    const qsizetype at = ExtensionAt(AFilename);
    const QString extension = at < 0 ? QString() : AFilename.mid(at);
    if (extension != QLatin1String(".html") && extension != QLatin1String(".php") &&
        extension != QLatin1String(".asp"))
        return _("A topic filename should have the .html or .php extension");

    const QString lowered = AFilename.toLower();
    if (lowered.startsWith(QLatin1String("google.")))
        return FormatText(_("%s is a reserved filename"), AFilename);
    if (lowered.startsWith(QLatin1String("index."))) {
        QString message = FormatText(_("%s is a reserved filename"), AFilename);
        if (FParentSite->GetHomePage() == this)
            message += QStringLiteral(".\r\n\r\n") +
                       FormatText(FormatText(_("Please choose a different filename with a \"%s\" "
                                               "file extension. Zanvo will automatically "
                                               "generate your homepage using the \"%s\" "
                                               "filename."),
                                             extension),
                                  AFilename);
        return message;
    }
    // The build's own files: a page named so would replace them.
    if (IsReservedPageName(AFilename))
        return FormatText(_("%s is a reserved filename"), AFilename);

    // Web hosts may not tell letter cases apart, and the page is written under the web-safe
    // form of the name: both must be free.
    const QString suffix = FParentSite->FML_LangISO639Ext;
    const QString written =
        StoredPageName(AFilename, suffix.size() >= 2 ? suffix.right(2) : QString());
    if (FParentSite->FTopicList) {
        for (const TQxTopic *topic : FParentSite->FTopicList->Topics()) {
            if (topic == this)
                continue;
            const QString other = topic->TopicHTMLFilename().toLower();
            if (other == lowered || (!written.isEmpty() && other == written))
                return FormatText(_("The filename %s is already used by another topic"), AFilename);
        }
    }
    return QString();
}

QString TQxSite::GetHTMLDefExt(const TQxTopic *ATopic) const
{
    if (!ATopic)
        return QStringLiteral(".html");
    const QString stored = QxSettings::Get(*ATopic, TQxTopic::kRowTopicHTMLFilename);
    if (stored.isEmpty())
        return QStringLiteral(".html");
    const qsizetype at = ExtensionAt(stored);
    return at < 0 ? QString() : stored.mid(at);
}

QString TQxSite::GetIndexFilename(const TQxTopic *ATopic) const
{
    return QStringLiteral("index") + GetHTMLDefExt(ATopic);
}

QString TQxSite::Get_ML_HTMLMainFilename(const TQxTopic *ATopic) const
{
    if (!FML_IsSubLang)
        return GetIndexFilename(ATopic);
    return QStringLiteral("index") + FML_LangISO639Ext + GetHTMLDefExt(ATopic);
}

#include "settings/uqxRowsInfo.h"
static const QxSettings::TRowInfo kTopicFileNamesRows[] = {
#include "model/rows/uqxTopicFileNames.def"
};
#include "model/uqxRowsEnd.h"

const QxSettings::TTable QxSettings::TopicFileNames{u"TopicFileNames", QxSettings::TBase::Topic,
                                                   kTopicFileNamesRows};
