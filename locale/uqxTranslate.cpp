#include "locale/uqxTranslate.h"

#include "SharedUni/sNKHTMLUtils.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QtEndian>

#include <cstring>
#include <utility>

static std::unique_ptr<QTranslator> &Translator()
{
    static std::unique_ptr<QTranslator> translator;
    return translator;
}

static QString &CurrentLanguage()
{
    static QString language;
    return language;
}

QString _(const QString &text)
{
    const std::unique_ptr<QTranslator> &translator = Translator();
    if (!translator || text.isEmpty())
        return text;
    const QString translated = translator->translate(nullptr, text.toUtf8().constData());
    return translated.isEmpty() ? text : translated;
}

QString _(const char *text)
{
    return _(QString::fromUtf8(text));
}

// Pages made while the program runs tell visitors without scripts in the interface language of
// the moment, not in the one the program started with.
[[maybe_unused]] static const bool gNoScriptTextTranslated = [] {
    SetNoScriptTextSource(
        [] { return _("Sorry, a Javascript-enabled browser is required to see this content"); });
    return true;
}();

void SetUITranslator(std::unique_ptr<QTranslator> translator)
{
    // _() answers from the new translator before any window hears of the change.
    const std::unique_ptr<QTranslator> previous =
        std::exchange(Translator(), std::move(translator));
    // The application announces every change of its translators to each window.
    if (!QCoreApplication::instance())
        return;
    if (Translator())
        QCoreApplication::installTranslator(Translator().get());
    if (previous)
        QCoreApplication::removeTranslator(previous.get());
}

// .mo catalogues

static constexpr quint32 kMoMagic = 0x950412de;

// Reads the 32-bit numbers of a catalogue in the byte order its magic number shows.
class MoReader
{
public:
    explicit MoReader(const QByteArray &data)
        : FData(data)
    {}

    bool ReadMagic()
    {
        if (FData.size() < 28)
            return false;
        FSwapped = false;
        if (Word(0) == kMoMagic)
            return true;
        FSwapped = true;
        return Word(0) == kMoMagic;
    }

    quint32 Word(qsizetype offset) const
    {
        quint32 value = 0;
        std::memcpy(&value, FData.constData() + offset, sizeof value);
        return FSwapped ? qbswap(value) : value;
    }

    // The string of a table entry (its length and offset at entryOffset), which must lie within
    // the file and end with the NUL that follows it.
    bool String(qsizetype entryOffset, QByteArray &result) const
    {
        if (entryOffset < 0 || entryOffset + 8 > FData.size())
            return false;
        const quint64 length = Word(entryOffset);
        const quint64 offset = Word(entryOffset + 4);
        if (offset + length >= quint64(FData.size()) || FData.at(qsizetype(offset + length)) != 0)
            return false;
        result = QByteArray(FData.constData() + offset, qsizetype(length));
        return true;
    }

private:
    const QByteArray &FData;
    bool FSwapped = false;
};

// The charset that the header entry of a catalogue names; empty when it names none.
static QByteArray HeaderCharset(const QByteArray &header)
{
    for (const QByteArray &line : header.split('\n')) {
        if (!line.toLower().startsWith("content-type:"))
            continue;
        const qsizetype at = line.toLower().indexOf("charset=");
        if (at < 0)
            return {};
        return line.mid(at + 8).trimmed().toLower();
    }
    return {};
}

// The text before the first NUL: the singular of a plural entry, the first of its forms.
static QByteArray FirstPart(const QByteArray &text)
{
    const qsizetype end = text.indexOf('\0');
    return end < 0 ? text : text.first(end);
}

TQxMoTranslator::TQxMoTranslator(QObject *parent)
    : QTranslator(parent)
{}

bool TQxMoTranslator::LoadCatalogue(const QString &fileName)
{
    FMessages.clear();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray data = file.readAll();
    MoReader reader(data);
    if (!reader.ReadMagic())
        return false;
    // Major revisions 0 and 1 share the tables read here.
    if ((reader.Word(4) >> 16) > 1)
        return false;
    const quint64 count = reader.Word(8);
    const quint64 originals = reader.Word(12);
    const quint64 translations = reader.Word(16);
    const quint64 size = quint64(data.size());
    if (originals + count * 8 > size || translations + count * 8 > size)
        return false;

    QHash<QByteArray, QString> messages;
    bool latin1 = false;
    for (quint64 i = 0; i < count; ++i) {
        QByteArray original;
        QByteArray translation;
        if (!reader.String(qsizetype(originals + i * 8), original) ||
            !reader.String(qsizetype(translations + i * 8), translation))
            return false;
        if (original.isEmpty()) {
            // The header entry names the charset of every text of the catalogue.
            const QByteArray charset = HeaderCharset(translation);
            if (charset == "iso-8859-1" || charset == "latin1")
                latin1 = true;
            else if (!charset.isEmpty() && charset != "utf-8" && charset != "ascii" &&
                     charset != "us-ascii")
                return false;
            continue;
        }
        // A plural entry holds its singular and plural texts, and its forms, apart by NULs.
        const QByteArray key = FirstPart(original);
        const QByteArray text = FirstPart(translation);
        if (text.isEmpty())
            continue;
        if (latin1)
            messages.insert(QString::fromLatin1(key).toUtf8(), QString::fromLatin1(text));
        else
            messages.insert(key, QString::fromUtf8(text));
    }
    FMessages = std::move(messages);
    return true;
}

