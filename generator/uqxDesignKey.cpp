#include "generator/uqxDesignKey.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKUtilsHTML.h"
#include "generator/uqxGenerator.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

bool IsPageKey(QStringView key)
{
    if (key.size() < 16 || key.size() > 64)
        return false;
    for (const QChar c : key)
        if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z')))
            return false;
    return true;
}

QString PageKeyMark(const QString &key)
{
    return u"/*"_s + key + u"*/"_s;
}

QString PageKeyConfirmPrefix(const QString &key)
{
    return key + u'\n';
}

QString ScriptNonce(const TQxGenerator &gen)
{
    return gen.PageKey().isEmpty() ? QString() : u" nonce=\""_s + gen.PageKey() + u'"';
}

QString WithScriptNonce(const TQxGenerator &gen, QString markup)
{
    const QString nonce = ScriptNonce(gen);
    if (nonce.isEmpty())
        return markup;
    static const QLatin1StringView open("<script");
    for (qsizetype at = markup.indexOf(open, 0, Qt::CaseInsensitive); at >= 0;
         at = markup.indexOf(open, at + open.size(), Qt::CaseInsensitive)) {
        const qsizetype after = at + open.size();
        if (after >= markup.size())
            break;
        const QChar next = markup.at(after);
        if (next != u'>' && !next.isSpace())
            continue;
        const qsizetype end = markup.indexOf(u'>', after);
        if (end < 0)
            break;
        if (markup.mid(after, end - after).contains(u"nonce="_s, Qt::CaseInsensitive))
            continue;
        markup.insert(after, nonce);
    }
    return markup;
}

QString ScriptOpen(const TQxGenerator &gen, QStringView attributes)
{
    QString open = u"<script"_s + ScriptNonce(gen) + attributes.toString() + u'>';
    if (!gen.PageKey().isEmpty())
        open += PageKeyMark(gen.PageKey());
    return open;
}

QString HandlerOpen(const TQxGenerator &gen, QLatin1StringView event)
{
    if (gen.PageKey().isEmpty())
        return u"on"_s + event + u"=\""_s;
    return u"data-znv-on"_s + event + u"=\""_s + PageKeyMark(gen.PageKey());
}

