/*
 * Exercises the list that holds field values as name=value entries, first alone and then through a
 * site that loads and saves it. In the list a value is escaped with tokens such as {COMSEP}; on
 * disk it is plain UTF-8 text, one text file and one script file per field. Loading reads the
 * fields of the site document, moves values from older elements into those files and fills the
 * text and script lists; saving writes the lists back. The later tests cover failing writes, names
 * that cannot be used as file names, and the clearing of leftover files.
 */
#include "model/uqxSiteFieldList.h"

#include "SharedUni/sNKXML.h"
#include "model/uqxSite.h"
#include "support/FileBytes.h"
#include "support/FileFaults.h"
#include "support/SiteFixture.h"
#include "support/ZanvoTest.h"

#include <QDir>
#include <QFileInfo>

#include <stdexcept>

namespace uqxSiteFieldList_test {

using namespace Qt::StringLiterals;

// The UTF-8 byte order mark that starts a saved value file. A file holding nothing else stands for
// an empty value.
static const QByteArray Bom = "\xEF\xBB\xBF";

// The list itself

TEST(SiteFieldList, CommaTextIsReadLikeTheClassLibrary)
{
    // Blanks and control characters separate entries just as commas do, but only commas can
    // produce empty ones: "a," gives two entries, while blank text gives none. A closing quote
    // ends its entry, so "ab"cd splits into ab and cd, and a quote left open runs to the end of
    // the text.
    const struct
    {
        QString text;
        QStringList entries;
    } cases[] = {
        {u""_s, {}},
        {u"   "_s, {}},
        {u"a,b"_s, {u"a"_s, u"b"_s}},
        {u" a , b "_s, {u"a"_s, u"b"_s}},
        {u"a b\tc"_s, {u"a"_s, u"b"_s, u"c"_s}},
        {u"a\r\nb=1\nc"_s, {u"a"_s, u"b=1"_s, u"c"_s}},
        {u"a,,b"_s, {u"a"_s, QString(), u"b"_s}},
        {u"a,"_s, {u"a"_s, QString()}},
        {u"\"\""_s, {QString()}},
        {u"\"x y\",z"_s, {u"x y"_s, u"z"_s}},
        {u"\"a,b\", \"c\rd\""_s, {u"a,b"_s, u"c\rd"_s}},
        {u"\"say \"\"hi\"\"\""_s, {u"say \"hi\""_s}},
        {u"\"ab\"cd"_s, {u"ab"_s, u"cd"_s}},
        {u"\"open"_s, {u"open"_s}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        TQxSiteFieldList list(nullptr);
        // The leftover entry proves that Reset replaces the contents instead of adding to them.
        list.FEntries = {u"old"_s};
        list.Reset(c.text);
        EXPECT_EQ(list.FEntries, c.entries);
    }
}

TEST(SiteFieldList, CommaTextQuotesWhatWouldSplitAndReadsBackTheSameEntries)
{
    // A list with one empty entry must be written as a pair of quotes, since empty text would read
    // back as no entries at all. Between other entries the commas are enough to show an empty one.
    const struct
    {
        QStringList entries;
        QString text;
    } cases[] = {
        {{}, u""_s},
        {{u"a=1"_s, u"b=2"_s}, u"a=1,b=2"_s},
        {{QString()}, u"\"\""_s},
        {{u"a"_s, QString(), u"b"_s}, u"a,,b"_s},
        {{u"x y=1"_s}, u"\"x y=1\""_s},
        {{u"a,b"_s}, u"\"a,b\""_s},
        {{u"t=a\tb"_s}, u"\"t=a\tb\""_s},
        {{u"n=a\nb"_s}, u"\"n=a\nb\""_s},
        {{u"say \"hi\""_s}, u"\"say \"\"hi\"\"\""_s},
        {{u"é=ü"_s}, u"é=ü"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        TQxSiteFieldList list(nullptr);
        list.FEntries = c.entries;
        EXPECT_EQ(list.CommaText(), c.text);
        // A second list does the reading, so the entries can come from nowhere but the text.
        TQxSiteFieldList back(nullptr);
        back.SetCommaText(list.CommaText());
        EXPECT_EQ(back.FEntries, c.entries);
    }
}

TEST(SiteFieldList, EscapesAreAppliedAndUndoneInOrder)
{
    // The line break pair becomes the single token {CRLF}, and each kind of quote has its own
    // token so that it can be restored exactly.
    const QString value = u"a, =b\r\n'c' \"d\""_s;
    const QString stored = TQxSiteFieldList::EscapeValue(value, false);
    EXPECT_EQ(stored,
              u"a{COMSEP}{SPASEP}{EQUSEP}b{CRLF}{QTSEP}c{QTSEP}{SPASEP}{DQTSEP}d{DQTSEP}"_s);
    EXPECT_EQ(TQxSiteFieldList::UnescapeValue(stored), value);
    // The second argument decides about tabs. With true a tab takes the token of a blank, and
    // unescaping can then no longer tell the two apart.
    EXPECT_EQ(TQxSiteFieldList::EscapeValue(u"a\tb"_s, false), u"a\tb"_s);
    EXPECT_EQ(TQxSiteFieldList::EscapeValue(u"a\tb"_s, true), u"a{SPASEP}b"_s);
}

TEST(SiteFieldList, AddedEntriesSurviveTheCommaTextRoundOfLaterAdds)
{
    TQxSiteFieldList list(nullptr);
    list.AddSiteFieldValue(u"first"_s, u"a, =b"_s);
    list.AddSiteFieldValue(u"empty"_s, QString());
    list.AddSiteFieldValue(u"tab"_s, u"x\ty"_s);
    // Neither a blank in a name nor a control character left unescaped may split an entry.
    list.AddSiteFieldValue(u"two words"_s, u"1"_s);
    list.AddSiteFieldValue(u"feed"_s, u"p\fq\nr"_s);
    list.AddSiteFieldValue(u"last"_s, u"\"z\""_s);

    // Six adds must leave six entries; a name or value that was split on the way would raise the
    // count.
    ASSERT_EQ(list.Count(), 6);
    EXPECT_EQ(list.FEntries[0], u"first=a{COMSEP}{SPASEP}{EQUSEP}b"_s);
    EXPECT_EQ(list.Name(1), u"empty"_s);
    // Adding an empty value keeps the entry, whereas setting one removes it. A loaded field
    // without content can therefore still be found by name.
    EXPECT_EQ(list.ValueFromIndex(1), QString());
    EXPECT_EQ(list.GetSiteFieldValue(u"first"_s), u"a, =b"_s);
    // Adding turned the tab into a blank, which is what comes back.
    EXPECT_EQ(list.GetSiteFieldValue(u"tab"_s), u"x y"_s);
    EXPECT_EQ(list.GetSiteFieldValue(u"two words"_s), u"1"_s);
    EXPECT_EQ(list.GetSiteFieldValue(u"feed"_s), u"p\fq\nr"_s);
    EXPECT_EQ(list.GetSiteFieldValue(u"LAST"_s), u"\"z\""_s);
    EXPECT_TRUE(list.IsField(u"empty"_s));
}

TEST(SiteFieldList, SetKeepsTabsFindsAnyCaseAndEmptyRemoves)
{
    TQxSiteFieldList list(nullptr);
    list.AddSiteFieldValue(u"Alpha"_s, u"1"_s);
    list.AddSiteFieldValue(u"beta"_s, u"2"_s);

    // Setting finds the entry in any case, keeps its position and takes over the new spelling of
    // the name. Unlike adding, it leaves the tab as it is.
    list.SetSiteFieldValue(u"alpha"_s, u"a\tb"_s);
    EXPECT_EQ(list.FEntries, QStringList({u"alpha=a\tb"_s, u"beta=2"_s}));
    EXPECT_EQ(list.GetSiteFieldValue(u"ALPHA"_s), u"a\tb"_s);

    // A name not yet in the list is appended at the end.
    list.SetSiteFieldValue(u"gamma"_s, u"3 4"_s);
    EXPECT_EQ(list.FEntries.last(), u"gamma=3{SPASEP}4"_s);

    list.SetSiteFieldValue(u"BETA"_s, QString());
    EXPECT_EQ(list.Count(), 2);
    EXPECT_FALSE(list.IsField(u"beta"_s));
    EXPECT_EQ(list.GetSiteFieldValue(u"beta"_s), QString());
    // Clearing a name that is not in the list must not create an entry for it.
    list.SetSiteFieldValue(u"missing"_s, QString());
    EXPECT_EQ(list.Count(), 2);
}

TEST(SiteFieldList, IsFieldMatchesWholeNamesWithTheirCase)
{
    // IsField is stricter than the value lookup, which ignores case. Parts of a name and text from
    // a value must not match either, nor may the quotes that comma text puts around an entry with
    // a tab hide its name.
    TQxSiteFieldList list(nullptr);
    list.AddSiteFieldValue(u"abc"_s, u"1"_s);
    list.SetSiteFieldValue(u"tabbed"_s, u"x\ty"_s); // quoted in the comma text
    list.AddSiteFieldValue(u"none"_s, QString());

    const struct
    {
        QString name;
        bool expected;
    } cases[] = {
        {u"abc"_s, true},    {u"ABC"_s, false}, {u"ab"_s, false}, {u"bc"_s, false},
        {u"tabbed"_s, true}, {u"none"_s, true}, {u"1"_s, false},  {QString(), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(list.IsField(c.name), c.expected);
    }
}

// Loading and saving with the site

class SiteFieldTest : public SiteTest
{
protected:
    // The arguments go into the XML unescaped, so a caller has to write markup inside a value as
    // entities. Further child elements are passed ready-made in the last argument.
    static QString field(const QString &name, const QString &kind, const QString &more = {})
    {
        return u"<field><name>"_s + name + u"</name><kind>"_s + kind + u"</kind>"_s + more +
               u"</field>"_s;
    }
    // Opens a site with the given field elements. Without a version argument the version element
    // is present but empty.
    std::unique_ptr<TQxSite> openFields(const QString &fields, const QString &version = {})
    {
        auto site = openSite(u"<general><qxversion>"_s + version + u"</qxversion></general>"_s +
                                 u"<fields>"_s + fields + u"</fields>"_s,
                             false);
        return site;
    }
    // The folder name is appended without a separator, so FDirData has to end in one.
    static QString valueFile(const TQxSite &site, const QString &name)
    {
        return site.FDirData + u"_fields/"_s + name;
    }
    // Writes the bytes as given, so the caller supplies the byte order mark. The folder is made
    // first because the site may not have created it yet.
    static void writeValueFile(const TQxSite &site, const QString &name, const QByteArray &bytes)
    {
        QDir().mkpath(site.FDirData + u"_fields"_s);
        WriteBytes(valueFile(site, name), bytes);
    }
};

TEST_F(SiteFieldTest, ValueWithCommaBlankAndEqualsRoundTripsThroughItsFile)
{
    auto site = openFields(field(u"greet"_s, u"text"_s));
    ASSERT_TRUE(site->LoadSiteFields());
    site->FSiteFieldTexts->SetSiteFieldValue(u"greet"_s, u"Hi, =you\r\nbye"_s);
    site->FSiteFieldModified = true;

    ASSERT_TRUE(site->SaveSiteFields());
    EXPECT_FALSE(site->FSiteFieldModified);
    // The file holds the plain value; the tokens exist only in the list. The script file is
    // written too, although this is a text field.
    EXPECT_EQ(ReadBytes(valueFile(*site, u"greet_text.txt"_s)), Bom + "Hi, =you\r\nbye");
    EXPECT_EQ(ReadBytes(valueFile(*site, u"greet_script.txt"_s)), Bom);

    ASSERT_TRUE(site->LoadSiteFields());
    // Reading the file back escapes the value again. The empty script file adds no entry to the
    // script list, because the kind of the field decides which list it joins.
    EXPECT_EQ(site->FSiteFieldTexts->FEntries,
              QStringList{u"greet=Hi{COMSEP}{SPASEP}{EQUSEP}you{CRLF}bye"_s});
    EXPECT_EQ(site->FSiteFieldTexts->GetSiteFieldValue(u"greet"_s), u"Hi, =you\r\nbye"_s);
    EXPECT_EQ(site->FSiteFieldScripts->FEntries, QStringList());
}

TEST_F(SiteFieldTest, TabOfAScriptFileReadsAsBlankWhileASetValueKeepsIt)
{
    auto site = openFields(field(u"code"_s, u"script"_s));
    writeValueFile(*site, u"code_script.txt"_s, Bom + "a\tb\nc\r\n");
    site->FSiteFieldModified = true;
    ASSERT_TRUE(site->LoadSiteFields());
    EXPECT_FALSE(site->FSiteFieldModified);
    // Three things change on reading: the tab becomes a blank, the lone line feed becomes a full
    // line break pair, and the final line break is dropped.
    EXPECT_EQ(site->FSiteFieldScripts->GetSiteFieldValue(u"code"_s), u"a b\r\nc"_s);
    EXPECT_FALSE(site->FSiteFieldTexts->IsField(u"code"_s));

    site->FSiteFieldScripts->SetSiteFieldValue(u"code"_s, u"a\tb"_s);
    EXPECT_EQ(site->FSiteFieldScripts->GetSiteFieldValue(u"code"_s), u"a\tb"_s);
    ASSERT_TRUE(site->SaveSiteFields());
    // Saving preserves the tab on disk, so it is the next load that turns it into a blank in the
    // list.
    EXPECT_EQ(ReadBytes(valueFile(*site, u"code_script.txt"_s)), Bom + "a\tb");
    ASSERT_TRUE(site->LoadSiteFields());
    EXPECT_EQ(site->FSiteFieldScripts->GetSiteFieldValue(u"code"_s), u"a b"_s);
}

TEST_F(SiteFieldTest, EveryFieldGetsBothFilesAndAnEmptiedValueLeavesTheList)
{
    auto site = openFields(field(u"widget"_s, u"script"_s) + field(u"note"_s, u"text"_s) +
                           u"<field><name>plain</name></field>"_s);
    ASSERT_TRUE(site->LoadSiteFields());
    // The field without a kind counts as text, so the text list holds note and plain.
    EXPECT_EQ(site->FSiteFieldTexts->Count(), 2);
    EXPECT_EQ(site->FSiteFieldScripts->Count(), 1);
    site->FSiteFieldScripts->SetSiteFieldValue(u"widget"_s, u"<b>\n</b>"_s);
    site->FSiteFieldTexts->SetSiteFieldValue(u"note"_s, u"n"_s);
    site->FSiteFieldTexts->SetSiteFieldValue(u"plain"_s, QString());
    EXPECT_FALSE(site->FSiteFieldTexts->IsField(u"plain"_s));

    ASSERT_TRUE(site->SaveSiteFields());
    EXPECT_EQ(ReadBytes(valueFile(*site, u"widget_text.txt"_s)), Bom);
    EXPECT_EQ(ReadBytes(valueFile(*site, u"widget_script.txt"_s)), Bom + "<b>\r\n</b>");
    EXPECT_EQ(ReadBytes(valueFile(*site, u"note_text.txt"_s)), Bom + "n");
    EXPECT_EQ(ReadBytes(valueFile(*site, u"note_script.txt"_s)), Bom);
    // The emptied value has left the list, yet its file is still written and holds just the byte
    // order mark.
    EXPECT_EQ(ReadBytes(valueFile(*site, u"plain_text.txt"_s)), Bom);
}

TEST_F(SiteFieldTest, OldTextElementMovesIntoItsFileAndIsWrittenAgainOnSave)
{
    // Here the value still sits in the document, where a line break is stored as a token but the
    // comma and the blank are not.
    auto site = openFields(field(u"intro"_s, u"text"_s, u"<text>Hello, world{CRLF}!</text>"_s));
    ASSERT_TRUE(site->LoadSiteFields());
    // Loading alone writes the decoded value to the file and then takes the element out of the
    // document, so the value has one home from then on.
    EXPECT_EQ(ReadBytes(valueFile(*site, u"intro_text.txt"_s)), Bom + "Hello, world\r\n!");
    EXPECT_EQ(site->FXMLData->FindTag(u"site.fields.field.text"_s), nullptr);
    EXPECT_EQ(site->FSiteFieldTexts->GetSiteFieldValue(u"intro"_s), u"Hello, world\r\n!"_s);

    site->FSiteFieldTexts->SetSiteFieldValue(u"intro"_s, u"Changed"_s);
    site->FSiteFieldModified = true;
    ASSERT_TRUE(site->SaveSiteFields());
    EXPECT_EQ(ReadBytes(valueFile(*site, u"intro_text.txt"_s)), Bom + "Changed");
}

TEST_F(SiteFieldTest, OldScriptNamesItsListedFilesInTheFieldsFolder)
{
    QDir().mkpath(filePath(u"disk"_s));
    WriteBytes(filePath(u"disk/Widget.js"_s), "js");
    // The listed paths are separated by {CRLF}. One file exists, one is missing, and one has a
    // Windows path that offers nothing to copy.
    const QString files = filePath(u"disk/Widget.js"_s) + u"{CRLF}"_s +
                          filePath(u"disk/missing.js"_s) + u"{CRLF}C:\\old\\lib.js"_s;
    auto site = openFields(field(u"w"_s, u"script"_s,
                                 u"<files>"_s + files + u"</files><script>"_s +
                                     u"&lt;script src='widget.JS'&gt;x(\"WIDGET.js\", "_s +
                                     u"'missing.js', 'lib.js')&lt;/script&gt;</script>"_s),
                           u"13.0.0.1"_s);
    ASSERT_TRUE(site->LoadSiteFields());

    // A reference to the copied file is found in any case and with either kind of quote. It is
    // rewritten in double quotes with the spelling of the listed file, so 'widget.JS' becomes
    // "_fields/Widget.js". Names whose files were not copied stay untouched.
    const QString expected =
        u"<script src=\"_fields/Widget.js\">x(\"_fields/Widget.js\", 'missing.js', "
        "'lib.js')</script>"_s;
    EXPECT_EQ(site->FSiteFieldScripts->GetSiteFieldValue(u"w"_s), expected);
    EXPECT_EQ(ReadBytes(valueFile(*site, u"w_script.txt"_s)), Bom + expected.toUtf8());
    // The copy goes to the output folder, not to the data folder that holds the value files.
    EXPECT_EQ(ReadBytes(site->FDirOutput + u"_fields/Widget.js"_s), "js");
    EXPECT_EQ(site->FXMLData->FindTag(u"site.fields.field.script"_s), nullptr);
    // The file list stays behind, unlike the script element, because garbage collection still
    // needs it to know which copies are in use.
    EXPECT_NE(site->FXMLData->FindTag(u"site.fields.field.files"_s), nullptr);
}

TEST_F(SiteFieldTest, ScriptFileOfASiteBeforeVersionFiveHasItsReferencesMoved)
{
    QDir().mkpath(filePath(u"disk"_s));
    WriteBytes(filePath(u"disk/a.js"_s), "js");
    const QString more = u"<files>"_s + filePath(u"disk/a.js"_s) + u"</files>"_s;
    for (const auto &[version, expected] :
         {std::pair{u"4.2.0.10"_s, QByteArray("src=\"_fields/a.js\"")},
          std::pair{u"5.0.0.1"_s, QByteArray("src='a.js'")}}) {
        SCOPED_TRACE(version.toStdString());
        auto site = openFields(field(u"s"_s, u"script"_s, more), version);
        writeValueFile(*site, u"s_script.txt"_s, Bom + "src='a.js'");
        ASSERT_TRUE(site->LoadSiteFields());
        EXPECT_EQ(site->FSiteFieldScripts->GetSiteFieldValue(u"s"_s), QString::fromUtf8(expected));
        EXPECT_EQ(ReadBytes(valueFile(*site, u"s_script.txt"_s)), Bom + expected);
        // The site is closed before its folder is deleted, so the second round starts without
        // files from the first.
        site.reset();
        QDir(siteDir()).removeRecursively();
    }
}

TEST_F(SiteFieldTest, FailedCopyOfAUsedFileReachesTheOpening)
{
    QDir().mkpath(filePath(u"disk"_s));
    WriteBytes(filePath(u"disk/big.js"_s), "content");
    auto site = openFields(
        field(u"s"_s, u"script"_s,
              u"<files>"_s + filePath(u"disk/big.js"_s) + u"</files><script>'big.js'</script>"_s));
    // The target folder exists beforehand, which leaves the copy itself as the step that fails.
    QDir().mkpath(site->FDirOutput + u"_fields"_s);
    {
        // With a size limit of zero, content cannot be written to a file until the scope ends.
        ScopedFileSizeLimit limit(0);
        // A failed copy throws, whereas a value file that cannot be written makes loading return
        // false.
        EXPECT_THROW(site->LoadSiteFields(), std::runtime_error);
    }
    // The script element is still there, so a failed opening loses no script.
    EXPECT_NE(site->FXMLData->FindTag(u"site.fields.field.script"_s), nullptr);
}

TEST_F(SiteFieldTest, FailedWriteKeepsTheFieldsModifiedAndThePreviousFile)
{
    auto site = openFields(field(u"t"_s, u"text"_s));
    writeValueFile(*site, u"t_text.txt"_s, Bom + "before");
    ASSERT_TRUE(site->LoadSiteFields());
    site->FSiteFieldTexts->SetSiteFieldValue(u"t"_s, u"after"_s);
    site->FSiteFieldModified = true;
    {
        ScopedFileSizeLimit limit(0);
        EXPECT_FALSE(site->SaveSiteFields());
    }
    // The flag must survive a failed save, or the unsaved value would pass for stored. The old
    // file is intact too, so a failed write may not truncate it first.
    EXPECT_TRUE(site->FSiteFieldModified);
    EXPECT_EQ(ReadBytes(valueFile(*site, u"t_text.txt"_s)), Bom + "before");

    // With the limit gone, the same save succeeds without another edit.
    EXPECT_TRUE(site->SaveSiteFields());
    EXPECT_FALSE(site->FSiteFieldModified);
    EXPECT_EQ(ReadBytes(valueFile(*site, u"t_text.txt"_s)), Bom + "after");
}

TEST_F(SiteFieldTest, OldTextThatCannotBeWrittenStaysInTheDocument)
{
    auto site = openFields(field(u"t"_s, u"text"_s, u"<text>keep me</text>"_s));
    {
        ScopedFileSizeLimit limit(0);
        EXPECT_FALSE(site->LoadSiteFields());
    }
    // The element may go only once its file is written, as it is the sole stored copy until then.
    // The list is filled all the same, so the value stays usable.
    EXPECT_EQ(site->FXMLData->ReadString(u"site.fields.field.text"_s), u"keep me"_s);
    EXPECT_EQ(site->FSiteFieldTexts->GetSiteFieldValue(u"t"_s), u"keep me"_s);
}

TEST_F(SiteFieldTest, UnreadableValueFileGivesAnEmptyValue)
{
    auto site = openFields(field(u"t"_s, u"text"_s));
    // A folder can be neither read as a file nor mistaken for a missing one. Loading still
    // succeeds and keeps the field with an empty value.
    QDir().mkpath(valueFile(*site, u"t_text.txt"_s)); // a folder where the file belongs
    ASSERT_TRUE(site->LoadSiteFields());
    EXPECT_TRUE(site->FSiteFieldTexts->IsField(u"t"_s));
    EXPECT_EQ(site->FSiteFieldTexts->GetSiteFieldValue(u"t"_s), QString());
}

TEST_F(SiteFieldTest, NamesThatCannotNameAFileAreLeftAlone)
{
    const QString old = u"<text>old</text>"_s;
    // Five names are refused: three contain a path separator, one is empty, and one has an equals
    // sign, which would end the name early in a name=value entry. The last one shows that a good
    // field beside them still loads.
    auto site = openFields(field(u"../escape"_s, u"text"_s, old) + field(u"a/b"_s, u"text"_s, old) +
                           field(u"a\\b"_s, u"text"_s, old) + field(QString(), u"text"_s, old) +
                           field(u"x=y"_s, u"text"_s, old) + field(u"ok"_s, u"text"_s, old));
    ASSERT_TRUE(site->LoadSiteFields());
    EXPECT_EQ(site->FSiteFieldTexts->FEntries, QStringList{u"ok=old"_s});
    EXPECT_EQ(site->FXMLData->FindTag(u"site.fields"_s)->FindTags(u"field"_s).size(), 6);
    int oldTexts = 0;
    // Counts the fields that still hold their old text. Only ok was moved to a file, so five of
    // the six remain and no refused value is lost.
    for (const TXMLTag *f : site->FXMLData->FindTag(u"site.fields"_s)->FindTags(u"field"_s))
        oldTexts += f->FindTag(u"text"_s) != nullptr;
    EXPECT_EQ(oldTexts, 5);

    site->FSiteFieldModified = true;
    ASSERT_TRUE(site->SaveSiteFields());
    EXPECT_EQ(QDir(site->FDirData + u"_fields"_s).entryList(QDir::Files),
              QStringList({u"ok_script.txt"_s, u"ok_text.txt"_s}));
    // Seen from the fields folder, ../escape would land one level up, directly in the data folder.
    EXPECT_FALSE(QFileInfo::exists(site->FDirData + u"escape_text.txt"_s));
    EXPECT_FALSE(QFileInfo::exists(site->FDirData + u"_fields/a"_s));
}

TEST_F(SiteFieldTest, ListedFileNamesNeverLeaveTheFieldsFolder)
{
    QDir().mkpath(filePath(u"disk"_s));
    WriteBytes(filePath(u"disk/ok.js"_s), "js");
    // The first path ends in two dots and the second in a slash, which leaves no file name. The
    // last two end in the same name, one relative and one absolute, and give a single copy.
    const QString files = filePath(u"disk/.."_s) + u"{CRLF}"_s + filePath(u"disk/"_s) +
                          u"{CRLF}disk/ok.js{CRLF}"_s + filePath(u"disk/ok.js"_s);
    auto site = openFields(
        field(u"s"_s, u"script"_s, u"<files>"_s + files + u"</files><script>'ok.js'</script>"_s));
    ASSERT_TRUE(site->LoadSiteFields());
    // Folders are listed as well, so a directory created by mistake would show up here.
    EXPECT_EQ(
        QDir(site->FDirOutput + u"_fields"_s).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
        QStringList{u"ok.js"_s});
    EXPECT_EQ(site->FSiteFieldScripts->GetSiteFieldValue(u"s"_s), u"\"_fields/ok.js\""_s);
}

TEST_F(SiteFieldTest, FieldsDifferingOnlyInCaseDoNotOverwriteEachOther)
{
    // The field that comes first in the document wins, and the later one is skipped because the
    // lists look up names in any case. This setup needs a file system that keeps the two spellings
    // apart.
    auto site = openFields(field(u"Foo"_s, u"text"_s) + field(u"foo"_s, u"text"_s));
    writeValueFile(*site, u"Foo_text.txt"_s, Bom + "first");
    writeValueFile(*site, u"foo_text.txt"_s, Bom + "second");
    ASSERT_TRUE(site->LoadSiteFields());
    EXPECT_EQ(site->FSiteFieldTexts->FEntries, QStringList{u"Foo=first"_s});
    site->FSiteFieldModified = true;
    ASSERT_TRUE(site->SaveSiteFields());
    EXPECT_EQ(ReadBytes(valueFile(*site, u"Foo_text.txt"_s)), Bom + "first");
    // The file of the skipped field keeps its bytes, since saving writes nothing for it.
    EXPECT_EQ(ReadBytes(valueFile(*site, u"foo_text.txt"_s)), Bom + "second");
}

TEST_F(SiteFieldTest, GarbageCollectKeepsWhatFieldsUseAndDiscardsTheRest)
{
    // The listed paths use both kinds of separator, and just their last part counts: Logo.PNG and
    // w.js.
    auto site = openFields(
        field(u"Intro"_s, u"text"_s) +
        field(u"w"_s, u"script"_s, u"<files>C:\\Users\\me\\Logo.PNG{CRLF}/home/me/w.js</files>"_s));
    const QString data = site->FDirData + u"_fields/"_s;
    const QString output = site->FDirOutput + u"_fields/"_s;
    QDir().mkpath(data);
    QDir().mkpath(output + u"folder"_s);
    // Of these, gone_text.txt belongs to no field and has to go. The file notes.md stays because
    // its name does not have the form of a value file.
    for (const QString &name : {u"intro_text.txt"_s, u"INTRO_SCRIPT.TXT"_s, u"w_text.txt"_s,
                                u"gone_text.txt"_s, u"notes.md"_s})
        WriteBytes(data + name, "v");
    // Neither stray.css nor noext is listed by a field, so both are removed, while logo.png
    // matches Logo.PNG despite the case.
    for (const QString &name : {u"logo.png"_s, u"w.js"_s, u"stray.css"_s, u"noext"_s})
        WriteBytes(output + name, "f");

    // Lists that hold no site collect nothing.
    TQxSiteFieldList(nullptr).GarbageCollect();
    ASSERT_TRUE(site->LoadSiteFields());
    // Called on the script list, it clears both folders and respects the files of text fields too,
    // since it goes by the fields of the site and not by the entries of one list.
    site->FSiteFieldScripts->GarbageCollect();

    EXPECT_EQ(
        QDir(data).entryList(QDir::Files),
        QStringList({u"INTRO_SCRIPT.TXT"_s, u"intro_text.txt"_s, u"notes.md"_s, u"w_text.txt"_s}));
    // The subfolder survives, as only files are collected.
    EXPECT_EQ(QDir(output).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList({u"folder"_s, u"logo.png"_s, u"w.js"_s}));
}

} // namespace uqxSiteFieldList_test
