#include "editor/dialogs/uqxLinkMarkup.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKUtilsText.h"

using namespace Qt::StringLiterals;

namespace QxSegments {
const TQxMarkupSegment LinkText{u"<QXLK-TEXT>"_s, u"</QXLK-TEXT>"_s};
const TQxMarkupSegment LinkHref{u"<QXLK-HREF>"_s, u"</QXLK-HREF>"_s};
const TQxMarkupSegment LinkTitle{u"<QXLK-TITLE>"_s, u"</QXLK-TITLE>"_s};
const TQxMarkupSegment LinkRel{u"<QXLK-REL>"_s, u"</QXLK-REL>"_s};
const TQxMarkupSegment LinkTarget{u"<QXLK-TARGET>"_s, u"</QXLK-TARGET>"_s};
const TQxMarkupSegment LinkId{u"<QXLK-ID>"_s, u"</QXLK-ID>"_s};
const TQxMarkupSegment LinkBtn{u"<QXLK-BTN>"_s, u"</QXLK-BTN>"_s};
const TQxMarkupSegment LinkIcoStyle{u"<QXLK-ICOSTYLE>"_s, u"</QXLK-ICOSTYLE>"_s};
const TQxMarkupSegment Abbr{u"<QXLK-ABBR>"_s, u"</QXLK-ABBR>"_s};
const TQxMarkupSegment IcoFont{u"<QXTI-ICOFONT>"_s, u"</QXTI-ICOFONT>"_s};
const TQxMarkupSegment IcoFile{u"<QXTI-ICOFILE>"_s, u"</QXTI-ICOFILE>"_s};
const TQxMarkupSegment IcoClass{u"<QXTI-ICOCLASS>"_s, u"</QXTI-ICOCLASS>"_s};
const TQxMarkupSegment Symbol{u"<QXTI-SYMBOL>"_s, u"</QXTI-SYMBOL>"_s};
const TQxMarkupSegment Color{u"<QXTI-STYLE>color:"_s, u"</QXTI-STYLE>"_s};
} // namespace QxSegments

QString ReadSegment(const QString &description, const TQxMarkupSegment &segment)
{
    return CopyBetween(description, segment.Start, segment.End);
}

QString WriteSegment(const TQxMarkupSegment &segment, const QString &value)
{
    return segment.Start + value + segment.End;
}

const QString IconSymbols =
    u"©®™§¼½¾¿₿€$"
    u"₠₤₡₧₨₽¥₦₢₪₫₩₭₮₯₰₱₲₳₴₵₾₼₺₹₸♔♕♖♗♘♙♚♛♜♝♞♟☀☁☂☼☽☾☃☄★☆☇☈☉☊☋☌☍☎☏☐☑☒☚☛☜☝☞☟☠☢"
    u"☣"
    u"☤☥☦☧☨☩☪☫☬☸✂✄✆✇✈✉✌✍✎✏✐✑✒♠♣♥♦❤❥♨☺☻♀♂♪♫♯♭☿♁♃♄♅♆♇♈♉♊♋♌♍♎♏♐♑♒♓✓✔☓✕✖✗✘✚✝✞✟✠✡✤✦✧✩✪"
    u"✫✬✭✮✯✰✱✲✳✴✵✶✷✸✹✺✻✼✽✾✿❀❁❂❃❄❅❆❇❈❉❊❍❏❐❑❒❖❦❧❶❷❸❹❺❻❼❽❾❿➀➁➂➃➄➅➆➇➈➉➔➘➙➚➛➜➝➟➠➢➣➤➥"
    u"➦➧➨➩➪➫➬➭➮➯➱➳➴➵➶➷➸➹➼➽➻➺➾ΔΘΠΣΦΨΩαβγδεζηθικλμνξπρστυφχψω∀∂∃∈∋∑√∝∧∨∪∩∫∬∮≈≤≥≪≫⊂⊃Ω℡№"_s;

bool IsIconSymbol(const QString &character)
{
    return !character.isEmpty() && IconSymbols.contains(character);
}

QString IconValueToSegments(const QString &iconValue, bool symbols)
{
    using namespace QxSegments;
    if (iconValue.isEmpty())
        return {};
    if (symbols && iconValue.size() <= 2)
        return WriteSegment(Symbol, iconValue);
    if (iconValue.startsWith(u"MEDIA_UID_"_s))
        return WriteSegment(IcoFile, iconValue);
    if (iconValue.startsWith(u"icon-"_s) || iconValue.startsWith(u"fa fa-"_s))
        return WriteSegment(IcoFont, iconValue);
    return WriteSegment(IcoFile, u"MEDIA_UID_"_s + iconValue);
}

QString AbbreviationHtml(const QString &term, const QString &definition)
{
    // The term is text of the page: it never becomes markup. The definition lands in a
    // single-quoted attribute, where both quote kinds are references.
    const QString text = HTMLEscapeText(term, QString());
    if (definition.trimmed().isEmpty())
        return text;
    return u"<abbr title='"_s +
           QString(HTMLEscapeAttr(definition)).replace(u"&apos;"_s, u"&#39;"_s) + u"'>"_s + text +
           u"</abbr>"_s;
}