QString SealHandlers(const TQxGenerator &gen, const QString &markup)
{
    if (gen.PageKey().isEmpty())
        return markup;
    static const QRegularExpression handler(QStringLiteral(R"((\s)on([a-z]+)=("[^"]*"|'[^']*'))"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QString mark = PageKeyMark(gen.PageKey());
    QString sealed;
    qsizetype from = 0;
    for (auto it = handler.globalMatch(markup); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString value = m.captured(3);
        sealed += markup.mid(from, m.capturedStart() - from) + m.captured(1) + u"data-znv-on"_s +
                  m.captured(2).toLower() + u'=' + value.front() + mark + value.mid(1);
        from = m.capturedEnd();
    }
    return sealed + markup.mid(from);
}

// Runs the program's handlers of the page: a handler attribute "data-znv-on" + type whose value
// begins with the key's mark, on the event's target and, while the event bubbles and no handler
// stopped it, on its ancestors. The code runs as an inline handler would (this, event,
// window.event, false to cancel the default), through a script element carrying the key: the
// page's policy runs no handler written into the markup.
static const char16_t kHandlerRunner[] =
    uR"JS((function(){var K="{KEY}",M="/*"+K+"*/";)JS"
    uR"JS(function run(code,self,ev){var s=document.createElement("script");s.nonce=K;)JS"
    uR"JS(window.__znvCall=[self,ev];window.__znvResult=undefined;)JS"
    uR"JS(s.text="window.__znvResult=(function(event){"+code+"\n}).call(window.__znvCall[0],window.__znvCall[1]);";)JS"
    uR"JS((document.head||document.documentElement).appendChild(s);s.parentNode.removeChild(s);)JS"
    uR"JS(var r=window.__znvResult;window.__znvCall=window.__znvResult=undefined;return r;})JS"
    uR"JS(window.znvRunKeyed=function(code){code=String(code==null?"":code);)JS"
    uR"JS(if(code.replace(/^\s+/,"").indexOf(M)!==0){if(window.console)console.warn("Design page: a script without the page's key was not run");return;})JS"
    uR"JS(var s=document.createElement("script");s.nonce=K;s.text=code;)JS"
    uR"JS((document.head||document.documentElement).appendChild(s);s.parentNode.removeChild(s);};)JS"
    uR"JS(function dispatch(e){var a="data-znv-on"+e.type;)JS"
    uR"JS(for(var n=e.target;n&&n.nodeType===1;n=n.parentNode){var c=n.getAttribute(a);)JS"
    uR"JS(if(c&&c.indexOf(M)===0){if(run(c,n,e)===false)e.preventDefault();)JS"
    uR"JS(var h=n.tagName=="A"?String(n.getAttribute("href")||""):"";if(/^\s*javascript:/i.test(h))e.preventDefault();)JS"
    uR"JS(if(e.cancelBubble)break;}if(!e.bubbles)break;}})JS"
    uR"JS(["click","dblclick","change","input","submit","mousedown","mouseup","mouseover","mouseout",)JS"
    uR"JS("keydown","keyup","keypress","focus","blur","load","error"].forEach(function(t){)JS"
    uR"JS(document.addEventListener(t,dispatch,true);});})();)JS";

QString DesignHeadGuard(const TQxGenerator &gen)
{
    const QString &key = gen.PageKey();
    if (key.isEmpty())
        return QString();
    QString sources = u"'nonce-"_s + key + u'\'';
    const QString &scripts = gen.Switches().ScriptsSource;
    // A source of the policy is a plain address: anything else would add to the policy or leave
    // the attribute, which is written as is (the design view finds the key in it).
    static const QRegularExpression plain(
        QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://[A-Za-z0-9._~/-]+$"));
    if (plain.match(scripts).hasMatch())
        sources += u' ' + scripts;
    // Eval stays: the program's chart library compiles its label templates with it. Content
    // reaches eval only through a script it cannot run, or through jQuery's running of the
    // scripts of inserted HTML, which the page hands to the key check (DesignJQueryGuard).
    sources += u" 'unsafe-eval'"_s;
    return u"<meta http-equiv=\"Content-Security-Policy\" content=\"script-src "_s + sources +
           u"; object-src 'none'; base-uri 'none'\">"_s +
           u"<meta name=\"znv-channel\" content=\""_s + gen.ChannelKey() + u"\">"_s +
           u"<script nonce=\""_s + key + u"\">"_s +
           QString::fromUtf16(kHandlerRunner).replace(u"{KEY}"_s, key) + u"</script>"_s;
}

// jQuery runs the scripts of HTML it inserts through its eval, which the page's policy refuses:
// the program's inline ones (with the mark) run through the handler runner instead, and a
// script file only from the program's script folder, read at once as jQuery does. A script file
// asked for by jQuery's ajax is loaded as a script element, which the policy lets through only
// from that folder.
static const char16_t kJQueryGuard[] =
    uR"JS(if(window.jQuery){(function($){var S={SCRIPTS};)JS"
    uR"JS(function own(u){if(!S)return false;var a=document.createElement("a");a.href=u;return String(a.href).indexOf(S)===0;})JS"
    uR"JS($.globalEval=function(c){window.znvRunKeyed(c);};)JS"
    uR"JS($._evalUrl=function(u){if(!own(u))return;var x=new XMLHttpRequest();x.open("GET",u,false);x.send();)JS"
    uR"JS(if(x.status==200||x.status==0)window.znvRunKeyed("{MARK}"+x.responseText);};)JS"
    uR"JS($.ajaxPrefilter("script",function(o){o.crossDomain=true;});})(jQuery);})JS";

QString DesignJQueryGuard(const TQxGenerator &gen)
{
    const QString &key = gen.PageKey();
    if (key.isEmpty())
        return QString();
    return QString::fromUtf16(kJQueryGuard)
        .replace(u"{SCRIPTS}"_s, EncodeJSONString(gen.Switches().ScriptsSource))
        .replace(u"{MARK}"_s, PageKeyMark(key) + u"\\n"_s);
}

QString DesignChannelCode(const TQxGenerator &gen)
{
    const QString &key = gen.ChannelKey();
    if (key.isEmpty())
        return QString();
    // An empty message still reaches the program, as one blank.
    return u"function appmsg(m){var s=\" \";if((m!=null)&&(typeof(m)!==\"undefined\")&&(m!=\"\"))"
           u"s=m;return prompt(\""_s +
           key + u"\",s);}function appconfirm(t){return confirm(\""_s + key + u"\\n\"+t);}"_s;
}
