/*
 * Builds the cart's script files in the "_qxsc/" output folder. GenerateCartFiles makes one
 * TQxCartRun and passes it to every save step, so the steps share its generator, site, output
 * folder and template folder. The free functions turn stored values into script text, and
 * TQxCartTemplate fills placeholders by splitting the template into pieces, so inserted values are
 * never searched for further placeholders.
 */
#include "generator/build/uqxCartFiles.h"

#include "SharedUni/sNKLog.h"
#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKUtilsScript.h"
#include "SharedUni/sNKUtilsTextFile.h"
#include "generator/uqxGenerator.h"
#include "model/uqxPayment.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include <QDir>

#include <cmath>

// FDirOutput is joined without adding a separator, so it has to end in one: "out/" gives
// "out/_qxsc/".
TQxCartRun::TQxCartRun(TQxGenerator &gen)
    : Gen(gen)
    , Site(gen.Site())
    , Folder(gen.Site().FDirOutput + QStringLiteral("_qxsc/"))
    , Templates(ShopTemplatesFolder())
{}

QString TQxCartRun::ReadTemplate(const QString &name, bool utf8) const
{
    return ReadCipheredFile(Templates + name + V() + QStringLiteral(".js"), TemplatePassPhrase(),
                            utf8, false);
}

// A failed write is only logged, so the remaining steps still run.
void TQxCartRun::Write(const QString &name, const QString &text, bool byteOrderMark) const
{
    if (!WriteTextFileEnc(Folder + name, text, TEncoding::UTF8, byteOrderMark))
        LogEvent(QStringLiteral("Cannot write ") + Folder + name);
}

QString TQxCartRun::Msg(const QString &id) const
{
    return Site._LC(id);
}

void TQxCartRun::LogStep(const QString &name) const
{
    if (LogLevel() > 0)
        LogEvent(name);
}

QString TQxCartRun::L() const
{
    return Gen.LangExt();
}

QString TQxCartRun::V() const
{
    return Gen.FObfExt;
}

// Line breaks are replaced before the JSON encoding, while they are still plain CR LF pairs; a
// lone LF is left to the encoder.
QString CartText(const QString &text)
{
    QString shown = text;
    shown.replace(QLatin1String("\r\n"), QLatin1String("<br>"));
    return EncodeJSONString(shown);
}

QString CartBool(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// Accepts a decimal comma or point: "12,50" gives "12.5". Text such as "1.234,5" ends up with two
// points, fails to parse and gives the fallback, as empty text does.
QString CartNumber(const QString &stored, const QString &fallback)
{
    QString text = stored.trimmed();
    text.replace(u',', u'.');
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return fallback;
    // Up to 10 decimals without trailing zeros: "12.5", "0.15", "3".
    QString written = QString::number(value, 'f', 10);
    // The test for the point stops the trimming at the whole number: "100.0000000000" becomes
    // "100", not "1".
    while (written.contains(u'.') && (written.endsWith(u'0') || written.endsWith(u'.')))
        written.chop(1);
    // A tiny negative such as -0.00000000001 rounds to "-0.0000000000" and is trimmed to "-0".
    return written == QLatin1String("-0") ? QStringLiteral("0") : written;
}

void ReplaceFirst(QString &text, const QString &placeholder, const QString &value)
{
    const qsizetype at = text.indexOf(placeholder);
    if (at >= 0)
        text.replace(at, placeholder.size(), value);
}

void ReplaceEvery(QString &text, const QString &placeholder, const QString &value)
{
    text.replace(placeholder, value);
}

TQxCartTemplate::TQxCartTemplate(const QString &text)
    : FPieces{{text, true}}
{}

void TQxCartTemplate::First(const QString &placeholder, const QString &value)
{
    for (qsizetype i = 0; i < FPieces.size(); ++i) {
        if (putAt(i, placeholder, value))
            return;
    }
}

void TQxCartTemplate::Every(const QString &placeholder, const QString &value)
{
    // After a split, the template's rest is two pieces further on.
    for (qsizetype i = 0; i < FPieces.size(); ++i) {
        // In "aXbXc" the first split leaves "a", the value and "bXc"; this step and the loop's own
        // move from index 0 to 2.
        if (putAt(i, placeholder, value))
            ++i;
    }
}

// Replaces the first block together with both its marks. Both must lie in the same template piece;
// if the end mark is missing there, nothing changes.
void TQxCartTemplate::Block(const QString &start, const QString &end, const QString &value)
{
    for (qsizetype i = 0; i < FPieces.size(); ++i) {
        TPiece &piece = FPieces[i];
        if (!piece.FromTemplate)
            continue;
        const qsizetype from = piece.Text.indexOf(start);
        if (from < 0)
            continue;
        const qsizetype to = piece.Text.indexOf(end, from + start.size());
        if (to < 0)
            return;
        // Copied before the cut below, which drops this part from the piece.
        const QString rest = piece.Text.mid(to + end.size());
        piece.Text.truncate(from);
        // Inserting may move the list's storage, so the piece reference must not be used from here
        // on.
        FPieces.insert(i + 1, TPiece{value, false});
        FPieces.insert(i + 2, TPiece{rest, true});
        return;
    }
}

QString TQxCartTemplate::Text() const
{
    QString text;
    for (const TPiece &piece : FPieces)
        text += piece.Text;
    return text;
}

// Splits the template piece at the placeholder's first occurrence around the value.
bool TQxCartTemplate::putAt(qsizetype index, const QString &placeholder, const QString &value)
{
    // An empty placeholder would match at the start of every rest, and Every would never finish.
    if (!FPieces[index].FromTemplate || placeholder.isEmpty())
        return false;
    const QString text = FPieces[index].Text;
    const qsizetype at = text.indexOf(placeholder);
    if (at < 0)
        return false;
    FPieces[index].Text = text.left(at);
    FPieces.insert(index + 1, TPiece{value, false});
    FPieces.insert(index + 2, TPiece{text.mid(at + placeholder.size()), true});
    return true;
}

QString GetMerchantEShopURL(TQxGenerator &gen)
{
    TQxSite &site = gen.Site();
    const QString uid = site.MerchantEShopUID();
    if (uid.isEmpty())
        return QString();
    // Design output gets a marker with the topic's UID instead of a page address, before any page
    // is looked up.
    if (gen.Design())
        return QStringLiteral("TOPIC_UID_") + uid;
    const TQxPageRef page = site.GetPageRefFromUID(uid);
    TQxTopic *topic = page.Topic();
    if (topic && topic == site.GetHomePage())
        return gen.Publish() ? site.GetAbsoluteURL() + u'/' : QStringLiteral("index.html");
    return gen.PageFN(page);
}

QString MakeOrderCheckCode(const TQxSite &site)
{
    return site.CounterCode(QStringLiteral("o2m"), site.OrderFormEmail());
}

// The shop's server scripts arrive with the order service.
void SaveIServFiles(TQxCartRun &) {}

void GenerateCartFiles(TQxGenerator &gen)
{
    TQxCartRun run(gen);
    run.LogStep(QStringLiteral("GenerateCartFiles"));
    // The folder has to exist before the steps write into it.
    QDir().mkpath(run.Folder);
    SaveMainFiles(run);
    if (run.Site.UseISBiz() && !gen.ExportTemplate())
        SaveIServFiles(run);
    SaveShopcartData(run);
    SaveCustomerFormData(run);
    SaveDelModeData(run);
    SavePaymentData(run);
}

void SaveMainFiles(TQxCartRun &) {}
void SaveDelModeData(TQxCartRun &) {}
void SavePaymentData(TQxCartRun &) {}
