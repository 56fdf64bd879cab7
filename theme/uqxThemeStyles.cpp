// The style model of the theme: "css.ini" read and written property by property, with the live
// update of the design preview, and the stored values taken apart for the theme editor.

#include "theme/uqxTheme.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKUtilsTextFile.h"
#include "theme/uqxDesignPreview.h"

#include <QRegularExpression>
#include <QStringList>

#include <array>
#include <cstdlib>
#include <optional>
#include <stdexcept>

// Sections of FCssIni are selectors and their keys are CSS properties, so nearly every method goes
// through that one ini and does little or nothing while it is null. Writes go to the ini first and
// then, where a preview FWP exists, to the live page, mirrored and rewritten as the page needs.
// The Extract methods fetch a value through GetStyle, cut it with Tokens and assign the pieces by
// position. Ini2Css turns single ini lines into style sheet text, using the same RTLRule and
// AddVendorPrefix steps as the live update, so both paths must be kept in agreement.
static bool IsSeparator(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

// A stored value split at blanks and line breaks; quoted text stays one token, quotes included.
static QStringList Tokens(const QString &value)
{
    // Only quotes group text, parentheses do not: a colour function stored with blanks inside
    // falls into several tokens and shifts the positions the Extract methods count on. For
    // example, 1px "Open Sans" 0 gives three tokens, and url("a b.png") stays one because a quote
    // may open in mid-token.
    QStringList tokens;
    QString current;
    QChar quote;
    for (const QChar c : value) {
        if (!quote.isNull()) {
            current += c;
            if (c == quote)
                quote = QChar();
        } else if (IsSeparator(c)) {
            if (!current.isEmpty())
                tokens.append(std::exchange(current, QString()));
        } else {
            if (c == QLatin1Char('"') || c == QLatin1Char('\''))
                quote = c;
            current += c;
        }
    }
    // The last token has no separator behind it, so it is added here; an unclosed quote ends up
    // here too, with the rest of the value in one token.
    if (!current.isEmpty())
        tokens.append(current);
    return tokens;
}

// Takes off one px at the very end, in upper or lower case: 12PX becomes 12, while 2em and 50%
// come back unchanged.
static QString WithoutFinalPx(const QString &value)
{
    return value.endsWith(QLatin1String("px"), Qt::CaseInsensitive) ? value.chopped(2) : value;
}

// A selector as the page knows it, from its section name.
static QString DecodeStyleSelector(QString section)
{
    // The parameter is a copy, so replacing in place leaves the caller's section name alone. This
    // undoes EncodeStyleSelector: input((type=text)) becomes input[type=text].
    return section.replace(QLatin1String("(("), QLatin1String("["))
        .replace(QLatin1String("))"), QLatin1String("]"));
}

// Square brackets mark section headers in the ini, and the readers here end a header at its first
// closing bracket, so a selector's own brackets are stored doubled and round: a[href] becomes
// a((href)). Code that addresses the ini by selector has to pass through here, while the preview
// is given the plain selector.
QString TQxTheme::EncodeStyleSelector(const QString &sel)
{
    QString result = sel;
    return result.replace(QLatin1Char('['), QLatin1String("(("))
        .replace(QLatin1Char(']'), QLatin1String("))"));
}

QString TQxTheme::GetStyle(const QString &selector, const QString &prop, const QString &defvalue)
{
    return FCssIni ? FCssIni->ReadString(EncodeStyleSelector(selector), prop, defvalue) : defvalue;
}

// A blank value means removal and is handed to DelStyle, so no empty property is stored. bRTL
// affects only what the preview shows; the ini receives the property and value as passed in.
void TQxTheme::SetStyle(const QString &selector, const QString &prop, const QString &value,
                        bool bRTL)
{
    if (value.trimmed().isEmpty()) {
        DelStyle(selector, prop);
        return;
    }
    if (!FCssIni)
        return;
    FCssIni->WriteString(EncodeStyleSelector(selector), prop, value);
    SetModified(true);
    if (!FWP)
        return;
    // Mirroring works on copies because RTLRule changes both arguments in place, and it may change
    // the property name as well, such as margin-left to margin-right.
    QString shownProp = prop;
    QString shownValue = value;
    if (bRTL)
        RTLRule(shownProp, shownValue);
    // The background shorthand also resets the colour, so it has to be cleared before the colour
    // is set; the other way round the new colour would be lost. Ini2Css puts the same reset in
    // front of the rule.
    if (shownProp.startsWith(QLatin1String("background-color")))
        FWP->SetSelCSS(selector, QStringLiteral("background"), QStringLiteral("none"));
    FWP->SetSelCSS(selector, shownProp, LiveStyleValue(shownProp, shownValue));
}

QString TQxTheme::LiveStyleValue(const QString &prop, const QString &value)
{
    // The style file keeps the gradients' old direction words ("left"), which the style sheet
    // turns into the form browsers read; the live page gets that form too, or it would drop
    // the value until the page is loaded again.
    QString rule = prop + QLatin1Char(':') + value;
    AddVendorPrefix(rule);
    // AddVendorPrefix changes only direction words inside the value, so the property and its colon
    // keep their length and can be cut off by count.
    return rule.mid(prop.size() + 1);
}

void TQxTheme::DelStyle(const QString &selector, const QString &prop)
{
    if (!FCssIni)
        return;
    const QString section = EncodeStyleSelector(selector);
    FCssIni->DeleteKey(section, prop);
    // Once its last property is gone the section is dropped as well, otherwise its bare header
    // would still be turned into an empty rule by Ini2Css.
    if (FCssIni->SectionExists(section) && FCssIni->ReadSection(section).isEmpty())
        FCssIni->EraseSection(section);
    SetModified(true);
    if (FWP)
        FWP->DelSelCSS(selector, prop);
}

// Here the selector is the key and not the section, so it is written without EncodeStyleSelector.
// A selector has one font entry, and a later call replaces it.
void TQxTheme::UseWebFont(const QString &selector, const QString &fontname)
{
    if (FCssIni)
        FCssIni->WriteString(QStringLiteral("WEBFONTS"), selector, fontname);
}

// Unlike SetStyle, this writes a blank value as it is and sends nothing to the preview itself.
void TQxTheme::SetHtmlPropValue(const QString &elmid, const QString &prop, const QString &val)
{
    if (!FHtmlIni)
        return;
    FHtmlIni->WriteString(elmid, prop, val);
    SetModified(true);
}

QString TQxTheme::GetHtmlPropValue(const QString &elmid, const QString &prop, const QString &defval)
{
    return FHtmlIni ? FHtmlIni->ReadString(elmid, prop, defval) : defval;
}

// GetStyle is asked with an empty default and def is applied afterwards, so a property stored with
// an empty value yields def just like a missing one.
QString TQxTheme::ExtractCSSString(const QString &selector, const QString &prop, const QString &def)
{
    const QString value = GetStyle(selector, prop, QString());
    return value.isEmpty() ? def : value;
}

// Knows two answers only: a percent sign anywhere in the value gives %, and everything else, a
// missing value included, gives px.
QString TQxTheme::ExtractCSSNumUnit(const QString &selector, const QString &prop)
{
    return GetStyle(selector, prop, QString()).contains(QLatin1Char('%')) ? QStringLiteral("%")
                                                                          : QStringLiteral("px");
}

// For an edit field: auto, 0px and a missing value all give an empty string, 12px gives 12, and
// other units stay visible, as in 2em. A plain 0 is returned as 0.
QString TQxTheme::ExtractCSSNumWithUnit(const QString &selector, const QString &prop)
{
    const QString value = GetStyle(selector, prop, QString());
    if (value == QLatin1String("auto") || value == QLatin1String("0px"))
        return {};
    return WithoutFinalPx(value);
}

// Takes the leading digits only, so 12.5px gives 12. A value that starts with anything else, such
// as a sign, a point or a word, gives def.
QString TQxTheme::ExtractCSSNum(const QString &selector, const QString &prop, const QString &def)
{
    const QString value = GetStyle(selector, prop, QString());
    qsizetype digits = 0;
    while (digits < value.size() && value[digits] >= QLatin1Char('0') &&
           value[digits] <= QLatin1Char('9'))
        ++digits;
    return digits == 0 ? def : value.left(digits);
}

// Follows the CSS shorthand order of top, right, bottom, left, with missing sides copied from
// their opposites: 1px 2px 3px gives t 1px, r and l 2px, b 3px. The outputs are cleared first, so
// they are empty when the result is false, which happens for no token or more than four.
bool TQxTheme::ExtractCSSSizes(const QString &selector, const QString &prop, QString &t, QString &r,
                               QString &b, QString &l, bool bRemovePX)
{
    t.clear();
    r.clear();
    b.clear();
    l.clear();
    const QStringList tokens = Tokens(GetStyle(selector, prop, QString()).trimmed());
    switch (tokens.size()) {
    case 1:
        t = r = b = l = tokens[0];
        break;
    case 2:
        t = b = tokens[0];
        r = l = tokens[1];
        break;
    case 3:
        t = tokens[0];
        r = l = tokens[1];
        b = tokens[2];
        break;
    case 4:
        t = tokens[0];
        r = tokens[1];
        b = tokens[2];
        l = tokens[3];
        break;
    default:
        return false;
    }
    if (bRemovePX) {
        for (QString *side : {&t, &r, &b, &l})
            *side = WithoutFinalPx(*side);
    }
    return true;
}

bool TQxTheme::ExtractCSSColor(const QString &selector, const QString &prop, TAlphaColor &col)
{
    return ParseCSSColor(GetStyle(selector, prop, QString()), col);
}

// Expects offset x, offset y, blur and colour in that order. With fewer than four tokens the
// strings are left empty and col keeps the caller's value; true says that the tokens were there,
// not that the colour could be read.
bool TQxTheme::ExtractCSSTextShadow(const QString &selector, const QString &prop, QString &dx,
                                    QString &dy, QString &blur, TAlphaColor &col)
{
    dx.clear();
    dy.clear();
    blur.clear();
    const QStringList tokens = Tokens(GetStyle(selector, prop, QString()).trimmed());
    if (tokens.size() < 4)
        return false;
    dx = tokens[0];
    dy = tokens[1];
    blur = tokens[2];
    ParseCSSColor(tokens[3], col);
    return true;
}

bool TQxTheme::ExtractCSSBoxShadow(const QString &selector, const QString &prop, QString &dx,
                                   QString &dy, QString &blur, QString &spread, TAlphaColor &col,
                                   QString &style)
{
    dx.clear();
    dy.clear();
    blur.clear();
    spread.clear();
    style.clear();
    const QStringList tokens = Tokens(GetStyle(selector, prop, QString()).trimmed());
    // A lone none is a valid shadow with no parts, so it must be recognised before the count check
    // below, which would reject it.
    if (tokens.size() == 1 && tokens[0] == QLatin1String("none")) {
        col = 0x10000;
        style = QStringLiteral("none");
        return true;
    }
    if (tokens.size() < 5)
        return false;
    dx = tokens[0];
    dy = tokens[1];
    blur = tokens[2];
    spread = tokens[3];
    ParseCSSColor(tokens[4], col);
    // The keyword counts only as the sixth token: 1px 2px 3px 0 #000 inset gives inset, and the
    // same value without the last word gives default.
    style = tokens.size() > 5 && tokens[5] == QLatin1String("inset") ? QStringLiteral("inset")
                                                                     : QStringLiteral("default");
    return true;
}

// All four parts must be present, in the order property, duration, timing function, delay; a
// shorter value returns false with the outputs empty, and tokens after the fourth are ignored.
bool TQxTheme::ExtractCSSTransition(const QString &selector, const QString &prop, QString &tprop,
                                    QString &tdur, QString &tfunc, QString &tdelay)
{
    tprop.clear();
    tdur.clear();
    tfunc.clear();
    tdelay.clear();
    const QStringList tokens = Tokens(GetStyle(selector, prop, QString()).trimmed());
    if (tokens.size() < 4)
        return false;
    tprop = tokens[0];
    tdur = tokens[1];
    tfunc = tokens[2];
    tdelay = tokens[3];
    return true;
}

bool TQxTheme::ExtractCSSAnimation(const QString &selector, const QString &prop, QString &aeffect,
                                   QString &adur, QString &afunc, QString &adelay,
                                   QString &afillmode)
{
    aeffect.clear();
    adur.clear();
    afunc.clear();
    adelay.clear();
    afillmode.clear();
    const QStringList tokens = Tokens(GetStyle(selector, prop, QString()).trimmed());
    if (tokens.size() < 4)
        return false;
    aeffect = tokens[0];
    adur = tokens[1];
    afunc = tokens[2];
    adelay = tokens[3];
    // The fill mode is the one optional part, so a value of four tokens still succeeds and leaves
    // afillmode empty.
    if (tokens.size() > 4)
        afillmode = tokens[4];
    return true;
}

// The colour and picture have fixed places, while repeat, attachment and position may be left out,
// so later tokens are sorted by what they are. #fff url(a.png) no-repeat fixed 50% 0 fills every
// output; #fff url(a.png) left top sets only posx and posy after the picture.
bool TQxTheme::ExtractCSSBackground(const QString &selector, const QString &prop, TAlphaColor &col,
                                    QString &img, QString &rep, QString &att, QString &posx,
                                    QString &posy)
{
    img.clear();
    rep.clear();
    att.clear();
    posx.clear();
    posy.clear();
    const QStringList tokens = Tokens(GetStyle(selector, prop, QString()).trimmed());
    if (tokens.size() < 3)
        return false;
    ParseCSSColor(tokens[0], col);
    // The 4 skips the length of url( itself. Quotes inside the parentheses stay part of img, and a
    // token without url( or its closing parenthesis leaves img empty.
    const qsizetype open = tokens[1].indexOf(QLatin1String("url("));
    if (open >= 0) {
        const qsizetype close = tokens[1].indexOf(QLatin1Char(')'), open + 4);
        if (close >= 0)
            img = tokens[1].mid(open + 4, close - open - 4);
    }
    const auto isAttachment = [](const QString &token) {
        return token == QLatin1String("scroll") || token == QLatin1String("fixed");
    };
    static const QStringList repeats{QStringLiteral("repeat"), QStringLiteral("no-repeat"),
                                     QStringLiteral("repeat-x"), QStringLiteral("repeat-y")};
    if (repeats.contains(tokens[2]))
        rep = tokens[2];
    else if (!isAttachment(tokens[2]))
        posx = tokens[2];
    else
        att = tokens[2];
    // A token that is no attachment word must be a position. It is the vertical one if the third
    // token already filled posx, otherwise the horizontal one.
    if (tokens.size() > 3) {
        if (isAttachment(tokens[3]))
            att = tokens[3];
        else if (!posx.isEmpty())
            posy = tokens[3];
        else
            posx = tokens[3];
    }
    if (tokens.size() > 4) {
        if (posx.isEmpty())
            posx = tokens[4];
        else if (posy.isEmpty())
            posy = tokens[4];
    }
    // With six tokens all parts are written out, so the sixth is the vertical position.
    if (tokens.size() > 5)
        posy = tokens[5];
    return true;
}

bool TQxTheme::ExtractCSSGradient(const QString &selector, const QString &prop, QString &dir,
                                  TAlphaColor &c0, TAlphaColor &c1, TAlphaColor &c2,
                                  TAlphaColor &c3, QString &s0, QString &s1, QString &s2,
                                  QString &s3)
{
    std::array<std::optional<TAlphaColor>, 4> colors;
    std::array<QString, 4> stops;
    const bool result =
        ParseCSSGradient(GetStyle(selector, prop, QString()).trimmed(), dir, colors, stops);
    TAlphaColor *outColors[] = {&c0, &c1, &c2, &c3};
    QString *outStops[] = {&s0, &s1, &s2, &s3};
    // A colour is copied only if the parser set one, so the caller can preload c0 to c3 with
    // defaults and keep them. The stops are overwritten in any case, even when the result is
    // false.
    for (int i = 0; i < 4; ++i) {
        if (colors[i])
            *outColors[i] = *colors[i];
        *outStops[i] = stops[i];
    }
    return result;
}

// Takes a section name, so brackets must already be encoded. With a final star it works as a
// prefix: #nav* removes #nav and #nav li, but also #navbar.
void TQxTheme::ResetClass(const QString &sclass)
{
    if (!FCssIni)
        return;
    if (!sclass.endsWith(QLatin1Char('*'))) {
        FCssIni->EraseSection(sclass);
        return;
    }
    const QString header = QLatin1Char('[') + QString(sclass).remove(QLatin1Char('*'));
    QStringList lines = FCssIni->GetStrings();
    bool erasing = false;
    bool erased = false;
    lines.removeIf([&](const QString &line) {
        // The flag changes only at a header, so the property lines below share its fate. This
        // relies on the lines being visited in order; lines before the first header are kept.
        if (line.startsWith(QLatin1Char('[')))
            erasing = line.startsWith(header);
        erased = erased || erasing;
        return erasing;
    });
    if (erased)
        FCssIni->SetStrings(lines);
}

void TQxTheme::ImportCssFileStyles(const QString &filename)
{
    ImportCssFileStyles(filename, {});
}

// Merges into the present styles: an accepted pair replaces the same property, and everything not
// named in the file stays. Section names are taken as they stand in the file, so they must already
// be in encoded form.
void TQxTheme::ImportCssFileStyles(const QString &filename, const TCssImportFilter &accept)
{
    if (!FCssIni)
        return;
    QString section;
    const QString text = ReadTextFile(filename);
    for (const QString &line : text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")))) {
        const qsizetype open = line.indexOf(QLatin1Char('['));
        if (open >= 0) {
            const qsizetype close = line.indexOf(QLatin1Char(']'), open + 1);
            // An empty or unclosed header clears the section, so the lines under it are skipped
            // rather than credited to the section before.
            section = close > open + 1 ? line.mid(open + 1, close - open - 1).trimmed() : QString();
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0 || section.isEmpty())
            continue;
        const QString prop = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        if (accept && !accept(section, prop, value))
            continue;
        FCssIni->WriteString(section, prop, value);
    }
}

// a * b / c to the nearest whole number, halves away from zero.
static int MulDiv(int a, int b, int c)
{
    // The product is formed in 64 bits because two ints can overflow 32. The divisor must not be
    // zero; the callers here pass 100.
    const qint64 product = qint64(a) * b;
    qint64 quotient = product / c;
    const qint64 remainder = product % c;
    // Division drops the fraction, so half or more of the divisor left over moves the result one
    // step away from zero: 45 * -10 / 100 is -4 with -50 left, which becomes -5.
    if (2 * std::llabs(remainder) >= std::llabs(qint64(c)))
        quotient += (product < 0) != (c < 0) ? -1 : 1;
    return int(quotient);
}

// Moves the value by a share of the room left in that direction instead of adding delta: 40 with
// 50 becomes 70, halfway to 100, and 40 with -50 becomes 20. A value from 0 to 100 stays there as
// long as delta lies between -100 and 100.
static int ShiftPercent(int value, int delta)
{
    if (delta < 0)
        return value + MulDiv(value, delta, 100);
    if (delta > 0)
        return value + MulDiv(100 - value, delta, 100);
    return value;
}

// Blanks around the number are allowed, but an empty text or a fraction such as 12.5 throws, which
// stops ShiftHSL at that line.
static int WholeNumber(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        throw std::runtime_error(
            QStringLiteral("'%1' is not a valid integer value").arg(text).toStdString());
    return value;
}

// Rewrites every hsl() and hsla() colour of one line; false when none changed.
static bool ShiftLine(QString &line, int dH, int dS, int dL)
{
    bool changed = false;
    qsizetype from = 0;
    while (true) {
        const qsizetype hsl = line.indexOf(QLatin1String("hsl("), from);
        const qsizetype hsla = line.indexOf(QLatin1String("hsla("), from);
        // Picks whichever form comes first in the line, so colours are handled from left to right.
        // The search for hsl( does not hit hsla(, as the letter a stands before the parenthesis.
        const qsizetype at = hsl < 0 ? hsla : (hsla < 0 ? hsl : std::min(hsl, hsla));
        if (at < 0)
            return changed;
        qsizetype hueStart = line.indexOf(QLatin1Char('('), at) + 1;
        while (hueStart < line.size() && !line[hueStart].isDigit())
            ++hueStart;
        const qsizetype comma = line.indexOf(QLatin1Char(','), hueStart);
        const qsizetype percentS = comma < 0 ? -1 : line.indexOf(QLatin1Char('%'), comma);
        // The 2 steps over the percent sign and the comma after it, so the stored form must have
        // the comma directly behind the saturation.
        const qsizetype percentL = percentS < 0 ? -1 : line.indexOf(QLatin1Char('%'), percentS + 2);
        if (hueStart >= line.size() || percentL < 0)
            return changed;
        int h = WholeNumber(line.mid(hueStart, comma - hueStart)) + dH;
        // One turn is corrected, so dH should lie between -360 and 360: 350 + 20 gives 370 and
        // then 10.
        if (h >= 360)
            h -= 360;
        else if (h < 0)
            h += 360;
        const int s = ShiftPercent(WholeNumber(line.mid(comma + 1, percentS - comma - 1)), dS);
        const int l =
            ShiftPercent(WholeNumber(line.mid(percentS + 2, percentL - percentS - 2)), dL);
        // The replaced text ends just before the percent sign of the lightness, so that sign and
        // any alpha part survive. With shifts 20, 50 and -50, hsl(350,40%,50%) becomes
        // hsl(10,70%,25%).
        const QString shifted = QStringLiteral("%1,%2%,%3").arg(h).arg(s).arg(l);
        line.replace(hueStart, percentL - hueStart, shifted);
        // Searching goes on behind the new text, so no colour is shifted twice.
        from = hueStart + shifted.size();
        changed = true;
    }
}

// Works on a copy of the ini lines. Without bSaveToTheme the shift is seen in the preview only and
// the ini keeps its colours, so repeated trial shifts start from the stored values.
void TQxTheme::ShiftHSL(int dH, int dS, int dL, bool bSaveToTheme)
{
    if (!FCssIni)
        return;
    QStringList lines = FCssIni->GetStrings();
    bool anyChanged = false;
    const auto keep = [&] {
        if (bSaveToTheme && anyChanged) {
            FCssIni->SetStrings(lines);
            SetModified(true);
        }
    };
    QString selector;
    try {
        for (QString &line : lines) {
            if (line.startsWith(QLatin1Char('['))) {
                const qsizetype close = line.lastIndexOf(QLatin1Char(']'));
                selector = line.mid(1, close < 0 ? -1 : close - 1);
                continue;
            }
            const qsizetype equals = line.indexOf(QLatin1Char('='));
            if (equals < 0)
                continue;
            QString shifted = line;
            if (!ShiftLine(shifted, dH, dS, dL))
                continue;
            line = shifted;
            anyChanged = true;
            // The page knows the selector with its brackets, not the section name.
            if (FWP)
                FWP->SetSelCSS(DecodeStyleSelector(selector), line.left(equals),
                               LiveStyleValue(line.left(equals), line.mid(equals + 1)));
        }
    } catch (...) {
        // A number that cannot be read throws in mid-run. The lines changed before it are already
        // in the preview, so they are saved first, if saving was asked for, and the error is
        // passed on.
        keep();
        throw;
    }
    keep();
}

// Expects one rule with no blank after the colon and with its final semicolon. What gets mirrored
// depends on the property: the horizontal position of a background, the second and fourth of four
// side values, or otherwise the first left or right found in the rule, be it in the name or the
// value.
QString TQxTheme::RTLRule(const QString &rule)
{
    if (rule.startsWith(QLatin1String("background:"))) {
        // The position is taken to be the last two words, so the word between the last two blanks
        // is the horizontal one: in background:#fff url(a.png) no-repeat 20% 0; the 20% becomes
        // 80%. Pixel values and other words stay as they are.
        const qsizetype q = rule.lastIndexOf(QLatin1Char(' '));
        const qsizetype previous = q > 0 ? rule.lastIndexOf(QLatin1Char(' '), q - 1) : -1;
        if (q < 0 || previous < 0)
            return rule;
        const QString word = rule.mid(previous + 1, q - previous - 1);
        QString mirrored = word;
        if (word == QLatin1String("left")) {
            mirrored = QStringLiteral("right");
        } else if (word == QLatin1String("right")) {
            mirrored = QStringLiteral("left");
        } else if (word.endsWith(QLatin1Char('%'))) {
            bool ok = false;
            const int n = word.chopped(1).toInt(&ok);
            if (ok)
                mirrored = QString::number(100 - n) + QLatin1Char('%');
        }
        return rule.left(previous + 1) + mirrored + rule.mid(q);
    }
    if (rule.startsWith(QLatin1String("padding:")) || rule.startsWith(QLatin1String("margin:")) ||
        rule.startsWith(QLatin1String("border-width:"))) {
        const qsizetype p1 = rule.indexOf(QLatin1Char(' '));
        const qsizetype p2 = p1 < 0 ? -1 : rule.indexOf(QLatin1Char(' '), p1 + 1);
        const qsizetype p3 = p2 < 0 ? -1 : rule.indexOf(QLatin1Char(' '), p2 + 1);
        // With fewer than four values left and right are equal, so there is nothing to swap.
        if (p3 < 0)
            return rule;
        // Puts the fourth value second and the second fourth: margin:1px 2px 3px 4px; becomes
        // margin:1px 4px 3px 2px;. The semicolon is cut from the old last value and added again at
        // the end.
        return rule.left(p1 + 1) + rule.mid(p3 + 1).chopped(1) + rule.mid(p2, p3 - p2) +
               rule.mid(p1, p2 - p1) + QLatin1Char(';');
    }
    QString result = rule;
    const qsizetype left = result.indexOf(QLatin1String("left"));
    // Returning here keeps the word just written from being found by the search for right and
    // turned back.
    if (left >= 0)
        return result.replace(left, 4, QStringLiteral("right"));
    const qsizetype right = result.indexOf(QLatin1String("right"));
    if (right >= 0)
        result.replace(right, 5, QStringLiteral("left"));
    return result;
}

void TQxTheme::RTLRule(QString &prop, QString &value)
{
    // The semicolon completes the rule because the four-value case cuts off the last character; it
    // is removed again below. Splitting at the first colon leaves colons inside the value intact.
    const QString rule = RTLRule(prop + QLatin1Char(':') + value + QLatin1Char(';'));
    const qsizetype colon = rule.indexOf(QLatin1Char(':'));
    prop = rule.left(colon);
    value = rule.mid(colon + 1).chopped(1);
}

// Converts one line at a time. A header closes the rule before it and opens its own, so [#nav a]
// becomes }#nav a{. The first header therefore brings a closing brace too many and the last rule
// stays open, which the caller has to balance.
QString TQxTheme::Ini2Css(const QString &ini, bool bRTL)
{
    if (ini.isEmpty())
        return {};
    if (ini.startsWith(QLatin1Char('['))) {
        QString css = ini == QLatin1String("[#top-content h1]")
                          ? QStringLiteral("}#top-content h1, #content h1]")
                          : QLatin1Char('}') + ini.mid(1);
        // The header's own bracket must be replaced before the doubled parentheses are decoded,
        // otherwise the first closing bracket could belong to the selector. [input((type=text))]
        // ends as }input[type=text]{.
        const qsizetype close = css.indexOf(QLatin1Char(']'));
        if (close >= 0)
            css.replace(close, 1, QLatin1Char('{'));
        return css.replace(QLatin1String("(("), QLatin1String("["))
            .replace(QLatin1String("))"), QLatin1String("]"));
    }
    QString css = ini;
    const qsizetype eq = css.indexOf(QLatin1Char('='));
    if (eq >= 0)
        css.replace(eq, 1, QLatin1Char(':'));
    // The semicolon must be there before mirroring, since RTLRule treats the last character of a
    // four-value rule as the semicolon.
    css += QLatin1Char(';');
    if (bRTL)
        css = RTLRule(css);
    AddVendorPrefix(css);
    if (css.startsWith(QLatin1String("background-color")))
        css.prepend(QLatin1String("background:none;"));
    return css;
}

// Adds no prefix: it rewrites the old gradient directions, which name the starting side, into the
// standard form that names the end, so (left, becomes (to right,. Rules other than a
// background-image that starts with linear-gradient are left alone. The parenthesis and comma in
// each pattern keep it from matching anything but a whole direction argument.
void TQxTheme::AddVendorPrefix(QString &rule)
{
    if (!rule.startsWith(QLatin1String("background-image:linear-gradient")))
        return;
    static const std::pair<const char *, const char *> directions[] = {
        {"(left,", "(to right,"},
        {"(-45deg,", "(to bottom right,"},
        {"(45deg,", "(to top right,"},
        {"(top,", "(to bottom,"},
    };
    for (const auto &[from, to] : directions) {
        const QString old = QLatin1String(from);
        const qsizetype at = rule.indexOf(old);
        if (at >= 0)
            rule.replace(at, old.size(), QLatin1String(to));
    }
}
