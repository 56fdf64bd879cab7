/*
 * Follows a font choice from its list entry to the style sheet, and text shadows from typed fields
 * or presets to their CSS value. An entry's form decides its kind: a leading "*" marks a web font,
 * a ".zip" name an archive, and the rest is an ordinary family stack. The tests check how each
 * kind is recognised, drawn in the list, requested from the font service or quoted for the sheet.
 */
#include "theme/uqxThemeCssCodec.h"

#include "SharedUni/sNKCSSValues.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

namespace uqxThemeCssCodecFonts_test {

using namespace Qt::StringLiterals;

TEST(ThemeCssCodecFonts, AFontListEntryWritesItsFamilyAndNamesItsWebFont)
{
    // The web family is the quoted name before the first comma, without its quotes: "*'Open
    // Sans',cursive" gives "Open Sans". The family value loses the star but keeps its quotes and
    // fallbacks.
    const struct
    {
        const char *entry, *family, *webFamily;
        bool web, archive;
    } cases[] = {
        // The blank first line: a blank family, which deletes the property.
        {" ", " ", "", false, false},
        {"'Arial','Helvetica',sans-serif", "'Arial','Helvetica',sans-serif", "", false, false},
        {"*'Roboto',cursive", "'Roboto',cursive", "Roboto", true, false},
        {"*'Open Sans',cursive", "'Open Sans',cursive", "Open Sans", true, false},
        // A web-font line without a comma names no family.
        {"*'Roboto'", "'Roboto'", "", true, false},
        {"MyFont.zip", "MyFont.zip", "", false, true},
        // Only the first "*" goes.
        {"**x", "*x", "", true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.entry);
        const QString entry = QString::fromUtf8(c.entry);
        // The kind is tested on the value taken out by ListEntryValue, whereas FontFamilyOfEntry
        // gets the entry as it stands in the list.
        const QString value = ListEntryValue(entry);
        EXPECT_EQ(FontFamilyOfEntry(entry), QString::fromUtf8(c.family));
        EXPECT_EQ(IsWebFontEntry(value), c.web);
        EXPECT_EQ(IsFontArchiveEntry(value), c.archive);
        // The web family is asked for web entries alone; for the other rows that column is just a
        // filler.
        if (c.web) {
            EXPECT_EQ(WebFontFamilyOfEntry(value), QString::fromUtf8(c.webFamily));
        }
    }
    // An owner-drawn entry's value is what follows its last "=".
    EXPECT_EQ(ListEntryValue(u"a=b=*'Lato',cursive"_s), u"*'Lato',cursive"_s);
}

TEST(ThemeCssCodecFonts, TheWebFontSpecificationTakesAnIntegerWeightAndItalic)
{
    // Weight and style are judged separately. "bold" is dropped for not being a number, yet the
    // "italic" beside it still counts and gives "Roboto:italic". The colon appears only if one of
    // the two remains.
    const struct
    {
        const char *weight, *style, *fontFamilies;
    } cases[] = {
        {"", "", "Roboto"},
        {"700", "", "Roboto:700"},
        {"700", "italic", "Roboto:700italic"},
        {"", "italic", "Roboto:italic"},
        // Named weights and other styles are no variant of the font service.
        {"bold", "italic", "Roboto:italic"},
        {"bolder", "normal", "Roboto"},
        {"inherit", "inherit", "Roboto"},
    };
    for (const auto &c : cases) {
        // One operand has to be a std::string, since two character pointers cannot be added.
        SCOPED_TRACE(std::string(c.weight) + "/" + c.style);
        EXPECT_EQ(WebFontSpecification(u"Roboto"_s, QString::fromLatin1(c.weight),
                                       QString::fromLatin1(c.style)),
                  QString::fromLatin1(c.fontFamilies));
    }
}

TEST(ThemeCssCodecFonts, AnArchiveFamilyReachesTheSheetAsASoundQuotedName)
{
    // For an archive the ".zip" ending goes and the rest becomes one quoted name. A family stack
    // is already CSS and passes through unchanged.
    const struct
    {
        const char *stored, *sheet;
    } cases[] = {
        {"MyFont.zip", "'MyFont'"},
        {"My Font.zip", "'My Font'"},
        // A quote of the file name stays inside the string.
        {"O'Neil.zip", "'O\\'Neil'"},
        {"'Arial',sans-serif", "'Arial',sans-serif"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        const QString sheet = FontFamilyForStyleSheet(QString::fromUtf8(c.stored));
        EXPECT_EQ(sheet, QString::fromUtf8(c.sheet));
        // Without the backslash the quote in O'Neil would end the string early, and the
        // declaration would no longer be sound.
        EXPECT_TRUE(IsSoundCSSDeclaration(u"font-family"_s, sheet));
    }
}

TEST(ThemeCssCodecFonts, TheFontListDrawsFamiliesArchivesAndStacksApart)
{
    // The three kinds are told apart by style: archives are bold, ordinary stacks italic and web
    // fonts neither. The text shown is the first family without quotes, or the archive name
    // without its ending.
    const struct
    {
        const char *entry;
        int index;
        const char *text;
        bool bold, italic;
    } cases[] = {
        {" ", 0, "", false, true},
        {"'Arial','Helvetica',sans-serif", 1, "Arial", false, true},
        {"'Courier New',Courier,monospace", 2, "Courier New", false, true},
        {"*'Roboto',cursive", 3, "Roboto", false, false},
        {"MyFont.zip", 1, "MyFont", true, false},
        // A quote alone is no family: the entry is an archive.
        {"O'Neil.zip", 1, "O'Neil", true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.entry);
        const TQxFontEntryLook look = FontEntryLook(QString::fromUtf8(c.entry), c.index);
        EXPECT_EQ(look.Text, QString::fromUtf8(c.text));
        EXPECT_EQ(look.Bold, c.bold);
        EXPECT_EQ(look.Italic, c.italic);
    }
}

TEST(ThemeCssCodecFonts, TheTextShadowIsNoneOnlyWithoutOffsetsAndBlur)
{
    // A colour alone does not make a shadow, so the second row is still "none". Once one field is
    // filled, empty or unreadable ones become 0, other units turn into px and a missing colour
    // becomes black: "2px", "x", "0" give "2px 0 0 hsl(0,0%,0%)".
    const struct
    {
        const char *dx, *dy, *blur, *color, *value;
    } cases[] = {
        {"", "", "", "", "none"},
        {" ", "", "", "hsl(10,20%,30%)", "none"},
        {"", "4", "", "", "0 4px 0 hsl(0,0%,0%)"},
        {"-2", "1.5em", "3", "hsla(0,0%,0%,0.3)", "-2px 1.5px 3px hsla(0,0%,0%,0.3)"},
        {"2px", "x", "0", "", "2px 0 0 hsl(0,0%,0%)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(TextShadowValue(QString::fromUtf8(c.dx), QString::fromUtf8(c.dy),
                                  QString::fromUtf8(c.blur), QString::fromUtf8(c.color)),
                  QString::fromUtf8(c.value));
    }
}

TEST(ThemeCssCodecFonts, TheShadowPresetsFillTheFieldsAndTheirColour)
{
    const QStringList presets = TextShadowPresets();
    ASSERT_EQ(presets.size(), 6);
    // The first entry has no "=" and thus carries no preset, so the cases below start at index 1.
    EXPECT_FALSE(presets.first().contains(u'='));
    const struct
    {
        int index;
        const char *caption, *dx, *dy, *blur;
        quint32 color;
    } cases[] = {
        {1, "basic", "2px", "4px", "3px", 0x4C000000},
        {3, "down distant ", "0px", "14px", "5px", 0x26000000},
        {5, "glow", "0px", "0px", "6px", 0xB2FFFFFF},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.caption);
        const QString entry = presets.at(c.index);
        // The caption must reach right up to the "=", including the blank that ends "down distant
        // ".
        EXPECT_TRUE(entry.startsWith(QString::fromUtf8(c.caption) + u'='));
        TQxTextShadowPreset preset;
        // The fields are read straight afterwards, so a failed parse has to end the test here.
        ASSERT_TRUE(ParseTextShadowPreset(ListEntryValue(entry), preset));
        EXPECT_EQ(preset.Dx, QString::fromUtf8(c.dx));
        EXPECT_EQ(preset.Dy, QString::fromUtf8(c.dy));
        EXPECT_EQ(preset.Blur, QString::fromUtf8(c.blur));
        EXPECT_TRUE(preset.HasColor);
        // The number is compared whole, including the byte above the three colour bytes.
        EXPECT_EQ(preset.Color, c.color);
    }

    // Fewer than four pieces fill nothing; a colour that is no rgb() leaves it automatic.
    TQxTextShadowPreset preset;
    // Extra blanks do not count as pieces, so this text has three and is refused with the preset
    // left empty.
    EXPECT_FALSE(ParseTextShadowPreset(u"  1px  2px 3px "_s, preset));
    EXPECT_TRUE(preset.Dx.isEmpty());
    ASSERT_TRUE(ParseTextShadowPreset(u"1px 2px 3px hsl(0,0%,0%)"_s, preset));
    EXPECT_EQ(preset.Dx, u"1px"_s);
    // Parsing succeeds even though the colour was not understood, so callers must look at HasColor
    // before using Color.
    EXPECT_FALSE(preset.HasColor);
}

} // namespace uqxThemeCssCodecFonts_test