QString TQxMoTranslator::translate(const char *context, const char *sourceText,
                                   const char *disambiguation, int n) const
{
    Q_UNUSED(context);
    Q_UNUSED(n);
    if (!sourceText || !*sourceText)
        return {};
    QByteArray key(sourceText);
    if (disambiguation && *disambiguation)
        key = QByteArray(disambiguation) + '\x04' + key;
    return FMessages.value(key);
}

bool TQxMoTranslator::isEmpty() const
{
    return FMessages.isEmpty();
}

// The language layer

// A language code goes into a path: only letters, digits, "_" and "-" keep it inside the
// locale folder.
static bool IsPlainLanguageCode(const QString &code)
{
    if (code.isEmpty() || code.size() > 16)
        return false;
    for (const QChar c : code)
        if (c.unicode() > 127 || !(c.isLetterOrNumber() || c == u'_' || c == u'-'))
            return false;
    return true;
}

QString GetUICatalogueFile(const QString &code)
{
    if (!IsPlainLanguageCode(code))
        return {};
    return QCoreApplication::applicationDirPath() + QStringLiteral("/locale/") + code +
           QStringLiteral("/LC_MESSAGES/Zanvo.mo");
}

bool UseUILanguage(const QString &code)
{
    CurrentLanguage() = code;
    const bool hadTranslator = Translator() != nullptr;
    QStringList candidates{code};
    if (code.size() > 2)
        candidates.append(code.left(2));
    for (const QString &candidate : std::as_const(candidates)) {
        const QString fileName = GetUICatalogueFile(candidate);
        if (fileName.isEmpty() || !QFileInfo::exists(fileName))
            continue;
        auto translator = std::make_unique<TQxMoTranslator>();
        if (translator->LoadCatalogue(fileName)) {
            SetUITranslator(std::move(translator));
            return true;
        }
    }
    SetUITranslator(nullptr);
    // Without a translator to install or remove, the application still tells its windows that
    // the language changed.
    if (!hadTranslator && QCoreApplication::instance()) {
        QEvent event(QEvent::LanguageChange);
        QCoreApplication::sendEvent(QCoreApplication::instance(), &event);
    }
    return false;
}

QString GetCurrentUILanguage()
{
    return CurrentLanguage();
}

namespace {

struct TQtCatalogue
{
    QString language;
    std::unique_ptr<QTranslator> translator;
};

TQtCatalogue &QtCatalogue()
{
    static TQtCatalogue catalogue;
    return catalogue;
}

} // namespace

bool UseQtCatalogue(const QString &code)
{
    TQtCatalogue &current = QtCatalogue();
    if (current.translator && current.language == code)
        return true;
    std::unique_ptr<QTranslator> translator;
    if (IsPlainLanguageCode(code) && !code.startsWith(QStringLiteral("en"))) {
        const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
        // Qt ships some languages only under a country ("pt_PT" as an older whole catalogue
        // "qt_", "pt_BR" as "qtbase_"): the language's own country comes before the others.
        const QString language = code.left(2);
        QStringList candidates{code};
        for (const QString &form : {language, language + u'_' + language.toUpper(),
                                    QLocale(language).name()})
            if (!candidates.contains(form, Qt::CaseInsensitive))
                candidates.append(form);
        for (const QString &candidate : std::as_const(candidates)) {
            for (const QString &prefix : {QStringLiteral("qtbase_"), QStringLiteral("qt_")}) {
                auto loaded = std::make_unique<QTranslator>();
                if (loaded->load(prefix + candidate, folder) && !loaded->isEmpty()) {
                    translator = std::move(loaded);
                    break;
                }
            }
            if (translator)
                break;
        }
    }
    if (current.translator && QCoreApplication::instance())
        QCoreApplication::removeTranslator(current.translator.get());
    current.translator = std::move(translator);
    current.language = code;
    if (!current.translator)
        return false;
    if (QCoreApplication::instance())
        QCoreApplication::installTranslator(current.translator.get());
    return true;
}
