// The address of the message page: a message handed to the site's message page in its query,
// with a check code that ties it to the site. The page gives the query to the host's decode
// script, which answers the message only when the code is right; the page then shows it as
// HTML. Server scripts and error pages send visitors there.
#include "SharedUni/sNKHTMLUtils.h"
#include "generator/uqxGenerator.h"
#include "model/uqxPageRef.h"
#include "model/uqxSite.h"

#include <algorithm>

QString TQxSite::MakeMsgPageURL(const QString &html)
{
    // UTF-8 keeps every character; base64 keeps the query free of characters that would need
    // escaping, save "+" and "/", which the page reads as they are. Written backwards, so that
    // its fill characters stand first.
    QByteArray encoded = html.toUtf8().toBase64();
    std::reverse(encoded.begin(), encoded.end());
    const QString message = QString::fromLatin1(encoded);
    // The prefix keeps these codes apart from the site's other codes over the same text.
    const QString code = CounterCode(QStringLiteral("x"), message);
    TQxGenerationScope gen(*this);
    return gen->PageFN(TQxPageRef::Special(4)) + u'?' + message + u'$' + code;
}

QString TQxSite::MakeMsgPageURL(const QString &pagetitle, const QString &paratitle,
                                const QString &paratext, bool bCenter)
{
    return MakeMsgPageURL(pagetitle, paratitle, paratext, QString(), QString(), QString(),
                          QString(), bCenter);
}

QString TQxSite::MakeMsgPageURL(const QString &pagetitle, const QString &paratitle,
                                const QString &paratext, const QString &paralinktitle,
                                const QString &paralinkurl, const QString &paralinkclass,
                                const QString &paralinkicon, bool bCenter)
{
    QString html;
    if (bCenter)
        html += QStringLiteral("<div style=\"text-align:center\">");
    if (!pagetitle.isEmpty())
        html += QStringLiteral("<h1>") + HTMLEscapeAttr(pagetitle) + QStringLiteral("</h1>");
    html += QStringLiteral("<div class=\"qx-para\">");
    if (!paratitle.isEmpty())
        html += QStringLiteral("<h2>") + HTMLEscapeAttr(paratitle) + QStringLiteral("</h2>");
    if (!paratext.isEmpty())
        html += QStringLiteral("<p>") + HTMLEscapeAttr(paratext) + QStringLiteral("</p>");
    if (!paralinkurl.isEmpty()) {
        // The class, address and icon come from the program's own callers ready for their
        // attributes (an address may carry "&" between its query values); the title is plain
        // text like the others.
        const QString icon = paralinkicon.isEmpty() ? QString()
                                                    : QStringLiteral("<i class=\"") + paralinkicon +
                                                          QStringLiteral("\"></i>&nbsp;");
        html += QStringLiteral("<a class=\"") + paralinkclass + QStringLiteral("\" href=\"") +
                paralinkurl + QStringLiteral("\">") + icon + HTMLEscapeAttr(paralinktitle) +
                QStringLiteral("</a>");
    }
    html += QStringLiteral("<br><br></div>");
    if (bCenter)
        html += QStringLiteral("</div>");
    return MakeMsgPageURL(html);
}
