// The background of a paragraph as CSS rules of the paragraph's own class.
#include "generator/paragraphs/uqxParagraphBkg.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKUtilsCSS.h"
#include "SharedUni/sNKXML.h"
#include "generator/paragraphs/uqxParagraphText.h"
#include "generator/uqxGenerator.h"
#include "media/uqxMediaLib.h"
#include "model/uqxElementRows.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

using namespace QxElementRows;
using QxSettings::Get;

// Turns a paragraph's stored picture, colours and display settings into CSS text for that
// paragraph's own class. With a picture, the colour layer goes to the class itself and the picture
// to its ::before; without one, the colour layer goes to ::before. Blur and opacity are written
// for ::before, so they act on the background and not on the content. Rules for WebP and for
// narrow screens follow the main ones. The topic's member opens a generation scope and calls the
// free function, which returns the text and leaves adding it to the page to its caller.
static const QLatin1StringView NoColor("#000001");

// A stored value as it enters the page's collected style text. One that could end the rule or
// the page's style element takes its default instead.
static QString CssValue(const TQxSite &site, const TXMLTag *ABrickVal,
                        const QxSettings::TRow<QxSettings::TKind::String> &row)
{
    return CssValueOrDefault(Get(site, ABrickVal, row), row.Default);
}

QString BrickVal_GetCssBkgStyles(TQxGenerator &gen, TQxTopic &topic, TXMLTag *ABrickVal)
{
    if (!ABrickVal)
        return QString();
    const TQxSite &site = gen.Site();
    const bool design = gen.Design();
    const QString muid = CssValue(site, ABrickVal, kRowFrame_BkgPicture);
    const bool hasPic = !muid.isEmpty();
    const QString C1 = CssValue(site, ABrickVal, kRowFrame_BkgColor);
    QString C2 = CssValue(site, ABrickVal, kRowFrame_BkgColor2);
    // The text #000001 stands for "no colour", so a stored #000000 is a real black. The same mark
    // in C2 means that there is no second colour.
    const bool hasColor = C1 != NoColor;

    QString CL, PL;
    bool G2 = false;
    if (hasColor) {
        QString layer;
        // Design mode writes a gradient even for a single colour, from C1 to C1, so the property
        // there is background-image in both cases. Outside design mode a single colour becomes a
        // plain background-color.
        const QString gradientTo = (design && C2 == NoColor) ? C1 : C2;
        if (design || C2 != NoColor)
            layer = QStringLiteral("background-image:linear-gradient(to bottom,") +
                    ShortenHexColor(C1, true) + QLatin1Char(',') +
                    ShortenHexColor(gradientTo, true) + QStringLiteral(");");
        else
            layer =
                QStringLiteral("background-color:") + ShortenHexColor(C1, true) + QLatin1Char(';');
        (hasPic ? CL : PL) += layer;
        G2 = C2 != NoColor && C2 != C1;
    }
    if (!hasPic && !hasColor)
        return QString();
    if (design && hasPic && !hasColor)
        CL += QStringLiteral("background-image:url(\"dummy.jpg\");");

    TQxMediaLib *media = topic.MediaLib();
    const QString RP = hasPic && media ? media->GetMediaRelPath(muid, 1600, false) : QString();
    QString WB;
    if (!design && hasPic && gen.UseWebP()) {
        // The extension is cut only when the last dot lies behind the last slash: "img/photo.jpg"
        // gives "img/photo.webp", while "img.v2/photo" keeps its folder name and gives
        // "img.v2/photo.webp".
        const qsizetype dot = RP.lastIndexOf(QLatin1Char('.'));
        const qsizetype slash = RP.lastIndexOf(QLatin1Char('/'));
        const QString webp = (dot > slash ? RP.left(dot) : RP) + QStringLiteral(".webp");
        WB = QStringLiteral("background:-webkit-image-set(url(\"") + webp +
             QStringLiteral("\") 1x);");
    }
    // The WebP declaration comes second: a browser that cannot parse it drops it and keeps the
    // plain address before it. Both use the background shorthand, which resets size, repeat and
    // position, so SRP has to come later in the rule.
    const QString PIC =
        hasPic ? QStringLiteral("background:url(\"") + RP + QStringLiteral("\");") + WB : QString();
    const QString SRP =
        QStringLiteral("background-size:") + CssValue(site, ABrickVal, kRowFrame_BkgSize) +
        QStringLiteral(";background-repeat:") + CssValue(site, ABrickVal, kRowFrame_BkgRepeat) +
        QStringLiteral(";background-position:") + CssValue(site, ABrickVal, kRowFrame_BkgPosition) +
        QLatin1Char(';');
    const bool blurred = Get(site, ABrickVal, kRowFrame_BkgBlur) > 0;
    // Design mode also writes the neutral value, here and for attachment and opacity below, where
    // a published page writes nothing.
    const QString BL = blurred  ? QStringLiteral("filter:blur(5px);")
                       : design ? QStringLiteral("filter:blur(0px);")
                                : QString();
    const bool fixed = Get(site, ABrickVal, kRowFrame_BkgFixed);
    const QString AT = fixed    ? QStringLiteral("background-attachment:fixed;")
                       : design ? QStringLiteral("background-attachment:scroll;")
                                : QString();
    // A single colour looks the same whatever its size or position, so these settings are written
    // for a picture or for two different colours. Blur and attachment go with them.
    const QString PP = (G2 || hasPic) ? SRP + BL + AT : QString();
    // A stored 7 gives opacity:0.7, and 10 means fully opaque.
    const int opacity = Get(site, ABrickVal, kRowFrame_BkgOpacity);
    const QString OP =
        opacity != 10 ? QStringLiteral("opacity:0.") + QString::number(opacity) + QLatin1Char(';')
        : design      ? QStringLiteral("opacity:1;")
                      : QString();

    // The class name holds the paragraph uid: in the style text it is an escaped identifier, so
    // that no uid can end the rule or the page's style element.
    const QString NAME = CSSIdentifierPart(topic.BrickVal_GetCssBkgName(ABrickVal));
    // z-index:0 gives the element a stacking context of its own, so the ::before layer at -1 is
    // painted above the element's own background and below its content.
    QString r =
        QLatin1Char('.') + NAME +
        QStringLiteral("{z-index:0;position:relative;overflow-y:hidden;overflow-x:hidden;") + CL +
        QStringLiteral("}.") + NAME +
        QStringLiteral("::before{content:\"\";position:absolute;z-index:-1;top:0;bottom:0;"
                       "left:0;right:0;") +
        PL + PIC + PP + OP + QLatin1Char('}');
    // Browsers that show no WebP image set take the picture itself.
    if (!WB.isEmpty())
        r += QStringLiteral("@media not all and (min-resolution:.001dpcm){@supports "
                            "(-webkit-appearance:none){.") +
             NAME + QStringLiteral("{background:url(\"") + RP + QStringLiteral("\");") + SRP +
             (blurred ? QStringLiteral("filter:blur(5px);") : QString()) +
             (fixed ? QStringLiteral("background-attachment:fixed;") : QString()) +
             (opacity != 10
                  ? QStringLiteral("opacity:0.") + QString::number(opacity) + QLatin1Char(';')
                  : QString()) +
             QStringLiteral("}}}");
    // This rule has the same selector weight as the ::before rule above, so it must come later in
    // the text to turn the fixed attachment off. A stored width holding one of the three tested
    // characters is replaced by 1024.
    if (fixed && site.NoMobileParallax()) {
        QString minWidth = site.MinWidthParallax();
        if (minWidth.contains(QLatin1Char('<')) || minWidth.contains(QLatin1Char('{')) ||
            minWidth.contains(QLatin1Char('}')))
            minWidth = QStringLiteral("1024");
        r += QStringLiteral("@media only screen and (") +
             (gen.Publish() ? QLatin1String("max-device-width:") : QLatin1String("max-width:")) +
             minWidth + QStringLiteral("px){.") + NAME +
             QStringLiteral("::before{background-attachment:scroll;}}");
    }
    return r;
}

// Without a parent site there are no settings to read, so the result is empty. The leading :: is
// needed because this member hides the free function of the same name.
QString TQxTopic::BrickVal_GetCssBkgStyles(TXMLTag *ABrickVal)
{
    if (!FParentSite)
        return QString();
    TQxGenerationScope gen(*FParentSite);
    return ::BrickVal_GetCssBkgStyles(*gen, *this, ABrickVal);
}
