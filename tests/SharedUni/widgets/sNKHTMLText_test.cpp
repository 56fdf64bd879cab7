/*
 * Checks how TDzHTMLText turns its small markup into rich text and which clicked links it opens.
 * The first two tests call the static converter directly and compare strings, so they need no
 * label. The last one emits linkActivated on a label by hand and watches two ends: the LinkClicked
 * signal and the addresses caught by the UrlRecorder.
 */
#include "SharedUni/widgets/sNKHTMLText.h"

#include "SharedUni/sNKUtilsOS.h"

#include "support/UrlRecorder.h"
#include "support/ZanvoTest.h"

#include <QDesktopServices>
#include <QScopeGuard>
#include <QUrl>

namespace sNKHTMLText_test {

TEST(HTMLLabel, MarkupBecomesRichTextAndStrayTextStaysText)
{
    // Three different components make a swapped colour channel show up against the expected
    // #123456.
    const QColor link(0x12, 0x34, 0x56);
    // In the last case the font tag ends at the first closing bracket, so the script tag is
    // dropped as unknown and the second bracket remains as text. The span stays without a style.
    const struct
    {
        const char *markup;
        const char *richText;
    } cases[] = {
        {"<b>bold</b> <i>it</i><br>next", "<b>bold</b> <i>it</i><br>next"},
        {"<C>middle</C><R>right</R>",
         "<div align=\"center\">middle</div><div align=\"right\">right</div>"},
        {"<fc:#ff0000>red</fc><fs:14>big</fs>",
         "<span style=\"color:#ff0000\">red</span><span style=\"font-size:14pt\">big</span>"},
        {"<ul><li>one</li></ul>", "<ul><li>one</li></ul>"},
        {"<a:https://example.com/?a=1&b=2>go</a>",
         "<a href=\"https://example.com/?a=1&amp;b=2\" style=\"color:#123456\">go</a>"},
        // Entities the label knows stay; any other ampersand and stray brackets are text.
        {"a &lt;b&gt; &amp; c & d", "a &lt;b&gt; &amp; c &amp; d"},
        {"x > y", "x &gt; y"},
        // Unknown tags are left out, their text shown.
        {"<script>alert(1)</script><img src=x onerror=alert(1)>", "alert(1)"},
        // Values that would leave their attribute or style are not carried over.
        {"<a:\" onclick=\"alert(1)>x</a>",
         "<a href=\"&quot; onclick=&quot;alert(1)\" style=\"color:#123456\">x</a>"},
        {"<fc:red;background:url(x)>t</fc>", "<span>t</span>"},
        {"<fn:Arial'><script>>t</fn>", "<span>&gt;t</span>"},
    };
    // The markup goes into the failure message, as the line number is the same for every case.
    for (const auto &c : cases)
        EXPECT_EQ(TDzHTMLText::MarkupToRichText(QString::fromUtf8(c.markup), link),
                  QString::fromUtf8(c.richText))
            << c.markup;
}

TEST(HTMLLabel, HoveredLinkTakesTheHoverColour)
{
    // The converter picks the hovered link by its address, so the two links must differ in it.
    const QString markup = QStringLiteral("<a:https://a.example>a</a><a:https://b.example>b</a>");
    const QString rich = TDzHTMLText::MarkupToRichText(markup, QColor(Qt::blue), QColor(Qt::red),
                                                       QStringLiteral("https://b.example"));
    EXPECT_TRUE(rich.contains(QStringLiteral("a.example\" style=\"color:#0000ff\"")));
    EXPECT_TRUE(rich.contains(QStringLiteral("b.example\" style=\"color:#ff0000\"")));
}

TEST(HTMLLabel, OpensOnlyWebAndMailAddresses)
{
    UrlRecorder recorder;
    TDzHTMLText label;
    QStringList clicked;
    QObject::connect(&label, &TDzHTMLText::LinkClicked,
                     [&clicked](const QString &address) { clicked << address; });
    for (const char *address :
         {"javascript:alert(1)", "file:///etc/passwd", "ftp://x.example/", "https://example.com/a",
          "mailto:me@example.com", "http://", "https:relative"})
        emit label.linkActivated(QString::fromLatin1(address));
    EXPECT_EQ(clicked.size(), 7);
    EXPECT_EQ(recorder.opened, QStringList({QStringLiteral("https://example.com/a"),
                                            QStringLiteral("mailto:me@example.com")}));

    recorder.opened.clear();
    label.AutoOpenLink = false;
    emit label.linkActivated(QStringLiteral("https://example.com/b"));
    EXPECT_TRUE(recorder.opened.isEmpty());
    // A leading blank and mixed case neither hide a refused scheme nor spoil an accepted one.
    EXPECT_FALSE(ShellOpenURL(QStringLiteral(" JavaScript:alert(1)")));
    EXPECT_TRUE(ShellOpenURL(QStringLiteral(" HTTPS://example.com ")));
}

} // namespace sNKHTMLText_test
