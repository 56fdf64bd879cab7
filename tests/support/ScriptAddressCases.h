#pragma once

#include <QString>

#include <cstddef>
#include <string_view>

// Links and pictures whose address a browser reads as a script or a document of its own once
// its address parser has taken its steps: C0 control characters and blanks around the address
// dropped, tabs and line breaks dropped anywhere, character references decoded, the scheme's
// letter case ignored. Next to them, addresses that must come back exactly as written.
struct ScriptAddressCase
{
    std::string_view markup; // may hold a NUL
    const char *sanitized;   // what the sanitiser keeps of it
    bool clickRuns;          // a click on the link as written runs its script in a browser

    QString Markup() const { return QString::fromUtf8(markup.data(), qsizetype(markup.size())); }
};

// The whole literal, a NUL inside it included.
template <std::size_t N>
constexpr std::string_view Bytes(const char (&text)[N])
{
    return std::string_view(text, N - 1);
}

// A hex escape takes every hex digit after it: "\x01" "data:" keeps the two apart.
inline const ScriptAddressCase kScriptAddressCases[] = {
    {Bytes("<a href=\"\x01javascript:alert(1)\">x</a>"), "<a>x</a>", true},
    {Bytes("<a href=\"\x0bjavascript:alert(1)\">x</a>"), "<a>x</a>", true},
    {Bytes("<a href=\"\x1fjavascript:alert(1)\">x</a>"), "<a>x</a>", true},
    {Bytes("<a href=\"\x0cjavascript:alert(1)\">x</a>"), "<a>x</a>", true},
    {Bytes("<a href=\"\x01\x02 \x1f JaVa\tScRiPt:alert(1)\">x</a>"), "<a>x</a>", true},
    {Bytes("<a href=\x01javascript:alert(1)>x</a>"), "<a>x</a>", true},
    {Bytes("<a title=\"t\" href='\x01javascript:alert(1)' class=c>x</a>"),
     "<a title=\"t\" class=c>x</a>", true},
    {Bytes("<a href=\"\0javascript:alert(1)\">x</a>"), "<a>x</a>", false},
    {Bytes("<a href=\"java\tscript:alert(1)\">x</a>"), "<a>x</a>", true},
    {Bytes("<a href=\"java\nscr\ript:alert(1)\">x</a>"), "<a>x</a>", true},
    {Bytes("<a href=\"&#x01;javascript:alert(1)\">x</a>"), "<a>x</a>", true},
    {Bytes("<a href=\"&#106;avascript:alert(1)\">x</a>"), "<a>x</a>", true},
    {Bytes("<a href=\"&Tab;java&NewLine;script&colon;alert(1)\">x</a>"), "<a>x</a>", true},
    {Bytes("<a href=\"JaVaScRiPt:alert(1)\">x</a>"), "<a>x</a>", true},
    {Bytes("<a href=\"   javascript:alert(1)\">x</a>"), "<a>x</a>", true},
    {Bytes("<a href=\"\x01vbscript:msgbox(1)\">x</a>"), "<a>x</a>", false},
    {Bytes("<a href=\"\x01"
           "data:text/html,<script>alert(1)</script>\">x</a>"),
     "<a>x</a>", false},
    {Bytes("<img src=\"\x01javascript:alert(1)\" alt=\"p\">"), "<img alt=\"p\">", false},
    {Bytes("<q cite=\"\x01javascript:alert(1)\">x</q>"), "<q>x</q>", false},
    {Bytes("<span data-href=\"\x01javascript:alert(1)\">x</span>"), "<span>x</span>", false},
    // Harmless: written back as they are.
    {Bytes("<a href=\"page.html\">x</a>"), "<a href=\"page.html\">x</a>", false},
    {Bytes("<a href='https://example.com/a?b=1&amp;c=2#d'>x</a>"),
     "<a href='https://example.com/a?b=1&amp;c=2#d'>x</a>", false},
    {Bytes("<a href=\" page.html \">x</a>"), "<a href=\" page.html \">x</a>", false},
    {Bytes("<img src=\"_media/pic.png\" alt=\"p\">"), "<img src=\"_media/pic.png\" alt=\"p\">",
     false},
};
