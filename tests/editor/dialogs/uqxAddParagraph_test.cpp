// Tests of the texts the add-paragraph dialog computes: the new paragraph's title and text, its
// button link, its messages and the remembered position.

#include "editor/dialogs/uqxAddParagraph.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKZipUnzip.h"
#include "model/uqxDirectories.h"

#include "support/ZanvoTest.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace uqxAddParagraph_test {

using namespace Qt::StringLiterals;

// The button link's pattern for a class: the maker's page with 8 characters of a new id.
QString LinkPattern(const QString &linkClass)
{
    // Only the id is left open as a pattern, and it must be exactly eight lowercase hex digits.
    // The class and the address are escaped, so a dot in either matches just a dot.
    return u"<a class=\""_s + QRegularExpression::escape(linkClass) + u"\" href=\""_s +
           QRegularExpression::escape(MakerHomeAddress()) +
           u"/\\?topic-p[0-9a-f]{8}\" target=\"_blank\">More\\.\\.\\.</a>"_s;
}

// Rows with a link class cannot compare exact texts, because each call makes a new id. Their
// expected text is therefore a regular expression, while the rows without a class hold the literal
// result.
TEST(AddParagraphTextTest, TitleAndTextLoseTheirTagsAndKeepTheirLines)
{
    const struct
    {
        const char *what;
        // An empty linkClass means a paragraph without a link. When it is set, expectedText is
        // read as a pattern, so any special character added to such a row must be escaped.
        QString title, text, linkClass, expectedTitle, expectedText;
    } cases[] = {
        {"two lines", u"T"_s, u"A\r\nB"_s, QString(), u"T"_s, u"<p>A<br>B</p>"_s},
        {"tags", u"<b>Big</b> news"_s, u"<i>A</i><br>B"_s, QString(), u"Big news"_s,
         u"<p>A<br>B</p>"_s},
        // What is left of the text is shown as typed, never as markup of the page.
        {"entities", u"Tom &amp; &lt;i&gt;Jerry"_s, u"1 &lt;b&gt; 2 & 3"_s, QString(),
         u"Tom &amp; &lt;i&gt;Jerry"_s, u"<p>1 &lt;b&gt; 2 &amp; 3</p>"_s},
        {"empty", QString(), QString(), QString(), QString(), QString()},
        {"link alone", QString(), QString(), u"btn"_s, QString(),
         u"<p>"_s + LinkPattern(u"btn"_s) + u"</p>"_s},
        {"link after text", QString(), u"A"_s, u"btn btn-primary"_s, QString(),
         u"<p>A<br><br>"_s + LinkPattern(u"btn btn-primary"_s) + u"</p>"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(AddParagraphTitle(c.title), c.expectedTitle);
        const QString link =
            c.linkClass.isEmpty() ? QString() : AddParagraphButtonLink(c.linkClass);
        // With neither text nor link the result is an empty string, not an empty <p></p>. A link
        // alone fills the paragraph by itself, while a link after text is set off by two <br>. In
        // the entities row &lt; stays as it is and the bare & becomes &amp;, so nothing is escaped
        // twice.
        const QString text = AddParagraphText(c.text, link);
        if (c.linkClass.isEmpty()) {
            EXPECT_EQ(text, c.expectedText);
        } else {
            // hasMatch() would accept a match anywhere in the text, so the anchors are needed to
            // reject anything extra before or after the paragraph.
            EXPECT_TRUE(QRegularExpression(u"^"_s + c.expectedText + u"$"_s).match(text).hasMatch())
                << text.toStdString();
        }
    }
    // Each link has an address of its own.
    EXPECT_NE(AddParagraphButtonLink(u"btn"_s), AddParagraphButtonLink(u"btn"_s));
}

// The empty name needs its own row because a plain substring search finds an empty string in every
// text, which would make each model contain it.
TEST(AddParagraphTextTest, ContainsObjIgnoresLetterCaseAndMatchesNoEmptyName)
{
    const struct
    {
        QString model, name;
        bool contains;
    } cases[] = {
        {u"parag-Photo&Text_zoom"_s, u"ZOOM"_s, true},
        {u"parag-Photo&Text_zoom"_s, u"photo"_s, true},
        {u"parag-Poll"_s, u"Slider"_s, false},
        {QString(), u"Poll"_s, false},
        {u"parag-Poll"_s, QString(), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.model.toStdString() + " / " + c.name.toStdString());
        EXPECT_EQ(ContainsObj(c.model, c.name), c.contains);
        // The dialog's result must give the same answer as the free function, taking the model
        // from FSelectedWireFrame.
        TQxAddParagraphResult result;
        result.FSelectedWireFrame = c.model;
        EXPECT_EQ(result.ContainsObj(c.name), c.contains);
    }
}

TEST(AddParagraphTextTest, MessagesAndImportTextsAreMadeFromTheirTranslations)
{
    EXPECT_EQ(ImportFileMessage(), u"Please select a .qxp file"_s);
    // The caption passed in appears in lower case within the sentence: "New Paragraph" becomes
    // "new paragraph".
    EXPECT_EQ(AddParagraphRefusal(u"New Paragraph"_s),
              u"In order to new paragraph please enter a title or text or use a link or a "
              u"default object."_s);
    EXPECT_EQ(ImportFileFilter(), u"Paragraph files (*.qxp)|*.qxp"_s);
    EXPECT_EQ(ImportFileHeading(), u"Importing data from file (.qxp)"_s);
    EXPECT_EQ(ImportFileNoInfo(), u"Not defined yet. Please select a .qxp file"_s);

    // A paragraph file names the version that wrote it; a file that is no archive only its size.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.filePath(u"parag"_s);
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile content(folder + u"/brickval.xml"_s);
    ASSERT_TRUE(content.open(QIODevice::WriteOnly));
    content.write("<brickval/>");
    // Closing writes out the buffered bytes, so the archive is made from the complete file.
    content.close();
    const QString archive = dir.filePath(u"a.qxp"_s);
    // ZipFolder returns an error text, and an empty one means success. The 13.2 given here is the
    // version expected back from ImportFileInfo below.
    ASSERT_EQ(ZipFolder(archive, folder, u"*.*"_s, u"13.2"_s, {}, {}, QString(), QString()),
              QString());
    // Only the start is compared, since the size of the archive depends on how it was packed.
    EXPECT_TRUE(ImportFileInfo(archive).startsWith(
        u"File : Created or modified with Zanvo 13.2\r\nSize : "_s))
        << ImportFileInfo(archive).toStdString();
    QFile other(dir.filePath(u"b.qxp"_s));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("not an archive");
    other.close();
    // The text written above is 14 characters long, hence 14 bytes. Without a version the space
    // after the program name remains.
    EXPECT_EQ(ImportFileInfo(other.fileName()),
              u"File : Created or modified with Zanvo \r\nSize : 14 bytes"_s);
}

TEST(AddParagraphTextTest, ThePositionReadsTheEndForAnythingButTheBeginningOrAfter)
{
    TCustomIniFile &settings = ProgramServices().Settings();
    // The key is removed first so that the next read shows the default, 2, whatever was stored
    // before.
    settings.DeleteKey(u"General"_s, u"AddParagPos"_s);
    EXPECT_EQ(ReadAddParagPos(), 2);
    for (const int stored : {0, 1, 2, 3, -1}) {
        SCOPED_TRACE(stored);
        WriteAddParagPos(stored);
        // The value is stored unchanged, and only reading narrows it: 3 and -1 stay in the
        // settings but read as 2. The fallback -9 is none of the tested values, so a missing key
        // cannot pass for a stored one.
        EXPECT_EQ(settings.ReadInteger(u"General"_s, u"AddParagPos"_s, -9), stored);
        EXPECT_EQ(ReadAddParagPos(), stored == 0 || stored == 1 ? stored : 2);
    }
    // The settings object is shared through ProgramServices(), so the key is removed again to keep
    // -1, the last value written, from reaching other tests.
    settings.DeleteKey(u"General"_s, u"AddParagPos"_s);
}

} // namespace uqxAddParagraph_test
