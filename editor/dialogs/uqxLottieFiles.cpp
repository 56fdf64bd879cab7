/*
 * Gathers animation addresses from two sources, the catalogue's web page and a local list file,
 * and builds the HTML page that plays them. FetchNewestLottieFiles downloads the page and passes
 * its text to ExtractNewestLottieFiles, while ReadRecentLottieFiles reads the file line by line.
 * Each source has its own address test, the one for the catalogue being the stricter.
 * MakeLottieGallery tests nothing itself and only escapes what it is given, so its callers decide
 * which addresses get in.
 */
#include "editor/dialogs/uqxLottieFiles.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsHttp.h"
#include "SharedUni/sNKUtilsIni.h"
#include "locale/uqxTranslate.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>

using namespace Qt::StringLiterals;

const QString kLottieSampleAddress =
    u"https://assets9.lottiefiles.com/packages/lf20_szlepvdh.json"_s;

QStringList LottieCategoryTexts()
{
    return {_("Newest animations available"), _("Recently used animations")};
}

QString LottieRecentPageAddress()
{
    const QString value = IniReadString(ProgramServices().MakerFileName(u"quorel13.ini"_s),
                                        u"General"_s, u"lottie-recent"_s, QString(), 500)
                              .trimmed();
    // The value is trimmed before this test, so a setting of blanks alone also falls back to the
    // default.
    return value.isEmpty() ? u"https://lottiefiles.com/recent"_s : value;
}

QString LottieCatalogueHome()
{
    return u"https://lottiefiles.com"_s;
}

bool IsCatalogueLottieAddress(const QString &address)
{
    if (!address.endsWith(u".lottie"_s, Qt::CaseInsensitive))
        return false;
    const QUrl url(address, QUrl::StrictMode);
    return url.isValid() && url.scheme() == u"https"_s && !url.host().isEmpty() &&
           !url.hasQuery() && !url.hasFragment() &&
           url.path().endsWith(u".lottie"_s, Qt::CaseInsensitive);
}

bool IsUsableLottieAddress(const QString &address)
{
    const QUrl url(address, QUrl::StrictMode);
    const QString path = url.path();
    return url.isValid() && url.scheme() == u"https"_s && !url.host().isEmpty() &&
           (path.endsWith(u".lottie"_s, Qt::CaseInsensitive) ||
            path.endsWith(u".json"_s, Qt::CaseInsensitive));
}

QStringList ExtractNewestLottieFiles(const QString &pageText)
{
    static const QString marker = u"\"lottieSource\":\""_s;
    QStringList files;
    qsizetype at = 0;
    while ((at = pageText.indexOf(marker, at)) >= 0) {
        // The marker includes the opening quote of the value, so after this step the position is
        // at the value's first character.
        at += marker.size();
        const qsizetype end = pageText.indexOf(u'"', at);
        if (end <= at)
            break;
        // Pages written by script escape the slashes of their JSON values.
        QString value = pageText.mid(at, end - at);
        // Unescaping comes before both the address test and the duplicate test, so the escaped and
        // the plain spelling of one address count as the same.
        value.replace(u"\\/"_s, u"/"_s);
        at = end + 1;
        if (IsCatalogueLottieAddress(value) && !files.contains(value))
            files.append(value);
    }
    return files;
}

QStringList FetchNewestLottieFiles(const QString &pageAddress, int timeoutMs)
{
    // Checked before the request, so nothing is sent to an address with another scheme.
    if (!pageAddress.startsWith(u"https://"_s, Qt::CaseInsensitive))
        return {};
    const THTTPAnswer answer = HTTPGetAnswer(pageAddress, timeoutMs, {}, kLottiePageMaxBytes);
    if (!answer.succeeded())
        return {};
    return ExtractNewestLottieFiles(answer.body);
}

QStringList ReadRecentLottieFiles(const QString &fileName)
{
    QFile file(fileName);
    if (!QFileInfo::exists(fileName)) {
        // A list that cannot be written is still shown.
        QSaveFile out(fileName);
        // QSaveFile replaces the target only on commit, so a write that fails midway leaves no
        // partial list behind.
        if (out.open(QIODevice::WriteOnly)) {
            out.write(kLottieSampleAddress.toUtf8());
            out.commit();
        }
        return {kLottieSampleAddress};
    }
    // A file that exists but cannot be read gives an empty list; the sample is neither shown nor
    // written over it.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = file.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QStringList files;
    for (const QString &line : QString::fromUtf8(bytes).split(u'\n')) {
        // Splitting at the line feed leaves the carriage return of a CR LF file on each line, and
        // trimming removes it. Empty lines then fail the address test.
        const QString address = line.trimmed();
        if (IsUsableLottieAddress(address) && !files.contains(address))
            files.append(address);
    }
    return files;
}

QString MakeLottieGallery(const QStringList &files, const QString &playerAddress)
{
    QString html =
        u"<!DOCTYPE html><html><head><meta charset=\"utf-8\">"_s +
        // The page reaches the web only for the animations its player reads over https, and runs
        // only the laid player and its own script.
        u"<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
        u"script-src file: 'unsafe-inline'; style-src 'unsafe-inline'; connect-src https:; "
        u"img-src https: data: blob:\"><title>Lottie</title><script src=\""_s +
        HTMLEscapeAttr(playerAddress) + u"\"></script>"_s;
    // The order of the width rules matters: at 900 pixels all three match and the last one wins
    // with tiles of 300 pixels. Below 480 pixels the base size of 100 remains.
    html += u"<style>body{ background-color:#f0f0f0 }.lp{ display:inline-block; margin: 4px; "
            u"padding:4px; border-radius: 8px; background-color: lightgrey; width:100px; "
            u"height:100px; border:solid 1px transparent; box-shadow: rgba(0, 0, 0, 0.06) 0px 3px "
            u"8px 0px}@media(min-width:480px){ .lp {width:150px; height:150px} "
            u"}@media(min-width:600px){ .lp {width:200px; height:200px} "
            u"}@media(min-width:800px){ .lp {width:300px; height:300px} }.lp-select{border:solid "
            u"2px blue; padding: 2px;}</style>"_s;
    // The address goes back as the page was given it (the attribute, not the resolved link), so
    // the dialog can find it in its list.
    html +=
        u"<script>function selectAnim(e){var els=document.getElementsByClassName(\"lp-select\");"
        u"if(els[0])els[0].classList.remove(\"lp-select\");e.classList.add(\"lp-select\");"
        u"alert(e.getAttribute(\"href\"));return(false);}</script></head><body><div "
        u"style=\"display:flex;justify-content:center;flex-wrap:wrap;text-align:center;\">"_s;
    for (const QString &file : files) {
        // Escaped once for both attributes. The script's getAttribute gives the unescaped text
        // back, so an address with "&" still matches its entry in the list. As the click handler
        // returns false, the link itself is not followed.
        const QString address = HTMLEscapeAttr(file);
        html += u"<a href=\""_s + address +
                u"\" class=\"lp\" onclick=\"return selectAnim(this);\"><dotlottie-player src=\""_s +
                address + u"\" speed=\"1\" loop autoplay></dotlottie-player></a><br>"_s;
    }
    html += u"</div></body></html>"_s;
    return html;
}
