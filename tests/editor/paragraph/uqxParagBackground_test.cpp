#include "editor/paragraph/fqxFrameBrick.h"
#include "editor/paragraph/uqxParagBackground.h"

#include "SharedUni/sNKUtilsHTML.h"

#include "support/NodeScript.h"

#include <QJsonArray>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace uqxParagBackground_test {

// Uids, colours and style text that would end a string literal or the script itself stay
// data: each script names exactly the element of the value it was given, and runs nothing else.
TEST(ParagBackgroundScripts, HostileIdsAndStylesStayData)
{
    if (!HaveNode())
        GTEST_SKIP() << "node is missing";
    // One value tries several ways out of a literal: both kinds of quote, a closing script tag,
    // and a final backslash that would escape the quote after it. If any of its code ran,
    // window.hit would become 1.
    const QString hostile = u"a\"');window.hit=1;//</script>\\"_s;
    // A recording page: ids asked for, calls made, and the style elements made.
    const QString page = uR"JS(
var log=[];window.hit=0;var made={};
var document={head:{appendChild:function(e){made[e.id]=e;}},
  getElementById:function(id){log.push("id:"+id);return made[id]||null;},
  createElement:function(t){return {tag:t};}};
function J(x){var o={x:x};["replaceWith","carousel","css","animate","offset"].forEach(function(m){
  o[m]=function(){log.push(m+":"+Array.prototype.map.call(arguments,function(a){
    return typeof a==="string"||typeof a==="number"?String(a):typeof a;}).join("|"));
    return m==="offset"?{top:0}:o;};});return o;}
var $=function(x){return J(x&&x.tag===undefined&&typeof x==="object"?"<el>":x);};
function mpv_showpic(p,n){log.push("show:"+p+":"+n);}
function mpv_filterthumbs(p,i){log.push("filter:"+p+":"+JSON.stringify(i));}
)JS"_s;
    // The fake getElementById logs the id and then returns null for an element not made yet, yet $
    // still wraps that null and logs the calls on it. So the replace case shows a lookup followed
    // by replaceWith.
    const struct
    {
        const char *what;
        QString script;
        QStringList expected;
    } cases[] = {
        {"replace",
         FrameBrickScript(BkgReplaceScript(hostile), u"12"_s, u"<p>"_s + hostile),
         {u"id:"_s + hostile + u"_container"_s, u"replaceWith:<p>"_s + hostile}},
        {"show", MpvShowPicScript(hostile, 2), {u"show:"_s + hostile + u":2"_s}},
        {"filter", MpvFilterThumbsScript(hostile), {u"filter:"_s + hostile + u":[]"_s}},
        {"carousel", CarouselScript(hostile, 1), {u"id:carousel-"_s + hostile, u"carousel:1"_s}},
        {"ribbon", RibbonColorStyleScript(u"#12AB34"_s, hostile), {u"id:dynamic12AB34"_s}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QString error;
        // The third expression falls back to an empty string, since the style element exists in
        // the ribbon case alone.
        const QJsonArray values = NodeValues(
            page + c.script,
            {u"window.hit"_s, u"log"_s, u"made.dynamic12AB34?made.dynamic12AB34.textContent:''"_s},
            &error);
        ASSERT_EQ(error, QString());
        ASSERT_EQ(values.size(), 3);
        EXPECT_EQ(values.at(0).toInt(), 0);
        QStringList log;
        for (const QJsonValue &v : values.at(1).toArray())
            log << v.toString();
        EXPECT_EQ(log, c.expected);
        if (QLatin1String(c.what) == "ribbon"_L1) {
            EXPECT_EQ(values.at(2).toString(), hostile);
        }
    }
}

// The grids a catalogue offers, and the clipboard texts that name an animation file.
TEST(ParagBackgroundScripts, GridsAndAnimationAddresses)
{
    // Entries read label=classes, and the plus variants add the repeat class to the same grid.
    EXPECT_EQ(
        GridPresetEntries(u"Grille"_s),
        (QStringList{u"Grille=grid-1"_s, u"Grille 1/2=grid-1-2"_s, u"Grille 1/2+=grid-1-2 repeat"_s,
                     u"Grille 1/3=grid-1-3"_s, u"Grille 1/3+=grid-1-3 repeat"_s}));
    const struct
    {
        const char *text;
        bool animation;
    } cases[] = {
        {"https://x.org/lottie/a.json", true},
        {"https://x.org/lottie/a.JSON", true},
        {"https://x.org/lottie/a.lottie", true},
        {"https://x.org/Lottie/a.json", false},
        {"https://x.org/a/a.json", false},
        {"lottie.json ", false},
        {"", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsAnimationAddress(QString::fromLatin1(c.text)), c.animation) << c.text;
}

} // namespace uqxParagBackground_test
