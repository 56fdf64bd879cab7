#include "model/uqxIcons.h"

#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsOS.h"
#include "SharedUni/sNKUtilsTextFile.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QSet>

#include <exception>

const QStringList &SvgIconNames()
{
    // Made by the build from tools/icons/icon-names.txt, the list the build copies the icon
    // files by.
    static const QStringList names = {
#include "model/uqxIconNames.inc"
    };
    return names;
}

const QStringList &SvgPictureNames()
{
    static const QStringList names = {
        QStringLiteral("Logo zanvo8"), QStringLiteral("Favicon-zanvo"),
        QStringLiteral("Logo-Letrix"), QStringLiteral("Logo-Snapvora"),
        QStringLiteral("Logo-Folimo"), QStringLiteral("clausivaai"),
    };
    return names;
}

// Only names of a collection reach the file system, so no name can point outside its folder.
static bool IsIconName(const QString &name)
{
    static const QSet<QString> names(SvgIconNames().cbegin(), SvgIconNames().cend());
    return names.contains(name);
}

static QMutex &IconsMutex()
{
    static QMutex mutex;
    return mutex;
}

// The texts read so far, by file name: a test or a second data folder reads its own files.
static QHash<QString, QString> &SvgTextCache()
{
    static QHash<QString, QString> cache;
    return cache;
}

static QColor &FixedColor()
{
    static QColor color;
    return color;
}

// The SVG text of a file of the data folder, read once; the empty text when it cannot be read.
static QString CachedSvgText(const QString &relativeName)
{
    const QString fileName = ProgramServices().DataDir() + relativeName;
    {
        QMutexLocker locker(&IconsMutex());
        const auto found = SvgTextCache().constFind(fileName);
        if (found != SvgTextCache().cend())
            return *found;
    }
    // Read without the lock: two threads reading the same file at once only do it twice.
    QString text;
    try {
        QByteArray bytes = ReadFileBytes(fileName);
        if (bytes.startsWith("\xEF\xBB\xBF"))
            bytes.remove(0, 3);
        text = QString::fromUtf8(bytes).trimmed();
    } catch (const std::exception &error) {
        DebugLog(QString::fromUtf8(error.what()));
        return QString();
    }
    if (text.isEmpty())
        return text;
    QMutexLocker locker(&IconsMutex());
    SvgTextCache().insert(fileName, text);
    return text;
}

static QString IconText(const QString &name)
{
    const QString text =
        IsIconName(name)
            ? CachedSvgText(QStringLiteral("ui/icons/") + name + QStringLiteral(".svg"))
            : QString();
    if (text.isEmpty())
        DebugLog(QStringLiteral("TDataModule1.GetSVGIconAsTextSVG(\"") + name +
                 QStringLiteral("\") not found!"));
    return text;
}

QString GetSVGIconAsText(const QString &name, bool bSingleQuote)
{
    QString text = IconText(name);
    if (bSingleQuote)
        text.replace(QLatin1Char('"'), QLatin1Char('\''));
    return text;
}

QString GetSVGIconAsColoredText(const QString &name)
{
    // An icon whose colour means something whatever the scheme: the crown of the paid
    // features stays dark grey.
    static const QHash<QString, QColor> ownFixedColors = {
        {QStringLiteral("crown"), QColor(0x33, 0x33, 0x33)},
    };
    const QString text = IconText(name);
    const QColor color = ownFixedColors.value(name, IconsFixedColor());
    return RecolorSVGText(text, color);
}

QString GetSVGPictureAsText(const QString &name)
{
    const QString text =
        SvgPictureNames().contains(name)
            ? CachedSvgText(QStringLiteral("ui/pictures/") + name + QStringLiteral(".svg"))
            : QString();
    if (text.isEmpty())
        DebugLog(QStringLiteral("SVG picture \"") + name + QStringLiteral("\" not found"));
    return text;
}

void SetIconsFixedColor(const QColor &color)
{
    QMutexLocker locker(&IconsMutex());
    FixedColor() = color;
}

QColor IconsFixedColor()
{
    QMutexLocker locker(&IconsMutex());
    return FixedColor();
}

QString RecolorSVGText(const QString &svg, const QColor &color)
{
    if (svg.isEmpty() || !color.isValid())
        return svg;
    // fill="..." and stroke="..." attributes, and fill: / stroke: in style attributes and
    // style sheets; "fill-rule" and "stroke-width" are not colours.
    static const QRegularExpression paints(
        QStringLiteral(R"((?<![\w-])(fill|stroke)(\s*=\s*(["'])([^"']*)\3|\s*:\s*([^;"'}]*)))"));
    QList<QRegularExpressionMatch> matches;
    for (QRegularExpressionMatchIterator it = paints.globalMatch(svg); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const int group = match.capturedStart(4) >= 0 ? 4 : 5;
        const QString value = match.captured(group).trimmed();
        if (value.compare(QLatin1String("none"), Qt::CaseInsensitive) != 0 &&
            value.compare(QLatin1String("currentColor"), Qt::CaseInsensitive) != 0)
            return svg; // an icon with colours of its own: the colours are its point
        matches.append(match);
    }
    const QString hex = color.name(QColor::HexRgb);
    QString result = svg;
    // From the end, so that the earlier offsets stay valid.
    for (auto match = matches.crbegin(); match != matches.crend(); ++match) {
        const int group = match->capturedStart(4) >= 0 ? 4 : 5;
        const QString value = match->captured(group).trimmed();
        if (value.compare(QLatin1String("currentColor"), Qt::CaseInsensitive) == 0)
            result.replace(match->capturedStart(group), match->capturedLength(group), hex);
    }
    // Shapes without a fill of their own take the one of the root element.
    static const QRegularExpression root(QStringLiteral(R"(<svg\b[^>]*>)"));
    static const QRegularExpression rootFill(QStringLiteral(R"((?<![\w-])fill\s*=)"));
    const QRegularExpressionMatch rootTag = root.match(result);
    if (rootTag.hasMatch() && !rootFill.match(rootTag.captured(0)).hasMatch())
        result.insert(rootTag.capturedStart(0) + 4,
                      QStringLiteral(" fill=\"") + hex + QLatin1Char('"'));
    return result;
}
