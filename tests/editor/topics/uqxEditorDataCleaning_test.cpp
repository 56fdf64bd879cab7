/*
 * Checks what a cleaning level does to editor markup, both in the text it leaves and in the lines
 * it logs. The constants are the markup inputs; the first test runs them through a table of level,
 * input, expected text and expected return value. The second test feeds one of them in again with
 * logging turned to a temporary file and reads back which phases were announced.
 */
#include "editor/topics/uqxEditorDataCleaning.h"

#include "SharedUni/sNKLog.h"

#include "support/ZanvoTest.h"

#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace uqxEditorDataCleaning_test {

using namespace Qt::StringLiterals;

const QString kNested = u"a<div id=\"cke_pastebin\"><div>x<div>y</div></div><p>z</p></div>b"_s;
const QString kUnclosed = u"a<div id=\"cke_pastebin\"><div>x</div>b<p>c</p>"_s;
// Two paste bins side by side: one call takes out the first and leaves the second, so the result
// still holds "2".
const QString kTwice = u"<div id=\"cke_pastebin\">1</div>m<div id=\"cke_pastebin\">2</div>"_s;
const QString kHidden = u"<span style=\"display: none;\">&nbsp;<span>i</span></span>z"_s;
const QString kClass = u"<p class=\"cke_editable cke_inline\" id=\"k\" title=\"t\">x</p>"_s;
const QString kAttrs =
    u"<a href=\"u\" data-cke-saved-href=\"u\" data-cke-x=1 data-cke-Big=\"v\" target=\"\">x</a>"_s;

TEST(EditorDataCleaning, EachLevelRunsItsPhases)
{
    // The return value isn't a plain "text changed" flag: kClass at level 0 and kAttrs at level 3
    // both come back altered, yet false is expected.
    const struct
    {
        int level;
        QString html;
        QString cleaned;
        bool removed;
    } cases[] = {
        // Editor elements: the paste bin with everything nested in it, through its own end.
        {0, kNested, u"ab"_s, true},
        {3, kNested, u"ab"_s, true},
        {-1, kNested, kNested, false},
        {2, kNested, kNested, false},
        {4, kNested, kNested, false},
        {0, kUnclosed, kUnclosed, false},
        {0, kTwice, u"m<div id=\"cke_pastebin\">2</div>"_s, true},
        {1, kHidden, u"z"_s, true},
        // The editor's class goes alone: the tag keeps its later attributes.
        {0, kClass, u"<p id=\"k\" title=\"t\">x</p>"_s, false},
        {2, kClass, kClass, false},
        // Quoted "data-cke-" attributes go; unquoted ones and upper-case names stay.
        {0, kAttrs, u"<a href=\"u\" data-cke-x=1 data-cke-Big=\"v\">x</a>"_s, true},
        {-1, kAttrs, u"<a href=\"u\" data-cke-x=1 data-cke-Big=\"v\">x</a>"_s, true},
        {3, kAttrs,
         u"<a href=\"u\" data-cke-saved-href=\"u\" data-cke-x=1 data-cke-Big=\"v\">x</a>"_s, false},
        {4, kAttrs, kAttrs, false},
        {0, u"<a data-cke-a=\"1\" data-cke-b=\"2\">"_s, u"<a>"_s, true},
        {0, u"<a data-cke-a=\""_s, u"<a data-cke-a=\""_s, false},
        {0, QString(), QString(), false},
    };
    for (const auto &c : cases) {
        // The function edits its argument in place and the table is const, so each case works on a
        // copy.
        QString html = c.html;
        EXPECT_EQ(CleanEditorDataAttributes(html, c.level), c.removed)
            << c.level << " " << c.html.toStdString();
        EXPECT_EQ(html, c.cleaned) << c.level << " " << c.html.toStdString();
    }
}

TEST(EditorDataCleaning, LogsThePhasesOfItsLevel)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(u"z.log"_s);
    // Deleting the file first keeps the lines of an earlier level out of this result.
    const auto lines = [&](int level) {
        QFile::remove(file);
        SetLogFile(file, 0);
        // Runs as the lambda returns, after the file has been read, so the log doesn't stay
        // pointed into the temporary directory.
        const auto reset = qScopeGuard([] { SetLogFile(QString(), 0); });
        QString html = kAttrs;
        CleanEditorDataAttributes(html, level);
        QFile f(file);
        QStringList found;
        // A file that can't be opened gives an empty list, which is also what the quiet levels
        // expect.
        if (f.open(QIODevice::ReadOnly))
            for (const QString &line : QString::fromUtf8(f.readAll()).split(u"\r\n"_s))
                if (const qsizetype at = line.indexOf(u"cke-data"_s); at >= 0)
                    found << line.mid(at);
        return found;
    };
    const QString start = u"cke-data cleaning (Start site.xml)"_s;
    const QString end = u"cke-data cleaning (End site.xml)"_s;
    const QString pstart = u"cke-data cleaning (Start parag)"_s;
    const QString pend = u"cke-data cleaning (End parag)"_s;
    // List comparison also fixes the order: the site.xml phase ends before the parag phase starts.
    EXPECT_EQ(lines(1), QStringList({start, end, pstart, pend}));
    EXPECT_EQ(lines(2), QStringList({pstart, pend}));
    EXPECT_EQ(lines(3), QStringList({start, end}));
    for (const int quiet : {-1, 0, 4})
        EXPECT_EQ(lines(quiet), QStringList()) << quiet;
}

} // namespace uqxEditorDataCleaning_test
